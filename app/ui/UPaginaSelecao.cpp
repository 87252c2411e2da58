/*
 * Drives the association page. Source tables and fields are on the left, destination tables and
 * fields in the middle, and the ties already made for the chosen destination table are in the
 * conference list. Lists are filled in code under preenchendo_, so the selection signals this
 * raises do not reach the click handlers; only the technician's own changes do. Each handler runs
 * inside controles::protegido with principal_'s messages. Ties are read and changed through
 * TAssociacaoPagina over principal_'s prototipos. A preview dialog shows source rows, marks tied
 * columns and, for dBASE, compares two code pages. It is refreshed only while visible and hides
 * with the page.
 */
#include "app/ui/UPaginaSelecao.h"

#include "platform/ArquivoSeguro.h"

#include <QFileInfo>

#include "app/core/UAssociacaoPagina.h"
#include "app/core/UCatalogoOrigem.h"
#include "app/core/UConexao.h"
#include "app/core/UDM.h"
#include "app/core/UMensagens.h"
#include "app/core/UPrevia.h"
#include "mapped/UPrototipos.h"
#include "mapped/USugestoes.h"
#include "records/UAssociacoes.h"
#include "app/ui/UControles.h"
#include "app/ui/UPaginaConfiguraBase.h"

#include "app/ui/UPrincipal.h"

#include <QHBoxLayout>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QListWidget* lista(QWidget* pai, int x, int y, int largura, int altura, bool ordenada) {
    auto* l = new QListWidget(pai);
    l->setGeometry(x, y, largura, altura);
    l->setSortingEnabled(ordenada);
    return l;
}

QRadioButton* opcao(QWidget* pai, const QString& texto, int x, int y, int largura, int altura) {
    auto* o = new QRadioButton(texto, pai);
    o->setGeometry(x, y, largura, altura);
    return o;
}

// A read-only grid with 20-pixel rows, used for both grids of the preview dialog.
QTableWidget* grade(QWidget* pai, const QStringList& titulos) {
    auto* g = new QTableWidget(pai);
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

// Columns as wide as their texts, up to a limit that keeps a few of them in view.
void ajustarColunas(QTableWidget* g) {
    g->resizeColumnsToContents();
    // A column whose text needs 400 pixels gets 260, and one that needs 80 keeps 80.
    for (int c = 0; c < g->columnCount(); ++c) g->setColumnWidth(c, std::min(g->columnWidth(c), 260));
}

// The marker of a tied column in the preview's header.
const QString marcaAssociada = QStringLiteral(" \u2713");

}  // namespace

// The list is unsorted and built in the order of sugestoes_, so row i is sugestoes_[i]. aceitas
// depends on that pairing.
TDialogoSugestoes::TDialogoSugestoes(const QString& tabelaDestino, const QString& tabelaOrigem,
                                     const std::vector<TSugestao>& sugestoes, QWidget* pai)
    : QDialog(pai), sugestoes_(sugestoes) {
    setWindowTitle(QStringLiteral("Sugestões de associação"));
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(QStringLiteral("Associações sugeridas para %1 a partir de %2. Marque as que "
                                          "deseja adicionar; as já existentes não são alteradas.")
                               .arg(tabelaDestino, tabelaOrigem),
                           this);
    lblTitulo->setWordWrap(true);
    layout->addWidget(lblTitulo);
    listaSugestoes = new QListWidget(this);
    for (const TSugestao& sugestao : sugestoes_) {
        auto* item = new QListWidgetItem(sugestao.descricao(), listaSugestoes);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Every suggestion starts checked, so accepting at once adds all of them.
        item->setCheckState(Qt::Checked);
    }
    layout->addWidget(listaSugestoes);
    auto* marcar = new QHBoxLayout;
    btnMarcarTodas = new QPushButton(QStringLiteral("&Marcar todas"), this);
    btnDesmarcarTodas = new QPushButton(QStringLiteral("&Desmarcar todas"), this);
    marcar->addWidget(btnMarcarTodas);
    marcar->addWidget(btnDesmarcarTodas);
    marcar->addStretch();
    layout->addLayout(marcar);
    botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Adicionar"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    layout->addWidget(botoes);
    // One lambda serves both buttons and differs only in the state it sets.
    const auto marcarTodas = [this](Qt::CheckState estado) {
        for (int i = 0; i < listaSugestoes->count(); ++i) listaSugestoes->item(i)->setCheckState(estado);
    };
    connect(btnMarcarTodas, &QPushButton::clicked, this, [marcarTodas] { marcarTodas(Qt::Checked); });
    connect(btnDesmarcarTodas, &QPushButton::clicked, this, [marcarTodas] { marcarTodas(Qt::Unchecked); });
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(460, 380);
}

TDialogoSugestoes::~TDialogoSugestoes() = default;

// Returns the checked suggestions in their original order. It is empty when none is checked.
std::vector<TSugestao> TDialogoSugestoes::aceitas() const {
    std::vector<TSugestao> marcadas;
    for (int i = 0; i < listaSugestoes->count(); ++i)
        if (listaSugestoes->item(i)->checkState() == Qt::Checked)
            marcadas.push_back(sugestoes_[static_cast<size_t>(i)]);
    return marcadas;
}

TDialogoPrevia::TDialogoPrevia(QWidget* pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Prévia da tabela de origem"));
    auto* layout = new QHBoxLayout(this);
    auto* esquerda = new QVBoxLayout;
    lblTabela = new QLabel(this);
    esquerda->addWidget(lblTabela);
    gradePrevia = grade(this, {});
    esquerda->addWidget(gradePrevia);
    layout->addLayout(esquerda, 3);

    grpPagina = new QGroupBox(QStringLiteral(" Página de código "), this);
    auto* pagina = new QVBoxLayout(grpPagina);
    lblDetectada = new QLabel(grpPagina);
    lblDetectada->setWordWrap(true);
    pagina->addWidget(lblDetectada);
    cbPaginaCodigo = new QComboBox(grpPagina);
    // Each entry's data is the page value. atualizarPrevia finds an entry by this value, and
    // cbPaginaCodigoChange reads it back.
    for (const auto& [valor, texto] : TPrevia::paginasOferecidas()) cbPaginaCodigo->addItem(texto, valor);
    pagina->addWidget(cbPaginaCodigo);
    lblComparacao = new QLabel(grpPagina);
    lblComparacao->setWordWrap(true);
    pagina->addWidget(lblComparacao);
    gradeComparacao = grade(grpPagina, {QStringLiteral("Linha"), QStringLiteral("Coluna"), QStringLiteral("cp850"),
                                        QStringLiteral("Windows-1252")});
    gradeComparacao->verticalHeader()->hide();
    pagina->addWidget(gradeComparacao);
    // A way out besides the title bar's, which not every window manager draws.
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), grpPagina);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::close);
    pagina->addWidget(btnFechar, 0, Qt::AlignRight);
    layout->addWidget(grpPagina, 2);
    resize(1100, 520);
}

TPaginaSelecaoFormatacao::TPaginaSelecaoFormatacao(TPrincipal& principal, QWidget* pai)
    : QWidget(pai), principal_(principal) {
    using namespace controles;

    grpOrigem = new QGroupBox(QStringLiteral(" Origem "), this);
    grpOrigem->setGeometry(9, 3, 185, 300);
    lbl2 = rotulo(grpOrigem, QStringLiteral("Tabelas Origem"), 9, 15);
    listaOrigemTabelas = lista(grpOrigem, 9, 29, 167, 97, true);
    // A placeholder text that CarregarListaTabelasOrigem replaces through preencher.
    listaOrigemTabelas->addItem(QStringLiteral("Origem"));
    lbl3 = rotulo(grpOrigem, QStringLiteral("Campos da Tabela"), 9, 129);
    listaOrigemCampos = lista(grpOrigem, 9, 148, 167, 145, true);
    listaOrigemCampos->addItem(QStringLiteral("Campo_origem"));

    grpDestino = new QGroupBox(QStringLiteral(" Destino "), this);
    grpDestino->setGeometry(200, 3, 185, 300);
    lbl5 = rotulo(grpDestino, QStringLiteral("Tabelas Destino"), 9, 15);
    listaDestinoTabelas = lista(grpDestino, 9, 29, 167, 97, true);
    // The destination tables are set only here. The page selects among them but never refills this
    // list.
    listaDestinoTabelas->addItems({QStringLiteral("Clientes"), QStringLiteral("Estoque"),
                                   QStringLiteral("Fornecedores"), QStringLiteral("Grupos"), QStringLiteral("Seriais"),
                                   QStringLiteral("Transportadora"), QStringLiteral("Vendedor")});
    lbl4 = rotulo(grpDestino, QStringLiteral("Campos da Tabela"), 9, 129);
    listaDestinoCampos = lista(grpDestino, 9, 148, 167, 145, true);
    listaDestinoCampos->addItem(QStringLiteral("campo_destino"));

    rbauto = opcao(this, QStringLiteral("Auto numeração"), 400, 3, 113, 17);
    rbfixo = opcao(this, QStringLiteral("Fixo"), 400, 20, 113, 17);
    rbnenhum = opcao(this, QStringLiteral("Nenhum"), 400, 38, 113, 17);
    // "Nenhum" is the default. edtMascara and its label show only while "Fixo" is checked, through
    // rbnenhumClick.
    rbnenhum->setChecked(true);
    lblFixo = rotulo(this, QStringLiteral("Informe o valor fixo"), 544, 4);
    lblFixo->hide();
    edtMascara = new QLineEdit(this);
    edtMascara->setGeometry(544, 19, 193, 21);
    edtMascara->hide();
    btnAssociar = botao(this, QStringLiteral("Adicionar (+)"), 544, 67, 75, 25);
    btnRemover = botao(this, QStringLiteral("Remover (-)"), 662, 67, 75, 25);

    grpConferencia = new QGroupBox(QStringLiteral(" Conferência "), this);
    grpConferencia->setGeometry(391, 92, 346, 211);
    // Unsorted, so row numbers match the order of pagina.conferencia. btnRemoverClick passes the
    // current row to remover.
    listaConferencia = lista(grpConferencia, 4, 16, 339, 188, false);

    btnImportar = botao(this, QStringLiteral("&Importar"), 9, 308, 75, 25);
    btnSalvar = botao(this, QStringLiteral("&Salvar"), 95, 308, 75, 25);
    btnSugerir = botao(this, QStringLiteral("Su&gerir"), 200, 308, 75, 25);
    btnPrevia = botao(this, QStringLiteral("Pré&via"), 286, 308, 75, 25);
    // Created once, as a child of the page, and reused for every preview.
    dlgPrevia = new TDialogoPrevia(this);

    // Called last, because it connects every widget built above, dlgPrevia included.
    conectarEventos();
}

TPaginaSelecaoFormatacao::~TPaginaSelecaoFormatacao() = default;

void TPaginaSelecaoFormatacao::ligar(QListWidget* lista, void (TPaginaSelecaoFormatacao::*acao)()) {
    // A click, or the arrow keys, change the selection; filling the list in code does not count.
    connect(lista, &QListWidget::itemSelectionChanged, this, [this, acao] {
        // Selection changes made while a list is being filled or selected in code are dropped
        // here.
        if (!preenchendo_) controles::protegido(principal_.mensagens(), [this, acao] { (this->*acao)(); });
    });
}

void TPaginaSelecaoFormatacao::conectarEventos() {
    // Turns a member function into a slot that runs it under controles::protegido.
    const auto protegido = [this](void (TPaginaSelecaoFormatacao::*acao)()) {
        return [this, acao] { controles::protegido(principal_.mensagens(), [this, acao] { (this->*acao)(); }); };
    };
    ligar(listaOrigemTabelas, &TPaginaSelecaoFormatacao::listaOrigemTabelasClick);
    ligar(listaDestinoTabelas, &TPaginaSelecaoFormatacao::listaDestinoTabelasClick);
    // Every radio button leads to rbnenhumClick. It reads only rbfixo, so the toggles of the
    // button turned off and the one turned on give the same result.
    for (QRadioButton* opcao : {rbauto, rbfixo, rbnenhum})
        connect(opcao, &QRadioButton::toggled, this, protegido(&TPaginaSelecaoFormatacao::rbnenhumClick));
    connect(btnAssociar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnAssociarClick));
    connect(listaDestinoCampos, &QListWidget::itemDoubleClicked, this,
            protegido(&TPaginaSelecaoFormatacao::btnAssociarClick));
    connect(btnRemover, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnRemoverClick));
    connect(btnSalvar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnSalvarClick));
    connect(btnImportar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnImportarClick));
    connect(btnSugerir, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnSugerirClick));
    connect(btnPrevia, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnPreviaClick));
    // activated comes only from the technician's choice. The setCurrentIndex calls in
    // atualizarPrevia therefore do not set the folder's page again.
    connect(dlgPrevia->cbPaginaCodigo, &QComboBox::activated, this,
            protegido(&TPaginaSelecaoFormatacao::cbPaginaCodigoChange));
    // Enter on the destination fields ties, like a double click. Delete on the conference list
    // removes. See eventFilter.
    listaDestinoCampos->installEventFilter(this);
    listaConferencia->installEventFilter(this);
}

bool TPaginaSelecaoFormatacao::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (objeto == listaDestinoCampos && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            controles::protegido(principal_.mensagens(), [this] { btnAssociarClick(); });
            // Returning true consumes the key, so the list does not handle it as well.
            return true;
        }
        if (objeto == listaConferencia && tecla == Qt::Key_Delete) {
            controles::protegido(principal_.mensagens(), [this] { btnRemoverClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TPaginaSelecaoFormatacao::hideEvent(QHideEvent* evento) {
    // The preview belongs to this page, so it is hidden when the page is hidden.
    dlgPrevia->hide();
    QWidget::hideEvent(evento);
}

void TPaginaSelecaoFormatacao::preencher(QListWidget* lista, const QStringList& itens) {
    // The previous value is restored instead of false. A fill nested inside another fill therefore
    // leaves the outer one still guarded.
    const bool antes = preenchendo_;
    preenchendo_ = true;
    lista->clear();
    lista->addItems(itens);
    preenchendo_ = antes;
}

void TPaginaSelecaoFormatacao::selecionar(QListWidget* lista, int linha) {
    const bool antes = preenchendo_;
    preenchendo_ = true;
    lista->setCurrentRow(linha);
    preenchendo_ = antes;
}

QString TPaginaSelecaoFormatacao::tabelaOrigemSelecionada() const {
    const QListWidgetItem* item = listaOrigemTabelas->currentItem();
    // A current item may exist without being selected. That gives an empty name, which callers
    // treat as no table.
    return item && item->isSelected() ? item->text() : QString();
}

QString TPaginaSelecaoFormatacao::tabelaDestinoSelecionada() const {
    const QListWidgetItem* item = listaDestinoTabelas->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TPaginaSelecaoFormatacao::prepararAoEntrar() {
    // The order matters. Prototypes are created before any list reads ties. First items are
    // selected quietly, then the destination fields, source fields and preview are loaded
    // explicitly.
    instanciarClasses();
    CarregarListaTabelasOrigem();
    if (listaDestinoTabelas->count() > 0) selecionar(listaDestinoTabelas, 0);
    if (listaOrigemTabelas->count() > 0) selecionar(listaOrigemTabelas, 0);
    carregarListas(tabelaDestinoSelecionada());
    CarregarListaCamposOrigem();
    atualizarPrevia();
}

void TPaginaSelecaoFormatacao::instanciarClasses() { principal_.prototipos().instanciarClasses(); }

void TPaginaSelecaoFormatacao::detruirClasses() { principal_.prototipos().detruirClasses(); }

void TPaginaSelecaoFormatacao::CarregarListaTabelasOrigem() {
    TDM* dm = principal_.dm();
    if (!dm) return;
    // For dBASE, the folder's code page is applied before the tables are listed.
    if (principal_.tsconfigurabase->tipoOrigem() == toDBase) TPrevia::aplicarPaginaDaPasta(*dm);
    TCatalogoOrigem catalogo(*dm, principal_.mensagens());
    // The extension goes in and comes back from listarTabelas, and is stored limited in the form
    // state.
    QString extensao = principal_.estado.extensaoDBase;
    QStringList tabelas;
    const bool listou =
        catalogo.listarTabelas(principal_.tsconfigurabase->tipoOrigem(),
                               principal_.tsconfigurabase->edlDiretorioOrigem->text(), extensao, tabelas);
    principal_.estado.extensaoDBase = TEstadoFormulario::limitar(extensao);
    // When listing fails, the list keeps what it had.
    if (listou) preencher(listaOrigemTabelas, tabelas);
}

void TPaginaSelecaoFormatacao::CarregarListaCamposOrigem() {
    TDM* dm = principal_.dm();
    const QString tabela = tabelaOrigemSelecionada();
    // No connection or no selected table leaves the field list empty.
    if (!dm || tabela.isEmpty()) {
        preencher(listaOrigemCampos, {});
        return;
    }
    TCatalogoOrigem catalogo(*dm, principal_.mensagens());
    const QStringList campos = catalogo.listarCampos(principal_.tsconfigurabase->tipoOrigem(), tabela);
    preencher(listaOrigemCampos, campos);
    if (listaOrigemCampos->count() > 0) selecionar(listaOrigemCampos, 0);
}

void TPaginaSelecaoFormatacao::carregarListas(const QString& tabela) {
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    preencher(listaConferencia, pagina.conferencia(tabela));
    preencher(listaDestinoCampos, pagina.camposDestino(tabela));
    // The first destination field is selected quietly, ready for btnAssociarClick.
    if (listaDestinoCampos->count() > 0) selecionar(listaDestinoCampos, 0);
}

void TPaginaSelecaoFormatacao::listaOrigemTabelasClick() {
    CarregarListaCamposOrigem();
    atualizarPrevia();
}

void TPaginaSelecaoFormatacao::listaDestinoTabelasClick() { carregarListas(tabelaDestinoSelecionada()); }

void TPaginaSelecaoFormatacao::rbnenhumClick() {
    const bool fixo = rbfixo->isChecked();
    edtMascara->setVisible(fixo);
    lblFixo->setVisible(fixo);
}

void TPaginaSelecaoFormatacao::btnAssociarClick() {
    const auto selecionado = [](const QListWidget* lista) {
        const QListWidgetItem* item = lista->currentItem();
        return item && item->isSelected() ? item->text() : QString();
    };
    TDadosAssociacao dados;
    dados.tabelaOrigem = tabelaOrigemSelecionada();
    dados.campoOrigem = selecionado(listaOrigemCampos);
    dados.tabelaDestino = tabelaDestinoSelecionada();
    dados.campoDestino = selecionado(listaDestinoCampos);
    dados.valorFixo = edtMascara->text();
    dados.fixo = rbfixo->isChecked();
    dados.autoNumeracao = rbauto->isChecked();
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    // adicionar reports its own refusals. On false the lists and options stay as they were.
    if (!pagina.adicionar(dados)) return;
    preencher(listaConferencia, pagina.conferencia(dados.tabelaDestino));
    edtMascara->clear();
    // Back to "Nenhum". Its toggled signal runs rbnenhumClick, which hides the cleared fixed-value
    // field.
    rbnenhum->setChecked(true);
    marcarAssociadas();
}

void TPaginaSelecaoFormatacao::btnRemoverClick() {
    const QListWidgetItem* item = listaConferencia->currentItem();
    // -1 when no row is selected. remover receives it as it is.
    const int linha = item && item->isSelected() ? listaConferencia->currentRow() : -1;
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    if (pagina.remover(tabelaDestinoSelecionada(), linha)) {
        preencher(listaConferencia, pagina.conferencia(tabelaDestinoSelecionada()));
        marcarAssociadas();
    }
}

void TPaginaSelecaoFormatacao::btnSalvarClick() {
    const QString pasta = principal_.mensagens().escolherPasta(TAssociacaoPagina::tituloPasta, pastaAssociacoes_);
    // An empty folder means the choice was cancelled, and nothing is saved.
    if (pasta.isEmpty()) return;
    // Remembered as the starting folder for the next save or import.
    pastaAssociacoes_ = pasta;
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    pagina.informarSalvos(pasta, pagina.salvar(pasta));
}

void TPaginaSelecaoFormatacao::btnImportarClick() {
    const QString arquivo = principal_.mensagens().escolherArquivo(pastaAssociacoes_);
    if (arquivo.isEmpty()) return;
    pastaAssociacoes_ = QFileInfo(arquivo).absolutePath();
    // carregar returns the destination table of the loaded file. An empty name means nothing was
    // loaded.
    const QString tabela = TAssociacaoPagina(principal_.prototipos(), principal_.mensagens()).carregar(arquivo);
    if (tabela.isEmpty()) return;
    carregarListas(tabela);
    // Matched without regard to case. selecionar does not run carregarListas again, because it was
    // already called for this table.
    for (int i = 0; i < listaDestinoTabelas->count(); ++i)
        if (listaDestinoTabelas->item(i)->text().compare(tabela, Qt::CaseInsensitive) == 0)
            selecionar(listaDestinoTabelas, i);
    marcarAssociadas();
}

QStringList TPaginaSelecaoFormatacao::camposOrigem() const {
    QStringList campos;
    for (int i = 0; i < listaOrigemCampos->count(); ++i) campos << listaOrigemCampos->item(i)->text();
    return campos;
}

void TPaginaSelecaoFormatacao::btnSugerirClick() {
    const QString origem = tabelaOrigemSelecionada();
    const QString destino = tabelaDestinoSelecionada();
    // Suggestions need the source fields to be loaded, not just a table chosen.
    if (origem.isEmpty() || listaOrigemCampos->count() == 0) {
        principal_.mensagens().mostrarMensagem(QStringLiteral("Selecione a tabela origem a ser associada!"));
        return;
    }
    TPrototipos& prototipos = principal_.prototipos();
    // Null when no destination table is selected.
    TAssocia* conjunto = prototipos.conjuntoDe(destino);
    if (!conjunto) {
        principal_.mensagens().mostrarMensagem(QStringLiteral("Selecione a tabela destino a ser associada!"));
        return;
    }
    // The set takes ties of one source table only: say so before the technician picks any.
    if (conjunto->contar() > 0 && conjunto->tabelaOrigem().compare(origem, Qt::CaseInsensitive) != 0)
        throw EAssociacao(QStringLiteral("Tabelas de origem diferentes \"%1\" e \"%2\", verifique a "
                                         "associação dos campos!")
                              .arg(origem, conjunto->item(0).tabelaOrigem()));
    // Works from the field names as the source list holds them now.
    const std::vector<TSugestao> sugestoes = TSugestoes::sugerir(prototipos, destino, origem, camposOrigem());
    if (sugestoes.empty()) {
        principal_.mensagens().mostrarMensagem(
            QStringLiteral("Nenhuma associação a sugerir para %1 a partir de %2.").arg(destino, origem));
        return;
    }
    TDialogoSugestoes dialogo(destino, origem, sugestoes, this);
    if (dialogo.exec() != QDialog::Accepted) return;
    const std::vector<TSugestao> aceitas = dialogo.aceitas();
    if (aceitas.empty()) return;
    // Only the checked suggestions are added. The conference and the preview marks are then
    // refreshed.
    TSugestoes::aplicar(*conjunto, origem, aceitas);
    preencher(listaConferencia, TAssociacaoPagina(prototipos, principal_.mensagens()).conferencia(destino));
    marcarAssociadas();
}

void TPaginaSelecaoFormatacao::btnPreviaClick() {
    if (tabelaOrigemSelecionada().isEmpty()) {
        principal_.mensagens().mostrarMensagem(QStringLiteral("Selecione a tabela origem a ser associada!"));
        return;
    }
    // Shown before refreshing, because atualizarPrevia does nothing while the dialog is hidden.
    dlgPrevia->show();
    dlgPrevia->raise();
    atualizarPrevia();
}

void TPaginaSelecaoFormatacao::atualizarPrevia() {
    // While hidden, list clicks cause no reading of the source.
    if (!dlgPrevia->isVisible()) return;
    TDM* dm = principal_.dm();
    const QString tabela = tabelaOrigemSelecionada();
    // Cleared before the checks below, so a previous table's rows are not left on screen when no
    // table is selected.
    dlgPrevia->gradePrevia->clear();
    dlgPrevia->gradePrevia->setRowCount(0);
    dlgPrevia->gradePrevia->setColumnCount(0);
    dlgPrevia->gradeComparacao->setRowCount(0);
    dlgPrevia->lblTabela->setText(tabela);
    if (!dm || tabela.isEmpty()) return;
    const bool dbase = principal_.tsconfigurabase->tipoOrigem() == toDBase;
    // The code page group applies only to dBASE.
    dlgPrevia->grpPagina->setVisible(dbase);

    TPreviaDados dados;
    if (dbase) {
        const QString pasta = dm->conexaoDBase.database();
        const QString pagina = TPrevia::paginaDaPasta(pasta);
        // The combo follows the page the folder uses now.
        const int escolhida = dlgPrevia->cbPaginaCodigo->findData(pagina);
        if (escolhida >= 0) {
            dlgPrevia->cbPaginaCodigo->setCurrentIndex(escolhida);
        } else {
            // A page set by hand in the settings that the list does not offer.
            dlgPrevia->cbPaginaCodigo->addItem(pagina, pagina);
            dlgPrevia->cbPaginaCodigo->setCurrentIndex(dlgPrevia->cbPaginaCodigo->count() - 1);
        }
        const TPaginaDetectada detectada = TPrevia::detectar(pasta, tabela);
        dlgPrevia->lblDetectada->setText(detectada.codigo
                                             ? QStringLiteral("Detectada: %1, %2").arg(detectada.nome, detectada.motivo)
                                             : QStringLiteral("Não detectada: %1").arg(detectada.motivo));
        const std::vector<TLinhaComparada> comparadas = TPrevia::compararPaginas(pasta, tabela);
        // One row for each column that differs, on each line compared. Two lines with 3 and 1
        // differing columns give 4 rows. r runs on across the lines.
        int linhas = 0;
        for (const TLinhaComparada& c : comparadas) linhas += static_cast<int>(c.colunas.size());
        dlgPrevia->gradeComparacao->setRowCount(linhas);
        int r = 0;
        for (const TLinhaComparada& c : comparadas)
            for (int i = 0; i < c.colunas.size(); ++i, ++r) {
                const QStringList celulas = {QString::number(c.linha), c.colunas[i], c.cp850[i], c.cp1252[i]};
                for (int k = 0; k < celulas.size(); ++k) {
                    auto* item = new QTableWidgetItem(celulas[k]);
                    item->setToolTip(celulas[k]);
                    dlgPrevia->gradeComparacao->setItem(r, k, item);
                }
            }
        ajustarColunas(dlgPrevia->gradeComparacao);
        dlgPrevia->lblComparacao->setText(
            comparadas.empty() ? QStringLiteral("Nas primeiras %1 linhas nenhum texto muda entre cp850 e Windows-1252.")
                                     .arg(TPrevia::linhasMaximas)
                               : QStringLiteral("Linhas com acentos (entre as primeiras %1), lidas nas duas páginas:")
                                     .arg(TPrevia::linhasMaximas));
        // The rows are read with the folder's page, so the preview shows what the conversion would
        // read.
        dados = TPrevia::lerDBase(pasta, tabela, pagina);
    } else {
        dados = TPrevia::ler(dm->ZConexaoOrigem, tabela);
    }

    QTableWidget* g = dlgPrevia->gradePrevia;
    g->setColumnCount(static_cast<int>(dados.colunas.size()));
    g->setHorizontalHeaderLabels(dados.colunas);
    g->setRowCount(static_cast<int>(dados.linhas.size()));
    for (int r = 0; r < static_cast<int>(dados.linhas.size()); ++r)
        for (int c = 0; c < dados.linhas[static_cast<size_t>(r)].size(); ++c) {
            auto* item = new QTableWidgetItem(dados.linhas[static_cast<size_t>(r)][c]);
            item->setToolTip(item->text());
            g->setItem(r, c, item);
        }
    // Marked before the columns are fitted, so the widths include the marker.
    marcarAssociadas();
    ajustarColunas(g);
}

void TPaginaSelecaoFormatacao::marcarAssociadas() {
    QTableWidget* g = dlgPrevia->gradePrevia;
    if (!dlgPrevia->isVisible() || g->columnCount() == 0) return;
    const auto associadas = TPrevia::colunasAssociadas(principal_.prototipos(), tabelaOrigemSelecionada());
    const QColor fundo(0xdf, 0xf5, 0xdf);
    for (int c = 0; c < g->columnCount(); ++c) {
        QTableWidgetItem* titulo = g->horizontalHeaderItem(c);
        if (!titulo) continue;
        QString nome = titulo->text();
        // The marker is removed before comparing, so repeated calls never stack it: "NOME ✓"
        // becomes "NOME".
        if (nome.endsWith(marcaAssociada)) nome.chop(marcaAssociada.size());
        const auto it = std::find_if(associadas.begin(), associadas.end(), [&nome](const auto& a) {
            return a.first.compare(nome, Qt::CaseInsensitive) == 0;
        });
        const bool ligada = it != associadas.end();
        titulo->setText(ligada ? nome + marcaAssociada : nome);
        // The tooltip lists every destination the column is tied to. An untied column loses its
        // tooltip and its cell color.
        titulo->setToolTip(ligada ? QStringLiteral("Associada a ") + it->second.join(QStringLiteral(", ")) : QString());
        for (int r = 0; r < g->rowCount(); ++r)
            if (QTableWidgetItem* celula = g->item(r, c)) celula->setBackground(ligada ? QBrush(fundo) : QBrush());
    }
}

void TPaginaSelecaoFormatacao::cbPaginaCodigoChange() {
    TDM* dm = principal_.dm();
    if (!dm) return;
    try {
        // A file error is shown and not passed on. The fields and the preview are reloaded either
        // way, with the page now in effect.
        TPrevia::escolherPaginaDaPasta(*dm, dlgPrevia->cbPaginaCodigo->currentData().toString());
    } catch (const EArquivo& e) {
        principal_.mensagens().mostrarErro(e.mensagem());
    }
    CarregarListaCamposOrigem();
    atualizarPrevia();
}

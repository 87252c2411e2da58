#include "app/ui/UPaginaSelecao.h"

#include <QFileInfo>

#include "app/core/UAssociacaoPagina.h"
#include "app/core/UCatalogoOrigem.h"
#include "app/core/UMensagens.h"
#include "mapped/UPrototipos.h"
#include "app/ui/UControles.h"
#include "app/ui/UPaginaConfiguraBase.h"

#include <QKeyEvent>
#include "app/ui/UPrincipal.h"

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

}  // namespace

TPaginaSelecaoFormatacao::TPaginaSelecaoFormatacao(TPrincipal& principal, QWidget* pai)
    : QWidget(pai), principal_(principal) {
    using namespace controles;

    grpOrigem = new QGroupBox(QStringLiteral(" Origem "), this);
    grpOrigem->setGeometry(9, 3, 185, 300);
    lbl2 = rotulo(grpOrigem, QStringLiteral("Tabelas Origem"), 9, 15);
    listaOrigemTabelas = lista(grpOrigem, 9, 29, 167, 97, true);
    listaOrigemTabelas->addItem(QStringLiteral("Origem"));
    lbl3 = rotulo(grpOrigem, QStringLiteral("Campos da Tabela"), 9, 129);
    listaOrigemCampos = lista(grpOrigem, 9, 148, 167, 145, true);
    listaOrigemCampos->addItem(QStringLiteral("Campo_origem"));

    grpDestino = new QGroupBox(QStringLiteral(" Destino "), this);
    grpDestino->setGeometry(200, 3, 185, 300);
    lbl5 = rotulo(grpDestino, QStringLiteral("Tabelas Destino"), 9, 15);
    listaDestinoTabelas = lista(grpDestino, 9, 29, 167, 97, true);
    listaDestinoTabelas->addItems({QStringLiteral("Clientes"), QStringLiteral("Estoque"),
                                   QStringLiteral("Fornecedores"), QStringLiteral("Grupos"),
                                   QStringLiteral("Seriais"), QStringLiteral("Transportadora"),
                                   QStringLiteral("Vendedor")});
    lbl4 = rotulo(grpDestino, QStringLiteral("Campos da Tabela"), 9, 129);
    listaDestinoCampos = lista(grpDestino, 9, 148, 167, 145, true);
    listaDestinoCampos->addItem(QStringLiteral("campo_destino"));

    rbauto = opcao(this, QStringLiteral("Auto numeração"), 400, 3, 113, 17);
    rbfixo = opcao(this, QStringLiteral("Fixo"), 400, 20, 113, 17);
    rbnenhum = opcao(this, QStringLiteral("Nenhum"), 400, 38, 113, 17);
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
    listaConferencia = lista(grpConferencia, 4, 16, 339, 188, false);

    btnImportar = botao(this, QStringLiteral("&Importar"), 9, 308, 75, 25);
    btnSalvar = botao(this, QStringLiteral("&Salvar"), 95, 308, 75, 25);

    conectarEventos();
}

TPaginaSelecaoFormatacao::~TPaginaSelecaoFormatacao() = default;

void TPaginaSelecaoFormatacao::ligar(QListWidget* lista,
                                     void (TPaginaSelecaoFormatacao::*acao)()) {
    // A click, or the arrow keys, change the selection; filling the list in code does not count.
    connect(lista, &QListWidget::itemSelectionChanged, this, [this, acao] {
        if (!preenchendo_)
            controles::protegido(principal_.mensagens(), [this, acao] { (this->*acao)(); });
    });
}

void TPaginaSelecaoFormatacao::conectarEventos() {
    const auto protegido = [this](void (TPaginaSelecaoFormatacao::*acao)()) {
        return [this, acao] { controles::protegido(principal_.mensagens(), [this, acao] { (this->*acao)(); }); };
    };
    ligar(listaOrigemTabelas, &TPaginaSelecaoFormatacao::listaOrigemTabelasClick);
    ligar(listaDestinoTabelas, &TPaginaSelecaoFormatacao::listaDestinoTabelasClick);
    for (QRadioButton* opcao : {rbauto, rbfixo, rbnenhum})
        connect(opcao, &QRadioButton::toggled, this, protegido(&TPaginaSelecaoFormatacao::rbnenhumClick));
    connect(btnAssociar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnAssociarClick));
    connect(listaDestinoCampos, &QListWidget::itemDoubleClicked, this,
            protegido(&TPaginaSelecaoFormatacao::btnAssociarClick));
    connect(btnRemover, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnRemoverClick));
    connect(btnSalvar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnSalvarClick));
    connect(btnImportar, &QPushButton::clicked, this, protegido(&TPaginaSelecaoFormatacao::btnImportarClick));
    listaDestinoCampos->installEventFilter(this);
    listaConferencia->installEventFilter(this);
}

bool TPaginaSelecaoFormatacao::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (objeto == listaDestinoCampos && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            controles::protegido(principal_.mensagens(), [this] { btnAssociarClick(); });
            return true;
        }
        if (objeto == listaConferencia && tecla == Qt::Key_Delete) {
            controles::protegido(principal_.mensagens(), [this] { btnRemoverClick(); });
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

void TPaginaSelecaoFormatacao::preencher(QListWidget* lista, const QStringList& itens) {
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
    return item && item->isSelected() ? item->text() : QString();
}

QString TPaginaSelecaoFormatacao::tabelaDestinoSelecionada() const {
    const QListWidgetItem* item = listaDestinoTabelas->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void TPaginaSelecaoFormatacao::prepararAoEntrar() {
    instanciarClasses();
    CarregarListaTabelasOrigem();
    if (listaDestinoTabelas->count() > 0)
        selecionar(listaDestinoTabelas, 0);
    if (listaOrigemTabelas->count() > 0)
        selecionar(listaOrigemTabelas, 0);
    carregarListas(tabelaDestinoSelecionada());
    CarregarListaCamposOrigem();
}

void TPaginaSelecaoFormatacao::instanciarClasses() { principal_.prototipos().instanciarClasses(); }

void TPaginaSelecaoFormatacao::detruirClasses() { principal_.prototipos().detruirClasses(); }

void TPaginaSelecaoFormatacao::CarregarListaTabelasOrigem() {
    TDM* dm = principal_.dm();
    if (!dm)
        return;
    TCatalogoOrigem catalogo(*dm, principal_.mensagens());
    QString extensao = principal_.estado.extensaoDBase;
    QStringList tabelas;
    const bool listou = catalogo.listarTabelas(principal_.tsconfigurabase->tipoOrigem(),
                                               principal_.tsconfigurabase->edlDiretorioOrigem->text(),
                                               extensao, tabelas);
    principal_.estado.extensaoDBase = TEstadoFormulario::limitar(extensao);
    if (listou)
        preencher(listaOrigemTabelas, tabelas);
}

void TPaginaSelecaoFormatacao::CarregarListaCamposOrigem() {
    TDM* dm = principal_.dm();
    const QString tabela = tabelaOrigemSelecionada();
    if (!dm || tabela.isEmpty()) {
        preencher(listaOrigemCampos, {});
        return;
    }
    TCatalogoOrigem catalogo(*dm, principal_.mensagens());
    const QStringList campos = catalogo.listarCampos(principal_.tsconfigurabase->tipoOrigem(), tabela);
    preencher(listaOrigemCampos, campos);
    if (listaOrigemCampos->count() > 0)
        selecionar(listaOrigemCampos, 0);
}

void TPaginaSelecaoFormatacao::carregarListas(const QString& tabela) {
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    preencher(listaConferencia, pagina.conferencia(tabela));
    preencher(listaDestinoCampos, pagina.camposDestino(tabela));
    if (listaDestinoCampos->count() > 0)
        selecionar(listaDestinoCampos, 0);
}

void TPaginaSelecaoFormatacao::listaOrigemTabelasClick() { CarregarListaCamposOrigem(); }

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
    if (!pagina.adicionar(dados))
        return;
    preencher(listaConferencia, pagina.conferencia(dados.tabelaDestino));
    edtMascara->clear();
    rbnenhum->setChecked(true);
}

void TPaginaSelecaoFormatacao::btnRemoverClick() {
    const QListWidgetItem* item = listaConferencia->currentItem();
    const int linha = item && item->isSelected() ? listaConferencia->currentRow() : -1;
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    if (pagina.remover(tabelaDestinoSelecionada(), linha))
        preencher(listaConferencia, pagina.conferencia(tabelaDestinoSelecionada()));
}

void TPaginaSelecaoFormatacao::btnSalvarClick() {
    const QString pasta =
        principal_.mensagens().escolherPasta(TAssociacaoPagina::tituloPasta, pastaAssociacoes_);
    if (pasta.isEmpty())
        return;
    pastaAssociacoes_ = pasta;
    TAssociacaoPagina pagina(principal_.prototipos(), principal_.mensagens());
    pagina.informarSalvos(pasta, pagina.salvar(pasta));
}

void TPaginaSelecaoFormatacao::btnImportarClick() {
    const QString arquivo = principal_.mensagens().escolherArquivo(pastaAssociacoes_);
    if (arquivo.isEmpty())
        return;
    pastaAssociacoes_ = QFileInfo(arquivo).absolutePath();
    const QString tabela =
        TAssociacaoPagina(principal_.prototipos(), principal_.mensagens()).carregar(arquivo);
    if (tabela.isEmpty())
        return;
    carregarListas(tabela);
    for (int i = 0; i < listaDestinoTabelas->count(); ++i)
        if (listaDestinoTabelas->item(i)->text().compare(tabela, Qt::CaseInsensitive) == 0)
            selecionar(listaDestinoTabelas, i);
}

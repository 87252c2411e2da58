#include "app/ui/UPaginaSelecao.h"

#include "app/ui/UControles.h"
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
}

TPaginaSelecaoFormatacao::~TPaginaSelecaoFormatacao() = default;

void TPaginaSelecaoFormatacao::prepararAoEntrar() {
    instanciarClasses();
    CarregarListaTabelasOrigem();
    if (listaDestinoTabelas->count() > 0)
        listaDestinoTabelas->setCurrentRow(0);
    if (listaOrigemTabelas->count() > 0)
        listaOrigemTabelas->setCurrentRow(0);
    if (QListWidgetItem* item = listaDestinoTabelas->currentItem())
        carregarListas(item->text());
    CarregarListaCamposOrigem();
}

void TPaginaSelecaoFormatacao::instanciarClasses() {}
void TPaginaSelecaoFormatacao::detruirClasses() {}
void TPaginaSelecaoFormatacao::CarregarListaTabelasOrigem() {}
void TPaginaSelecaoFormatacao::carregarListas(const QString&) {}
void TPaginaSelecaoFormatacao::CarregarListaCamposOrigem() {}
void TPaginaSelecaoFormatacao::iniciarImportacao() {}

#include "app/ui/UPaginaProgresso.h"

#include "app/ui/UControles.h"

#include "platform/Ensaio.h"

namespace {

const QAbstractItemView::EditTriggers edicaoDaGrade =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

}  // namespace

const QString TPaginaCriticas::textoInfo = QStringLiteral(
    "Ajuste as críticas listadas acima e clique em \"Executar Novamente\", para "
    "executar apenas essa parte da conversão.");
QString TPaginaCriticas::textoInfoEnsaio() {
    return TEnsaio::mensagemNadaGravado + QStringLiteral(
                                              " Estas são as críticas que a conversão encontraria; corrija a origem ou "
                                              "as associações e clique em \"Iniciar\".");
}

TPaginaProgresso::TPaginaProgresso(QWidget* pai) : QWidget(pai) {
    using namespace controles;
    lbl6 = rotulo(this, QStringLiteral("Origem:"), 23, 48);
    lblOrigem = rotulo(this, QStringLiteral("Origem:"), 87, 48, 650);
    lbl7 = rotulo(this, QStringLiteral("Destino:"), 23, 88);
    lblDestino = rotulo(this, QStringLiteral("Destino:"), 87, 88, 650);
    lblAndamento = rotulo(this, QStringLiteral("..."), 0, 165, 745, 13);
    lblAndamento->setAlignment(Qt::AlignCenter);
    lblAndamento->hide();
    pbProgresso = new QProgressBar(this);
    pbProgresso->setGeometry(47, 184, 650, 25);
    pbProgresso->setRange(0, 100);
    pbProgresso->setValue(0);
    btnPausa = botao(this, QStringLiteral("Pau&sa"), 581, 277, 75, 25);
    btnPausa->hide();
    btnIniciar = botao(this, QStringLiteral("&Iniciar"), 662, 278, 75, 25);
    btnSimular = botao(this, QStringLiteral("&Simular"), 581, 278, 75, 25);
    btnSimular->setToolTip(
        QStringLiteral("Executa a conversão inteira e desfaz tudo no fim: "
                       "nada é gravado."));
    btnCancelar = botao(this, QStringLiteral("&Cancelar"), 581, 277, 75, 25);
    btnCancelar->hide();
    pbTabelas = new QProgressBar(this);
    pbTabelas->setGeometry(47, 214, 650, 12);
    pbTabelas->setTextVisible(false);
    pbTabelas->hide();
    btnResultado = botao(this, QStringLiteral("Ver &resultado"), 47, 278, 125, 25);
    btnResultado->hide();
}

TPaginaCriticas::TPaginaCriticas(QWidget* pai)
    : QWidget(pai),
      lblTabelaCritica(controles::rotulo(this, QStringLiteral("..."), 3, 3, 742, 19)),
      gridCriticas(new QTableWidget(this)),
      grade(gridCriticas) {
    using namespace controles;
    fonteTitulo(lblTabelaCritica);
    gridCriticas->setGeometry(3, 24, 742, 234);
    gridCriticas->setShowGrid(true);
    gridCriticas->setSelectionMode(QAbstractItemView::ContiguousSelection);
    gridCriticas->setEditTriggers(edicaoDaGrade);
    grade.definirColunas(1);
    grade.definirLinhas(2);
    lblInfo = rotulo(this, textoInfo, 16, 262, 400, 40);
    lblInfo->setWordWrap(true);
    btnTentarNovamente = botao(this, QStringLiteral("&Executar Novamente"), 581, 264, 156, 25);
    btnResultado = botao(this, QStringLiteral("Ver &resultado"), 440, 264, 125, 25);
    btnResultado->hide();
}

void TPaginaCriticas::definirEnsaio(bool ensaio) {
    ensaio_ = ensaio;
    gridCriticas->setEditTriggers(ensaio ? QAbstractItemView::NoEditTriggers : edicaoDaGrade);
    lblInfo->setText(ensaio ? textoInfoEnsaio() : textoInfo);
}

void TPaginaCriticas::limparGridErros() {
    grade.esvaziar();
    grade.definirLinhasFixas(1);
    grade.definirLinhas(2);
    grade.definirColunas(1);
    gridCriticas->setCurrentCell(-1, -1);
    if (gridCriticas->rowCount() > 0) gridCriticas->setCurrentCell(0, 0);
}

void TPaginaCriticas::exibirCriticas(bool importacao, const QString& tabelaAtual, const QString& aviso) {
    btnTentarNovamente->setVisible(importacao && !ensaio_);
    if (!possuiCriticas()) {
        btnTentarNovamente->setEnabled(false);
        gridCriticas->hide();
        lblTabelaCritica->setText(aviso.isEmpty() ? textoSemCriticas : aviso);
        lblTabelaCritica->move(lblTabelaCritica->x(), 100);
        lblInfo->hide();
    } else {
        btnTentarNovamente->setEnabled(true);
        gridCriticas->show();
        lblTabelaCritica->setText(tabelaAtual);
        lblTabelaCritica->move(lblTabelaCritica->x(), 3);
        lblInfo->show();
    }
}

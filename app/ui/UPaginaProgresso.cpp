#include "app/ui/UPaginaProgresso.h"

#include "app/ui/UControles.h"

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
    btnCancelar = botao(this, QStringLiteral("&Cancelar"), 581, 277, 75, 25);
    btnCancelar->hide();
    pbTabelas = new QProgressBar(this);
    pbTabelas->setGeometry(47, 214, 650, 12);
    pbTabelas->setTextVisible(false);
    pbTabelas->hide();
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
    gridCriticas->setEditTriggers(QAbstractItemView::DoubleClicked |
                                  QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);
    grade.definirColunas(1);
    grade.definirLinhas(2);
    lblInfo = rotulo(this,
                     QStringLiteral("Ajuste as críticas listadas acima e clique em \"Executar "
                                    "Novamente\", para executar apenas essa parte da conversão."),
                     16, 268, 393, 26);
    lblInfo->setWordWrap(true);
    btnTentarNovamente = botao(this, QStringLiteral("&Executar Novamente"), 581, 264, 156, 25);
}

void TPaginaCriticas::limparGridErros() {
    grade.esvaziar();
    grade.definirLinhasFixas(1);
    grade.definirLinhas(2);
    grade.definirColunas(1);
    gridCriticas->setCurrentCell(-1, -1);
    if (gridCriticas->rowCount() > 0)
        gridCriticas->setCurrentCell(0, 0);
}

void TPaginaCriticas::exibirCriticas(bool importacao, const QString& tabelaAtual,
                                     const QString& aviso) {
    btnTentarNovamente->setVisible(importacao);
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

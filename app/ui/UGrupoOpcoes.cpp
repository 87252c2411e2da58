/*
 * A group box whose option buttons sit in an exclusive button group under ids equal to their list
 * index, so checkedId serves as the item index. The group's idClicked signal, which comes only
 * from user clicks, is passed on as clicado. The buttons are placed by hand when built and again
 * on every resize.
 */
#include "app/ui/UGrupoOpcoes.h"

#include <QStyle>
#include <QStyleOptionGroupBox>

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const QStringList& itens, QWidget* pai) : QGroupBox(titulo, pai) {
    grupo_.setExclusive(true);
    for (int i = 0; i < itens.size(); ++i) {
        auto* botao = new QRadioButton(itens.at(i), this);
        grupo_.addButton(botao, i);
        botoes_ << botao;
    }
    connect(&grupo_, &QButtonGroup::idClicked, this, &TGrupoOpcoes::clicado);
    posicionar();
}

int TGrupoOpcoes::itemIndex() const { return grupo_.checkedId(); }

void TGrupoOpcoes::definirItemIndex(int indice) {
    if (indice >= 0 && indice < botoes_.size()) {
        botoes_.at(indice)->setChecked(true);
    } else if (QAbstractButton* marcado = grupo_.checkedButton()) {
        grupo_.setExclusive(false);
        marcado->setChecked(false);
        grupo_.setExclusive(true);
    }
}

void TGrupoOpcoes::habilitarItem(int indice, bool habilitado) {
    if (indice >= 0 && indice < botoes_.size()) botoes_.at(indice)->setEnabled(habilitado);
}

bool TGrupoOpcoes::itemHabilitado(int indice) const {
    return indice >= 0 && indice < botoes_.size() && botoes_.at(indice)->isEnabled();
}

void TGrupoOpcoes::resizeEvent(QResizeEvent* evento) {
    QGroupBox::resizeEvent(evento);
    posicionar();
}

void TGrupoOpcoes::posicionar() {
    if (botoes_.isEmpty()) return;
    // The items share the room inside the frame, below the caption, as evenly as they can.
    QStyleOptionGroupBox opcao;
    initStyleOption(&opcao);
    const QRect dentro = style()->subControlRect(QStyle::CC_GroupBox, &opcao, QStyle::SC_GroupBoxContents, this);
    const int topo = dentro.top() + 1;
    const int altura = qMax(1, dentro.bottom() - topo - 1);
    // With 40 pixels inside and 2 items, each band is 20 high, and a 16-pixel button sits 2 pixels
    // into its band. qMax keeps the height at least 1.
    const int faixa = altura / static_cast<int>(botoes_.size());
    for (int i = 0; i < botoes_.size(); ++i) {
        QRadioButton* botao = botoes_.at(i);
        const int h = botao->sizeHint().height();
        botao->setGeometry(dentro.left() + 8, topo + i * faixa + (faixa - h) / 2, dentro.width() - 16, h);
    }
}

#include "app/ui/UGrupoOpcoes.h"

#include <QFontMetrics>

TGrupoOpcoes::TGrupoOpcoes(const QString& titulo, const QStringList& itens, QWidget* pai)
    : QGroupBox(titulo, pai) {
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
    if (indice >= 0 && indice < botoes_.size())
        botoes_.at(indice)->setEnabled(habilitado);
}

bool TGrupoOpcoes::itemHabilitado(int indice) const {
    return indice >= 0 && indice < botoes_.size() && botoes_.at(indice)->isEnabled();
}

void TGrupoOpcoes::resizeEvent(QResizeEvent* evento) {
    QGroupBox::resizeEvent(evento);
    posicionar();
}

void TGrupoOpcoes::posicionar() {
    if (botoes_.isEmpty())
        return;
    const int topo = fontMetrics().height() + 2;
    const int altura = qMax(1, height() - topo - 4);
    const int faixa = altura / static_cast<int>(botoes_.size());
    for (int i = 0; i < botoes_.size(); ++i) {
        QRadioButton* botao = botoes_.at(i);
        const int h = botao->sizeHint().height();
        botao->setGeometry(9, topo + i * faixa + (faixa - h) / 2, width() - 18, h);
    }
}

#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QList>
#include <QRadioButton>
#include <QStringList>

// A captioned group of option buttons spread evenly over its height, whose value is the index
// of the checked item (-1 when none is checked).
class TGrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    TGrupoOpcoes(const QString& titulo, const QStringList& itens, QWidget* pai = nullptr);

    int itemIndex() const;
    void definirItemIndex(int indice);
    void habilitarItem(int indice, bool habilitado);
    bool itemHabilitado(int indice) const;
    QRadioButton* botao(int indice) const { return botoes_.value(indice); }
    int contar() const { return static_cast<int>(botoes_.size()); }

signals:
    // The user clicked an item (not emitted for changes made in code).
    void clicado(int indice);

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    void posicionar();

    QButtonGroup grupo_;
    QList<QRadioButton*> botoes_;
};

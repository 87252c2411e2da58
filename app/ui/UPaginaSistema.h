#pragma once

#include "app/ui/UGrupoOpcoes.h"

#include <QWidget>

// Page "Sistema": the conversion type.
class TPaginaSistema : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaSistema(QWidget* pai = nullptr);

    int tipoConversao() const { return rgSistemas->itemIndex(); }

    TGrupoOpcoes* rgSistemas;
};

// Page "Modo de conversão": how much a product-to-product run carries.
class TPaginaModoConversao : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaModoConversao(QWidget* pai = nullptr);

    int modo() const { return rdgOqueConverter->itemIndex(); }

    TGrupoOpcoes* rdgOqueConverter;
};

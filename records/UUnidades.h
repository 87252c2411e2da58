#pragma once

// Units of measure of Varejo R7 (UNIDADES): no fields of its own, only the script that rebuilds the
// table from the units of the stock items.

#include "records/UBaseClass.h"
#include "records/UConstantes.h"

class TUnidades : public TBaseClass {
public:
    QString nomeClasse() const override { return QStringLiteral("TUnidades"); }
    std::span<const TPropriedade> propriedades() const override;
    QString nomeTabela() const override { return UConstantes::tabelaUnidades; }
    static QString montarScriptUnidades();

private:
};

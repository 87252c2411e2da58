/*
 * Declares the converter of product groups, whose record class is TGrupos.
 */
#pragma once

// Product groups: GRUPOS.

#include "mapped/UConverterClass.h"
#include "records/UGrupos.h"

class TConverterGrupos : public TConverterDe<TGrupos> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

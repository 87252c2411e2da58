/*
 * Declares the converter of sellers, whose record class is TVendedor, with the shared hooks of
 * TConverterDe.
 */
#pragma once

// Sellers: VENDEDOR.

#include "mapped/UConverterClass.h"
#include "records/UVendedor.h"

class TConverterVendedor : public TConverterDe<TVendedor> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

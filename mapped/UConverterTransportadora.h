/*
 * Declares the converter of carriers, whose record class is TTransportadora; the shared hooks come
 * from TConverterDe.
 */
#pragma once

// Carriers: TRANSPORTADORA.

#include "mapped/UConverterClass.h"
#include "records/UTransportadora.h"

class TConverterTransportadora : public TConverterDe<TTransportadora> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

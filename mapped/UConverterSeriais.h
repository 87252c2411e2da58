/*
 * Declares the converter of serial numbers, whose record class is TSeriais.
 */
#pragma once

// Serial numbers: SERIAL.

#include "mapped/UConverterClass.h"
#include "records/USeriais.h"

class TConverterSeriais : public TConverterDe<TSeriais> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

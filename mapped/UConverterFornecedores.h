#pragma once

// Suppliers: FORNECEDORES with their additional data (FOR_ADICIONAIS) and address (FOR_ENDERECOS).

#include "mapped/UConverterClass.h"
#include "records/UFornecedores.h"

class TConverterFornecedores : public TConverterDe<TFornecedores> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

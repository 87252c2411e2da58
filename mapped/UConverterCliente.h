#pragma once

// Customers: CLIENTES with their additional data (CLI_ADICIONAIS) and addresses (CLI_ENDERECOS).

#include "mapped/UConverterClass.h"
#include "records/UCliente.h"

class TConverterCliente : public TConverterDe<TCliente> {
public:
    QString scriptLimpeza() const override;
    std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) override;
};

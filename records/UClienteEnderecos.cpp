/*
 * Supplies the property table of the customer's address record. Its setters are all inline and
 * store values unchanged, so this table is the only out-of-line member.
 */
#include "records/UClienteEnderecos.h"

std::span<const TPropriedade> TClienteEnderecos::propriedades() const {
    // Joined with an empty span, so no base properties are included. The entries follow the field
    // declaration order in the header, with NUMERO and NUMERO_ENT placed after the delivery group
    // and PAIS before the billing group. Keeping the two in step makes a missing entry easy to
    // spot when a column is added.
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        std::span<const TPropriedade>(), {
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, ENDERECO),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, COMPLEMENTO),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, BAIRRO),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CEP),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CIDADE),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, UF),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, ENDERECO_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, COMPLEMENTO_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, BAIRRO_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CEP_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CIDADE_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, UF_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, NUMERO),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, NUMERO_ENT),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, PAIS),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, ENDERECO_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, NUMERO_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, COMPLEMENTO_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, BAIRRO_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CEP_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, CIDADE_COB),
                                             TRANSMUTA_PROPRIEDADE(TClienteEnderecos, UF_COB),
                                         });
    // The function-local static is built on the first call only, and the returned span points into
    // it for the rest of the program.
    return tabela;
}

/*
 * Builds the property table of a supplier's address sub-record from its eight columns, once, with
 * no base properties joined.
 */
#include "records/UFornecedorEnderecos.h"

std::span<const TPropriedade> TFornecedorEnderecos::propriedades() const {
    // A function-local static, so the vector lives for the whole run and the returned span stays
    // valid.
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        std::span<const TPropriedade>(), {
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, ENDERECO),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, COMPLEMENTO),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, BAIRRO),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, CEP),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, CIDADE),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, UF),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, PAIS),
                                             TRANSMUTA_PROPRIEDADE(TFornecedorEnderecos, NUMERO),
                                         });
    return tabela;
}

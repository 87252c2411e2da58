/*
 * Supplies the property table of the customer's additional-data record and its one setter that
 * reformats input.
 */
#include "records/UClienteAdicionais.h"

#include "records/UFuncoes.h"

std::span<const TPropriedade> TClienteAdicionais::propriedades() const {
    // Joined with an empty span, so unlike TCliente this table carries no
    // TBaseClass::propriedadesBase entries, only the thirteen listed here. It is built once, on
    // the first call, and the returned span views the static vector.
    static const std::vector<TPropriedade> tabela = juntarPropriedades(
        std::span<const TPropriedade>(), {
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, EMAIL),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, SITE),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, NASCIMENTO),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, NOME_PAI),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, NOME_MAE),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, DATA_CADASTRO),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, APELIDO),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, PROFISSAO),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, TELEFONE_RECADO),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, CONJUGE),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, NATURALIDADE),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, DOC_UF),
                                             TRANSMUTA_PROPRIEDADE(TClienteAdicionais, DOC_EXPEDIDOR),
                                         });
    return tabela;
}

void TClienteAdicionais::setTELEFONE_RECADO(const QString& valor) {
    // The formatted phone replaces the input. The helper is given CLI_ADICIONAIS and the field
    // name, as the customer phone setters are given CLIENTES.
    TELEFONE_RECADO_ = formatarTelefone(valor, UConstantes::tabelaClientesAdicionais, "TELEFONE_RECADO");
}

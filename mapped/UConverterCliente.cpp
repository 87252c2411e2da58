/*
 * Builds one customer record from a source row: the code first, then the CLIENTES fields, then the
 * additional data and the addresses, which both take the customer's code as their main code. The
 * three rendered statements and the two companion records then go on the customer.
 */
#include "mapped/UConverterCliente.h"

#include "records/UClienteAdicionais.h"
#include "records/UClienteEnderecos.h"

// Empties the customer table first and then its two companion tables.
QString TConverterCliente::scriptLimpeza() const {
    return QStringLiteral("DELETE FROM CLIENTES; DELETE FROM CLI_ENDERECOS;DELETE FROM CLI_ADICIONAIS; ");
}

std::shared_ptr<TBaseClass> TConverterCliente::criarRegistro(const DbQuery& campos) {
    auto cliente = std::make_shared<TCliente>();
    TClienteAdicionais adicionais;
    TClienteEnderecos enderecos;

    cliente->setCODIGO(lerCodigo(campos));
    preencher(*cliente, campos,
              {"NOME", "FANTASIA", "CONTATO", "CNPJ", "CPF", "IE", "RG", "UF", "TELEFONE", "FAX", "CELULAR", "VENDEDOR",
               "LIMITE_CREDITO", "DIA_ACERTO", "OBSERVACOES", "ATIVO", "TIPO"});

    // Relies on the code set above; when CODIGO read 0, lerCodigo has already turned it into the
    // next number.
    adicionais.setCodigoPrincipal(cliente->CODIGO());
    preencher(adicionais, campos,
              {"EMAIL", "SITE", "NASCIMENTO", "NOME_PAI", "NOME_MAE", "DATA_CADASTRO", "APELIDO", "PROFISSAO",
               "TELEFONE_RECADO", "CONJUGE", "NATURALIDADE", "DOC_UF", "DOC_EXPEDIDOR"});

    // The address UF is read under the customer's UF: one tie feeds both (from the grid, each
    // comes from its own cell).
    enderecos.setCodigoPrincipal(cliente->CODIGO());
    preencher(enderecos, campos,
              {"ENDERECO",     "COMPLEMENTO",     "BAIRRO",     "CEP",          "CIDADE",     "UF",
               "ENDERECO_ENT", "COMPLEMENTO_ENT", "BAIRRO_ENT", "CEP_ENT",      "CIDADE_ENT", "UF_ENT",
               "NUMERO",       "NUMERO_ENT",      "PAIS",       "ENDERECO_COB", "NUMERO_COB", "COMPLEMENTO_COB",
               "BAIRRO_COB",   "CEP_COB",         "CIDADE_COB", "UF_COB"});

    // The statements are rendered only after every field of the three records is set.
    cliente->gerarInsert();
    cliente->gerarUpdateAdicionais(adicionais);
    cliente->gerarUpdateEnderecos(enderecos);
    preencherListasAdicionais(*cliente, {&adicionais, &enderecos});
    return cliente;
}

/*
 * Builds one supplier record from a source row: the code, the FORNECEDORES fields, then the
 * additional data and a single address record, both keyed by the supplier's code. The rendered
 * statements and the two companion records then go on the supplier.
 */
#include "mapped/UConverterFornecedores.h"

#include "records/UFornecedorAdicionais.h"
#include "records/UFornecedorEnderecos.h"

// Empties the two companion tables before FORNECEDORES.
QString TConverterFornecedores::scriptLimpeza() const {
    return QStringLiteral("DELETE FROM FOR_ENDERECOS;DELETE FROM FOR_ADICIONAIS;DELETE FROM FORNECEDORES;");
}

std::shared_ptr<TBaseClass> TConverterFornecedores::criarRegistro(const DbQuery& campos) {
    auto fornecedor = std::make_shared<TFornecedores>();
    TFornecedorAdicionais adicionais;
    TFornecedorEnderecos endereco;

    // Set before the companions, which copy it as their main code.
    fornecedor->setCODIGO(lerCodigo(campos));
    preencher(*fornecedor, campos,
              {"NOME", "FANTASIA", "CONTATO", "CNPJ", "CPF", "IE", "RG", "UF", "TELEFONE", "FAX", "CELULAR",
               "DIA_ACERTO", "OBSERVACOES", "ATIVO"});

    adicionais.setCodigoPrincipal(fornecedor->CODIGO());
    preencher(adicionais, campos, {"EMAIL", "SITE", "TELEFONE_RECADO", "DATA_CADASTRO"});

    // The address UF is read under the supplier's UF: one tie feeds both (from the grid, each
    // comes from its own cell).
    endereco.setCodigoPrincipal(fornecedor->CODIGO());
    preencher(endereco, campos, {"ENDERECO", "COMPLEMENTO", "BAIRRO", "CEP", "CIDADE", "UF", "PAIS", "NUMERO"});

    fornecedor->gerarInsert();
    fornecedor->gerarUpdateAdicionais(adicionais);
    fornecedor->gerarUpdateEnderecos(endereco);
    preencherListasAdicionais(*fornecedor, {&adicionais, &endereco});
    return fornecedor;
}

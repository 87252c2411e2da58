/*
 * Builds one seller record from a source row: the code by the code rule, the VENDEDOR fields in
 * the listed order, then its rendered statement.
 */
#include "mapped/UConverterVendedor.h"

QString TConverterVendedor::scriptLimpeza() const { return QStringLiteral("DELETE FROM VENDEDOR;"); }

std::shared_ptr<TBaseClass> TConverterVendedor::criarRegistro(const DbQuery& campos) {
    auto vendedor = std::make_shared<TVendedor>();
    vendedor->setCODIGO(lerCodigo(campos));
    preencher(*vendedor, campos,
              {"NOME", "TELEFONE", "CELULAR", "COMISSAO", "REGIAO", "EMAIL", "DATA_CADASTRO", "RG", "IE", "CPF", "CNPJ",
               "ATIVO"});
    vendedor->gerarInsert();
    return vendedor;
}

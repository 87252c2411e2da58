/*
 * Builds one carrier record from a source row: the code by the code rule, then the TRANSPORTADORA
 * fields in the listed order, then its rendered statement. There are no companion tables, so the
 * clean-up empties TRANSPORTADORA alone.
 */
#include "mapped/UConverterTransportadora.h"

QString TConverterTransportadora::scriptLimpeza() const { return QStringLiteral("DELETE FROM TRANSPORTADORA;"); }

std::shared_ptr<TBaseClass> TConverterTransportadora::criarRegistro(const DbQuery& campos) {
    auto transportadora = std::make_shared<TTransportadora>();
    transportadora->setCODIGO(lerCodigo(campos));
    // FIS_JUR is not read: the document setters decide it.
    preencher(
        *transportadora, campos,
        {"NOME",     "ENDERECO", "CIDADE",      "BAIRRO",  "COMPLEMENTO", "UF",   "TELEFONE", "CNPJ",          "IE",
         "PLACA",    "OBS",      "RESPONSAVEL", "CELULAR", "FAX",         "SITE", "EMAIL",    "DATA_CADASTRO", "CEP",
         "UF_PLACA", "CPF",      "RG",          "NUMERO",  "PAIS",        "ANTT", "ATIVO"});
    transportadora->gerarInsert();
    return transportadora;
}

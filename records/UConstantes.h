#pragma once

// Fixed texts of the destination records: table names, edit masks and field limits.

#include <QString>

namespace UConstantes {

// Destination tables of Varejo R7.
inline const QString tabelaClientes = QStringLiteral("CLIENTES");
inline const QString tabelaClientesEnderecos = QStringLiteral("CLI_ENDERECOS");
inline const QString tabelaClientesAdicionais = QStringLiteral("CLI_ADICIONAIS");
inline const QString tabelaEstoque = QStringLiteral("ESTOQUE");
inline const QString tabelaEstoqueAdicionais = QStringLiteral("EST_ADICIONAIS");
inline const QString tabelaGrupos = QStringLiteral("GRUPOS");
inline const QString tabelaUnidades = QStringLiteral("UNIDADES");
inline const QString tabelaSeriais = QStringLiteral("SERIAL");
inline const QString tabelaFornecedores = QStringLiteral("FORNECEDORES");
inline const QString tabelaFornecedoresEnderecos = QStringLiteral("FOR_ENDERECOS");
inline const QString tabelaFornecedoresAdicionais = QStringLiteral("FOR_ADICIONAIS");
inline const QString tabelaTransportadora = QStringLiteral("TRANSPORTADORA");
inline const QString tabelaVendedor = QStringLiteral("VENDEDOR");

// Edit masks: "0" is a character position, a backslash makes the next character a literal, the
// part after ";" says the input holds no literals and names the blank used while editing.
inline const QString mascaraTelefone = QStringLiteral("0000\\-0000;0;_");
inline const QString mascaraTelefoneDdd = QStringLiteral("\\(00\\)0000-0000;0;_");
inline const QString mascaraCpf = QStringLiteral("000\\.000\\.000\\-00;0;_");
inline const QString mascaraCnpj = QStringLiteral("00\\.000\\.000\\/0000\\-00;0;_");

// Longest texts the customer table keeps.
constexpr int tamanhoNomeCliente = 75;
constexpr int tamanhoFantasiaCliente = 75;
constexpr int tamanhoContatoCliente = 75;
// Longest bar code of a stock item.
constexpr int tamanhoBarras = 14;

// Separator of the items inside one additional-data list.
inline const QString separadorItens = QStringLiteral("<,>");

}  // namespace UConstantes

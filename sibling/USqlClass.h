#pragma once

// The catalog of one conversion direction: the tables to fill and their order, the SELECT that
// reads each of them from the source product, the tables to empty first, the scripts around those
// steps and the generators to re-align. The engine knows no table name; it only asks a catalog.
//
// Every answer is one text. A list is lines joined by CR LF (none after the last line); a script
// is SQL statements each ended by ";".

#include <QString>

class TSqlClass {
public:
    virtual ~TSqlClass() = default;

    // Operations 0 to 64: the table list and one SELECT per destination table. A catalog that
    // does not need one of them leaves it answering the empty text.
    virtual QString retornarTabelas() const;             // 0
    virtual QString retornarSqlEmitente() const;         // 1
    virtual QString retornarSqlAgencia() const;          // 2
    virtual QString retornarSqlVendedor() const;         // 3
    virtual QString retornarSqlUnidades() const;         // 4
    virtual QString retornarSqlTecnicos() const;         // 5
    virtual QString retornarSqlObjetos() const;          // 6
    virtual QString retornarSqlSerial() const;           // 7
    virtual QString retornarSqlPrazos() const;           // 8
    virtual QString retornarSqlGrupos() const;           // 9
    virtual QString retornarSqlTabelaPreco() const;      // 10
    virtual QString retornarSqlContabilista() const;     // 11
    virtual QString retornarSqlForEstoque() const;       // 12
    virtual QString retornarSqlEstForne() const;         // 13
    virtual QString retornarSqlContatos() const;         // 14
    virtual QString retornarSqlComposicao() const;       // 15
    virtual QString retornarSqlKits() const;             // 16
    virtual QString retornarSqlKitsProd() const;         // 17
    virtual QString retornarSqlConfigNfe() const;        // 18
    virtual QString retornarSqlTransportadora() const;   // 19
    virtual QString retornarSqlFornecedores() const;     // 20
    virtual QString retornarSqlClientes() const;         // 21
    virtual QString retornarSqlEstoque() const;          // 22
    virtual QString retornarSqlEstAdicionais() const;    // 23
    virtual QString retornarSqlCliAdicionais() const;    // 24
    virtual QString retornarSqlCliEnderecos() const;     // 25
    virtual QString retornarSqlForAdicionais() const;    // 26
    virtual QString retornarSqlForEnderecos() const;     // 27
    virtual QString retornarSqlClassificacoes() const;   // 28
    virtual QString retornarSqlBoletos() const;          // 29
    virtual QString retornarSqlCaixa() const;            // 30
    virtual QString retornarSqlCheques() const;          // 31
    virtual QString retornarSqlCtrc() const;             // 32
    virtual QString retornarSqlCtrcNotas() const;        // 33
    virtual QString retornarSqlExportacoes() const;      // 34
    virtual QString retornarSqlExpNotas() const;         // 35
    virtual QString retornarSqlLote() const;             // 36
    virtual QString retornarSqlMovibco() const;          // 37
    virtual QString retornarSqlNfeInutilizadas() const;  // 38
    virtual QString retornarSqlPagar() const;            // 39
    virtual QString retornarSqlReceber() const;          // 40
    virtual QString retornarSqlVendasFormasPag() const;  // 41
    virtual QString retornarSqlSerCompras() const;       // 42
    virtual QString retornarSqlOs() const;               // 43
    virtual QString retornarSqlOsTransferida() const;    // 44
    virtual QString retornarSqlOsProd() const;           // 45
    virtual QString retornarSqlOsServ() const;           // 46
    virtual QString retornarSqlOrcamento() const;        // 47
    virtual QString retornarSqlOrcProd() const;          // 48
    virtual QString retornarSqlOrcServ() const;          // 49
    virtual QString retornarSqlOrcRec() const;           // 50
    virtual QString retornarSqlPedCompra() const;        // 51
    virtual QString retornarSqlPedcProd() const;         // 52
    virtual QString retornarSqlPedcPag() const;          // 53
    virtual QString retornarSqlPedVenda() const;         // 54
    virtual QString retornarSqlPedvProd() const;         // 55
    virtual QString retornarSqlPedvRec() const;          // 56
    virtual QString retornarSqlCompras() const;          // 57
    virtual QString retornarSqlIteCompras() const;       // 58
    virtual QString retornarSqlVendasEcf() const;        // 59
    virtual QString retornarSqlIteVendasEcf() const;     // 60
    virtual QString retornarSqlVendas() const;           // 61
    virtual QString retornarSqlVendasNfe() const;        // 62
    virtual QString retornarSqlIteVendas() const;        // 63
    virtual QString retornarSqlIteServico() const;       // 64

    // Operations 65 to 74: what the engine runs around the copy.
    // The SELECT of the table at position `indice` of the table list; empty outside the list.
    virtual QString retornarSqlTabela(int indice) const = 0;  // 65
    // One entry per line: a destination table followed by ";" and a blank (an entry may carry
    // further statements after its ";"). The engine runs "DELETE FROM " + entry.
    virtual QString retornarTabelasLimpar() const = 0;                 // 66
    virtual QString retornarScriptAntesCopiar(int indice) const = 0;   // 67
    virtual QString retornarScriptDepoisLimpar(int indice) const = 0;  // 68
    virtual QString retornarScriptAntesLimpar(int indice) const = 0;   // 69
    virtual QString retornarScriptFinal() const = 0;                   // 70
    virtual QString retornarScriptZerarGeradores() const = 0;          // 71
    virtual QString retornarTabelasGeradores() const = 0;              // 72
    virtual QString retornarCamposGeradores() const = 0;               // 73
    virtual QString retornarGeradores() const = 0;                     // 74
    // The lookups of the final script that need an index of the destination to run in time, one
    // per line as TABLE(COLUMN,COLUMN,...); empty when none.
    virtual QString retornarBuscasScriptFinal() const { return QString(); }
};

// Joins lines with CR LF, none after the last one.
QString juntarLinhas(const QStringList& linhas);

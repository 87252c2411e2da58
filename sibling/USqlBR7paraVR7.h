/*
 * Declares TSqlBR7paraVR7, a TSqlClass subclass whose const overrides each hand back a QString of
 * SQL or script text. The movement getters are defined in USqlBR7paraVR7Movimentos.cpp, where each
 * returns a fixed SELECT that QString::arg completes. Besides the per-table getters, some
 * overrides take an int indice, and others return lists of tables, fields and generators. Because
 * every getter is const, none of them changes tabelas_ or limpar_, so callers may query them in
 * any order.
 */
#pragma once

// Catalog of the direction Balcao R7 -> Varejo R7: reads a Balcao R7 database and yields the
// columns of the Varejo R7 tables.
#include "sibling/USqlClass.h"

#include <QStringList>

class TSqlBR7paraVR7 : public TSqlClass {
public:
    // explicit stops a bare quint8 from turning into a TSqlBR7paraVR7 by implicit conversion; modo
    // is the only value the object is built from.
    explicit TSqlBR7paraVR7(quint8 modo);

    // Registrations (this unit).
    QString retornarTabelas() const override;
    QString retornarSqlEmitente() const override;
    QString retornarSqlAgencia() const override;
    QString retornarSqlVendedor() const override;
    QString retornarSqlUnidades() const override;
    QString retornarSqlTecnicos() const override;
    QString retornarSqlObjetos() const override;
    QString retornarSqlSerial() const override;
    QString retornarSqlPrazos() const override;
    QString retornarSqlGrupos() const override;
    QString retornarSqlTabelaPreco() const override;
    QString retornarSqlContabilista() const override;
    QString retornarSqlForEstoque() const override;
    QString retornarSqlEstForne() const override;
    QString retornarSqlContatos() const override;
    QString retornarSqlComposicao() const override;
    QString retornarSqlKits() const override;
    QString retornarSqlKitsProd() const override;
    QString retornarSqlConfigNfe() const override;
    QString retornarSqlTransportadora() const override;
    QString retornarSqlFornecedores() const override;
    QString retornarSqlClientes() const override;
    QString retornarSqlEstoque() const override;
    QString retornarSqlEstAdicionais() const override;
    QString retornarSqlCliAdicionais() const override;
    QString retornarSqlCliEnderecos() const override;
    QString retornarSqlForAdicionais() const override;
    QString retornarSqlForEnderecos() const override;
    QString retornarSqlClassificacoes() const override;

    // Movements and financial data (USqlBR7paraVR7Movimentos.cpp).
    QString retornarSqlBoletos() const override;
    QString retornarSqlCaixa() const override;
    QString retornarSqlCheques() const override;
    QString retornarSqlCtrc() const override;
    QString retornarSqlCtrcNotas() const override;
    QString retornarSqlExportacoes() const override;
    QString retornarSqlExpNotas() const override;
    QString retornarSqlLote() const override;
    QString retornarSqlMovibco() const override;
    QString retornarSqlNfeInutilizadas() const override;
    QString retornarSqlPagar() const override;
    QString retornarSqlReceber() const override;
    QString retornarSqlVendasFormasPag() const override;
    QString retornarSqlSerCompras() const override;
    QString retornarSqlOs() const override;
    QString retornarSqlOsTransferida() const override;
    QString retornarSqlOsProd() const override;
    QString retornarSqlOsServ() const override;
    QString retornarSqlOrcamento() const override;
    QString retornarSqlOrcProd() const override;
    QString retornarSqlOrcServ() const override;
    QString retornarSqlOrcRec() const override;
    QString retornarSqlPedCompra() const override;
    QString retornarSqlPedcProd() const override;
    QString retornarSqlPedcPag() const override;
    QString retornarSqlPedVenda() const override;
    QString retornarSqlPedvProd() const override;
    QString retornarSqlPedvRec() const override;
    QString retornarSqlCompras() const override;
    QString retornarSqlIteCompras() const override;
    QString retornarSqlVendasEcf() const override;
    QString retornarSqlIteVendasEcf() const override;
    QString retornarSqlVendas() const override;
    QString retornarSqlIteVendas() const override;
    QString retornarSqlIteServico() const override;

    // These overrides take an int indice that selects which script or table text comes back,
    // instead of one getter per table.
    QString retornarSqlTabela(int indice) const override;
    QString retornarTabelasLimpar() const override;
    QString retornarScriptAntesCopiar(int indice) const override;
    QString retornarScriptDepoisLimpar(int indice) const override;
    QString retornarScriptAntesLimpar(int indice) const override;
    QString retornarScriptFinal() const override;
    QString retornarBuscasScriptFinal() const override;
    QString retornarScriptZerarGeradores() const override;
    QString retornarTabelasGeradores() const override;
    QString retornarCamposGeradores() const override;
    QString retornarGeradores() const override;

private:
    // Object state kept between calls: tabelas_ is a single QString and limpar_ a list; since
    // every getter is const, none of them can change either one.
    QString tabelas_;
    QStringList limpar_;
};

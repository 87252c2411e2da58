/*
 * Returns the movement and financial SELECTs of TSqlVR7paraBR7: boletos, cash, cheques, CTRC,
 * exports, batches, bank movements, payables and receivables, service orders, budgets, purchase
 * and sales orders, purchases, and ECF and NF-e sales with their items. Each getter builds a
 * default QString and returns it, so none yields SQL text. They read no member, share no state and
 * need no call order.
 */
#include "sibling/USqlVR7paraBR7.h"

// Movements and financial SELECTs of this direction.

QString TSqlVR7paraBR7::retornarSqlBoletos() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCaixa() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCheques() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCtrc() const { return QString(); }
// A default QString() is null as well as empty, so isNull() and isEmpty() both hold on what these
// getters return.
QString TSqlVR7paraBR7::retornarSqlCtrcNotas() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlExportacoes() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlExpNotas() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlLote() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlMovibco() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlNfeInutilizadas() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPagar() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlReceber() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlVendasFormasPag() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlSerCompras() const { return QString(); }
// The service-order getters, the transferred one included, give the same null string as the rest.
QString TSqlVR7paraBR7::retornarSqlOs() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOsTransferida() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOsProd() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOsServ() const { return QString(); }
// The budget header and its product, service and receipt lines give null strings alike.
QString TSqlVR7paraBR7::retornarSqlOrcamento() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOrcProd() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOrcServ() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlOrcRec() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPedCompra() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPedcProd() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPedcPag() const { return QString(); }
// Sales orders and their products and receipts follow the purchase orders above, and are just as
// empty.
QString TSqlVR7paraBR7::retornarSqlPedVenda() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPedvProd() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlPedvRec() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlCompras() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlIteCompras() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlVendasEcf() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlIteVendasEcf() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlVendas() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlVendasNfe() const { return QString(); }
QString TSqlVR7paraBR7::retornarSqlIteVendas() const { return QString(); }
// The service items of sales give a null string too, like every getter in this file.
QString TSqlVR7paraBR7::retornarSqlIteServico() const { return QString(); }

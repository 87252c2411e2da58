#include "sibling/USqlBR7paraVR7.h"

// Movements and financial SELECTs of this direction.

QString TSqlBR7paraVR7::retornarSqlBoletos() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlCaixa() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlCheques() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlCtrc() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlCtrcNotas() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlExportacoes() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlExpNotas() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlLote() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlMovibco() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlNfeInutilizadas() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPagar() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlReceber() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlVendasFormasPag() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlSerCompras() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOs() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOsTransferida() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOsProd() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOsServ() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOrcamento() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOrcProd() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOrcServ() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlOrcRec() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedCompra() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedcProd() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedcPag() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedVenda() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedvProd() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlPedvRec() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlCompras() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlIteCompras() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlVendasEcf() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlIteVendasEcf() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlVendas() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlIteVendas() const { return QString(); }
QString TSqlBR7paraVR7::retornarSqlIteServico() const { return QString(); }

#pragma once

// After a product-to-product run (or its rehearsal): did every row and every amount arrive?
// Per table of the run, the rows read from the source against the rows the destination holds
// (the refused ones named); for the movements and financial tables, the sum of every money
// column the catalog copies, in the source (through the catalog's own SELECT) and in the
// destination; and each generator the run re-aligns against the highest code of its column.

#include "platform/Relatorio.h"
#include "sibling/UConverterQuorvix.h"

class DbConnection;

namespace reconciliacao {

// What the wizard and the command line show while the conference runs.
inline const QString textoConferindo = QStringLiteral("Conferindo o destino");

void conversao(DbConnection& origem, DbConnection& destino, const TConverterQuorvix& motor, TRelatorio& relatorio);

}  // namespace reconciliacao

#pragma once

// The demonstration databases: a Balcao R7 sample with registrations, movements and financial
// rows, as large as asked, so that every mode of a product-to-product run has rows to move and
// a run lasts long enough to be watched.

#include "platform/Db.h"

namespace demo {

// The largest number of rows per table: customer and supplier codes are five digits.
constexpr int maximoLinhas = 80000;

// After the sample registrations of esquemas::popularBalcao: `linhas` more customers and
// products, as many sales (at least 20; two items each), half as many purchases (two items each)
// and payables, one receivable and one cash-book row per sale. Throws DbError.
void popularBalcao(DbConnection& conexao, int linhas);

}  // namespace demo

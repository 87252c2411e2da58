#pragma once

// Populated databases of both sibling products for the movement and financial tests: a few rows
// per table, chosen to show the conversion's edge cases (cancelled and received statuses, quotes
// of several orders, installment orders, CFOP forms, ECF coupons, payables of sellers, cash-lot
// origins, items without a product, bank movements without an account, a cash-book row without
// a date, item CFOPs left empty).

#include "platform/Db.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace movfix {

enum class Produto { Balcao, Varejo };

// An empty database of the product with its whole schema (registrations, others, movements).
std::unique_ptr<DbConnection> criarBase(Produto produto, const QString& caminho);
// A copy at `caminho` of an empty or populated database of the product (built once per program).
void copiarBase(Produto produto, bool populada, const QString& caminho);

// The registrations the movements refer to, then the movement and financial rows.
void popularBalcao(DbConnection& c);
void popularVarejo(DbConnection& c);

// Rows each destination table of a direction holds after a mode 2 run on the populated fixture
// (the rows the SELECTs leave out already discounted). Direction 1: Balcao R7 -> Varejo R7.
struct Contagem {
    const char* tabela;
    int linhas;
    bool financeiro;  // filled in mode 2 only
};
const std::vector<Contagem>& contagensDestino(int direcao);

// The first column of every row of `sql`; NULL comes back as the text "<NULL>".
QStringList coluna(DbConnection& c, const QString& sql);
// Every row of the tables, each as its columns joined by "|", sorted: two runs can be compared.
QStringList retrato(DbConnection& c, const QStringList& tabelas);
// The destination tables of a direction that the fixture fills (those of contagensDestino).
QStringList tabelasDestino(int direcao);

}  // namespace movfix

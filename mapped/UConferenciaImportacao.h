#pragma once

// After an import pass (or its rehearsal): per table, the rows read from the source against the
// rows the destination table holds, with the written and refused ones named, the table's own
// sequence against the highest code of the table, and (section "Alterações") which values the
// import's own rules changed on the way, counted by the tables' association sets.

#include "mapped/UImportacao.h"
#include "platform/Relatorio.h"

#include <vector>

class DbConnection;

// What the pass told of one table (TImportacao::aoInformarTabela).
struct TContagemTabela {
    QString legenda;
    qint64 gravados = 0;
    qint64 rejeitados = 0;
    // The rows were the corrected rejects of an earlier pass, not the source's whole table.
    bool reenvio = false;
};

void conferirImportacao(DbConnection& destino, const std::vector<TTabelaImportacao>& tabelas,
                        const std::vector<TContagemTabela>& contagens, TRelatorio& relatorio);

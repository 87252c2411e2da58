#pragma once

// A real run empties destination tables before it writes them. What would be lost is counted
// first, exactly as each DELETE would find it, so the technician is asked before rows the shop
// may still need disappear.

#include <QString>
#include <QStringList>

#include <vector>

class DbConnection;

struct TTabelaAEsvaziar {
    QString alvo;  // what follows "DELETE FROM ": a table, possibly with its WHERE
    qint64 registros = 0;
};

namespace esvaziamento {

// The title of the question the window asks.
inline const QString titulo = QStringLiteral("Esvaziar tabelas do destino");

// The targets of the "DELETE FROM X;" statements of an emptying script, in their order.
QStringList alvosDoScript(const QString& script);

// Each target counted on `destino`, in order, leaving out those that hold no row. A target the
// destination cannot count (a table it lacks) is left out as well: its DELETE fails on its own
// and is reported where the run reports it. A lost connection throws.
std::vector<TTabelaAEsvaziar> contar(DbConnection& destino, const QStringList& alvos);

// One sentence: "Antes de gravar, serão apagados 60.004 registros do destino: CLIENTES (60.000),
// CLI_ENDERECOS (4)." Empty when nothing would be deleted.
QString texto(const std::vector<TTabelaAEsvaziar>& tabelas);

}  // namespace esvaziamento

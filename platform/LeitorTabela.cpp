/*
 * Gives every table reader a file name and a case-insensitive field lookup built on its virtual
 * calls, and opens the Paradox or dBASE reader that a path's extension selects.
 */
#include "platform/LeitorTabela.h"

#include "platform/DbfReader.h"
#include "platform/ParadoxReader.h"

#include <QFileInfo>

QString LeitorTabela::fileName() const { return QFileInfo(path()).fileName(); }

int LeitorTabela::fieldIndex(const QString& name) const {
    const std::vector<ColumnInfo>& c = columns();
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool ehTabelaParadox(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("db"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<LeitorTabela> abrirLeitorTabela(const QString& path, const DbfOptions& options) {
    // Only the last suffix counts, in any case: "A.DB" opens as Paradox, while "a.db.dbf" opens as
    // dBASE.
    if (ehTabelaParadox(path)) return std::make_unique<ParadoxReader>(path, options);
    return std::make_unique<DbfReader>(path, options);
}

#pragma once

// The dBASE source as the wizard sees it: the folder listing and the problems met while reading
// values through a "dbase" connection. The source files are only ever read: the production-index
// flag (byte 28) is left as it is, since the reader never opens the index.

#include "platform/Db.h"

#include <QString>
#include <QStringList>

// The names (without folder) of the ordinary files that match `pattern` (a folder, then a name
// with "*" and "?" wildcards, matched without regard to case), in the order the file system gives
// them, each followed by CR LF. No match gives an empty text; a listing that fails gives
// "Nenhum arquivo".
QString listarArquivos(const QString& pattern);

// Problems met while reading values on a "dbase" connection (unreadable memo blocks, invalid
// dates and numbers), each naming file, record and field; taken and cleared. Empty for any other
// connection.
QStringList dbfWarnings(DbConnection& connection);

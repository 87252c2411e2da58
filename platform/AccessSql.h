#pragma once

// The SELECT statements an Access file answers: one table per statement, its columns by name
// (bare, "quoted", [bracketed], qualified by the table or its alias), constants with aliases, a
// WHERE of comparisons joined by AND, and ORDER BY. Enough for the association page's catalog and
// column lists, the preview and the import's source SELECT; anything else is refused by name.

#include "platform/AccessReader.h"
#include "platform/DbBackend.h"

#include <memory>

// Runs `sql` against the file. Throws DbError for a statement it does not support, a table or
// column that is not there, a value that cannot be read.
std::unique_ptr<db_detail::Cursor> accessAbrirCursor(const AccessArquivo& arquivo, const QString& sql);

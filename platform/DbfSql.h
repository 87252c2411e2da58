#pragma once

// The SELECT statements a folder of dBASE and Paradox files answers: one file per statement, columns by name,
// constants with aliases, WHERE, GROUP BY with COUNT/MIN/MAX/SUM, DISTINCT and ORDER BY. A plain
// SELECT streams record by record; grouping and ordering gather the rows first.

#include "platform/DbBackend.h"
#include "platform/DbfReader.h"
#include "platform/LeitorTabela.h"

#include <QString>
#include <QStringList>

#include <memory>

// Problems met while reading values, kept until someone takes them. Shared by a back end and its
// cursors, so a cursor may outlive the connection that opened it.
class DbfWarningSink {
public:
    void add(const QStringList& warnings);
    QStringList take();
    bool isEmpty() const { return list_.isEmpty() && dropped_ == 0; }

private:
    QStringList list_;
    int dropped_ = 0;
};

// The path of table `name` inside `folder`: a plain file name of that folder, matched without
// regard to case (".dbf" is tried when the name has no extension). Names with path separators,
// drive letters or "." / ".." are refused. Throws DbError.
QString dbfResolveTable(const QString& folder, const QString& name);

// Runs `sql` against the folder. Throws DbError for a statement it does not support, a file it
// cannot find or read.
std::unique_ptr<db_detail::Cursor> dbfOpenCursor(const QString& folder, const QString& sql, const DbfOptions& options,
                                                 std::shared_ptr<DbfWarningSink> warnings);
// Every live record of one file, all fields.
std::unique_ptr<db_detail::Cursor> dbfOpenFileCursor(const QString& path, const DbfOptions& options,
                                                     std::shared_ptr<DbfWarningSink> warnings);

#pragma once

// One table of a file source (a dBASE .DBF or a Paradox .DB), as the folder's SELECT, the code-page
// comparison and the preview read it: the same calls whatever the format underneath.

#include "platform/Db.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct DbfOptions {
    int forcedCodepage = 0;  // 0: from the header and the bytes themselves
};

class LeitorTabela {
public:
    virtual ~LeitorTabela() = default;

    virtual const QString& path() const = 0;
    QString fileName() const;
    // Visible fields, in file order.
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    int fieldIndex(const QString& name) const;  // case ignored; -1 when absent

    // Only the fields marked true are decoded; the others are left as they were in the row.
    virtual void setWanted(const std::vector<bool>& wanted) = 0;
    // Fills `row` (one value per visible field) with the next live record and answers true, or
    // answers false after the last one. Throws DbError on a record that cannot be read.
    virtual bool next(std::vector<QVariant>& row) = 0;
    // Number (from 1) of the record `next` answered last, in the file's order.
    virtual qint64 recordNumber() const = 0;
    virtual void rewind() = 0;

    // The code page the texts are decoded with (65001 for UTF-8), the one the header names (0 for
    // none) and why the first was chosen.
    virtual int codepage() const = 0;
    virtual int declaredCodepage() const = 0;
    virtual const QString& codepageReason() const = 0;
    // The fields whose bytes go through the code page, and the bytes of one of them in the record
    // `next` answered last, padding included.
    virtual std::vector<int> textFields() const = 0;
    virtual QByteArrayView rawText(int field) const = 0;

    // Problems met while reading: taken and cleared.
    virtual QStringList takeWarnings() = 0;
    virtual bool hasWarnings() const = 0;
};

// The reader of the table at `path`, chosen by its extension (".db" is Paradox, anything else
// dBASE). Throws DbError naming the file when it cannot be read.
std::unique_ptr<LeitorTabela> abrirLeitorTabela(const QString& path, const DbfOptions& options = {});

// Whether the file at `path` is read as a Paradox table.
bool ehTabelaParadox(const QString& path);

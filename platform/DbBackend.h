#pragma once

// What a back end of the database access layer implements. DbConnection picks one by protocol:
// Firebird's client library, Qt SQL, or the dBASE folder reader.

#include "platform/Db.h"

#include <memory>
#include <vector>

namespace db_detail {

class Cursor {
public:
    virtual ~Cursor() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    // Fills `row` (one QVariant per column; invalid for NULL) and answers true, or answers
    // false past the last row.
    virtual bool fetch(std::vector<QVariant>& row) = 0;
};

// A statement prepared once and executed many times with new values ("?" placeholders).
class Statement {
public:
    virtual ~Statement() = default;
    virtual int paramCount() const = 0;
    // False once the connection it was prepared on has been closed.
    virtual bool valid() const { return true; }
    virtual void execute(const std::vector<QVariant>& params) = 0;
    // Each parameter's type as a declaration writes it ("VARCHAR(60) CHARACTER SET WIN1252") and
    // the bytes its value takes in a message; empty when the back end cannot say.
    struct ParamDeclaration {
        QString type;
        int bytes = 0;
    };
    virtual std::vector<ParamDeclaration> paramDeclarations() { return {}; }
};

// The rows of a SELECT on one attachment written through an INSERT on another (DbTableCopy).
class TableCopy {
public:
    virtual ~TableCopy() = default;
    virtual const std::vector<ColumnInfo>& columns() const = 0;
    virtual bool eof() const = 0;
    virtual bool prepare(const QString& insertSql) = 0;
    virtual qint64 run(const DbTableCopy::Refused& refused, const DbTableCopy::Batch& batch, int batchRows) = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual void connect(const DbParams& params) = 0;
    virtual void disconnect() = 0;
    virtual bool isConnected() const = 0;
    // Stops the running statement from another thread (DbConnection::interrupt).
    virtual void interrupt() {}

    virtual std::unique_ptr<Cursor> openCursor(const QString& sql) = 0;
    virtual std::unique_ptr<Statement> prepare(const QString& sql) = 0;
    virtual void execute(const QString& sql) = 0;

    virtual void startTransaction() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void savepoint(const QString& name);
    virtual void rollbackToSavepoint(const QString& name);
    virtual void releaseSavepoint(const QString& name);
};

// The EXECUTE BLOCK that runs `statements` ("?" for each parameter) once for each of `rows` rows,
// row after row, its input parameters declared with `types` (those of one row, statement after
// statement).
// `rowLines`, when given, receives the line of the text where each row's statements begin.
// `guarded`: each row's first parameter is a SMALLINT, and its statements run only where it is 1,
// so one block serves fewer rows than it holds.
QString blockSql(const QStringList& types, const QStringList& statements, int rows,
                 std::vector<int>* rowLines = nullptr, bool guarded = false);
// The row whose statement a refused block stopped at, from the line the engine's message names
// ("At block line: N", the block's own line, not one of a trigger it fired); -1 when it names
// none, as for a value refused on its way into the block's parameters, before any statement ran.
// The rows before it were written inside the block, so written alone they go in as they did.
int blockFailedRow(const DbError& error, const std::vector<int>& rowLines);
// The characters a text parameter's declared type holds ("CHAR(n) ..." or "VARCHAR(n) ..."), 0
// for another type; `varying`, when given, tells whether it is a VARCHAR.
int declaredTextLength(const QString& type, bool* varying = nullptr);
// A VARCHAR declared as `type` is but for texts of at most `longest` characters: a power of two
// above them (at least 8), which leaves room for the longer texts of the rows to come, never
// above `most` nor `type`'s own length. `length` receives the characters it holds.
QString fittedVarchar(const QString& type, int longest, int most, int* length);
// The rows a block carries at most when one row's values take `rowBytes` bytes of its message in
// `rowParams` parameters.
int blockCapacity(int rowBytes, int rowParams);

std::unique_ptr<Backend> makeFirebirdBackend();
bool isFirebirdBackend(const Backend* backend);
std::unique_ptr<TableCopy> makeFirebirdTableCopy(Backend& source, const QString& select, Backend& dest,
                                                 const DbCopyRules& rules);
std::unique_ptr<Backend> makeQtSqlBackend();
// A folder of dBASE files queried with SELECT; the database parameter is the folder and the
// charset parameter, when not empty, forces a code page ("cp850", "cp1252", ...).
std::unique_ptr<Backend> makeDbaseBackend();
// An Access file (.mdb, .accdb) queried with SELECT; the database parameter is the file.
std::unique_ptr<Backend> makeAccessBackend();

}  // namespace db_detail

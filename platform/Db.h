#pragma once

// The database access layer: connections chosen by protocol name, forward-only queries and script
// processors. Firebird is reached through its own client library; every other source through Qt SQL.

#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

// Reading categories of a column (the numbers are those the records use).
enum class FieldCategory {
    Integer = 0,   // SMALLINT, INTEGER (and their dBASE relatives)
    LargeInt = 1,  // BIGINT
    Text = 2,      // CHAR, VARCHAR
    Logical = 3,   // BOOLEAN
    Decimal = 4,   // NUMERIC, DECIMAL, FLOAT, DOUBLE PRECISION, currency
    Date = 5,
    Time = 6,
    DateTime = 7,  // TIMESTAMP
    Blob = 8,      // long text or binary
    Other = 9,
};

// A failure of the layer or of the server. `message()` is the server's own text, line breaks
// included; `sql()` the statement that failed, when there was one.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {}, int sqlCode = 0, qint64 gdsCode = 0);
    const QString& message() const { return message_; }
    const QString& sql() const { return sql_; }
    int sqlCode() const { return sqlCode_; }
    qint64 gdsCode() const { return gdsCode_; }
    // Whether the failure belongs to the database or the machine (no space, I/O, a lost
    // connection, a lock held by someone else, a database shut down) rather than to the data
    // sent: such an error stops the work, it never makes a record "refused".
    bool isResourceFailure() const;
    // The statement was stopped from outside (DbConnection::interrupt); also a resource failure,
    // so no writer takes it for a refused record.
    bool isCancelled() const;

private:
    QString message_;
    QString sql_;
    int sqlCode_;
    qint64 gdsCode_;
};

struct ColumnInfo {
    QString name;  // the column's alias as the statement names it
    FieldCategory category = FieldCategory::Other;
    int size = 0;   // characters for texts, bytes otherwise
    int scale = 0;  // decimals of an exact number
};

// The text of any error raised inside the program. Every exception of ours (DbError, the
// association and import refusals) carries its message as UTF-8 in what().
QString mensagemDoErro(const std::exception& erro);

// A value as DbField::asString gives it.
QString dbValueText(const QVariant& value);

class DbConnection;

namespace db_detail {
class Backend;
class Cursor;
class Statement;
class TableCopy;
}  // namespace db_detail

struct DbParams {
    QString protocol = QStringLiteral("firebird-2.0");
    QString host;
    int port = 3050;
    QString user;
    QString password;
    QString database;
    // Character set of a Firebird attachment; texts are converted at the layer's edge.
    QString charset = QStringLiteral("WIN1252");
};

class DbConnection {
public:
    DbConnection();
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    DbParams& params() { return params_; }
    const DbParams& params() const { return params_; }
    void setProtocol(const QString& v) { params_.protocol = v; }
    void setHost(const QString& v) { params_.host = v; }
    void setPort(int v) { params_.port = v; }
    void setUser(const QString& v) { params_.user = v; }
    void setPassword(const QString& v) { params_.password = v; }
    void setDatabase(const QString& v) { params_.database = v; }
    void setCharset(const QString& v) { params_.charset = v; }
    QString protocol() const { return params_.protocol; }
    QString database() const { return params_.database; }

    // Opens the database named by the parameters. Firebird protocols: an empty host opens the
    // file through the embedded engine, otherwise "host/port:path". Throws DbError.
    void connect();
    void disconnect();
    bool isConnected() const;
    bool isFirebird() const;
    // Stops the statement the connection is running, from any thread: it fails with the
    // engine's cancel error (DbError::isCancelled). Does nothing when nothing runs, or on a back
    // end that cannot.
    void interrupt();

    // Without an explicit transaction every statement commits on its own (automatic commit);
    // a query opened in that state lives in a transaction of its own until it is closed.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // A rehearsal: from beginRehearsal() on, everything runs inside one transaction of the
    // connection that endRehearsal() rolls back. A transaction the program starts meanwhile
    // becomes a savepoint, its commit a release and its rollback a return to the savepoint, so
    // the work sees what it wrote before and every refusal the database would give, and nothing
    // stays. Firebird connections only.
    void beginRehearsal();
    void endRehearsal();
    bool inRehearsal() const { return rehearsal_; }
    void savepoint(const QString& name);
    void rollbackToSavepoint(const QString& name);
    void releaseSavepoint(const QString& name);

    // Runs one statement that returns no rows.
    void execute(const QString& sql);
    // The first column of the first row as text ("" when there is no row): counts, highest
    // codes, a generator's value.
    QString scalar(const QString& sql);

    // The protocol names the connection page offers, in their order.
    static QStringList supportedProtocols();
    static bool isFirebirdProtocol(const QString& protocol);
    // Creates an empty Firebird database file (or host/port:path when a host is given).
    static void createFirebirdDatabase(const DbParams& params, int pageSize = 8192,
                                       const QString& defaultCharset = QStringLiteral("WIN1252"));
    // Whether databases created from now on in this process write through to disk at every
    // commit (Firebird's forced writes, on by default). Test fixtures switch it off: their
    // schemas are hundreds of DDL commits, each an fsync.
    static void setForcedWritesOnCreate(bool on);

    db_detail::Backend* backend() const { return backend_.get(); }

private:
    DbParams params_;
    std::unique_ptr<db_detail::Backend> backend_;
    // Guards backend_ against an interrupt from another thread while it is replaced.
    std::mutex interruptMutex_;
    bool rehearsal_ = false;
    std::vector<QString> rehearsalSavepoints_;
    int rehearsalCounter_ = 0;
};

// A transaction held for a scope: committed only by commit(), rolled back when the scope is
// left any other way (an exception, an early return). With Join, a transaction the connection
// already has open is joined instead: commit() and the rollback on exit are then left to whoever
// opened it, so a piece of work can run alone or inside a larger one unchanged.
class DbTransaction {
public:
    enum class Mode { Own, Join };
    explicit DbTransaction(DbConnection& connection, Mode mode = Mode::Own);
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    // Commits an own transaction; a refused commit rolls back before it throws, so the
    // connection is never left inside a transaction nobody holds.
    void commit();
    void rollback();
    // Whether this guard opened the transaction (and so ends it).
    bool owns() const { return owns_; }

private:
    DbConnection& connection_;
    bool owns_ = false;
    bool done_ = false;
};

// A savepoint held for a scope, beside the transaction it sits in: release() keeps the work done
// since it, leaving the scope any other way (a refusal thrown, an early return) rolls back to it
// and releases it. Outside a transaction every statement commits alone, so there is nothing to
// return to and the guard does nothing. `emUso`, when given, is held around each of the guard's
// own calls: a connection shared with another thread takes one thread at a time.
class DbSavepoint {
public:
    DbSavepoint(DbConnection& connection, const QString& name, std::mutex* emUso = nullptr);
    ~DbSavepoint();
    DbSavepoint(const DbSavepoint&) = delete;
    DbSavepoint& operator=(const DbSavepoint&) = delete;

    // The work since the savepoint stays; the savepoint is gone.
    void release();
    // The work since the savepoint is undone and the savepoint is gone.
    void rollback();
    // The work since the savepoint is undone; the savepoint stays for another try.
    void undo();
    // Whether a savepoint was set and is still held.
    bool active() const { return active_; }

private:
    DbConnection& connection_;
    QString name_;
    std::mutex* emUso_;
    bool active_ = false;
};

class DbQuery;

// A column of the query's current row.
class DbField {
public:
    DbField(const DbQuery* query, int index) : query_(query), index_(index) {}
    const QString& name() const;
    FieldCategory category() const;
    const ColumnInfo& info() const;
    bool isNull() const;
    // The raw value: qint64, double, Decimal, QString, QByteArray, bool, QDate, QTime, QDateTime,
    // or an invalid QVariant for NULL.
    const QVariant& value() const;
    qint64 asInt64() const;  // NULL reads 0; texts are parsed, decimals truncated
    int asInt() const;
    double asDouble() const;  // NULL reads 0
    Decimal asDecimal() const;
    bool asBool() const;
    // The value as text: numbers with "." as decimal separator, decimals with their scale,
    // dates dd/MM/yyyy, times hh:mm:ss, date-times "dd/MM/yyyy hh:mm:ss", logicals True/False,
    // NULL as the empty text. CHAR values keep their padding.
    QString asString() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;

private:
    const DbQuery* query_;
    int index_;
};

class DbQuery {
public:
    explicit DbQuery(DbConnection* connection = nullptr);
    ~DbQuery();
    DbQuery(const DbQuery&) = delete;
    DbQuery& operator=(const DbQuery&) = delete;

    void setConnection(DbConnection* c);
    DbConnection* connection() const { return connection_; }

    void setSql(const QString& sql);
    void addSql(const QString& line);  // appends a line (a line break joins it to the text)
    void clearSql();
    const QString& sql() const { return sql_; }

    void open();
    void close();
    bool isOpen() const;
    bool eof() const;
    void next();
    void first();    // back to the first row (the statement runs again when needed)
    void execSql();  // a statement that returns no rows

    int fieldCount() const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;  // -1 when absent; case ignored
    DbField field(int index) const;
    DbField fieldByName(const QString& name) const;  // throws DbError when absent
    const ColumnInfo& column(int index) const;
    const QVariant& rawValue(int index) const;

private:
    DbConnection* connection_;
    QString sql_;
    std::unique_ptr<db_detail::Cursor> cursor_;
    std::vector<QVariant> row_;
    bool eof_ = true;
    int rowNumber_ = 0;
};

// Runs a script: statements separated by ";" (outside strings and comments; "SET TERM x ;" changes
// the separator for trigger bodies). Parameters are ":name" in order of appearance. A script that
// did not change since its last run keeps its prepared statements, so binding new values and
// executing again costs one round trip per statement.
class DbScript {
public:
    explicit DbScript(DbConnection* connection = nullptr);
    ~DbScript();
    DbScript(const DbScript&) = delete;
    DbScript& operator=(const DbScript&) = delete;

    void setConnection(DbConnection* c);
    DbConnection* connection() const { return connection_; }

    void clear();                         // script and parameters
    void addScript(const QString& text);  // appends text as lines
    void setScript(const QString& text);
    const QString& script() const { return script_; }

    int paramCount();
    QStringList paramNames();
    // Value: invalid QVariant for NULL, or qint64/int, double, Decimal, QString, QByteArray,
    // bool, QDate, QTime, QDateTime.
    void setParam(int index, const QVariant& value);
    void setParam(const QString& name, const QVariant& value);

    // Executes statement after statement; throws DbError with the server's message at the first
    // failure, the statements before it staying done.
    void execute();

    // Statements of a script, without their separators, blank ones dropped.
    static QStringList splitStatements(const QString& script);

private:
    void parse();
    DbConnection* connection_;
    QString script_;
    bool parsed_ = false;
    QStringList statements_;                         // with ":name" replaced by "?"
    std::vector<std::vector<int>> statementParams_;  // per statement, indexes into names_
    QStringList names_;
    std::vector<QVariant> values_;
    std::vector<std::unique_ptr<db_detail::Statement>> prepared_;
    db_detail::Backend* preparedOn_ = nullptr;
};

// The same statements run for many rows in few round trips. Through a server every statement
// executed is a round trip; one EXECUTE BLOCK whose input parameters hold the values of several
// rows runs the statements of all of them, row after row, and like any statement it is done
// whole or not at all. Statements take ":name" parameters as DbScript does; a row gives one
// value per parameter occurrence, statement after statement. Firebird connections only.
class DbBlockWriter {
public:
    DbBlockWriter(DbConnection& connection, const QStringList& statements);
    ~DbBlockWriter();
    DbBlockWriter(const DbBlockWriter&) = delete;
    DbBlockWriter& operator=(const DbBlockWriter&) = delete;

    // Rows one block carries at most: bounded by the engine's limit on an input message, and 1
    // when the statements cannot travel in a block (a parameter whose type cannot be declared);
    // they then run statement by statement. After fitTexts, the rows whose texts fit.
    int capacity() const;
    // Whether `rows` rows go in one block whatever their values (prepared now if need be): run
    // together they are then done whole or not at all.
    bool singleBlock(int rows);
    // The message holds every parameter at its declared size, so rows of long declared texts
    // (a VARCHAR(2000) note) leave room for few rows per block. Fitted to these rows, the texts
    // are also declared at a power of two above the longest each parameter holds here (the
    // columns and the statements still take them as they are), and rows whose texts fit travel
    // in blocks of those sizes. Only the first call fits.
    void fitTexts(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last);
    // Runs the statements for rows [first, last) in blocks, in order. Throws the DbError of the
    // block that failed; the blocks before it stay done.
    void execute(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last);
    // The same, done whole or not at all: in one block where the rows go in one, behind a
    // savepoint of its own otherwise.
    void executeWhole(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last);
    // The row (an index into the rows given to execute) whose statement stopped the block the
    // last execute met refused; -1 when the engine did not say. The rows before it, run alone,
    // go in as they did inside the block, and it is refused again alone.
    qint64 failedRow() const { return failedRow_; }
    // When it did not say: the first row holding a text longer than its parameter takes, which
    // the engine refuses before any statement runs; -1 when none does. Only a likely place.
    qint64 suspectRow() const { return suspectRow_; }

    // The rows a block carries at most, whatever the message allows: past it a block's
    // preparation costs more than the round trips it saves.
    static constexpr int maxRows = 64;

private:
    // One way of declaring the parameters of a row, with its blocks by number of rows.
    struct Shape {
        QStringList types;
        std::vector<int> lengths;  // per parameter: the characters a text may hold, or -1
        int capacity = 1;
        std::vector<std::unique_ptr<db_detail::Statement>> blocks;
        std::vector<std::vector<int>> lines;  // of each block's rows
    };
    db_detail::Statement& blockOf(Shape& shape, int rows);
    // Rows [r, r + n) in one block of `shape`; false when no block of n rows could be prepared
    // (the capacity is then lowered, or blocks given up).
    bool runBlock(Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t r, int n);
    // Leading rows from `first` (at most `most`) whose texts fit `shape`.
    int fitting(const Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t first, int most) const;
    void runAlone(const std::vector<QVariant>& row);
    static qint64 firstTooLong(const Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t first,
                               size_t last);
    DbConnection& connection_;
    db_detail::Backend* backend_ = nullptr;
    QStringList statements_;  // with "?" for each parameter
    std::vector<int> paramCounts_;
    bool blocks_usable_ = false;
    Shape declared_;
    std::vector<int> bytesPerChar_;  // per parameter of VARCHAR type: its character set's
    std::vector<int> otherBytes_;    // per parameter: its share of the message, unless fitted
    std::unique_ptr<Shape> fitted_;
    bool fitAsked_ = false;
    qint64 failedRow_ = -1;
    qint64 suspectRow_ = -1;
    std::vector<std::unique_ptr<db_detail::Statement>> singles_;
    std::vector<QVariant> values_;
};

// Which values of a direct copy travel as NULL besides NULL itself, and in which form.
struct DbCopyRules {
    bool emptyTextAsNull = false;  // a text (or binary value) of no characters
    QByteArray textAsNull;         // a text of exactly these characters (none: no such text)
    bool zeroDateAsNull = false;   // 30/12/1899, as a date or at midnight as a date-time
    bool midnightAsNull = false;   // a time of 00:00:00.000
    // BIGINT and BOOLEAN values travel as their text (digits, "True"/"False"), for the server
    // to convert to whatever the destination column is.
    bool wholeNumbersAndLogicalsAsText = false;
    int refusalColumns = 2;  // leading columns of a refused row given back as texts
};

// The rows of a SELECT on one Firebird connection written through a prepared INSERT on another,
// the values copied from the source's row buffer into the destination's message without passing
// through QVariant. The source is read on a thread of its own (its attachment is not touched by
// anyone else until run() returns) and the destination written on the caller's thread, in the
// order of the rows, inside whatever transaction the destination connection has open.
class DbTableCopy {
public:
    // A refused row: the texts of its leading columns (as DbField::asString) and the error. May
    // throw to stop the copy.
    using Refused = std::function<void(const QStringList& texts, const DbError& error)>;
    // Told every `batchRows` rows written or refused; may throw to stop the copy.
    using Batch = std::function<void(qint64 rows)>;

    // Whether both connections are Firebird attachments.
    static bool available(const DbConnection& source, const DbConnection& dest);

    // Opens the SELECT and reads its first row. Throws DbError.
    DbTableCopy(DbConnection& source, const QString& select, DbConnection& dest, const DbCopyRules& rules);
    ~DbTableCopy();
    DbTableCopy(const DbTableCopy&) = delete;
    DbTableCopy& operator=(const DbTableCopy&) = delete;

    QStringList fieldNames() const;
    const std::vector<ColumnInfo>& columns() const;
    bool eof() const;  // the SELECT answered no row
    // Prepares the INSERT ("?" per column, in column order). False when a column pair cannot be
    // copied directly (a blob into a non-blob column, texts between different character sets);
    // the caller then copies the table value by value.
    bool prepare(const QString& insertSql);
    // Writes every row. Each INSERT the destination refuses goes to `refused`; an error of the
    // source, or anything `refused` or `batch` throws, stops the copy and leaves it.
    // Answers the number of rows written or refused.
    qint64 run(const Refused& refused, const Batch& batch = {}, int batchRows = 256);

private:
    std::unique_ptr<db_detail::TableCopy> copy_;
};

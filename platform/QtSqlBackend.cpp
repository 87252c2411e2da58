// Sources other than Firebird: PostgreSQL, MySQL/MariaDB and SQLite through Qt SQL.

#include "platform/DbBackend.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace db_detail {
namespace {

// Matches by prefix after trimming and lowercasing, so " PostgreSQL " gives QPSQL and "mysql"
// gives QMYSQL; every other protocol, an empty one included, falls to QSQLITE.
QString driverFor(const QString& protocol) {
    const QString p = protocol.trimmed().toLower();
    if (p.startsWith(QLatin1String("postgresql"))) return QStringLiteral("QPSQL");
    if (p.startsWith(QLatin1String("mysql"))) return QStringLiteral("QMYSQL");
    return QStringLiteral("QSQLITE");
}

// The message is the first non-empty of the database's text, the driver's text and the combined
// text; a native code that is not a number becomes 0 through toLongLong.
[[noreturn]] void raise(const QSqlError& e, const QString& sql) {
    QString message = e.databaseText().trimmed();
    if (message.isEmpty()) message = e.driverText().trimmed();
    if (message.isEmpty()) message = e.text().trimmed();
    throw DbError(message, sql, 0, e.nativeErrorCode().toLongLong());
}

// Sorts the driver's reported Qt type into a category: 32-bit and smaller integers go to Integer,
// 64-bit ones to LargeInt, and any type not listed goes to Other, which normalise passes through
// untouched.
FieldCategory categoryOf(const QSqlField& f) {
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar: return FieldCategory::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldCategory::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float: return FieldCategory::Decimal;
    case QMetaType::QString: return FieldCategory::Text;
    case QMetaType::Bool: return FieldCategory::Logical;
    case QMetaType::QDate: return FieldCategory::Date;
    case QMetaType::QTime: return FieldCategory::Time;
    case QMetaType::QDateTime: return FieldCategory::DateTime;
    case QMetaType::QByteArray: return FieldCategory::Blob;
    default: return FieldCategory::Other;
    }
}

QVariant normalise(const QVariant& v, FieldCategory category, bool exactDecimals) {
    if (v.isNull()) return {};
    switch (category) {
    case FieldCategory::Integer:
    case FieldCategory::LargeInt: return QVariant(v.toLongLong());
    case FieldCategory::Decimal:
        // Exact numbers arrive as text under the high-precision policy.
        if (exactDecimals && v.typeId() == QMetaType::QString) {
            if (const auto d = Decimal::parse(v.toString())) return QVariant::fromValue(*d);
        }
        return QVariant(v.toDouble());
    case FieldCategory::Text: return QVariant(v.toString());
    default: return v;
    }
}

class QtCursor : public Cursor {
public:
    // The query is forward-only so rows are not kept once read, and the precision policy is set
    // before exec so that exact numbers arrive as text for normalise. Column metadata comes from
    // the executed query; a length or precision the driver reports as unknown (not positive)
    // becomes 0.
    QtCursor(const QSqlDatabase& db, const QString& sql) : query_(db) {
        query_.setForwardOnly(true);
        query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!query_.exec(sql)) raise(query_.lastError(), sql);
        const QSqlRecord rec = query_.record();
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            ColumnInfo c;
            c.name = f.name();
            c.category = categoryOf(f);
            c.size = f.length() > 0 ? f.length() : 0;
            c.scale = f.precision() > 0 ? f.precision() : 0;
            columns_.push_back(c);
        }
        sql_ = sql;
    }
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    bool fetch(std::vector<QVariant>& row) override {
        // next() answers false both at the end and on an error, so lastError tells them apart and
        // turns a failed read into a DbError.
        if (!query_.next()) {
            if (query_.lastError().isValid()) raise(query_.lastError(), sql_);
            return false;
        }
        // The row is sized to the columns on every fetch, so a caller may reuse the same vector
        // across calls.
        row.resize(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i)
            row[i] = normalise(query_.value(int(i)), columns_[i].category, true);
        return true;
    }

private:
    QSqlQuery query_;
    std::vector<ColumnInfo> columns_;
    QString sql_;
};

// An invalid value is bound as a null string so the driver sends NULL, and a Decimal is bound as
// its text so its digits reach the server without going through a double.
QVariant bindable(const QVariant& v) {
    if (!v.isValid()) return QVariant(QMetaType::fromType<QString>());
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    return v;
}

class QtStatement : public Statement {
public:
    // The parameter count is every '?' character in the SQL text; "INSERT INTO t VALUES (?, ?)"
    // gives 2.
    QtStatement(const QSqlDatabase& db, const QString& sql) : query_(db), sql_(sql) {
        if (!query_.prepare(sql)) raise(query_.lastError(), sql);
        count_ = int(sql.count(QLatin1Char('?')));
    }
    int paramCount() const override { return count_; }
    // Values are bound by position, 0 upward, on the same prepared query, so a statement can be
    // executed again with new values.
    void execute(const std::vector<QVariant>& params) override {
        for (size_t i = 0; i < params.size(); ++i) query_.bindValue(int(i), bindable(params[i]));
        if (!query_.exec()) raise(query_.lastError(), sql_);
    }

private:
    QSqlQuery query_;
    QString sql_;
    int count_ = 0;
};

class QtSqlBackend : public Backend {
public:
    ~QtSqlBackend() override { disconnect(); }

    void connect(const DbParams& params) override {
        // Qt connection names are shared by the whole process, so the counter makes each one
        // unique ("transmuta-0", "transmuta-1"...) and a second backend never replaces the first's
        // connection.
        static QAtomicInt counter;
        const QString driver = driverFor(params.protocol);
        if (!QSqlDatabase::isDriverAvailable(driver))
            throw DbError(QStringLiteral("O protocolo \"%1\" não pode ser atendido nesta máquina "
                                         "(driver %2 ausente).")
                              .arg(params.protocol, driver));
        name_ = QStringLiteral("transmuta-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
        db.setDatabaseName(params.database);
        // Server drivers get localhost when no host is given, and a port only when it is positive,
        // leaving the driver's default otherwise.
        if (driver != QLatin1String("QSQLITE")) {
            db.setHostName(params.host.isEmpty() ? QStringLiteral("localhost") : params.host);
            if (params.port > 0) db.setPort(params.port);
            db.setUserName(params.user);
            db.setPassword(params.password);
        } else if (params.database != QLatin1String(":memory:") && !QFileInfo(params.database).isFile()) {
            // Opening a missing SQLite file would silently create an empty one.
            db = QSqlDatabase();
            // The local handle is dropped before removeDatabase so no copy of the connection is
            // still alive when Qt removes it.
            QSqlDatabase::removeDatabase(name_);
            name_.clear();
            throw DbError(QStringLiteral("Arquivo \"%1\" não encontrado.").arg(params.database));
        }
        // A connection that fails names the database it was for: the technician may have typed
        // several. SQLite opens any file lazily, so a file that is no database is found out by
        // reading its catalog here rather than by the first SELECT of the run.
        const QString onde = params.host.isEmpty() ? QStringLiteral("\"%1\"").arg(params.database)
                                                   : QStringLiteral("\"%1\" em %2").arg(params.database, params.host);
        // Stays invalid unless opening fails or, for SQLite, the catalog probe fails.
        QSqlError falha;
        if (!db.open()) {
            falha = db.lastError();
        } else if (driver == QLatin1String("QSQLITE")) {
            QSqlQuery sonda(db);
            if (!sonda.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) falha = sonda.lastError();
        }
        // Cleans up the same way as for a missing SQLite file, so a failed connect leaves name_
        // empty and isConnected false.
        if (falha.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name_);
            name_.clear();
            QString motivo = falha.databaseText().trimmed();
            if (motivo.isEmpty()) motivo = falha.driverText().trimmed();
            if (motivo.isEmpty()) motivo = falha.text().trimmed();
            throw DbError(QStringLiteral("Não foi possível abrir a base %1: %2").arg(onde, motivo), {}, 0,
                          falha.nativeErrorCode().toLongLong());
        }
        // The result of the SET is not checked: if it fails, the session keeps its previous mode.
        if (driver == QLatin1String("QMYSQL")) {
            // The composed SELECTs quote identifiers with double quotes and write literals with
            // doubled single quotes only; MySQL must read both the standard way, or a
            // backslash in a fixed value could end its literal early.
            QSqlQuery q(db);
            q.exec(
                QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), "
                               "'ANSI_QUOTES', 'NO_BACKSLASH_ESCAPES')"));
        }
    }

    // Does nothing when not connected, so the destructor may call it after an explicit disconnect.
    // The inner scope releases the handle before the connection is removed.
    void disconnect() override {
        if (name_.isEmpty()) return;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
        name_.clear();
        inTransaction_ = false;
    }

    // Looking the connection up with open set to false only checks its state and never reopens it.
    bool isConnected() const override { return !name_.isEmpty() && QSqlDatabase::database(name_, false).isOpen(); }

    std::unique_ptr<Cursor> openCursor(const QString& sql) override { return std::make_unique<QtCursor>(db(), sql); }
    std::unique_ptr<Statement> prepare(const QString& sql) override { return std::make_unique<QtStatement>(db(), sql); }
    void execute(const QString& sql) override {
        QSqlQuery q(db());
        if (!q.exec(sql)) raise(q.lastError(), sql);
    }
    // The flag is set only after the transaction has begun; commit and rollback clear it before
    // calling, so even a failing commit or rollback leaves inTransaction false.
    void startTransaction() override {
        if (!db().transaction()) raise(db().lastError(), {});
        inTransaction_ = true;
    }
    void commit() override {
        inTransaction_ = false;
        if (!db().commit()) raise(db().lastError(), {});
    }
    void rollback() override {
        inTransaction_ = false;
        if (!db().rollback()) raise(db().lastError(), {});
    }
    bool inTransaction() const override { return inTransaction_; }

private:
    // Looks the connection up by name on every call without opening it, rather than holding a
    // handle of its own.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QString name_;
    bool inTransaction_ = false;
};

}  // namespace

// Hands out a backend that stays unconnected until connect is called.
std::unique_ptr<Backend> makeQtSqlBackend() { return std::make_unique<QtSqlBackend>(); }

}  // namespace db_detail

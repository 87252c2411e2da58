/*
 * Implements the program's database layer over interchangeable back ends. DbConnection picks a
 * back end from the protocol name and passes transactions and statements to it; in rehearsal mode
 * each transaction becomes a savepoint inside one outer Firebird transaction, which is rolled back
 * at the end. DbQuery fetches rows through a back-end cursor into a row of QVariants, and DbField
 * converts those on demand. DbScript splits a script at its terminator, turns ":name" parameters
 * into "?" and caches prepared statements. DbBlockWriter packs rows into prepared EXECUTE BLOCK
 * statements sized to the engine's message limit, and DbTableCopy hands copies between two
 * Firebird connections to the back end.
 */
#include "platform/Db.h"

#include "platform/DbBackend.h"
#include "platform/ErrosMotor.h"

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------------------------
// DbError

DbError::DbError(const QString& message, const QString& sql, int sqlCode, qint64 gdsCode)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), sqlCode_(sqlCode), gdsCode_(gdsCode) {}

// Answers true only for a status code in the list below. Callers rethrow these errors instead of
// treating the row as refused: singleBlock, runBlock and executeWhole all pass them through.
bool DbError::isResourceFailure() const {
    // Firebird's status codes (ibase.h) of failures that no correction of the row can mend.
    static const qint64 codes[] = {
        335544324,  // isc_bad_db_handle
        335544336,  // isc_deadlock (lock conflicts on rows another transaction holds)
        335544344,  // isc_io_error (a full disk, an unwritable file)
        335544345,  // isc_lock_conflict
        335544373,  // isc_sys_request
        335544430,  // isc_virmemexh
        335544451,  // isc_update_conflict
        335544510,  // isc_lock_timeout
        335544528,  // isc_shutdown
        335544648,  // isc_conn_lost
        335544721,  // isc_network_error
        335544726,  // isc_net_read_err
        335544727,  // isc_net_write_err
        335544737,  // isc_io_write_err
        335544741,  // isc_lost_db_connection
        335544765,  // isc_read_only_database
        335544856,  // isc_att_shutdown
        335544794,  // isc_cancelled
    };
    for (qint64 code : codes)
        if (gdsCode_ == code) return true;
    return false;
}

// Errors other than DbError pass their what() text through unchanged, read as UTF-8.
QString mensagemDoErro(const std::exception& erro) {
    const QString texto = QString::fromUtf8(erro.what());
    // The engine speaks English; the technician reads the program's sentence first.
    if (dynamic_cast<const DbError*>(&erro)) return traduzirErroMotor(texto);
    return texto;
}

namespace db_detail {

// Default savepoint statements, sent as plain SQL through execute; the name goes into the
// statement as written, unquoted.
void Backend::savepoint(const QString& name) { execute(QStringLiteral("SAVEPOINT ") + name); }
void Backend::rollbackToSavepoint(const QString& name) { execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name); }
void Backend::releaseSavepoint(const QString& name) { execute(QStringLiteral("RELEASE SAVEPOINT ") + name); }

}  // namespace db_detail

// ---------------------------------------------------------------------------------------------
// DbConnection

namespace {

enum class BackendKind { Firebird, QtSql, Dbase, Access, Unsupported };

// Matching ignores case and surrounding spaces. Prefixes cover the versioned names: "firebird-2.0"
// and "firebirdd-1.5" start with "firebird", and "mysqld-5" starts with "mysql". SQLite needs an
// exact name, so "sqlite-2.8" falls through to Unsupported, as do "ASA7" and "oracle-9i".
BackendKind kindOf(const QString& protocol) {
    const QString p = protocol.trimmed().toLower();
    if (p.startsWith(QLatin1String("firebird")) || p.startsWith(QLatin1String("interbase")))
        return BackendKind::Firebird;
    if (p.startsWith(QLatin1String("postgresql")) || p.startsWith(QLatin1String("mysql")) ||
        p == QLatin1String("sqlite") || p == QLatin1String("sqlite-3"))
        return BackendKind::QtSql;
    if (p == QLatin1String("dbase")) return BackendKind::Dbase;
    if (p == QLatin1String("ado")) return BackendKind::Access;
    return BackendKind::Unsupported;
}

// Why a protocol of the list cannot be served: the servers some of them name cannot run on this
// system, and no client of theirs is part of the program.
QString motivoSemSuporte(const QString& protocol) {
    // Only the lowered copy is compared; the message repeats the protocol as the caller wrote it.
    const QString p = protocol.trimmed().toLower();
    QString servidor;
    if (p == QLatin1String("mssql"))
        servidor = QStringLiteral("Microsoft SQL Server");
    else if (p == QLatin1String("sybase"))
        servidor = QStringLiteral("Sybase Adaptive Server");
    else if (p.startsWith(QLatin1String("oracle")))
        servidor = QStringLiteral("Oracle");
    else if (p.startsWith(QLatin1String("asa")))
        servidor = QStringLiteral("Sybase SQL Anywhere");
    if (!servidor.isEmpty())
        return QStringLiteral(
                   "O protocolo \"%1\" não é suportado por este programa: ele exige um servidor %2, que "
                   "não pode ser executado nem alcançado a partir desta máquina.")
            .arg(protocol, servidor);
    // sqlite-2.8 names no server, so it gets its own reason rather than the generic sentence
    // below.
    if (p == QLatin1String("sqlite-2.8"))
        return QStringLiteral(
                   "O protocolo \"%1\" não é suportado por este programa: arquivos do SQLite 2 não são "
                   "lidos (só os do SQLite 3).")
            .arg(protocol);
    return QStringLiteral("O protocolo \"%1\" não é suportado por este programa.").arg(protocol);
}

}  // namespace

DbConnection::DbConnection() = default;
DbConnection::~DbConnection() { disconnect(); }

// The names offered to the user. Some of them (mssql, sybase, oracle, ASA, sqlite-2.8) map to
// Unsupported, and connect refuses them with motivoSemSuporte's reason; kindOf also accepts
// "dbase", which is not in this list.
QStringList DbConnection::supportedProtocols() {
    return {QStringLiteral("ado"),          QStringLiteral("sybase"),        QStringLiteral("mssql"),
            QStringLiteral("mysql"),        QStringLiteral("mysql-4.1"),     QStringLiteral("mysql-5"),
            QStringLiteral("mysqld-4.1"),   QStringLiteral("mysqld-5"),      QStringLiteral("postgresql"),
            QStringLiteral("postgresql-7"), QStringLiteral("postgresql-8"),  QStringLiteral("interbase-5"),
            QStringLiteral("interbase-6"),  QStringLiteral("firebird-1.0"),  QStringLiteral("firebird-1.5"),
            QStringLiteral("firebird-2.0"), QStringLiteral("firebirdd-1.5"), QStringLiteral("firebirdd-2.0"),
            QStringLiteral("sqlite"),       QStringLiteral("sqlite-2.8"),    QStringLiteral("sqlite-3"),
            QStringLiteral("oracle"),       QStringLiteral("oracle-9i"),     QStringLiteral("ASA7"),
            QStringLiteral("ASA8"),         QStringLiteral("ASA9")};
}

bool DbConnection::isFirebirdProtocol(const QString& protocol) { return kindOf(protocol) == BackendKind::Firebird; }

bool DbConnection::isFirebird() const { return isFirebirdProtocol(params_.protocol); }

// The same status code is in isResourceFailure's list, so a cancelled statement counts as a
// resource failure too and is never taken for a bad row.
bool DbError::isCancelled() const { return gdsCode_ == 335544794; }  // isc_cancelled

// Any open back end is closed first. The new one is connected before it is stored, so if its
// connect throws, this connection is left with no back end. The mutex is held only for the swap,
// so interrupt() from another thread sees either no back end or one that is already connected.
void DbConnection::connect() {
    disconnect();
    std::unique_ptr<db_detail::Backend> backend;
    switch (kindOf(params_.protocol)) {
    case BackendKind::Firebird: backend = db_detail::makeFirebirdBackend(); break;
    case BackendKind::QtSql: backend = db_detail::makeQtSqlBackend(); break;
    case BackendKind::Dbase: backend = db_detail::makeDbaseBackend(); break;
    case BackendKind::Access: backend = db_detail::makeAccessBackend(); break;
    case BackendKind::Unsupported: throw DbError(motivoSemSuporte(params_.protocol));
    }
    backend->connect(params_);
    std::lock_guard trava(interruptMutex_);
    backend_ = std::move(backend);
}

// Holds the same mutex as interrupt(), so an interruption never runs on a back end that is being
// torn down.
void DbConnection::disconnect() {
    std::lock_guard trava(interruptMutex_);
    if (!backend_) return;
    // Queries and scripts still bound to this connection keep raw pointers into the back end:
    // the back end closes their handles itself on disconnect, and they notice on next use.
    backend_->disconnect();
    backend_.reset();
}

// Called from a thread other than the one running the statement, for example by an interruption
// registered with TCancelamento; the lock keeps the back end from being reset while it is
// interrupted.
void DbConnection::interrupt() {
    std::lock_guard trava(interruptMutex_);
    if (backend_) backend_->interrupt();
}

bool DbConnection::isConnected() const { return backend_ && backend_->isConnected(); }

namespace {
// Every operation that needs the engine goes through here, so a closed connection becomes a
// DbError with a readable message instead of a null back end.
db_detail::Backend& requireBackend(const DbConnection& c) {
    if (!c.isConnected()) throw DbError(QStringLiteral("Conexão com a base de dados não está aberta."));
    return *c.backend();
}
}  // namespace

// In rehearsal each transaction is a savepoint named TRANSMUTA_ENSAIO_n inside the one real
// transaction that beginRehearsal opened. The counter is never reset, so the first name is
// TRANSMUTA_ENSAIO_1 and later names never repeat on this connection.
void DbConnection::startTransaction() {
    if (!rehearsal_) {
        requireBackend(*this).startTransaction();
        return;
    }
    const QString name = QStringLiteral("TRANSMUTA_ENSAIO_%1").arg(++rehearsalCounter_);
    requireBackend(*this).savepoint(name);
    rehearsalSavepoints_.push_back(name);
}

// In rehearsal a commit releases the innermost savepoint, last opened first. Its work joins the
// outer transaction, which endRehearsal rolls back, so nothing is kept.
void DbConnection::commit() {
    if (!rehearsal_) {
        requireBackend(*this).commit();
        return;
    }
    if (rehearsalSavepoints_.empty()) throw DbError(QStringLiteral("Nenhuma transação em andamento."));
    const QString name = rehearsalSavepoints_.back();
    rehearsalSavepoints_.pop_back();
    requireBackend(*this).releaseSavepoint(name);
}

// Rolls back to the innermost savepoint and then releases it, so the name does not stay open in
// the engine.
void DbConnection::rollback() {
    if (!rehearsal_) {
        requireBackend(*this).rollback();
        return;
    }
    if (rehearsalSavepoints_.empty()) throw DbError(QStringLiteral("Nenhuma transação em andamento."));
    const QString name = rehearsalSavepoints_.back();
    rehearsalSavepoints_.pop_back();
    requireBackend(*this).rollbackToSavepoint(name);
    requireBackend(*this).releaseSavepoint(name);
}

// In rehearsal, "in a transaction" means at least one savepoint is open, not the outer
// transaction. A DbTransaction in Join mode at the top level therefore still opens its own
// savepoint.
bool DbConnection::inTransaction() const {
    if (rehearsal_) return isConnected() && !rehearsalSavepoints_.empty();
    return isConnected() && backend_->inTransaction();
}

// Calling it again while rehearsing does nothing. It is refused while a transaction is open
// because the outer transaction must be the one it starts itself. When the connection is closed,
// inTransaction is false and requireBackend throws.
void DbConnection::beginRehearsal() {
    if (rehearsal_) return;
    if (!isFirebird()) throw DbError(QStringLiteral("Só uma base Firebird pode ser ensaiada."));
    if (inTransaction()) throw DbError(QStringLiteral("Já existe uma transação em andamento."));
    requireBackend(*this).startTransaction();
    rehearsal_ = true;
    rehearsalSavepoints_.clear();
}

// The flag is cleared first, so later calls go to the real back end. Rolling back the outer
// transaction discards the work of every savepoint that was released inside it.
void DbConnection::endRehearsal() {
    if (!rehearsal_) return;
    rehearsal_ = false;
    rehearsalSavepoints_.clear();
    if (isConnected() && backend_->inTransaction()) backend_->rollback();
}
// Goes straight to the back end even in rehearsal; the rehearsal's own savepoints are made only by
// startTransaction.
void DbConnection::savepoint(const QString& name) { requireBackend(*this).savepoint(name); }
// In Join mode an open transaction is joined without being owned, and commit, rollback and the
// destructor then do nothing; the holder of the outer transaction decides. Otherwise a transaction
// is started (a savepoint in rehearsal) and owned.
DbTransaction::DbTransaction(DbConnection& connection, Mode mode) : connection_(connection) {
    if (mode == Mode::Join && connection_.inTransaction()) return;
    connection_.startTransaction();
    owns_ = true;
}

// An owned transaction that was neither committed nor rolled back is rolled back here. Nothing is
// done when the connection is no longer in a transaction, for example after a disconnect.
DbTransaction::~DbTransaction() {
    if (!owns_ || done_ || !connection_.inTransaction()) return;
    try {
        connection_.rollback();
    } catch (const DbError&) {
        // Leaving a scope must not throw; a connection that cannot roll back is lost anyway.
    }
}

// done_ is set before the commit, so the destructor never acts on a failed commit again. Any
// failure rolls back what is still open and then rethrows the original exception.
void DbTransaction::commit() {
    if (!owns_ || done_) return;
    done_ = true;
    try {
        connection_.commit();
    } catch (...) {
        try {
            if (connection_.inTransaction()) connection_.rollback();
        } catch (const DbError&) {}
        throw;
    }
}

// done_ is set first, so if this rollback throws, the destructor does not try again.
void DbTransaction::rollback() {
    if (!owns_ || done_) return;
    done_ = true;
    connection_.rollback();
}

// emUso, when given, is held while the savepoint statements run, so other users of the connection
// that lock the same mutex do not interleave with them. Outside a transaction no savepoint is
// made, and the object stays inactive: release, rollback and undo then do nothing.
DbSavepoint::DbSavepoint(DbConnection& connection, const QString& name, std::mutex* emUso)
    : connection_(connection), name_(name), emUso_(emUso) {
    std::unique_lock<std::mutex> uso;
    if (emUso_) uso = std::unique_lock(*emUso_);
    if (!connection_.inTransaction()) return;
    connection_.savepoint(name_);
    active_ = true;
}

// A savepoint that was neither released nor rolled back is undone when its scope ends.
DbSavepoint::~DbSavepoint() {
    if (!active_) return;
    try {
        rollback();
    } catch (const DbError&) {
        // Leaving a scope must not throw; the transaction around it is rolled back by its holder.
    }
}

// active_ is cleared before the statement, so a failing release is not followed by a rollback from
// the destructor.
void DbSavepoint::release() {
    if (!active_) return;
    std::unique_lock<std::mutex> uso;
    if (emUso_) uso = std::unique_lock(*emUso_);
    active_ = false;
    connection_.releaseSavepoint(name_);
}

// Rolls back and then releases, the same pair that DbConnection::rollback uses in rehearsal.
void DbSavepoint::rollback() {
    if (!active_) return;
    std::unique_lock<std::mutex> uso;
    if (emUso_) uso = std::unique_lock(*emUso_);
    active_ = false;
    connection_.rollbackToSavepoint(name_);
    connection_.releaseSavepoint(name_);
}

// Rolls back but keeps the savepoint, which stays active, so the work after it can be retried and
// then released or rolled back later.
void DbSavepoint::undo() {
    if (!active_) return;
    std::unique_lock<std::mutex> uso;
    if (emUso_) uso = std::unique_lock(*emUso_);
    connection_.rollbackToSavepoint(name_);
}

void DbConnection::rollbackToSavepoint(const QString& name) { requireBackend(*this).rollbackToSavepoint(name); }
void DbConnection::releaseSavepoint(const QString& name) { requireBackend(*this).releaseSavepoint(name); }
void DbConnection::execute(const QString& sql) { requireBackend(*this).execute(sql); }

// The first column of the first row, as text. No row gives an empty string, and so does a NULL
// first value.
QString DbConnection::scalar(const QString& sql) {
    DbQuery q(this);
    q.setSql(sql);
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

// ---------------------------------------------------------------------------------------------
// DbField

namespace {
// Returned by reference for an index outside the row, so it has to outlive every caller.
const QVariant kNull;

// Drops one decimal digit for each step of scale, truncating toward zero: units 12345 with scale 2
// gives 123, and -12345 gives -123.
qint64 truncateDecimal(const Decimal& d) {
    qint64 v = d.units;
    for (int i = 0; i < d.scale; ++i) v /= 10;
    return v;
}

QString doubleText(double v) {
    // Whole values under 1e15 print without a point or an exponent: 3.0 gives "3". Others use 15
    // significant digits: 2.5 gives "2.5", 1e20 gives "1e+20".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}
}  // namespace

// A field is a query and a column index. Every read goes through the query, so it shows the
// current row after each next().
const ColumnInfo& DbField::info() const { return query_->column(index_); }
const QString& DbField::name() const { return info().name; }
FieldCategory DbField::category() const { return info().category; }
const QVariant& DbField::value() const { return query_->rawValue(index_); }
bool DbField::isNull() const { return !value().isValid(); }

qint64 DbField::asInt64() const {
    const QVariant& v = value();
    switch (v.typeId()) {
    case QMetaType::UnknownType: return 0;
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return 0;
        return qint64(d);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (ok) return i;
        const auto d = Decimal::parse(v.toString());
        return d ? truncateDecimal(*d) : 0;
    }
    default:
        if (v.canConvert<Decimal>() && v.userType() == qMetaTypeId<Decimal>())
            return truncateDecimal(v.value<Decimal>());
        return v.toLongLong();
    }
}

// A value outside int's range gives 0 rather than wrapping: 3000000000 gives 0.
int DbField::asInt() const {
    const qint64 v = asInt64();
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return 0;
    return int(v);
}

// Text goes through Decimal::parse, so it is read the same way as by asDecimal; text that cannot
// be read, and NULL, give 0.
double DbField::asDouble() const {
    const QVariant& v = value();
    if (!v.isValid()) return 0;
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toDouble();
    if (v.typeId() == QMetaType::QString) {
        const auto d = Decimal::parse(v.toString());
        return d ? d->toDouble() : 0;
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    return v.toDouble();
}

// Doubles are converted with scale 4, and integers and logicals with scale 0. NULL and text that
// cannot be read give a default Decimal.
Decimal DbField::asDecimal() const {
    const QVariant& v = value();
    if (!v.isValid()) return {};
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    switch (v.typeId()) {
    case QMetaType::LongLong: return {v.toLongLong(), 0};
    case QMetaType::Bool: return {v.toBool() ? 1 : 0, 0};
    case QMetaType::Double: return Decimal::fromDouble(v.toDouble(), 4);
    default: {
        const auto d = Decimal::parse(v.toString());
        return d ? *d : Decimal{};
    }
    }
}

// Text is trimmed and upper-cased, and only TRUE, T, 1, S and Y count as true, so "FALSE", "N" and
// "sim" are false. Other values are true when their integer value is nonzero.
bool DbField::asBool() const {
    const QVariant& v = value();
    if (!v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1") ||
               s == QLatin1String("S") || s == QLatin1String("Y");
    }
    return asInt64() != 0 || (v.typeId() == QMetaType::Bool && v.toBool());
}

QString DbField::asString() const { return dbValueText(value()); }

// Display text, which differs from textoCsv: dates as dd/MM/yyyy, and a timestamp at exactly
// 00:00:00 as its date alone. Whole doubles print without a point, and byte arrays are read as
// Latin-1, one character per byte.
QString dbValueText(const QVariant& v) {
    if (!v.isValid()) return {};
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return doubleText(v.toDouble());
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::QByteArray: return QString::fromLatin1(v.toByteArray());
    default: return v.toString();
    }
}

namespace {
// Formats are tried in order, each on as many leading characters as the format has, so a time
// after the date is cut off before parsing. Eight-character text fails the ten-character formats
// and is read by dd/MM/yy.
QDate parseDateText(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy", "yyyy/MM/dd", "dd/MM/yy"}) {
        const QDate d = QDate::fromString(t.left(QString::fromLatin1(f).size()), QLatin1String(f));
        if (d.isValid()) return d;
    }
    return {};
}
}  // namespace

// Numbers and any other type give an invalid date.
QDate DbField::asDate() const {
    const QVariant& v = value();
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate();
    case QMetaType::QDateTime: return v.toDateTime().date();
    case QMetaType::QString: return parseDateText(v.toString());
    default: return {};
    }
}

// Text must be exactly hh:mm:ss after trimming; anything else gives an invalid time.
QTime DbField::asTime() const {
    const QVariant& v = value();
    switch (v.typeId()) {
    case QMetaType::QTime: return v.toTime();
    case QMetaType::QDateTime: return v.toDateTime().time();
    case QMetaType::QString: return QTime::fromString(v.toString().trimmed(), QStringLiteral("hh:mm:ss"));
    default: return {};
    }
}

// Text is tried as dd/MM/yyyy hh:mm:ss, then as ISO 8601, then as a date alone at midnight; if all
// of these fail, the result is invalid.
QDateTime DbField::asDateTime() const {
    const QVariant& v = value();
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    // A time alone sits on the zero date, as the sibling engine's rules expect.
    case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
        if (!dt.isValid()) {
            const QDate d = parseDateText(t);
            if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
        }
        return dt;
    }
    default: return {};
    }
}

// Values that are not binary become the UTF-8 of their asString text, so a date gives its
// dd/MM/yyyy form.
QByteArray DbField::asBytes() const {
    const QVariant& v = value();
    if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
    return asString().toUtf8();
}

// ---------------------------------------------------------------------------------------------
// DbQuery

DbQuery::DbQuery(DbConnection* connection) : connection_(connection) {}
DbQuery::~DbQuery() = default;

// Each of these setters closes the open cursor first, so the rows being read always belong to the
// current SQL and connection.
void DbQuery::setConnection(DbConnection* c) {
    close();
    connection_ = c;
}

void DbQuery::setSql(const QString& sql) {
    close();
    sql_ = sql;
}

// Lines are joined with '\n', and no break is put before the first one.
void DbQuery::addSql(const QString& line) {
    close();
    if (!sql_.isEmpty()) sql_ += QLatin1Char('\n');
    sql_ += line;
}

void DbQuery::clearSql() {
    close();
    sql_.clear();
}

// Always starts again from the beginning. Blank SQL is refused before the back end sees it. The
// row is sized to the cursor's columns, and the first row is fetched at once, so eof() is already
// meaningful when open returns.
void DbQuery::open() {
    close();
    if (!connection_) throw DbError(QStringLiteral("Consulta sem conexão."), sql_);
    if (sql_.trimmed().isEmpty()) throw DbError(QStringLiteral("Consulta sem comando SQL."));
    cursor_ = requireBackend(*connection_).openCursor(sql_);
    row_.assign(cursor_->columns().size(), QVariant());
    rowNumber_ = 0;
    next();
}

// After close, eof() is true and every field reads NULL through rawValue's bounds check.
void DbQuery::close() {
    cursor_.reset();
    row_.clear();
    eof_ = true;
    rowNumber_ = 0;
}

bool DbQuery::isOpen() const { return cursor_ != nullptr; }
bool DbQuery::eof() const { return eof_; }

// rowNumber_ counts the rows fetched. Past the end, the row is reset to NULLs and the cursor is
// not fetched again. The first next() after open runs because close left rowNumber_ at 0.
void DbQuery::next() {
    if (!cursor_) throw DbError(QStringLiteral("Consulta fechada."), sql_);
    if (eof_ && rowNumber_ > 0) return;
    eof_ = !cursor_->fetch(row_);
    if (eof_) {
        std::fill(row_.begin(), row_.end(), QVariant());
        if (rowNumber_ == 0) rowNumber_ = 1;  // an empty answer: first() must not run it again
    } else {
        ++rowNumber_;
    }
}

// The cursor only moves forward. With at most one row read, the query is still on its first row
// and nothing is done; otherwise it is opened again, which runs the SQL again. A closed query is
// opened.
void DbQuery::first() {
    if (cursor_ && rowNumber_ <= 1) return;
    open();
}

// Runs the SQL as a statement that returns no rows, closing any cursor first.
void DbQuery::execSql() {
    close();
    if (!connection_) throw DbError(QStringLiteral("Consulta sem conexão."), sql_);
    requireBackend(*connection_).execute(sql_);
}

int DbQuery::fieldCount() const { return cursor_ ? int(cursor_->columns().size()) : 0; }

QStringList DbQuery::fieldNames() const {
    QStringList names;
    if (cursor_)
        for (const auto& c : cursor_->columns()) names << c.name;
    return names;
}

// Ignores case, and with duplicate names the first column wins. A closed query answers -1.
int DbQuery::fieldIndex(const QString& name) const {
    if (!cursor_) return -1;
    const auto& cols = cursor_->columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// The index is checked here and in fieldByName, which is what allows column() below to take its
// index unchecked.
DbField DbQuery::field(int index) const {
    if (index < 0 || index >= fieldCount())
        throw DbError(QStringLiteral("Campo de número %1 não existe.").arg(index), sql_);
    return DbField(this, index);
}

DbField DbQuery::fieldByName(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) throw DbError(QStringLiteral("Campo \"%1\" não encontrado.").arg(name), sql_);
    return DbField(this, i);
}

const ColumnInfo& DbQuery::column(int index) const { return cursor_->columns()[size_t(index)]; }

// An index outside the row gives kNull, which is how a closed query reads as NULL.
const QVariant& DbQuery::rawValue(int index) const {
    if (index < 0 || size_t(index) >= row_.size()) return kNull;
    return row_[size_t(index)];
}

// ---------------------------------------------------------------------------------------------
// DbScript

DbScript::DbScript(DbConnection* connection) : connection_(connection) {}
DbScript::~DbScript() = default;

// Prepared statements belong to the old back end, so they are dropped; the parse, which does not
// depend on the connection, is kept.
void DbScript::setConnection(DbConnection* c) {
    connection_ = c;
    prepared_.clear();
    preparedOn_ = nullptr;
}

void DbScript::clear() {
    script_.clear();
    parsed_ = false;
    prepared_.clear();
    preparedOn_ = nullptr;
}

// A line break is added when needed, so the new text starts on its own line and cannot join the
// last statement's terminator or comment.
void DbScript::addScript(const QString& text) {
    if (!script_.isEmpty() && !script_.endsWith(QLatin1Char('\n'))) script_ += QLatin1Char('\n');
    script_ += text;
    parsed_ = false;
    prepared_.clear();
}

void DbScript::setScript(const QString& text) {
    // The same text keeps the parse, the parameter values and the prepared statements; other text
    // starts again from nothing.
    if (parsed_ && text == script_) return;  // same text: keep what was prepared
    clear();
    script_ = text;
}

namespace {

// Parameter names start with a letter or '_' and go on with letters, digits, '_' or '$'.
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Routine bodies use ":name" for their own variables; they are never script parameters.
bool isRoutineDefinition(const QString& statement) {
    // Matched at the start of the statement, ignoring case: CREATE OR ALTER PROCEDURE, RECREATE
    // TRIGGER and EXECUTE BLOCK all count.
    static const QRegularExpression re(
        QStringLiteral("^\\s*((CREATE|ALTER|RECREATE)(\\s+OR\\s+ALTER)?\\s+(TRIGGER|PROCEDURE|FUNCTION|PACKAGE)"
                       "|EXECUTE\\s+BLOCK)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// Walks a statement, calling `plain` for every character outside strings and comments.
// Answers the position after a string or comment starting at i, or i when none starts there.
qsizetype skipQuotedOrComment(const QString& s, qsizetype i) {
    // Either quote works, and a doubled quote stays inside the string, so 'it''s' is one string. A
    // "--" comment takes its line break with it. A string or block comment with no end runs to the
    // end of the text.
    const QChar c = s[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                if (j + 1 < s.size() && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? s.size() : end + 1;
    }
    if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

// The statement with every ":name" parameter (outside strings and comments, "::" casts left
// alone) replaced by what `replace` answers for it.
QString replaceParams(const QString& raw, const std::function<QString(const QString&)>& replace) {
    // "WHERE a = :id AND b::int = 'x:y'" calls replace once, with "id"; the "::int" cast and the
    // ':y' inside the string are copied unchanged.
    QString text;
    text.reserve(raw.size());
    qsizetype i = 0;
    while (i < raw.size()) {
        const qsizetype skipped = skipQuotedOrComment(raw, i);
        if (skipped != i) {
            text += raw.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = raw[i];
        if (c == QLatin1Char(':') && i + 1 < raw.size() && raw[i + 1] == QLatin1Char(':')) {
            text += QLatin1String("::");  // a PostgreSQL cast, not a parameter
            i += 2;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < raw.size() && isIdentStart(raw[i + 1])) {
            qsizetype j = i + 1;
            while (j < raw.size() && isIdentChar(raw[j])) ++j;
            text += replace(raw.mid(i + 1, j - i - 1));
            i = j;
            continue;
        }
        text += c;
        ++i;
    }
    return text;
}

}  // namespace

// Splits at the current terminator outside strings and comments, dropping empty statements. SET
// TERM statements change the terminator and are not returned. "SET TERM ^ ;\nCREATE PROCEDURE P AS
// BEGIN END^\nSET TERM ; ^" yields only the CREATE PROCEDURE text: the first SET TERM switches to
// '^', and the last, ended by '^', switches back to ';'.
QStringList DbScript::splitStatements(const QString& script) {
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = script.size();
    auto flush = [&](qsizetype end) {
        // Statements are trimmed, so blank lines between terminators produce nothing.
        const QString statement = script.mid(start, end - start).trimmed();
        if (statement.isEmpty()) return;
        const auto m = setTerm.match(statement);
        if (m.hasMatch())
            terminator = m.captured(1);
        else
            out << statement;
    };
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // Compared as text, so a terminator of several characters such as "!!" is matched at each
        // position.
        if (script.mid(i, terminator.size()) == terminator) {
            // The statement may be a SET TERM that changes the terminator: step over the one
            // that ended it, not over the new one.
            const qsizetype end = i;
            i += terminator.size();
            flush(end);
            start = i;
            continue;
        }
        // "SET TERM x ;" ends with the old terminator only when the old one is ";"; a
        // "SET TERM ; x" written under another terminator ends with that terminator.
        ++i;
    }
    // The last statement needs no terminator.
    flush(n);
    return out;
}

// Each distinct name, ignoring case, gets one index in order of first appearance, and each
// occurrence records that index. "INSERT INTO T VALUES (:id, :nome, :id)" gives names [id, nome],
// indices [0, 1, 0] and the text "(?, ?, ?)". Routine definitions are kept as written, with no
// parameters.
void DbScript::parse() {
    if (parsed_) return;
    statements_.clear();
    statementParams_.clear();
    names_.clear();
    for (const QString& raw : splitStatements(script_)) {
        std::vector<int> params;
        if (isRoutineDefinition(raw)) {
            statements_ << raw;
            statementParams_.push_back(params);
            continue;
        }
        const QString text = replaceParams(raw, [&](const QString& name) {
            int index = -1;
            for (int k = 0; k < names_.size(); ++k)
                if (names_[k].compare(name, Qt::CaseInsensitive) == 0) index = k;
            if (index < 0) {
                index = int(names_.size());
                names_ << name;
            }
            params.push_back(index);
            return QStringLiteral("?");
        });
        statements_ << text;
        statementParams_.push_back(std::move(params));
    }
    // Resizing keeps values already set at indices that still exist, and new ones start as NULL.
    values_.resize(size_t(names_.size()));
    parsed_ = true;
}

int DbScript::paramCount() {
    parse();
    return int(names_.size());
}

QStringList DbScript::paramNames() {
    parse();
    return names_;
}

void DbScript::setParam(int index, const QVariant& value) {
    parse();
    if (index < 0 || size_t(index) >= values_.size())
        throw DbError(QStringLiteral("Parâmetro de número %1 não existe.").arg(index), script_);
    values_[size_t(index)] = value;
}

// Names are matched ignoring case, as in parse, so "ID" sets the value of ":id".
void DbScript::setParam(const QString& name, const QVariant& value) {
    parse();
    for (int k = 0; k < names_.size(); ++k)
        if (names_[k].compare(name, Qt::CaseInsensitive) == 0) {
            values_[size_t(k)] = value;
            return;
        }
    throw DbError(QStringLiteral("Parâmetro \"%1\" não existe.").arg(name), script_);
}

// Statements run in order. Those without parameters go to execute every time; those with
// parameters are prepared once and reused while they stay valid. A new back end, for example after
// a reconnect, drops the prepared ones. Each statement takes its values in the order its
// parameters occur. A failure stops at that statement, and what ran before it stays in the
// caller's transaction.
void DbScript::execute() {
    if (!connection_) throw DbError(QStringLiteral("Script sem conexão."), script_);
    auto& backend = requireBackend(*connection_);
    parse();
    if (preparedOn_ != &backend) {
        prepared_.clear();
        preparedOn_ = &backend;
    }
    prepared_.resize(size_t(statements_.size()));
    for (qsizetype s = 0; s < statements_.size(); ++s) {
        const auto& params = statementParams_[size_t(s)];
        if (params.empty()) {
            backend.execute(statements_[s]);
            continue;
        }
        auto& stmt = prepared_[size_t(s)];
        if (!stmt || !stmt->valid()) stmt = backend.prepare(statements_[s]);
        std::vector<QVariant> values;
        values.reserve(params.size());
        for (int p : params) values.push_back(values_[size_t(p)]);
        stmt->execute(values);
    }
}

// ---------------------------------------------------------------------------------------------
// DbBlockWriter

namespace {
// The engine's bound on one input message is 64 KB; a margin stays for the message's alignment.
constexpr int kMessageBytes = 60000;
}  // namespace

int db_detail::blockCapacity(int rowBytes, int rowParams) {
    // The engine's work per row grows with the parameters of a block: measured through a
    // loopback server, blocks of 64 rows of a 50-column INSERT took the server 25% more time per
    // row than blocks of 16, and blocks of 30 customers (58 parameters each) wrote 15% fewer
    // rows a second than blocks of 16.
    constexpr int kBlockParams = 1024;
    // Rows per block: the smaller of the rows that fit the message and the rows whose parameters
    // fit 1024, then clamped to 1..maxRows. With 600 bytes and 51 parameters per row:
    // min(60000/600 = 100, 1024/51 = 20) = 20.
    return std::clamp(std::min(kMessageBytes / std::max(rowBytes, 1), kBlockParams / std::max(rowParams, 1)), 1,
                      DbBlockWriter::maxRows);
}

// Builds an EXECUTE BLOCK whose input parameters are P<row>_<n>, with each statement's "?"
// replaced by them. When guarded, each row also gets an Rn SMALLINT flag and its statements sit
// inside IF (:Rn = 1), so a block prepared for 8 rows can carry 5. Parameters come in the order
// the caller binds them: each row's flag, then its values. rowLines gets the first body line of
// each row.
QString db_detail::blockSql(const QStringList& types, const QStringList& statements, int rows,
                            std::vector<int>* rowLines, bool guarded) {
    QString params;
    QString body;
    if (rowLines) rowLines->clear();
    // The header takes lines 1 to 3 ("EXECUTE BLOCK (...)", "AS", "BEGIN"), or 1 and 2 without
    // parameters; its parameters hold no line break.
    int line = types.isEmpty() && !guarded ? 3 : 4;
    for (int r = 0; r < rows; ++r) {
        if (rowLines) rowLines->push_back(line);
        if (guarded) {
            if (!params.isEmpty()) params += QStringLiteral(", ");
            params += QStringLiteral("R%1 SMALLINT = ?").arg(r);
            body += QStringLiteral("IF (:R%1 = 1) THEN\nBEGIN\n").arg(r);
            line += 2;
        }
        int p = 0;
        for (const QString& type : types) {
            if (!params.isEmpty()) params += QStringLiteral(", ");
            params += QStringLiteral("P%1_%2 %3 = ?").arg(r).arg(p++).arg(type);
        }
        p = 0;
        for (const QString& statement : statements) {
            // The statements came through replaceParams: every "?" outside strings and comments
            // is a parameter, in order.
            QString text;
            qsizetype i = 0;
            while (i < statement.size()) {
                const qsizetype skipped = skipQuotedOrComment(statement, i);
                if (skipped != i) {
                    text += statement.mid(i, skipped - i);
                    i = skipped;
                } else if (statement[i] == QLatin1Char('?')) {
                    text += QStringLiteral(":P%1_%2").arg(r).arg(p++);
                    ++i;
                } else {
                    text += statement[i++];
                }
            }
            body += text + QStringLiteral(";\n");
            // A statement spread over several lines moves the count on by its line breaks plus
            // one.
            line += int(text.count(QLatin1Char('\n'))) + 1;
        }
        if (guarded) {
            body += QStringLiteral("END\n");
            ++line;
        }
    }
    return (params.isEmpty() ? QStringLiteral("EXECUTE BLOCK AS\nBEGIN\n")
                             : QStringLiteral("EXECUTE BLOCK (") + params + QStringLiteral(")\nAS\nBEGIN\n")) +
           body + QStringLiteral("END");
}

int db_detail::blockFailedRow(const DbError& error, const std::vector<int>& rowLines) {
    // A trigger's own place comes first in the message ("At trigger 'X' line: ..."), the block's
    // after it.
    static const QRegularExpression place(QStringLiteral("At block line: (\\d+), col: \\d+"));
    int line = -1;
    for (const QRegularExpressionMatch& m : place.globalMatch(error.message())) line = m.captured(1).toInt();
    if (line < 0 || rowLines.empty() || line < rowLines.front()) return -1;
    return int(std::upper_bound(rowLines.begin(), rowLines.end(), line) - rowLines.begin()) - 1;
}

namespace {
// "VARCHAR(n) ..." or "CHAR(n) ...": a text parameter's declared type.
const QRegularExpression& textType() {
    // Anchored at the start: "VARCHAR(40) CHARACTER SET UTF8" matches, and the character set stays
    // after the match.
    static const QRegularExpression re(QStringLiteral("^(VAR)?CHAR\\((\\d+)\\)"));
    return re;
}

// The characters of a text or the bytes of a binary value; -1 for a value of another type.
qsizetype textLength(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString().size();
    case QMetaType::QByteArray: return v.toByteArray().size();
    default: return -1;
    }
}
}  // namespace

// Not a text type gives 0, and varying is true only for VARCHAR.
int db_detail::declaredTextLength(const QString& type, bool* varying) {
    const QRegularExpressionMatch m = textType().match(type);
    if (varying) *varying = m.hasMatch() && !m.captured(1).isEmpty();
    return m.hasMatch() ? m.captured(2).toInt() : 0;
}

// The length is the least of the declared length, most, and the next power of two at or above
// max(longest, 8). The rest of the type is kept. "VARCHAR(100) CHARACTER SET UTF8" with longest 21
// and most 100 becomes "VARCHAR(32) CHARACTER SET UTF8"; a CHAR(n) comes out as a VARCHAR.
QString db_detail::fittedVarchar(const QString& type, int longest, int most, int* length) {
    const QRegularExpressionMatch m = textType().match(type);
    *length = std::min({m.captured(2).toInt(), most, int(std::bit_ceil(unsigned(std::max(longest, 8))))});
    return QStringLiteral("VARCHAR(%1)").arg(*length) + type.mid(m.capturedEnd());
}

// Each statement's ":name" parameters become "?" and are counted, and each row supplies all the
// statements' parameters one after another. Blocks are used only on Firebird, and only while every
// prepared statement reports as many parameters as were counted. Each parameter adds its bytes
// plus 8 to the row estimate. The capacity counts one more parameter per row, for the guard flag.
DbBlockWriter::DbBlockWriter(DbConnection& connection, const QStringList& statements)
    : connection_(connection), backend_(&requireBackend(connection)) {
    int rowBytes = 0;
    bool declared = db_detail::isFirebirdBackend(backend_);
    for (const QString& statement : statements) {
        int count = 0;
        statements_ << replaceParams(statement, [&](const QString&) {
            ++count;
            return QStringLiteral("?");
        });
        paramCounts_.push_back(count);
        if (!declared || count == 0) continue;
        // Prepared alone, the statement tells the type of each of its parameters.
        const auto params = backend_->prepare(statements_.back())->paramDeclarations();
        if (int(params.size()) != count) {
            declared = false;
            continue;
        }
        for (const auto& p : params) {
            declared_.types << p.type;
            rowBytes += p.bytes + 8;
            bool varying = false;
            const int length = db_detail::declaredTextLength(p.type, &varying);
            declared_.lengths.push_back(length > 0 ? length : -1);
            // A VARCHAR's bytes are its characters' and 4 more (its length and its NULL flag).
            bytesPerChar_.push_back(varying && length > 0 ? std::max(1, (p.bytes - 4) / length) : 0);
            otherBytes_.push_back(p.bytes);
        }
    }
    blocks_usable_ = declared;
    if (declared) declared_.capacity = db_detail::blockCapacity(rowBytes, int(declared_.types.size()) + 1);
}

DbBlockWriter::~DbBlockWriter() = default;

// A fitted shape only exists when it holds more rows than the declared one.
int DbBlockWriter::capacity() const {
    return fitted_ ? std::max(fitted_->capacity, declared_.capacity) : declared_.capacity;
}

// Runs once per writer, on the sample rows first..last. It measures the longest value of each
// VARCHAR parameter, counting a value that is not text as its declared length. It then builds a
// shape with narrower VARCHARs (VARCHAR(200) with a longest of 30 becomes VARCHAR(32)). The shape
// is kept only when some length shrank and more rows fit in a block. Later rows that exceed the
// narrower lengths are sent in the declared shape, through fitting().
void DbBlockWriter::fitTexts(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last) {
    if (fitAsked_ || !blocks_usable_) return;
    fitAsked_ = true;
    const size_t params = declared_.lengths.size();
    std::vector<qsizetype> longest(params, 0);
    for (size_t r = first; r < last; ++r)
        for (size_t p = 0; p < params && p < rows[r].size(); ++p) {
            if (bytesPerChar_[p] == 0 || rows[r][p].isNull()) continue;
            const qsizetype length = textLength(rows[r][p]);
            longest[p] = std::max(longest[p], length < 0 ? qsizetype(declared_.lengths[p]) : length);
        }
    auto shape = std::make_unique<Shape>();
    int rowBytes = 0;
    bool narrower = false;
    for (size_t p = 0; p < params; ++p) {
        const int declaredLength = declared_.lengths[p];
        if (bytesPerChar_[p] == 0) {
            shape->types << declared_.types[qsizetype(p)];
            shape->lengths.push_back(declaredLength);
            rowBytes += otherBytes_[p] + 8;
            continue;
        }
        int length = 0;
        shape->types << db_detail::fittedVarchar(declared_.types[qsizetype(p)], int(longest[p]), declaredLength,
                                                 &length);
        narrower = narrower || length < declaredLength;
        shape->lengths.push_back(length);
        // The same estimate as the declared p.bytes + 8, with the text part cut to the fitted
        // length.
        rowBytes += length * bytesPerChar_[p] + 4 + 4;
    }
    shape->capacity = db_detail::blockCapacity(rowBytes, int(shape->types.size()) + 1);
    if (narrower && shape->capacity > declared_.capacity) fitted_ = std::move(shape);
}

// Prepared blocks are cached per shape, indexed by row count, and each keeps its row-line table at
// the same index for blockFailedRow. A block is prepared again when it is no longer valid. Only
// blocks of more than one row are guarded, which matches runBlock sending no flag when the size is
// 1.
db_detail::Statement& DbBlockWriter::blockOf(Shape& shape, int rows) {
    if (shape.blocks.size() <= size_t(rows)) {
        shape.blocks.resize(size_t(rows) + 1);
        shape.lines.resize(size_t(rows) + 1);
    }
    auto& block = shape.blocks[size_t(rows)];
    if (block && block->valid()) return *block;
    const QString sql = db_detail::blockSql(shape.types, statements_, rows, &shape.lines[size_t(rows)], rows > 1);
    block = backend_->prepare(sql);
    return *block;
}

// Tells whether a declared-shape block of this many rows can be prepared. It answers false when
// blocks are off, the count is out of range, or the engine refuses the block; resource failures
// still propagate.
bool DbBlockWriter::singleBlock(int rows) {
    if (!blocks_usable_ || rows < 1 || rows > declared_.capacity) return false;
    try {
        blockOf(declared_, rows);
        return true;
    } catch (const DbError& e) {
        if (e.isResourceFailure()) throw;
        return false;
    }
}

// Counts the leading rows, up to most, whose values fit the fitted shape. Parameters that were not
// narrowed, and NULLs, are skipped. The count stops at the first row with a value that is too
// long, or not text, in a narrowed parameter.
int DbBlockWriter::fitting(const Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t first,
                           int most) const {
    int n = 0;
    for (; n < most && first + size_t(n) < rows.size(); ++n) {
        const auto& row = rows[first + size_t(n)];
        for (size_t p = 0; p < row.size() && p < shape.lengths.size(); ++p) {
            if (shape.lengths[p] == declared_.lengths[p] || row[p].isNull()) continue;
            const qsizetype length = textLength(row[p]);
            if (length < 0 || length > shape.lengths[p]) return n;
        }
    }
    return n;
}

bool DbBlockWriter::runBlock(Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t r, int n) {
    // A block's preparation costs as much as tens of its executions, so rows travel in blocks of
    // a few sizes: powers of two up to the capacity, each row of a block saying whether it is
    // one; the rows a block does not fill are left out.
    const int size = n == 1 ? 1 : std::min(shape.capacity, int(std::bit_ceil(unsigned(n))));
    db_detail::Statement* block = nullptr;
    try {
        block = &blockOf(shape, size);
    } catch (const DbError& e) {
        // A block too large for one of the engine's other limits (the statement's size, its
        // compiled form) is prepared again with half the rows; one that cannot be prepared even
        // for one row leaves the statements to run one by one.
        if (e.isResourceFailure()) throw;
        // Returning false without advancing makes the caller's loop try again at the same row with
        // the smaller state. Each failure halves the capacity, drops the fitted shape, or turns
        // blocks off, so the retries end.
        if (size > 1) {
            shape.capacity = std::max(1, size / 2);
        } else if (&shape == fitted_.get()) {
            fitted_.reset();
        } else {
            blocks_usable_ = false;
            declared_.capacity = 1;
            fitted_.reset();
        }
        return false;
    }
    values_.clear();
    for (int k = 0; k < size; ++k) {
        // Real rows get flag 1; empty rows get a NULL flag, which fails the block's "= 1" test, so
        // their statements are skipped.
        if (size > 1) values_.push_back(k < n ? QVariant(1) : QVariant());
        if (k < n)
            values_.insert(values_.end(), rows[r + size_t(k)].begin(), rows[r + size_t(k)].end());
        else
            values_.resize(values_.size() + shape.types.size());
    }
    try {
        block->execute(values_);
    } catch (const DbError& e) {
        // When the message names the row, failedRow_ holds its index in rows. Otherwise
        // suspectRow_ holds the first row with a value longer than its declared column, or -1.
        const int row = db_detail::blockFailedRow(e, shape.lines[size_t(size)]);
        if (row >= 0)
            failedRow_ = qint64(r) + row;
        else
            suspectRow_ = firstTooLong(declared_, rows, r, r + size_t(n));
        throw;
    }
    return true;
}

// Writes rows [first, last) in order. Each pass either advances r or shrinks the state through
// runBlock, so the loop ends. The back end must still be the one the statements were prepared on,
// because the cached statements belong to it.
void DbBlockWriter::execute(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last) {
    failedRow_ = -1;
    suspectRow_ = -1;
    if (&requireBackend(connection_) != backend_)
        throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."));
    size_t r = first;
    while (r < last) {
        if (!blocks_usable_) {
            runAlone(rows[r]);
            ++r;
            continue;
        }
        const size_t left = last - r;
        // A row alone always travels as its statements declare it, so it meets exactly the
        // checks it meets when written by itself.
        if (fitted_ && left >= 2) {
            // The fitted shape is used only when at least two rows in a row fit it; otherwise the
            // next rows go in the declared shape.
            const int k = fitting(*fitted_, rows, r, int(std::min(left, size_t(fitted_->capacity))));
            if (k >= 2) {
                if (runBlock(*fitted_, rows, r, k)) r += size_t(k);
                continue;
            }
        }
        const int n = int(std::min(left, size_t(declared_.capacity)));
        if (runBlock(declared_, rows, r, n)) r += size_t(n);
    }
}

// Tries the whole range as one block, using the fitted shape when every row fits it and the
// declared shape otherwise. blocks_usable_ is checked again because a failed attempt may have
// turned blocks off. When one block cannot be used, the range runs through execute under the
// savepoint TRANSMUTA_BLOCOS, so that an ordinary failure is undone as a whole before it is
// rethrown. Outside a transaction no savepoint is made.
void DbBlockWriter::executeWhole(const std::vector<std::vector<QVariant>>& rows, size_t first, size_t last) {
    failedRow_ = -1;
    suspectRow_ = -1;
    if (&requireBackend(connection_) != backend_)
        throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."));
    const int n = int(last - first);
    if (blocks_usable_ && n >= 1) {
        if (fitted_ && n >= 2 && n <= fitted_->capacity && fitting(*fitted_, rows, first, n) == n &&
            runBlock(*fitted_, rows, first, n))
            return;
        if (blocks_usable_ && n <= declared_.capacity && runBlock(declared_, rows, first, n)) return;
    }
    DbSavepoint whole(connection_, QStringLiteral("TRANSMUTA_BLOCOS"));
    try {
        execute(rows, first, last);
        whole.release();
    } catch (const DbError& e) {
        if (!e.isResourceFailure()) whole.rollback();
        throw;
    }
}

// Returns the first row with a text or binary value longer than the shape's length for that
// parameter. Non-text values give -1 from textLength and never count.
qint64 DbBlockWriter::firstTooLong(const Shape& shape, const std::vector<std::vector<QVariant>>& rows, size_t first,
                                   size_t last) {
    for (size_t r = first; r < last; ++r) {
        const auto& row = rows[r];
        for (size_t p = 0; p < row.size() && p < shape.lengths.size(); ++p)
            if (shape.lengths[p] >= 0 && textLength(row[p]) > shape.lengths[p]) return qint64(r);
    }
    return -1;
}

// Each statement is prepared once and reused, and takes its own slice of the row: with counts [2,
// 3], statement 0 gets row[0..1] and statement 1 gets row[2..4].
void DbBlockWriter::runAlone(const std::vector<QVariant>& row) {
    singles_.resize(size_t(statements_.size()));
    size_t position = 0;
    for (qsizetype k = 0; k < statements_.size(); ++k) {
        auto& statement = singles_[size_t(k)];
        if (!statement || !statement->valid()) statement = backend_->prepare(statements_[k]);
        const int count = paramCounts_[size_t(k)];
        values_.assign(row.begin() + std::ptrdiff_t(position), row.begin() + std::ptrdiff_t(position + size_t(count)));
        position += size_t(count);
        statement->execute(values_);
    }
}

// ---------------------------------------------------------------------------------------------
// DbTableCopy

bool DbTableCopy::available(const DbConnection& source, const DbConnection& dest) {
    // Both ends must be connected Firebird back ends, and they must be different back ends.
    return source.isConnected() && dest.isConnected() && db_detail::isFirebirdBackend(source.backend()) &&
           db_detail::isFirebirdBackend(dest.backend()) && source.backend() != dest.backend();
}

// requireBackend throws DbError when either connection is closed, before any copy is made.
DbTableCopy::DbTableCopy(DbConnection& source, const QString& select, DbConnection& dest, const DbCopyRules& rules)
    : copy_(db_detail::makeFirebirdTableCopy(requireBackend(source), select, requireBackend(dest), rules)) {}

DbTableCopy::~DbTableCopy() = default;

QStringList DbTableCopy::fieldNames() const {
    QStringList names;
    for (const auto& c : copy_->columns()) names << c.name;
    return names;
}

const std::vector<ColumnInfo>& DbTableCopy::columns() const { return copy_->columns(); }
bool DbTableCopy::eof() const { return copy_->eof(); }
bool DbTableCopy::prepare(const QString& insertSql) { return copy_->prepare(insertSql); }
qint64 DbTableCopy::run(const Refused& refused, const Batch& batch, int batchRows) {
    return copy_->run(refused, batch, batchRows);
}

// Firebird through its own client library (the OO API). The attachment uses the character set of
// the parameters (WIN1252 by default) and texts are converted at this edge; exact numbers travel
// as scaled integers, never through a double.

#include "platform/FirebirdClient.h"

#include <QFileInfo>

#include <limits>
#include <optional>

namespace db_detail {
using namespace fb;
namespace {

// The engine says why a database cannot be opened in English and in its own terms; the
// technician reads which database, and what is wrong with it in words of the program, the
// engine's text kept after it for whoever supports them.
QString mensagemDeAbertura(const DbParams& params, const DbError& erro) {
    // simplified() collapses the engine's line breaks and repeated spaces into single spaces, so
    // the text can be quoted inside one sentence of the message.
    const QString motor = erro.message().simplified();
    QString motivo;
    // Only these five engine codes get a reason in the program's words; any other code leaves
    // `motivo` empty and the engine's text stands alone.
    switch (erro.gdsCode()) {
    case 335544344:  // isc_io_error
        // An I/O error covers several causes, so the engine's English text is searched,
        // case-insensitively, to tell them apart; the first matching phrase wins.
        if (motor.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
            motivo = QStringLiteral("o arquivo não existe");
        else if (motor.contains(QLatin1String("Is a directory"), Qt::CaseInsensitive))
            motivo = QStringLiteral("o caminho é uma pasta, não um arquivo de base");
        else if (motor.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive))
            motivo = QStringLiteral("sem permissão para abrir o arquivo");
        else if (motor.contains(QLatin1String("already opened"), Qt::CaseInsensitive))
            // Another process (an embedded run, or the server) holds the file.
            motivo = QStringLiteral("a base está em uso por outra execução ou outro programa");
        else if (motor.contains(QLatin1String("less than expected"), Qt::CaseInsensitive))
            motivo = QStringLiteral("o arquivo não é uma base Firebird ou está danificado");
        else
            motivo = QStringLiteral("o arquivo não pôde ser lido");
        break;
    case 335544323:  // isc_bad_db_format
        motivo = QStringLiteral("o arquivo não é uma base Firebird");
        break;
    case 335544472:  // isc_login
        motivo = QStringLiteral("usuário ou senha recusados");
        break;
    case 335544721:  // isc_network_error
        motivo = QStringLiteral("o servidor não responde");
        break;
    case 335544379:  // isc_wrong_ods
        motivo = QStringLiteral("a base é de outra versão do Firebird");
        break;
    default: break;
    }
    // Names the database, and the host only when one was given. For example, database "C:/x.fdb"
    // on host "srv" with a refused login gives: Não foi possível abrir a base "C:/x.fdb" em srv:
    // usuário ou senha recusados (engine text).
    const QString onde = params.host.trimmed().isEmpty()
                             ? QStringLiteral("\"%1\"").arg(params.database)
                             : QStringLiteral("\"%1\" em %2").arg(params.database, params.host);
    // With no reason known, the engine's own text takes its place instead of following in
    // parentheses.
    if (motivo.isEmpty()) return QStringLiteral("Não foi possível abrir a base %1: %2").arg(onde, motor);
    return QStringLiteral("Não foi possível abrir a base %1: %2 (%3)").arg(onde, motivo, motor);
}

// Read by makeDpb only when a database is created, so a change affects only databases created
// afterwards.
bool forcedWritesOnCreate = true;

class FbStatement;

class FirebirdBackend;

bool isDecimal(const QVariant& v) { return v.userType() == qMetaTypeId<Decimal>(); }

// ULongLong is left out on purpose: such values are encoded as text in encodeTexts and travel as
// characters for the server to convert.
bool isIntegral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// units * 10^digits, when it fits in 64 bits.
std::optional<qint64> scaleUp(qint64 units, int digits) {
    // Multiplies one digit at a time and checks before each step. For example, scaleUp(12, 3)
    // gives 12000, and zero digits return `units` unchanged.
    qint64 v = units;
    for (int i = 0; i < digits; ++i) {
        // Checking against max/10 and min/10 before multiplying keeps the product from
        // overflowing; past either bound there is no exact result.
        if (v > std::numeric_limits<qint64>::max() / 10 || v < std::numeric_limits<qint64>::min() / 10)
            return std::nullopt;
        v *= 10;
    }
    return v;
}

// A value in the units of an INT64 slot of scale `scale` (<= 0), when it converts exactly.
std::optional<qint64> scaledUnits(const QVariant& v, int scale) {
    if (isDecimal(v)) {
        const Decimal d = v.value<Decimal>();
        // The value has more decimal places than the slot keeps, so it cannot be stored without
        // rounding and is refused. For example, Decimal{1234, 5} cannot go into scale -4.
        if (d.scale > -scale) return std::nullopt;
        // For example, Decimal{1234, 2} (12.34) in a slot of scale -4 becomes scaleUp(1234, 2) =
        // 123400.
        return scaleUp(d.units, -scale - d.scale);
    }
    // An integer needs all of the slot's decimal places added. For example, 7 at scale -2 becomes
    // 700.
    if (isIntegral(v)) return scaleUp(v.toLongLong(), -scale);
    return std::nullopt;
}

// Input values travel in a message described once, when the statement is prepared, from the
// declared types. A value of another kind than its parameter's (a text for a number, a date for
// a timestamp) travels instead in a message of its own kind, kept for the next rows, and the
// server converts it as it always did.
class FbStatement : public Statement {
public:
    // Prepares inside the session's explicit transaction, or inside one of its own that is
    // committed right after. The natural message is described once here, from the declared input
    // types.
    FbStatement(std::shared_ptr<Session> session, const QString& sql) : session_(std::move(session)), sql_(sql) {
        try {
            inTransaction(*session_, sql, [&](ITransaction* tra) {
                Status st;
                stmt_ = prepareStatement(*session_, tra, sql);
                declared_ = stmt_->getInputMetadata(st.get());
                params_ = declaredOf(declared_);
                describeNatural();
            });
        } catch (...) {
            // A throwing constructor never runs the destructor, so handles taken before the
            // failure are freed here, then the error goes on.
            release();
            throw;
        }
    }

    ~FbStatement() override { release(); }

    int paramCount() const override { return int(params_.size()); }
    // A disconnect elsewhere clears the shared session's attachment, which makes every statement
    // on it invalid.
    bool valid() const override { return session_->alive() && stmt_ != nullptr; }

    void execute(const std::vector<QVariant>& params) override {
        if (!valid()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
        // Each row must give exactly one value per parameter; message layouts are indexed by
        // parameter position.
        if (params.size() != params_.size()) throw DbError(QStringLiteral("Número de parâmetros incorreto."), sql_);
        inTransaction(*session_, sql_, [&](ITransaction* tra) {
            Status st;
            // Must run before messageFor and bindValues: both read `bytes_`, so the length checked
            // when the message is chosen is the length that is bound.
            encodeTexts(params);
            InputMessage& message = messageFor(params);
            bindValues(message, tra, params);
            stmt_->execute(st.get(), tra, message.metadata(), message.buffer(), nullptr, nullptr);
        });
    }

    // All or nothing: if one parameter has no declaration (an unknown type or character set), the
    // result is empty.
    std::vector<ParamDeclaration> paramDeclarations() override {
        std::vector<ParamDeclaration> out;
        if (!valid()) return out;
        for (const Declared& d : params_) {
            ParamDeclaration p = declarationOf(session_, d);
            if (p.type.isEmpty()) return {};
            out.push_back(p);
        }
        return out;
    }

private:
    // Fixes the message used whenever every value of a row fits its parameter's declared type.
    void describeNatural() {
        std::vector<Slot> layout(params_.size());
        for (size_t i = 0; i < params_.size(); ++i) layout[i] = naturalSlot(params_[i], session_->charset);
        natural_.describe(declared_, layout);
    }

    // The bytes a text or binary value travels as.
    // The bytes of every text and binary value of the row, encoded once for both the choice of
    // the message and the binding.
    void encodeTexts(const std::vector<QVariant>& params) {
        bytes_.resize(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const int t = params[i].typeId();
            // ULongLong is included because it travels as text, by way of its string form.
            if (t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::ULongLong)
                bytes_[i] = bytesOf(params[i]);
            else
                bytes_[i].clear();
        }
    }

    // A byte array goes as-is. Anything else is converted to a string and encoded in the
    // attachment's character set, so the byte count can differ from the character count; "ação" is
    // 4 bytes in WIN1252 but 6 in UTF8.
    QByteArray bytesOf(const QVariant& v) const {
        if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
        return session_->charset.encode(v.toString());
    }

    // Decides whether value `i` can travel in slot `s` unchanged. A NULL always fits, because it
    // only sets the null flag.
    bool fits(size_t i, const QVariant& v, const Slot& s) const {
        if (!v.isValid()) return true;
        const int t = v.typeId();
        switch (s.type) {
        case SQL_VARYING:
            // Byte arrays need a slot of character set 1, and strings any other set. Both are
            // bounded by the slot's length in encoded bytes.
            if (t == QMetaType::QByteArray) return s.charset == 1 && unsigned(bytes_[i].size()) <= s.length;
            return t == QMetaType::QString && s.charset != 1 && unsigned(bytes_[i].size()) <= s.length;
        // An exact number fits only when it converts to the slot's scale without loss. ULongLong
        // and texts never fit here.
        case SQL_INT64: return scaledUnits(v, s.scale).has_value();
        case SQL_DOUBLE: return t == QMetaType::Double || t == QMetaType::Float;
        case SQL_TYPE_DATE: return t == QMetaType::QDate;
        case SQL_TYPE_TIME: return t == QMetaType::QTime;
        case SQL_TIMESTAMP: return t == QMetaType::QDateTime;
        case SQL_BOOLEAN: return t == QMetaType::Bool;
        case SQL_BLOB: return t == QMetaType::QString || t == QMetaType::QByteArray;
        default: return false;
        }
    }

    // The slot of a value that does not fit its parameter's declared type: the value's own kind.
    Slot slotOfValue(size_t i, const QVariant& v, const Slot& before) const {
        // A Decimal keeps its own scale, so Decimal{1234, 2} gets an INT64 slot of scale -2 and
        // binds as 1234 with no scaling.
        if (isDecimal(v)) return {SQL_INT64, 8, -v.value<Decimal>().scale, 0, 0};
        if (isIntegral(v)) return {SQL_INT64, 8, 0, 0, 0};
        const auto text = [&](unsigned charset) {
            // An empty text still gets a slot of length 1.
            const unsigned n = unsigned(std::max<qsizetype>(bytes_[i].size(), 1));
            // Lengths only grow, so rows of varying lengths share one message.
            const bool same = before.type == SQL_VARYING && before.charset == charset;
            return Slot{SQL_VARYING, same ? std::max(n, before.length) : n, 0, charset, 0};
        };
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float: return {SQL_DOUBLE, 8, 0, 0, 0};
        case QMetaType::Bool: return {SQL_BOOLEAN, 1, 0, 0, 0};
        case QMetaType::QDate: return {SQL_TYPE_DATE, 4, 0, 0, 0};
        case QMetaType::QTime: return {SQL_TYPE_TIME, 4, 0, 0, 0};
        case QMetaType::QDateTime: return {SQL_TIMESTAMP, 8, 0, 0, 0};
        case QMetaType::QByteArray: return text(1);
        // ULongLong travels as untagged text (character set 0), and the server converts it to the
        // declared type.
        case QMetaType::ULongLong: return text(0);
        default: return text(session_->charset.id);
        }
    }

    // The natural message is used when every value fits it. Otherwise a second message is built
    // from the values' own kinds and kept in `other_` for the rows that follow.
    InputMessage& messageFor(const std::vector<QVariant>& params) {
        bool allFit = true;
        // Stops at the first value that does not fit.
        for (size_t i = 0; i < params.size() && allFit; ++i) allFit = fits(i, params[i], natural_.layout()[i]);
        if (allFit) return natural_;
        std::vector<Slot> layout(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const Slot& natural = natural_.layout()[i];
            // Values that fit keep their natural slot; only the misfits change. The previous
            // layout of `other_` is passed so that text lengths can carry over.
            layout[i] = fits(i, params[i], natural)
                            ? natural
                            : slotOfValue(i, params[i], other_.described() ? other_.layout()[i] : natural);
            // Checked before anything is described, so an oversized text leaves both messages as
            // they were.
            if (layout[i].type == SQL_VARYING && layout[i].length > 32765)
                throw DbError(QStringLiteral("Valor de texto longo demais para um parâmetro."), sql_);
        }
        // Describing again only when the layout changed lets rows of the same kinds reuse the
        // metadata. For example, texts of 5, 3 and 9 bytes give lengths 5, 5 and 9, and only the
        // first and last rows describe the message.
        if (!other_.described() || layout != other_.layout()) other_.describe(declared_, layout);
        return other_;
    }

    void bindValues(InputMessage& m, ITransaction* tra, const std::vector<QVariant>& params) {
        for (size_t i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            // Every slot was described as nullable, so each value has a flag. For a NULL, only the
            // flag (-1) is written and the value bytes are left as they were.
            short* nullFlag = reinterpret_cast<short*>(m.buffer() + m.nullOffset(i));
            *nullFlag = v.isValid() ? 0 : -1;
            if (v.isValid()) bindValue(m.layout()[i], m.buffer() + m.offset(i), tra, v, bytes_[i]);
        }
    }

    void bindValue(const Slot& s, unsigned char* p, ITransaction* tra, const QVariant& v, const QByteArray& bytes) {
        IUtil* util = master()->getUtilInterface();
        switch (s.type) {
        case SQL_INT64: {
            // messageFor has already made sure the slot's scale admits the value, either through
            // fits or through the value's own scale from slotOfValue.
            const qint64 x = scaledUnits(v, s.scale).value_or(0);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_BOOLEAN: *p = v.toBool() ? 1 : 0; break;
        case SQL_TYPE_DATE: {
            const QDate d = v.toDate();
            const ISC_DATE x = util->encodeDate(unsigned(d.year()), unsigned(d.month()), unsigned(d.day()));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            const QTime t = v.toTime();
            // Firebird time fractions are in ten-thousandths of a second, so milliseconds are
            // multiplied by 10; the header's toTime divides by 10 on the way back.
            const ISC_TIME x = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()), unsigned(t.second()),
                                                unsigned(t.msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x;
            x.timestamp_date =
                util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()), unsigned(dt.date().day()));
            x.timestamp_time = util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                unsigned(dt.time().second()), unsigned(dt.time().msec() * 10));
            std::memcpy(p, &x, sizeof x);
            break;
        }
        // The blob is written in the same transaction the statement then executes in, and its id
        // goes in the slot.
        case SQL_BLOB: {
            const ISC_QUAD id = writeBlob(session_->attachment, tra, bytes);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default: {  // SQL_VARYING
            // A VARYING slot holds a 2-byte length followed by the bytes. messageFor caps texts at
            // 32765 bytes, so the length fits a quint16.
            const quint16 len = quint16(bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        }
    }

    // Called by both the destructor and a failed constructor, so every handle is checked before
    // use and cleared afterwards.
    void release() {
        if (session_->alive()) {
            if (stmt_) freeStatement(stmt_);
            if (declared_) declared_->release();
            natural_.reset();
            other_.reset();
        } else {
            // The dead attachment took the metadata with it, so the pointers are dropped without
            // being released.
            natural_.forget();
            other_.forget();
        }
        stmt_ = nullptr;
        declared_ = nullptr;
    }

    std::shared_ptr<Session> session_;
    QString sql_;
    IStatement* stmt_ = nullptr;
    IMessageMetadata* declared_ = nullptr;
    std::vector<Declared> params_;
    InputMessage natural_;
    InputMessage other_;
    std::vector<QByteArray> bytes_;
};

// A named host gives "host/port:database", with port 3050 when none is set; for example, host
// "srv" and port 0 give "srv/3050:C:/x.fdb". Without a host the path is opened as given.
QString attachName(const DbParams& p) {
    if (p.host.trimmed().isEmpty()) return p.database;
    return QStringLiteral("%1/%2:%3").arg(p.host.trimmed()).arg(p.port > 0 ? p.port : 3050).arg(p.database);
}

// The caller owns the returned builder and must dispose it. The creation items are added only when
// `create` is true.
IXpbBuilder* makeDpb(const DbParams& p, bool create, int pageSize, const QString& defaultCharset) {
    Status st;
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    // An empty user becomes SYSDBA. The password item is left out entirely when the password is
    // empty.
    const QByteArray user = (p.user.isEmpty() ? QStringLiteral("SYSDBA") : p.user).toUtf8();
    dpb->insertString(st.get(), isc_dpb_user_name, user.constData());
    if (!p.password.isEmpty()) dpb->insertString(st.get(), isc_dpb_password, p.password.toUtf8().constData());
    // The connection character set defaults to WIN1252; it is the same name Charset::named turns
    // into the session's encoder.
    const QByteArray charset = (p.charset.isEmpty() ? QStringLiteral("WIN1252") : p.charset).toLatin1();
    dpb->insertString(st.get(), isc_dpb_lc_ctype, charset.constData());
    if (create) {
        dpb->insertInt(st.get(), isc_dpb_page_size, pageSize);
        dpb->insertString(st.get(), isc_dpb_set_db_charset, defaultCharset.toLatin1().constData());
        dpb->insertInt(st.get(), isc_dpb_sql_dialect, 3);
        if (!forcedWritesOnCreate) dpb->insertInt(st.get(), isc_dpb_force_write, 0);
    }
    return dpb;
}

class FirebirdBackend : public Backend {
public:
    ~FirebirdBackend() override { disconnect(); }

    // Any previous connection is closed first, even if the new one then fails.
    void connect(const DbParams& params) override {
        disconnect();
        auto session = std::make_shared<Session>();
        session->charset = Charset::named(params.charset);
        session->remote = !params.host.trimmed().isEmpty();
        const QString name = attachName(params);
        // Checked before anything is attached, so an empty path never reaches the client library.
        if (params.database.trimmed().isEmpty())
            throw DbError(QStringLiteral("Caminho da base de dados não informado."));
        IXpbBuilder* dpb = nullptr;
        try {
            Status st;
            dpb = makeDpb(params, false, 0, {});
            IProvider* provider = master()->getDispatcher();
            const QByteArray path = name.toUtf8();
            session->attachment = provider->attachDatabase(st.get(), path.constData(), dpb->getBufferLength(st.get()),
                                                           dpb->getBuffer(st.get()));
            provider->release();
            dpb->dispose();
        } catch (const FbException& e) {
            // A client error becomes a DbError in the session's character set, then the message is
            // rebuilt through mensagemDeAbertura, keeping the SQL and engine codes.
            if (dpb) dpb->dispose();
            try {
                raise(e, {}, session->charset);
            } catch (const DbError& erro) {
                throw DbError(mensagemDeAbertura(params, erro), {}, erro.sqlCode(), erro.gdsCode());
            }
        }
        // Assigned only on success, so a failed connect leaves the back end disconnected.
        session_ = session;
    }

    // An explicit transaction still open is rolled back, or at least released if the rollback is
    // refused, before the attachment is detached.
    void disconnect() override {
        if (!session_) return;
        Status st;
        if (session_->explicitTransaction) {
            try {
                session_->explicitTransaction->rollback(st.get());
            } catch (const FbException&) {
                session_->explicitTransaction->release();
            }
            session_->explicitTransaction = nullptr;
        }
        // Detaching frees every statement, cursor and transaction still open on the attachment;
        // the objects that held them see a dead session from now on.
        try {
            session_->attachment->detach(st.get());
        } catch (const FbException&) {
            try {
                session_->attachment->release();
            } catch (...) {}
        }
        // Clearing the attachment in the shared Session is what makes statements and cursors still
        // holding it see alive() as false.
        session_->attachment = nullptr;
        session_.reset();
    }

    bool isConnected() const override { return session_ && session_->alive(); }
    std::shared_ptr<Session> session() const { return live(); }

    // The engine's own cancel of the running operation; called from another thread while the
    // attachment's thread waits in the statement, which then fails with isc_cancelled.
    void interrupt() override {
        if (!session_ || !session_->attachment) return;
        try {
            Status st;
            // fb_cancel_raise cancels the operation running on the attachment now, if any.
            session_->attachment->cancelOperation(st.get(), fb_cancel_raise);
        } catch (const FbException&) {
            // Nothing was running.
        }
    }

    std::unique_ptr<Cursor> openCursor(const QString& sql) override { return std::make_unique<FbCursor>(live(), sql); }

    std::unique_ptr<Statement> prepare(const QString& sql) override {
        return std::make_unique<FbStatement>(live(), sql);
    }

    // Runs unprepared SQL in dialect 3 (SQL_DIALECT_V6), in the explicit transaction if one is
    // open, otherwise in one of its own that commits alone.
    void execute(const QString& sql) override {
        auto s = live();
        fb::inTransaction(*s, sql, [&](ITransaction* tra) {
            Status st;
            const QByteArray text = s->charset.encode(sql);
            s->attachment->execute(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                                   nullptr);
        });
    }

    void startTransaction() override {
        auto s = live();
        // Only one explicit transaction per session; a second start is refused without touching
        // the first.
        if (s->explicitTransaction) throw DbError(QStringLiteral("Já existe uma transação em andamento."));
        try {
            s->explicitTransaction = beginTransaction(s->attachment);
        } catch (const FbException& e) {
            raise(e, {}, s->charset);
        }
    }

    void commit() override { finishTransaction(true); }
    void rollback() override { finishTransaction(false); }
    bool inTransaction() const override { return session_ && session_->explicitTransaction; }

private:
    // Throws when disconnected, so every public operation that needs the attachment fails with the
    // same message.
    std::shared_ptr<Session> live() const {
        if (!isConnected()) throw DbError(QStringLiteral("Conexão com a base de dados não está aberta."));
        return session_;
    }

    void finishTransaction(bool commit) {
        auto s = live();
        if (!s->explicitTransaction) throw DbError(QStringLiteral("Nenhuma transação em andamento."));
        ITransaction* tra = s->explicitTransaction;
        try {
            Status st;
            if (commit)
                tra->commit(st.get());
            else
                tra->rollback(st.get());
            // Cleared only after the server accepts, so a later rollback still finds the handle.
            s->explicitTransaction = nullptr;
        } catch (const FbException& e) {
            // A commit the server refused leaves the transaction open for a rollback.
            raise(e, {}, s->charset);
        }
    }

    std::shared_ptr<Session> session_;
};

}  // namespace

std::unique_ptr<Backend> makeFirebirdBackend() { return std::make_unique<FirebirdBackend>(); }

bool isFirebirdBackend(const Backend* backend) { return dynamic_cast<const FirebirdBackend*>(backend) != nullptr; }

// Returns nullptr for any other back end; for a Firebird back end that is not connected, live()
// throws a DbError instead.
std::shared_ptr<fb::Session> fb::sessionOf(Backend& backend) {
    auto* firebird = dynamic_cast<FirebirdBackend*>(&backend);
    return firebird ? firebird->session() : nullptr;
}

}  // namespace db_detail

void DbConnection::setForcedWritesOnCreate(bool on) { db_detail::forcedWritesOnCreate = on; }

// The new database is created and detached at once; to use it, call connect with the same params.
// Client errors come back as DbError decoded in the params' character set.
void DbConnection::createFirebirdDatabase(const DbParams& params, int pageSize, const QString& defaultCharset) {
    using namespace db_detail;
    const Charset cs = Charset::named(params.charset);
    IXpbBuilder* dpb = nullptr;
    try {
        Status st;
        dpb = makeDpb(params, true, pageSize, defaultCharset);
        IProvider* provider = master()->getDispatcher();
        const QByteArray path = attachName(params).toUtf8();
        IAttachment* att = provider->createDatabase(st.get(), path.constData(), dpb->getBufferLength(st.get()),
                                                    dpb->getBuffer(st.get()));
        att->detach(st.get());
        provider->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        raise(e, {}, cs);
    }
}

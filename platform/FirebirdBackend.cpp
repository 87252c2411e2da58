// Firebird through its own client library (the OO API). The attachment uses the character set of
// the parameters (WIN1252 by default) and texts are converted at this edge; exact numbers travel
// as scaled integers, never through a double.

#include "platform/Codepage.h"
#include "platform/DbBackend.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDateTime>
#include <QFileInfo>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

using namespace Firebird;

namespace db_detail {
namespace {

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

// One status object per call, disposed at scope exit.
class Status {
public:
    Status() : wrapper_(master()->getStatus()) {}
    ~Status() { wrapper_.dispose(); }
    ThrowStatusWrapper* operator->() { return &wrapper_; }
    ThrowStatusWrapper* get() { return &wrapper_; }

private:
    ThrowStatusWrapper wrapper_;
};

// How texts are turned into bytes for the attachment's character set and back.
struct Charset {
    enum Kind { SingleByte, Utf8, Latin1 } kind = SingleByte;
    int codepage = 1252;
    unsigned id = 53;  // Firebird's character set number (WIN1252)

    static Charset named(const QString& name) {
        const QString n = name.trimmed().toUpper();
        Charset c;
        if (n == QLatin1String("UTF8") || n == QLatin1String("UNICODE_FSS")) {
            c.kind = Utf8;
            c.id = n == QLatin1String("UTF8") ? 4 : 3;
        } else if (n.startsWith(QLatin1String("WIN125")) && codepageKnown(n.mid(3).toInt())) {
            c.codepage = n.mid(3).toInt();
            c.id = 51 + unsigned(c.codepage - 1250);  // WIN1250 is 51 ... WIN1258 is 59
        } else if (n.startsWith(QLatin1String("DOS")) && codepageKnown(n.mid(3).toInt())) {
            c.codepage = n.mid(3).toInt();
            c.id = 0;  // the server resolves it from the attachment; values we send are untagged
        } else {
            c.kind = Latin1;
            c.id = n == QLatin1String("ISO8859_1") ? 21 : 0;
        }
        return c;
    }
    QString decode(const char* data, unsigned length) const {
        switch (kind) {
        case Utf8: return QString::fromUtf8(data, length);
        case Latin1: return QString::fromLatin1(data, length);
        default: return decodeCodepage(codepage, QByteArrayView(data, length));
        }
    }
    QByteArray encode(const QString& text) const {
        switch (kind) {
        case Utf8: return text.toUtf8();
        case Latin1: return text.toLatin1();
        default: return encodeCodepage(codepage, text);
        }
    }
};

// The engine says why a database cannot be opened in English and in its own terms; the
// technician reads which database, and what is wrong with it in words of the program, the
// engine's text kept after it for whoever supports them.
QString mensagemDeAbertura(const DbParams& params, const DbError& erro) {
    const QString motor = erro.message().simplified();
    QString motivo;
    switch (erro.gdsCode()) {
    case 335544344:  // isc_io_error
        if (motor.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
            motivo = QStringLiteral("o arquivo não existe");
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
    const QString onde = params.host.trimmed().isEmpty()
                             ? QStringLiteral("\"%1\"").arg(params.database)
                             : QStringLiteral("\"%1\" em %2").arg(params.database, params.host);
    if (motivo.isEmpty()) return QStringLiteral("Não foi possível abrir a base %1: %2").arg(onde, motor);
    return QStringLiteral("Não foi possível abrir a base %1: %2 (%3)").arg(onde, motivo, motor);
}

[[noreturn]] void raise(const FbException& e, const QString& sql, const Charset& cs) {
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const intptr_t* errors = e.getStatus()->getErrors();
    const qint64 gds = errors && errors[0] == isc_arg_gds ? qint64(errors[1]) : 0;
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors)));
    throw DbError(cs.decode(buffer, unsigned(std::strlen(buffer))), sql, sqlCode, gds);
}

bool forcedWritesOnCreate = true;

const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_nowait};

// State shared by the attachment and everything opened on it, so a cursor or statement that
// outlives a disconnect finds its handles gone instead of touching freed ones.
struct Session {
    IAttachment* attachment = nullptr;
    ITransaction* explicitTransaction = nullptr;
    Charset charset;
    bool alive() const { return attachment != nullptr; }
};

class FbStatement;
class FbCursor;

class FirebirdBackend;

ITransaction* beginTransaction(IAttachment* att) {
    Status st;
    return att->startTransaction(st.get(), sizeof kTpb, kTpb);
}

QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id) {
    Status st;
    IBlob* blob = att->openBlob(st.get(), tra, &id, 0, nullptr);
    QByteArray out;
    char chunk[32768];
    try {
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(st.get(), sizeof chunk, chunk, &got);
            if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
                out.append(chunk, int(got));
                continue;
            }
            break;
        }
        blob->close(st.get());
    } catch (...) {
        blob->release();
        throw;
    }
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& bytes) {
    Status st;
    ISC_QUAD id;
    IBlob* blob = att->createBlob(st.get(), tra, &id, 0, nullptr);
    try {
        for (qsizetype off = 0; off < bytes.size(); off += 32768) {
            const qsizetype n = std::min<qsizetype>(32768, bytes.size() - off);
            blob->putSegment(st.get(), unsigned(n), bytes.constData() + off);
        }
        blob->close(st.get());
    } catch (...) {
        blob->release();
        throw;
    }
    return id;
}

// One column of an output message.
struct OutField {
    unsigned type, length, offset, nullOffset, charset;
    int subType, scale;
};

FieldCategory categoryOf(const OutField& f) {
    switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG: return f.scale < 0 ? FieldCategory::Decimal : FieldCategory::Integer;
    case SQL_INT64: return f.scale < 0 ? FieldCategory::Decimal : FieldCategory::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldCategory::Decimal;
    case SQL_TEXT:
    case SQL_VARYING: return FieldCategory::Text;
    case SQL_BOOLEAN: return FieldCategory::Logical;
    case SQL_TYPE_DATE: return FieldCategory::Date;
    case SQL_TYPE_TIME: return FieldCategory::Time;
    case SQL_TIMESTAMP: return FieldCategory::DateTime;
    case SQL_BLOB: return FieldCategory::Blob;
    default: return FieldCategory::Other;
    }
}

QDate toDate(ISC_DATE d) {
    unsigned y, m, day;
    master()->getUtilInterface()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

QTime toTime(ISC_TIME t) {
    unsigned h, m, s, frac;
    master()->getUtilInterface()->decodeTime(t, &h, &m, &s, &frac);
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

template <typename T>
T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

QVariant scaled(qint64 v, int scale) {
    if (scale < 0) return QVariant::fromValue(Decimal{v, -scale});
    return QVariant(v);
}

// The value of one column of a message as the layer hands it out. A blob's contents come from
// `blobBytes`, read beforehand.
QVariant decodeValue(const OutField& f, const unsigned char* message, const Charset& cs, const QByteArray& blobBytes) {
    if (*reinterpret_cast<const short*>(message + f.nullOffset)) return {};
    const unsigned char* p = message + f.offset;
    switch (f.type) {
    case SQL_SHORT: return scaled(load<qint16>(p), f.scale);
    case SQL_LONG: return scaled(load<qint32>(p), f.scale);
    case SQL_INT64: return scaled(load<qint64>(p), f.scale);
    case SQL_FLOAT: return QVariant(double(load<float>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return QVariant(load<double>(p));
    case SQL_BOOLEAN: return QVariant(*p != 0);
    case SQL_TEXT:
        if (f.charset == 1) return QVariant(QByteArray(reinterpret_cast<const char*>(p), int(f.length)));
        return QVariant(cs.decode(reinterpret_cast<const char*>(p), f.length));
    case SQL_VARYING: {
        const quint16 len = load<quint16>(p);
        const char* data = reinterpret_cast<const char*>(p + 2);
        if (f.charset == 1) return QVariant(QByteArray(data, len));
        return QVariant(cs.decode(data, len));
    }
    case SQL_TYPE_DATE: return QVariant(toDate(load<ISC_DATE>(p)));
    case SQL_TYPE_TIME: return QVariant(toTime(load<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
        const auto ts = load<ISC_TIMESTAMP>(p);
        return QVariant(QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time)));
    }
    case SQL_BLOB:
        if (f.subType == 1) return QVariant(cs.decode(blobBytes.constData(), unsigned(blobBytes.size())));
        return QVariant(blobBytes);
    default: return {};
    }
}

// The output message of a statement, described once from the server's own metadata, and its
// values turned into QVariants.
class RowReader {
public:
    void setup(IMessageMetadata* meta, std::vector<ColumnInfo>& columns) {
        Status st;
        meta_ = meta;
        buffer_.assign(meta->getMessageLength(st.get()), 0);
        const unsigned n = meta->getCount(st.get());
        fields_.resize(n);
        columns.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            OutField& f = fields_[i];
            f.type = meta->getType(st.get(), i) & ~1u;
            f.subType = meta->getSubType(st.get(), i);
            f.length = meta->getLength(st.get(), i);
            f.scale = meta->getScale(st.get(), i);
            f.charset = meta->getCharSet(st.get(), i);
            f.offset = meta->getOffset(st.get(), i);
            f.nullOffset = meta->getNullOffset(st.get(), i);
            ColumnInfo& c = columns[i];
            const char* alias = meta->getAlias(st.get(), i);
            c.name = QString::fromUtf8(alias ? alias : meta->getField(st.get(), i));
            c.scale = f.scale < 0 ? -f.scale : 0;
            c.size = int(f.length);
            c.category = categoryOf(f);
        }
    }

    void read(IAttachment* att, ITransaction* tra, const Charset& cs, std::vector<QVariant>& row) {
        row.resize(fields_.size());
        for (size_t i = 0; i < fields_.size(); ++i) {
            const OutField& f = fields_[i];
            QByteArray blob;
            if (f.type == SQL_BLOB && !isNull(i)) blob = readBlob(att, tra, load<ISC_QUAD>(buffer_.data() + f.offset));
            row[i] = decodeValue(f, buffer_.data(), cs, blob);
        }
    }

    bool isNull(size_t i) const { return *reinterpret_cast<const short*>(buffer_.data() + fields_[i].nullOffset) != 0; }
    unsigned char* buffer() { return buffer_.data(); }
    size_t size() const { return buffer_.size(); }
    const std::vector<OutField>& fields() const { return fields_; }
    IMessageMetadata* metadata() const { return meta_; }

private:
    IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> buffer_;
    std::vector<OutField> fields_;
};

class FbCursor : public Cursor {
public:
    FbCursor(std::shared_ptr<Session> session, const QString& sql) : session_(std::move(session)) {
        const Charset& cs = session_->charset;
        try {
            Status st;
            ownTransaction_ = session_->explicitTransaction == nullptr;
            tra_ = ownTransaction_ ? beginTransaction(session_->attachment) : session_->explicitTransaction;
            const QByteArray text = cs.encode(sql);
            stmt_ = session_->attachment->prepare(st.get(), tra_, 0, text.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = stmt_->getOutputMetadata(st.get());
            reader_.setup(out, columns_);
            const unsigned type = stmt_->getType(st.get());
            if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
                rs_ = stmt_->openCursor(st.get(), tra_, nullptr, nullptr, out, 0);
            } else {
                // A statement that is not a SELECT answers at most one row (RETURNING, a
                // procedure's outputs).
                stmt_->execute(st.get(), tra_, nullptr, nullptr, columns_.empty() ? nullptr : out,
                               columns_.empty() ? nullptr : reader_.buffer());
                singletonPending_ = !columns_.empty();
            }
        } catch (const FbException& e) {
            cleanup(false);
            raise(e, sql, cs);
        }
        sql_ = sql;
    }

    ~FbCursor() override { cleanup(true); }

    const std::vector<ColumnInfo>& columns() const override { return columns_; }

    bool fetch(std::vector<QVariant>& row) override {
        if (!fetchRaw()) return false;
        try {
            reader_.read(session_->attachment, tra_, session_->charset, row);
            return true;
        } catch (const FbException& e) {
            raise(e, sql_, session_->charset);
        }
    }

    // Moves to the next row and leaves it in the output message as the server wrote it.
    bool fetchRaw() {
        if (!session_->alive() || (!rs_ && !singletonPending_)) {
            if (!session_->alive() && (rs_ || stmt_))
                throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
            return false;
        }
        try {
            if (singletonPending_) {
                singletonPending_ = false;
            } else {
                Status st;
                if (rs_->fetchNext(st.get(), reader_.buffer()) != IStatus::RESULT_OK) {
                    finish();
                    return false;
                }
            }
            return true;
        } catch (const FbException& e) {
            raise(e, sql_, session_->charset);
        }
    }

    const RowReader& reader() const { return reader_; }
    const unsigned char* message() { return reader_.buffer(); }
    // The contents of a blob column of the current row.
    QByteArray blob(size_t column) {
        try {
            return readBlob(session_->attachment, tra_,
                            load<ISC_QUAD>(reader_.buffer() + reader_.fields()[column].offset));
        } catch (const FbException& e) {
            raise(e, sql_, session_->charset);
        }
    }
    const QString& sql() const { return sql_; }

private:
    // Rows are done: release the cursor now so a transaction of our own commits early.
    void finish() { cleanup(true); }

    void cleanup(bool commit) {
        if (!session_->alive()) {
            // The attachment is gone and took every handle with it.
            rs_ = nullptr;
            stmt_ = nullptr;
            tra_ = nullptr;
            return;
        }
        Status st;
        if (rs_) {
            try {
                rs_->close(st.get());
            } catch (const FbException&) {
                rs_->release();
            }
            rs_ = nullptr;
        }
        if (stmt_) {
            try {
                stmt_->free(st.get());
            } catch (const FbException&) {
                stmt_->release();
            }
            stmt_ = nullptr;
        }
        if (tra_ && ownTransaction_) {
            try {
                if (commit)
                    tra_->commit(st.get());
                else
                    tra_->rollback(st.get());
            } catch (const FbException&) {
                try {
                    tra_->rollback(st.get());
                } catch (const FbException&) {
                    tra_->release();
                }
            }
        }
        tra_ = nullptr;
    }

    std::shared_ptr<Session> session_;
    std::vector<ColumnInfo> columns_;
    RowReader reader_;
    QString sql_;
    ITransaction* tra_ = nullptr;
    bool ownTransaction_ = true;
    IStatement* stmt_ = nullptr;
    IResultSet* rs_ = nullptr;
    bool singletonPending_ = false;
};

// A slot of an input message: the type the value travels as (the server converts it to the
// parameter's declared type when they differ).
struct Slot {
    unsigned type = SQL_VARYING;
    unsigned length = 1;
    int scale = 0;
    unsigned charset = 0;
    int subType = 0;
    bool operator==(const Slot&) const = default;
};

// What the statement declares for one parameter.
struct Declared {
    unsigned type = 0, length = 0, charset = 0;
    int scale = 0, subType = 0;
};

std::vector<Declared> declaredOf(IMessageMetadata* meta) {
    Status st;
    std::vector<Declared> out(meta->getCount(st.get()));
    for (unsigned i = 0; i < unsigned(out.size()); ++i) {
        Declared& d = out[i];
        d.type = meta->getType(st.get(), i) & ~1u;
        d.length = meta->getLength(st.get(), i);
        d.charset = meta->getCharSet(st.get(), i);
        d.scale = meta->getScale(st.get(), i);
        d.subType = meta->getSubType(st.get(), i);
    }
    return out;
}

// The slot a parameter gets when its message is described from the declared types: texts as
// VARCHAR of their declared length, exact numbers as scaled 64-bit integers.
Slot naturalSlot(const Declared& d, const Charset& cs) {
    switch (d.type) {
    case SQL_TEXT:
    case SQL_VARYING: return {SQL_VARYING, std::max(d.length, 1u), 0, d.charset == 1 ? 1u : cs.id, 0};
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return {SQL_INT64, 8, d.scale, 0, 0};
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return {SQL_DOUBLE, 8, 0, 0, 0};
    case SQL_TYPE_DATE: return {SQL_TYPE_DATE, 4, 0, 0, 0};
    case SQL_TYPE_TIME: return {SQL_TYPE_TIME, 4, 0, 0, 0};
    case SQL_TIMESTAMP: return {SQL_TIMESTAMP, 8, 0, 0, 0};
    case SQL_BOOLEAN: return {SQL_BOOLEAN, 1, 0, 0, 0};
    case SQL_BLOB: return {SQL_BLOB, 8, 0, 0, d.subType};
    default: return {SQL_VARYING, 1, 0, cs.id, 0};
    }
}

// An input message described once: its metadata, buffer and the place of every value.
class InputMessage {
public:
    InputMessage() = default;
    InputMessage(const InputMessage&) = delete;
    InputMessage& operator=(const InputMessage&) = delete;
    ~InputMessage() { reset(); }

    bool described() const { return meta_ != nullptr; }
    const std::vector<Slot>& layout() const { return layout_; }
    IMessageMetadata* metadata() const { return meta_; }
    unsigned char* buffer() { return buffer_.data(); }
    size_t size() const { return buffer_.size(); }
    unsigned offset(size_t i) const { return offsets_[i]; }
    unsigned nullOffset(size_t i) const { return nullOffsets_[i]; }

    // One pass of the metadata builder over the statement's own input metadata; every value is
    // nullable, so a NULL never changes the message.
    void describe(IMessageMetadata* declared, const std::vector<Slot>& layout) {
        Status st;
        reset();
        IMetadataBuilder* b = declared->getBuilder(st.get());
        try {
            for (unsigned i = 0; i < unsigned(layout.size()); ++i) {
                b->setType(st.get(), i, layout[i].type + 1);  // +1: nullable
                b->setLength(st.get(), i, layout[i].length);
                b->setScale(st.get(), i, layout[i].scale);
                if (layout[i].type == SQL_VARYING) b->setCharSet(st.get(), i, layout[i].charset);
                if (layout[i].type == SQL_BLOB) b->setSubType(st.get(), i, layout[i].subType);
            }
            meta_ = b->getMetadata(st.get());
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        layout_ = layout;
        buffer_.assign(meta_->getMessageLength(st.get()), 0);
        offsets_.resize(layout.size());
        nullOffsets_.resize(layout.size());
        for (unsigned i = 0; i < unsigned(layout.size()); ++i) {
            offsets_[i] = meta_->getOffset(st.get(), i);
            nullOffsets_[i] = meta_->getNullOffset(st.get(), i);
        }
    }

    // Handles of a dead attachment are gone with it: forget them without touching them.
    void forget() { meta_ = nullptr; }

    void reset() {
        if (meta_) meta_->release();
        meta_ = nullptr;
    }

private:
    IMessageMetadata* meta_ = nullptr;
    std::vector<Slot> layout_;
    std::vector<unsigned char> buffer_;
    std::vector<unsigned> offsets_, nullOffsets_;
};

bool isDecimal(const QVariant& v) { return v.userType() == qMetaTypeId<Decimal>(); }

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
    qint64 v = units;
    for (int i = 0; i < digits; ++i) {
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
        if (d.scale > -scale) return std::nullopt;
        return scaleUp(d.units, -scale - d.scale);
    }
    if (isIntegral(v)) return scaleUp(v.toLongLong(), -scale);
    return std::nullopt;
}

// Input values travel in a message described once, when the statement is prepared, from the
// declared types. A value of another kind than its parameter's (a text for a number, a date for
// a timestamp) travels instead in a message of its own kind, kept for the next rows, and the
// server converts it as it always did.
class FbStatement : public Statement {
public:
    FbStatement(std::shared_ptr<Session> session, const QString& sql) : session_(std::move(session)), sql_(sql) {
        const Charset& cs = session_->charset;
        ITransaction* tra = session_->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (own) tra = beginTransaction(session_->attachment);
            const QByteArray text = cs.encode(sql);
            stmt_ = session_->attachment->prepare(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
            declared_ = stmt_->getInputMetadata(st.get());
            params_ = declaredOf(declared_);
            describeNatural();
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try {
                    tra->rollback(st2.get());
                } catch (const FbException&) {
                    tra->release();
                }
            }
            release();
            raise(e, sql, cs);
        }
    }

    ~FbStatement() override { release(); }

    int paramCount() const override { return int(params_.size()); }
    bool valid() const override { return session_->alive() && stmt_ != nullptr; }

    void execute(const std::vector<QVariant>& params) override {
        if (!valid()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
        if (params.size() != params_.size()) throw DbError(QStringLiteral("Número de parâmetros incorreto."), sql_);
        const Charset& cs = session_->charset;
        ITransaction* tra = session_->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (own) tra = beginTransaction(session_->attachment);
            encodeTexts(params);
            InputMessage& message = messageFor(params);
            bindValues(message, tra, params);
            stmt_->execute(st.get(), tra, message.metadata(), message.buffer(), nullptr, nullptr);
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try {
                    tra->rollback(st2.get());
                } catch (const FbException&) {
                    tra->release();
                }
            }
            raise(e, sql_, cs);
        }
    }

private:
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
            if (t == QMetaType::QString || t == QMetaType::QByteArray || t == QMetaType::ULongLong)
                bytes_[i] = bytesOf(params[i]);
            else
                bytes_[i].clear();
        }
    }

    QByteArray bytesOf(const QVariant& v) const {
        if (v.typeId() == QMetaType::QByteArray) return v.toByteArray();
        return session_->charset.encode(v.toString());
    }

    bool fits(size_t i, const QVariant& v, const Slot& s) const {
        if (!v.isValid()) return true;
        const int t = v.typeId();
        switch (s.type) {
        case SQL_VARYING:
            if (t == QMetaType::QByteArray) return s.charset == 1 && unsigned(bytes_[i].size()) <= s.length;
            return t == QMetaType::QString && s.charset != 1 && unsigned(bytes_[i].size()) <= s.length;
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
        if (isDecimal(v)) return {SQL_INT64, 8, -v.value<Decimal>().scale, 0, 0};
        if (isIntegral(v)) return {SQL_INT64, 8, 0, 0, 0};
        const auto text = [&](unsigned charset) {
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
        case QMetaType::ULongLong: return text(0);
        default: return text(session_->charset.id);
        }
    }

    InputMessage& messageFor(const std::vector<QVariant>& params) {
        bool allFit = true;
        for (size_t i = 0; i < params.size() && allFit; ++i) allFit = fits(i, params[i], natural_.layout()[i]);
        if (allFit) return natural_;
        std::vector<Slot> layout(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const Slot& natural = natural_.layout()[i];
            layout[i] = fits(i, params[i], natural)
                            ? natural
                            : slotOfValue(i, params[i], other_.described() ? other_.layout()[i] : natural);
            if (layout[i].type == SQL_VARYING && layout[i].length > 32765)
                throw DbError(QStringLiteral("Valor de texto longo demais para um parâmetro."), sql_);
        }
        if (!other_.described() || layout != other_.layout()) other_.describe(declared_, layout);
        return other_;
    }

    void bindValues(InputMessage& m, ITransaction* tra, const std::vector<QVariant>& params) {
        for (size_t i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            short* nullFlag = reinterpret_cast<short*>(m.buffer() + m.nullOffset(i));
            *nullFlag = v.isValid() ? 0 : -1;
            if (v.isValid()) bindValue(m.layout()[i], m.buffer() + m.offset(i), tra, v, bytes_[i]);
        }
    }

    void bindValue(const Slot& s, unsigned char* p, ITransaction* tra, const QVariant& v, const QByteArray& bytes) {
        IUtil* util = master()->getUtilInterface();
        switch (s.type) {
        case SQL_INT64: {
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
        case SQL_BLOB: {
            const ISC_QUAD id = writeBlob(session_->attachment, tra, bytes);
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default: {  // SQL_VARYING
            const quint16 len = quint16(bytes.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
            break;
        }
        }
    }

    void release() {
        if (session_->alive()) {
            Status st;
            if (stmt_) {
                try {
                    stmt_->free(st.get());
                } catch (const FbException&) {
                    stmt_->release();
                }
            }
            if (declared_) declared_->release();
            natural_.reset();
            other_.reset();
        } else {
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

// ---- direct copy between two attachments ----

// A row on its way from the source to the destination: the source's output message as the
// server wrote it, the destination's input message made from it, and the contents of its blobs.
struct RowBuffer {
    std::vector<unsigned char> source;
    std::vector<unsigned char> message;
    std::vector<QByteArray> blobs;  // per source column
};

// Buffers travel from the reading thread to the writing one and back; their number is fixed,
// so memory stays flat however large the table.
class RowQueue {
public:
    RowQueue(size_t capacity, size_t sourceSize, size_t messageSize, size_t columns) {
        for (size_t i = 0; i < capacity; ++i) {
            auto b = std::make_unique<RowBuffer>();
            b->source.assign(sourceSize, 0);
            b->message.assign(messageSize, 0);
            b->blobs.resize(columns);
            free_.push_back(b.get());
            owned_.push_back(std::move(b));
        }
    }

    // Reader: a free buffer, or nullptr once the writer asked to stop.
    RowBuffer* takeFree() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !free_.empty(); });
        if (stop_) return nullptr;
        RowBuffer* b = free_.back();
        free_.pop_back();
        return b;
    }
    void pushFull(RowBuffer* b) {
        {
            std::lock_guard lock(mutex_);
            full_.push_back(b);
        }
        changed_.notify_all();
    }
    // Reader: no more rows, and why (nullptr: the end of the rows).
    void finish(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
            error_ = error;
        }
        changed_.notify_all();
    }
    // Writer: the next row, or nullptr at the end (error() tells whether the reader failed).
    RowBuffer* takeFull() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return done_ || !full_.empty(); });
        if (full_.empty()) return nullptr;
        RowBuffer* b = full_.front();
        full_.pop_front();
        return b;
    }
    void giveBack(RowBuffer* b) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(b);
        }
        changed_.notify_all();
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
    }
    std::exception_ptr error() {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<RowBuffer>> owned_;
    std::vector<RowBuffer*> free_;
    std::deque<RowBuffer*> full_;
    bool done_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
};

// How one source column becomes one parameter: chosen once per table from the two declared
// types, so the rows pass without any per-value decision about kinds.
enum class CopyKind {
    Integer,  // SMALLINT, INTEGER, BIGINT (scaled or not) -> 64-bit integer of the same scale
    Float,    // FLOAT -> DOUBLE PRECISION
    Double,
    Date,
    Time,
    Timestamp,
    Boolean,
    IntegerText,  // BIGINT -> its digits
    BooleanText,  // BOOLEAN -> "True" / "False"
    Text,         // CHAR, VARCHAR -> VARCHAR, the bytes unchanged
    Bytes,        // OCTETS -> VARCHAR of octets
    ToBlob,       // text, octets or blob -> blob
};

struct ColumnCopy {
    CopyKind kind;
    OutField source;
    unsigned offset = 0, nullOffset = 0;  // in the destination message
    bool textRules = false;               // empty / "Null" texts travel as NULL
    bool blobSource = false;
};

class FbTableCopy : public TableCopy {
public:
    FbTableCopy(std::shared_ptr<Session> source, const QString& select, std::shared_ptr<Session> dest,
                const DbCopyRules& rules)
        : source_(std::move(source)), dest_(std::move(dest)), rules_(rules) {
        cursor_ = std::make_unique<FbCursor>(source_, select);
        first_ = std::make_unique<RowBuffer>();
        first_->blobs.resize(cursor_->columns().size());
        hasFirst_ = fetchInto(*first_);
        zeroDate_ = master()->getUtilInterface()->encodeDate(1899, 12, 30);
    }

    ~FbTableCopy() override { release(); }

    const std::vector<ColumnInfo>& columns() const override { return cursor_->columns(); }
    bool eof() const override { return !hasFirst_; }

    bool prepare(const QString& insertSql) override {
        const Charset& cs = dest_->charset;
        sql_ = insertSql;
        ITransaction* tra = dest_->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (own) tra = beginTransaction(dest_->attachment);
            const QByteArray text = cs.encode(insertSql);
            stmt_ = dest_->attachment->prepare(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6,
                                               IStatement::PREPARE_PREFETCH_METADATA);
            declared_ = stmt_->getInputMetadata(st.get());
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try {
                    tra->rollback(st2.get());
                } catch (const FbException&) {
                    tra->release();
                }
            }
            raise(e, insertSql, cs);
        }
        const std::vector<Declared> params = declaredOf(declared_);
        const std::vector<OutField>& fields = cursor_->reader().fields();
        if (params.size() != fields.size()) throw DbError(QStringLiteral("Número de parâmetros incorreto."), insertSql);
        std::vector<Slot> layout(params.size());
        copies_.resize(params.size());
        for (size_t i = 0; i < params.size(); ++i)
            if (!choose(fields[i], params[i], copies_[i], layout[i])) return false;
        try {
            message_.describe(declared_, layout);
        } catch (const FbException& e) {
            raise(e, insertSql, cs);
        }
        for (size_t i = 0; i < copies_.size(); ++i) {
            copies_[i].offset = message_.offset(i);
            copies_[i].nullOffset = message_.nullOffset(i);
        }
        return true;
    }

    qint64 run(const DbTableCopy::Refused& refused, const DbTableCopy::Batch& batch, int batchRows) override {
        if (!hasFirst_) return 0;
        if (!message_.described()) throw DbError(QStringLiteral("Cópia sem comando preparado."), sql_);
        const size_t columns = copies_.size();
        RowQueue queue(64, cursor_->reader().size(), message_.size(), columns);
        first_->message.assign(message_.size(), 0);
        convert(*first_);
        hasFirst_ = false;
        // The source attachment belongs to the reading thread from here until it is joined.
        std::thread reader([this, &queue] { readRows(queue); });
        const auto stopReader = [&] {
            queue.stop();
            if (reader.joinable()) reader.join();
        };
        try {
            qint64 rows = 0;
            const auto writeOne = [&](RowBuffer& row) {
                try {
                    write(row);
                } catch (const DbError& e) {
                    refused(refusalTexts(row), e);
                }
                ++rows;
                if (batch && batchRows > 0 && rows % batchRows == 0) batch(rows);
            };
            writeOne(*first_);
            while (RowBuffer* row = queue.takeFull()) {
                writeOne(*row);
                queue.giveBack(row);
            }
            stopReader();
            if (std::exception_ptr error = queue.error()) std::rethrow_exception(error);
            return rows;
        } catch (...) {
            stopReader();
            throw;
        }
    }

private:
    bool sameCharset() const {
        return source_->charset.kind == dest_->charset.kind && source_->charset.codepage == dest_->charset.codepage;
    }

    // The destination slot and the copy of one column pair; false for a pair the direct copy
    // does not take (the caller then copies the table value by value).
    bool choose(const OutField& s, const Declared& d, ColumnCopy& c, Slot& slot) const {
        c.source = s;
        const bool toBlob = d.type == SQL_BLOB;
        const unsigned textCharset = dest_->charset.id;
        switch (s.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            if (s.type == SQL_INT64 && s.scale == 0 && rules_.wholeNumbersAndLogicalsAsText) {
                c.kind = CopyKind::IntegerText;
                slot = {SQL_VARYING, 20, 0, textCharset, 0};
            } else {
                c.kind = CopyKind::Integer;
                slot = {SQL_INT64, 8, s.scale, 0, 0};
            }
            return true;
        case SQL_FLOAT:
            c.kind = CopyKind::Float;
            slot = {SQL_DOUBLE, 8, 0, 0, 0};
            return true;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            c.kind = CopyKind::Double;
            slot = {SQL_DOUBLE, 8, 0, 0, 0};
            return true;
        case SQL_TYPE_DATE:
            c.kind = CopyKind::Date;
            slot = {SQL_TYPE_DATE, 4, 0, 0, 0};
            return true;
        case SQL_TYPE_TIME:
            c.kind = CopyKind::Time;
            slot = {SQL_TYPE_TIME, 4, 0, 0, 0};
            return true;
        case SQL_TIMESTAMP:
            c.kind = CopyKind::Timestamp;
            slot = {SQL_TIMESTAMP, 8, 0, 0, 0};
            return true;
        case SQL_BOOLEAN:
            if (rules_.wholeNumbersAndLogicalsAsText) {
                c.kind = CopyKind::BooleanText;
                slot = {SQL_VARYING, 5, 0, textCharset, 0};
            } else {
                c.kind = CopyKind::Boolean;
                slot = {SQL_BOOLEAN, 1, 0, 0, 0};
            }
            return true;
        case SQL_TEXT:
        case SQL_VARYING: {
            const bool octets = s.charset == 1;
            if (!octets && !sameCharset()) return false;
            c.textRules = !octets;
            if (toBlob) {
                c.kind = CopyKind::ToBlob;
                slot = {SQL_BLOB, 8, 0, 0, d.subType};
            } else {
                c.kind = octets ? CopyKind::Bytes : CopyKind::Text;
                // The source's width, so every value fits; a text wider than the destination
                // column is refused by the server exactly as before.
                slot = {SQL_VARYING, std::max(s.length, 1u), 0, octets ? 1u : textCharset, 0};
            }
            return true;
        }
        case SQL_BLOB:
            if (!toBlob) return false;
            if (s.subType == 1 && !sameCharset()) return false;
            c.kind = CopyKind::ToBlob;
            c.blobSource = true;
            c.textRules = s.subType == 1;
            slot = {SQL_BLOB, 8, 0, 0, d.subType};
            return true;
        default: return false;
        }
    }

    // Fetches the next source row into `row` (with its blobs); false past the last row.
    bool fetchInto(RowBuffer& row) {
        if (!cursor_->fetchRaw()) return false;
        const RowReader& r = cursor_->reader();
        row.source.assign(cursor_->message(), cursor_->message() + r.size());
        const auto& fields = r.fields();
        for (size_t j = 0; j < fields.size(); ++j) {
            if (fields[j].type != SQL_BLOB) continue;
            row.blobs[j] = r.isNull(j) ? QByteArray() : cursor_->blob(j);
        }
        return true;
    }

    void readRows(RowQueue& queue) {
        try {
            for (;;) {
                RowBuffer* row = queue.takeFree();
                if (!row) break;
                if (!fetchInto(*row)) {
                    queue.giveBack(row);
                    break;
                }
                convert(*row);
                queue.pushFull(row);
            }
            queue.finish(nullptr);
        } catch (...) {
            queue.finish(std::current_exception());
        }
    }

    bool nullText(const char* data, size_t length) const {
        if (length == 0) return rules_.emptyTextAsNull;
        return !rules_.textAsNull.isEmpty() && size_t(rules_.textAsNull.size()) == length &&
               std::memcmp(data, rules_.textAsNull.constData(), length) == 0;
    }

    // The destination message of a row from its source message, by the copies chosen for the
    // table. Texts keep their bytes: both attachments speak the same character set.
    void convert(RowBuffer& row) const {
        const unsigned char* src = row.source.data();
        unsigned char* dst = row.message.data();
        for (size_t i = 0; i < copies_.size(); ++i) {
            const ColumnCopy& c = copies_[i];
            short* nullFlag = reinterpret_cast<short*>(dst + c.nullOffset);
            unsigned char* out = dst + c.offset;
            const unsigned char* in = src + c.source.offset;
            *nullFlag = -1;
            if (*reinterpret_cast<const short*>(src + c.source.nullOffset)) continue;
            switch (c.kind) {
            case CopyKind::Integer: {
                const qint64 v = c.source.type == SQL_SHORT  ? qint64(load<qint16>(in))
                                 : c.source.type == SQL_LONG ? qint64(load<qint32>(in))
                                                             : load<qint64>(in);
                std::memcpy(out, &v, sizeof v);
                break;
            }
            case CopyKind::Float: {
                const double v = load<float>(in);
                std::memcpy(out, &v, sizeof v);
                break;
            }
            case CopyKind::Double: std::memcpy(out, in, sizeof(double)); break;
            case CopyKind::Date: {
                const auto d = load<ISC_DATE>(in);
                if (rules_.zeroDateAsNull && d == zeroDate_) continue;
                std::memcpy(out, &d, sizeof d);
                break;
            }
            case CopyKind::Time: {
                // Times travel to the millisecond; a time of midnight as NULL.
                const ISC_TIME t = load<ISC_TIME>(in) / 10 * 10;
                if (rules_.midnightAsNull && t == 0) continue;
                std::memcpy(out, &t, sizeof t);
                break;
            }
            case CopyKind::Timestamp: {
                auto ts = load<ISC_TIMESTAMP>(in);
                ts.timestamp_time = ts.timestamp_time / 10 * 10;
                if (rules_.zeroDateAsNull && ts.timestamp_date == zeroDate_ && ts.timestamp_time == 0) continue;
                std::memcpy(out, &ts, sizeof ts);
                break;
            }
            case CopyKind::Boolean: *out = *in ? 1 : 0; break;
            case CopyKind::IntegerText: putText(out, QByteArray::number(load<qint64>(in))); break;
            case CopyKind::BooleanText:
                putText(out, *in ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
                break;
            case CopyKind::Text:
            case CopyKind::Bytes: {
                const char* data = reinterpret_cast<const char*>(in);
                size_t length = c.source.length;
                if (c.source.type == SQL_VARYING) {
                    length = load<quint16>(in);
                    data += 2;
                }
                if (c.textRules ? nullText(data, length) : rules_.emptyTextAsNull && length == 0) continue;
                const quint16 n = quint16(length);
                std::memcpy(out, &n, sizeof n);
                std::memcpy(out + 2, data, length);
                break;
            }
            case CopyKind::ToBlob: {
                QByteArray& bytes = row.blobs[i];
                if (!c.blobSource) {
                    const char* data = reinterpret_cast<const char*>(in);
                    size_t length = c.source.length;
                    if (c.source.type == SQL_VARYING) {
                        length = load<quint16>(in);
                        data += 2;
                    }
                    bytes = QByteArray(data, qsizetype(length));
                }
                if (c.textRules ? nullText(bytes.constData(), size_t(bytes.size()))
                                : rules_.emptyTextAsNull && bytes.isEmpty())
                    continue;
                break;  // the blob itself is written by the destination's thread
            }
            }
            *nullFlag = 0;
        }
    }

    static void putText(unsigned char* out, const QByteArray& text) {
        const quint16 n = quint16(text.size());
        std::memcpy(out, &n, sizeof n);
        std::memcpy(out + 2, text.constData(), size_t(text.size()));
    }

    void write(RowBuffer& row) {
        ITransaction* tra = dest_->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (!dest_->alive()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
            if (own) tra = beginTransaction(dest_->attachment);
            for (size_t i = 0; i < copies_.size(); ++i) {
                const ColumnCopy& c = copies_[i];
                if (c.kind != CopyKind::ToBlob) continue;
                if (*reinterpret_cast<short*>(row.message.data() + c.nullOffset)) continue;
                const ISC_QUAD id = writeBlob(dest_->attachment, tra, row.blobs[i]);
                std::memcpy(row.message.data() + c.offset, &id, sizeof id);
            }
            stmt_->execute(st.get(), tra, message_.metadata(), row.message.data(), nullptr, nullptr);
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try {
                    tra->rollback(st2.get());
                } catch (const FbException&) {
                    tra->release();
                }
            }
            raise(e, sql_, dest_->charset);
        }
    }

    QStringList refusalTexts(const RowBuffer& row) const {
        QStringList texts;
        const auto& fields = cursor_->reader().fields();
        for (size_t j = 0; j < fields.size() && int(j) < rules_.refusalColumns; ++j)
            texts << dbValueText(decodeValue(fields[j], row.source.data(), source_->charset, row.blobs[j]));
        return texts;
    }

    void release() {
        if (dest_->alive()) {
            Status st;
            if (stmt_) {
                try {
                    stmt_->free(st.get());
                } catch (const FbException&) {
                    stmt_->release();
                }
            }
            if (declared_) declared_->release();
            message_.reset();
        } else {
            message_.forget();
        }
        stmt_ = nullptr;
        declared_ = nullptr;
    }

    std::shared_ptr<Session> source_;
    std::shared_ptr<Session> dest_;
    DbCopyRules rules_;
    std::unique_ptr<FbCursor> cursor_;
    std::unique_ptr<RowBuffer> first_;
    bool hasFirst_ = false;
    ISC_DATE zeroDate_ = 0;
    QString sql_;
    IStatement* stmt_ = nullptr;
    IMessageMetadata* declared_ = nullptr;
    InputMessage message_;
    std::vector<ColumnCopy> copies_;
};

QString attachName(const DbParams& p) {
    if (p.host.trimmed().isEmpty()) return p.database;
    return QStringLiteral("%1/%2:%3").arg(p.host.trimmed()).arg(p.port > 0 ? p.port : 3050).arg(p.database);
}

IXpbBuilder* makeDpb(const DbParams& p, bool create, int pageSize, const QString& defaultCharset) {
    Status st;
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    const QByteArray user = (p.user.isEmpty() ? QStringLiteral("SYSDBA") : p.user).toUtf8();
    dpb->insertString(st.get(), isc_dpb_user_name, user.constData());
    if (!p.password.isEmpty()) dpb->insertString(st.get(), isc_dpb_password, p.password.toUtf8().constData());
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

    void connect(const DbParams& params) override {
        disconnect();
        auto session = std::make_shared<Session>();
        session->charset = Charset::named(params.charset);
        const QString name = attachName(params);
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
            if (dpb) dpb->dispose();
            try {
                raise(e, {}, session->charset);
            } catch (const DbError& erro) {
                throw DbError(mensagemDeAbertura(params, erro), {}, erro.sqlCode(), erro.gdsCode());
            }
        }
        session_ = session;
    }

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
            session_->attachment->cancelOperation(st.get(), fb_cancel_raise);
        } catch (const FbException&) {
            // Nothing was running.
        }
    }

    std::unique_ptr<Cursor> openCursor(const QString& sql) override { return std::make_unique<FbCursor>(live(), sql); }

    std::unique_ptr<Statement> prepare(const QString& sql) override {
        return std::make_unique<FbStatement>(live(), sql);
    }

    void execute(const QString& sql) override {
        auto s = live();
        ITransaction* tra = s->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (own) tra = beginTransaction(s->attachment);
            const QByteArray text = s->charset.encode(sql);
            s->attachment->execute(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr, nullptr,
                                   nullptr);
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try {
                    tra->rollback(st2.get());
                } catch (const FbException&) {
                    tra->release();
                }
            }
            raise(e, sql, s->charset);
        }
    }

    void startTransaction() override {
        auto s = live();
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

std::unique_ptr<TableCopy> makeFirebirdTableCopy(Backend& source, const QString& select, Backend& dest,
                                                 const DbCopyRules& rules) {
    auto* from = dynamic_cast<FirebirdBackend*>(&source);
    auto* to = dynamic_cast<FirebirdBackend*>(&dest);
    if (!from || !to) throw DbError(QStringLiteral("Cópia direta só entre bases Firebird."), select);
    return std::make_unique<FbTableCopy>(from->session(), select, to->session(), rules);
}

}  // namespace db_detail

void DbConnection::setForcedWritesOnCreate(bool on) { db_detail::forcedWritesOnCreate = on; }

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

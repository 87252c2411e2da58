#pragma once

// What the Firebird back end and the direct table copy share: the client library's entry points,
// the attachment's state, reading output messages and describing input ones. Only the two
// Firebird sources include it.

#include "platform/Codepage.h"
#include "platform/DbBackend.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDateTime>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace db_detail::fb {

using namespace Firebird;

inline IMaster* master() {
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

[[noreturn]] inline void raise(const FbException& e, const QString& sql, const Charset& cs) {
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const intptr_t* errors = e.getStatus()->getErrors();
    const qint64 gds = errors && errors[0] == isc_arg_gds ? qint64(errors[1]) : 0;
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors)));
    throw DbError(cs.decode(buffer, unsigned(std::strlen(buffer))), sql, sqlCode, gds);
}

inline const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                     isc_tpb_nowait};

// State shared by the attachment and everything opened on it, so a cursor or statement that
// outlives a disconnect finds its handles gone instead of touching freed ones.
struct Session {
    IAttachment* attachment = nullptr;
    ITransaction* explicitTransaction = nullptr;
    Charset charset;
    // The database's character sets by number (name, bytes per character), read when first asked.
    std::map<unsigned, std::pair<QString, int>> charsets;
    // Opened through a server (a host was named): every statement executed is a round trip.
    bool remote = false;
    bool alive() const { return attachment != nullptr; }
};

inline ITransaction* beginTransaction(IAttachment* att) {
    Status st;
    return att->startTransaction(st.get(), sizeof kTpb, kTpb);
}

// Ends a transaction that failed: a rollback, or at least the handle's release when even that is
// refused (a lost connection).
inline void abandon(ITransaction* tra) {
    Status st;
    try {
        tra->rollback(st.get());
    } catch (const FbException&) {
        tra->release();
    }
}

// Frees a prepared statement, or at least its handle when the server cannot be told.
inline void freeStatement(IStatement* stmt) {
    Status st;
    try {
        stmt->free(st.get());
    } catch (const FbException&) {
        stmt->release();
    }
}

// Runs `work` inside the session's open transaction, or inside one of its own committed at the
// end (rolled back on a failure): a statement outside any transaction commits alone. The
// client's error becomes a DbError naming `sql`.
template <typename Work>
void inTransaction(Session& s, const QString& sql, Work&& work) {
    ITransaction* tra = s.explicitTransaction;
    const bool own = tra == nullptr;
    try {
        Status st;
        if (own) tra = beginTransaction(s.attachment);
        work(tra);
        if (own) tra->commit(st.get());
    } catch (const FbException& e) {
        if (own && tra) abandon(tra);
        raise(e, sql, s.charset);
    } catch (...) {
        if (own && tra) abandon(tra);
        throw;
    }
}

inline IStatement* prepareStatement(Session& s, ITransaction* tra, const QString& sql) {
    Status st;
    const QByteArray text = s.charset.encode(sql);
    return s.attachment->prepare(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6,
                                 IStatement::PREPARE_PREFETCH_METADATA);
}

inline QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id) {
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

inline ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const QByteArray& bytes) {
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

inline FieldCategory categoryOf(const OutField& f) {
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

inline QDate toDate(ISC_DATE d) {
    unsigned y, m, day;
    master()->getUtilInterface()->decodeDate(d, &y, &m, &day);
    return QDate(int(y), int(m), int(day));
}

inline QTime toTime(ISC_TIME t) {
    unsigned h, m, s, frac;
    master()->getUtilInterface()->decodeTime(t, &h, &m, &s, &frac);
    return QTime(int(h), int(m), int(s), int(frac / 10));
}

template <typename T>
inline T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline QVariant scaled(qint64 v, int scale) {
    if (scale < 0) return QVariant::fromValue(Decimal{v, -scale});
    return QVariant(v);
}

// The value of one column of a message as the layer hands it out. A blob's contents come from
// `blobBytes`, read beforehand.
inline QVariant decodeValue(const OutField& f, const unsigned char* message, const Charset& cs,
                            const QByteArray& blobBytes) {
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
            stmt_ = prepareStatement(*session_, tra_, sql);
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
            freeStatement(stmt_);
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

inline std::vector<Declared> declaredOf(IMessageMetadata* meta) {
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

// The database's character set of a number: its name and bytes per character.
inline const std::pair<QString, int>* charsetOf(const std::shared_ptr<Session>& session, unsigned id) {
    if (session->charsets.empty()) {
        FbCursor c(session, QStringLiteral("SELECT RDB$CHARACTER_SET_ID, TRIM(RDB$CHARACTER_SET_NAME), "
                                           "COALESCE(RDB$BYTES_PER_CHARACTER, 1) FROM RDB$CHARACTER_SETS"));
        std::vector<QVariant> row;
        while (c.fetch(row))
            session->charsets[unsigned(row[0].toLongLong())] = {row[1].toString(),
                                                                std::max(1, int(row[2].toLongLong()))};
    }
    const auto it = session->charsets.find(id);
    return it == session->charsets.end() ? nullptr : &it->second;
}

// The declaration that gives a parameter of an EXECUTE BLOCK the type this statement's
// parameter has, so a value meets the same conversion and the same checks in both.
inline Statement::ParamDeclaration declarationOf(const std::shared_ptr<Session>& session, const Declared& d) {
    const auto numeric = [&](int precision, const char* whole) {
        return d.scale < 0 ? QStringLiteral("NUMERIC(%1, %2)").arg(precision).arg(-d.scale)
                           : QString::fromLatin1(whole);
    };
    const auto text = [&](const char* kind) -> QString {
        const auto* cs = charsetOf(session, d.charset & 0xFF);
        if (!cs) return {};
        return QStringLiteral("%1(%2) CHARACTER SET %3")
            .arg(QLatin1String(kind))
            .arg(std::max(1u, d.length / unsigned(cs->second)))
            .arg(cs->first);
    };
    const int bytes = int(d.length) + 2;  // the value and its NULL flag
    switch (d.type) {
    case SQL_TEXT: return {text("CHAR"), bytes};
    case SQL_VARYING: return {text("VARCHAR"), bytes + 2};
    case SQL_SHORT: return {numeric(4, "SMALLINT"), bytes};
    case SQL_LONG: return {numeric(9, "INTEGER"), bytes};
    case SQL_INT64: return {numeric(18, "BIGINT"), bytes};
    case SQL_FLOAT: return {QStringLiteral("FLOAT"), bytes};
    case SQL_DOUBLE: return {QStringLiteral("DOUBLE PRECISION"), bytes};
    case SQL_TYPE_DATE: return {QStringLiteral("DATE"), bytes};
    case SQL_TYPE_TIME: return {QStringLiteral("TIME"), bytes};
    case SQL_TIMESTAMP: return {QStringLiteral("TIMESTAMP"), bytes};
    case SQL_BOOLEAN: return {QStringLiteral("BOOLEAN"), bytes};
    case SQL_BLOB: {
        if (d.subType != 1) return {QStringLiteral("BLOB SUB_TYPE %1").arg(d.subType), 10};
        const auto* cs = charsetOf(session, d.charset & 0xFF);
        if (!cs) return {QStringLiteral("BLOB SUB_TYPE TEXT"), 10};
        return {QStringLiteral("BLOB SUB_TYPE TEXT CHARACTER SET ") + cs->first, 10};
    }
    default: return {};
    }
}

// The slot a parameter gets when its message is described from the declared types: texts as
// VARCHAR of their declared length, exact numbers as scaled 64-bit integers.
inline Slot naturalSlot(const Declared& d, const Charset& cs) {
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

// The attachment of a Firebird back end (nullptr for any other back end).
std::shared_ptr<Session> sessionOf(Backend& backend);

}  // namespace db_detail::fb

// Firebird through its own client library (the OO API). The attachment uses the character set of
// the parameters (WIN1252 by default) and texts are converted at this edge; exact numbers travel
// as scaled integers, never through a double.

#include "platform/Codepage.h"
#include "platform/DbBackend.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QDateTime>
#include <QFileInfo>

#include <cstring>
#include <set>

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

[[noreturn]] void raise(const FbException& e, const QString& sql, const Charset& cs) {
    char buffer[2048];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, e.getStatus());
    const intptr_t* errors = e.getStatus()->getErrors();
    const qint64 gds = errors && errors[0] == isc_arg_gds ? qint64(errors[1]) : 0;
    const int sqlCode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(errors)));
    throw DbError(cs.decode(buffer, unsigned(std::strlen(buffer))), sql, sqlCode, gds);
}

bool forcedWritesOnCreate = true;

const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                              isc_tpb_rec_version, isc_tpb_nowait};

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

// Builds the message buffer of a statement's output and turns it into QVariants.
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
            Field& f = fields_[i];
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
        for (size_t i = 0; i < fields_.size(); ++i) row[i] = value(att, tra, cs, fields_[i]);
    }

    unsigned char* buffer() { return buffer_.data(); }
    IMessageMetadata* metadata() const { return meta_; }

private:
    struct Field {
        unsigned type, length, offset, nullOffset, charset;
        int subType, scale;
    };

    static FieldCategory categoryOf(const Field& f) {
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

    static QDate toDate(ISC_DATE d) {
        unsigned y, m, day;
        master()->getUtilInterface()->decodeDate(d, &y, &m, &day);
        return QDate(int(y), int(m), int(day));
    }
    static QTime toTime(ISC_TIME t) {
        unsigned h, m, s, frac;
        master()->getUtilInterface()->decodeTime(t, &h, &m, &s, &frac);
        return QTime(int(h), int(m), int(s), int(frac / 10));
    }

    QVariant scaled(qint64 v, int scale) const {
        if (scale < 0) return QVariant::fromValue(Decimal{v, -scale});
        return QVariant(v);
    }

    QVariant value(IAttachment* att, ITransaction* tra, const Charset& cs, const Field& f) {
        if (*reinterpret_cast<short*>(buffer_.data() + f.nullOffset)) return {};
        const unsigned char* p = buffer_.data() + f.offset;
        switch (f.type) {
        case SQL_SHORT: {
            qint16 v;
            std::memcpy(&v, p, sizeof v);
            return scaled(v, f.scale);
        }
        case SQL_LONG: {
            qint32 v;
            std::memcpy(&v, p, sizeof v);
            return scaled(v, f.scale);
        }
        case SQL_INT64: {
            qint64 v;
            std::memcpy(&v, p, sizeof v);
            return scaled(v, f.scale);
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            return QVariant(double(v));
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double v;
            std::memcpy(&v, p, sizeof v);
            return QVariant(v);
        }
        case SQL_BOOLEAN: return QVariant(*p != 0);
        case SQL_TEXT:
            if (f.charset == 1) return QVariant(QByteArray(reinterpret_cast<const char*>(p), int(f.length)));
            return QVariant(cs.decode(reinterpret_cast<const char*>(p), f.length));
        case SQL_VARYING: {
            quint16 len;
            std::memcpy(&len, p, sizeof len);
            const char* data = reinterpret_cast<const char*>(p + 2);
            if (f.charset == 1) return QVariant(QByteArray(data, len));
            return QVariant(cs.decode(data, len));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            return QVariant(toDate(d));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            return QVariant(toTime(t));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            return QVariant(QDateTime(toDate(ts.timestamp_date), toTime(ts.timestamp_time)));
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const QByteArray bytes = readBlob(att, tra, id);
            if (f.subType == 1) return QVariant(cs.decode(bytes.constData(), unsigned(bytes.size())));
            return QVariant(bytes);
        }
        default:
            return {};
        }
    }

    static QByteArray readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD& id) {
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

    IMessageMetadata* meta_ = nullptr;
    std::vector<unsigned char> buffer_;
    std::vector<Field> fields_;
};

class FbCursor : public Cursor {
public:
    FbCursor(std::shared_ptr<Session> session, const QString& sql) : session_(std::move(session)) {
        const Charset& cs = session_->charset;
        try {
            Status st;
            ownTransaction_ = session_->explicitTransaction == nullptr;
            tra_ = ownTransaction_ ? beginTransaction(session_->attachment)
                                   : session_->explicitTransaction;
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
            reader_.read(session_->attachment, tra_, session_->charset, row);
            return true;
        } catch (const FbException& e) {
            raise(e, sql_, session_->charset);
        }
    }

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
            try { rs_->close(st.get()); } catch (const FbException&) { rs_->release(); }
            rs_ = nullptr;
        }
        if (stmt_) {
            try { stmt_->free(st.get()); } catch (const FbException&) { stmt_->release(); }
            stmt_ = nullptr;
        }
        if (tra_ && ownTransaction_) {
            try {
                if (commit) tra_->commit(st.get()); else tra_->rollback(st.get());
            } catch (const FbException&) {
                try { tra_->rollback(st.get()); } catch (const FbException&) { tra_->release(); }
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

// Input values travel in a message whose types we choose from the values themselves; the server
// converts them to the parameters' declared types (text to NUMERIC exactly, for instance).
class FbStatement : public Statement {
public:
    FbStatement(std::shared_ptr<Session> session, const QString& sql)
        : session_(std::move(session)), sql_(sql) {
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
            count_ = int(declared_->getCount(st.get()));
            for (int i = 0; i < count_; ++i) {
                declaredTypes_.push_back(declared_->getType(st.get(), unsigned(i)) & ~1u);
                declaredSubTypes_.push_back(declared_->getSubType(st.get(), unsigned(i)));
            }
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try { tra->rollback(st2.get()); } catch (const FbException&) { tra->release(); }
            }
            release();
            raise(e, sql, cs);
        }
    }

    ~FbStatement() override { release(); }

    int paramCount() const override { return count_; }
    bool valid() const override { return session_->alive() && stmt_ != nullptr; }

    void execute(const std::vector<QVariant>& params) override {
        if (!valid()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
        if (int(params.size()) != count_)
            throw DbError(QStringLiteral("Número de parâmetros incorreto."), sql_);
        const Charset& cs = session_->charset;
        ITransaction* tra = session_->explicitTransaction;
        const bool own = tra == nullptr;
        try {
            Status st;
            if (own) tra = beginTransaction(session_->attachment);
            IMessageMetadata* meta = buildMessage(tra, params);
            stmt_->execute(st.get(), tra, meta, buffer_.data(), nullptr, nullptr);
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try { tra->rollback(st2.get()); } catch (const FbException&) { tra->release(); }
            }
            raise(e, sql_, cs);
        }
    }

private:
    struct Slot {
        unsigned type;
        unsigned length;
        int scale;
        unsigned charset;
        int subType;
        bool operator==(const Slot&) const = default;
    };

    Slot slotFor(int i, const QVariant& v, const QByteArray& text) const {
        const unsigned declared = declaredTypes_[size_t(i)];
        if (!v.isValid()) {
            return {SQL_VARYING, 1, 0, session_->charset.id, 0};
        }
        if (declared == SQL_BLOB &&
            (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray))
            return {SQL_BLOB, 8, 0, 0, declaredSubTypes_[size_t(i)]};
        if (v.userType() == qMetaTypeId<Decimal>())
            return {SQL_INT64, 8, -v.value<Decimal>().scale, 0, 0};
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return {SQL_INT64, 8, 0, 0, 0};
        case QMetaType::ULongLong:
            return {SQL_VARYING, unsigned(std::max<qsizetype>(text.size(), 1)), 0, 0, 0};
        case QMetaType::Double:
        case QMetaType::Float: return {SQL_DOUBLE, 8, 0, 0, 0};
        case QMetaType::Bool: return {SQL_BOOLEAN, 1, 0, 0, 0};
        case QMetaType::QDate: return {SQL_TYPE_DATE, 4, 0, 0, 0};
        case QMetaType::QTime: return {SQL_TYPE_TIME, 4, 0, 0, 0};
        case QMetaType::QDateTime: return {SQL_TIMESTAMP, 8, 0, 0, 0};
        case QMetaType::QByteArray:
            return {SQL_VARYING, unsigned(std::max<qsizetype>(text.size(), 1)), 0, 1, 0};
        default:
            return {SQL_VARYING, unsigned(std::max<qsizetype>(text.size(), 1)), 0,
                    session_->charset.id, 0};
        }
    }

    IMessageMetadata* buildMessage(ITransaction* tra, const std::vector<QVariant>& params) {
        Status st;
        std::vector<QByteArray> texts(params.size());
        std::vector<Slot> kinds(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            if (v.isValid() && v.userType() != qMetaTypeId<Decimal>()) {
                if (v.typeId() == QMetaType::QByteArray)
                    texts[i] = v.toByteArray();
                else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::ULongLong)
                    texts[i] = session_->charset.encode(v.toString());
            }
            kinds[i] = slotFor(int(i), v, texts[i]);
            if (kinds[i].type == SQL_VARYING && kinds[i].length > 32765)
                throw DbError(QStringLiteral("Valor de texto longo demais para um parâmetro."), sql_);
        }
        if (!meta_ || kinds != slots_) {
            if (meta_) meta_->release();
            meta_ = nullptr;
            IMetadataBuilder* b = declared_->getBuilder(st.get());
            try {
                for (size_t i = 0; i < kinds.size(); ++i) {
                    const unsigned idx = unsigned(i);
                    b->setType(st.get(), idx, kinds[i].type + 1);  // +1: nullable
                    b->setLength(st.get(), idx, kinds[i].length);
                    b->setScale(st.get(), idx, kinds[i].scale);
                    if (kinds[i].type == SQL_VARYING) b->setCharSet(st.get(), idx, kinds[i].charset);
                    if (kinds[i].type == SQL_BLOB) b->setSubType(st.get(), idx, kinds[i].subType);
                }
                meta_ = b->getMetadata(st.get());
            } catch (...) {
                b->release();
                throw;
            }
            b->release();
            slots_ = kinds;
            buffer_.assign(meta_->getMessageLength(st.get()), 0);
            offsets_.clear();
            nullOffsets_.clear();
            for (unsigned i = 0; i < unsigned(kinds.size()); ++i) {
                offsets_.push_back(meta_->getOffset(st.get(), i));
                nullOffsets_.push_back(meta_->getNullOffset(st.get(), i));
            }
        }
        IUtil* util = master()->getUtilInterface();
        for (size_t i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            unsigned char* p = buffer_.data() + offsets_[i];
            short* nullFlag = reinterpret_cast<short*>(buffer_.data() + nullOffsets_[i]);
            *nullFlag = v.isValid() ? 0 : -1;
            if (!v.isValid()) continue;
            switch (kinds[i].type) {
            case SQL_INT64: {
                const qint64 x = v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().units
                                                                        : v.toLongLong();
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
                const ISC_TIME x = util->encodeTime(unsigned(t.hour()), unsigned(t.minute()),
                                                    unsigned(t.second()), unsigned(t.msec() * 10));
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.toDateTime();
                ISC_TIMESTAMP x;
                x.timestamp_date = util->encodeDate(unsigned(dt.date().year()), unsigned(dt.date().month()),
                                                    unsigned(dt.date().day()));
                x.timestamp_time = util->encodeTime(unsigned(dt.time().hour()), unsigned(dt.time().minute()),
                                                    unsigned(dt.time().second()),
                                                    unsigned(dt.time().msec() * 10));
                std::memcpy(p, &x, sizeof x);
                break;
            }
            case SQL_BLOB: {
                const QByteArray bytes = v.typeId() == QMetaType::QByteArray
                                             ? v.toByteArray()
                                             : session_->charset.encode(v.toString());
                ISC_QUAD id;
                IBlob* blob = session_->attachment->createBlob(st.get(), tra, &id, 0, nullptr);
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
                std::memcpy(p, &id, sizeof id);
                break;
            }
            default: {  // SQL_VARYING
                const QByteArray& bytes = texts[i];
                const quint16 len = quint16(bytes.size());
                std::memcpy(p, &len, sizeof len);
                std::memcpy(p + 2, bytes.constData(), size_t(bytes.size()));
                break;
            }
            }
        }
        return meta_;
    }

    void release() {
        if (session_->alive()) {
            Status st;
            if (stmt_) {
                try { stmt_->free(st.get()); } catch (const FbException&) { stmt_->release(); }
            }
            if (declared_) declared_->release();
            if (meta_) meta_->release();
        }
        stmt_ = nullptr;
        declared_ = nullptr;
        meta_ = nullptr;
    }

    std::shared_ptr<Session> session_;
    QString sql_;
    IStatement* stmt_ = nullptr;
    IMessageMetadata* declared_ = nullptr;
    IMessageMetadata* meta_ = nullptr;
    int count_ = 0;
    std::vector<unsigned> declaredTypes_;
    std::vector<int> declaredSubTypes_;
    std::vector<Slot> slots_;
    std::vector<unsigned char> buffer_;
    std::vector<unsigned> offsets_, nullOffsets_;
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
            session->attachment = provider->attachDatabase(st.get(), path.constData(),
                                                           dpb->getBufferLength(st.get()),
                                                           dpb->getBuffer(st.get()));
            provider->release();
            dpb->dispose();
        } catch (const FbException& e) {
            if (dpb) dpb->dispose();
            raise(e, {}, session->charset);
        }
        session_ = session;
    }

    void disconnect() override {
        if (!session_) return;
        Status st;
        if (session_->explicitTransaction) {
            try { session_->explicitTransaction->rollback(st.get()); }
            catch (const FbException&) { session_->explicitTransaction->release(); }
            session_->explicitTransaction = nullptr;
        }
        // Detaching frees every statement, cursor and transaction still open on the attachment;
        // the objects that held them see a dead session from now on.
        try { session_->attachment->detach(st.get()); }
        catch (const FbException&) {
            try { session_->attachment->release(); } catch (...) {}
        }
        session_->attachment = nullptr;
        session_.reset();
    }

    bool isConnected() const override { return session_ && session_->alive(); }

    std::unique_ptr<Cursor> openCursor(const QString& sql) override {
        return std::make_unique<FbCursor>(live(), sql);
    }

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
            s->attachment->execute(st.get(), tra, 0, text.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                                   nullptr, nullptr);
            if (own) tra->commit(st.get());
        } catch (const FbException& e) {
            if (own && tra) {
                Status st2;
                try { tra->rollback(st2.get()); } catch (const FbException&) { tra->release(); }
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
            if (commit) tra->commit(st.get()); else tra->rollback(st.get());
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

}  // namespace db_detail

void DbConnection::setForcedWritesOnCreate(bool on) { db_detail::forcedWritesOnCreate = on; }

void DbConnection::createFirebirdDatabase(const DbParams& params, int pageSize,
                                          const QString& defaultCharset) {
    using namespace db_detail;
    const Charset cs = Charset::named(params.charset);
    IXpbBuilder* dpb = nullptr;
    try {
        Status st;
        dpb = makeDpb(params, true, pageSize, defaultCharset);
        IProvider* provider = master()->getDispatcher();
        const QByteArray path = attachName(params).toUtf8();
        IAttachment* att = provider->createDatabase(st.get(), path.constData(),
                                                    dpb->getBufferLength(st.get()), dpb->getBuffer(st.get()));
        att->detach(st.get());
        provider->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        raise(e, {}, cs);
    }
}

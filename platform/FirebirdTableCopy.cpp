// The direct copy of a table between two Firebird attachments: the source read on a thread of its
// own, the rows passed as raw messages, the destination written on the caller's thread.

#include "platform/FirebirdClient.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace db_detail {
using namespace fb;
namespace {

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

}  // namespace

std::unique_ptr<TableCopy> makeFirebirdTableCopy(Backend& source, const QString& select, Backend& dest,
                                                 const DbCopyRules& rules) {
    auto from = sessionOf(source);
    auto to = sessionOf(dest);
    if (!from || !to) throw DbError(QStringLiteral("Cópia direta só entre bases Firebird."), select);
    return std::make_unique<FbTableCopy>(from, select, to, rules);
}

}  // namespace db_detail

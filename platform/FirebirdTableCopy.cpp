// The direct copy of a table between two Firebird attachments: the source read on a thread of its
// own, the rows passed as raw messages, the destination written on the caller's thread.

#include "platform/FirebirdClient.h"

#include <QRegularExpression>

#include <algorithm>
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
    unsigned bytes = 0;  // the slot's size in the message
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
        inTransaction(*dest_, insertSql, [&](ITransaction* tra) {
            Status st;
            stmt_ = prepareStatement(*dest_, tra, insertSql);
            declared_ = stmt_->getInputMetadata(st.get());
        });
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
            copies_[i].bytes = layout[i].type == SQL_VARYING ? layout[i].length + 2 : layout[i].length;
        }
        if (dest_->remote) planBlocks(params, layout);
        return true;
    }

    qint64 run(const DbTableCopy::Refused& refused, const DbTableCopy::Batch& batch, int batchRows) override {
        if (!hasFirst_) return 0;
        if (!message_.described()) throw DbError(QStringLiteral("Cópia sem comando preparado."), sql_);
        const size_t columns = copies_.size();
        // Room for two blocks besides the rows in flight, so reading goes on while one is written.
        RowQueue queue(2 * size_t(DbBlockWriter::maxRows) + 16, cursor_->reader().size(), message_.size(), columns);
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
            const auto counted = [&] {
                ++rows;
                if (batch && batchRows > 0 && rows % batchRows == 0) batch(rows);
            };
            const auto writeOne = [&](RowBuffer& row) {
                try {
                    write(row);
                } catch (const DbError& e) {
                    refused(refusalTexts(row), e);
                }
                counted();
            };
            if (capacity() < 2) {
                writeOne(*first_);
                while (RowBuffer* row = queue.takeFull()) {
                    writeOne(*row);
                    queue.giveBack(row);
                }
            } else {
                // Rows gather into blocks; a row the engine may give a number to travels alone,
                // between the blocks of the rows around it.
                std::vector<RowBuffer*> group;
                const auto flush = [&] {
                    if (!fitAsked_ && !group.empty()) fitTexts(group);
                    writeGroup(group, 0, group.size(), writeOne, counted);
                    for (RowBuffer* row : group)
                        if (row != first_.get()) queue.giveBack(row);
                    group.clear();
                };
                const auto take = [&](RowBuffer* row) {
                    if (travelsAlone(*row)) {
                        flush();
                        writeOne(*row);
                        if (row != first_.get()) queue.giveBack(row);
                        return;
                    }
                    group.push_back(row);
                    // The first rows gather as many as a block may hold, to fit the texts to.
                    if (group.size() >= size_t(fitAsked_ ? capacity() : DbBlockWriter::maxRows)) flush();
                };
                take(first_.get());
                while (RowBuffer* row = queue.takeFull()) take(row);
                flush();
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
        if (!dest_->alive()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
        inTransaction(*dest_, sql_, [&](ITransaction* tra) {
            Status st;
            for (size_t i = 0; i < copies_.size(); ++i) {
                const ColumnCopy& c = copies_[i];
                if (c.kind != CopyKind::ToBlob) continue;
                if (*reinterpret_cast<short*>(row.message.data() + c.nullOffset)) continue;
                const ISC_QUAD id = writeBlob(dest_->attachment, tra, row.blobs[i]);
                std::memcpy(row.message.data() + c.offset, &id, sizeof id);
            }
            stmt_->execute(st.get(), tra, message_.metadata(), row.message.data(), nullptr, nullptr);
        });
    }

    // ---- blocks: through a server, several rows per round trip ----

    // The INSERT repeated for a number of rows in one EXECUTE BLOCK, its parameters declared with
    // the INSERT's own types, so each value meets the conversion and the checks it meets alone.
    struct Block {
        IStatement* stmt = nullptr;
        IMessageMetadata* declared = nullptr;
        InputMessage message;
        std::vector<int> lines;  // of each row's statement
    };

    // One way of declaring a row's parameters in blocks, with its blocks by number of rows.
    struct Shape {
        QStringList types;
        std::vector<Slot> layout;     // one row's
        std::vector<unsigned> limit;  // per column: the bytes a text may take here (0: any)
        int capacity = 1;
        std::vector<std::unique_ptr<Block>> blocks;
    };

    int capacity() const { return fitted_ ? std::max(fitted_->capacity, shape_.capacity) : shape_.capacity; }

    void planBlocks(const std::vector<Declared>& params, const std::vector<Slot>& layout) {
        QStringList types;
        int rowBytes = 0;
        std::vector<int> varchars(params.size(), 0), bytesPerChar(params.size(), 0);
        for (size_t i = 0; i < params.size(); ++i) {
            const Statement::ParamDeclaration d = declarationOf(dest_, params[i]);
            if (d.type.isEmpty()) return;
            types << d.type;
            // Both messages are bounded: the declared one and the one the rows travel in.
            const int travels = int(layout[i].length) + (layout[i].type == SQL_VARYING ? 4 : 2);
            rowBytes += std::max(d.bytes, travels) + 8;
            bool varying = false;
            const int length = declaredTextLength(d.type, &varying);
            const bool text = copies_[i].kind == CopyKind::Text || copies_[i].kind == CopyKind::Bytes;
            if (text && varying && length > 0) {
                varchars[i] = length;
                bytesPerChar[i] = std::max(1, (d.bytes - 4) / length);
            }
        }
        if (!findNumberedColumns()) return;
        shape_.types = types;
        shape_.layout = layout;
        shape_.limit.assign(layout.size(), 0);
        shape_.capacity = blockCapacity(rowBytes, int(types.size()));
        varchars_ = std::move(varchars);
        bytesPerChar_ = std::move(bytesPerChar);
        otherBytes_ = rowBytes;
    }

    // The message holds every parameter at its declared size, so rows of long declared texts (a
    // VARCHAR(2000) note) leave room for few rows per block. Fitted to the first rows, the texts
    // are also declared and carried at a power of two above the longest each column holds there
    // (the column still takes them as it is), and rows whose texts fit travel in blocks of those
    // sizes.
    void fitTexts(const std::vector<RowBuffer*>& rows) {
        fitAsked_ = true;
        if (shape_.capacity < 2 || varchars_.empty()) return;
        auto fitted = std::make_unique<Shape>();
        fitted->types = shape_.types;
        fitted->layout = shape_.layout;
        fitted->limit.assign(shape_.layout.size(), 0);
        int rowBytes = otherBytes_;
        bool narrower = false;
        for (size_t i = 0; i < varchars_.size(); ++i) {
            if (varchars_[i] == 0 || shape_.layout[i].type != SQL_VARYING) continue;
            unsigned longest = 0;
            for (const RowBuffer* row : rows)
                if (!*reinterpret_cast<const short*>(row->message.data() + copies_[i].nullOffset))
                    longest = std::max<unsigned>(longest, load<quint16>(row->message.data() + copies_[i].offset));
            // Bytes bound characters from above, so a text of at most `length` bytes fits both the
            // declared characters and the slot it travels in.
            const int slot = int(shape_.layout[i].length);
            int length = 0;
            const QString type = fittedVarchar(shape_.types[qsizetype(i)], int(longest), slot, &length);
            if (length >= slot && length >= varchars_[i]) continue;
            narrower = true;
            fitted->types[qsizetype(i)] = type;
            fitted->layout[i].length = unsigned(length);
            fitted->limit[i] = unsigned(length);
            const int before = std::max(varchars_[i] * bytesPerChar_[i] + 4, slot + 4);
            const int after = std::max(length * bytesPerChar_[i] + 4, length + 4);
            rowBytes -= before - after;
        }
        if (!narrower) return;
        fitted->capacity = blockCapacity(rowBytes, int(fitted->types.size()));
        if (fitted->capacity > shape_.capacity) fitted_ = std::move(fitted);
    }

    bool fits(const RowBuffer& row, const Shape& shape) const {
        for (size_t i = 0; i < shape.limit.size(); ++i) {
            if (shape.limit[i] == 0 || *reinterpret_cast<const short*>(row.message.data() + copies_[i].nullOffset))
                continue;
            if (load<quint16>(row.message.data() + copies_[i].offset) > shape.limit[i]) return false;
        }
        return true;
    }

    // A trigger that draws a sequence's next value for a row draws it again when the row is
    // written anew after its block was refused, and sequences are never undone: the row would get
    // another number than written alone. Rows with NULL in a column such a trigger reads ("IF
    // (NEW.CODIGO IS NULL) THEN NEW.CODIGO = NEXT VALUE ...") travel alone; a table whose trigger
    // draws for every row is written row by row. False when the table cannot have blocks.
    bool findNumberedColumns() {
        numbered_.assign(copies_.size(), false);
        // The engine does not name the columns of an INSERT's parameters: they are read from the
        // statement, "INSERT INTO table (columns) VALUES (?, ...)".
        static const QRegularExpression insert(
            QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\"(?:[^\"]|\"\")+\"|[A-Za-z0-9_$]+)\\s*(?:\\(([^)]*)\\))?\\s*"
                           "VALUES\\s*\\(([?,\\s]*)\\)\\s*;?\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = insert.match(sql_);
        if (!m.hasMatch()) return false;
        const auto name = [](QString n) {
            n = n.trimmed();
            if (n.startsWith(QLatin1Char('"')))
                return n.mid(1, n.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            return n.toUpper();
        };
        const QString relation = name(m.captured(1));
        QStringList columns;
        if (m.capturedLength(2) > 0)
            for (const QString& c : m.captured(2).split(QLatin1Char(','))) columns << name(c);
        if (!columns.isEmpty() && columns.size() != qsizetype(copies_.size())) return false;
        QString literal = relation;
        literal.replace(QLatin1Char('\''), QStringLiteral("''"));
        // Trigger types 3 to 6 fire on updates or deletes only.
        FbCursor c(dest_, QStringLiteral("SELECT TRIM(D.RDB$FIELD_NAME), T.RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS T "
                                         "JOIN RDB$DEPENDENCIES G ON G.RDB$DEPENDENT_NAME = T.RDB$TRIGGER_NAME "
                                         "AND G.RDB$DEPENDED_ON_TYPE = 14 "
                                         "LEFT JOIN RDB$DEPENDENCIES D ON D.RDB$DEPENDENT_NAME = T.RDB$TRIGGER_NAME "
                                         "AND D.RDB$DEPENDED_ON_TYPE = 0 AND D.RDB$DEPENDED_ON_NAME = "
                                         "T.RDB$RELATION_NAME AND D.RDB$FIELD_NAME IS NOT NULL "
                                         "WHERE T.RDB$RELATION_NAME = '%1' AND COALESCE(T.RDB$TRIGGER_INACTIVE, 0) = 0 "
                                         "AND T.RDB$TRIGGER_TYPE NOT IN (3, 4, 5, 6)")
                              .arg(literal));
        std::vector<QVariant> row;
        while (c.fetch(row)) {
            if (columns.isEmpty()) return false;
            if (!row[1].toString().contains(QLatin1String("IS NULL"), Qt::CaseInsensitive)) return false;
            const QString field = row[0].toString();
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns[i] == field) numbered_[size_t(i)] = true;
        }
        return true;
    }

    bool travelsAlone(const RowBuffer& row) const {
        for (size_t i = 0; i < copies_.size(); ++i)
            if (numbered_[i] && *reinterpret_cast<const short*>(row.message.data() + copies_[i].nullOffset))
                return true;
        return false;
    }

    // The block of `shape` for `rows` rows, prepared once. A block the engine will not prepare
    // (too large for one of its other limits) lowers the shape's capacity: half, or no blocks.
    Block& blockOf(Shape& shape, int rows) {
        if (shape.blocks.size() <= size_t(rows)) shape.blocks.resize(size_t(rows) + 1);
        auto& block = shape.blocks[size_t(rows)];
        if (block) return *block;
        auto b = std::make_unique<Block>();
        const QString sql = blockSql(shape.types, {sql_}, rows, &b->lines);
        try {
            inTransaction(*dest_, sql, [&](ITransaction* tra) {
                Status st;
                b->stmt = prepareStatement(*dest_, tra, sql);
                b->declared = b->stmt->getInputMetadata(st.get());
                std::vector<Slot> layout;
                for (int r = 0; r < rows; ++r) layout.insert(layout.end(), shape.layout.begin(), shape.layout.end());
                b->message.describe(b->declared, layout);
            });
        } catch (const DbError& e) {
            releaseBlock(*b);
            if (!e.isResourceFailure()) shape.capacity = rows > 2 ? rows / 2 : 1;
            throw;
        }
        block = std::move(b);
        return *block;
    }

    // Rows [a, b) of `rows`, in order: in one block when they are several, and when the block
    // is refused, the rows before the one the engine names go in again and it is refused alone,
    // or, where the engine names none, the block is halved, down to single rows, each refused
    // alone as it always was. The leading rows whose texts fit travel in fitted blocks.
    template <typename WriteOne, typename Counted>
    void writeGroup(const std::vector<RowBuffer*>& rows, size_t a, size_t b, const WriteOne& writeOne,
                    const Counted& counted) {
        if (b <= a) return;
        if (b - a == 1 || capacity() < 2) {
            for (size_t i = a; i < b; ++i) writeOne(*rows[i]);
            return;
        }
        Shape* shape = &shape_;
        size_t n = std::min(b - a, size_t(shape_.capacity));
        if (fitted_) {
            const size_t most = std::min(b - a, size_t(fitted_->capacity));
            size_t k = 0;
            while (k < most && fits(*rows[a + k], *fitted_)) ++k;
            if (k >= 2) {
                shape = fitted_.get();
                n = k;
            }
        }
        if (n < 2) {
            writeOne(*rows[a]);
            writeGroup(rows, a + 1, b, writeOne, counted);
            return;
        }
        try {
            writeBlock(*shape, rows, a, a + n);
        } catch (const DbError& e) {
            if (e.isResourceFailure()) throw;
            if (failedRow_ >= 0 && size_t(failedRow_) < n) {
                const size_t f = a + size_t(failedRow_);
                writeGroup(rows, a, f, writeOne, counted);
                writeOne(*rows[f]);
                writeGroup(rows, f + 1, b, writeOne, counted);
                return;
            }
            const size_t half = a + (n + 1) / 2;
            writeGroup(rows, a, half, writeOne, counted);
            writeGroup(rows, half, a + n, writeOne, counted);
            writeGroup(rows, a + n, b, writeOne, counted);
            return;
        }
        for (size_t i = a; i < a + n; ++i) counted();
        writeGroup(rows, a + n, b, writeOne, counted);
    }

    void writeBlock(Shape& shape, const std::vector<RowBuffer*>& rows, size_t a, size_t b) {
        failedRow_ = -1;
        if (!dest_->alive()) throw DbError(QStringLiteral("Conexão com a base de dados foi fechada."), sql_);
        Block& block = blockOf(shape, int(b - a));
        InputMessage& m = block.message;
        const size_t columns = copies_.size();
        try {
            inTransaction(*dest_, sql_, [&](ITransaction* tra) {
                for (size_t k = 0; k < b - a; ++k) {
                    RowBuffer& row = *rows[a + k];
                    for (size_t i = 0; i < columns; ++i) {
                        const ColumnCopy& c = copies_[i];
                        const size_t slot = k * columns + i;
                        const short isNull = load<short>(row.message.data() + c.nullOffset);
                        std::memcpy(m.buffer() + m.nullOffset(slot), &isNull, sizeof isNull);
                        if (isNull) continue;
                        unsigned char* out = m.buffer() + m.offset(slot);
                        if (c.kind == CopyKind::ToBlob) {
                            const ISC_QUAD id = writeBlob(dest_->attachment, tra, row.blobs[i]);
                            std::memcpy(out, &id, sizeof id);
                            continue;
                        }
                        const unsigned char* in = row.message.data() + c.offset;
                        const size_t length =
                            m.layout()[slot].type == SQL_VARYING ? 2 + size_t(load<quint16>(in)) : size_t(c.bytes);
                        std::memcpy(out, in, length);
                    }
                }
                Status st;
                block.stmt->execute(st.get(), tra, m.metadata(), m.buffer(), nullptr, nullptr);
            });
        } catch (const DbError& e) {
            failedRow_ = blockFailedRow(e, block.lines);
            throw;
        }
    }

    void releaseBlock(Block& b) {
        if (dest_->alive()) {
            if (b.stmt) freeStatement(b.stmt);
            if (b.declared) b.declared->release();
            b.message.reset();
        } else {
            b.message.forget();
        }
        b.stmt = nullptr;
        b.declared = nullptr;
    }

    QStringList refusalTexts(const RowBuffer& row) const {
        QStringList texts;
        const auto& fields = cursor_->reader().fields();
        for (size_t j = 0; j < fields.size() && int(j) < rules_.refusalColumns; ++j)
            texts << dbValueText(decodeValue(fields[j], row.source.data(), source_->charset, row.blobs[j]));
        return texts;
    }

    void release() {
        for (Shape* shape : {&shape_, fitted_.get()}) {
            if (!shape) continue;
            for (auto& block : shape->blocks)
                if (block) releaseBlock(*block);
            shape->blocks.clear();
        }
        if (dest_->alive()) {
            if (stmt_) freeStatement(stmt_);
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
    // Through a server: the blocks of the declared types (capacity below 2: no blocks) and of the
    // fitted ones, and the columns whose NULL makes a row travel alone.
    Shape shape_;
    std::unique_ptr<Shape> fitted_;
    bool fitAsked_ = false;
    std::vector<int> varchars_;      // per column copied as a text into a VARCHAR: its characters
    std::vector<int> bytesPerChar_;  // and its character set's bytes per character
    int otherBytes_ = 0;             // one row's share of the declared message
    qint64 failedRow_ = -1;          // in the block the last writeBlock met refused; -1: not said
    std::vector<bool> numbered_;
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

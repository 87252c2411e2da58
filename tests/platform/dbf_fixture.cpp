/*
 * Builds dBASE, FoxPro and dBASE 7 table files byte by byte for the tests, with helpers that pad
 * numbers, encode text in a code page and read or write whole files. A DbfWriter collects field
 * specs, then fixed-width records. memo() appends padded blocks to an in-memory memo buffer and
 * returns the pointer to store in the record. bytes() lays out the header, descriptors, records
 * and end mark, and save() writes the table and, when any memo was added, a .DBT or .FPT beside
 * it. Declare every field before the first record, since record() pads only to the fields known at
 * that moment.
 */
#include "tests/platform/dbf_fixture.h"

#include "platform/Codepage.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <stdexcept>

namespace dbftest {

// Low byte first: 0x01020304 becomes 04 03 02 01.
QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray le64(qint64 v) {
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i) b[i] = char((quint64(v) >> (8 * i)) & 0xFF);
    return b;
}

// Copies the double's bit pattern unchanged, so le64 writes its IEEE bytes.
QByteArray leDouble(double v) {
    qint64 bits;
    std::memcpy(&bits, &v, 8);
    return le64(bits);
}

// Right-aligns in spaces, as numeric fields are stored: num("12", 5) gives "   12". Longer text is
// not cut here; record() cuts it.
QByteArray num(const QByteArray& text, int width) {
    return QByteArray(std::max(0, width - int(text.size())), ' ') + text;
}

QByteArray cp(int codepage, const QString& text) { return encodeCodepage(codepage, text); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as an empty array instead of throwing, unlike writeFile.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

DbfWriter::DbfWriter(quint8 version, quint8 languageDriver) : version_(version), driver_(languageDriver) {}

// fox() covers 0x30–0x32 and 0xF5 (Fox memo format). vfp() leaves out 0xF5, which gets no field
// offsets or 263-byte area. dbase7() selects the longer header and descriptors.
bool DbfWriter::fox() const { return version_ == 0x30 || version_ == 0x31 || version_ == 0x32 || version_ == 0xF5; }
bool DbfWriter::dbase7() const { return version_ == 0x04 || version_ == 0x8C; }
bool DbfWriter::vfp() const { return version_ == 0x30 || version_ == 0x31 || version_ == 0x32; }
int DbfWriter::memoBlockSize() const { return fox() ? 64 : 512; }

DbfWriter& DbfWriter::field(const QByteArray& name, char type, int length, int decimals, quint8 flags) {
    fields_.push_back({name, type, length, decimals, flags});
    return *this;
}

DbfWriter& DbfWriter::record(const std::vector<QByteArray>& values, bool deleted) {
    QByteArray rec(1, deleted ? '*' : ' ');
    for (size_t i = 0; i < fields_.size(); ++i) {
        QByteArray v = i < values.size() ? values[i] : QByteArray();
        const FieldSpec& f = fields_[i];
        // A missing value becomes empty, then is padded. Text, numeric, date and logical fields
        // and 10-byte memo pointers get spaces; 4-byte binary pointers and other binary fields get
        // zero bytes.
        if (v.size() < f.length)
            v += QByteArray(f.length - v.size(), f.type == 'C' || f.type == 'V' || f.type == 'N' || f.type == 'F' ||
                                                         f.type == 'D' || f.type == 'L' || f.length == 10
                                                     ? ' '
                                                     : '\0');
        rec += v.left(f.length);
    }
    records_.push_back(rec);
    return *this;
}

QByteArray DbfWriter::memo(const QByteArray& text, int fieldLength) {
    const int bs = memoBlockSize();
    // Blocks count from the start of the memo file, after its 512-byte header. So the first Fox
    // memo (64-byte blocks) lands at block 8 and the first other memo at block 1. Padding below
    // keeps memo_ a whole number of blocks.
    const int block = (512 + int(memo_.size())) / bs;
    QByteArray data;
    if (fox()) {
        // Fox block header: type 1, then the length, both big-endian.
        data = QByteArray("\0\0\0\1", 4);
        const quint32 n = quint32(text.size());
        data += char(n >> 24);
        data += char(n >> 16);
        data += char(n >> 8);
        data += char(n);
        data += text;
    } else if (version_ == 0x83) {
        // 0x83 tables end a memo with two 0x1A marks and store no length.
        data = text + "\x1A\x1A";
    } else {
        // Marker, then a little-endian length that includes these 8 header bytes.
        data = QByteArray("\xFF\xFF\x08\x00", 4) + le32(qint32(text.size() + 8)) + text;
    }
    data += QByteArray((bs - data.size() % bs) % bs, '\0');
    memo_ += data;
    // A 4-byte field gets a binary pointer; a 10-byte one gets the block number as right-aligned
    // text.
    if (fieldLength == 4) return le32(block);
    return num(QByteArray::number(block), 10);
}

QByteArray DbfWriter::bytes() const {
    const int first = dbase7() ? 68 : 32;
    const int descSize = dbase7() ? 48 : 32;
    int recordLength = 1;
    for (const auto& f : fields_) recordLength += f.length;
    // Counts the 0x0D terminator and, for Visual FoxPro, the 263 zero bytes after it.
    const int headerLength = first + descSize * int(fields_.size()) + 1 + (vfp() ? 263 : 0);
    QByteArray h(first, '\0');
    h[0] = char(version_);
    // Fixed last-update bytes keep the output identical on every run.
    h[1] = char(124);
    h[2] = char(1);
    h[3] = char(31);
    h.replace(4, 4, le32(qint32(records_.size())));
    h[8] = char(headerLength & 0xFF);
    h[9] = char(headerLength >> 8);
    h[10] = char(recordLength & 0xFF);
    h[11] = char(recordLength >> 8);
    // Byte 28 is the production-index flag set by productionIndex(); byte 29 is the language
    // driver.
    h[28] = char(mdx_);
    h[29] = char(driver_);
    if (dbase7()) h.replace(32, std::min<int>(32, int(driverName_.size())), driverName_.left(32));
    int offset = 1;
    for (const auto& f : fields_) {
        QByteArray d(descSize, '\0');
        const int nameMax = dbase7() ? 32 : 11;
        // Names are cut one byte short of the slot so a zero byte always ends them.
        d.replace(0, std::min<int>(nameMax - 1, int(f.name.size())), f.name.left(nameMax - 1));
        if (dbase7()) {
            d[32] = f.type;
            d[33] = char(f.length);
            d[34] = char(f.decimals);
        } else {
            d[11] = f.type;
            // Each field's offset within the record, starting at 1 after the deletion flag.
            d.replace(12, 4, le32(vfp() ? offset : 0));
            d[16] = char(f.length);
            d[17] = char(f.decimals);
            d[18] = char(f.flags);
        }
        offset += f.length;
        h += d;
    }
    h += '\x0D';
    if (vfp()) h += QByteArray(263, '\0');
    for (const auto& r : records_) h += r;
    h += '\x1A';
    return h;
}

void DbfWriter::save(const QString& path) const {
    writeFile(path, bytes());
    if (memo_.isEmpty()) return;
    const int bs = memoBlockSize();
    QByteArray head(512, '\0');
    // The next free block is the header plus all memo data, counted in blocks.
    const quint32 next = quint32((512 + memo_.size()) / bs);
    if (fox()) {
        head[0] = char(next >> 24);
        head[1] = char(next >> 16);
        head[2] = char(next >> 8);
        head[3] = char(next);
        head[6] = char(bs >> 8);
        head[7] = char(bs & 0xFF);
    } else {
        head.replace(0, 4, le32(qint32(next)));
        // 0x83 memo headers get no block size.
        if (version_ != 0x83) {
            head[20] = char(bs & 0xFF);
            head[21] = char(bs >> 8);
        }
    }
    const QFileInfo info(path);
    const QString memoPath = info.path() + QLatin1Char('/') + info.completeBaseName() +
                             (fox() ? QStringLiteral(".FPT") : QStringLiteral(".DBT"));
    writeFile(memoPath, head + memo_);
}

}  // namespace dbftest

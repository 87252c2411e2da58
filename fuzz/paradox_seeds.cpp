// Writes the seed corpus of the Paradox fuzz target: small tables of Paradox 3.0 to 7 with every
// field type, keyed and not, chains laid out backwards among free blocks, and blobs in the record,
// in shared and in whole blocks of the memo file; each as the target reads its input: the table,
// then "\n--\n" and the memo file.
// Usage: paradox_seeds FOLDER

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Writes the lowest n bytes of v, low byte first. For example, le(0x1234, 2) gives 34 12. Higher
// bytes are dropped.
QByteArray le(quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The same bytes as le, high byte first. For example, be(0x1234, 2) gives 12 34.
QByteArray be(quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[n - 1 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// A sign-ordered double: a non-negative value gets its sign bit set, a negative one has all its
// bits inverted. 0.0 becomes 80 00 00 00 00 00 00 00.
QByteArray dbl(double d) {
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    return be((bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull), 8);
}

// 17 bytes. The first holds the sign (0x80 when not negative), 0x40 and the decimals; then 32
// digits, one per nibble, the last digit in the low nibble of byte 16. Negative digits are
// complemented with 0x0F. For example, bcd(5, 4) gives first byte 0xC4 and byte 16 equal to 0x05.
QByteArray bcd(qint64 units, int decimals) {
    const bool negative = units < 0;
    quint64 rest = negative ? quint64(-units) : quint64(units);
    QByteArray b(17, '\0');
    b[0] = char((negative ? 0x00 : 0x80) | 0x40 | decimals);
    for (int k = 31; k >= 0; --k, rest /= 10) {
        unsigned d = unsigned(rest % 10) ^ (negative ? 0x0Fu : 0u);
        b[1 + k / 2] = char(quint8(b[1 + k / 2]) | (k % 2 == 0 ? d << 4 : d));
    }
    return b;
}

// size is the field's width in the record, except for type 0x17 (see bytesOf).
struct Field {
    QByteArray name;
    quint8 type;
    int size;  // decimals for BCD
};

// Type 0x17 always takes the 17 bytes bcd writes, whatever size holds.
int bytesOf(const Field& f) { return f.type == 0x17 ? 17 : f.size; }

// The memo file being written: a header block, then blobs.
struct Memo {
    // Starts with one zero header block, so every blob offset is a multiple of 4096 and at least
    // 4096.
    QByteArray bytes = QByteArray(4096, '\0');

    // Builds a blob field of `size` bytes. The first size-10 bytes of data are zero-padded, then
    // come the offset, the length and a 2-byte 1. When data fits in that leader, the offset stays
    // 0 and the memo file is not touched.
    QByteArray blob(const QByteArray& data, int size) {
        const int leader = size - 10;
        QByteArray field = data.left(leader).leftJustified(leader, '\0');
        quint32 offset = 0;
        if (data.size() > leader) {
            offset = quint32(bytes.size());
            if (data.size() <= 3000) {
                QByteArray b(4096, '\0');
                b[0] = 3;
                b[1] = 1;
                // Data sits at byte 336 in 16-byte chunks. For 700 bytes: start 336/16 = 21,
                // chunks (699/16)+1 = 44, and 700-43*16 = 12 bytes in the last chunk.
                const int chunks = int((data.size() - 1) / 16 + 1);
                b[12] = char(336 / 16);
                b[13] = char(chunks);
                b[16] = char(data.size() - (chunks - 1) * 16);
                b.replace(336, data.size(), data);
                bytes += b;
            } else {
                // Whole blocks for the 9-byte head plus data, rounded up. For example, 3500 bytes
                // need 1 block.
                QByteArray b(((9 + data.size() + 4095) / 4096) * 4096, '\0');
                b[0] = 2;
                b.replace(1, 2, le(quint64(b.size() / 4096), 2));
                b.replace(3, 4, le(quint64(data.size()), 4));
                b.replace(9, data.size(), data);
                bytes += b;
                // The offset's low byte is zero (a multiple of 4096), so setting it to 0xFF leaves
                // the block position readable.
                offset |= 0xFF;
            }
        }
        return field + le(offset, 4) + le(quint64(data.size()), 4) + le(1, 2);
    }
};

// A 2048-byte header followed by 2048-byte data blocks. Each block has a 6-byte head (next,
// previous, last record offset) and then the records.
QByteArray table(quint8 version, quint8 fileType, const std::vector<Field>& fields,
                 const std::vector<QByteArray>& records, int perBlock, bool backwards) {
    int length = 0;
    for (const Field& f : fields) length += bytesOf(f);
    const int blockSize = 2048;
    // For the 17 fields in main the record is 127 bytes, so at most (2048-6)/127 = 16 per block.
    // main asks for 2.
    perBlock = std::min(perBlock, (blockSize - 6) / length);
    const int n = int((records.size() + size_t(perBlock) - 1) / size_t(perBlock));
    // Backwards, the n used blocks take the odd positions counted from the end, with free blocks
    // between them. For 5 records at 2 per block: n = 3, blocks = 5, the chain runs 5, 3, 1, and 2
    // and 4 are free.
    const int blocks = backwards && n > 0 ? 2 * n - 1 : n;
    auto physical = [&](int i) { return backwards ? blocks - 2 * i : i + 1; };
    QByteArray h(2048, '\0');
    h.replace(0, 2, le(quint64(length), 2));
    h.replace(2, 2, le(2048, 2));
    h[4] = char(fileType);
    h[5] = 2;
    h.replace(6, 4, le(records.size(), 4));
    h.replace(0x0C, 2, le(quint64(blocks), 2));
    h.replace(0x0E, 2, le(quint64(n ? physical(0) : 0), 2));
    h.replace(0x21, 2, le(fields.size(), 2));
    h[0x39] = char(version);
    if (version >= 5) h.replace(0x6A, 2, le(850, 2));
    // (type, size) pairs start at 0x78 for version 5 and up, at 0x58 before.
    int p = version >= 5 ? 0x78 : 0x58;
    for (const Field& f : fields) {
        h[p++] = char(f.type);
        h[p++] = char(f.size);
    }
    // Zero-filled gap before the names: 4 bytes, 4 per field, and 261 or 79 more depending on
    // version 12. Names are written zero-terminated.
    p += 4 + 4 * int(fields.size()) + (version >= 12 ? 261 : 79);
    for (const Field& f : fields) {
        h.replace(p, f.name.size(), f.name);
        p += int(f.name.size()) + 1;
    }
    if (version >= 5) {
        p += 2 * int(fields.size());
        h.replace(p, 7, "intl850");
    }
    QByteArray data(blocks * blockSize, '\0');
    // Every block first gets -length, which is (count-1)*length for count 0, i.e. an empty block.
    // Used blocks are overwritten below, so only the free ones keep it.
    for (int b = 0; b < blocks; ++b) data.replace(b * blockSize + 4, 2, le(quint16(-length), 2));
    for (int i = 0; i < n; ++i) {
        const int at = (physical(i) - 1) * blockSize;
        const int first = i * perBlock;
        const int count = std::min(perBlock, int(records.size()) - first);
        // Links are physical block numbers, 0 at either end of the chain. Backwards with 3 blocks,
        // block 3 points to 1 as next and to 5 as previous.
        data.replace(at, 2, le(quint64(i + 1 < n ? physical(i + 1) : 0), 2));
        data.replace(at + 2, 2, le(quint64(i > 0 ? physical(i - 1) : 0), 2));
        data.replace(at + 4, 2, le(quint64((count - 1) * length), 2));
        for (int r = 0; r < count; ++r) data.replace(at + 6 + r * length, length, records[size_t(first + r)]);
    }
    // The header stands where block 0 would be, which is why physical numbers count from 1 and
    // block p starts at (p-1)*2048 in data.
    return h + data;
}

void write(const QString& folder, int n, const QByteArray& db, const Memo& memo) {
    QFile f(QDir(folder).filePath(QStringLiteral("seed-%1").arg(n)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    f.write(db);
    // The separator and memo are added only when some blob went beyond the header block. Otherwise
    // the seed is the table alone, read as an empty memo file.
    if (memo.bytes.size() > 4096) f.write("\n--\n" + memo.bytes);
}

}  // namespace

// Eight seeds (four versions, each chained forward with file type 2 and backwards with type 0),
// then one empty table, named seed-1 to seed-9.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: paradox_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const std::vector<Field> fields = {
        {"Nome", 0x01, 10}, {"Valor", 0x06, 8}, {"Preco", 0x05, 8}, {"Qtd", 0x03, 2},    {"Cod", 0x04, 4},
        {"Nasc", 0x02, 4},  {"Ativo", 0x09, 1}, {"Memo", 0x0C, 14}, {"Bin", 0x0D, 10},   {"Fmt", 0x0E, 10},
        {"Ole", 0x0F, 10},  {"Foto", 0x10, 10}, {"Hora", 0x14, 4},  {"Quando", 0x15, 8}, {"Seq", 0x16, 4},
        {"Exato", 0x17, 4}, {"Bytes", 0x18, 3},
    };
    int n = 0;
    for (const quint8 version : {quint8(3), quint8(4), quint8(9), quint8(12)}) {
        for (const bool backwards : {false, true}) {
            Memo memo;
            std::vector<QByteArray> records;
            for (int r = 0; r < 5; ++r) {
                QByteArray rec = QByteArray("Jos\x82 " + QByteArray::number(r)).leftJustified(10, '\0');
                // Integers are big-endian with the top bit flipped. For r = 0, Qtd gives
                // quint16(-2) = 0xFFFE ^ 0x8000 = 0x7FFE.
                rec += dbl(r * 1.5 - 2) + dbl(r * 100.25) + be(quint16(r - 2) ^ 0x8000u, 2) +
                       be(quint32(r * 1000 - 1) ^ 0x80000000u, 4) + be(quint32(726000 + r * 400) ^ 0x80000000u, 4);
                rec += char(r % 2 ? 0x81 : 0x80);
                // The sizes passed match the Memo and Bin widths in `fields` (14 and 10), so the
                // record stays 127 bytes long.
                rec += memo.blob(QByteArray(r * 10, 'm'), 14) + memo.blob(QByteArray(r * 700, 'b'), 10);
                rec += memo.blob("{fmt}", 10) + memo.blob(QByteArray(r * 3, 'o'), 10);
                rec += memo.blob(QByteArray("\x01\x00\x00\x01\x02\x00\x00\x00"
                                            "BM",
                                            10),
                                 10);
                rec += be(quint32(r * 3600000) ^ 0x80000000u, 4) + dbl(63082281600000.0 + r * 3600000.0);
                // bcd(r*12345-20000, 4) is negative for r = 0 and 1, so both digit forms appear.
                rec += be(quint32(r + 1) ^ 0x80000000u, 4) + bcd(r * 12345 - 20000, 4);
                rec += QByteArray(r % 2 ? "\x01\x02\x03" : "\0\0\0", 3);
                records.push_back(rec);
            }
            write(folder, ++n, table(version, backwards ? 0 : 2, fields, records, 2, backwards), memo);
        }
    }
    // No records: n = 0 and no data blocks, only the header. Memo{} is untouched, so no memo is
    // written.
    write(folder, ++n, table(12, 2, {{"ID", 0x16, 4}, {"Notes", 0x0C, 20}}, {}, 10, false), Memo{});
    std::printf("%d seed tables written to %s\n", n, argv[1]);
    return 0;
}

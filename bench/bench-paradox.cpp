// Reading speed and memory of the Paradox source: a generated Paradox 7 table of 1,000,000 customer
// records read through a "dbase" connection ("select * from", every field decoded into the row),
// against reading the same bytes sequentially record by record (a buffered QFile, each block's
// header then one read() of one record's bytes at a time, nothing decoded). Memory is the
// process's peak resident size before and after the reading. Last line: `ratio R` (reader rate /
// record-by-record rate).

#include "platform/Codepage.h"
#include "platform/Db.h"

#include "LeituraDeArquivo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace {

// One column of the generated table: its name, the type byte written into the header, and its
// width in bytes inside each record.
struct Field {
    const char* name;
    quint8 type;
    int length;
};

// The nine widths add up to 4+40+40+20+2+14+4+1+8 = 133 bytes per record.
constexpr Field kFields[] = {{"CODIGO", 0x04, 4},  {"NOME", 0x01, 40}, {"ENDERECO", 0x01, 40},
                             {"CIDADE", 0x01, 20}, {"UF", 0x01, 2},    {"CPF", 0x01, 14},
                             {"NASC", 0x02, 4},    {"ATIVO", 0x09, 1}, {"SALDO", 0x05, 8}};
constexpr int kBlockSize = 4096;
// Data blocks begin right after these 2048 header bytes, so recordRead starts reading at this
// offset.
constexpr int kHeaderLength = 2048;

int recordLength() {
    int n = 0;
    for (const Field& f : kFields) n += f.length;
    return n;
}

// Little-endian: 1252 is written as 0xE4 then 0x04.
void put16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// Big-endian. With the top bit flipped, record 1's code 1 ^ 0x80000000 is stored as 80 00 00 01.
void putBe32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// Non-negative values get the sign bit set and negative values are inverted bit by bit, then the
// result is stored big-endian. For 0.0, bits 0 become 0x8000000000000000, stored as 80 00 … 00.
void putDouble(char* p, double d) {
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
    putBe32(p, quint32(bits >> 32));
    putBe32(p + 4, quint32(bits));
}

// Answers the number of records written.
qint64 generate(const QString& path, int records) {
    const int length = recordLength();
    const int fields = int(sizeof kFields / sizeof kFields[0]);
    // Each block reserves a 6-byte header: (4096-6)/133 = 30 records per block, so 1,000,000
    // records need 33,334 blocks.
    const int perBlock = (kBlockSize - 6) / length;
    const int blocks = (records + perBlock - 1) / perBlock;
    // Block numbers are stored in 16 bits. Past 65535 the function returns -1, which main reports
    // as a write failure.
    if (blocks > 65535) return -1;
    // The header is zero-filled, so every byte not set below stays 0. The names copied later
    // therefore end with a 0 byte.
    QByteArray h(kHeaderLength, '\0');
    put16(h, 0, quint16(length));
    put16(h, 2, kHeaderLength);
    h[4] = 2;
    h[5] = kBlockSize / 1024;
    for (int i = 0; i < 4; ++i) h[6 + i] = char((quint32(records) >> (8 * i)) & 0xFF);
    put16(h, 0x0A, quint16(blocks + 1));
    put16(h, 0x0C, quint16(blocks));
    // This word is 1 when there is at least one block and 0 for an empty table.
    put16(h, 0x0E, blocks ? 1 : 0);
    put16(h, 0x10, quint16(blocks));
    put16(h, 0x21, quint16(fields));
    h[0x39] = 12;
    put16(h, 0x6A, 1252);
    int p = 0x78;
    for (const Field& f : kFields) {
        h[p++] = char(f.type);
        h[p++] = char(f.length);
    }
    // From 0x78 + 18 = 138, skipping 4 + 36 + 261 bytes puts the column names at offset 439.
    p += 4 + 4 * fields + 261;
    for (const Field& f : kFields) {
        std::memcpy(h.data() + p, f.name, qstrlen(f.name));
        p += int(qstrlen(f.name)) + 1;
    }
    p += 2 * fields;
    std::memcpy(h.data() + p, "ANSIINTL", 8);

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    out.write(h);
    // Some names are 1252-encoded with accented letters, so the reader has non-ASCII bytes to
    // decode.
    const QList<QByteArray> names = {encodeCodepage(1252, u"JOSÉ DA CONCEIÇÃO"), "MARIA APARECIDA SILVA",
                                     encodeCodepage(1252, u"JOÃO PAULO ARAÚJO"), "ANA CAROLINA SOUZA"};
    const QList<QByteArray> cities = {"BELO HORIZONTE", encodeCodepage(1252, u"SÃO PAULO"), "CONTAGEM", "CURITIBA"};
    QByteArray chunk;
    int r = 0;
    // Blocks are numbered from 1. Each one holds the next block (0 for the last), the previous
    // block, and the offset of its last record, e.g. (30-1)*133 = 3857 for a full block.
    for (int b = 1; b <= blocks; ++b) {
        QByteArray block(kBlockSize, '\0');
        const int count = std::min(perBlock, records - r);
        put16(block, 0, quint16(b < blocks ? b + 1 : 0));
        put16(block, 2, quint16(b - 1));
        put16(block, 4, quint16((count - 1) * length));
        // Fields follow kFields order and rec moves by each width. text copies at most width
        // bytes, and the rest stays zero from the block's fill.
        for (int k = 0; k < count; ++k, ++r) {
            char* rec = block.data() + 6 + k * length;
            auto text = [&](const QByteArray& v, int width) {
                std::memcpy(rec, v.constData(), size_t(std::min<qsizetype>(v.size(), width)));
                rec += width;
            };
            putBe32(rec, quint32(r + 1) ^ 0x80000000u);
            rec += 4;
            text(names[r % 4] + ' ' + QByteArray::number(r), 40);
            text("RUA DAS FLORES, " + QByteArray::number(r % 9999), 40);
            text(cities[(r / 3) % 4], 20);
            text("MG", 2);
            text(QByteArray::number(10000000000LL + r), 14);
            putBe32(rec, quint32(711858 + r % 20000) ^ 0x80000000u);  // days from 1 January of year 1
            rec += 4;
            *rec++ = char(r % 3 ? 0x81 : 0x80);
            // For example, r = 12345 gives 123.45.
            putDouble(rec, double(r % 100000) / 100.0);
        }
        chunk += block;
        // Blocks are written out once more than 1 MiB has gathered, so the whole table is never
        // held in memory.
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    // The remaining blocks are written, and the requested count is returned whatever write()
    // reported.
    out.write(chunk);
    return records;
}

// The same bytes read block after block through a buffered file: the block's header, then one
// read per record.
qint64 recordRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    f.seek(kHeaderLength);
    const int length = recordLength();
    QByteArray head(6, '\0');
    QByteArray record(length, '\0');
    qint64 n = 0;
    qint64 at = kHeaderLength;
    while (f.read(head.data(), 6) == 6) {
        // The last-record offset is read as signed 16 bits. A negative value means 0 records,
        // otherwise offset/133+1, e.g. 3857 gives 30.
        const int last = qint16(quint16(quint8(head[4]) | (quint8(head[5]) << 8)));
        const int count = last < 0 ? 0 : last / length + 1;
        // A short read ends the block early and that record is not counted.
        for (int k = 0; k < count && f.read(record.data(), length) == length; ++k) ++n;
        at += kBlockSize;
        // The next block is found by file position, not by the block's next-block word.
        f.seek(at);
    }
    return n;
}

long peakResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // On Linux ru_maxrss is in kilobytes, and main divides it by 1024 to print MB.
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments args(argc, argv);
    const int records = args.rows;
    const QString path = args.folder + QStringLiteral("/BENCH.DB");
    // An existing table reported by args.generated is reused as it is. Otherwise generate's -1 on
    // failure fails the comparison below.
    const qint64 written = args.generated(path) ? records : generate(path, records);
    if (written != records) {
        out << "could not write " << path << "\n";
        return 1;
    }
    out << "generated " << records << " Paradox 7 records of " << recordLength() << " bytes in blocks of " << kBlockSize
        << " (" << QFile(path).size() / (1 << 20) << " MB) in " << path << "\n";
    out.flush();

    // Warm the page cache once, then time each way five times (CPU time) and keep the best run.
    recordRead(path);
    const long before = peakResidentKb();
    double rawBest = 0, queryBest = 0;
    for (int run = 0; run < 5; ++run) {
        Stopwatch t;
        // Between the two restart() calls the first interval covers only the raw reading and the
        // second only the query.
        const qint64 a = recordRead(path);
        const double rawSeconds = t.restart();
        const qint64 b = queryRead(out, QStringLiteral("dbase"), args.folder, QStringLiteral("select * from BENCH.DB"));
        // A negative count from the query ends the run with status 1.
        if (b < 0) return 1;
        const double querySeconds = t.restart();
        if (a != records || b != records) {
            out << "wrong count: raw " << a << ", query " << b << ", expected " << records << "\n";
            return 1;
        }
        // Rates are records per second, and the best run is the highest rate.
        rawBest = std::max(rawBest, double(records) / rawSeconds);
        queryBest = std::max(queryBest, double(records) / querySeconds);
    }
    // The peak is a high-water mark, so after is never below before.
    const long after = peakResidentKb();
    out << "baseline, same bytes read sequentially record by record (buffered QFile, one read() of " << recordLength()
        << " bytes per record): " << qint64(rawBest) << " records/s\n";
    out << "DbfQuery \"select * from BENCH.DB\" (all " << int(sizeof kFields / sizeof kFields[0])
        << " fields decoded): " << qint64(queryBest) << " records/s\n";
    out << "peak resident memory: " << before / 1024 << " MB before reading, " << after / 1024
        << " MB after five readings (growth " << (after - before) / 1024 << " MB for a "
        << QFile(path).size() / (1 << 20) << " MB table)\n";
    // A value above 1 means the query read records faster than the record-by-record baseline.
    out << "ratio " << QString::number(queryBest / rawBest, 'f', 3) << "\n";
    return 0;
}

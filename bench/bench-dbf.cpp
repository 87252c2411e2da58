// Reading speed of the dBASE source: a generated dBASE III table of 1,000,000 customer records
// read through a "dbase" connection ("select * from", every field decoded into the row), against
// reading the same bytes sequentially record by record (a buffered QFile, one read() of one
// record's bytes at a time, its deletion flag looked at, nothing decoded). Last line: `ratio R`
// (reader rate / record-by-record rate).

#include "platform/Codepage.h"
#include "platform/Db.h"

#include "LeituraDeArquivo.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

// One field descriptor as written to the header: name, dBASE type letter, width in bytes and
// decimal places.
struct Field {
    const char* name;
    char type;
    int length;
    int decimals;
};

// The nine fields add up to 145 bytes, so with the leading deletion flag each record is 146 bytes
// and the header is 32 + 32 × 9 + 1 = 321 bytes.
constexpr Field kFields[] = {{"CODIGO", 'N', 8, 0},  {"NOME", 'C', 40, 0}, {"ENDERECO", 'C', 40, 0},
                             {"CIDADE", 'C', 20, 0}, {"UF", 'C', 2, 0},    {"CPF", 'C', 14, 0},
                             {"NASC", 'D', 8, 0},    {"ATIVO", 'L', 1, 0}, {"SALDO", 'N', 12, 2}};

// Truncates `value` to `width`, pads it with spaces on the right, or on the left when `right` is
// set (numbers), and moves `at` past the field. For example, "42" at width 8 right-aligned becomes
// six spaces then "42".
void put(QByteArray& rec, int& at, const QByteArray& value, int width, bool right = false) {
    QByteArray v = value.left(width);
    const QByteArray pad(width - v.size(), ' ');
    rec.replace(at, width, right ? pad + v : v + pad);
    at += width;
}

qint64 generate(const QString& path, int records) {
    int recordLength = 1;
    for (const Field& f : kFields) recordLength += f.length;
    const int fields = int(sizeof kFields / sizeof kFields[0]);
    const int headerLength = 32 + 32 * fields + 1;
    QByteArray head(32, '\0');
    head[0] = 0x03;
    head[1] = char(124);
    head[2] = 1;
    head[3] = 1;
    // The record count goes in bytes 4 to 7, least significant byte first.
    for (int i = 0; i < 4; ++i) head[4 + i] = char((quint32(records) >> (8 * i)) & 0xFF);
    // Header length in bytes 8 and 9 and record length in bytes 10 and 11, both little-endian (321
    // and 146 here).
    head[8] = char(headerLength & 0xFF);
    head[9] = char(headerLength >> 8);
    head[10] = char(recordLength & 0xFF);
    head[11] = char(recordLength >> 8);
    for (const Field& f : kFields) {
        QByteArray d(32, '\0');
        // The name is copied into a zeroed 32-byte descriptor, so the bytes after it stay zero.
        // The type goes at offset 11, the width at 16 and the decimals at 17.
        d.replace(0, int(qstrlen(f.name)), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        head += d;
    }
    // The 0x0D byte ends the field descriptors; records start right after it at `headerLength`.
    head += '\x0D';

    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return -1;
    out.write(head);
    const QList<QByteArray> names = {encodeCodepage(850, u"JOSÉ DA CONCEIÇÃO"), "MARIA APARECIDA SILVA",
                                     encodeCodepage(850, u"JOÃO PAULO ARAÚJO"), "ANA CAROLINA SOUZA"};
    const QList<QByteArray> cities = {"BELO HORIZONTE", encodeCodepage(850, u"SÃO PAULO"), "CONTAGEM", "CURITIBA"};
    QByteArray chunk;
    QByteArray rec(recordLength, ' ');
    for (int r = 0; r < records; ++r) {
        int at = 1;
        // Every fiftieth record (r = 49, 99, …) is marked deleted with '*', so the readers must
        // skip it.
        rec[0] = r % 50 == 49 ? '*' : ' ';
        put(rec, at, QByteArray::number(r + 1), 8, true);
        put(rec, at, names[r % 4] + ' ' + QByteArray::number(r), 40);
        put(rec, at, "RUA DAS FLORES, " + QByteArray::number(r % 9999), 40);
        put(rec, at, cities[(r / 3) % 4], 20);
        put(rec, at, "MG", 2);
        put(rec, at, QByteArray::number(10000000000LL + r), 14);
        // YYYYMMDD built from the base date: year 1950 to 1999 from r % 50, month 1 to 12 from r %
        // 12, day 1 to 28 from r % 28, so every date exists.
        put(rec, at, QByteArray::number(19500101 + (r % 28) + 100 * (r % 12) + 10000 * (r % 50)), 8);
        put(rec, at, r % 3 ? "T" : "F", 1);
        put(rec, at, QByteArray::number(double(r % 100000) / 100.0, 'f', 2), 12, true);
        chunk += rec;
        // Records are gathered and written about 1 MB at a time, so memory does not grow with the
        // record count.
        if (chunk.size() > (1 << 20)) {
            out.write(chunk);
            chunk.clear();
        }
    }
    // The 0x1A end-of-file byte is one byte, shorter than a record, so both byte readers stop
    // before counting it.
    chunk += '\x1A';
    out.write(chunk);
    // Live records are those not marked deleted: 1,000,000 records give 1,000,000 − 20,000 =
    // 980,000.
    return records - records / 50;
}

// Reads the table's records in 1 MB chunks, looking at each record's deletion flag.
qint64 rawRead(const QString& path, int headerLength, int recordLength) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return -1;
    f.seek(headerLength);
    // Whole records per chunk: 1,048,576 / 146 = 7,182, a buffer of 1,048,572 bytes, so every
    // chunk ends on a record boundary.
    const qint64 perChunk = (1 << 20) / recordLength;
    QByteArray buffer(perChunk * recordLength, '\0');
    qint64 live = 0;
    for (;;) {
        const qint64 got = f.read(buffer.data(), buffer.size());
        if (got <= 0) break;
        // Only complete records are checked, which drops the trailing 0x1A byte.
        for (qint64 at = 0; at + recordLength <= got; at += recordLength)
            if (buffer[at] == ' ') ++live;
    }
    return live;
}

// Reads the same bytes record after record through a buffered file, one read per record.
qint64 recordRead(const QString& path, int headerLength, int recordLength) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    f.seek(headerLength);
    QByteArray record(recordLength, '\0');
    qint64 live = 0;
    while (f.read(record.data(), recordLength) == recordLength)
        if (record[0] == ' ') ++live;
    return live;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments args(argc, argv);
    const int records = args.rows;
    const QString path = args.folder + QStringLiteral("/BENCH.DBF");
    int recordLength = 1;
    for (const Field& f : kFields) recordLength += f.length;
    const int headerLength = 32 + 32 * int(sizeof kFields / sizeof kFields[0]) + 1;
    // A kept file is not reread: its live count is worked out with the same formula `generate`
    // returns, which holds only if it was generated with the same record count.
    const qint64 live = args.generated(path) ? records - records / 50 : generate(path, records);
    out << "generated " << records << " dBASE III records of " << recordLength << " bytes (" << live << " live) in "
        << path << "\n";
    out.flush();

    // Warm the page cache once, then time each way five times (CPU time) and keep the best run:
    // on a shared machine the best run is the one least disturbed by other processes.
    rawRead(path, headerLength, recordLength);
    // `rawBest` holds the record-by-record rate and `chunkBest` the 1 MB chunk rate, matching the
    // output lines, not the functions' names.
    double rawBest = 0, queryBest = 0, chunkBest = 0;
    for (int run = 0; run < 5; ++run) {
        Stopwatch t;
        const qint64 c = rawRead(path, headerLength, recordLength);
        const double chunkSeconds = t.restart();
        const qint64 a = recordRead(path, headerLength, recordLength);
        const double rawSeconds = t.restart();
        // The "dbase" connection's database is the folder, and the table is named by its file
        // name.
        const qint64 b =
            queryRead(out, QStringLiteral("dbase"), args.folder, QStringLiteral("select * from BENCH.DBF"));
        if (b < 0) return 1;
        const double querySeconds = t.restart();
        // All three counts must equal the live count, so deleted records must be skipped by every
        // reader.
        if (a != live || b != live || c != live) {
            out << "wrong count: raw " << a << ", chunks " << c << ", query " << b << ", expected " << live << "\n";
            return 1;
        }
        // Rates are taken over every record, deleted ones included, so all three ways are divided
        // by the same number.
        chunkBest = std::max(chunkBest, double(records) / chunkSeconds);
        rawBest = std::max(rawBest, double(records) / rawSeconds);
        queryBest = std::max(queryBest, double(records) / querySeconds);
    }
    out << "raw read in 1 MB chunks, deletion flags only (page cache copy speed): " << qint64(chunkBest)
        << " records/s (reader/chunks " << QString::number(queryBest / chunkBest, 'f', 3) << ")\n";
    out << "baseline, same bytes read sequentially record by record (buffered QFile, one read() of " << recordLength
        << " bytes per record, deletion flag checked): " << qint64(rawBest) << " records/s\n";
    out << "DbfQuery \"select * from BENCH.DBF\" (all " << int(sizeof kFields / sizeof kFields[0])
        << " fields decoded): " << qint64(queryBest) << " records/s\n";
    // The ratio is reader rate over the record-by-record rate, not over the chunk rate.
    out << "ratio " << QString::number(queryBest / rawBest, 'f', 3) << "\n";
    return 0;
}

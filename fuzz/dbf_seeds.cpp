// Writes the seed corpus of the dBASE fuzz target: small tables of every version the reader
// knows, with every field type, deleted records, NULL flags, memo files and the descriptors shops'
// files have (zero-length fields, wide text dates, unknown types), each as the target reads its
// input: the table, then "\n--\n" and the memo file.
// Usage: dbf_seeds FOLDER

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Writes the low n bytes of v, least significant first: le(0x0102, 2) gives 02 01.
QByteArray le(quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// The same bytes as le in the opposite order, most significant first: be(0x0102, 2) gives 01 02.
QByteArray be(quint64 v, int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[n - 1 - i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// One field descriptor: name, type letter, length in bytes, decimal count, and a flags byte that
// table writes only outside the dbase7 layout.
struct Field {
    QByteArray name;
    char type;
    int length;
    int decimals;
    quint8 flags;
};

// A table of `version` with `fields` and records of raw field bytes (padded with blanks).
QByteArray table(quint8 version, quint8 driver, const std::vector<Field>& fields,
                 const std::vector<std::vector<QByteArray>>& records, int deletedEvery = 0) {
    // Versions 0x04 and 0x8C get a 68-byte header start and 48-byte descriptors, versions 0x30 to
    // 0x32 get 263 extra zero bytes after the descriptors, and every other version uses 32 and 32.
    const bool dbase7 = version == 0x04 || version == 0x8C;
    const bool vfp = version == 0x30 || version == 0x31 || version == 0x32;
    const int first = dbase7 ? 68 : 32;
    const int size = dbase7 ? 48 : 32;
    int recordLength = 1;
    for (const Field& f : fields) recordLength += f.length;
    // The header length counts the 0x0D terminator. For the six-field dbase3 seed it is 32 + 6*32
    // + 1 = 225, and its record length is 1 + 6+20+10+8+1+10 = 56, where the leading 1 is the
    // deletion flag.
    const int headerLength = first + size * int(fields.size()) + 1 + (vfp ? 263 : 0);
    QByteArray h(first, '\0');
    h[0] = char(version);
    h[1] = 124;
    h[2] = 1;
    h[3] = 1;
    h.replace(4, 4, le(records.size(), 4));
    h.replace(8, 2, le(quint64(headerLength), 2));
    h.replace(10, 2, le(quint64(recordLength), 2));
    h[28] = 1;
    h[29] = char(driver);
    if (dbase7) h.replace(32, 8, "DBWINUS0");
    int offset = 1;
    for (const Field& f : fields) {
        QByteArray d(size, '\0');
        d.replace(0, f.name.size(), f.name);
        const int at = dbase7 ? 32 : 11;
        d[at] = f.type;
        // Only the 0x30 to 0x32 layout stores each field's offset in the record, counted from 1 so
        // that the deletion flag comes first.
        if (!dbase7 && vfp) d.replace(12, 4, le(quint64(offset), 4));
        d[dbase7 ? 33 : 16] = char(f.length);
        d[dbase7 ? 34 : 17] = char(f.decimals);
        if (!dbase7) d[18] = char(f.flags);
        offset += f.length;
        h += d;
    }
    h += '\x0D';
    if (vfp) h += QByteArray(263, '\0');
    int n = 0;
    for (const auto& r : records) {
        // With deletedEvery at k, every k-th record starts with '*' instead of a blank; the dbase3
        // seed passes 2, so its second record is marked.
        QByteArray rec(1, deletedEvery && ++n % deletedEvery == 0 ? '*' : ' ');
        for (size_t i = 0; i < fields.size(); ++i) {
            // A missing value becomes all blanks and a long one is cut to the field length, so
            // every record has exactly recordLength bytes.
            QByteArray v = i < r.size() ? r[i] : QByteArray();
            v = v.left(fields[i].length);
            rec += v + QByteArray(fields[i].length - v.size(), ' ');
        }
        h += rec;
    }
    return h + '\x1A';
}

// A memo file of 64-byte (FoxPro) or 512-byte blocks holding `texts` from block 1 on.
QByteArray memo(bool fox, bool dbase3, const std::vector<QByteArray>& texts) {
    // The first 512 bytes are the header, so the first text starts at block 1 with 512-byte blocks
    // and at block 8 with 64-byte ones.
    const int block = fox ? 64 : 512;
    QByteArray m(512, '\0');
    for (const QByteArray& t : texts) {
        // FoxPro texts are preceded by two big-endian words, 1 and the length; dBASE III texts are
        // followed by two 0x1A bytes; the others are preceded by four fixed bytes and the length
        // plus 8, little-endian.
        QByteArray b = fox      ? be(1, 4) + be(quint64(t.size()), 4) + t
                       : dbase3 ? t + "\x1A\x1A"
                                : QByteArray("\xFF\xFF\x08\x00", 4) + le(quint64(t.size()) + 8, 4) + t;
        // Pads to the next block boundary, and the outer modulo keeps an exact multiple from
        // gaining an empty block: 21 bytes in 64-byte blocks get 43 bytes of padding, and 64 bytes
        // get none.
        b += QByteArray((block - b.size() % block) % block, '\0');
        m += b;
    }
    if (fox) {
        // The total block count goes at byte 0, big-endian for FoxPro with the block size at byte
        // 6, and little-endian otherwise, with the block size at byte 20 outside dBASE III.
        m.replace(0, 4, be(quint64(m.size() / block), 4));
        m.replace(6, 2, be(quint64(block), 2));
    } else {
        m.replace(0, 4, le(quint64(m.size() / block), 4));
        if (!dbase3) m.replace(20, 2, le(quint64(block), 2));
    }
    return m;
}

// Right-aligns a number in width bytes with leading blanks: num("12.50", 10) gives five blanks,
// then 12.50.
QByteArray num(const QByteArray& text, int width) { return QByteArray(width - text.size(), ' ') + text; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dbf_seeds FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    std::vector<std::pair<const char*, QByteArray>> seeds;

    // dBASE III with a text memo, cp850 text, a deleted record.
    seeds.push_back(
        {"dbase3", table(0x83, 0x00,
                         {{"CODIGO", 'N', 6, 0, 0},
                          {"NOME", 'C', 20, 0, 0},
                          {"PRECO", 'N', 10, 2, 0},
                          {"NASC", 'D', 8, 0, 0},
                          {"ATIVO", 'L', 1, 0, 0},
                          {"OBS", 'M', 10, 0, 0}},
                         {{num("1", 6), "JOS\x90 DA CONCEI\x80\xC7O", num("12.50", 10), "19800229", "T", num("1", 10)},
                          {num("2", 6), "APAGADO", num("-0.01", 10), "20240101", "F", ""},
                          {num("3", 6), "MARIA", num("1,200.5", 10), "        ", "?", num("2", 10)}},
                         2) +
                       "\n--\n" + memo(false, true, {"linha 1\r\nlinha 2", "outra"})});
    // dBASE IV with binary memos and a general field.
    seeds.push_back(
        {"dbase4", table(0x8B, 0x03, {{"NOME", 'C', 10, 0, 0}, {"FOTO", 'G', 10, 0, 0}, {"BIN", 'B', 10, 0, 0}},
                         {{"Ana", num("1", 10), num("2", 10)}}) +
                       "\n--\n" + memo(false, false, {QByteArray("\x89PNG\0\1", 6), "bytes"})});
    // Visual FoxPro: binary types, NULL flags, varchar and varbinary, a 4-byte memo.
    {
        const std::vector<Field> f = {
            {"ID", 'I', 4, 0, 0},       {"VALOR", 'B', 8, 2, 0},       {"QUANDO", 'T', 8, 0, 0},
            {"PRECO", 'Y', 8, 4, 0x02}, {"APELIDO", 'V', 10, 0, 0x02}, {"BIN", 'Q', 4, 0, 0},
            {"VB", 'V', 4, 0, 0x04},    {"OBS", 'M', 4, 0, 0},         {"_NullFlags", '0', 1, 0, 0x05}};
        double v = 2.5;
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        // The OBS pointer le(512/64, 4) is 8, the block where memo puts its first text when it
        // uses 64-byte blocks.
        seeds.push_back(
            {"vfp", table(0x30, 0x03, f,
                          {{le(quint64(-42), 4), le(bits, 8), le(2460000, 4) + le(3600000, 4), le(123456, 8),
                            QByteArray("Z\xE9", 2) + QByteArray(7, ' ') + char(2), QByteArray("\1\2\0\2", 4),
                            QByteArray("\xC7\0\xFF\3", 4), le(512 / 64, 4), QByteArray(1, char(0x0A))},
                           {le(7, 4), QByteArray(8, '\0'), QByteArray(8, '\0'), le(0, 8), QByteArray(10, ' '), "xxxx",
                            "abcd", le(0, 4), QByteArray(1, char(0x01 | 0x04 | 0x10))}}) +
                        "\n--\n" + memo(true, false, {"texto do memo"})});
    }
    // dBASE 7 binary numbers and timestamps.
    seeds.push_back(
        {"dbase7",
         table(0x04, 0x00,
               {{"AUTO", '+', 4, 0, 0}, {"LONGO", 'I', 4, 0, 0}, {"DUPLO", 'O', 8, 0, 0}, {"QUANDO", '@', 8, 0, 0}},
               {{be(5 ^ 0x80000000u, 4), be(quint32(-3) ^ 0x80000000u, 4), be(0xC006000000000000ull, 8),
                 be(0x42CCB0E4C7780000ull, 8)}})});
    // Shops' descriptors: a zero-length field, a wide text date, an unknown type, a short logical.
    seeds.push_back({"odd", table(0x03, 0x02,
                                  {{"NOME", 'C', 8, 0, 0},
                                   {"VAZIO", 'C', 0, 0, 0},
                                   {"DATA", 'D', 10, 0, 0},
                                   {"ODD", 'Z', 3, 0, 0},
                                   {"SN", 'L', 2, 0, 0}},
                                  {{"Ana", "", "31/01/2024", "abc", "T "}, {"Bia", "", "2024-02-30", "", "  "}})});
    // dBASE II.
    {
        // The dBASE II header is written by hand. The 2 at byte 1 matches the two records, and the
        // 11 at byte 6 matches their length: one flag byte plus the 10-byte NOME field. Padding to
        // 521 bytes puts the records right after, and the second record starts with '*'.
        QByteArray h(8, '\0');
        h[0] = 0x02;
        h.replace(1, 2, le(2, 2));
        h.replace(6, 2, le(11, 2));
        QByteArray d(16, '\0');
        d.replace(0, 4, "NOME");
        d[11] = 'C';
        d[12] = 10;
        h += d + '\x0D';
        h += QByteArray(521 - h.size(), '\0');
        seeds.push_back({"dbase2", h + " Ana       *Bia       \x1A"});
    }
    // Every seed is written under its name in the folder; a failed open or short write stops with
    // status 1, leaving the seeds already written in place.
    for (const auto& [name, bytes] : seeds) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "dbf_seeds: cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}

// The dBASE reader through a "dbase" connection: versions, field types, NULLs, deleted records,
// memo files, code pages and the files it must refuse.

#include "tests/platform/dbf_fixture.h"

#include "platform/Codepage.h"
#include "platform/Db.h"
#include "platform/Dbf.h"
#include "platform/DbfReader.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempDir;

namespace {

struct Opened {
    DbConnection connection;
    DbQuery query{&connection};
};

std::unique_ptr<Opened> openTable(const QString& folder, const QString& file, const QString& charset = {}) {
    auto o = std::make_unique<Opened>();
    o->connection.setProtocol(QStringLiteral("dbase"));
    o->connection.setDatabase(folder);
    o->connection.setCharset(charset);
    o->connection.connect();
    o->query.setSql(QStringLiteral("select * from ") + file);
    o->query.open();
    return o;
}

// All rows of a query as text, one line per row, values joined by "|".
QStringList rowsOf(DbQuery& q) {
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const QVariant& v = q.rawValue(i);
            values << (v.isValid() ? q.field(i).asString() : QStringLiteral("<null>"));
        }
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// Every version byte with its memo layout: the same three records (one deleted) must read the same.
TEST(DbfReader, EveryVersionReadsTextNumberDateLogicalAndMemo) {
    struct Case {
        quint8 version;
        bool memo;
        int memoLength;
    };
    const Case cases[] = {{0x03, false, 10}, {0x83, true, 10}, {0x8B, true, 10}, {0x7B, true, 10},  {0xF5, true, 10},
                          {0x30, true, 4},   {0x31, true, 4},  {0x32, true, 4},  {0x04, false, 10}, {0x8C, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TempDir dir;
        DbfWriter w(c.version, 0x03);
        w.field("NOME", 'C', 20).field("CODIGO", 'N', 6).field("NASC", 'D', 8).field("ATIVO", 'L', 1);
        if (c.memo) w.field("OBS", 'M', c.memoLength);
        auto rec = [&](const char* nome, const char* codigo, const char* data, const char* ativo, const QByteArray& obs,
                       bool deleted) {
            std::vector<QByteArray> v{nome, num(codigo, 6), data, ativo};
            if (c.memo) v.push_back(obs.isNull() ? QByteArray() : w.memo(obs, c.memoLength));
            w.record(v, deleted);
        };
        rec("Ana", "1", "20240131", "T", "linha 1\r\nlinha 2", false);
        rec("Apagado", "2", "20240201", "F", "x", true);
        rec("Bruno", "3", "        ", "?", QByteArray(), false);
        w.save(dir.file(QStringLiteral("T.DBF")));

        auto o = openTable(dir.path(), QStringLiteral("T.DBF"));
        DbQuery& q = o->query;
        ASSERT_EQ(q.fieldCount(), c.memo ? 5 : 4);
        EXPECT_EQ(q.column(0).category, FieldCategory::Text);
        EXPECT_EQ(q.column(1).category, FieldCategory::Integer);
        EXPECT_EQ(q.column(2).category, FieldCategory::Date);
        EXPECT_EQ(q.column(3).category, FieldCategory::Logical);
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.fieldByName("nome").asString(), QStringLiteral("Ana"));
        EXPECT_EQ(q.fieldByName("CODIGO").value(), QVariant(qint64(1)));
        EXPECT_EQ(q.fieldByName("NASC").asDate(), QDate(2024, 1, 31));
        EXPECT_EQ(q.fieldByName("ATIVO").value(), QVariant(true));
        if (c.memo) {
            EXPECT_EQ(q.column(4).category, FieldCategory::Blob);
            EXPECT_EQ(q.fieldByName("OBS").asString(), QStringLiteral("linha 1\r\nlinha 2"));
        }
        q.next();
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.fieldByName("NOME").asString(), QStringLiteral("Bruno"));
        EXPECT_TRUE(q.fieldByName("NASC").isNull());
        EXPECT_TRUE(q.fieldByName("ATIVO").isNull());
        if (c.memo) {
            EXPECT_EQ(q.fieldByName("OBS").value(), QVariant(QString()));
        }
        q.next();
        EXPECT_TRUE(q.eof());
    }
}

TEST(DbfReader, NumericWidthsAndDecimalsAreExact) {
    TempDir dir;
    DbfWriter w(0x03);
    w.field("PEQ", 'N', 9)
        .field("GRANDE", 'N', 15)
        .field("PRECO", 'N', 12, 4)
        .field("TAXA", 'F', 10, 2)
        .field("ESTRANHO", 'N', 6, 2);
    w.record({num("123456789", 9), num("-123456789012", 15), num("1.0005", 12), num("12.5", 10), num("***", 6)});
    w.record({num("", 9), num("", 15), num("-0.0001", 12), num("1,200.50", 10), num("3", 6)});
    w.record({num("1.5e3", 9), num(".", 15), num("12,5", 12), num("-", 10), num("+7.25", 6)});
    w.save(dir.file(QStringLiteral("N.DBF")));

    auto o = openTable(dir.path(), QStringLiteral("n.dbf"));
    DbQuery& q = o->query;
    EXPECT_EQ(q.column(0).category, FieldCategory::Integer);
    EXPECT_EQ(q.column(1).category, FieldCategory::LargeInt);
    EXPECT_EQ(q.column(2).category, FieldCategory::Decimal);
    EXPECT_EQ(q.column(2).scale, 4);
    EXPECT_EQ(q.column(3).category, FieldCategory::Decimal);
    EXPECT_EQ(q.field(0).value(), QVariant(qint64(123456789)));
    EXPECT_EQ(q.field(1).value(), QVariant(qint64(-123456789012)));
    EXPECT_EQ(q.field(2).asDecimal(), (Decimal{10005, 4}));
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("1.0005"));
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("12.50"));
    EXPECT_TRUE(q.field(4).isNull());  // overflow marks are no number
    const QStringList warnings = dbfWarnings(o->connection);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("N.DBF: registro 1, campo ESTRANHO"))) << warnings[0].toStdString();
    q.next();
    EXPECT_TRUE(q.field(0).isNull());
    EXPECT_TRUE(q.field(1).isNull());
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("-0.0001"));
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("1200.50"));
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("3.00"));
    q.next();
    EXPECT_EQ(q.field(0).value(), QVariant(qint64(1500)));
    EXPECT_TRUE(q.field(1).isNull());  // a lone point is no number
    EXPECT_EQ(q.field(2).asString(), QStringLiteral("12.5000"));
    EXPECT_TRUE(q.field(3).isNull());
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("7.25"));
    EXPECT_EQ(dbfWarnings(o->connection).size(), 2);
}

// Eighteen digits in a field declared with fifteen decimals cannot be held at that scale in 64
// bits: the value keeps its own scale, whole and unwarned, instead of overflowing.
TEST(DbfReader, DigitsBeyondTheDeclaredScaleKeepTheirValue) {
    TempDir dir;
    DbfWriter w(0x03);
    w.field("V", 'N', 20, 15);
    w.record({num("200000000000000000", 20)});
    w.record({num("1.5", 20)});
    w.save(dir.file(QStringLiteral("G.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("g.dbf"));
    DbQuery& q = o->query;
    EXPECT_EQ(q.field(0).asDecimal(), (Decimal{200000000000000000, 0}));
    EXPECT_EQ(q.field(0).asDecimal().toString(), QStringLiteral("200000000000000000"));
    q.next();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("1.500000000000000"));
}

// Every shape of number in fields short enough to be read sixteen bytes at a time and in wider
// ones, right or left aligned, a short field starting the record and one ending it: the same
// values every way.
TEST(DbfReader, NumberShapesReadAlikeInEveryWidth) {
    struct Case {
        QByteArray text;
        const char* decimal;  // in N(w,2); nullptr for NULL
        const char* integer;  // in N(w,0); nullptr for NULL
    };
    const Case cases[] = {
        {"12.34", "12.34", "12"},    {"-12.34", "-12.34", "-12"},
        {"-0.50", "-0.50", "-1"},    {"12", "12.00", "12"},
        {"12.3", "12.30", "12"},     {".5", "0.50", "1"},
        {"0001", "1.00", "1"},       {"-7", "-7.00", "-7"},
        {"", nullptr, nullptr},      {"1 2", nullptr, nullptr},
        {"1.2.3", nullptr, nullptr}, {"-", nullptr, nullptr},
        {"+5", "5.00", "5"},         {"1,5", "1.50", "2"},
        {"12a", nullptr, nullptr},   {"9999999", "9999999.00", "9999999"},
    };
    const int widths[] = {8, 20, 16, 9};
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left aligned" : "right aligned");
        DbfWriter w(0x03, 0x03);
        for (int width : widths) {
            w.field("D" + QByteArray::number(width), 'N', width, 2);
            w.field("I" + QByteArray::number(width), 'N', width, 0);
        }
        for (const Case& c : cases) {
            std::vector<QByteArray> values;
            for (int width : widths)
                for (int k = 0; k < 2; ++k)
                    values.push_back(left ? c.text + QByteArray(width - int(c.text.size()), ' ') : num(c.text, width));
            w.record(values);
        }
        TempDir dir;
        w.save(dir.file(QStringLiteral("N.DBF")));
        auto o = openTable(dir.path(), QStringLiteral("N.DBF"));
        DbQuery& q = o->query;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.constData());
            ASSERT_FALSE(q.eof());
            for (int i = 0; i < q.fieldCount(); ++i) {
                const char* want = i % 2 ? c.integer : c.decimal;
                if (want)
                    EXPECT_EQ(q.field(i).asString(), QString::fromLatin1(want)) << i;
                else
                    EXPECT_TRUE(q.field(i).isNull()) << i;
            }
            q.next();
        }
        EXPECT_TRUE(q.eof());
    }
}

// Dates are read eight digits at a time and months are remembered: every byte next to the digits
// must still make the date NULL, and only real calendar days are dates.
TEST(DbfReader, DateBytesReadAsCalendarDaysOnly) {
    const std::pair<QByteArray, QDate> cases[] = {
        {"20240131", QDate(2024, 1, 31)},
        {"20000229", QDate(2000, 2, 29)},
        {"19000229", QDate()},
        {"20241301", QDate()},
        {"20240100", QDate()},
        {"00000000", QDate()},
        {"        ", QDate()},
        {"2024 131", QDate()},
        {"20:40101", QDate()},
        {"2024013/", QDate()},
        {"\xB0"
         "2401031",
         QDate()},
        {"99991231", QDate(9999, 12, 31)},
        // months met before, with other days
        {"20240132", QDate()},
        {"20240115", QDate(2024, 1, 15)},
        {"20240229", QDate(2024, 2, 29)},
        {"20230229", QDate()},
        {"20241331", QDate()},
        {"00000001", QDate()},
    };
    DbfWriter w(0x03, 0x03);
    w.field("NASC", 'D', 8);
    for (const auto& c : cases) w.record({c.first});
    TempDir dir;
    w.save(dir.file(QStringLiteral("D.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("D.DBF"));
    for (const auto& c : cases) {
        ASSERT_FALSE(o->query.eof());
        if (c.second.isValid())
            EXPECT_EQ(o->query.field(0).asDate(), c.second) << c.first.constData();
        else
            EXPECT_TRUE(o->query.field(0).isNull()) << c.first.constData();
        o->query.next();
    }
}

TEST(DbfReader, VisualFoxProTypesAndNullFlags) {
    TempDir dir;
    DbfWriter w(0x32, 0x03);
    w.field("ID", 'I', 4)
        .field("VALOR", 'B', 8, 2)
        .field("QUANDO", 'T', 8)
        .field("PRECO", 'Y', 8, 4, 0x02)
        .field("APELIDO", 'V', 10, 0, 0x02)
        .field("BIN", 'Q', 4)
        .field("NOME", 'C', 8, 0, 0x02)
        .field("_NullFlags", '0', 1, 0, 0x05);
    // Bits: APELIDO var=0 null=1, BIN var=2, PRECO null... order is by field: PRECO null=0,
    // APELIDO var=1 null=2, BIN var=3, NOME null=4.
    const QDate day(2023, 5, 17);
    const QByteArray when = le32(qint32(day.toJulianDay())) + le32(qint32((13 * 3600 + 45 * 60 + 7) * 1000));
    const QByteArray apelido = cp(1252, QStringLiteral("Zé")) + QByteArray(7, ' ') + char(2);
    w.record({le32(-42), leDouble(2.5), when, le64(123456), apelido, QByteArray("\x01\x02\0\x02", 4), "Ana",
              QByteArray(1, char(0x02 | 0x08))});
    w.record({le32(7), leDouble(-1), QByteArray(8, '\0'), le64(0), QByteArray(10, ' '), QByteArray(4, 'x'), "",
              QByteArray(1, char(0x01 | 0x04 | 0x10))});
    w.save(dir.file(QStringLiteral("VFP.DBF")));

    auto o = openTable(dir.path(), QStringLiteral("VFP.DBF"));
    DbQuery& q = o->query;
    ASSERT_EQ(q.fieldCount(), 7);  // _NullFlags stays hidden
    EXPECT_EQ(q.column(0).category, FieldCategory::Integer);
    EXPECT_EQ(q.column(1).category, FieldCategory::Decimal);
    EXPECT_EQ(q.column(2).category, FieldCategory::DateTime);
    EXPECT_EQ(q.column(3).category, FieldCategory::Decimal);
    EXPECT_EQ(q.column(4).category, FieldCategory::Text);
    EXPECT_EQ(q.column(5).category, FieldCategory::Blob);
    EXPECT_EQ(q.field(0).value(), QVariant(qint64(-42)));
    EXPECT_EQ(q.field(1).value(), QVariant(2.5));
    EXPECT_EQ(q.field(2).asDateTime(), QDateTime(day, QTime(13, 45, 7)));
    EXPECT_EQ(q.field(3).asDecimal(), (Decimal{123456, 4}));
    EXPECT_EQ(q.field(4).asString(), QStringLiteral("Zé"));  // length from the last byte
    EXPECT_EQ(q.field(5).value(), QVariant(QByteArray("\x01\x02", 2)));
    EXPECT_EQ(q.field(6).asString(), QStringLiteral("Ana"));
    q.next();
    EXPECT_EQ(q.field(0).value(), QVariant(qint64(7)));
    EXPECT_TRUE(q.field(2).isNull());  // a zero day is no date
    EXPECT_TRUE(q.field(3).isNull());
    EXPECT_TRUE(q.field(4).isNull());
    EXPECT_EQ(q.field(5).value(), QVariant(QByteArray("xxxx")));  // full: no length byte
    EXPECT_TRUE(q.field(6).isNull());
}

TEST(DbfReader, DBase7BinaryTypes) {
    TempDir dir;
    DbfWriter w(0x04);
    w.driverName("DBWINUS0");
    w.field("AUTO", '+', 4).field("LONGO", 'I', 4).field("DUPLO", 'O', 8).field("QUANDO", '@', 8);
    auto be = [](quint64 v, int n) {
        QByteArray b(n, '\0');
        for (int i = 0; i < n; ++i) b[n - 1 - i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    auto dbl = [&](double d) {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        bits = d >= 0 ? bits | 0x8000000000000000ull : ~bits;
        return be(bits, 8);
    };
    auto stamp = [&](double ms) {
        quint64 bits;
        std::memcpy(&bits, &ms, 8);
        return be(bits, 8);
    };
    // 2000-01-01 00:00:00 is 63082368000000 ms in this count; 10:30 later the same day.
    w.record({be(quint32(5) ^ 0x80000000u, 4), be(quint32(-3) ^ 0x80000000u, 4), dbl(-2.75),
              stamp(63082368000000.0 + 37800000.0)});
    w.save(dir.file(QStringLiteral("D7.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("D7.DBF"));
    DbQuery& q = o->query;
    EXPECT_EQ(q.field(0).value(), QVariant(qint64(5)));
    EXPECT_EQ(q.field(1).value(), QVariant(qint64(-3)));
    EXPECT_EQ(q.field(2).value(), QVariant(-2.75));
    EXPECT_EQ(q.field(3).asDateTime(), QDateTime(QDate(2000, 1, 1), QTime(10, 30)));
}

// Brazilian DOS files often leave the language-driver byte at 0; some name a code page their bytes
// contradict. The text must come out right either way, and a setting may force the code page.
TEST(DbfReader, CodePagesOfBrazilianText) {
    struct Case {
        const char* label;
        quint8 driver;
        int writtenIn;
        QString forced;
        int readAs;
    };
    const Case cases[] = {
        {"byte 0, cp850 bytes", 0x00, 850, {}, 850},
        {"byte 0, cp1252 bytes", 0x00, 1252, {}, 1252},
        {"byte says cp850", 0x02, 850, {}, 850},
        {"byte says cp1252, bytes are cp850", 0x03, 850, {}, 850},
        {"byte says cp850, bytes are cp1252", 0x02, 1252, {}, 1252},
        {"byte says cp437", 0x01, 850, {}, 850},
        {"setting forces cp1252", 0x00, 850, QStringLiteral("cp1252"), 1252},
    };
    const QStringList names = {QStringLiteral("AÇÃO E AVENTURA"), QStringLiteral("José da Conceição"),
                               QStringLiteral("Informática São João"), QStringLiteral("Pão de Açúcar Nº 5")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        DbfWriter w(0x03, c.driver);
        w.field("NOME", 'C', 30);
        for (const QString& n : names) w.record({cp(c.writtenIn, n)});
        w.save(dir.file(QStringLiteral("CP.DBF")));
        auto o = openTable(dir.path(), QStringLiteral("CP.DBF"), c.forced);
        QStringList got;
        for (DbQuery& q = o->query; !q.eof(); q.next()) got << q.field(0).asString();
        QStringList expected;
        for (const QString& n : names) expected << decodeCodepage(c.readAs, encodeCodepage(c.writtenIn, n));
        EXPECT_EQ(got, expected);
        if (c.readAs == c.writtenIn) {
            EXPECT_EQ(got, names);
        }
    }
}

TEST(DbfReader, OtherCodePagesAndUtf8) {
    TempDir dir;
    DbfWriter cyr(0x03, 0xC9);  // Windows-1251
    cyr.field("NOME", 'C', 20).record({cp(1251, QStringLiteral("Москва"))});
    cyr.save(dir.file(QStringLiteral("CYR.DBF")));
    DbfWriter dos(0x03, 0x26);  // cp866
    dos.field("NOME", 'C', 20).record({cp(866, QStringLiteral("Москва"))});
    dos.save(dir.file(QStringLiteral("DOS.DBF")));
    DbfWriter utf(0x03, 0x03);  // says cp1252, holds UTF-8
    utf.field("NOME", 'C', 20).record({QStringLiteral("Panamá Ação").toUtf8()});
    utf.save(dir.file(QStringLiteral("UTF.DBF")));
    for (auto [file, text] : {std::pair{"CYR.DBF", "Москва"}, {"DOS.DBF", "Москва"}, {"UTF.DBF", "Panamá Ação"}}) {
        auto o = openTable(dir.path(), QString::fromLatin1(file));
        EXPECT_EQ(o->query.field(0).asString(), QString::fromUtf8(text)) << file;
    }
    EXPECT_EQ(DbfReader(dir.file(QStringLiteral("UTF.DBF"))).codepage(), 65001);
}

// Texts of every length up to 40 with accented letters at every position: the fast paths for
// plain ASCII must give what the code page table gives.
TEST(DbfReader, TextDecodingAtEveryLengthAndPosition) {
    DbfTextCodec codec;
    ASSERT_TRUE(codec.setCodepage(850));
    for (int n = 0; n <= 40; ++n) {
        for (int at = 0; at <= n; ++at) {
            QByteArray bytes(n, 'a');
            for (int k = 0; k < n; ++k) bytes[k] = char('a' + k % 26);
            if (at < n) bytes[at] = char(0x87);    // ç
            if (n > 3) bytes[n - 1] = char(0xC6);  // ã at the end
            QString out = QStringLiteral("previous value, longer than any of these texts");
            codec.decode(bytes.constData(), bytes.size(), out);
            ASSERT_EQ(out, decodeCodepage(850, bytes)) << n << " " << at;
        }
    }
}

// The same through the records of a table, where texts are written over the previous record's
// values: fields of widths around the sixteen-byte steps, the last one ending the record (and the
// last record ending the table), padded with blanks or NULs; values a caller kept from the
// previous record must not change.
TEST(DbfReader, RecordTextsOfEveryLengthKeepEarlierCopies) {
    const int widths[] = {1, 2, 7, 15, 16, 17, 31, 32, 33, 40};
    DbfWriter w(0x03, 0x02);
    int f = 0;
    for (int width : widths) w.field("T" + QByteArray::number(f++), 'C', width);
    std::vector<QStringList> expected;
    for (int r = 0; r < 120; ++r) {
        std::vector<QByteArray> values;
        QStringList texts;
        for (int width : widths) {
            const int n = (r * 7 + width) % (width + 1);
            QByteArray bytes(width, r % 2 ? ' ' : '\0');
            for (int k = 0; k < n; ++k) bytes[k] = char('a' + (k + r) % 26);
            if (n > 0) bytes[(r * 3) % n] = char(0x87);          // ç
            if (n > 2 && r % 3 == 0) bytes[n - 1] = char(0xC6);  // ã at the end
            if (n > 3 && r % 5 == 0) bytes[1] = ' ';             // a blank inside is kept
            values.push_back(bytes);
            texts << decodeCodepage(850, bytes.left(n));
        }
        w.record(values);
        expected.push_back(texts);
    }
    TempDir dir;
    w.save(dir.file(QStringLiteral("T.DBF")));
    DbfOptions options;
    options.forcedCodepage = 850;
    DbfReader reader(dir.file(QStringLiteral("T.DBF")), options);
    std::vector<QVariant> row;
    std::vector<QVariant> kept;
    for (size_t r = 0; r < expected.size(); ++r) {
        ASSERT_TRUE(reader.next(row)) << r;
        for (size_t i = 0; i < row.size(); ++i) {
            ASSERT_EQ(row[i].toString(), expected[r][int(i)]) << r << " " << i;
            if (!kept.empty()) {
                ASSERT_EQ(kept[i].toString(), expected[r - 1][int(i)]) << r << " " << i;
            }
        }
        // Every other record no copy is kept, so the next values are written in place.
        if (r % 2)
            kept = row;
        else
            kept.clear();
    }
    EXPECT_FALSE(reader.next(row));
}

TEST(DbfReader, UnreadableMemoBlockIsEmptyAndReported) {
    TempDir dir;
    DbfWriter w(0x8B);
    w.field("NOME", 'C', 10).field("OBS", 'M', 10);
    w.record({"Ana", w.memo("boa", 10)});
    w.record({"Bia", num("999", 10)});  // past the end of the memo file
    w.record({"Caio", num("abc", 10)});
    w.save(dir.file(QStringLiteral("MEMO.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("MEMO.DBF"));
    const QStringList rows = rowsOf(o->query);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Ana|boa"), QStringLiteral("Bia|"), QStringLiteral("Caio|")}));
    const QStringList warnings = dbfWarnings(o->connection);
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("MEMO.DBF: registro 2, campo OBS: memo ilegível")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].startsWith(QStringLiteral("MEMO.DBF: registro 3, campo OBS:")))
        << warnings[1].toStdString();
    EXPECT_TRUE(dbfWarnings(o->connection).isEmpty());  // taken
}

// Files that cannot be read give an error naming the file, never a crash or a wrong answer.
TEST(DbfReader, BadFilesAreRefusedNamingTheFile) {
    DbfWriter good(0x03);
    good.field("NOME", 'C', 10).field("NASC", 'D', 8);
    good.record({"Ana", "20200101"}).record({"Bia", "20200202"});
    const QByteArray bytes = good.bytes();
    auto patched = [&](int at, QByteArray with) {
        QByteArray b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    DbfWriter memoTable(0x83);
    memoTable.field("OBS", 'M', 10).record({num("1", 10)});
    struct Case {
        const char* label;
        QByteArray content;
        const char* message;
    };
    const Case cases[] = {
        {"truncated header", bytes.left(20), "cabeçalho truncado"},
        {"record count beyond the file", patched(4, le32(3)), "registros"},
        {"truncated record area", bytes.left(bytes.size() - 15), "registros"},
        {"header length past the end", patched(8, QByteArray("\xFF\x7F", 2)), "cabeçalho declara"},
        {"fields longer than the record", patched(10, QByteArray(1, char(12))), "os campos somam"},
        {"no field terminator", patched(96, QByteArray(1, 'X')), "não termina"},
        {"unknown version", patched(0, QByteArray(1, char(0x99))), "versão"},
        {"invalid deletion flag", patched(97, QByteArray(1, '\0')), "marca de exclusão"},
        {"missing memo file", memoTable.bytes(), "memo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        writeFile(dir.file(QStringLiteral("RUIM.DBF")), c.content);
        try {
            auto o = openTable(dir.path(), QStringLiteral("RUIM.DBF"));
            rowsOf(o->query);
            FAIL() << "no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("RUIM.DBF"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

// Every cut of a valid file, with and without memo, either reads or fails with DbError.
TEST(DbfReader, EveryTruncationFailsCleanly) {
    TempDir dir;
    DbfWriter w(0x30, 0x03);
    w.field("NOME", 'C', 6).field("N", 'N', 5, 1).field("OBS", 'M', 4).field("T", 'T', 8);
    w.record({"a", num("1.5", 5), w.memo("texto", 4), QByteArray(8, '\0')});
    w.save(dir.file(QStringLiteral("FULL.DBF")));
    const QByteArray table = readFile(dir.file(QStringLiteral("FULL.DBF")));
    const QByteArray memo = readFile(dir.file(QStringLiteral("FULL.FPT")));
    QStringList whole;
    {
        auto o = openTable(dir.path(), QStringLiteral("FULL.DBF"));
        whole = rowsOf(o->query);
    }
    ASSERT_EQ(whole.size(), 1);
    // A cut file either says so, naming a file, or gives the records that lie whole before the
    // cut, each as the uncut table gives it: never a record made up of what is missing.
    for (int cut = 0; cut <= table.size(); ++cut) {
        SCOPED_TRACE(cut);
        writeFile(dir.file(QStringLiteral("CUT.DBF")), table.left(cut));
        writeFile(dir.file(QStringLiteral("CUT.FPT")), memo.left(cut % (memo.size() + 1)));
        try {
            auto o = openTable(dir.path(), QStringLiteral("CUT.DBF"));
            const QStringList rows = rowsOf(o->query);
            const QStringList warnings = dbfWarnings(o->connection);
            ASSERT_LE(rows.size(), whole.size());
            // A value the cut took away (a memo past the end of its file) is given empty, and
            // only with a warning that names the file.
            for (int i = 0; i < rows.size(); ++i) {
                if (rows[i] != whole[i]) {
                    EXPECT_TRUE(!warnings.isEmpty() && warnings.first().contains(QStringLiteral("CUT.")))
                        << rows[i].toStdString() << " without a warning";
                }
            }
        } catch (const DbError& e) {
            const QString& message = e.message();
            EXPECT_TRUE(message.contains(QStringLiteral("CUT."), Qt::CaseInsensitive)) << message.toStdString();
        }
    }
}

TEST(DbfReader, ListarArquivosListsPlainMatchingFiles) {
    TempDir dir;
    for (const char* name : {"CLIENTES.DBF", "FORNEC.DBF", "notas.txt", ".OCULTO.DBF", "minusc.dbf"})
        writeFile(dir.file(QString::fromLatin1(name)), "x");
    QDir(dir.path()).mkdir(QStringLiteral("PASTA.DBF"));
    const QString listed = listarArquivos(dir.path() + QStringLiteral("/*.DBF"));
    EXPECT_TRUE(listed.endsWith(QStringLiteral("\r\n")));
    QStringList lines = listed.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("CLIENTES.DBF"), QStringLiteral("FORNEC.DBF"),
                                  QStringLiteral("minusc.dbf")}));
    EXPECT_EQ(listarArquivos(dir.path() + QStringLiteral("/*.XYZ")), QString());
    EXPECT_EQ(listarArquivos(dir.path() + QStringLiteral("/nao-existe/*.DBF")), QStringLiteral("Nenhum arquivo"));
}

// Descriptors other readers accept but that hold no value this reader can decode: the file reads,
// the column stays empty (NULL) and the problem is reported once for the file, naming the field;
// the fields around it keep their offsets. Among them, the two that a refused whole file used to
// give: an unknown type and a date of five bytes.
TEST(DbfReader, UndecodableDescriptorsLeaveTheirColumnEmpty) {
    struct Case {
        const char* label;
        char type;
        int length;
        int decimals;
        QByteArray bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"zero-length text", 'C', 0, 0, "", "tamanho zero"},
        {"zero-length number", 'N', 0, 0, "", "tamanho zero"},
        {"unknown type", 'Z', 3, 0, "abc", "tipo desconhecido (0x5a)"},
        {"date of 5 bytes", 'D', 5, 0, "20240", "tipo D com tamanho 5"},
        {"logical of 2 bytes", 'L', 2, 0, "T ", "tipo L com tamanho 2"},
        {"integer of 3 bytes", 'I', 3, 0, QByteArray(3, '\1'), "tipo I com tamanho 3"},
        {"more decimals than digits", 'N', 4, 4, "1234", "4 decimais em 4 posições"},
        {"memo of 7 bytes", 'M', 7, 0, "      1", "tipo M com tamanho 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        DbfWriter w(0x03, 0x03);
        w.field("NOME", 'C', 5).field("ODD", c.type, c.length, c.decimals).field("FIM", 'C', 3);
        w.record({"Ana", c.bytes, "um"}).record({"Bia", c.bytes, "dois"}, true).record({"Caio", c.bytes, "tre"});
        w.save(dir.file(QStringLiteral("ODD.DBF")));
        auto o = openTable(dir.path(), QStringLiteral("ODD.DBF"));
        EXPECT_EQ(o->query.fieldNames(),
                  (QStringList{QStringLiteral("NOME"), QStringLiteral("ODD"), QStringLiteral("FIM")}));
        EXPECT_EQ(rowsOf(o->query), (QStringList{QStringLiteral("Ana|<null>|um"), QStringLiteral("Caio|<null>|tre")}));
        const QStringList warnings = dbfWarnings(o->connection);
        ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(warnings[0],
                  QStringLiteral("ODD.DBF: campo ODD: %1; a coluna fica vazia").arg(QString::fromUtf8(c.problem)));
    }
}

// A date field wider than eight bytes holds the date as text in one of the usual forms; blanks are
// NULL, anything else NULL and reported. The same forms in the same file, record after record.
TEST(DbfReader, WideDateFieldsReadTextDates) {
    const std::pair<QByteArray, QDate> cases[] = {
        {"2024-01-31", QDate(2024, 1, 31)},
        {"31/01/2024", QDate(2024, 1, 31)},
        {"20240131", QDate(2024, 1, 31)},
        {"  20000229", QDate(2000, 2, 29)},
        {"1/2/2024", QDate(2024, 2, 1)},
        {"", QDate()},
        {"00/00/0000", QDate()},
        {"2024-13-01", QDate()},
        {"31/02/2024", QDate()},
        {"ontem", QDate()},
    };
    DbfWriter w(0x03, 0x03);
    w.field("DATA", 'D', 10).field("CURTA", 'D', 8);
    for (const auto& c : cases) w.record({c.first, "20240115"});
    TempDir dir;
    w.save(dir.file(QStringLiteral("WD.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("WD.DBF"));
    EXPECT_EQ(o->query.column(0).category, FieldCategory::Date);
    int invalid = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.constData());
        ASSERT_FALSE(o->query.eof());
        if (c.second.isValid())
            EXPECT_EQ(o->query.field(0).asDate(), c.second);
        else
            EXPECT_TRUE(o->query.field(0).isNull());
        EXPECT_EQ(o->query.field(1).asDate(), QDate(2024, 1, 15));
        if (!c.second.isValid() && !c.first.trimmed().isEmpty() && !c.first.startsWith("00")) ++invalid;
        o->query.next();
    }
    const QStringList warnings = dbfWarnings(o->connection);
    EXPECT_EQ(warnings.size(), invalid) << warnings.join(QLatin1Char('\n')).toStdString();
    for (const QString& w : warnings)
        EXPECT_TRUE(w.contains(QStringLiteral("campo DATA: data inválida"))) << w.toStdString();
}

// General, picture, binary and binary-flagged fields are bytes, never text through a code page,
// whatever the version; the text memo beside them stays text.
TEST(DbfReader, BinaryFieldsAreBytes) {
    const QByteArray blob("\x89PNG\r\n\x1A\n\x00\xFF\xC7", 11);
    struct Case {
        quint8 version;
        char type;
        quint8 flags;
        int memoLength;
    };
    const Case cases[] = {{0x8B, 'B', 0, 10}, {0x8B, 'G', 0, 10}, {0xF5, 'P', 0, 10},  {0xF5, 'G', 0, 10},
                          {0x30, 'W', 0, 4},  {0x30, 'G', 0, 4},  {0x30, 'M', 0x04, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " in version " + std::to_string(c.version));
        TempDir dir;
        DbfWriter w(c.version, 0x03);
        w.field("BIN", c.type, c.memoLength, 0, c.flags).field("OBS", 'M', c.memoLength);
        w.record({w.memo(blob, c.memoLength), w.memo(cp(1252, QStringLiteral("Ação")), c.memoLength)});
        w.record({QByteArray(), QByteArray()});
        w.save(dir.file(QStringLiteral("BIN.DBF")));
        auto o = openTable(dir.path(), QStringLiteral("BIN.DBF"));
        DbQuery& q = o->query;
        EXPECT_EQ(q.column(0).category, FieldCategory::Blob);
        EXPECT_EQ(q.rawValue(0), QVariant(blob));
        EXPECT_EQ(q.rawValue(1), QVariant(QStringLiteral("Ação")));
        q.next();
        EXPECT_EQ(q.rawValue(0), QVariant(QByteArray()));
        EXPECT_EQ(q.rawValue(1), QVariant(QString()));
    }

    // Visual FoxPro's varbinary (Q) and a varchar flagged binary: bytes, their length in the last
    // byte when _NullFlags says so.
    TempDir dir;
    DbfWriter w(0x30, 0x03);
    w.field("VB", 'V', 6, 0, 0x04).field("Q", 'Q', 6).field("_NullFlags", '0', 1, 0, 0x05);
    w.record({QByteArray("\xC7\x00\xFF", 3) + QByteArray(2, '\0') + char(3), QByteArray("\x01\x02\x03\x04\x05\x06", 6),
              QByteArray(1, char(0x01))});
    w.save(dir.file(QStringLiteral("VB.DBF")));
    auto o = openTable(dir.path(), QStringLiteral("VB.DBF"));
    EXPECT_EQ(o->query.column(0).category, FieldCategory::Blob);
    EXPECT_EQ(o->query.rawValue(0), QVariant(QByteArray("\xC7\x00\xFF", 3)));
    EXPECT_EQ(o->query.rawValue(1), QVariant(QByteArray("\x01\x02\x03\x04\x05\x06", 6)));
}

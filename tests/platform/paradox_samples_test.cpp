// Real Paradox tables written by Paradox itself (../shared/paradox-samples): the figures of their
// README, read through the reader and through a "dbase" connection on their folder.

#include "platform/Csv.h"
#include "platform/Db.h"
#include "platform/Dbf.h"
#include "platform/ParadoxReader.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The samples live under the shared folder given by the test support. Every test here starts with
// REQUIRE_SAMPLES and is skipped when that folder is missing.
QString samplesDir() { return testsupport::sharedDir() + QStringLiteral("/paradox-samples"); }
QString sample(const char* name) { return samplesDir() + QLatin1Char('/') + QLatin1String(name); }

// A single file stands for the whole folder. When TypSammlung.DB is absent, the calling test is
// marked skipped and returns at once.
#define REQUIRE_SAMPLES() \
    if (!QFileInfo(sample("TypSammlung.DB")).exists()) GTEST_SKIP() << "no paradox-samples folder"

struct Table {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
    QStringList warnings;

    // Finds a column by name and returns the value as CSV text. A missing name fails the
    // expectation, and the index is then clamped to 0 so that at() does not throw.
    QString at(size_t row, const char* column) const {
        const int c = int(columns.indexOf(QString::fromUtf8(column)));
        EXPECT_GE(c, 0) << column;
        return textoCsv(rows.at(row).at(size_t(std::max(c, 0))));
    }
    // Returns the raw QVariant so tests can tell NULL (invalid) from an empty value. An unknown
    // name silently falls back to column 0.
    const QVariant& raw(size_t row, const char* column) const {
        return rows.at(row).at(size_t(std::max<qsizetype>(columns.indexOf(QString::fromUtf8(column)), 0)));
    }
};

// Every record through a "dbase" connection on the samples' folder.
Table read(const char* name, const QString& charset = {}) {
    // The reading goes through a "dbase" connection on the samples folder. The charset is passed
    // on as given, which is empty by default, so the folder's page can be chosen by the caller.
    DbConnection connection;
    connection.setProtocol(QStringLiteral("dbase"));
    connection.setDatabase(samplesDir());
    connection.setCharset(charset);
    connection.connect();
    DbQuery q(&connection);
    q.setSql(QStringLiteral("select * from ") + QLatin1String(name));
    q.open();
    Table t;
    t.columns = q.fieldNames();
    for (; !q.eof(); q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.fieldCount(); ++i) row.push_back(q.rawValue(i));
        t.rows.push_back(row);
    }
    // Warnings are taken from the connection only after every row has been fetched.
    t.warnings = dbfWarnings(connection);
    return t;
}

// Lists each distinct field type letter once, in the order it first appears among the fields, so
// "AN$SI#DT@ML+BY" describes the type mix of the whole table.
QString letters(const ParadoxReader& r) {
    QString out;
    for (const ParadoxFieldInfo& f : r.fields())
        if (!out.contains(QLatin1Char(f.letter))) out += QLatin1Char(f.letter);
    return out;
}

}  // namespace

// The header figures of each file, as the README gives them.
TEST(ParadoxSamples, HeadersAsTheReadmeGivesThem) {
    REQUIRE_SAMPLES();
    struct Case {
        const char* file;
        int version;
        bool keyed;
        int declared;
        qint64 records;
        int fields;
        const char* types;
    };
    const Case cases[] = {
        {"TypSammlung.DB", 12, true, 1252, 5, 14, "AN$SI#DT@ML+BY"},
        {"biolife.db", 9, true, 437, 28, 8, "NAMG"},
        {"country.db", 9, true, 850, 18, 5, "AN"},
        {"empty.db", 12, false, 1252, 0, 7, "IAMG"},
        {"mushrooms.db", 12, false, 1252, 5, 7, "IAMG"},
        {"of.db", 4, false, 0, 2197, 19, "ADN"},
        {"of_cp866.db", 9, false, 866, 2197, 19, "ADN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ParadoxReader r(sample(c.file));
        EXPECT_EQ(r.version(), c.version);
        EXPECT_EQ(r.keyed(), c.keyed);
        EXPECT_EQ(r.declaredCodepage(), c.declared);
        EXPECT_EQ(r.recordCount(), c.records);
        EXPECT_EQ(int(r.fields().size()), c.fields);
        EXPECT_EQ(letters(r), QLatin1String(c.types));
        // Besides the header's record count, the records are also counted by reading them all. The
        // two must agree, which also covers the 2197-record tables and the empty one.
        qint64 n = 0;
        std::vector<QVariant> row;
        while (r.next(row)) ++n;
        EXPECT_EQ(n, c.records);
    }
}

TEST(ParadoxSamples, EveryTypeOfTypSammlung) {
    REQUIRE_SAMPLES();
    const Table t = read("TypSammlung.DB");
    EXPECT_EQ(t.columns.join(QLatin1Char('|')),
              QStringLiteral("Alpha|Numerisch|Währung|Integer kurz|Integer lang|BCD|Datum|Zeit|Datum/Zeit|Memo|"
                             "Logisch|Zähler|Binär|Bytes"));
    ASSERT_EQ(t.rows.size(), 5u);
    // Rows come back sorted by Alpha, which fixes the indices used below: 1 is Erste Zeile, 2 is
    // Fünfter Datensatz, 3 is Null-Werte and 4 is Zweite Zeile.
    QStringList order;
    for (size_t r = 0; r < t.rows.size(); ++r) order << t.at(r, "Alpha");
    EXPECT_EQ(order,
              (QStringList{"AAA Irgendein Text", "Erste Zeile", "Fünfter Datensatz", "Null-Werte", "Zweite Zeile"}));
    // Zweite Zeile: -40 in every number, and a date, time, timestamp and logical.
    for (const char* c : {"Numerisch", "Währung", "Integer kurz", "Integer lang"}) EXPECT_EQ(t.at(4, c), "-40") << c;
    EXPECT_EQ(t.at(4, "BCD"), "-40.000000");
    EXPECT_EQ(t.at(4, "Datum"), "1999-09-09");
    EXPECT_EQ(t.at(4, "Zeit"), "11:11:11");
    EXPECT_EQ(t.at(4, "Datum/Zeit"), "2003-06-10 11:11:11");
    EXPECT_EQ(t.at(4, "Logisch"), "True");
    // Null-Werte holds zeros, not NULLs.
    for (const char* c : {"Numerisch", "Währung", "Integer kurz", "Integer lang"}) EXPECT_EQ(t.at(3, c), "0") << c;
    EXPECT_EQ(t.at(3, "BCD"), "0.000000");
    // Erste Zeile: a NULL BCD.
    EXPECT_FALSE(t.raw(1, "BCD").isValid());
    // Fünfter Datensatz: a 6-decimal BCD, the only memo, and a date and timestamp before year 1.
    EXPECT_EQ(t.at(2, "BCD"), "13.123457");
    EXPECT_EQ(t.at(2, "Memo"), "Dies ist eine Memo im 'Fünften Datensat'");
    // The dates before year 1 in record 3 (index 2) read as NULL, and each leaves a warning.
    // Exactly those two warnings are expected.
    EXPECT_FALSE(t.raw(2, "Datum").isValid());
    EXPECT_FALSE(t.raw(2, "Datum/Zeit").isValid());
    const QString warnings = t.warnings.join(QLatin1Char('\n'));
    EXPECT_TRUE(warnings.contains(QStringLiteral("TypSammlung.DB: registro 3, campo Datum:")))
        << warnings.toStdString();
    EXPECT_TRUE(warnings.contains(QStringLiteral("TypSammlung.DB: registro 3, campo Datum/Zeit:")))
        << warnings.toStdString();
    EXPECT_EQ(t.warnings.size(), 2) << warnings.toStdString();
    // Auto-increment numbers.
    QStringList seq;
    for (size_t r = 0; r < t.rows.size(); ++r) seq << t.at(r, "Zähler");
    EXPECT_EQ(seq, (QStringList{"1", "3", "5", "4", "2"}));
}

// Memos and pictures of the .MB files: texts as texts, graphics as the BMP without Paradox's prefix.
TEST(ParadoxSamples, MemosAndPicturesFromTheMbFiles) {
    REQUIRE_SAMPLES();
    const Table bio = read("biolife.db");
    ASSERT_EQ(bio.rows.size(), 28u);
    EXPECT_TRUE(bio.warnings.isEmpty()) << bio.warnings.join('\n').toStdString();
    EXPECT_EQ(bio.at(0, "Species No"), "90020");
    EXPECT_EQ(bio.at(0, "Category"), "Triggerfish");
    EXPECT_EQ(bio.at(0, "Common_Name"), "Clown Triggerfish");
    EXPECT_TRUE(bio.at(0, "Notes").startsWith(QStringLiteral("Also known as the big spotted triggerfish.")));
    // Every graphic field must come back as a whole BMP of the same size, starting with "BM" with
    // no prefix before it.
    for (size_t r = 0; r < bio.rows.size(); ++r) {
        const QByteArray picture = bio.raw(r, "Graphic").toByteArray();
        EXPECT_EQ(picture.size(), 38878) << r;
        EXPECT_TRUE(picture.startsWith("BM")) << r;
    }
    const Table mush = read("mushrooms.db");
    ASSERT_EQ(mush.rows.size(), 5u);
    EXPECT_TRUE(mush.warnings.isEmpty()) << mush.warnings.join('\n').toStdString();
    for (size_t r = 0; r < mush.rows.size(); ++r) {
        const QByteArray picture = mush.raw(r, "Picture").toByteArray();
        EXPECT_EQ(picture.size(), 230454) << r;
        EXPECT_TRUE(picture.startsWith("BM")) << r;
        EXPECT_FALSE(mush.at(r, "Notes").isEmpty()) << r;
    }
    // A table with no records still gives all its columns and no warnings.
    const Table empty = read("empty.db");
    EXPECT_EQ(empty.columns.size(), 7);
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_TRUE(empty.warnings.isEmpty()) << empty.warnings.join('\n').toStdString();
}

TEST(ParadoxSamples, CountriesInKeyOrder) {
    REQUIRE_SAMPLES();
    const Table t = read("country.db");
    ASSERT_EQ(t.rows.size(), 18u);
    EXPECT_EQ(t.at(0, "Name") + "|" + t.at(0, "Capital") + "|" + t.at(0, "Continent") + "|" + t.at(0, "Area") + "|" +
                  t.at(0, "Population"),
              QStringLiteral("Argentina|Buenos Aires|South America|2777815|32300003"));
}

// The table without a code page reads as the cp866 one once the page is chosen for the folder.
TEST(ParadoxSamples, TheTableWithoutCodePageReadsAsCp866WhenChosen) {
    REQUIRE_SAMPLES();
    // The table with code page 866 in its header and the one with page 0 read under the folder
    // charset cp866 must give the same columns and rows. The Cyrillic names and values check that
    // both are decoded.
    const Table declared = read("of_cp866.db");
    const Table chosen = read("of.db", QStringLiteral("cp866"));
    ASSERT_EQ(declared.rows.size(), 2197u);
    EXPECT_EQ(declared.columns, chosen.columns);
    EXPECT_EQ(declared.rows, chosen.rows);
    EXPECT_EQ(declared.columns.first(), QStringLiteral("Инвентарный номер"));
    EXPECT_EQ(declared.at(0, "Инвентарный номер"), "001370009");
    EXPECT_EQ(declared.at(0, "Наименование"), "АП-Т УЗТ-ПЕРЕНОСНОЙ");
    EXPECT_EQ(declared.at(0, "Дата приобретения"), "1972-01-01");
    // The reader on its own confirms that of.db itself declares no code page.
    ParadoxReader r(sample("of.db"));
    EXPECT_EQ(r.declaredCodepage(), 0);
}

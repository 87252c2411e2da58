// Real files written by other programs (../shared/dbf-samples): the values they hold, and the
// broken ones refused.

#include "platform/Db.h"
#include "platform/Dbf.h"
#include "platform/DbfReader.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Every sample path in this file is relative to this folder.
QString samplesDir() { return testsupport::sharedDir() + QStringLiteral("/dbf-samples"); }

// The manifest stands for the whole folder. When it is missing, each test that starts with this
// macro is skipped, not failed. It expands to a bare if with GTEST_SKIP, which returns from the
// test body, so it must be the test's first statement.
#define REQUIRE_SAMPLES() \
    if (!QFileInfo(samplesDir() + QStringLiteral("/MANIFEST.tsv")).exists()) GTEST_SKIP() << "no dbf-samples folder"

// A whole sample held in memory: column names in query order, each row's raw values aligned with
// those names, and the warnings the connection gathered while the file was read.
struct Table {
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
    QStringList warnings;

    // An unknown column name fails the current test through EXPECT_GE. It still returns column 0's
    // value, because std::max turns -1 into 0, so the caller goes on. A row past the end throws
    // std::out_of_range from vector::at.
    const QVariant& at(int row, const char* column) const {
        const int c = int(columns.indexOf(QString::fromLatin1(column)));
        EXPECT_GE(c, 0) << column;
        return rows.at(size_t(row)).at(size_t(std::max(c, 0)));
    }
};

// Reads one sample through a "dbase" connection on its folder.
Table read(const QString& relative) {
    // The path is split in two: its folder becomes the connection's database and only the file
    // name goes into the SELECT.
    const QFileInfo info(samplesDir() + QLatin1Char('/') + relative);
    DbConnection connection;
    connection.setProtocol(QStringLiteral("dbase"));
    connection.setDatabase(info.absolutePath());
    // The charset is set empty. Every code-page expectation in the texts test must be met without
    // a code page chosen by the caller.
    connection.setCharset(QString());
    connection.connect();
    DbQuery q(&connection);
    q.setSql(QStringLiteral("select * from ") + info.fileName());
    q.open();
    Table t;
    t.columns = q.fieldNames();
    // Each row keeps rawValue, the QVariant as the reader built it. This lets tests check its type
    // (QDate, Bool, LongLong, Decimal) as well as its value.
    for (; !q.eof(); q.next()) {
        std::vector<QVariant> row;
        for (int i = 0; i < q.fieldCount(); ++i) row.push_back(q.rawValue(i));
        t.rows.push_back(row);
    }
    // Warnings are fetched only after every row has been read, so they include problems raised
    // while walking the records, such as the bad date and the memo blocks checked below.
    t.warnings = dbfWarnings(connection);
    return t;
}

}  // namespace

// Brazilian and other Western texts, whatever the language-driver byte says.
TEST(DbfSamples, TextsInTheirCodePages) {
    REQUIRE_SAMPLES();
    struct Case {
        const char* file;
        const char* column;
        const char* text;
    };
    // Each case names one text that must appear somewhere in its column. The trailing remarks give
    // the code page the text is really in against what the header says.
    const Case cases[] = {
        {"videolocadora/CLASSE.DBF", "NOMECLAS", "AÇÃO"},                        // cp850, byte 0
        {"videolocadora/PAGAR.DBF", "TIPODOC", "ATUALIZAÇÃO DO PROGRAMA"},       // cp850, byte 0
        {"laudomaker/MTPRIMA.DBF", "SDESCR", "Fasson Térmico Eco/S0518/SCK60"},  // cp1252, byte 0
        {"pyshp/latin1.dbf", "Name", "Ñandú"},
        {"infused-dbf/dbase_31.dbf", "PRODUCTNAM", "Gustaf's Knäckebröd"},
        {"javadbf/provincias_es.dbf", "Texto", "Álava"},
        {"php-xbase/socios.dbf", "PAIS", "PANAMá"},  // UTF-8 under a cp1252 byte
        {"infused-dbf/dbase_03_cyrillic.dbf", nullptr, "Номер"},
        {"npm-parsedbf/utf.dbf", "field", "💩"},
        {"infused-dbf/dbase_32.dbf", "NAME", "Bad Meets Evil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Table t = read(QString::fromLatin1(c.file));
        // A null column name means column 0. The Cyrillic sample's column is not spelled here, so
        // its text is searched there.
        const int column = c.column ? int(t.columns.indexOf(QString::fromLatin1(c.column))) : 0;
        ASSERT_GE(column, 0);
        QStringList values;
        // Values are gathered into a list and searched, so record order does not matter. An
        // invalid QVariant becomes an empty string.
        for (const auto& row : t.rows) values << row[size_t(column)].toString();
        // On failure, the first 400 characters of the column are printed, enough to see how the
        // text was decoded.
        EXPECT_TRUE(values.contains(QString::fromUtf8(c.text)))
            << values.join(QLatin1Char('|')).left(400).toStdString();
    }
    // Catalan text of a DOS program: cp850 read by the bytes.
    const Table f5 = read(QStringLiteral("infused-dbf/dbase_f5.dbf"));
    // The Catalan word may sit in any column of any row, so every value of every row is searched.
    bool penedes = false;
    for (const auto& row : f5.rows)
        for (const QVariant& v : row)
            if (v.toString().contains(QStringLiteral("penedès"))) penedes = true;
    EXPECT_TRUE(penedes);
    // Laudomaker's customers: cp1252 although DOS files are usually cp850.
    const Table clientes = read(QStringLiteral("laudomaker/CLIENTES.DBF"));
    bool industria = false;
    // The column is fixed by position, as index 1. A sample whose second column held something
    // else would find nothing and fail.
    for (const auto& row : clientes.rows)
        if (row[1].toString().contains(QStringLiteral("INDÚSTRIA"))) industria = true;
    EXPECT_TRUE(industria);
}

// Live record counts: the header's count minus the deleted records the manifest names.
TEST(DbfSamples, LiveRecordsAndTypes) {
    REQUIRE_SAMPLES();
    // Zero counts cover files that have fields but no live records. Each other count is the
    // header's count less its deleted records.
    const std::pair<const char*, int> counts[] = {
        {"dbffile/PYACFL.DBF", 15},
        {"harbour/test.dbf", 500},
        {"infused-dbf/dbase_02.dbf", 9},
        {"infused-dbf/dbase_03.dbf", 14},
        {"infused-dbf/dbase_30.dbf", 34},
        {"infused-dbf/dbase_31.dbf", 77},
        {"infused-dbf/dbase_83.dbf", 67},
        {"infused-dbf/dbase_8b.dbf", 10},
        {"infused-dbf/dbase_f5.dbf", 975},
        {"javadbf/test_delete.dbf", 2},
        {"dbfread/memotest.dbf", 2},
        {"php-xbase/dBaseVII_ts.dbf", 9},
        {"dbase-rs/KUNDEN-schema-only.DBF", 0},
        {"javadbf/agencias.dbf", 0},
        {"infused-dbf/polygon.dbf", 1},
    };
    // The count is rows.size() of a fresh read. Deleted records must therefore be skipped by the
    // reader itself, since nothing is filtered here.
    for (auto [file, live] : counts) {
        SCOPED_TRACE(file);
        EXPECT_EQ(int(read(QString::fromLatin1(file)).rows.size()), live);
    }

    const Table harbour = read(QStringLiteral("harbour/test.dbf"));
    EXPECT_EQ(harbour.columns.size(), 11);
    // This checks the reader's type mapping: date fields become QDate, logicals Bool and integral
    // numerics LongLong.
    EXPECT_EQ(harbour.at(0, "HIREDATE").metaType().id(), QMetaType::QDate);
    EXPECT_EQ(harbour.at(0, "MARRIED").metaType().id(), QMetaType::Bool);
    EXPECT_EQ(harbour.at(0, "AGE").metaType().id(), QMetaType::LongLong);

    const Table northwind = read(QStringLiteral("infused-dbf/dbase_31.dbf"));
    EXPECT_EQ(northwind.at(0, "PRODUCTID"), QVariant(qint64(1)));
    EXPECT_EQ(northwind.at(0, "PRODUCTNAM").toString(), QStringLiteral("Chai"));
    // 180000 units at scale 4 is 18.0000.
    EXPECT_EQ(northwind.at(0, "UNITPRICE").value<Decimal>(), (Decimal{180000, 4}));
    EXPECT_EQ(northwind.at(0, "DISCONTINU"), QVariant(false));

    const Table dbase4 = read(QStringLiteral("infused-dbf/dbase_8b.dbf"));
    // The memo comes back with its trailing CR LF unstripped.
    EXPECT_EQ(dbase4.at(0, "MEMO").toString(), QStringLiteral("First memo\r\n"));

    const Table stamps = read(QStringLiteral("php-xbase/dBaseVII_ts.dbf"));
    // Both ends of the file are checked: the first row at midnight of 1900-01-01, and the ninth
    // row (index 8) at 2000-01-10.
    EXPECT_EQ(stamps.at(0, "TS").toDateTime(), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(stamps.at(8, "TS").toDateTime(), QDateTime(QDate(2000, 1, 10), QTime(0, 0)));

    // A date that is no date reads NULL and is reported.
    const Table invalid = read(QStringLiteral("dbfread/invalid_value.dbf"));
    ASSERT_EQ(invalid.rows.size(), 2u);
    // A NULL reaches the caller as an invalid QVariant. The row is still counted, so a bad value
    // costs only that one field.
    EXPECT_FALSE(invalid.at(0, "BIRTHDATE").isValid());
    ASSERT_FALSE(invalid.warnings.isEmpty());
    EXPECT_TRUE(invalid.warnings[0].contains(QStringLiteral("BIRTHDATE")));

    // Visual FoxPro NULL flags: every field nullable.
    const Table nulls = read(QStringLiteral("javadbf/testfile.dbf"));
    EXPECT_EQ(nulls.columns.size(), 11);
    // The null-flags field is kept out of the column list, leaving the 11 user columns.
    EXPECT_FALSE(nulls.columns.contains(QStringLiteral("_NullFlags")));

    // dBASE 7 with memo blocks beyond its short memo file: values empty, problems reported.
    const Table bug102 = read(QStringLiteral("javadbf/bug102.dbf"));
    // All 18 records still come through, and the memo problems appear only as warnings.
    EXPECT_EQ(bug102.rows.size(), 18u);
    EXPECT_FALSE(bug102.warnings.isEmpty());
}

TEST(DbfSamples, BrokenFilesAreRefused) {
    REQUIRE_SAMPLES();
    // Each file must make read throw DbError; returning normally is a failure. The message must
    // carry the file's own name, which QFileInfo takes without its folder.
    for (const char* file : {"dbase-rs/stations_with_deleted.dbf", "javadbf/continents_no_header_record_terminator.dbf",
                             "ndbfreader/SupportedTypes.dbf", "npm-parsedbf/empty.dbf", "infused-dbf/mazovia.dbf",
                             "infused-dbf/dbase_83_missing_memo.dbf", "infused-dbf/dbase_8c.dbf"}) {
        SCOPED_TRACE(file);
        try {
            read(QString::fromLatin1(file));
            ADD_FAILURE() << "read without error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QFileInfo(QString::fromLatin1(file)).fileName()))
                << e.message().toStdString();
        }
    }
}

// A real file whose production-index flag is set reads without its index, and stays as it was.
TEST(DbfSamples, IndexFlagOfARealFileIsLeftAlone) {
    REQUIRE_SAMPLES();
    testsupport::TempDir dir;
    // The sample is copied so that any write the reader might make lands in the temporary folder
    // and not in the shared sample.
    const QString copy = dir.file(QStringLiteral("KUNDEN.DBF"));
    ASSERT_TRUE(QFile::copy(samplesDir() + QStringLiteral("/dbase-rs/KUNDEN-schema-only.DBF"), copy));
    // A copy can keep the source's read-only mode. Owner write is granted so that a reader that
    // did write to the file could do so, and the byte comparison below would catch it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Byte 28 must be 1 in the copy, otherwise the test would not exercise a set flag.
    ASSERT_EQ(before.at(28), char(1));
    DbConnection connection;
    connection.setProtocol(QStringLiteral("dbase"));
    connection.setDatabase(dir.path());
    connection.connect();
    DbQuery q(&connection);
    q.setSql(QStringLiteral("select * from KUNDEN.DBF"));
    q.open();
    // The schema-only file opens with its 49 fields and no rows, with no index present.
    EXPECT_EQ(q.fieldCount(), 49);
    EXPECT_TRUE(q.eof());
    // The file is read again after the query and must equal the earlier bytes, header flag
    // included.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

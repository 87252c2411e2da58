// transmuta-cli dbf: a file as CSV, a folder queried with --sql, every real sample read or refused.

#include "tests/platform/dbf_fixture.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempDir;

namespace {

int dbf(const QStringList& args, QString* out, QString* err) {
    return testsupport::runProgram(testsupport::cliPath(), QStringList{QStringLiteral("dbf")} + args, out, err);
}

}  // namespace

TEST(DbfCli, FileAsCsvAndFolderWithSql) {
    TempDir dir;
    DbfWriter w(0x83, 0x00);
    w.field("CODIGO", 'N', 5).field("NOME", 'C', 20).field("NASC", 'D', 8).field("ATIVO", 'L', 1)
        .field("SALDO", 'N', 10, 2).field("OBS", 'M', 10);
    w.record({num("1", 5), cp(850, QStringLiteral("José, \"Zé\"")), "19800229", "T", num("-12.5", 10),
              w.memo("linha 1\r\nlinha 2  ", 10)});
    w.record({num("2", 5), "Apagado", "20000101", "F", num("1", 10), QByteArray()}, true);
    w.record({num("3", 5), "Maria   ", "        ", "F", num("", 10), QByteArray()});
    w.save(dir.file(QStringLiteral("CLI.DBF")));

    QString out, err;
    ASSERT_EQ(dbf({dir.file(QStringLiteral("CLI.DBF"))}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("CODIGO,NOME,NASC,ATIVO,SALDO,OBS\r\n"
                                  "1,\"José, \"\"Zé\"\"\",1980-02-29,True,-12.50,\"linha 1\r\nlinha 2  \"\r\n"
                                  "3,Maria,,False,,\r\n"));
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    ASSERT_EQ(dbf({dir.path(), QStringLiteral("--sql"),
                   QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO,CLI.DBF.\"NOME\" from cli.dbf where ATIVO = 'F'")},
                  &out, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("coringa,AUTOCODIGO,NOME\r\n,0,Maria\r\n"));

    EXPECT_EQ(dbf({dir.path(), QStringLiteral("--sql"), QStringLiteral("delete from CLI.DBF")}, &out, &err), 2);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_EQ(dbf({dir.file(QStringLiteral("NADA.DBF"))}, &out, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("NADA.DBF")));
}

// Every table of the samples folder that is valid reads; the broken ones (the manifest says BROKEN,
// or the memo file is missing) are refused with exit code 2 and a message naming the file.
TEST(DbfCli, EverySampleReadsOrIsRefused) {
    const QString folder = testsupport::sharedDir() + QStringLiteral("/dbf-samples");
    QFile manifest(folder + QStringLiteral("/MANIFEST.tsv"));
    if (!manifest.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no dbf-samples folder";
    QTextStream in(&manifest);
    in.readLine();  // header
    int checked = 0;
    while (!in.atEnd()) {
        const QStringList cols = in.readLine().split(QLatin1Char('\t'));
        if (cols.size() < 10) continue;
        const QString file = cols[0];
        const bool broken = cols[9].contains(QStringLiteral("BROKEN")) || cols[7].startsWith(QStringLiteral("MISSING"));
        SCOPED_TRACE(file.toStdString());
        QString out, err;
        const int code = dbf({folder + QLatin1Char('/') + file}, &out, &err);
        if (broken) {
            EXPECT_EQ(code, 2);
            EXPECT_TRUE(err.contains(QFileInfo(file).fileName())) << err.toStdString();
        } else {
            EXPECT_EQ(code, 0) << err.toStdString();
            const int live = cols[3].toInt();
            // At least the header line, and no more lines than records when no value spans lines.
            EXPECT_FALSE(out.isEmpty());
            if (!out.contains(QLatin1Char('"'))) {
                EXPECT_LE(out.count(QStringLiteral("\r\n")), live + 1);
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 40);
}

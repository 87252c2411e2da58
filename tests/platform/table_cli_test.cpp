// transmuta-cli table: one table of a file source as CSV, the format of `dbf`; a Paradox table,
// a dBASE table, the table list, and the files it cannot read.

#include "tests/platform/dbf_fixture.h"

#include "tests/support/ParadoxEscrita.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using testsupport::TempDir;

namespace {

// Runs the CLI with "table" put before args, fills out and err, and returns the exit code.
int table(const QStringList& args, QString* out, QString* err) {
    return testsupport::runProgram(testsupport::cliPath(), QStringList{QStringLiteral("table")} + args, out, err);
}

}  // namespace

// Ten fields, one per Paradox type the writer offers; the second record leaves date, time,
// timestamp, BCD, memo and bytes empty, and these print as empty cells.
TEST(TableCli, ParadoxTableAsCsv) {
    using namespace pxtest;
    TempDir dir;
    ParadoxWriter w(12, 1252, "ANSIINTL");
    w.campo("Codigo", AutoIncremento, 4).campo("Nome", Alpha, 20).campo("Nasc", Data, 4).campo("Hora", Hora, 4);
    w.campo("Quando", DataHora, 8).campo("Saldo", Numero, 8).campo("Ativo", Logico, 1).campo("Exato", Bcd, 2);
    w.campo("Obs", Memo, 11).campo("Dados", Bytes, 2);
    // The name holds a comma and quotes, so its cell is quoted and the quotes doubled. The time is
    // in milliseconds: 8*3600000 + 5*60000 + 9000 = 29109000, printed as 08:05:09.
    w.registro({longo(1), "Jos\xe9, \"Z\xe9\"", data(QDate(1980, 2, 29)), hora(8 * 3600000 + 5 * 60000 + 9000),
                dataHora(QDateTime(QDate(2024, 1, 31), QTime(13, 14, 15))), duplo(-12.5), logico(true), bcd(1234, 2),
                w.blob("linha 1\r\nlinha 2", 11), QByteArray("\x01\xff", 2)});
    w.registro({longo(2), "Maria", {}, {}, {}, duplo(0.1), logico(false), {}, {}, {}});
    w.salvar(dir.file(QStringLiteral("CLI.DB")));

    QString out, err;
    ASSERT_EQ(table({dir.file(QStringLiteral("CLI.DB"))}, &out, &err), 0) << err.toStdString();
    // CRLF ends each row, logicals print as True/False, bcd(1234, 2) as 12.34, and the memo keeps
    // its CRLF inside a quoted cell. The bytes 01 FF print as base64 Af8=.
    EXPECT_EQ(out, QStringLiteral("Codigo,Nome,Nasc,Hora,Quando,Saldo,Ativo,Exato,Obs,Dados\r\n"
                                  "1,\"José, \"\"Zé\"\"\",1980-02-29,08:05:09,2024-01-31 13:14:15,-12.5,True,12.34,"
                                  "\"linha 1\r\nlinha 2\",Af8=\r\n"
                                  "2,Maria,,,,0.1,False,,,\r\n"));
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();

    // --sample 1 keeps only the first record.
    ASSERT_EQ(table({dir.file(QStringLiteral("CLI.DB")), QStringLiteral("--sample"), QStringLiteral("1")}, &out, &err),
              0);
    EXPECT_EQ(out.count(QStringLiteral("\r\n")), 3);  // the header, and the record's two lines
    // --charset cp850 changes how the same text bytes are decoded, so the byte that printed as é
    // now prints differently.
    ASSERT_EQ(
        table({dir.file(QStringLiteral("CLI.DB")), QStringLiteral("--charset"), QStringLiteral("cp850")}, &out, &err),
        0);
    EXPECT_TRUE(out.contains(QStringLiteral("Jos\u00da"))) << out.toStdString();  // 0xE9 read as cp850

    // For a single .DB file the list holds just that file, ended by LF rather than the CSV's CRLF.
    ASSERT_EQ(table({dir.file(QStringLiteral("CLI.DB")), QStringLiteral("--tables")}, &out, &err), 0);
    EXPECT_EQ(out, QStringLiteral("CLI.DB\n"));
    // Asking for a table the file does not hold exits 2, the same code the unreadable files give.
    EXPECT_EQ(
        table({dir.file(QStringLiteral("CLI.DB")), QStringLiteral("--table"), QStringLiteral("OUTRA")}, &out, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("CLI.DB"))) << err.toStdString();
}

// A dBASE table prints exactly as `transmuta-cli dbf` prints it.
TEST(TableCli, DbaseTableAsDbfPrintsIt) {
    using namespace dbftest;
    TempDir dir;
    DbfWriter w(0x83, 0x00);
    w.field("CODIGO", 'N', 5).field("NOME", 'C', 20).field("NASC", 'D', 8).field("ATIVO", 'L', 1);
    w.field("SALDO", 'N', 10, 2).field("OBS", 'M', 10);
    // The rows cover quoting and a memo with trailing spaces, a record written with the extra true
    // flag, and a padded name with blank date and number fields.
    w.record({num("1", 5), cp(850, QStringLiteral("José, \"Zé\"")), "19800229", "T", num("-12.5", 10),
              w.memo("linha 1\r\nlinha 2  ", 10)});
    w.record({num("2", 5), "Apagado", "20000101", "F", num("1", 10), QByteArray()}, true);
    w.record({num("3", 5), "Maria   ", "        ", "F", num("", 10), QByteArray()});
    w.save(dir.file(QStringLiteral("CLI.DBF")));
    QString viaTable, viaDbf, err;
    ASSERT_EQ(table({dir.file(QStringLiteral("CLI.DBF"))}, &viaTable, &err), 0) << err.toStdString();
    ASSERT_EQ(testsupport::runProgram(testsupport::cliPath(),
                                      {QStringLiteral("dbf"), dir.file(QStringLiteral("CLI.DBF"))}, &viaDbf, &err),
              0);
    // Both outputs must match as whole texts, so table must treat the flagged record, the blanks
    // and the memo just as dbf does.
    EXPECT_EQ(viaTable, viaDbf);
    // The prefix check keeps the test from passing when both commands print the same wrong thing,
    // such as nothing.
    EXPECT_TRUE(viaTable.startsWith(QStringLiteral("CODIGO,NOME,NASC,ATIVO,SALDO,OBS\r\n1,")));
}

// Exit 2 with a message that names the file, whatever the file is.
TEST(TableCli, UnreadableFilesExitTwoNamingTheFile) {
    TempDir dir;
    // Thirty or three thousand bytes of 'x' under .DB, .DBF and .mdb names; with the encrypted
    // table and the missing FALTA.DB, that makes five cases.
    pxtest::gravar(dir.file(QStringLiteral("RUIM.DB")), QByteArray(30, 'x'));
    pxtest::gravar(dir.file(QStringLiteral("RUIM.DBF")), QByteArray(30, 'x'));
    pxtest::gravar(dir.file(QStringLiteral("RUIM.mdb")), QByteArray(3000, 'x'));
    pxtest::ParadoxWriter cifrada(9, 850, "intl850");
    cifrada.campo("A", pxtest::Alpha, 5).registro({"x"}).criptografia(0x1234);
    cifrada.salvar(dir.file(QStringLiteral("SENHA.DB")));
    // Each case must exit 2 and name its own file in err, whatever made it unreadable.
    for (const char* nome : {"RUIM.DB", "RUIM.DBF", "RUIM.mdb", "SENHA.DB", "FALTA.DB"}) {
        SCOPED_TRACE(nome);
        QString out, err;
        EXPECT_EQ(table({dir.file(QLatin1String(nome))}, &out, &err), 2);
        EXPECT_TRUE(err.contains(QLatin1String(nome))) << err.toStdString();
    }
    QString out, err;
    // The encrypted table runs once more to check that the message also says why, not just which
    // file; its exit code was checked in the loop.
    table({dir.file(QStringLiteral("SENHA.DB"))}, &out, &err);
    EXPECT_TRUE(err.contains(QStringLiteral("criptografada"))) << err.toStdString();
}

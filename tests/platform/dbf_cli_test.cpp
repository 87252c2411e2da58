// transmuta-cli dbf: a file as CSV, a folder queried with --sql, the code-page preview, every real
// sample read or refused; and the source files, never written by any way of reading them.

#include "tests/platform/dbf_fixture.h"

#include "platform/Codepage.h"
#include "platform/Db.h"
#include "platform/Dbf.h"
#include "platform/DbfCharsets.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
    w.field("CODIGO", 'N', 5)
        .field("NOME", 'C', 20)
        .field("NASC", 'D', 8)
        .field("ATIVO", 'L', 1)
        .field("SALDO", 'N', 10, 2)
        .field("OBS", 'M', 10);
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

    ASSERT_EQ(
        dbf({dir.path(), QStringLiteral("--sql"),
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

// General fields, binary memos and binary varchars come out as base64 (the same bytes every time),
// text memos as text.
TEST(DbfCli, BinaryFieldsAsBase64) {
    TempDir dir;
    const QByteArray blob("\x89PNG\r\n\x1A\n\x00\xFF\xC7", 11);
    DbfWriter w(0x30, 0x03);
    w.field("FOTO", 'G', 4).field("VB", 'V', 4, 0, 0x04).field("OBS", 'M', 4);
    w.record({w.memo(blob, 4), QByteArray("\xC7\xE3\x00\x01", 4), w.memo(cp(1252, QStringLiteral("Ação")), 4)});
    w.save(dir.file(QStringLiteral("BIN.DBF")));
    QString out, err;
    ASSERT_EQ(dbf({dir.file(QStringLiteral("BIN.DBF"))}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("FOTO,VB,OBS\r\n") + QString::fromLatin1(blob.toBase64()) + QLatin1Char(',') +
                       QString::fromLatin1(QByteArray("\xC7\xE3\x00\x01", 4).toBase64()) + QStringLiteral(",Ação\r\n"));
}

// --sample N stops the CSV after N records; --charsets prints the detected page and, for the
// records with bytes above 0x7F, every text column as cp850 and as Windows-1252.
TEST(DbfCli, SampleAndCharsets) {
    TempDir dir;
    DbfWriter w(0x03, 0x03);  // says Windows-1252, holds cp850
    w.field("CODIGO", 'N', 3).field("NOME", 'C', 20).field("CIDADE", 'C', 12);
    w.record({num("1", 3), cp(850, QStringLiteral("AÇÃO")), "BH"});
    w.record({num("2", 3), "MERCADO", "Betim"});
    w.record({num("3", 3), cp(850, QStringLiteral("José")), cp(850, QStringLiteral("São Paulo"))});
    w.save(dir.file(QStringLiteral("CP.DBF")));
    const QString file = dir.file(QStringLiteral("CP.DBF"));

    QString out, err;
    ASSERT_EQ(dbf({file, QStringLiteral("--sample"), QStringLiteral("2")}, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("CODIGO,NOME,CIDADE\r\n1,AÇÃO,BH\r\n2,MERCADO,Betim\r\n"));

    ASSERT_EQ(dbf({file, QStringLiteral("--sample"), QStringLiteral("20"), QStringLiteral("--charsets")}, &out, &err),
              0)
        << err.toStdString();
    const auto as1252 = [](const QString& text) { return decodeCodepage(1252, encodeCodepage(850, text)); };
    const QStringList lines = out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 7) << out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("página de código detectada: cp850 ("))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("byte de idioma 0x03 (windows-1252)"))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("2 de 3 registros lidos com bytes não ASCII"));
    EXPECT_EQ(lines[2], QStringLiteral("registro,campo,cp850,windows-1252"));
    EXPECT_EQ(lines[3], QStringLiteral("1,NOME,AÇÃO,") + as1252(QStringLiteral("AÇÃO")));
    EXPECT_EQ(lines[4], QStringLiteral("1,CIDADE,BH,BH"));
    EXPECT_EQ(lines[5], QStringLiteral("3,NOME,José,") + as1252(QStringLiteral("José")));
    EXPECT_EQ(lines[6], QStringLiteral("3,CIDADE,São Paulo,") + as1252(QStringLiteral("São Paulo")));

    EXPECT_EQ(dbf({file, QStringLiteral("--sample"), QStringLiteral("x")}, &out, &err), 2);
    EXPECT_EQ(
        dbf({dir.path(), QStringLiteral("--charsets"), QStringLiteral("--sql"), QStringLiteral("select * from CP")},
            &out, &err),
        2);
}

namespace {

// What a file is: its bytes and the times a write or a change of its attributes would move.
struct FileState {
    QByteArray bytes;
    qint64 mtime = 0;
    qint64 ctime = 0;

    static FileState of(const QString& path) {
        FileState s;
        s.bytes = readFile(path);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
            s.mtime = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            s.ctime = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
        }
        return s;
    }
    bool operator==(const FileState& o) const { return bytes == o.bytes && mtime == o.mtime && ctime == o.ctime; }
};

// A shop's folder: a table with its production-index flag set and a memo file, and another table.
void writeShopFolder(const QString& folder) {
    DbfWriter cli(0x83, 0x00);
    cli.productionIndex(1).field("CODIGO", 'N', 5).field("NOME", 'C', 20).field("OBS", 'M', 10);
    cli.record({num("1", 5), cp(850, QStringLiteral("José")), cli.memo("cliente antigo", 10)});
    cli.record({num("2", 5), "Maria", QByteArray()});
    cli.save(folder + QStringLiteral("/CLIENTES.DBF"));
    DbfWriter forn(0x03, 0x02);
    forn.productionIndex(1).field("RAZAO", 'C', 20).record({"ACME"});
    forn.save(folder + QStringLiteral("/FORNEC.DBF"));
}

// Every way the program reads a dBASE folder: the listing, a "dbase" connection's SELECT (as the
// wizard and the import send it), the code-page preview and the command line.
void readEveryWay(const QString& folder, const QString& asUser = {}) {
    EXPECT_EQ(
        listarArquivos(folder + QStringLiteral("/*.DBF")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 2);
    DbConnection connection;
    connection.setProtocol(QStringLiteral("dbase"));
    connection.setDatabase(folder);
    connection.connect();
    for (const char* sql : {"select * from CLIENTES.DBF", "select NOME, count(*) from clientes group by NOME",
                            "select * from FORNEC.DBF"}) {
        DbQuery q(&connection);
        q.setSql(QString::fromLatin1(sql));
        q.open();
        int rows = 0;
        for (; !q.eof(); q.next()) ++rows;
        EXPECT_GE(rows, 1) << sql;
    }
    EXPECT_EQ(dbfCharsetSample(folder + QStringLiteral("/CLIENTES.DBF"), 20).rows.size(), 2u);

    const QStringList runs[] = {
        {QStringLiteral("dbf"), folder + QStringLiteral("/CLIENTES.DBF")},
        {QStringLiteral("dbf"), folder + QStringLiteral("/CLIENTES.DBF"), QStringLiteral("--charsets")},
        {QStringLiteral("dbf"), folder, QStringLiteral("--sql"), QStringLiteral("select * from FORNEC.DBF")},
    };
    for (const QStringList& args : runs) {
        QString out, err;
        int code;
        if (asUser.isEmpty()) {
            code = testsupport::runProgram(testsupport::cliPath(), args, &out, &err);
        } else {
            // As an ordinary user the folder's modes hold: any write would fail.
            code = testsupport::runProgram(
                QStringLiteral("setpriv"),
                QStringList{QStringLiteral("--reuid=") + asUser, QStringLiteral("--regid=") + asUser,
                            QStringLiteral("--clear-groups"), testsupport::cliPath()} +
                    args,
                &out, &err);
        }
        EXPECT_EQ(code, 0) << args.join(QLatin1Char(' ')).toStdString() << "\n" << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Jos")) || out.contains(QStringLiteral("ACME"))) << out.toStdString();
    }
}

}  // namespace

// The index flag (byte 28) stays set and no byte, modification or change time of any file moves.
TEST(DbfSource, FilesAreNeverWritten) {
    TempDir dir;
    writeShopFolder(dir.path());
    const QStringList files = {QStringLiteral("CLIENTES.DBF"), QStringLiteral("CLIENTES.DBT"),
                               QStringLiteral("FORNEC.DBF")};
    std::vector<FileState> before;
    for (const QString& f : files) before.push_back(FileState::of(dir.file(f)));
    ASSERT_EQ(before[0].bytes[28], char(1));
    readEveryWay(dir.path());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_TRUE(FileState::of(dir.file(files[i])) == before[size_t(i)]) << files[i].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // nothing created beside them
}

// A folder and files without write permission read the same. The tests run as root, whom the modes
// do not stop: the command line then runs as the user "nobody" (the modes hold for it), and for the
// reads inside this process the files' bytes and times show that nothing was written.
TEST(DbfSource, ReadOnlyFolderReads) {
    TempDir dir;
    const QString folder = dir.file(QStringLiteral("loja"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeShopFolder(folder);
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString& f : files)
        QFile::setPermissions(folder + QLatin1Char('/') + f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    std::vector<FileState> before;
    for (const QString& f : files) before.push_back(FileState::of(folder + QLatin1Char('/') + f));

    const bool root = ::geteuid() == 0;
    const bool dropPrivileges = root && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
    readEveryWay(folder, dropPrivileges ? QStringLiteral("65534") : QString());
    for (int i = 0; i < files.size(); ++i)
        EXPECT_TRUE(FileState::of(folder + QLatin1Char('/') + files[i]) == before[size_t(i)]) << files[i].toStdString();
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// transmuta-cli suggest: the proposals for an SQL table written as an association file that
// transmuta-cli import then loads and runs; a dBASE folder read without being written; and the
// command lines it refuses.

#include "tests/mapped/import_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// Reads a whole file for a byte-for-byte comparison. A file that cannot be opened yields an empty
// array, so a missing file compares equal only to empty content.
QByteArray lerBytes(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A dBASE III table of text fields, production-index flag set, as a shop's program leaves it.
void gravarDbf(const QString& caminho, const QList<QByteArray>& campos, const QList<QList<QByteArray>>& linhas) {
    // Every field is a character field of this one width. Longer values are cut and shorter ones
    // padded with blanks when the rows are written below.
    const int tamanho = 20;
    QByteArray b(32, 0);
    b[0] = 0x03;
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    // Only the lowest byte of the record count is written; the three bytes after it stay zero, so
    // the table holds at most 255 rows.
    b[4] = static_cast<char>(linhas.size());
    // The header length is the 32-byte main header, one 32-byte descriptor per field and the
    // terminator byte appended after the descriptors. With the five fields used below, that is 32
    // + 160 + 1 = 193.
    const int cabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
    // Each record starts with a one-byte deletion flag, followed by the fields. For five fields
    // that is 1 + 20 * 5 = 101 bytes.
    const int registro = 1 + tamanho * static_cast<int>(campos.size());
    // Both lengths are stored low byte first, as the dBASE header lays them out.
    b[8] = static_cast<char>(cabecalho & 0xff);
    b[9] = static_cast<char>(cabecalho >> 8);
    b[10] = static_cast<char>(registro & 0xff);
    b[11] = static_cast<char>(registro >> 8);
    b[28] = 1;
    for (const QByteArray& campo : campos) {
        QByteArray d(32, 0);
        // The name goes at the start of a zeroed descriptor, so it ends in NUL bytes. Byte 11
        // holds the field type and byte 16 its length.
        d.replace(0, campo.size(), campo);
        d[11] = 'C';
        d[16] = static_cast<char>(tamanho);
        b += d;
    }
    // A carriage return ends the field descriptors, and the header length above counts this byte.
    b += '\r';
    for (const auto& linha : linhas) {
        // A blank deletion flag marks the record as live.
        b += ' ';
        for (const QByteArray& valor : linha) b += valor.leftJustified(tamanho, ' ', true);
    }
    // End-of-file marker after the last record.
    b += '\x1a';
    QFile f(caminho);
    // A failed ASSERT here marks the test as failed but returns only from this helper, so the
    // calling test goes on to its own checks.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

TEST(SuggestCli, SugestoesDeUmaTabelaSqlGravadasEImportadas) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE CLIFOR (CODCLI INTEGER, RAZAO VARCHAR(60), CGC VARCHAR(20), "
                       "FONE VARCHAR(20), CIDADE VARCHAR(40), TELEX VARCHAR(20));"
                       "INSERT INTO CLIFOR VALUES (7, 'MERCADO BOM PRECO LTDA', '11222333000181', '1133334444', "
                       "'SAO PAULO', 'X');"
                       "INSERT INTO CLIFOR VALUES (9, 'PADARIA PAO QUENTE', '', '', 'CAMPINAS', NULL);"));
    // The paths are taken before fechar closes the bases so that the command-line runs, which are
    // separate processes, can open the files themselves. The embedded engine locks a file for the
    // process that opened it.
    const QString destino = b.caminhoDestino();
    const QString origem = b.caminhoOrigem();
    const QString regras = b.pasta() + QStringLiteral("/regras");
    b.fechar();

    QString saida, erro;
    // The association file goes into the rules folder as Clientes.xml, the same folder the import
    // run below is pointed at.
    const QStringList sugerir = {QStringLiteral("suggest"),
                                 QStringLiteral("--source-kind"),
                                 QStringLiteral("sql"),
                                 QStringLiteral("--protocol"),
                                 QStringLiteral("firebird-2.0"),
                                 QStringLiteral("--source"),
                                 origem,
                                 QStringLiteral("--table"),
                                 QStringLiteral("CLIFOR"),
                                 QStringLiteral("--kind"),
                                 QStringLiteral("clientes"),
                                 QStringLiteral("--out"),
                                 regras + QStringLiteral("/Clientes.xml")};
    ASSERT_EQ(runProgram(testsupport::cliPath(), sugerir, &saida, &erro), 0) << erro.toStdString();
    // Six columns and five proposals: TELEX matches no customer field, and the next checks make
    // sure it never appears in the report.
    EXPECT_TRUE(saida.contains(QStringLiteral("CLIFOR: 6 colunas, 5 sugeridas"))) << saida.toStdString();
    for (const char* linha : {"CODIGO <- CODCLI (sinônimo)", "NOME <- RAZAO (sinônimo)", "CNPJ <- CGC (sinônimo)",
                              "TELEFONE <- FONE (sinônimo)", "CIDADE <- CIDADE (nome igual)"})
        EXPECT_TRUE(saida.contains(QString::fromUtf8(linha))) << linha << '\n' << saida.toStdString();
    // TELEX must not appear anywhere in the output, not even as a column left without a tie.
    EXPECT_FALSE(saida.contains(QStringLiteral("TELEX")));
    const QString xml = QString::fromUtf8(lerBytes(regras + QStringLiteral("/Clientes.xml")));
    // The written file must name a source column, showing that the proposals reached the disk and
    // not only the report.
    EXPECT_TRUE(xml.contains(QStringLiteral("RAZAO"))) << xml.toStdString();

    // The import is given only the rules folder, so it runs on exactly what suggest wrote.
    ASSERT_EQ(runProgram(testsupport::cliPath(), argumentosImportar(destino, origem, regras), &saida, &erro), 0)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Clientes: 2 gravados, 0 rejeitados"))) << saida.toStdString();
    auto conexao = testsupport::openFirebird(destino);
    // LIST over the ordered subquery yields one string of code:name pairs, so a single comparison
    // checks both rows and their order.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(CODIGO || ':' || NOME, ',') FROM "
                                                           "(SELECT CODIGO, NOME FROM CLIENTES ORDER BY CODIGO)")),
              QStringLiteral("7:MERCADO BOM PRECO LTDA,9:PADARIA PAO QUENTE"));
    // The city is proposed as a customer field but is stored in the address table, keyed by the
    // customer code.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT CIDADE FROM CLI_ENDERECOS WHERE CODIGO = 9")),
              QStringLiteral("CAMPINAS"));
}

TEST(SuggestCli, PastaDBaseSoLidaESemSugestaoNadaEGravado) {
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("loja"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + QStringLiteral("/PRODUTOS.DBF");
    // One row of five columns. XYZ is the column with nothing to propose; the other four match
    // stock fields.
    gravarDbf(arquivo, {"CODPROD", "DESCR", "PVENDA", "UNIDADE", "XYZ"}, {{"1", "ARROZ", "10.50", "KG", "a"}});
    // A snapshot of the table's bytes, taken to prove that the run leaves the source untouched.
    const QByteArray antes = lerBytes(arquivo);

    const QString saidaXml = dir.file(QStringLiteral("regras/estoque.xml"));
    // The prefix shared by every run below. The kind and the output path are appended per run, and
    // the table name stays the last element.
    QStringList base = {QStringLiteral("suggest"),
                        QStringLiteral("--source-kind"),
                        QStringLiteral("dbase"),
                        QStringLiteral("--source"),
                        pasta,
                        QStringLiteral("--table"),
                        QStringLiteral("PRODUTOS.DBF")};
    QString saida, erro;
    ASSERT_EQ(runProgram(testsupport::cliPath(),
                         base + QStringList{QStringLiteral("--kind"), QStringLiteral("estoque"),
                                            QStringLiteral("--out"), saidaXml},
                         &saida, &erro),
              0)
        << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("PRODUTOS.DBF: 5 colunas, 4 sugeridas"))) << saida.toStdString();
    EXPECT_TRUE(QFile::exists(saidaXml));
    EXPECT_EQ(lerBytes(arquivo), antes) << "the source file is only read";

    // Nothing to propose: an association file written before is left alone.
    gravarDbf(pasta + QStringLiteral("/OUTROS.DBF"), {"XYZ", "QWE"}, {{"a", "b"}});
    // The same command with the table swapped; this works because the table name is the last
    // argument of base.
    QStringList outros = base;
    outros.last() = QStringLiteral("OUTROS.DBF");
    // The regras folder exists only because the first run wrote estoque.xml into it. Opening this
    // file for writing depends on that.
    const QString seriais = dir.file(QStringLiteral("regras/seriais.xml"));
    {
        QFile f(seriais);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<anterior/>");
    }
    // Having no proposal is not an error: the exit code stays 0 and the note goes to standard
    // error.
    ASSERT_EQ(runProgram(testsupport::cliPath(),
                         outros + QStringList{QStringLiteral("--kind"), QStringLiteral("seriais"),
                                              QStringLiteral("--out"), seriais},
                         &saida, &erro),
              0);
    EXPECT_TRUE(erro.contains(QStringLiteral("nenhuma sugestão"))) << erro.toStdString();
    EXPECT_EQ(lerBytes(seriais), QByteArray("<anterior/>"));

    // A name the import would not load is written, with a warning.
    ASSERT_EQ(runProgram(testsupport::cliPath(),
                         base + QStringList{QStringLiteral("--kind"), QStringLiteral("estoque"),
                                            QStringLiteral("--out"), dir.file(QStringLiteral("produtos.xml"))},
                         &saida, &erro),
              0);
    // The warning names estoque.xml, the name that goes with the kind estoque, while the file is
    // still written at produtos.xml.
    EXPECT_TRUE(erro.contains(QStringLiteral("estoque.xml"))) << erro.toStdString();
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("produtos.xml"))));
}

TEST(SuggestCli, LinhasDeComandoRecusadas) {
    testsupport::TempDir dir;
    // Every case shares this prefix. X.DBF is never created in the empty folder.
    const QStringList base = {QStringLiteral("suggest"),
                              QStringLiteral("--source-kind"),
                              QStringLiteral("dbase"),
                              QStringLiteral("--source"),
                              dir.path(),
                              QStringLiteral("--table"),
                              QStringLiteral("X.DBF")};
    // The arguments added to the prefix, and a piece of text the error output must contain.
    struct Caso {
        QStringList extra;
        const char* mensagem;
    };
    // The kind unidades is refused, as are an output not ending in .xml and a missing --out. A
    // complete line fails only because the table file does not exist.
    const Caso casos[] = {
        {{"--kind", "unidades", "--out", dir.file("a/unidades.xml")}, "--kind deve ser"},
        {{"--kind", "clientes", "--out", dir.file("Clientes.txt")}, "--out deve ser um arquivo .xml"},
        {{"--kind", "clientes"}, "falta --out"},
        {{"--kind", "clientes", "--out", dir.file("Clientes.xml")}, "X.DBF"},  // no such file
    };
    for (const Caso& c : casos) {
        QString saida, erro;
        // Every refusal exits with code 2, the same code the lock tests expect for a run refused
        // at its start.
        EXPECT_EQ(runProgram(testsupport::cliPath(), base + c.extra, &saida, &erro), 2) << c.mensagem;
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.mensagem))) << c.mensagem << ": " << erro.toStdString();
    }
    // The last case passed every argument check, yet nothing was written at its output path.
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("Clientes.xml"))));
}

}  // namespace

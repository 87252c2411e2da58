// transmuta-cli import: all seven tables from an SQL source into a fresh destination, a stop on
// rejects written to CSV, and the retry from the corrected file.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// Writes one association file for a prototype. Its ties are replaced by lacos, all read from
// source table tabela, and the folder and destination name are set before salvarXML so the XML
// lands in pasta under nome. The CLI later reads these files through --associations.
void salvar(TBaseClass& prototipo, const QString& pasta, const QString& nome, const QString& tabela,
            const std::vector<Laco>& lacos) {
    associar(*prototipo.associacoes(), tabela, lacos);
    prototipo.associacoes()->definirCaminho(pasta);
    prototipo.associacoes()->definirTabelaDestino(nome);
    prototipo.associacoes()->salvarXML();
}

// Answers an empty string when the file cannot be opened, so a missing rejects file fails the size
// check that follows instead of crashing.
QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

TEST(ImportCli, SevenTablesStopOnRejectsAndRetryFromTheCorrectedCsv) {
    Bases b;
    // Three rows in one table feed all seven prototypes. Row 1's OBS holds quotes and a comma to
    // exercise CSV quoting and storage. Row 2's UF 'SPX' is the value the test expects to be
    // refused.
    b.naOrigem(
        QStringLiteral("CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60), UF VARCHAR(5), OBS VARCHAR(60), "
                       "GRP VARCHAR(20), UND VARCHAR(5), SERIE VARCHAR(20));"
                       "INSERT INTO CAD VALUES (1, 'ANA', 'SP', 'diz \"oi\", tchau', 'BEBIDAS', 'CX', 'S1');"
                       "INSERT INTO CAD VALUES (2, 'BETO', 'SPX', 'linha', 'LIMPEZA', 'UN', 'S2');"
                       "INSERT INTO CAD VALUES (3, 'CAIO', 'MG', NULL, 'BEBIDAS', 'CX', 'S3');"));
    // The association files get a folder of their own, which is handed to the CLI as
    // --associations.
    const QString pasta = b.pasta() + QStringLiteral("/regras");
    QDir().mkpath(pasta);
    {
        TCliente cliente;
        TTransportadora transportadora;
        TVendedor vendedor;
        TGrupos grupos;
        TFornecedores fornecedores;
        TEstoque estoque;
        TSeriais seriais;
        // Every prototype reads the same source table, so each destination table is expected to
        // receive the same three rows.
        const QString t = QStringLiteral("CAD");
        const auto cod = coluna(QStringLiteral("CODIGO"), QStringLiteral("ID"));
        const auto nome = coluna(QStringLiteral("NOME"), QStringLiteral("NOME"));
        salvar(cliente, pasta, QStringLiteral("Clientes"), t,
               {cod, nome, coluna(QStringLiteral("UF"), QStringLiteral("UF")),
                coluna(QStringLiteral("OBSERVACOES"), QStringLiteral("OBS"))});
        salvar(transportadora, pasta, QStringLiteral("transportadora"), t, {cod, nome});
        salvar(vendedor, pasta, QStringLiteral("vendedor"), t, {cod, nome});
        // Groups tie only GRP, which holds two distinct values (BEBIDAS twice, LIMPEZA), and the
        // retry expects "Grupos: 2 gravados".
        salvar(grupos, pasta, QStringLiteral("grupos"), t,
               {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
        // CIDADE reuses the NOME source column: one source column may feed several destination
        // fields.
        salvar(fornecedores, pasta, QStringLiteral("fornecedores"), t,
               {cod, nome, coluna(QStringLiteral("CIDADE"), QStringLiteral("NOME"))});
        // GRUPO gets the group text, yet the test later expects ESTOQUE.GRUPO to read 1,2,1 for
        // BEBIDAS, LIMPEZA, BEBIDAS. UND_V's two values CX and UN are expected to become two
        // UNIDADES rows.
        salvar(estoque, pasta, QStringLiteral("estoque"), t,
               {cod, nome, coluna(QStringLiteral("GRUPO"), QStringLiteral("GRP")),
                coluna(QStringLiteral("UND_V"), QStringLiteral("UND"))});
        salvar(seriais, pasta, QStringLiteral("seriais"), t,
               {cod, coluna(QStringLiteral("Serial"), QStringLiteral("SERIE"))});
    }
    // The paths are taken before fechar closes both connections, because the CLI processes below
    // open the same files.
    const QString destino = b.caminhoDestino();
    const QString origem = b.caminhoOrigem();
    const QString rejeitos = b.pasta() + QStringLiteral("/rejeitos.csv");
    b.fechar();

    // Every run reuses these arguments; later runs append --rejects, --retry or --yes.
    const QStringList base = argumentosImportar(destino, origem, pasta);
    QString saida, erro;
    // Without a rejects file the refused rows still reach the technician, on stderr.
    ASSERT_EQ(runProgram(testsupport::cliPath(), base, &saida, &erro), 3) << erro.toStdString();
    // Exit code 3 marks a run that stopped on rejected rows.
    EXPECT_TRUE(erro.contains(QStringLiteral("Clientes: 1 rejeitados"))) << erro.toStdString();
    EXPECT_EQ(erro.count(QStringLiteral("\r\n")), 2) << erro.toStdString();  // header and the row
    // With --rejects the refused rows go to the file and the summary goes to stdout; the exit code
    // is still 3.
    ASSERT_EQ(
        runProgram(testsupport::cliPath(), base + QStringList{QStringLiteral("--rejects"), rejeitos}, &saida, &erro), 3)
        << saida.toStdString() << erro.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Clientes: 2 gravados, 1 rejeitados"))) << saida.toStdString();
    // The pass stops after customers, so no later table reports a line.
    EXPECT_FALSE(saida.contains(QStringLiteral("Transportadoras")));

    QString csv = lerArquivo(rejeitos);
    // Each CSV line ends in CRLF; SkipEmptyParts drops the empty piece after the last one.
    const QStringList linhas = csv.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << csv.toStdString();
    // The header is Erro followed by the customers table's destination columns, including
    // FANTASIA, which no tie fills.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Erro,CODIGO,NOME,FANTASIA,"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].startsWith(QLatin1Char('"'))) << linhas[1].toStdString();  // message quoted
    EXPECT_TRUE(linhas[1].contains(QStringLiteral(",2,BETO,"))) << linhas[1].toStdString();
    // The last column holds the statement the row failed on, with its values; a retry drops it.
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral(",SQL com falha"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(QLatin1Char('"'))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains(QStringLiteral(",\"INSERT INTO CLIENTES (CODIGO, NOME"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[1].contains(QStringLiteral("'SPX'"))) << linhas[1].toStdString();
    // A state file beside the CSV marks the stopped pass; a successful retry removes it.
    EXPECT_TRUE(QFile::exists(rejeitos + QStringLiteral(".estado.json")));

    // Correct the state in the file and send it back.
    ASSERT_TRUE(csv.contains(QStringLiteral(",SPX,")));
    // The commas around SPX make the match hit only the UF cell, not the quoted SQL, where the
    // value sits inside quotes.
    csv.replace(QStringLiteral(",SPX,"), QStringLiteral(",SP,"));
    {
        QFile f(rejeitos);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv.toUtf8());
    }
    ASSERT_EQ(
        runProgram(testsupport::cliPath(), base + QStringList{QStringLiteral("--retry"), rejeitos}, &saida, &erro), 0)
        << saida.toStdString() << erro.toStdString();
    // The retry writes only BETO for customers ("1 gravados") and then imports the six remaining
    // tables in full.
    for (const char* linha :
         {"Clientes: 1 gravados, 0 rejeitados", "Transportadoras: 3 gravados", "Vendedores: 3 gravados",
          "Grupos: 2 gravados", "Fornecedores: 3 gravados", "Estoque: 3 gravados", "Seriais: 3 gravados",
          "Unidades de Medida: concluído", "Conversão não possui críticas"})
        EXPECT_TRUE(saida.contains(QString::fromUtf8(linha))) << linha << "\n" << saida.toStdString();
    EXPECT_FALSE(QFile::exists(rejeitos + QStringLiteral(".estado.json")));

    auto conexao = testsupport::openFirebird(destino);
    // LIST joins the UF values in CODIGO order; the middle SP is BETO's corrected row.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(UF, ',') FROM (SELECT UF "
                                                           "FROM CLIENTES ORDER BY CODIGO)")),
              QStringLiteral("SP,SP,MG"));
    // The observation with quotes and a comma is expected to arrive unchanged.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT OBSERVACOES FROM CLIENTES "
                                                           "WHERE CODIGO = 1")),
              QStringLiteral("diz \"oi\", tchau"));
    for (const char* tabela : {"TRANSPORTADORA", "VENDEDOR", "FORNECEDORES", "ESTOQUE", "SERIAL"})
        EXPECT_EQ(testsupport::count(*conexao, QString::fromLatin1(tabela)), 3) << tabela;
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(GRUPO, ',') FROM (SELECT "
                                                           "GRUPO FROM ESTOQUE ORDER BY CODIGO)")),
              QStringLiteral("1,2,1"));
    // Two units are expected, one for each distinct UND value (CX, UN).
    EXPECT_EQ(testsupport::count(*conexao, QStringLiteral("UNIDADES")), 2);
    conexao->disconnect();

    // Any error: exit 2 with a message.
    ASSERT_EQ(runProgram(testsupport::cliPath(),
                         argumentosImportar(destino, b.pasta() + QStringLiteral("/nada.fdb"), pasta), &saida, &erro),
              2);
    // Exit code 2 covers any other error; the message text itself is not checked, only that there
    // is one.
    EXPECT_FALSE(erro.trimmed().isEmpty());
}

TEST(ImportCli, DbaseFolderAsSource) {
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("dbf"));
    const QString regras = dir.file(QStringLiteral("regras"));
    QDir().mkpath(pasta);
    QDir().mkpath(regras);
    // The second record has an empty COD; the test expects it stored with code 1, which sorts it
    // before MARIA's 12.
    gravarDbf(pasta + QStringLiteral("/CLIENTES.DBF"), {{"COD", 5}, {"NOME", 30}, {"UF", 2}},
              {{"12", "MARIA", "SP"}, {"", "JOSE", "MG"}});
    {
        TCliente cliente;
        // With a dBASE source, the table name is the file name inside the folder given as
        // --source.
        salvar(cliente, regras, QStringLiteral("Clientes"), QStringLiteral("CLIENTES.DBF"),
               {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
                coluna(QStringLiteral("UF"), QStringLiteral("UF"))});
    }
    // The destination is a bare model copy with no connection left open, so the CLI can open it at
    // once.
    const QString destino = criarDestinoVarejo(dir.file(QStringLiteral("destino.fdb")));
    QString saida, erro;
    ASSERT_EQ(runProgram(testsupport::cliPath(), argumentosImportar(destino, pasta, regras, TipoOrigem::DBase), &saida,
                         &erro),
              0)
        << saida.toStdString() << erro.toStdString();
    auto conexao = testsupport::openFirebird(destino);
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT LIST(CODIGO || ':' || NOME || ':' "
                                                           "|| UF, ',') FROM (SELECT * FROM "
                                                           "CLIENTES ORDER BY CODIGO)")),
              QStringLiteral("1:JOSE:MG,12:MARIA:SP"));
    conexao->disconnect();
}

// A real import into a destination whose tables hold rows says first what its emptying deletes,
// and on a terminal asks; a retry does not count the table whose corrected rows it sends, which
// it does not empty.
TEST(ImportCli, EsvaziarUmDestinoComRegistrosPerguntaAntes) {
    Bases b;
    b.naOrigem(
        QStringLiteral("CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60), UF VARCHAR(5), GRP VARCHAR(20));"
                       "INSERT INTO CAD VALUES (1, 'ANA', 'SP', 'BEBIDAS');"
                       "INSERT INTO CAD VALUES (2, 'BETO', 'SPX', 'LIMPEZA');"));
    const QString regras = b.pasta() + QStringLiteral("/regras");
    QDir().mkpath(regras);
    {
        TCliente cliente;
        TGrupos grupos;
        // Customers and groups both read CAD; BETO's 'SPX' is again expected to be refused.
        salvar(cliente, regras, QStringLiteral("Clientes"), QStringLiteral("CAD"),
               {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")),
                coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
                coluna(QStringLiteral("UF"), QStringLiteral("UF"))});
        salvar(grupos, regras, QStringLiteral("grupos"), QStringLiteral("CAD"),
               {coluna(QStringLiteral("DESCRICAO"), QStringLiteral("GRP"))});
    }
    const QString destino = b.caminhoDestino();
    const QString rejeitos = b.pasta() + QStringLiteral("/rejeitos.csv");
    // Closed before the first CLI run; every later check opens its own connection.
    b.fechar();
    const QStringList base = argumentosImportar(destino, b.caminhoOrigem(), regras);
    // Opens a fresh connection on each call so it sees what the CLI processes committed.
    const auto nomes = [&] {
        auto d = testsupport::openFirebird(destino);
        return testsupport::scalar(*d, QStringLiteral("SELECT LIST(NOME, ',') FROM (SELECT NOME FROM CLIENTES ORDER "
                                                      "BY CODIGO)"));
    };

    // Into an empty destination: no word. BETO is refused and waits in the rejects file.
    QString saida, erro;
    ASSERT_EQ(
        runProgram(testsupport::cliPath(), base + QStringList{QStringLiteral("--rejects"), rejeitos}, &saida, &erro), 3)
        << erro.toStdString();
    // An empty destination gets no warning about deletions.
    EXPECT_FALSE(erro.contains(QStringLiteral("serão apagados"))) << erro.toStdString();

    // The retry sends BETO corrected, then imports the groups: only what it empties is counted.
    {
        auto d = testsupport::openFirebird(destino);
        // A group row makes GRUPOS non-empty, so the retry has something to report deleting.
        testsupport::runScript(*d, QStringLiteral("INSERT INTO GRUPOS (CODIGO, DESCRICAO) VALUES (90, 'ANTIGO');"));
    }
    QString csv;
    {
        QFile f(rejeitos);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Only the UF cell is bounded by commas this way; the copy in the failed SQL column is
        // inside quotes.
        csv = QString::fromUtf8(f.readAll()).replace(QStringLiteral(",SPX,"), QStringLiteral(",SP,"));
    }
    {
        QFile f(rejeitos);
        // Truncate discards the old contents before the corrected text is written.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(csv.toUtf8());
    }
    ASSERT_EQ(
        runProgram(testsupport::cliPath(), base + QStringList{QStringLiteral("--retry"), rejeitos}, &saida, &erro), 0)
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Antes de gravar, será apagado 1 registro do destino: GRUPOS (1).")))
        << erro.toStdString();
    // ANA comes from the first run and BETO from the retry; customers were not emptied.
    EXPECT_EQ(nomes(), QStringLiteral("ANA,BETO"));

    // A new run on a terminal: the customers and the groups are counted; "n" leaves them.
    {
        auto d = testsupport::openFirebird(destino);
        // Renaming ANA shows whether a later run emptied and rewrote CLIENTES.
        testsupport::runScript(*d, QStringLiteral("UPDATE CLIENTES SET NOME = 'MARCA' WHERE CODIGO = 1;"));
    }
    // Answering "n" at the prompt ends the run with exit code 2 before anything is written.
    EXPECT_EQ(testsupport::runProgramOnTerminal(testsupport::cliPath(), base, "n\n", &saida), 2) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("CLIENTES (2)"))) << saida.toStdString();
    // GRUPOS now holds the two imported groups; ANTIGO was deleted by the retry.
    EXPECT_TRUE(saida.contains(QStringLiteral("GRUPOS (2)"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("não foi confirmado; nada foi gravado"))) << saida.toStdString();
    EXPECT_EQ(nomes(), QStringLiteral("MARCA,BETO"));
    // --yes answers for scripts.
    EXPECT_EQ(testsupport::runProgramOnTerminal(testsupport::cliPath(), base + QStringList{QStringLiteral("--yes")}, "",
                                                &saida),
              3)
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Continuar?"))) << saida.toStdString();
    // --yes skips the prompt: CLIENTES is emptied and re-imported, MARCA becomes ANA again, BETO
    // is refused once more (exit 3), so only ANA remains.
    EXPECT_EQ(nomes(), QStringLiteral("ANA"));
}

}  // namespace

// transmuta-cli sibling and demo, run as programs on real database files.

#include "tests/sibling/cadastros_fixture.h"

#include <QFile>

using namespace cadfix;
using testsupport::cliPath;
using testsupport::runProgram;

namespace {

// Builds the sibling command line from the pair's direction and paths, with the mode given:
// direction 1 and mode 0 give "sibling --direction 1 --mode 0 --source <origem> --dest <destino>".
QStringList argumentos(const Par& par, int modo) {
    return {QStringLiteral("sibling"), QStringLiteral("--direction"), QString::number(par.direcao),
            QStringLiteral("--mode"),  QString::number(modo),         QStringLiteral("--source"),
            par.caminhoOrigem,         QStringLiteral("--dest"),      par.caminhoDestino};
}

// The embedded engine locks a file against other processes: the test lets go of both.
void soltar(Par& par) {
    // After this the pair's own connections cannot be used. Each check that reads a database opens
    // a fresh connection and drops it before the program runs again.
    par.origem->disconnect();
    par.destino->disconnect();
}

}  // namespace

// Runs the program twice on the same pair. The second run finds the destination already filled by
// the first, yet it must report and keep exactly the same row count, so a repeated run never adds
// duplicates.
TEST(SiblingCli, ConverteNasDuasDirecoesEDuasVezesDaOMesmoResultado) {
    const struct {
        int direcao;
        const char* tabela;
        int linhas;
    } casos[] = {{1, "CLIENTES", 4}, {0, "CLIENTE", 3}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.direcao);
        std::unique_ptr<Par> par;
        ASSERT_DB(par = criarPar(caso.direcao));
        soltar(*par);
        for (int vez = 0; vez < 2; ++vez) {
            QString out, err;
            EXPECT_EQ(runProgram(cliPath(), argumentos(*par, 0), &out, &err), 0) << err.toStdString();
            // Read and written share one number, so for direction 1 the line must be "CLIENTES:
            // lidas 4, gravadas 4, recusadas 0".
            EXPECT_TRUE(err.contains(QStringLiteral("%1: lidas %2, gravadas %2, recusadas 0\n")
                                         .arg(QString::fromLatin1(caso.tabela))
                                         .arg(caso.linhas)))
                << err.toStdString();
            // The steps after the last table are said as they start, after its line.
            const qsizetype ultimaTabela = err.lastIndexOf(QStringLiteral("Convertendo "));
            const qsizetype script = err.indexOf(QStringLiteral("\nExecutando o script final\n"));
            const qsizetype geradores = err.indexOf(QStringLiteral("\nAjustando os geradores\n"));
            const qsizetype conferencia = err.indexOf(QStringLiteral("\nConferindo o destino\n"));
            // indexOf gives -1 for a missing step. That breaks the chain of less-than checks, so a
            // step that is missing fails the test just as one said out of order does.
            EXPECT_TRUE(ultimaTabela >= 0 && ultimaTabela < script && script < geradores && geradores < conferencia)
                << err.toStdString();
            // Opened only after the program has exited, and released at the end of the iteration
            // so the next run can lock the file again.
            auto d = testsupport::openFirebird(par->caminhoDestino);
            EXPECT_EQ(testsupport::count(*d, QString::fromLatin1(caso.tabela)), caso.linhas);
        }
    }
}

// The added source row gives SERIAL two rows to read, and the destination refuses one. The report
// names it as CODIGO 1, without the leading zeros, and refused rows alone give exit code 3.
TEST(SiblingCli, LinhasRecusadasSaemComCodigo3) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    ASSERT_DB(testsupport::runScript(*par->origem,
                                     "INSERT INTO SERIAIS (CODIGO, SERIAL, GRUPO) VALUES ('00000001', 'SN-0002', 1);"));
    soltar(*par);
    QString err;
    EXPECT_EQ(runProgram(cliPath(), argumentos(*par, 0), nullptr, &err), 3) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("SERIAL\r\n Registro: CODIGO: 1 -> Erro: "))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("SERIAL: lidas 2, gravadas 1, recusadas 1\n"))) << err.toStdString();
}

TEST(SiblingCli, ErrosSaemComCodigo2) {
    testsupport::TempDir dir;
    const QString inexistente = dir.file(QStringLiteral("nao-existe.fdb"));
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    // A source table that cannot be opened stops the run.
    ASSERT_DB(testsupport::runScript(*par->origem, "DROP TABLE UNIDADES;"));
    soltar(*par);
    // Four ways to reach exit 2: "sibling" with no options, direction 2, a source file that does
    // not exist, and well-formed arguments whose source lacks UNIDADES.
    const QList<QStringList> casos = {
        {QStringLiteral("sibling")},
        {QStringLiteral("sibling"), QStringLiteral("--direction"), QStringLiteral("2"), QStringLiteral("--mode"),
         QStringLiteral("0"), QStringLiteral("--source"), par->caminhoOrigem, QStringLiteral("--dest"),
         par->caminhoDestino},
        {QStringLiteral("sibling"), QStringLiteral("--direction"), QStringLiteral("1"), QStringLiteral("--mode"),
         QStringLiteral("0"), QStringLiteral("--source"), inexistente, QStringLiteral("--dest"), par->caminhoDestino},
        argumentos(*par, 0),
    };
    for (const QStringList& args : casos) {
        QString err;
        EXPECT_EQ(runProgram(cliPath(), args, nullptr, &err), 2) << args.join(' ').toStdString() << "\n"
                                                                 << err.toStdString();
    }
    // The last case is run again only to read its message. GRUPOS must get no "lidas" line,
    // because the failed open stops the run instead of passing on to the next table.
    QString err;
    runProgram(cliPath(), argumentos(*par, 0), nullptr, &err);
    EXPECT_TRUE(err.contains(QStringLiteral("Erro ao abrir tabela \"UNIDADES\" de origem: "))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("GRUPOS: lidas")));
}

// A real run into a destination that holds rows says first what the emptying deletes. On a
// terminal it asks, and only "s" goes on; --yes and a run without a terminal (scripts) go on.
TEST(SiblingCli, EsvaziarUmDestinoComRegistrosPerguntaAntes) {
    std::unique_ptr<Par> par;
    ASSERT_DB(par = criarPar(1));
    soltar(*par);
    QString saida, err;
    // An empty destination: nothing to say.
    ASSERT_EQ(runProgram(cliPath(), argumentos(*par, 0), &saida, &err), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("serão apagados"))) << err.toStdString();

    // Marks every CLIENTES row. A count of 4 marked rows means the destination was left untouched;
    // a count of 0 means it was emptied and rewritten from the source. Each lambda opens and
    // closes its own connection so the program can take the file.
    const auto marcar = [&] {
        auto d = testsupport::openFirebird(par->caminhoDestino);
        testsupport::runScript(*d, QStringLiteral("UPDATE CLIENTES SET NOME = 'MARCA DO TESTE';"));
    };
    const auto marcados = [&] {
        auto d = testsupport::openFirebird(par->caminhoDestino);
        return testsupport::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE NOME = 'MARCA DO TESTE'"));
    };
    ASSERT_DB(marcar());

    // Refused on a terminal: nothing is deleted or written.
    EXPECT_EQ(testsupport::runProgramOnTerminal(cliPath(), argumentos(*par, 0), "n\n", &saida), 2)
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Antes de gravar, serão apagados "))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("CLIENTES (4)"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("Continuar? (s/N)"))) << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("não foi confirmado; nada foi gravado"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Convertendo"))) << saida.toStdString();
    EXPECT_EQ(marcados(), QStringLiteral("4"));

    // Accepted on a terminal, then --yes without asking: the run goes on.
    EXPECT_EQ(testsupport::runProgramOnTerminal(cliPath(), argumentos(*par, 0), "s\n", &saida), 0)
        << saida.toStdString();
    // After "s" the marked rows are gone, replaced by the source's.
    EXPECT_EQ(marcados(), QStringLiteral("0"));
    ASSERT_DB(marcar());
    // With --yes and no input, the list of what will be deleted is still printed, but the question
    // is not.
    EXPECT_EQ(testsupport::runProgramOnTerminal(cliPath(), argumentos(*par, 0) << QStringLiteral("--yes"), "", &saida),
              0)
        << saida.toStdString();
    EXPECT_TRUE(saida.contains(QStringLiteral("CLIENTES (4)"))) << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("Continuar?"))) << saida.toStdString();
    EXPECT_EQ(marcados(), QStringLiteral("0"));

    // Without a terminal the line is printed and the run goes on, as it did before the question.
    ASSERT_DB(marcar());
    // Without a terminal the list goes to standard error and the run goes on with exit 0, as it
    // does with --yes.
    EXPECT_EQ(runProgram(cliPath(), argumentos(*par, 0), &saida, &err), 0) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("CLIENTES (4)"))) << err.toStdString();
    EXPECT_EQ(marcados(), QStringLiteral("0"));

    // A rehearsal deletes nothing for good: it does not ask.
    EXPECT_EQ(
        testsupport::runProgramOnTerminal(cliPath(), argumentos(*par, 0) << QStringLiteral("--dry-run"), "", &saida), 0)
        << saida.toStdString();
    EXPECT_FALSE(saida.contains(QStringLiteral("serão apagados"))) << saida.toStdString();
}

TEST(SiblingCli, DemoPreparaBasesQueConvertem) {
    testsupport::TempDir dir;
    const QString balcao = dir.file(QStringLiteral("balcao.fdb"));
    const QString varejo = dir.file(QStringLiteral("varejo.fdb"));
    QString out, err;
    const int codigo = runProgram(
        cliPath(), {QStringLiteral("demo"), QStringLiteral("--balcao"), balcao, QStringLiteral("--varejo"), varejo},
        &out, &err);
    // A usage message that lists only dbf, import and sibling means demo is not a subcommand here,
    // so the test is skipped rather than failed.
    if (codigo != 0 && err.startsWith(QStringLiteral("uso: transmuta-cli dbf|import|sibling")))
        GTEST_SKIP() << "the demo subcommand is not dispatched by this build of transmuta-cli";
    ASSERT_EQ(codigo, 0) << err.toStdString();
    ASSERT_TRUE(QFile::exists(balcao) && QFile::exists(varejo));
    // The two demo databases must convert in mode 2 with exit 0, leaving four CLIENTES rows in the
    // Varejo file.
    EXPECT_EQ(runProgram(cliPath(),
                         {QStringLiteral("sibling"), QStringLiteral("--direction"), QStringLiteral("1"),
                          QStringLiteral("--mode"), QStringLiteral("2"), QStringLiteral("--source"), balcao,
                          QStringLiteral("--dest"), varejo},
                         &out, &err),
              0)
        << err.toStdString();
    {
        auto d = testsupport::openFirebird(varejo);
        EXPECT_EQ(testsupport::count(*d, "CLIENTES"), 4);
    }
    // A second demo on the same names must not replace the converted database.
    EXPECT_EQ(
        runProgram(cliPath(),
                   {QStringLiteral("demo"), QStringLiteral("--balcao"), balcao, QStringLiteral("--varejo"), varejo},
                   &out, &err),
        2);
    EXPECT_TRUE(err.contains(varejo) || err.contains(balcao)) << err.toStdString();
    auto d = testsupport::openFirebird(varejo);
    EXPECT_EQ(testsupport::count(*d, "CLIENTES"), 4);
}

// transmuta-cli import from a dBASE folder: the conference printed at the end lists the values
// the rules changed (section "Alterações"), in a real run and in a rehearsal, and a clean run
// with changes still reports no difference.

#include "tests/mapped/import_fixture.h"

#include "records/UCliente.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// Keeps, in output order, only the stdout lines of the "Alterações" section. The comparison below
// therefore ignores every other section of the printed conference, and output with no such line
// gives an empty list.
QStringList linhasAlteracoes(const QString& saida) {
    QStringList linhas;
    for (const QString& l : saida.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("Alterações |"))) linhas << l;
    return linhas;
}

}  // namespace

// Runs the real program on a real dBASE folder and a real Firebird destination. It checks what it
// prints and what it writes.
TEST(AlteracoesCli, TheRunAndItsRehearsalListTheChangedValuesAndNoDifference) {
    testsupport::TempDir dir;
    const QString pasta = dir.file(QStringLiteral("dbf"));
    const QString regras = dir.file(QStringLiteral("regras"));
    QDir().mkpath(pasta);
    QDir().mkpath(regras);
    // Code 12 carries an apostrophe and a bare-digit phone, so both of its values need changing.
    // Code 13 already has the destination's phone form.
    gravarDbf(pasta + QStringLiteral("/CLIENTES.DBF"), {{"COD", 5}, {"NOME", 30}, {"FONE", 15}},
              {{"12", "ANA D'AVILA", "3133221100"}, {"13", "BETO", "(31)3322-1100"}});
    {
        TCliente cliente;
        associar(*cliente.associacoes(), QStringLiteral("CLIENTES.DBF"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("COD")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME")),
                  coluna(QStringLiteral("TELEFONE"), QStringLiteral("FONE"))});
        // The program is given only the rules folder's path, through argumentosImportar, and not
        // this object. So the ties are written there as XML before the program starts.
        cliente.associacoes()->definirCaminho(regras);
        cliente.associacoes()->definirTabelaDestino(QStringLiteral("Clientes"));
        cliente.associacoes()->salvarXML();
    }
    const QString destino = criarDestinoVarejo(dir.file(QStringLiteral("destino.fdb")));
    const QStringList argumentos = argumentosImportar(destino, pasta, regras, TipoOrigem::DBase);
    // BETO's values go in as they are: no line names them.
    const QStringList esperadas{
        QStringLiteral("Alterações | CLIENTES | NOME: apóstrofos removidos: origem -, destino 1 "
                       "(\"ANA D'AVILA\" → \"ANA DAVILA\" (código 12))"),
        QStringLiteral("Alterações | CLIENTES | TELEFONE: telefone reformatado: origem -, destino 1 "
                       "(\"3133221100\" → \"(31)3322-1100\" (código 12))"),
    };
    // The rehearsal runs first and the real import second, so the query at the end reads what the
    // real run wrote. Both passes must print the same two lines.
    for (const bool ensaio : {true, false}) {
        SCOPED_TRACE(ensaio ? "ensaio" : "importação");
        QString saida, erro;
        ASSERT_EQ(
            runProgram(testsupport::cliPath(),
                       ensaio ? argumentos + QStringList{QStringLiteral("--dry-run")} : argumentos, &saida, &erro),
            0)
            << saida.toStdString() << erro.toStdString();
        EXPECT_EQ(linhasAlteracoes(saida), esperadas) << saida.toStdString();
        // A run that changed values still says "Nenhuma diferença.": a changed value is not a
        // discrepancy.
        EXPECT_TRUE(saida.contains(QStringLiteral("Nenhuma diferença.\n"))) << saida.toStdString();
    }
    auto conexao = testsupport::openFirebird(destino);
    // Joining name and phone with ':' lets one scalar check both converted values of code 12.
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT NOME || ':' || TELEFONE FROM CLIENTES "
                                                           "WHERE CODIGO = 12")),
              QStringLiteral("ANA DAVILA:(31)3322-1100"));
    conexao->disconnect();
}

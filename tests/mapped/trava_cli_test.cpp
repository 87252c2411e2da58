// One run per destination, and only per destination: a window open on another shop's files lets
// the command line run, while a destination another run holds or is writing refuses the second
// run at its start.

#include "tests/mapped/import_fixture.h"

#include "platform/TravaDestino.h"
#include "platform/UInstancia.h"
#include "records/UCliente.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace importfixture;
using testsupport::runProgram;

namespace {

// A destination and a source of one customer, closed, with the command that imports it.
struct Cenario {
    Bases b;
    QStringList comando;

    Cenario() {
        b.naOrigem(
            QStringLiteral("CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60));"
                           "INSERT INTO CAD VALUES (1, 'ANA');"));
        const QString regras = b.pasta() + QStringLiteral("/regras");
        QDir().mkpath(regras);
        TCliente cliente;
        associar(*cliente.associacoes(), QStringLiteral("CAD"),
                 {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")),
                  coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))});
        cliente.associacoes()->definirCaminho(regras);
        cliente.associacoes()->definirTabelaDestino(QStringLiteral("Clientes"));
        cliente.associacoes()->salvarXML();
        comando = argumentosImportar(b.caminhoDestino(), b.caminhoOrigem(), regras);
        b.fechar();
    }
};

TEST(TravaCli, AWindowOpenOnAnotherShopDoesNotHoldBackTheCommandLine) {
    Cenario c;
    int canal[2];
    ASSERT_EQ(::pipe(canal), 0);
    const pid_t outro = ::fork();
    if (outro == 0) {
        // A wizard's window: holds the program's single-instance lock until it is killed.
        const char pronto = adquirirInstanciaUnica(QStringLiteral("Transmuta")) ? '1' : '0';
        (void)::write(canal[1], &pronto, 1);
        ::pause();
        ::_exit(0);
    }
    char pronto = 0;
    ASSERT_EQ(::read(canal[0], &pronto, 1), 1);
    ASSERT_EQ(pronto, '1');
    QString saida, erro;
    const int codigo = runProgram(testsupport::cliPath(), c.comando, &saida, &erro);
    ::kill(outro, SIGKILL);
    ::waitpid(outro, nullptr, 0);
    EXPECT_EQ(codigo, 0) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QStringLiteral("outra cópia"))) << erro.toStdString();
}

TEST(TravaCli, ADestinationFileAnotherProcessHoldsIsRefusedAsInUse) {
    Cenario c;
    // Without the server's password the refused embedded open cannot go on through a local
    // server (the client's loopback provider), where this bare attachment holds no run's lock.
    qunsetenv("TRANSMUTA_DEST_PASSWORD");
    QString saida, erro;
    {
        // This process holds the file through the embedded engine, as a run of another copy does
        // while it writes: the engine locks an embedded file for the process that opened it.
        auto outro = testsupport::openFirebird(c.b.caminhoDestino());
        const int codigo = runProgram(testsupport::cliPath(), c.comando, &saida, &erro);
        EXPECT_EQ(codigo, 2);
        EXPECT_TRUE(erro.contains(QStringLiteral("a base está em uso por outra execução"))) << erro.toStdString();
        EXPECT_TRUE(erro.contains(c.b.caminhoDestino())) << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gravados"))) << saida.toStdString();
        EXPECT_EQ(testsupport::count(*outro, QStringLiteral("CLIENTES")), 0);
        outro->disconnect();
    }
    EXPECT_EQ(runProgram(testsupport::cliPath(), c.comando, &saida, &erro), 0) << erro.toStdString();
}

// One run through the server and one through the embedded engine on the same file, whichever
// comes first: the second is told the base is in use by another run, never that the file
// cannot be read. An embedded open the file refuses may go on through the local server (the
// client's loopback provider) when the run has the server's password: it then meets the first
// run's lock.
TEST(TravaCli, AServerRunAndAnEmbeddedRunOnOneFileRefuseTheSecondAsInUse) {
    const QByteArray servidor = qgetenv("TRANSMUTA_FB_SERVER");
    if (servidor.isEmpty()) GTEST_SKIP() << "TRANSMUTA_FB_SERVER not set: no Firebird server to share the destination";
    Cenario c;
    const QString senha = qEnvironmentVariable("TRANSMUTA_FB_PASSWORD");
    const QStringList pelaRede = c.comando + QStringList{QStringLiteral("--dest-host"), QString::fromLatin1(servidor)};
    struct Caso {
        const char* nome;
        bool primeiraPelaRede;
        bool segundaComSenha;
    };
    for (const Caso& caso : {Caso{"a run through the server, then an embedded one", true, false},
                             Caso{"a run through the server, then an embedded one with the password", true, true},
                             Caso{"an embedded run, then one through the server", false, true}}) {
        SCOPED_TRACE(caso.nome);
        DbParams destino;
        destino.database = c.b.caminhoDestino();
        destino.user = QStringLiteral("SYSDBA");
        if (caso.primeiraPelaRede) {
            destino.host = QString::fromLatin1(servidor);
            destino.password = senha;
        }
        auto primeira = std::make_unique<TTravaDestino>(destino);
        if (caso.segundaComSenha)
            qputenv("TRANSMUTA_DEST_PASSWORD", senha.toUtf8());
        else
            qunsetenv("TRANSMUTA_DEST_PASSWORD");
        QString saida, erro;
        EXPECT_EQ(runProgram(testsupport::cliPath(), caso.primeiraPelaRede ? c.comando : pelaRede, &saida, &erro), 2);
        EXPECT_TRUE(erro.contains(QStringLiteral("a base está em uso por outra execução")) ||
                    erro.contains(QStringLiteral("Outra execução já está gravando nesta base de destino")))
            << erro.toStdString();
        EXPECT_FALSE(erro.contains(QStringLiteral("não pôde ser lido"))) << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gravados"))) << saida.toStdString();
        primeira.reset();
    }
    // Both free the file when they end: a run through the server, then an embedded one.
    qputenv("TRANSMUTA_DEST_PASSWORD", senha.toUtf8());
    QString saida, erro;
    EXPECT_EQ(runProgram(testsupport::cliPath(), pelaRede, &saida, &erro), 0) << erro.toStdString();
    qunsetenv("TRANSMUTA_DEST_PASSWORD");
    EXPECT_EQ(runProgram(testsupport::cliPath(), c.comando, &saida, &erro), 0) << erro.toStdString();
    auto conexao = testsupport::openFirebird(c.b.caminhoDestino());
    EXPECT_EQ(testsupport::count(*conexao, QStringLiteral("CLIENTES")), 1);
}

TEST(TravaCli, ASecondRunOnADestinationAnotherRunIsWritingIsRefused) {
    const QByteArray servidor = qgetenv("TRANSMUTA_FB_SERVER");
    if (servidor.isEmpty()) GTEST_SKIP() << "TRANSMUTA_FB_SERVER not set: no Firebird server to share the destination";
    Cenario c;
    DbParams destino;
    destino.host = QString::fromLatin1(servidor);
    destino.database = c.b.caminhoDestino();
    destino.user = QStringLiteral("SYSDBA");
    destino.password = qEnvironmentVariable("TRANSMUTA_FB_PASSWORD");
    qputenv("TRANSMUTA_DEST_PASSWORD", destino.password.toUtf8());
    qputenv("TRANSMUTA_SOURCE_PASSWORD", destino.password.toUtf8());
    const QStringList pelaRede = c.comando + QStringList{QStringLiteral("--dest-host"), destino.host,
                                                         QStringLiteral("--source-host"), destino.host};
    QString saida, erro;
    {
        // The first run, as another machine would hold it.
        TTravaDestino primeira(destino);
        EXPECT_THROW(TTravaDestino segunda(destino), DbError);
        EXPECT_EQ(runProgram(testsupport::cliPath(), pelaRede, &saida, &erro), 2);
        EXPECT_TRUE(erro.contains(QStringLiteral("Outra execução já está gravando nesta base de destino")))
            << erro.toStdString();
        EXPECT_FALSE(saida.contains(QStringLiteral("gravados"))) << saida.toStdString();
    }
    // The lock ends with its run and leaves nothing committed behind.
    EXPECT_EQ(runProgram(testsupport::cliPath(), pelaRede, &saida, &erro), 0) << erro.toStdString();
    qunsetenv("TRANSMUTA_DEST_PASSWORD");
    qunsetenv("TRANSMUTA_SOURCE_PASSWORD");
    auto conexao = testsupport::openFirebird(c.b.caminhoDestino());
    EXPECT_EQ(testsupport::scalar(*conexao, QStringLiteral("SELECT INICIO FROM TRANSMUTA_EXECUCAO")), QString());
    EXPECT_EQ(testsupport::count(*conexao, QStringLiteral("CLIENTES")), 1);
}

}  // namespace

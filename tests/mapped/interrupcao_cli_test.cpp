// A cancel reaches a statement already running in the engine: the import's source is a view that
// takes hours to count (a cartesian product made slow on purpose). The window's "Cancelar" (a
// cancel asked from another thread) and SIGTERM to the command line both end the run within two
// seconds, as a cancel: the destination as it was, exit 2.

#include "tests/mapped/import_fixture.h"
#include "mapped/UPrototipos.h"

#include "platform/Cancelamento.h"
#include "records/UCliente.h"
#include "records/UGrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

using namespace importfixture;

namespace {

// Customers read from view LENTA: one row, found after hours of work.
void origemLenta(Bases& b) {
    b.naOrigem(
        QStringLiteral("CREATE TABLE CAD (ID INTEGER, NOME VARCHAR(60));"
                       "INSERT INTO CAD VALUES (1, 'ANA');"
                       "CREATE VIEW LENTA (ID, NOME) AS SELECT C.ID, C.NOME FROM CAD C, RDB$FIELDS A, RDB$FIELDS B, "
                       "RDB$FIELDS D, RDB$FIELDS E WHERE A.RDB$FIELD_NAME || B.RDB$FIELD_NAME || D.RDB$FIELD_NAME || "
                       "E.RDB$FIELD_NAME = '' OR C.ID = 1;"));
}

const std::vector<Laco> lacos() {
    return {coluna(QStringLiteral("CODIGO"), QStringLiteral("ID")),
            coluna(QStringLiteral("NOME"), QStringLiteral("NOME"))};
}

TEST(InterrupcaoCli, CancelarStopsAPassInsideALongStatement) {
    Bases b;
    origemLenta(b);
    b.destino().execute(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (77, 'ANTIGO')"));
    TPrototipos prototipos;
    prototipos.instanciarClasses();
    associar(*prototipos.cliente->associacoes(), QStringLiteral("LENTA"), lacos());
    TGradeMemoria grade;
    Acompanhamento acompanhamento;
    TCancelamento cancelamento;
    TImportacao importacao(b.consultaOrigem(), b.consultaDestino(), b.processador(), grade, acompanhamento,
                           &cancelamento);
    importacao.definirTabelas(TImportacao::tabelasPadrao(prototipos));
    QElapsedTimer relogio;
    std::thread janela([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        relogio.start();
        cancelamento.solicitar();
    });
    QString mensagem;
    try {
        importacao.iniciar();
    } catch (const ECancelado& e) {
        mensagem = e.mensagem();
    }
    const qint64 demora = relogio.isValid() ? relogio.elapsed() : -1;
    janela.join();
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Importação cancelada"))) << mensagem.toStdString();
    EXPECT_GE(demora, 0);
    EXPECT_LT(demora, 2000);
    EXPECT_EQ(b.linhas(QStringLiteral("SELECT CODIGO, NOME FROM CLIENTES")), QStringList{QStringLiteral("77|ANTIGO")});
}

TEST(InterrupcaoCli, SigtermStopsTheCommandLineInsideALongStatement) {
    Bases b;
    origemLenta(b);
    const QString regras = b.pasta() + QStringLiteral("/regras");
    QDir().mkpath(regras);
    TCliente cliente;
    associar(*cliente.associacoes(), QStringLiteral("LENTA"), lacos());
    cliente.associacoes()->definirCaminho(regras);
    cliente.associacoes()->definirTabelaDestino(QStringLiteral("Clientes"));
    cliente.associacoes()->salvarXML();
    b.fechar();

    QProcess cli;
    cli.start(testsupport::cliPath(), argumentosImportar(b.caminhoDestino(), b.caminhoOrigem(), regras));
    ASSERT_TRUE(cli.waitForStarted());
    // Long enough for the count of the source to be under way.
    EXPECT_FALSE(cli.waitForFinished(2500)) << cli.readAllStandardError().toStdString();
    QElapsedTimer relogio;
    relogio.start();
    ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
    const bool terminou = cli.waitForFinished(10000);
    const qint64 demora = relogio.elapsed();
    if (!terminou) {
        cli.kill();
        cli.waitForFinished();
    }
    const QString erro = QString::fromUtf8(cli.readAllStandardError());
    ASSERT_TRUE(terminou) << erro.toStdString();
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(cli.exitCode(), 2) << erro.toStdString();
    EXPECT_LT(demora, 2000);
    EXPECT_TRUE(erro.contains(QStringLiteral("cancelada"))) << erro.toStdString();
    auto d = testsupport::openFirebird(b.caminhoDestino());
    EXPECT_EQ(testsupport::count(*d, QStringLiteral("CLIENTES")), 0);
}

}  // namespace

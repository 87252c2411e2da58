// transmuta-cli stops on SIGTERM the way the window's "Cancelar" stops a run: at the next safe
// point, the interrupted table rolled back, the completed ones kept, a message on stderr, exit 2.

#include "tests/app/JanelaTeste.h"

#include "sibling/UDemo.h"
#include "sibling/UEsquemas.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <signal.h>

using testsupport::TempDir;

TEST(SinaisCli, SigtermNoMeioDeUmaTabelaSaiComCodigo2EDestinoConsistente) {
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    {
        auto o = esquemas::criarBase(esquemas::Produto::Balcao, origem);
        demo::popularBalcao(*o, 3000);
        o->disconnect();
        esquemas::criarBase(esquemas::Produto::Varejo, destino)->disconnect();
    }
    QProcess cli;
    cli.start(testsupport::cliPath(),
              {QStringLiteral("sibling"), QStringLiteral("--direction"), QStringLiteral("1"), QStringLiteral("--mode"),
               QStringLiteral("2"), QStringLiteral("--source"), origem, QStringLiteral("--dest"), destino});
    ASSERT_TRUE(cli.waitForStarted());
    // The signal goes when the stock items, a table of many batches, have begun.
    QByteArray erro;
    const bool comecou = QTest::qWaitFor(
        [&] {
            cli.waitForReadyRead(50);
            erro += cli.readAllStandardError();
            return erro.contains("Convertendo ESTOQUE ") || cli.state() == QProcess::NotRunning;
        },
        120000);
    ASSERT_TRUE(comecou && cli.state() == QProcess::Running) << erro.toStdString();
    ::kill(static_cast<pid_t>(cli.processId()), SIGTERM);
    ASSERT_TRUE(cli.waitForFinished(120000));
    erro += cli.readAllStandardError();
    const QString texto = QString::fromUtf8(erro);

    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << texto.toStdString();
    EXPECT_EQ(cli.exitCode(), 2) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Conversão cancelada"))) << texto.toStdString();

    // The table the signal interrupted is as it was before it started (emptied at the run's
    // start); every table named completed holds its rows.
    auto d = testsupport::openFirebird(destino);
    const QRegularExpression interrompida(QStringLiteral("A tabela (\\w+) ficou como estava"));
    const QRegularExpressionMatch achou = interrompida.match(texto);
    if (achou.hasMatch()) {
        EXPECT_EQ(testsupport::count(*d, achou.captured(1)), 0) << texto.toStdString();
    }
    const QRegularExpression concluidas(QStringLiteral("Tabelas concluídas: ([^.]*)\\."));
    const QRegularExpressionMatch lista = concluidas.match(texto);
    ASSERT_TRUE(lista.hasMatch()) << texto.toStdString();
    EXPECT_TRUE(lista.captured(1).split(QStringLiteral(", ")).contains(QStringLiteral("CLIENTES")));
    EXPECT_GE(testsupport::count(*d, QStringLiteral("CLIENTES")), 3000);
}

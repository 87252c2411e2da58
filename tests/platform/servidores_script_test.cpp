// The server script against a server it did not start: a Firebird server already answers on
// localhost:3050 (the tests' one); without it these tests report themselves skipped.

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

using namespace testsupport;

namespace {

bool firebirdAnswers() { return !qEnvironmentVariable("TRANSMUTA_FB_SERVER").isEmpty(); }

int runServers(const QString& state, const QStringList& args, QString* out = nullptr) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TRANSMUTA_SERVER_STATE"), state);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"), QStringList{sourceDir() + QStringLiteral("/scripts/servers.sh")} + args);
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A pid file left in the state folder (by an earlier start whose server is gone, or naming a
// process that reused the number) must never make a stop kill that process, and a start that
// finds a server answering records nothing it could later stop.
TEST(ServidoresScript, StopsOnlyAServerItStartedItself) {
    if (!firebirdAnswers()) GTEST_SKIP() << "no Firebird server answering on 3050";
    struct Caso {
        const char* nome;
        bool pidAntigo;  // a pid file naming an unrelated process is there before the start
    };
    for (const Caso& c : {Caso{"empty state", false}, Caso{"stale pid", true}}) {
        SCOPED_TRACE(c.nome);
        TempDir state;
        QProcess alheio;  // stands for whatever process now holds the recorded number
        alheio.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(alheio.waitForStarted());
        const QString pidFile = state.file(QStringLiteral("firebird.pid"));
        if (c.pidAntigo) writeFile(pidFile, QByteArray::number(alheio.processId()) + '\n');
        QString out;
        ASSERT_EQ(runServers(state.path(), {QStringLiteral("start"), QStringLiteral("firebird")}, &out), 0)
            << out.toStdString();
        EXPECT_FALSE(QFile::exists(pidFile)) << "a pid was recorded for a server this start did not start";
        if (c.pidAntigo) writeFile(pidFile, QByteArray::number(alheio.processId()) + '\n');
        ASSERT_EQ(runServers(state.path(), {QStringLiteral("stop"), QStringLiteral("firebird")}, &out), 0)
            << out.toStdString();
        EXPECT_EQ(::kill(static_cast<pid_t>(alheio.processId()), 0), 0) << "the stop killed a process it did not start";
        EXPECT_EQ(alheio.state(), QProcess::Running);
        QProcess probe;
        probe.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/3050")});
        ASSERT_TRUE(probe.waitForFinished(10000));
        EXPECT_EQ(probe.exitCode(), 0) << "the server that answered before is gone";
        alheio.kill();
        alheio.waitForFinished();
    }
}

}  // namespace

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

// The pid of the Firebird server answering on 3050 (the tests' one), or 0.
qint64 pidDoServidor() {
    QProcess p;
    p.start(QStringLiteral("pidof"), {QStringLiteral("/usr/sbin/firebird")});
    if (!p.waitForFinished(10000)) return 0;
    const QStringList pids = QString::fromLatin1(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts);
    return pids.size() == 1 ? pids.first().trimmed().toLongLong() : 0;
}

// Two runs on one state folder: the second's start finds the server the first started. The
// second run's stop must leave it to the first, which is still using it.
TEST(ServidoresScript, TheStopOfALaterStartLeavesTheServerToTheEarlierOne) {
    if (!firebirdAnswers()) GTEST_SKIP() << "no Firebird server answering on 3050";
    const qint64 pid = pidDoServidor();
    if (pid == 0) GTEST_SKIP() << "the server's pid cannot be told apart";
    TempDir state;
    // As the first run's start left the folder: the server is its own, one start uses it.
    writeFile(state.file(QStringLiteral("firebird.pid")), QByteArray::number(pid) + '\n');
    writeFile(state.file(QStringLiteral("firebird.users")), "1\n");
    QString out;
    ASSERT_EQ(runServers(state.path(), {QStringLiteral("start"), QStringLiteral("firebird")}, &out), 0)
        << out.toStdString();
    ASSERT_EQ(runServers(state.path(), {QStringLiteral("stop"), QStringLiteral("firebird")}, &out), 0)
        << out.toStdString();
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0)
        << "the later run's stop stopped the server: " << out.toStdString();
    QFile users(state.file(QStringLiteral("firebird.users")));
    ASSERT_TRUE(users.open(QIODevice::ReadOnly));
    EXPECT_EQ(users.readAll().trimmed(), QByteArray("1"));
    // The earlier run's own stop is not made here: the server is the tests'.
    QFile::remove(state.file(QStringLiteral("firebird.pid")));
}

}  // namespace

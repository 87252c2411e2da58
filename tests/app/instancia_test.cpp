// The single-instance lock across real processes.

#include "platform/UInstancia.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and answers its exit code.
template <typename F>
int inChild(F body) {
    // fork duplicates the test process; the child runs body and leaves through _exit, so the
    // runner's atexit handlers and static destructors do not run in the child.
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1; otherwise its exit code, of which only the low 8 bits
    // survive, so body should return 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanciaUnica, SecondHolderIsRefusedWhileTheFirstLives) {
    // The pid in the name keeps test processes running side by side from sharing one lock.
    const QString nome = QStringLiteral("TransmutaTeste%1").arg(getpid());
    ASSERT_TRUE(adquirirInstanciaUnica(nome));
    // While this process holds the name, another process is refused it (1), yet a different name
    // is granted (0).
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 1);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome + QStringLiteral("x")) ? 0 : 1; }), 0);
}

TEST(InstanciaUnica, LockOfAKilledHolderDoesNotBlock) {
    const QString nome = QStringLiteral("TransmutaMorto%1").arg(getpid());
    int fds[2];
    // The pipe makes the parent wait until the holder has taken the lock: read blocks until the
    // holder's byte arrives.
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        adquirirInstanciaUnica(nome);
        char ok = 1;
        (void)!write(fds[1], &ok, 1);
        // pause keeps the holder alive, and its lock taken, until SIGKILL ends it.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 1);
    // SIGKILL gives the holder no chance to release anything; waitpid reaps it before the last
    // probe.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 0);
}

}  // namespace

namespace {

// The program itself: a second copy ends at once with exit code 0 while the first shows its
// window; after the first is killed, the next copy starts normally.
TEST(InstanciaUnica, SecondCopyOfTheProgramEndsSilently) {
    testsupport::TempDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // offscreen lets the GUI start without a display, and TRANSMUTA_SETTINGS points every copy at
    // a file inside the temporary folder.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TRANSMUTA_SETTINGS"), dir.file(QStringLiteral("transmuta.ini")));
    auto start = [&](QProcess& p) {
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(testsupport::guiPath(), {});
        return p.waitForStarted(10000);
    };
    QProcess first;
    ASSERT_TRUE(start(first));
    // waitForFinished answering false after 1.5 s is what shows the copy still running.
    EXPECT_FALSE(first.waitForFinished(1500)) << "the first copy must keep running";

    QProcess second;
    ASSERT_TRUE(start(second));
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second copy must end by itself";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // On Unix kill sends SIGKILL, so the first copy leaves its lock without any cleanup, as in the
    // fork test above.
    first.kill();
    first.waitForFinished(5000);
    QProcess third;
    ASSERT_TRUE(start(third));
    EXPECT_FALSE(third.waitForFinished(1500)) << "a lock left by a killed copy must not block";
    third.kill();
    third.waitForFinished(5000);
}

}  // namespace

// The single-instance lock across real processes.

#include "app/core/UInstancia.h"
#include "tests/support/TestSupport.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process and answers its exit code.
template <typename F>
int inChild(F body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanciaUnica, SecondHolderIsRefusedWhileTheFirstLives) {
    const QString nome = QStringLiteral("TransmutaTeste%1").arg(getpid());
    ASSERT_TRUE(adquirirInstanciaUnica(nome));
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 1);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome + QStringLiteral("x")) ? 0 : 1; }), 0);
}

TEST(InstanciaUnica, LockOfAKilledHolderDoesNotBlock) {
    const QString nome = QStringLiteral("TransmutaMorto%1").arg(getpid());
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        adquirirInstanciaUnica(nome);
        char ok = 1;
        (void)!write(fds[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(fds[0], &ok, 1), 1);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 1);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(inChild([&] { return adquirirInstanciaUnica(nome) ? 0 : 1; }), 0);
}

}  // namespace

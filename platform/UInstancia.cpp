#include "platform/UInstancia.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

bool adquirirInstanciaUnica(const QString& nome) {
    // One lock file per name in the machine's temporary folder, shared by every user.
    // TRANSMUTA_LOCK_DIR moves it elsewhere: tests that run copies of the program side by side
    // give each group its own.
    const QString pasta =
        qEnvironmentVariableIsSet("TRANSMUTA_LOCK_DIR") ? qEnvironmentVariable("TRANSMUTA_LOCK_DIR") : QDir::tempPath();
    const QByteArray caminho = QFile::encodeName(QDir(pasta).filePath(nome + QStringLiteral(".lock")));
    const int fd = ::open(caminho.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return true;  // no place for the lock: better to run than to refuse silently
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor stays open, and the lock held, until the process ends.
    return true;
}

#include "platform/Dbf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr quint8 kDbaseVersions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63, 0x7B,
                                     0x83, 0x8B, 0x8C, 0xCB, 0xE5, 0xF5, 0xFB};

bool looksLikeDbase(const QByteArray& head) {
    if (head.size() < 32) return false;
    const auto v = quint8(head[0]);
    return std::find(std::begin(kDbaseVersions), std::end(kDbaseVersions), v) != std::end(kDbaseVersions);
}

}  // namespace

QString listarArquivos(const QString& pattern) {
    qsizetype cut = pattern.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, pattern.lastIndexOf(QLatin1Char('\\')));
    cut = std::max(cut, pattern.lastIndexOf(QLatin1Char(':')));
#endif
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut + 1);
    const QString wildcard = pattern.mid(cut + 1);
    QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable()) return QStringLiteral("Nenhum arquivo");
    const QStringList names =
        dir.entryList(QStringList{wildcard}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QString out;
    for (const QString& n : names) out += n + QLatin1String("\r\n");
    return out;
}

void desmarcarIndiceDBase(const QString& path) {
    const DbError failure(QStringLiteral("Índice do arquivo: ") + path);
    QFile file(path);
    // Only a dBASE header gets the byte written: any other file is left untouched.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) throw failure;
    const QByteArray head = file.read(32);
    file.close();
    if (!looksLikeDbase(head)) throw failure;
    if (head[28] == 0) return;  // nothing to clear (and a read-only folder stays usable)
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || !file.seek(28) ||
        file.write("\0", 1) != 1 || !file.flush())
        throw failure;
    file.close();
}

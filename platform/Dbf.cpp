/*
 * Lists the ordinary files of a folder that match a wildcard, as names separated by CR LF.
 */
#include "platform/Dbf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString listarArquivos(const QString& pattern) {
    // The folder ends at the last separator (on Windows also a backslash or a drive colon).
    // "C:*.dbf" gives folder "C:" and wildcard "*.dbf"; with no separator the folder is ".".
    qsizetype cut = pattern.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, pattern.lastIndexOf(QLatin1Char('\\')));
    cut = std::max(cut, pattern.lastIndexOf(QLatin1Char(':')));
#endif
    const QString folder = cut < 0 ? QStringLiteral(".") : pattern.left(cut + 1);
    const QString wildcard = pattern.mid(cut + 1);
    QDir dir(folder);
    if (!dir.exists() || !QFileInfo(folder).isReadable()) return QStringLiteral("Nenhum arquivo");
    const QStringList names = dir.entryList(QStringList{wildcard}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QString out;
    for (const QString& n : names) out += n + QLatin1String("\r\n");
    return out;
}

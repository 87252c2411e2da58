#include "cli/Commands.h"

#include <QTextStream>

int runImport(const QStringList&) {
    QTextStream(stderr) << "transmuta-cli import: ainda não disponível\n";
    return 2;
}

#include "cli/Commands.h"

#include <QTextStream>

int runSibling(const QStringList&) {
    QTextStream(stderr) << "transmuta-cli sibling: ainda não disponível\n";
    return 2;
}

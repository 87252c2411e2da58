#include "cli/Commands.h"

#include <QTextStream>

int runDbf(const QStringList&) {
    QTextStream(stderr) << "transmuta-cli dbf: ainda não disponível\n";
    return 2;
}

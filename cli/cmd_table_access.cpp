#include "cli/TabelaAccess.h"

int tabelaAccess(const QString& arquivo, const QString&, bool, qint64, QTextStream&, QTextStream& erros) {
    erros << "arquivos Access ainda não são lidos: " << arquivo << "\n";
    return 2;
}

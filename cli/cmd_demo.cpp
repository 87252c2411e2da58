#include "cli/cmd_demo.h"

#include "sibling/UEsquemas.h"

#include <QFile>
#include <QTextStream>

int runDemo(const QStringList& args) {
    QString balcao, varejo;
    bool valido = args.size() == 4;
    for (int i = 0; valido && i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--balcao")) balcao = args[i + 1];
        else if (args[i] == QLatin1String("--varejo")) varejo = args[i + 1];
        else valido = false;
    }
    if (!valido || balcao.isEmpty() || varejo.isEmpty()) {
        QTextStream(stderr) << "uso: transmuta-cli demo --balcao ARQUIVO --varejo ARQUIVO\n";
        return 2;
    }
    // The names may be a shop's real databases: an existing file is never replaced.
    for (const QString& arquivo : {balcao, varejo}) {
        if (QFile::exists(arquivo)) {
            QTextStream(stderr) << "O arquivo já existe e não será substituído: " << arquivo << "\n";
            return 2;
        }
    }
    try {
        auto origem = esquemas::criarBase(esquemas::Produto::Balcao, balcao);
        esquemas::popularBalcao(*origem);
        origem->disconnect();
        esquemas::criarBase(esquemas::Produto::Varejo, varejo)->disconnect();
    } catch (const DbError& e) {
        QTextStream(stderr) << "Erro ao preparar as bases de demonstração: " << e.message() << "\n";
        return 2;
    }
    QTextStream(stdout) << "Balcao R7 (com dados): " << balcao << "\nVarejo R7 (vazia): " << varejo << "\n";
    return 0;
}

#include "cli/Commands.h"
#include "cli/cmd_demo.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("dbf")) return runDbf(args);
    if (command == QLatin1String("import")) return runImport(args);
    if (command == QLatin1String("sibling")) return runSibling(args);
    if (command == QLatin1String("suggest")) return runSuggest(args);
    if (command == QLatin1String("demo")) return runDemo(args);
    const char* const comandos =
        "uso: transmuta-cli COMANDO [opções]   (transmuta-cli COMANDO --help para as opções)\n"
        "  import   importação por associações para uma base Varejo R7\n"
        "  sibling  conversão entre os produtos Varejo R7 e Balcao R7\n"
        "  suggest  associações sugeridas pelos nomes das colunas, gravadas em arquivo\n"
        "  dbf      um arquivo dBASE (ou um SELECT sobre uma pasta) como CSV\n"
        "  demo     bases de demonstração\n";
    if (command == QLatin1String("--help") || command == QLatin1String("-h")) {
        QTextStream(stdout) << comandos;
        return 0;
    }
    QTextStream(stderr) << comandos;
    return 2;
}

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
    if (command == QLatin1String("demo")) return runDemo(args);
    QTextStream(stderr) << "uso: transmuta-cli dbf|import|sibling|demo ...\n";
    return 2;
}

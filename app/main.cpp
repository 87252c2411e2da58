#include "platform/UConfiguracoes.h"
#include "app/core/UDM.h"
#include "platform/UInstancia.h"
#include "app/ui/UPrincipal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    // A second copy leaves before it shows anything; the first one never notices.
    if (!adquirirInstanciaUnica(QStringLiteral("Transmuta")))
        return 0;

    QApplication app(argc, argv);
    // The task bar's text. No display name: Qt would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Transmuta"));

    // Qt's own dialogs (Yes/No, files, folders) speak the program's language.
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

    TPrincipal principal;
    TDM dm;
    principal.definirDM(&dm);
    const TConfiguracoes configuracoes = TConfiguracoes::carregar();
    principal.definirPadroesOrigem(configuracoes.usuarioOrigem, configuracoes.senhaOrigem);

    principal.show();
    const int codigo = app.exec();
    // The data module goes first: a run still working on it stops before.
    principal.encerrarPassagem();
    return codigo;
}

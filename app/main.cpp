#include "platform/UConfiguracoes.h"
#include "app/core/UDM.h"
#include "platform/UInstancia.h"
#include "app/ui/UPrincipal.h"

#include <QApplication>

int main(int argc, char** argv) {
    // A second copy leaves before it shows anything; the first one never notices.
    if (!adquirirInstanciaUnica(QStringLiteral("Transmuta")))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Transmuta"));
    QApplication::setApplicationDisplayName(QStringLiteral("Transmuta"));

    TPrincipal principal;
    TDM dm;
    principal.definirDM(&dm);
    const TConfiguracoes configuracoes = TConfiguracoes::carregar();
    principal.definirPadroesOrigem(configuracoes.usuarioOrigem, configuracoes.senhaOrigem);

    principal.show();
    return app.exec();
}

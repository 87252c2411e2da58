#include "platform/UConfiguracoes.h"
#include "app/core/UDM.h"
#include "app/core/UMensagens.h"
#include "platform/UInstancia.h"
#include "platform/VersaoPrograma.h"
#include "app/ui/UPrincipal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <ibase.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

std::atomic<bool> sinalRecebido{false};

// Firebird's client library catches SIGINT and SIGTERM and, left alone, shuts every attachment
// down under a running conversion. It asks its shutdown callbacks first: this one refuses, and
// the window stops the run at its next safe point and closes.
int aoDesligarFirebird(const int motivo, const int, void*) {
    if (motivo == fb_shutrsn_signal) {
        sinalRecebido = true;
        return 1;  // refused
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Answered before the lock and the window: it needs neither a display nor the first copy gone.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("transmuta %s\n", versaoPrograma().toUtf8().constData());
            return 0;
        }
    }
    // A second copy leaves before it shows anything; the first one never notices.
    if (!adquirirInstanciaUnica(QStringLiteral("Transmuta"))) return 0;

    QApplication app(argc, argv);
    // The task bar's text. No display name: Qt would append it to every window's caption.
    QApplication::setApplicationName(QStringLiteral("Transmuta"));
    QApplication::setApplicationVersion(versaoPrograma());

    // Qt's own dialogs (Yes/No, files, folders) speak the program's language.
    QTranslator traducaoQt;
    if (traducaoQt.load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traducaoQt);

    TPrincipal principal;
    TDM dm;
    principal.definirDM(&dm);
    const TConfiguracoes configuracoes = TConfiguracoes::carregar();
    principal.definirPadroesOrigem(configuracoes.usuarioOrigem, configuracoes.senhaOrigem);

    ISC_STATUS_ARRAY situacao;
    fb_shutdown_callback(situacao, aoDesligarFirebird, fb_shut_confirmation, nullptr);
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &principal, [&principal] {
        if (sinalRecebido.exchange(false)) principal.fecharAposCancelar();
    });
    vigia.start(200);

    principal.show();
    // A settings file others can read gives away the database passwords it holds.
    const QString aviso = TConfiguracoes::avisoPermissoes();
    if (!aviso.isEmpty())
        QTimer::singleShot(0, &principal, [&principal, aviso] { principal.mensagens().mostrarMensagem(aviso); });
    const int codigo = app.exec();
    // The data module goes first: a run still working on it stops before.
    principal.encerrarPassagem();
    return codigo;
}

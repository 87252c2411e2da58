#pragma once

#include <QString>

// The program's own settings (not config.xml, which holds only the two paths): the destination
// connection's user, password and host, and the defaults of the source user and password.
// Stored in an INI file of the user's configuration folder; a missing file gives the defaults.
class TConfiguracoes {
public:
    QString usuarioDestino = QStringLiteral("SYSDBA");
    QString senhaDestino = QStringLiteral("plumtrove");
    // Empty: the destination file is opened by the embedded engine.
    QString hostDestino = QStringLiteral("localhost");
    int portaDestino = 3050;
    QString usuarioOrigem = QStringLiteral("SYSDBA");
    QString senhaOrigem = QStringLiteral("plumtrove");
    // Code page forced on dBASE folders whose files do not say theirs ("" = tell by the bytes).
    QString paginaCodigoDBase;

    // The file named by TRANSMUTA_SETTINGS when set (tests, demo), else the user's configuration
    // folder's transmuta.ini.
    static QString arquivoPadrao();
    static TConfiguracoes carregar(const QString& arquivo = arquivoPadrao());
    void salvar(const QString& arquivo = arquivoPadrao()) const;
};

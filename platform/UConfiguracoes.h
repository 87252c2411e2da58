#pragma once

#include <QMap>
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
    // The default of every folder without a choice of its own below.
    QString paginaCodigoDBase;
    // The code page chosen for one folder (on the association page): folder as chaveDaPasta
    // gives it -> page name ("cp850", "cp1252", ... ; "" = tell by the bytes).
    QMap<QString, QString> paginasCodigoPorPasta;

    // The page a dBASE folder is read with: its own choice, else paginaCodigoDBase.
    QString paginaCodigoDaPasta(const QString& pasta) const;
    // Records the choice of one folder; a choice equal to the default is dropped, so that a
    // later change of the default reaches the folder again.
    void definirPaginaCodigoDaPasta(const QString& pasta, const QString& pagina);
    // One spelling per folder: absolute, cleaned, without a trailing separator.
    static QString chaveDaPasta(const QString& pasta);

    // The file named by TRANSMUTA_SETTINGS when set (tests, demo), else the user's configuration
    // folder's transmuta.ini.
    static QString arquivoPadrao();
    static TConfiguracoes carregar(const QString& arquivo = arquivoPadrao());
    // Readable and writable by its owner only; all or nothing. Throws EArquivo.
    void salvar(const QString& arquivo = arquivoPadrao()) const;
    // A warning to show when the file holds a password and other users can read it; empty
    // otherwise.
    static QString avisoPermissoes(const QString& arquivo = arquivoPadrao());
};

// What the wizard was left with, brought back at its next start: the source kind, the source's
// protocol and the folder the associations were last saved to or loaded from. Kept in the same
// file as the settings, whose other keys it leaves alone.
struct TEstadoAssistente {
    int tipoOrigem = -1;  // -1: never chosen
    QString protocolo;
    QString pastaAssociacoes;

    static TEstadoAssistente carregar(const QString& arquivo = TConfiguracoes::arquivoPadrao());
    // The checked, all-or-nothing write of the settings file. Throws EArquivo.
    void salvar(const QString& arquivo = TConfiguracoes::arquivoPadrao()) const;
};

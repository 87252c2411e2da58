#pragma once

#include <QString>

// The two paths of the connection page as config.xml keeps them.
struct TCaminhosConfig {
    QString origem;
    QString destino;
};

// config.xml: section "origem" and section "destino", each with the key "diretorio".
//
// The file lives beside the program. When that folder cannot be written (an installation under
// a protected folder), it lives in the user's configuration folder instead, and reading takes
// the copy from the place where the next close will write.
class TConfigArquivo {
public:
    static inline const QString nomeArquivo = QStringLiteral("config.xml");

    // `pastaPrograma`: the executable's folder; `pastaUsuario`: the user's configuration folder.
    TConfigArquivo(const QString& pastaPrograma, const QString& pastaUsuario);
    // The folders of this process: applicationDirPath() and AppConfigLocation.
    static TConfigArquivo doPrograma();
    // An installed program (its tree holds share/transmuta, as /usr/bin has /usr/share) keeps the
    // file in the user's folder only, even when its own folder could be written (by root).
    static TConfigArquivo paraPrograma(const QString& pastaPrograma, const QString& pastaUsuario);

    // A missing, empty or unreadable file gives empty paths.
    TCaminhosConfig ler() const;
    // Writes a fresh document and answers the file written. Throws std::runtime_error with the
    // reason when neither folder can take it, so the caller can tell the user.
    QString gravar(const TCaminhosConfig& caminhos) const;

    // The file the next gravar() tries first.
    QString arquivoPreferido() const;

private:
    static bool pastaGravavel(const QString& pasta);
    static void gravarEm(const QString& arquivo, const TCaminhosConfig& caminhos);

    QString pastaPrograma_;
    QString pastaUsuario_;
};

#include "platform/UConfiguracoes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString TConfiguracoes::arquivoPadrao() {
    const QString env = qEnvironmentVariable("TRANSMUTA_SETTINGS");
    if (!env.isEmpty()) return env;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("transmuta/transmuta.ini"));
}

TConfiguracoes TConfiguracoes::carregar(const QString& arquivo) {
    TConfiguracoes c;
    if (!QFile::exists(arquivo)) return c;
    QSettings s(arquivo, QSettings::IniFormat);
    c.usuarioDestino = s.value(QStringLiteral("destino/usuario"), c.usuarioDestino).toString();
    c.senhaDestino = s.value(QStringLiteral("destino/senha"), c.senhaDestino).toString();
    c.hostDestino = s.value(QStringLiteral("destino/host"), c.hostDestino).toString();
    c.portaDestino = s.value(QStringLiteral("destino/porta"), c.portaDestino).toInt();
    c.usuarioOrigem = s.value(QStringLiteral("origem/usuario"), c.usuarioOrigem).toString();
    c.senhaOrigem = s.value(QStringLiteral("origem/senha"), c.senhaOrigem).toString();
    c.paginaCodigoDBase = s.value(QStringLiteral("dbase/pagina_codigo"), c.paginaCodigoDBase).toString();
    const int pastas = s.beginReadArray(QStringLiteral("dbase_pastas"));
    for (int i = 0; i < pastas; ++i) {
        s.setArrayIndex(i);
        const QString pasta = s.value(QStringLiteral("pasta")).toString();
        if (!pasta.isEmpty())
            c.paginasCodigoPorPasta.insert(chaveDaPasta(pasta), s.value(QStringLiteral("pagina")).toString());
    }
    s.endArray();
    return c;
}

void TConfiguracoes::salvar(const QString& arquivo) const {
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // The file holds passwords: it is made readable by its owner only before anything is
    // written into it (the settings writer keeps an existing file's permissions).
    if (!QFile::exists(arquivo)) {
        QFile vazio(arquivo);
        if (vazio.open(QIODevice::WriteOnly)) vazio.close();
    }
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QSettings s(arquivo, QSettings::IniFormat);
        s.setValue(QStringLiteral("destino/usuario"), usuarioDestino);
        s.setValue(QStringLiteral("destino/senha"), senhaDestino);
        s.setValue(QStringLiteral("destino/host"), hostDestino);
        s.setValue(QStringLiteral("destino/porta"), portaDestino);
        s.setValue(QStringLiteral("origem/usuario"), usuarioOrigem);
        s.setValue(QStringLiteral("origem/senha"), senhaOrigem);
        s.setValue(QStringLiteral("dbase/pagina_codigo"), paginaCodigoDBase);
        // Folder names hold slashes, which the settings file reads as groups: they go into an
        // array of (folder, page) pairs instead of being keys.
        s.remove(QStringLiteral("dbase_pastas"));
        s.beginWriteArray(QStringLiteral("dbase_pastas"), static_cast<int>(paginasCodigoPorPasta.size()));
        int i = 0;
        for (auto it = paginasCodigoPorPasta.cbegin(); it != paginasCodigoPorPasta.cend(); ++it, ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("pasta"), it.key());
            s.setValue(QStringLiteral("pagina"), it.value());
        }
        s.endArray();
    }
}

QString TConfiguracoes::chaveDaPasta(const QString& pasta) {
    QString caminho = QDir::cleanPath(QDir::fromNativeSeparators(pasta.trimmed()));
    if (caminho.isEmpty())
        return {};
    caminho = QFileInfo(caminho).absoluteFilePath();
    while (caminho.size() > 1 && caminho.endsWith(QLatin1Char('/')))
        caminho.chop(1);
    return caminho;
}

QString TConfiguracoes::paginaCodigoDaPasta(const QString& pasta) const {
    const auto it = paginasCodigoPorPasta.constFind(chaveDaPasta(pasta));
    return it != paginasCodigoPorPasta.cend() ? it.value() : paginaCodigoDBase;
}

void TConfiguracoes::definirPaginaCodigoDaPasta(const QString& pasta, const QString& pagina) {
    const QString chave = chaveDaPasta(pasta);
    if (chave.isEmpty())
        return;
    if (pagina.trimmed().compare(paginaCodigoDBase.trimmed(), Qt::CaseInsensitive) == 0)
        paginasCodigoPorPasta.remove(chave);
    else
        paginasCodigoPorPasta.insert(chave, pagina.trimmed());
}

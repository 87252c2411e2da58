/*
 * Loads and saves the program settings and the wizard state in one INI file through QSettings.
 * Keys absent from the file keep the member defaults, and a missing file gives all defaults. Both
 * salvar methods go through gravarComposto: it copies the current file into a temporary folder,
 * applies only its own keys there, and hands the finished bytes to gravarArquivo as a private
 * file, so each writer keeps the other's keys. Folder code pages are stored as an array of pairs
 * and keyed in memory by the normalized form from chaveDaPasta.
 */
#include "platform/UConfiguracoes.h"

#include "platform/ArquivoSeguro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <functional>
#include <QStandardPaths>
#include <QTemporaryDir>

QString TConfiguracoes::arquivoPadrao() {
    // A non-empty TRANSMUTA_SETTINGS wins. When it is set but empty, the standard location is
    // used.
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
    // A port that is not numeric reads as 0 through toInt.
    c.portaDestino = s.value(QStringLiteral("destino/porta"), c.portaDestino).toInt();
    c.usuarioOrigem = s.value(QStringLiteral("origem/usuario"), c.usuarioOrigem).toString();
    c.senhaOrigem = s.value(QStringLiteral("origem/senha"), c.senhaOrigem).toString();
    c.paginaCodigoDBase = s.value(QStringLiteral("dbase/pagina_codigo"), c.paginaCodigoDBase).toString();
    const int pastas = s.beginReadArray(QStringLiteral("dbase_pastas"));
    for (int i = 0; i < pastas; ++i) {
        s.setArrayIndex(i);
        const QString pasta = s.value(QStringLiteral("pasta")).toString();
        // Entries with no folder are skipped. Keys go through chaveDaPasta, so two spellings of
        // one folder collapse, and the later entry replaces the earlier.
        if (!pasta.isEmpty())
            c.paginasCodigoPorPasta.insert(chaveDaPasta(pasta), s.value(QStringLiteral("pagina")).toString());
    }
    s.endArray();
    return c;
}

namespace {

// The settings writer writes in place without telling of a failure; it writes into a private
// folder here instead, and the bytes reach the real file through the checked, all-or-nothing
// write, made readable by its owner only (the file holds passwords).
void gravarComposto(const QString& arquivo, const std::function<void(QSettings&)>& escrever) {
    // The draft folder and its contents are removed when this object leaves scope, on success or
    // on a throw.
    QTemporaryDir rascunho;
    if (!rascunho.isValid())
        throw EArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(QDir::toNativeSeparators(arquivo), rascunho.errorString()));
    const QString temporario = rascunho.filePath(QStringLiteral("transmuta.ini"));
    // Copying first keeps the keys that escrever does not touch, such as the other struct's
    // section.
    if (QFile::exists(arquivo)) QFile::copy(arquivo, temporario);  // keeps what this version does not know of
    {
        // The QSettings lives in its own block and is gone before the draft file is read back
        // below.
        QSettings s(temporario, QSettings::IniFormat);
        escrever(s);
        s.sync();
        if (s.status() != QSettings::NoError)
            throw EArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: o texto das "
                                          "configurações não pôde ser composto")
                               .arg(QDir::toNativeSeparators(arquivo)));
    }
    QFile composto(temporario);
    if (!composto.open(QIODevice::ReadOnly))
        throw EArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(QDir::toNativeSeparators(arquivo), composto.errorString()));
    const QByteArray conteudo = composto.readAll();
    // The real file's folder is created here, because on a first run the configuration folder may
    // not exist yet.
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: a pasta não pôde ser criada")
                           .arg(QDir::toNativeSeparators(arquivo)));
    gravarArquivo(arquivo, conteudo, Visibilidade::Privado);
}

}  // namespace

void TConfiguracoes::salvar(const QString& arquivo) const {
    gravarComposto(arquivo, [this](QSettings& s) {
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
        // The old array is removed first, because the copied file may hold more entries. Going
        // from 5 folders to 3 would otherwise leave entries 4 and 5 behind.
        s.beginWriteArray(QStringLiteral("dbase_pastas"), static_cast<int>(paginasCodigoPorPasta.size()));
        int i = 0;
        for (auto it = paginasCodigoPorPasta.cbegin(); it != paginasCodigoPorPasta.cend(); ++it, ++i) {
            s.setArrayIndex(i);
            s.setValue(QStringLiteral("pasta"), it.key());
            s.setValue(QStringLiteral("pagina"), it.value());
        }
        s.endArray();
    });
}

TEstadoAssistente TEstadoAssistente::carregar(const QString& arquivo) {
    TEstadoAssistente e;
    if (!QFile::exists(arquivo)) return e;
    QSettings s(arquivo, QSettings::IniFormat);
    // tipoOrigem stays -1 when absent. The other two fields read as empty text.
    e.tipoOrigem = s.value(QStringLiteral("assistente/tipo_origem"), e.tipoOrigem).toInt();
    e.protocolo = s.value(QStringLiteral("assistente/protocolo")).toString();
    e.pastaAssociacoes = s.value(QStringLiteral("assistente/pasta_associacoes")).toString();
    return e;
}

void TEstadoAssistente::salvar(const QString& arquivo) const {
    gravarComposto(arquivo, [this](QSettings& s) {
        s.setValue(QStringLiteral("assistente/tipo_origem"), tipoOrigem);
        s.setValue(QStringLiteral("assistente/protocolo"), protocolo);
        s.setValue(QStringLiteral("assistente/pasta_associacoes"), pastaAssociacoes);
    });
}

// Returns empty when the file is missing, when neither group nor others can read it, or when both
// passwords are empty. Only the read bits are checked.
QString TConfiguracoes::avisoPermissoes(const QString& arquivo) {
    const QFileInfo info(arquivo);
    if (!info.exists()) return {};
    const auto outros = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!(info.permissions() & outros)) return {};
    QSettings s(arquivo, QSettings::IniFormat);
    const bool comSenha = !s.value(QStringLiteral("destino/senha")).toString().isEmpty() ||
                          !s.value(QStringLiteral("origem/senha")).toString().isEmpty();
    if (!comSenha) return {};
    const QString nome = QDir::toNativeSeparators(info.absoluteFilePath());
    return QStringLiteral(
               "O arquivo de configurações %1 guarda senhas e pode ser lido por outros "
               "usuários desta máquina. Deixe-o legível só pelo dono (chmod 600 %1).")
        .arg(nome);
}

QString TConfiguracoes::chaveDaPasta(const QString& pasta) {
    // Example: " /dados/loja/ " is trimmed and cleaned to "/dados/loja". A relative path is made
    // absolute against the current working directory.
    QString caminho = QDir::cleanPath(QDir::fromNativeSeparators(pasta.trimmed()));
    if (caminho.isEmpty()) return {};
    caminho = QFileInfo(caminho).absoluteFilePath();
    while (caminho.size() > 1 && caminho.endsWith(QLatin1Char('/'))) caminho.chop(1);
    return caminho;
}

QString TConfiguracoes::paginaCodigoDaPasta(const QString& pasta) const {
    // Looks up the normalized key, so any spelling of the folder finds its choice. Without one,
    // the default applies.
    const auto it = paginasCodigoPorPasta.constFind(chaveDaPasta(pasta));
    return it != paginasCodigoPorPasta.cend() ? it.value() : paginaCodigoDBase;
}

void TConfiguracoes::definirPaginaCodigoDaPasta(const QString& pasta, const QString& pagina) {
    const QString chave = chaveDaPasta(pasta);
    if (chave.isEmpty()) return;
    // The comparison ignores surrounding spaces and case: with default "cp850", choosing "CP850 "
    // drops the folder's entry. Any other choice is stored trimmed.
    if (pagina.trimmed().compare(paginaCodigoDBase.trimmed(), Qt::CaseInsensitive) == 0)
        paginasCodigoPorPasta.remove(chave);
    else
        paginasCodigoPorPasta.insert(chave, pagina.trimmed());
}

/*
 * Keeps the connection page's two paths in config.xml, in the program's folder or the user's
 * configuration folder. The program folder is used whenever it and the file can be written; the
 * user folder is used otherwise. Reading falls back to the other place's copy when the preferred
 * file is missing. Writing tries the program folder first, then creates the user folder and writes
 * there. When neither works it throws with both reasons.
 */
#include "app/core/UConfigArquivo.h"

#include "platform/Uxml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

namespace {
// Each path is the attribute "diretorio" of its own section.
const QString secaoOrigem = QStringLiteral("origem");
const QString secaoDestino = QStringLiteral("destino");
const QString chaveDiretorio = QStringLiteral("diretorio");
}  // namespace

TConfigArquivo::TConfigArquivo(const QString& pastaPrograma, const QString& pastaUsuario)
    : pastaPrograma_(pastaPrograma), pastaUsuario_(pastaUsuario) {}

TConfigArquivo TConfigArquivo::doPrograma() {
    return paraPrograma(QCoreApplication::applicationDirPath(),
                        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

TConfigArquivo TConfigArquivo::paraPrograma(const QString& pastaPrograma, const QString& pastaUsuario) {
    // A file left in /usr/bin belongs to no package and outlives the program's removal. The user's
    // folder stands in for the program's, so both places are one.
    const bool instalado = QFileInfo(QDir(pastaPrograma).filePath(QStringLiteral("../share/transmuta"))).isDir();
    return TConfigArquivo(instalado ? pastaUsuario : pastaPrograma, pastaUsuario);
}

bool TConfigArquivo::pastaGravavel(const QString& pasta) {
    const QFileInfo infoPasta(pasta);
    // The folder must exist and be writable, and a file already there must be writable too.
    if (pasta.isEmpty() || !infoPasta.isDir() || !infoPasta.isWritable()) return false;
    const QFileInfo infoArquivo(QDir(pasta).filePath(nomeArquivo));
    return !infoArquivo.exists() || infoArquivo.isWritable();
}

QString TConfigArquivo::arquivoPreferido() const {
    // The program folder also wins when there is no user folder, even when it cannot be written.
    const QString pasta = pastaGravavel(pastaPrograma_) || pastaUsuario_.isEmpty() ? pastaPrograma_ : pastaUsuario_;
    return QDir(pasta).filePath(nomeArquivo);
}

TCaminhosConfig TConfigArquivo::ler() const {
    QString arquivo = arquivoPreferido();
    if (!QFileInfo::exists(arquivo)) {
        // Before the first close in the preferred place, the other copy still holds the paths.
        const QString programa = QDir(pastaPrograma_).filePath(nomeArquivo);
        // When the preferred file is the program's and a user folder is known, the other copy is
        // the user's; otherwise it is the program's. The two are equal when both folders are one.
        const QString outro =
            arquivo == programa && !pastaUsuario_.isEmpty() ? QDir(pastaUsuario_).filePath(nomeArquivo) : programa;
        if (outro == arquivo || !QFileInfo::exists(outro)) return {};
        arquivo = outro;
    }
    try {
        const TXMLConfig config(arquivo, false);
        return {config.lerAtributoTexto(secaoOrigem, chaveDiretorio, QString()),
                config.lerAtributoTexto(secaoDestino, chaveDiretorio, QString())};
    } catch (const std::exception&) {
        // An empty or damaged file is treated as no file: the fields start empty and the next
        // close writes a sound one.
        return {};
    }
}

void TConfigArquivo::gravarEm(const QString& arquivo, const TCaminhosConfig& caminhos) {
    TXMLConfig config(arquivo, true);
    config.gravarAtributoTexto(secaoOrigem, chaveDiretorio, caminhos.origem);
    config.gravarAtributoTexto(secaoDestino, chaveDiretorio, caminhos.destino);
    config.salvar();
}

QString TConfigArquivo::gravar(const TCaminhosConfig& caminhos) const {
    QString falhaPrograma;
    if (pastaGravavel(pastaPrograma_)) {
        const QString arquivo = QDir(pastaPrograma_).filePath(nomeArquivo);
        try {
            gravarEm(arquivo, caminhos);
            return arquivo;
        } catch (const std::exception& e) {
            // The reason is kept so that it can be reported if the user folder fails as well.
            falhaPrograma = QString::fromStdString(e.what());
        }
    }
    // The user folder is created when missing; when it is unknown or cannot be made, the error
    // names the program folder and the earlier reason.
    if (pastaUsuario_.isEmpty() || !QDir().mkpath(pastaUsuario_))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1 em %2%3")
                                     .arg(nomeArquivo, QDir::toNativeSeparators(pastaPrograma_),
                                          falhaPrograma.isEmpty() ? QString() : QStringLiteral(": ") + falhaPrograma)
                                     .toStdString());
    const QString arquivo = QDir(pastaUsuario_).filePath(nomeArquivo);
    try {
        gravarEm(arquivo, caminhos);
    } catch (const std::exception& e) {
        // Rethrown with the file's native path, so the message tells where the write failed.
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(QDir::toNativeSeparators(arquivo), QString::fromStdString(e.what()))
                                     .toStdString());
    }
    return arquivo;
}

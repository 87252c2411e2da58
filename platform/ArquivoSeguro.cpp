#include "platform/ArquivoSeguro.h"

#include <QSaveFile>

void gravarArquivo(const QString& caminho, const QByteArray& conteudo, Visibilidade visibilidade) {
    const auto falha = [&](const QString& motivo) {
        return EArquivo(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, motivo));
    };
    QSaveFile arquivo(caminho);
    // Writing in place when the folder refuses a temporary file would leave a cut file behind
    // a failure; the old file must rather stay as it was.
    arquivo.setDirectWriteFallback(false);
    if (!arquivo.open(QIODevice::WriteOnly)) throw falha(arquivo.errorString());
    if (visibilidade == Visibilidade::Privado &&
        !arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        arquivo.cancelWriting();
        throw falha(arquivo.errorString());
    }
    qint64 escritos = 0;
    while (escritos < conteudo.size()) {
        const qint64 n = arquivo.write(conteudo.constData() + escritos, conteudo.size() - escritos);
        if (n <= 0) {
            const QString motivo = arquivo.errorString();
            arquivo.cancelWriting();
            throw falha(motivo);
        }
        escritos += n;
    }
    if (!arquivo.flush()) {
        const QString motivo = arquivo.errorString();
        arquivo.cancelWriting();
        throw falha(motivo);
    }
    if (!arquivo.commit()) throw falha(arquivo.errorString());
}

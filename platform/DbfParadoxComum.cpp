/*
 * Helpers shared by the dBASE and Paradox readers: opening the table, finding a companion file,
 * collecting capped warnings, sampling high-byte texts and settling the code page. A reader passes
 * its header's page through paginaDecodificavel, then calls escolherCodec with a lazy sampler.
 * Only after that does it decode its provisional Latin-1 field names with nomeDecodificado.
 */
#include "platform/DbfParadoxComum.h"

#include "platform/Db.h"
#include "platform/DbfCharsets.h"
#include "platform/DbfReader.h"

#include <QDir>
#include <QFileInfo>

void abrirTabelaParaLeitura(QFile& file, const QString& path) {
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString()));
}

QString arquivoAoLado(const QString& tablePath, const QString& suffix) {
    const QFileInfo info(tablePath);
    const QString base = info.completeBaseName();
    QString found;
    const QDir dir = info.absoluteDir();
    // Hidden and system entries count too. A case-insensitive match is kept, but the search goes
    // on for an exact base name. With "cli.dbt" and "CLI.DBT" beside "CLI.DBF", the second wins.
    for (const QString& candidate : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QFileInfo ci(candidate);
        if (ci.completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            ci.suffix().compare(suffix, Qt::CaseInsensitive) == 0) {
            found = dir.filePath(candidate);
            if (ci.completeBaseName() == base) break;  // an exact match wins
        }
    }
    return found;
}

QStringList AvisosDeLeitura::take(const QString& arquivo) {
    QStringList out;
    out.swap(avisos_);
    // The count of dropped warnings becomes one extra line, then is reset, so the next take starts
    // afresh.
    if (descartados_) out.append(QStringLiteral("%1: mais %2 avisos não listados").arg(arquivo).arg(descartados_));
    descartados_ = 0;
    return out;
}

void amostrarTexto(QList<QByteArray>& amostras, const char* p, int n) {
    // The whole field is kept at its first byte above 0x7F; pure ASCII texts say nothing about the
    // code page.
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) {
            amostras.append(QByteArray(p, n));
            return;
        }
}

int paginaDecodificavel(int declarada) {
    DbfTextCodec probe;
    // A page the codec cannot set up counts as none, and 0 stays 0 without probing.
    return declarada && probe.setCodepage(declarada) ? declarada : 0;
}

bool escolherCodec(DbfTextCodec& codec, QString& motivo, int forcada, int declarada,
                   const std::function<QList<QByteArray>()>& amostrar) {
    // A forced page skips sampling; `amostrar` runs only when escolherPagina is consulted.
    if (forcada) {
        if (!codec.setCodepage(forcada)) return false;
        motivo = QStringLiteral("definida pela configuração");
        return true;
    }
    const PaginaEscolhida escolhida = escolherPagina(declarada, amostrar());
    codec.setCodepage(escolhida.codepage);
    motivo = escolhida.reason;
    return true;
}

QString nomeDecodificado(const DbfTextCodec& codec, const QString& provisorio) {
    // The name was built with fromLatin1, so toLatin1 gives back the header's exact bytes for the
    // chosen page to decode.
    const QByteArray bruto = provisorio.toLatin1();
    return codec.decode(bruto.constData(), bruto.size()).trimmed();
}

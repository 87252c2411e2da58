// libFuzzer target for the Access reader and the SELECTs it answers. The input is the file
// itself. Every input must end in rows or a DbError, never a crash or a hang.
// Build and run: see README.md in this folder.

#include "platform/AccessReader.h"
#include "platform/AccessSql.h"
#include "platform/SqlTexto.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("fuzz.mdb"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        AccessArquivo arquivo(caminho);
        arquivo.formato();
        const QStringList tabelas = arquivo.tabelas();
        for (const QString& nome : tabelas) {
            // Every column, then one column in two through the SELECT evaluator.
            try {
                auto t = arquivo.abrirTabela(nome);
                std::vector<QVariant> linha;
                for (int n = 0; n < 20000 && t->proxima(linha); ++n) {}
                QStringList colunas;
                for (size_t i = 0; i < t->colunas().size(); i += 2) colunas << sqlIdentifier(t->colunas()[i].nome);
                if (colunas.isEmpty()) continue;
                auto c =
                    accessAbrirCursor(arquivo, QStringLiteral("select '' as coringa, 0 as AUTO, %1 from %2 order by 3")
                                                   .arg(colunas.join(QLatin1Char(',')), sqlIdentifier(nome)));
                for (int n = 0; n < 20000 && c->fetch(linha); ++n) {}
            } catch (const DbError&) {}
        }
    } catch (const DbError&) {}
    return 0;
}

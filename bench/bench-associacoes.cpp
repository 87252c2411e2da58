// Cost of loading an association file as it grows: a file of 1 MB and one of 50 MB (ties
// without a source column repeated, then the real ones) loaded into the stock items' set. Prints
// the seconds and the peak memory of each, and ends with `ratio R` (seconds per MB of the large
// file / seconds per MB of the small one): close to 1 when the load grows in proportion.
//
// Usage: bench-associacoes [megabytes]

#include "mapped/UPrototipos.h"
#include "records/UAssociacoes.h"
#include "records/UEstoque.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

namespace {

QTextStream out(stdout);

void gerar(const QString& caminho, qint64 bytes) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the file");
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuração>\n");
    const QByteArray vazia =
        "  <OBS origem=\"\" mascara=\"\" fixo=\"False\" auto=\"False\" tabelaorigem=\"PRODUTOS\"/>\n";
    for (qint64 escrito = 0; escrito < bytes; escrito += vazia.size()) f.write(vazia);
    f.write(
        "  <CODIGO origem=\"ID\" mascara=\"\" fixo=\"False\" auto=\"False\" tabelaorigem=\"PRODUTOS\"/>\n"
        "  <NOME origem=\"NOME\" mascara=\"\" fixo=\"False\" auto=\"False\" tabelaorigem=\"PRODUTOS\"/>\n"
        "</Configuração>\n");
}

long picoKb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

double carregar(const QString& caminho) {
    TPrototipos p;
    p.instanciarClasses();
    TAssocia* conjunto = p.estoque->associacoes();
    conjunto->definirCaminho(caminho);
    conjunto->definirTabelaDestino(QStringLiteral("estoque"));
    QElapsedTimer relogio;
    relogio.start();
    conjunto->carregarXML();
    const double segundos = relogio.nsecsElapsed() / 1e9;
    if (conjunto->contar() != 2) throw std::runtime_error("the ties were not read");
    return segundos;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const qint64 grande = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    QTemporaryDir dir;
    const QString pequeno = dir.filePath(QStringLiteral("pequeno-estoque.xml"));
    const QString maior = dir.filePath(QStringLiteral("grande-estoque.xml"));
    gerar(pequeno, 1024 * 1024);
    gerar(maior, grande * 1024 * 1024);
    const double s1 = carregar(pequeno);
    const long kb1 = picoKb();
    out << QStringLiteral("1 MB: %1 s, peak %2 MB\n").arg(s1, 0, 'f', 3).arg(kb1 / 1024);
    const double s2 = carregar(maior);
    const long kb2 = picoKb();
    out << QStringLiteral("%1 MB: %2 s, peak %3 MB\n").arg(grande).arg(s2, 0, 'f', 3).arg(kb2 / 1024);
    out << QStringLiteral("ratio %1\n").arg((s2 / double(grande)) / s1, 0, 'f', 2);
    return 0;
}

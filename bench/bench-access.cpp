// Reading speed of the Access source: a generated Jet 4 file with a table of 1,000,000 customer
// rows read through an "ado" connection ("select * from", every column decoded into the row),
// against reading the same bytes raw, as bench-dbf does: row by row through a buffered file (the
// baseline of the ratio), and page by page (the speed of copying from the page cache). Memory:
// the process's resident size after a tenth of the rows and at the end of the read (flat means
// the reader holds no more as it goes). Last line: `ratio R` (reader rate / row-by-row rate).

#include "platform/AccessGravador.h"
#include "platform/Db.h"
#include "platform/Decimal.h"

#include "LeituraDeArquivo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

void generate(const QString& path, int rows) {
    AccessGravador g(path, 1);
    g.tabela(QStringLiteral("Clientes"), {{QStringLiteral("Codigo"), 0x04},
                                          {QStringLiteral("Nome"), 0x0a, 40},
                                          {QStringLiteral("Endereco"), 0x0a, 40},
                                          {QStringLiteral("Cidade"), 0x0a, 20},
                                          {QStringLiteral("UF"), 0x0a, 2},
                                          {QStringLiteral("CPF"), 0x0a, 14},
                                          {QStringLiteral("Nascimento"), 0x08},
                                          {QStringLiteral("Ativo"), 0x01},
                                          {QStringLiteral("Saldo"), 0x05}});
    const QStringList names = {QStringLiteral("JOSÉ DA CONCEIÇÃO"), QStringLiteral("MARIA APARECIDA SILVA"),
                               QStringLiteral("JOÃO PAULO ARAÚJO"), QStringLiteral("ANA CAROLINA SOUZA")};
    const QStringList cities = {QStringLiteral("BELO HORIZONTE"), QStringLiteral("SÃO PAULO"),
                                QStringLiteral("CONTAGEM"), QStringLiteral("CURITIBA")};
    for (int r = 0; r < rows; ++r)
        g.linha({qint64(r + 1), names[r % 4] + QLatin1Char(' ') + QString::number(r),
                 QStringLiteral("RUA DAS FLORES, %1").arg(r % 9999), cities[(r / 3) % 4], QStringLiteral("MG"),
                 QString::number(10000000000LL + r),
                 QDateTime(QDate(1950 + r % 50, 1 + r % 12, 1 + r % 28), QTime(0, 0)), r % 3 != 0,
                 QVariant::fromValue(Decimal{qint64(r % 100000) * 100, 4})});
    g.fechar();
}

// Every data page of the file read with one read() each; the live rows of pages that belong to
// the table counted from their offset tables.
qint64 rawRead(const QString& path, quint32 definicao) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return -1;
    QByteArray page(4096, '\0');
    qint64 live = 0;
    while (f.read(page.data(), 4096) == 4096) {
        const auto* p = reinterpret_cast<const quint8*>(page.constData());
        if (p[0] != 0x01 || quint32(p[4] | p[5] << 8 | p[6] << 16 | quint32(p[7]) << 24) != definicao) continue;
        const int n = p[12] | p[13] << 8;
        for (int i = 0; i < n && 14 + 2 * i + 1 < 4096; ++i)
            if (!(p[14 + 2 * i + 1] & 0xc0)) ++live;
    }
    return live;
}

// The same bytes read sequentially row by row, as bench-dbf reads record by record: a buffered
// file, each data page's header and offset table, then one read() per row (in the order the rows
// sit in the page) and one for the free space between them, nothing decoded.
qint64 rowRead(const QString& path, quint32 definicao) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    QByteArray head(4096, '\0');
    QByteArray piece(4096, '\0');
    qint64 live = 0;
    std::vector<std::pair<int, bool>> starts;
    while (f.read(head.data(), 14) == 14) {
        const auto* p = reinterpret_cast<const quint8*>(head.constData());
        const bool ours = p[0] == 0x01 && quint32(p[4] | p[5] << 8 | p[6] << 16 | quint32(p[7]) << 24) == definicao;
        const int n = ours ? p[12] | p[13] << 8 : 0;
        if (f.read(head.data() + 14, 2 * n) != 2 * n) break;
        starts.clear();
        for (int i = 0; i < n; ++i)
            starts.emplace_back((p[14 + 2 * i] | p[15 + 2 * i] << 8) & 0x1fff, !(p[15 + 2 * i] & 0xc0));
        int at = 14 + 2 * n;
        // Rows fill the page from its end: the last one written sits first.
        for (int i = n - 1; i >= 0; --i) {
            const int start = starts[size_t(i)].first;
            const int end = i == 0 ? 4096 : starts[size_t(i - 1)].first;
            if (start < at || end < start) break;
            if (start > at) f.read(piece.data(), start - at);
            if (f.read(piece.data(), end - start) == end - start && starts[size_t(i)].second) ++live;
            at = end;
        }
        if (at < 4096) f.read(piece.data(), 4096 - at);
    }
    return live;
}

QString residentSize() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return QString::fromLatin1(l.mid(6).trimmed());
    return QStringLiteral("?");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const BenchArguments args(argc, argv);
    const int rows = args.rows;
    const QString path = args.folder + QStringLiteral("/bench.mdb");
    if (!args.generated(path)) generate(path, rows);
    out << "generated a Jet 4 file with " << rows << " rows of 9 columns (" << QFile(path).size() / 1024 << " KB) in "
        << path << "\n";
    out.flush();
    // The generator puts the table's definition on page 3.
    constexpr quint32 definicao = 3;

    rawRead(path, definicao);  // warm the page cache
    double rawBest = 0, rowBest = 0, queryBest = 0;
    QString rssTenth, rssEnd;
    for (int run = 0; run < 3; ++run) {
        Stopwatch t;
        const qint64 a = rawRead(path, definicao);
        const double rawSeconds = t.restart();
        const qint64 c = rowRead(path, definicao);
        const double rowSeconds = t.restart();
        const qint64 b =
            queryRead(out, QStringLiteral("ado"), path, QStringLiteral("select * from Clientes"), [&](qint64 n) {
                if (run == 0 && n == rows / 10) rssTenth = residentSize();
            });
        if (b < 0) return 1;
        const double querySeconds = t.restart();
        if (run == 0) rssEnd = residentSize();
        if (a != rows || b != rows || c != rows) {
            out << "wrong count: raw " << a << ", rows " << c << ", query " << b << ", expected " << rows << "\n";
            return 1;
        }
        rawBest = std::max(rawBest, double(rows) / rawSeconds);
        rowBest = std::max(rowBest, double(rows) / rowSeconds);
        queryBest = std::max(queryBest, double(rows) / querySeconds);
    }
    out << "raw read, one read() per 4 KB page, row offsets walked, nothing decoded (page cache copy speed): "
        << qint64(rawBest) << " rows/s (reader/pages " << QString::number(queryBest / rawBest, 'f', 3) << ")\n";
    out << "baseline, the same bytes read sequentially row by row (buffered QFile, each page's offset table, then "
           "one read() per row, nothing decoded): "
        << qint64(rowBest) << " rows/s\n";
    out << "DbQuery over \"ado\", \"select * from Clientes\" (all 9 columns decoded): " << qint64(queryBest)
        << " rows/s\n";
    out << "resident size after " << rows / 10 << " rows: " << rssTenth << "; after " << rows << " rows: " << rssEnd
        << "\n";
    out << "ratio " << QString::number(queryBest / rowBest, 'f', 3) << "\n";
    return 0;
}

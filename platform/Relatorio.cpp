/*
 * Collects report lines, fills in the difference column for whole counts and exact decimals, and
 * turns the lines into terminal text, CSV and a self-contained HTML page. Lines build up through
 * adicionar, comparar and compararValores. linhasParaGravar is the one view that both saved
 * formats use: it puts the run description first and folds the empty money lines. textoConsole and
 * diferencas read the raw lines instead. gravar writes the CSV first and then the HTML beside it,
 * both for the owner only.
 */
#include "platform/Relatorio.h"

#include "platform/Csv.h"

#include "platform/ArquivoSeguro.h"
#include "platform/Decimal.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

// The column titles for CSV and HTML, in the same order as the fields camposDe returns, so each
// title sits over its own field.
const QStringList cabecalho = {QStringLiteral("Seção"),  QStringLiteral("Tabela"),  QStringLiteral("Item"),
                               QStringLiteral("Origem"), QStringLiteral("Destino"), QStringLiteral("Diferença"),
                               QStringLiteral("Detalhe")};

QStringList camposDe(const TLinhaRelatorio& l) {
    return {l.secao, l.tabela, l.item, l.origem, l.destino, l.diferenca, l.detalhe};
}

}  // namespace

void TRelatorio::comparar(const QString& secao, const QString& tabela, const QString& item, qint64 origem,
                          qint64 destino, const QString& detalhe) {
    // Destination minus source: origem 10, destino 12 gives "+2"; origem 12, destino 10 gives
    // "-2", whose sign QString::number supplies. Equal figures leave the column empty, which
    // diferencas and the HTML highlighting read as agreement.
    const qint64 d = destino - origem;
    adicionar({secao, tabela, item, QString::number(origem), QString::number(destino),
               d == 0 ? QString() : (d > 0 ? QStringLiteral("+") : QString()) + QString::number(d), detalhe});
}

void TRelatorio::compararValores(const QString& secao, const QString& tabela, const QString& item,
                                 const QString& origem, const QString& destino) {
    // Empty text counts as "0". Text that Decimal::parse rejects falls back to a
    // default-constructed Decimal.
    const auto ler = [](const QString& texto) {
        return Decimal::parse(texto.isEmpty() ? QStringLiteral("0") : texto).value_or(Decimal{});
    };
    const Decimal a = ler(origem);
    const Decimal b = ler(destino);
    // Both at the finer scale, so the difference is exact.
    const int escala = std::max(a.scale, b.scale);
    // Either rescale can fail; the "?" branch below covers that. Example: "1234.5" and "1234.56"
    // meet at scale 2 as 123450 and 123456 units, so the difference is 6 units at scale 2, written
    // with a leading '+'.
    const auto x = a.tryRescaled(escala);
    const auto y = b.tryRescaled(escala);
    qint64 unidades = 0;
    QString diferenca;
    // The subtraction is checked too, because two values that each fit at the common scale can
    // still overflow qint64 when subtracted.
    if (!x || !y || __builtin_sub_overflow(y->units, x->units, &unidades))
        diferenca = QStringLiteral("?");  // beyond 18 digits: the columns above still show both
    else if (unidades != 0)
        diferenca = (unidades < 0 ? QString() : QStringLiteral("+")) + Decimal{unidades, escala}.toString();
    // The row keeps the caller's texts as given, not their parsed form, and leaves detalhe empty.
    adicionar({secao, tabela, item, origem, destino, diferenca, {}});
}

// The rows whose difference column is filled. textoHtml counts them for its summary sentence.
std::vector<TLinhaRelatorio> TRelatorio::diferencas() const {
    std::vector<TLinhaRelatorio> d;
    for (const auto& l : linhas_)
        if (!l.diferenca.isEmpty()) d.push_back(l);
    return d;
}

// Works on the raw lines: no "Execução" description and no folding. An empty origem or destino
// prints as "-".
QString TRelatorio::textoConsole() const {
    QString texto;
    for (const auto& l : linhas_) {
        texto += QStringLiteral("%1 | %2 | %3: origem %4, destino %5")
                     .arg(l.secao, l.tabela, l.item, l.origem.isEmpty() ? QStringLiteral("-") : l.origem,
                          l.destino.isEmpty() ? QStringLiteral("-") : l.destino);
        if (!l.diferenca.isEmpty()) texto += QStringLiteral(", DIFERENÇA %1").arg(l.diferenca);
        if (!l.detalhe.isEmpty()) texto += QStringLiteral(" (%1)").arg(l.detalhe);
        texto += QLatin1Char('\n');
    }
    return texto;
}

namespace {

// An amount that says nothing: empty, or zero however it is written.
bool vazioOuZero(const QString& valor) {
    // Whitespace-only text counts as empty. Otherwise only the characters 0 . , and - are allowed:
    // "0,00" and "-0.0" count as zero, while "0.01" does not.
    const QString t = valor.trimmed();
    if (t.isEmpty()) return true;
    for (const QChar c : t)
        if (c != QLatin1Char('0') && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-'))
            return false;
    return true;
}

}  // namespace

// Example: protocol "firebird", empty host and base "/dados/x.fdb" give "/dados/x.fdb (motor
// embutido)". Protocol "dbase" gives "base (dbase)" and returns before any host is added.
QString TRelatorio::descreverBase(const QString& protocolo, const QString& host, int porta, const QString& base) {
    QString texto = base;
    if (!protocolo.isEmpty() && !protocolo.startsWith(QLatin1String("firebird"), Qt::CaseInsensitive))
        texto += QStringLiteral(" (%1)").arg(protocolo);
    if (protocolo.compare(QLatin1String("dbase"), Qt::CaseInsensitive) == 0) return texto;
    texto += host.trimmed().isEmpty() ? QStringLiteral(" (motor embutido)")
                                      : QStringLiteral(" em %1:%2").arg(host.trimmed()).arg(porta);
    return texto;
}

// Examples: 45 gives "45 s", 125 gives "2 min 05 s", 3780 gives "1 h 03 min". Past an hour the
// seconds are dropped. Minutes and seconds are padded to two digits.
QString TRelatorio::descreverDuracao(qint64 segundos) {
    if (segundos < 60) return QStringLiteral("%1 s").arg(segundos);
    if (segundos < 3600)
        return QStringLiteral("%1 min %2 s").arg(segundos / 60).arg(segundos % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 h %2 min").arg(segundos / 3600).arg((segundos % 3600) / 60, 2, 10, QLatin1Char('0'));
}

std::vector<TLinhaRelatorio> TRelatorio::linhasParaGravar() const {
    std::vector<TLinhaRelatorio> saida;
    for (const auto& [nome, valor] : descricao_)
        saida.push_back({QStringLiteral("Execução"), {}, nome, valor, {}, {}, {}});
    int dobradas = 0;
    for (const auto& l : linhas_) {
        // Only "Valores" rows fold, and only when they carry no difference, no detail, and both
        // sides are empty or zero. A row with a difference is never folded, so every highlighted
        // row still reaches the file.
        if (l.secao == QLatin1String("Valores") && l.diferenca.isEmpty() && l.detalhe.isEmpty() &&
            vazioOuZero(l.origem) && vazioOuZero(l.destino)) {
            ++dobradas;
            continue;
        }
        saida.push_back(l);
    }
    // A single closing row counts the folded ones, placed after all other lines.
    if (dobradas > 0)
        saida.push_back({QStringLiteral("Valores"),
                         {},
                         QStringLiteral("colunas sem valor"),
                         {},
                         {},
                         {},
                         QStringLiteral("%1 coluna(s) vazias ou zeradas nos dois lados, omitidas").arg(dobradas)});
    return saida;
}

QByteArray TRelatorio::textoCsv() const {
    QString texto;
    texto += linhaCsv(cabecalho);
    // Each row goes through linhaCsv in header order. The whole text becomes UTF-8 at the end.
    for (const auto& l : linhasParaGravar()) texto += linhaCsv(camposDe(l));
    return texto.toUtf8();
}

QByteArray TRelatorio::textoHtml(const QString& titulo) const {
    QString h = QStringLiteral(
                    "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><title>%1</title>\n"
                    "<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse}"
                    "td,th{border:1px solid #999;padding:.25em .5em;text-align:left}"
                    "tr.dif td{background:#fdd;font-weight:bold}</style></head><body>\n<h1>%1</h1>\n")
                    .arg(titulo.toHtmlEscaped());
    // The count comes from the raw lines, but the table below comes from linhasParaGravar. Folding
    // never drops a row with a difference, so the count matches the highlighted rows.
    const auto diferencas = this->diferencas();
    h += diferencas.empty() ? QStringLiteral("<p>Nenhuma diferença.</p>\n")
                            : QStringLiteral("<p>%1 diferença(s), destacadas abaixo.</p>\n").arg(diferencas.size());
    h += QStringLiteral("<table>\n<tr>");
    for (const QString& c : cabecalho) h += QStringLiteral("<th>%1</th>").arg(c.toHtmlEscaped());
    h += QStringLiteral("</tr>\n");
    for (const auto& l : linhasParaGravar()) {
        h += l.diferenca.isEmpty() ? QStringLiteral("<tr>") : QStringLiteral("<tr class=\"dif\">");
        // Every cell is escaped, so a value holding < or & shows as written instead of becoming
        // markup.
        for (const QString& c : camposDe(l)) h += QStringLiteral("<td>%1</td>").arg(c.toHtmlEscaped());
        h += QStringLiteral("</tr>\n");
    }
    h += QStringLiteral("</table>\n</body></html>\n");
    return h.toUtf8();
}

// Examples: "rel.csv" and "rel.CSV" become "rel.html", "rel.txt" becomes "rel.txt.html", and "rel"
// becomes "rel.html". left(size - 4) removes exactly ".csv".
QString TRelatorio::caminhoHtml(const QString& arquivoCsv) {
    const QFileInfo info(arquivoCsv);
    const QString base = info.suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0
                             ? arquivoCsv.left(arquivoCsv.size() - 4)
                             : arquivoCsv;
    return base + QStringLiteral(".html");
}

void TRelatorio::gravar(const QString& arquivoCsv, const QString& titulo) const {
    // The report names customers and amounts: for its owner's eyes only.
    gravarArquivo(arquivoCsv, textoCsv(), Visibilidade::Privado);
    // The CSV is written first. If that write throws, the HTML is never attempted.
    gravarArquivo(caminhoHtml(arquivoCsv), textoHtml(titulo), Visibilidade::Privado);
}

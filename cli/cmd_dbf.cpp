/*
 * Prints one dBASE file as CSV on stdout, or the result of a SELECT run over a folder of dBASE
 * files. It can also print a side-by-side reading of the file's text in two code pages. runDbf
 * reads and checks the options first, and only usage errors are followed by the help. It then
 * opens a database cursor over the file or folder and writes the header line and one CSV line per
 * row. Reader warnings are copied to stderr between rows and once more at the end. Every row goes
 * out as raw UTF-8 bytes through writeOut.
 */
#include "cli/Commands.h"
#include "cli/Opcoes.h"

#include "platform/Csv.h"
#include "platform/DbBackend.h"
#include "platform/Dbf.h"
#include "platform/DbfCharsets.h"
#include "platform/DbfSql.h"

#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cstdio>

namespace {

// RFC 4180: a field with a comma, a double quote or a line break goes between double quotes,
// its double quotes doubled.
void writeOut(const QString& line) {
    // fwrite sends the UTF-8 bytes unchanged, so the output does not depend on the locale's
    // encoding.
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Examples: 0 gives "nenhuma", 65001 gives "UTF-8", 1252 gives "windows-1252" and 850 gives
// "cp850".
QString codepageName(int codepage) {
    if (codepage == 0) return QStringLiteral("nenhuma");
    if (codepage == 65001) return QStringLiteral("UTF-8");
    if (codepage >= 1250 && codepage <= 1258) return QStringLiteral("windows-%1").arg(codepage);
    return QStringLiteral("cp%1").arg(codepage);
}

// The texts of the first `rows` records read as cp850 and as Windows-1252, side by side, for the
// records that hold bytes above 0x7F (the others read alike in both), after the code page the
// reader chose.
void writeCharsets(const QString& path, int rows) {
    const DbfCharsetSample s = dbfCharsetSample(path, rows);
    // The language byte is printed as two zero-padded hex digits, so 3 prints as "03".
    writeOut(QStringLiteral("página de código detectada: %1 (%2); byte de idioma 0x%3 (%4)\r\n")
                 .arg(codepageName(s.codepage), s.reason)
                 .arg(s.languageDriver, 2, 16, QLatin1Char('0'))
                 .arg(codepageName(s.declaredCodepage)));
    int flagged = 0;
    for (const DbfCharsetRow& r : s.rows)
        if (r.nonAscii) ++flagged;
    writeOut(QStringLiteral("%1 de %2 registros lidos com bytes não ASCII\r\n").arg(flagged).arg(s.rows.size()));
    writeOut(QStringLiteral("registro,campo,cp850,windows-1252\r\n"));
    for (const DbfCharsetRow& r : s.rows) {
        if (!r.nonAscii) continue;
        // Each non-ASCII record gives one line per text column, so a record with 4 text columns
        // adds 4 lines.
        for (int c = 0; c < s.textColumns.size(); ++c)
            writeOut(
                linhaCsv({QString::number(r.record), s.textColumns[c], r.cp850[size_t(c)], r.windows1252[size_t(c)]}));
    }
}

}  // namespace

int runDbf(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("dbf"),
                   QStringLiteral("Um arquivo dBASE como CSV, ou um SELECT sobre uma pasta de arquivos "
                                  "dBASE (--sql)."));
    opcoes.adicionarPosicional(QStringLiteral("ALVO"), QStringLiteral("O arquivo, ou a pasta com --sql."));
    opcoes.adicionar(QStringLiteral("sql"), QStringLiteral("O SELECT a executar sobre a pasta."),
                     QStringLiteral("COMANDO"));
    opcoes.adicionar(QStringLiteral("charset"), QStringLiteral("Página de código a impor (cp850, cp1252, ...)."),
                     QStringLiteral("CP"));
    opcoes.adicionarChave(QStringLiteral("charsets"),
                          QStringLiteral("Compara o texto lido como cp850 e como Windows-1252."));
    opcoes.adicionar(QStringLiteral("sample"), QStringLiteral("Só os primeiros N registros."), QStringLiteral("N"));
    QString target;
    QString sql;
    QString charset;
    bool hasSql = false;
    bool charsets = false;
    qint64 sample = -1;  // every record
    try {
        if (!opcoes.ler(args)) return 0;
        if (opcoes.posicionais().size() != 1)
            throw ErroUso(QStringLiteral("informe um arquivo, ou uma pasta com --sql"));
        target = opcoes.posicionais().first();
        hasSql = opcoes.tem(QStringLiteral("sql"));
        sql = opcoes.valor(QStringLiteral("sql"));
        charset = opcoes.valor(QStringLiteral("charset"));
        charsets = opcoes.tem(QStringLiteral("charsets"));
        if (opcoes.tem(QStringLiteral("sample"))) {
            bool ok = false;
            sample = opcoes.valor(QStringLiteral("sample")).toLongLong(&ok);
            if (!ok || sample < 0) throw ErroUso(QStringLiteral("--sample deve ser um número de registros"));
        }
        // Both readings are fixed by --charsets, so a forced code page or a query conflicts with
        // it.
        if (charsets && (hasSql || !charset.isEmpty()))
            throw ErroUso(QStringLiteral("--charsets não combina com --sql nem com --charset"));
    } catch (const ErroUso& e) {
        // Only errors found while reading the options are followed by the help. The later failures
        // print a single line.
        escreverErro(QStringLiteral("transmuta-cli dbf: %1\n").arg(e.texto()) + opcoes.ajuda());
        return 2;
    }

    QTextStream err(stderr);
    DbfOptions options;
    if (!charset.isEmpty()) {
        // An unknown name gives a value that tests false, and the run stops with exit 2 before any
        // file is opened.
        options.forcedCodepage = dbfCodepageOfName(charset);
        if (!options.forcedCodepage) {
            err << "transmuta-cli dbf: página de código desconhecida: " << charset << "\n";
            return 2;
        }
    }
    const QFileInfo info(target);
    // Held through a shared pointer because the cursor keeps it too and adds warnings while it
    // reads.
    auto warnings = std::make_shared<DbfWarningSink>();
    try {
        std::unique_ptr<db_detail::Cursor> cursor;
        if (info.isDir()) {
            if (!hasSql) {
                err << "transmuta-cli dbf: informe --sql \"COMANDO\" para consultar a pasta " << target << "\n";
                return 2;
            }
            cursor = dbfOpenCursor(target, sql, options, warnings);
        } else {
            if (hasSql) {
                err << "transmuta-cli dbf: --sql consulta uma pasta, não o arquivo " << target << "\n";
                return 2;
            }
            if (!info.exists()) {
                err << "transmuta-cli dbf: arquivo não encontrado: " << target << "\n";
                return 2;
            }
            if (charsets) {
                // Without --sample, 20 records are compared. A larger sample is capped, so
                // --sample 5000000 reads 1000000 records.
                writeCharsets(target, sample < 0 ? 20 : int(std::min<qint64>(sample, 1000000)));
                std::fflush(stdout);
                return 0;
            }
            cursor = dbfOpenFileCursor(target, options, warnings);
        }
        QStringList header;
        for (const ColumnInfo& c : cursor->columns()) header << c.name;
        writeOut(linhaCsv(header));
        std::vector<QVariant> row;
        QString line;
        // Stops after `sample` lines or when fetch returns false. --sample 0 writes only the
        // header.
        for (qint64 written = 0; (sample < 0 || written < sample) && cursor->fetch(row); ++written) {
            line.clear();
            for (size_t i = 0; i < row.size(); ++i) {
                if (i) line += QLatin1Char(',');
                line += campoCsv(textoCsv(row[i]));
            }
            line += QLatin1String("\r\n");
            writeOut(line);
            // Warnings are emptied after each row so each one appears next to the output it
            // concerns.
            if (!warnings->isEmpty())
                for (const QString& w : warnings->take()) err << "aviso: " << w << "\n";
        }
        // Collects the warnings raised by the last fetch, the one that found no further row.
        for (const QString& w : warnings->take()) err << "aviso: " << w << "\n";
        std::fflush(stdout);
    } catch (const DbError& e) {
        // The rows already written are flushed before the message, so they come first when both
        // streams share a terminal.
        std::fflush(stdout);
        err << "transmuta-cli dbf: " << e.message() << "\n";
        return 2;
    }
    return 0;
}

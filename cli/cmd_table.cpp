/*
 * Runs the table command: it parses and checks the options, sends files with an mdb or accdb
 * suffix to tabelaAccess, and reads any other file as one dBASE or Paradox table through
 * dbfOpenFileCursor. CSV goes to standard output, with a header of column names first, and
 * warnings and errors go to standard error. The exit status is 0 on success and 2 on a usage
 * error, a missing file, a bad option combination or a DbError.
 */
#include "cli/Commands.h"
#include "cli/Opcoes.h"
#include "cli/TabelaAccess.h"

#include "platform/Csv.h"
#include "platform/DbBackend.h"
#include "platform/DbfSql.h"
#include "platform/LeitorTabela.h"

#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// The suffix is what follows the last dot, compared case-insensitively, so both X.MDB and
// a.b.accdb count as Access files.
bool ehAccess(const QString& arquivo) {
    const QString sufixo = QFileInfo(arquivo).suffix();
    return sufixo.compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0 ||
           sufixo.compare(QLatin1String("accdb"), Qt::CaseInsensitive) == 0;
}

// The message of a file that cannot be read names the file, whoever raised it.
QString comArquivo(const QString& arquivo, const QString& mensagem) {
    // A message that already holds the bare file name is kept as it is; any other gets the path
    // from the command line as a prefix, as in dados/X.DBF: followed by the message.
    if (mensagem.contains(QFileInfo(arquivo).fileName())) return mensagem;
    return QStringLiteral("%1: %2").arg(arquivo, mensagem);
}

}  // namespace

int runTable(const QStringList& args) {
    TOpcoes opcoes(QStringLiteral("table"),
                   QStringLiteral("Uma tabela de uma origem em arquivo (.DBF, .DB do Paradox, .mdb/.accdb do Access) "
                                  "como CSV."));
    opcoes.adicionarPosicional(QStringLiteral("ARQUIVO"), QStringLiteral("O arquivo da tabela (ou do banco Access)."));
    opcoes.adicionar(QStringLiteral("table"), QStringLiteral("A tabela de um arquivo Access."), QStringLiteral("NOME"));
    opcoes.adicionarChave(QStringLiteral("tables"), QStringLiteral("Lista as tabelas do arquivo, uma por linha."));
    opcoes.adicionar(QStringLiteral("charset"), QStringLiteral("Página de código a impor (cp850, cp1252, ...)."),
                     QStringLiteral("CP"));
    opcoes.adicionar(QStringLiteral("sample"), QStringLiteral("Só os primeiros N registros."), QStringLiteral("N"));
    QString arquivo;
    QString tabela;
    QString pagina;
    bool listar = false;
    qint64 amostra = -1;  // every record
    try {
        if (!opcoes.ler(args)) return 0;
        if (opcoes.posicionais().size() != 1) throw ErroUso(QStringLiteral("informe um arquivo"));
        arquivo = opcoes.posicionais().first();
        tabela = opcoes.valor(QStringLiteral("table"));
        pagina = opcoes.valor(QStringLiteral("charset"));
        listar = opcoes.tem(QStringLiteral("tables"));
        if (opcoes.tem(QStringLiteral("sample"))) {
            bool ok = false;
            amostra = opcoes.valor(QStringLiteral("sample")).toLongLong(&ok);
            // The value must parse as a whole number of at least 0: --sample 0 writes only the
            // header, while -1 or abc is a usage error.
            if (!ok || amostra < 0) throw ErroUso(QStringLiteral("--sample deve ser um número de registros"));
        }
        // Listing the tables and naming one exclude each other; raising the error here prints it
        // with the help text.
        if (listar && !tabela.isEmpty()) throw ErroUso(QStringLiteral("--tables não combina com --table"));
    } catch (const ErroUso& e) {
        escreverErro(QStringLiteral("transmuta-cli table: %1\n").arg(e.texto()) + opcoes.ajuda());
        return 2;
    }

    QTextStream saida(stdout);
    QTextStream erros(stderr);
    const QFileInfo info(arquivo);
    if (!info.isFile()) {
        erros << "transmuta-cli table: arquivo não encontrado: " << arquivo << "\n";
        return 2;
    }

    // ---- Access files: read by their own module ----
    if (ehAccess(arquivo)) {
        if (!pagina.isEmpty()) {
            erros << "transmuta-cli table: --charset não se aplica a arquivos Access: " << arquivo << "\n";
            return 2;
        }
        const int codigo = tabelaAccess(arquivo, tabela, listar, amostra, saida, erros);
        // The stream buffers its output, so it is flushed before returning whatever code
        // tabelaAccess gave.
        saida.flush();
        return codigo;
    }

    // A dBASE or Paradox file is one table: its own name.
    if (listar) {
        saida << info.fileName() << "\n";
        return 0;
    }
    // A given --table passes when it equals the file name or the name without its last suffix,
    // case-insensitively: for CLIENTES.DBF both clientes and Clientes.dbf are accepted.
    if (!tabela.isEmpty() && tabela.compare(info.fileName(), Qt::CaseInsensitive) != 0 &&
        tabela.compare(info.completeBaseName(), Qt::CaseInsensitive) != 0) {
        erros << "transmuta-cli table: o arquivo " << arquivo << " guarda uma só tabela, " << info.fileName() << "\n";
        return 2;
    }
    DbfOptions opcoesLeitura;
    if (!pagina.isEmpty()) {
        opcoesLeitura.forcedCodepage = dbfCodepageOfName(pagina);
        if (!opcoesLeitura.forcedCodepage) {
            erros << "transmuta-cli table: página de código desconhecida: " << pagina << "\n";
            return 2;
        }
    }
    // The sink is handed to the cursor and checked after each row; darAvisos drains it with take
    // and prints each warning with the aviso prefix.
    auto avisos = std::make_shared<DbfWarningSink>();
    const auto darAvisos = [&] {
        for (const QString& a : avisos->take()) erros << "aviso: " << a << "\n";
        erros.flush();
    };
    try {
        const std::unique_ptr<db_detail::Cursor> cursor = dbfOpenFileCursor(arquivo, opcoesLeitura, avisos);
        QStringList cabecalho;
        for (const ColumnInfo& c : cursor->columns()) cabecalho << c.name;
        saida << linhaCsv(cabecalho);
        std::vector<QVariant> registro;
        QString linha;
        // The limit is tested before fetch, so no record past the sample is read; with --sample 0,
        // fetch is never called.
        for (qint64 escritos = 0; (amostra < 0 || escritos < amostra) && cursor->fetch(registro); ++escritos) {
            linha.clear();
            for (size_t i = 0; i < registro.size(); ++i) {
                if (i) linha += QLatin1Char(',');
                linha += campoCsv(textoCsv(registro[i]));
            }
            linha += QLatin1String("\r\n");
            saida << linha;
            // Standard output is flushed before the warnings, so a warning follows the rows
            // written before it when both streams go to one terminal.
            if (!avisos->isEmpty()) {
                saida.flush();
                darAvisos();
            }
        }
        saida.flush();
        darAvisos();
    } catch (const DbError& e) {
        // Rows already written and pending warnings are flushed before the error line, so the
        // output produced before the failure is kept.
        saida.flush();
        darAvisos();
        erros << "transmuta-cli table: " << comArquivo(arquivo, e.message()) << "\n";
        return 2;
    }
    return 0;
}

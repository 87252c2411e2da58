/*
 * Writes one table of an Access file as CSV, or lists its table names one per line when asked.
 * Rows stop after amostra when amostra is not negative. It returns 0, or 2 when no table is named
 * or a DbError is raised, after flushing what was already written.
 */
#include "cli/TabelaAccess.h"

#include "platform/AccessReader.h"
#include "platform/Csv.h"

#include <QLocale>

int tabelaAccess(const QString& arquivo, const QString& tabela, bool listarTabelas, qint64 amostra, QTextStream& saida,
                 QTextStream& erros) {
    try {
        const AccessArquivo access(arquivo);
        if (listarTabelas) {
            for (const QString& nome : access.tabelas()) saida << nome << "\n";
            saida.flush();
            return 0;
        }
        // Without a table name, the error lists every table of the file joined by commas, so the
        // caller can pick one.
        if (tabela.isEmpty()) {
            erros << "transmuta-cli table: informe --table NOME para o arquivo " << arquivo
                  << "; tabelas: " << access.tabelas().join(QStringLiteral(", ")) << "\n";
            return 2;
        }
        const auto leitor = access.abrirTabela(tabela);
        QStringList cabecalho;
        for (const AccessColuna& c : leitor->colunas()) cabecalho << c.nome;
        saida << linhaCsv(cabecalho);
        std::vector<QVariant> linha;
        QString texto;
        for (qint64 escritas = 0; (amostra < 0 || escritas < amostra) && leitor->proxima(linha); ++escritas) {
            texto.clear();
            for (size_t i = 0; i < linha.size(); ++i) {
                if (i) texto += QLatin1Char(',');
                texto += campoCsv(textoCsv(linha[i]));
            }
            texto += QLatin1String("\r\n");
            saida << texto;
        }
        saida.flush();
    } catch (const DbError& e) {
        saida.flush();
        erros << "transmuta-cli table: " << e.message() << "\n";
        erros.flush();
        return 2;
    }
    return 0;
}

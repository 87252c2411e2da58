#pragma once

// The product-to-product engine: empties the destination, (Varejo R7 -> Balcao R7) writes the
// fiscal classifications, copies table after table through the catalog's SELECTs, runs the final
// script and re-aligns the destination's generators. It returns one text: for each table that
// refused rows, a line with the table name and one line per refused row.
//
// The engine never opens, closes or frees the connections; it receives the data module's two
// queries and two script processors. Each table's rows are inserted through one prepared INSERT
// inside one transaction of the destination connection, committed when the table ends (a refused
// row is undone alone by the server's statement-level undo and the others stay).

#include "platform/Cancelamento.h"
#include "platform/Db.h"
#include "sibling/USql.h"
#include "sibling/UTiposProprios.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Figures of one copied table (or of the emptying, which is not a table of the list).
struct TResumoTabela {
    QString tabela;
    qint64 lidas = 0;
    qint64 gravadas = 0;
    qint64 recusadas = 0;
};

class TConverterQuorvix {
public:
    TConverterQuorvix();

    // Configuration, in this order: mode, then direction (which creates the catalog), then the
    // four components.
    void definirModo(quint8 modo);
    void definirSistema(quint8 sistema);
    void setQueryOrigem(DbQuery* q) { queryOrigem_ = q; }
    void setQueryDestino(DbQuery* q) { queryDestino_ = q; }
    void setProcessorOrigem(DbScript* s) { processorOrigem_ = s; }
    void setProcessorDestino(DbScript* s) { processorDestino_ = s; }

    // A message the user must read before the run goes on or stops ("Erro ao abrir tabela ...").
    // The wizard shows it in a message box, the command line prints it. Unset: ignored.
    std::function<void(const QString& mensagem)> aoMostrarMensagem;
    // Told before each table of the list is opened: its name, its position and the list's size.
    std::function<void(const QString& tabela, int posicao, int total)> aoIniciarTabela;

    // Asked between tables and every few hundred rows of a table: the open table is rolled
    // back and the run throws ECancelado naming the tables completed.
    void definirCancelamento(TCancelamento* cancelamento) { cancelamento_ = cancelamento; }

    // Runs the whole conversion; `erros` receives the report on every way out, also when an
    // exception leaves the run (a check query or generator query that fails, a row that cannot
    // be read).
    void converter(QString& erros);

    // Per table of the list that was copied in the last run, in order.
    const std::vector<TResumoTabela>& resumo() const { return resumo_; }
    // Entries of the emptying list that could not be emptied in the last run.
    const QStringList& naoEsvaziadas() const { return naoEsvaziadas_; }

    quint8 modo() const { return modo_; }
    quint8 sistema() const { return sistema_; }
    const TSql& sql() const { return sql_; }

    // Script runners: an empty text (once blanks and control characters are trimmed) does
    // nothing; any failure answers false and keeps the message in ultimoErro().
    bool executarScript(const QString& texto);
    bool executarScriptOrigem(const QString& texto);
    const QString& ultimoErro() const { return ultimoErro_; }

    // The currency format of the classification statements: up to 15 significant digits, no
    // trailing zeros, "." as separator (18 -> "18", 7.5 -> "7.5").
    static QString formatarMoeda(const Decimal& valor);

    // The INSERT parameter for column `j` of the query's current row. Empty texts, the text
    // "Null", the zero date (30/12/1899), a time of exactly midnight and every NULL travel as
    // NULL; integers as qint64, exact numbers as Decimal, floating ones as double, 64-bit
    // integers, logicals and other kinds as their text.
    static QVariant valorParametro(const DbQuery& q, int j);

private:
    void converterInterno(QString& erros);
    void limparDestino(QString& erros);
    void converterClassificacoes(QString& erros);
    bool existemClassificacoes();
    void gravarClassificacoes(QString& erros);
    TClassificacaoFiscal lerClassificacao(qint32 codigo) const;
    bool inserirClassificacao(const TClassificacaoFiscal& c);
    bool inserirIcmNorma(const TClassificacaoFiscal& c);
    bool atualizarCodigoAnp(const TClassificacaoFiscal& c);
    QString copiarTabela(const QString& tabela);
    QString montarScriptGeradores();
    bool executarEm(DbScript* processor, const QString& texto);

    quint8 sistema_ = 0;
    DbQuery* queryOrigem_ = nullptr;
    DbQuery* queryDestino_ = nullptr;
    DbScript* processorOrigem_ = nullptr;
    DbScript* processorDestino_ = nullptr;
    quint8 modo_ = 0;
    TSql sql_;
    QString ultimoErro_;
    std::vector<TResumoTabela> resumo_;
    QStringList naoEsvaziadas_;
    TCancelamento* cancelamento_ = nullptr;
};

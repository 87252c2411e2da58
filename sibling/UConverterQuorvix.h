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
#include "platform/Progresso.h"
#include "sibling/USql.h"
#include "sibling/UTiposProprios.h"

#include <QString>
#include <QStringList>

#include <QElapsedTimer>

#include <functional>
#include <vector>

// Figures of one copied table (or of the emptying, which is not a table of the list).
struct TResumoTabela {
    QString tabela;
    qint64 lidas = 0;
    qint64 gravadas = 0;
    qint64 recusadas = 0;
    bool direta = false;     // copied from message to message (both databases Firebird)
    bool concluida = false;  // its rows committed
};

class TConverterQuorvix {
public:
    // `cancelamento`, when given, is looked at between tables and every few hundred rows: a
    // cancel rolls the open table back (it is left as it was before it started) and throws
    // ECancelado naming the tables completed.
    explicit TConverterQuorvix(TCancelamento* cancelamento = nullptr);

    // Configuration, in this order: mode, then direction (which creates the catalog), then the
    // four components.
    void definirModo(quint8 modo);
    void definirSistema(quint8 sistema);
    void setQueryOrigem(DbQuery* q) { queryOrigem_ = q; }
    void setQueryDestino(DbQuery* q) { queryDestino_ = q; }
    void setProcessorOrigem(DbScript* s) { processorOrigem_ = s; }
    void setProcessorDestino(DbScript* s) { processorDestino_ = s; }

    // Where the run tells its steps ("Convertendo CLIENTES (5 de 27)", then the final script
    // and the generators), the rows of the table being copied against the source's count, the
    // whole run's position weighted by those counts, and the messages the user must read (a
    // source table that cannot be opened, what the run repaired at its start). Unset: silent.
    void definirProgresso(TProgresso* progresso) { progresso_ = progresso; }
    // A message (a source table that could not be opened) stopped the last run before its end.
    bool interrompida() const { return interrompida_; }

    // Between two Firebird databases the rows travel from message to message, the source read
    // on a thread of its own (on by default). Off, every table goes value by value through the
    // queries, as it does between any other pair of databases.
    void definirCopiaDireta(bool ligada) { copiaDireta_ = ligada; }

    // Asked between tables and every few hundred rows of a table: the open table is rolled
    // back and the run throws ECancelado naming the tables completed.
    void definirCancelamento(TCancelamento* cancelamento) { cancelamento_ = cancelamento; }

    // Runs the whole conversion; `erros` receives the report on every way out, also when an
    // exception leaves the run (a check query or generator query that fails, a row that cannot
    // be read). A failure of the database or the machine (DbError::isResourceFailure) is never
    // taken for a refused row or a failed statement: it rolls back the open table and leaves the
    // run as a DbError; a cancel leaves it as ECancelado.
    void converter(QString& erros);

    // Per table of the list that was copied in the last run, in order.
    const std::vector<TResumoTabela>& resumo() const { return resumo_; }
    // What the emptying of a run of this direction and mode deletes: each entry's DELETE target,
    // in order (the statements an entry carries after its ";" delete nothing).
    QStringList alvosEsvaziamento() const;
    // Entries of the emptying list that could not be emptied in the last run.
    const QStringList& naoEsvaziadas() const { return naoEsvaziadas_; }
    // What the last run found left by an interrupted one and put back, in the technician's words.
    const QStringList& reparos() const { return reparos_; }

    quint8 modo() const { return modo_; }
    quint8 sistema() const { return sistema_; }
    const TSql& sql() const { return sql_; }

    // Script runners: an empty text (once blanks and control characters are trimmed) does
    // nothing; a failure throws DbError, the statements before the failing one staying done.
    void executarScript(const QString& texto);
    void executarScriptOrigem(const QString& texto);

    // The currency format of the classification statements: up to 15 significant digits, no
    // trailing zeros, "." as separator (18 -> "18", 7.5 -> "7.5").
    static QString formatarMoeda(const Decimal& valor);

    // The INSERT parameter for column `j` of the query's current row. Empty texts, the text
    // "Null", the zero date (30/12/1899), a time of exactly midnight and every NULL travel as
    // NULL; integers as qint64, exact numbers as Decimal, floating ones as double, 64-bit
    // integers, logicals and other kinds as their text.
    static QVariant valorParametro(const DbQuery& q, int j);
    // The same rules for the copy from message to message.
    static DbCopyRules regrasDaCopia();
    // The final script as a rehearsal runs it: each "UPDATE T SET C = (SELECT X FROM S WHERE
    // S.a = T.a AND ...)" as one block joining the two tables (same outcome, no lookup index
    // needed), the other statements unchanged; a script for a processor that knows SET TERM.
    static QString scriptFinalDoEnsaio(const QString& script);

private:
    void converterInterno(QString& erros);
    void limparDestino(QString& erros);
    void converterClassificacoes(QString& erros);
    bool existemClassificacoes();
    void gravarClassificacoes(QString& erros);
    TClassificacaoFiscal lerClassificacao(qint32 codigo) const;
    void inserirClassificacao(const TClassificacaoFiscal& c);
    void inserirIcmNorma(const TClassificacaoFiscal& c);
    void atualizarCodigoAnp(const TClassificacaoFiscal& c);
    QString copiarTabela(const QString& tabela);
    // The copy of one table between two Firebird databases; false when a column pair must go
    // value by value (nothing was written then).
    bool copiarDireto(const QString& tabela, DbTableCopy& copia, QString& erros);
    QString montarScriptGeradores();
    void executarEm(DbScript* processor, const QString& texto);
    // A script whose failure the run goes on after (unless the database or the machine failed).
    void executarTolerando(const QString& texto);
    bool esvaziarEntrada(int k, const QString& entrada, QString& mensagem);
    void repararDestino();
    void executarScriptFinal();
    QStringList criarIndicesDeApoio(DbConnection& destino);
    static bool indiceCobre(DbConnection& destino, const QString& tabela, const QStringList& colunas);
    void verificarCancelamento() const;
    void informar(const QString& texto);
    void iniciarEtapa(const QString& etapa, int posicao);
    // The source's rows of every table of the list, counted before the first is copied: the
    // weights of the run's position. A table that cannot be counted weighs as an empty one.
    void contarOrigem(const QStringList& tabelas);
    // Rows of the open table done so far: told at most a few times a second.
    void informarLinhas(qint64 feitas, bool agora = false);
    // The run's position for `feitas` rows of table `i`, between the emptying and the final steps.
    int posicaoDaTabela(int i, qint64 feitas) const;

    // The ordinary indexes of a table made inactive for its copy, active again when it ends.
    class TIndicesSuspensos {
    public:
        TIndicesSuspensos(TConverterQuorvix& motor, const QString& tabela);
        ~TIndicesSuspensos();
        TIndicesSuspensos(const TIndicesSuspensos&) = delete;
        TIndicesSuspensos& operator=(const TIndicesSuspensos&) = delete;

    private:
        TConverterQuorvix& motor_;
        QStringList nomes_;
    };

    quint8 sistema_ = 0;
    DbQuery* queryOrigem_ = nullptr;
    DbQuery* queryDestino_ = nullptr;
    DbScript* processorOrigem_ = nullptr;
    DbScript* processorDestino_ = nullptr;
    quint8 modo_ = 0;
    TSql sql_;
    TCancelamento* cancelamento_ = nullptr;
    QStringList reparos_;
    std::vector<TResumoTabela> resumo_;
    QStringList naoEsvaziadas_;
    bool copiaDireta_ = true;
    // The table being copied, whose transaction a cancel rolls back; empty between tables.
    QString tabelaAberta_;
    TProgresso* progresso_ = nullptr;
    bool interrompida_ = false;
    std::vector<qint64> linhasOrigem_;
    qint64 pesoTotal_ = 0;
    int indiceAberto_ = -1;
    QElapsedTimer ultimoAviso_;
};

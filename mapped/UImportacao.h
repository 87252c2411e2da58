#pragma once

// One pass of the mapped import: the seven destination tables one after the other, each through
// its converter and its set of ties. The first table whose rows the destination refuses stops the
// pass and fills the rejects grid; the next pass writes the grid's corrected rows and goes on
// with the tables not yet converted.
//
// The pass touches no widget: it tells its progress (label texts, bar positions, rows written)
// and its messages to a TProgresso, which the wizard and the command line implement.

#include "platform/Progresso.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class DbConnection;
class DbQuery;
class DbScript;
class TAssocia;
class TBaseClass;
class TCancelamento;
class TCliente;
class TEstoque;
class TFornecedores;
class TGrade;
class TPrototipos;
class TGrupos;
class TSeriais;
class TTransportadora;
class TVendedor;

// One destination table of the pass.
struct TTabelaImportacao {
    QString legenda;        // caption shown and kept in tabelaAtual ("Clientes", ...)
    quint8 tipo = 0;        // kind number of the converter facade
    bool unidades = false;  // followed by the unit-of-measure step
    // The table's record prototype: source SELECT, highest code, sequence restart, and the
    // association set (its associacoes()).
    TBaseClass* prototipo = nullptr;

    TAssocia* conjunto() const;
};

enum class TResultadoPassagem {
    SemCriticas,  // every table with ties is converted
    ComCriticas,  // a table's rejects wait in the grid
    Erro,         // a message or an error ended the pass
};

class TImportacao {
public:
    static const QString legendaUnidades;  // "Unidades de Medida"

    // The data module's pieces: the source query the source kind chose, the destination query
    // and the destination script processor; the rejects grid.
    // A cancel, when given, is honoured between batches and between tables: the table being
    // imported is rolled back whole (emptying included), the tables completed before stay, and
    // the pass throws ECancelado after its end step.
    TImportacao(DbQuery& consultaOrigem, DbQuery& consultaDestino, DbScript& processadorDestino, TGrade& grade,
                TProgresso& progresso, TCancelamento* cancelamento = nullptr);

    // Told when a table (or the unit-of-measure step) is done: how many records were written,
    // how many refused. Called on the pass's thread.
    std::function<void(const QString& legenda, int registros, int rejeitados)> aoInformarTabela;
    // Told when a table is imported afresh from the source (not the corrected rejects of an
    // earlier pass): the wizard shows its page "Progresso" then.
    std::function<void(const QString& legenda)> aoImportarDaOrigem;

    // The seven tables in their order: customers, carriers, sellers, groups, suppliers, stock
    // items, serials.
    static std::vector<TTabelaImportacao> tabelasPadrao(const TPrototipos& prototipos);
    void definirTabelas(std::vector<TTabelaImportacao> tabelas) { tabelas_ = std::move(tabelas); }
    const std::vector<TTabelaImportacao>& tabelas() const { return tabelas_; }

    // "&Iniciar": empties the grid, clears every set's convertida and runs one pass.
    TResultadoPassagem iniciar();
    // One pass; also "&Executar Novamente", which finds the grid as the user left it.
    TResultadoPassagem executarImportacao();

    // Caption of the table the pass is on, or stopped at.
    const QString& tabelaAtual() const { return tabelaAtual_; }
    void definirTabelaAtual(const QString& legenda) { tabelaAtual_ = legenda; }
    // The cancel of the constructor, given later (the window's pass is built before its task).
    void definirCancelamento(TCancelamento* cancelamento) { cancelamento_ = cancelamento; }

    bool criticasPendentes() const;
    // The error that ended the last pass (its result Erro), in the technician's words; empty
    // when a message the pass showed, or nothing, ended it.
    const QString& erro() const { return erro_; }
    // The message that ended the last pass as an error, whether thrown or shown (empty otherwise).
    const QString& mensagemErro() const { return mensagemErro_; }
    // The statement each reject of the last pass failed on, as its record renders it, in the
    // order of the grid's rows (empty when the pass left no rejects).
    const QStringList& sqlCriticas() const { return sqlCriticas_; }

    // What the last pass found left by an interrupted run and put right (one text each).
    const QStringList& reparos() const { return reparos_; }

    // Writes each table as its records' SQL text, the whole table read first: the way the
    // prepared, streamed import is checked against. Off by default.
    void definirEscritaPorTexto(bool porTexto) { escritaPorTexto_ = porTexto; }

    // Empties the grid: every cell, then one fixed row, 2 rows, 1 column.
    static void limparGridErros(TGrade& grade);

    // Before anything is written: the source table and every source column the ties of the
    // tables still to import name exist in the source. Throws EAssociacao naming the
    // association file (or the table's caption when the set has no file), the tie and the name
    // that is missing. Each pass checks it first.
    static void verificarOrigem(DbConnection& origem, const std::vector<TTabelaImportacao>& tabelas);
    // What emptying will delete in this run: the DELETE targets of every table with ties still
    // to be imported afresh from the source, in order. `desdeOInicio`: the run of "&Iniciar",
    // where every table with ties starts over; otherwise the tables not yet converted, less
    // `reenviada`, whose corrected rejects are sent without emptying it.
    static QStringList alvosEsvaziamento(const std::vector<TTabelaImportacao>& tabelas, bool desdeOInicio,
                                         const QString& reenviada = {});
    // The header of a rejects grid read from `arquivo` against the columns of `tabela`'s grid
    // ("Erro", the main record's fields, then its sub-records'): a column missing, renamed or
    // unknown throws EAssociacao naming the file and the column.
    static void verificarCabecalho(const TGrade& grade, const TPrototipos& prototipos, const TTabelaImportacao& tabela,
                                   const QString& arquivo);

private:
    enum class Passo { Continuar, Parar };
    Passo importarTabela(const TTabelaImportacao& tabela, class TConverter& conversor);
    // The fresh import of a table; answers the rows read and fills `rejeitados`.
    int importarDaOrigem(const TTabelaImportacao& tabela, class TConverter& conversor,
                         std::unique_ptr<class TListas>& rejeitados, int total);
    int importarPorTexto(const TTabelaImportacao& tabela, class TConverter& conversor,
                         std::unique_ptr<class TListas>& rejeitados);
    int contarOrigem(const QString& select);
    void verificarCancelamento();
    void repararDestino();
    void cadastrarUnidades();
    void avisarValoresIlegiveis();
    void andamento(const QString& texto);
    void progresso(int posicao);

    DbQuery& origem_;
    DbQuery& destino_;
    DbScript& processador_;
    TGrade& grade_;
    TProgresso& progresso_;
    TCancelamento* cancelamento_;
    bool escritaPorTexto_ = false;
    std::vector<TTabelaImportacao> tabelas_;
    QString tabelaAtual_;
    QString mensagemErro_;
    QString erro_;
    QStringList sqlCriticas_;
    QStringList reparos_;
};

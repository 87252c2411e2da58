#pragma once

// The converter framework of the mapped import: one destination table's worth of source rows is
// read into records and written to the destination, in batches, with the records the database
// refuses collected together with its message.
//
// Each kind (customers, stock items, ...) supplies the table-specific hooks; the base class owns
// the steps: preparing the destination (emptying it and creating the temporary numbering sequence
// GEN_TRANSMUTA), reading the source, writing, and rebuilding corrected rows from the rejects grid.

#include "mapped/UListas.h"
#include "records/UBaseClass.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

class DbConnection;
class DbError;
class DbQuery;
class DbScript;
class TAssocia;
class TBaseClass;
class TBaseErro;
class TGrade;
class TRegistro;

class TConverterClass {
public:
    // Records written to one script execution (and one transaction).
    static constexpr int tamanhoLote = 500;

    static const QString textoCriarSequencia;  // creates GEN_TRANSMUTA and restarts it at 0
    static const QString textoRemoverSequencia;
    static const QString textoProximoCodigo;  // result column "novo"

    TConverterClass() = default;
    virtual ~TConverterClass();
    TConverterClass(const TConverterClass&) = delete;
    TConverterClass& operator=(const TConverterClass&) = delete;

    virtual DbQuery* obterFonteDados() const { return fonteDados_; }
    virtual TAssocia* obterAssociacao() const { return associacao_; }
    // The DELETE script of the kind's table and its companion tables.
    virtual QString scriptLimpeza() const = 0;
    // A new record built from the current row of `campos`.
    virtual std::shared_ptr<TBaseClass> criarRegistro(const DbQuery& campos) = 0;
    // The record's rendered SQL; the record must be of the kind's record class.
    virtual QString textoInsercao(const TBaseClass& registro) const = 0;
    // Sets ERRO of erro.Objeto to erro.Mensagem and answers that record.
    virtual TBaseClass* registroRejeitado(const TBaseErro& erro) const = 0;
    // "select max(codigo) from" the kind's main table (numbering of re-run rows).
    virtual QString montarSelectMaxCodigo() const = 0;
    // The kind's main destination table (CLIENTES, ...), as the account of changes names it.
    virtual QString tabelaPrincipal() const = 0;

    DbScript* obterProcessador() const { return processador_; }
    void definirFonte(DbQuery* fonte) { fonteDados_ = fonte; }
    void definirProcessador(DbScript* processador) { processador_ = processador; }
    void definirAssociacao(TAssocia* associacao) { associacao_ = associacao; }

    // Empties the destination tables and creates GEN_TRANSMUTA (dropping one left by an interrupted
    // run first). Throws the DbError of the statement that failed; the statements before it stay
    // done (inside the caller's transaction, when there is one).
    void prepararDestino();

    // The import of a table: reads the open source forward, converts and writes one batch of 500
    // records at a time, each record through the kind's statements prepared once for the table
    // and bound with its values; a refused batch is undone and written again in small groups, a
    // refused group record by record, each behind a savepoint, and from then on every batch goes
    // in such groups (TRecusasDaTabela sizes them). The writing runs on a thread of its own while
    // the caller's thread reads and converts the next batches (at most two wait), so the
    // source's work and the destination's overlap; the outcome, the order and every call of
    // `aposLote` are those of one batch after the other. Then drops GEN_TRANSMUTA and, when
    // nothing was refused, runs the set's final script (undone when it fails). Answers the refused records, ERRO and the full error set. Runs inside the
    // destination transaction the caller holds (or one of its own, committed at the end).
    // `aposLote` hears the number of source rows written or refused so far between batches;
    // what it throws (a cancel) ends the import with the caller's transaction still open.
    // An error of the database or the machine (DbError::isResourceFailure) is thrown, never
    // taken for a refusal.
    // `lidos`, when given, receives the number of source rows read.
    std::unique_ptr<TListas> importarFonte(const std::function<void(int)>& aposLote = {}, int* lidos = nullptr);
    // Writes each record alone, its statements all or none, through the prepared statements;
    // answers the refused ones with ERRO and the full error set, and drops GEN_TRANSMUTA at the
    // end. Resource failures are thrown as in importarFonte.
    std::unique_ptr<TListas> gravarUmAUm(const TListas& registros);

    // The text path, kept as the reference the prepared path is checked against: each record's
    // rendered SQL run as script text.
    // One record per source row, in source order. Conversion errors pass to the caller.
    std::unique_ptr<TListas> lerOrigem();
    // Writes every record in batches of 500, each batch in a transaction of its own, then drops
    // GEN_TRANSMUTA and runs the set's final script. Throws the first failure's DbError (the
    // batch that failed is rolled back, the ones before stay).
    void gravarEmLotes(const TListas& registros);
    // Batches of 500 in one transaction each; a refused batch is rolled back and written again
    // record by record, each behind a savepoint. Drops GEN_TRANSMUTA; runs the final script
    // only when nothing was refused.
    std::unique_ptr<TListas> gravarComCriticas(const TListas& registros);
    // One record per data row of the rejects grid, rebuilt through the association set.
    std::unique_ptr<TListas> lerGridCriticas(const TGrade& grade);

    // The next number of GEN_TRANSMUTA; during a re-run from the grid (when the sequence no
    // longer exists) the next number above the highest code of the table and of the grid.
    int proximoCodigo();

    // criarRegistro with the account of changes open: the record carries what the rules changed
    // on its way (after `anteriores`, what they changed in the same row in an earlier pass).
    std::shared_ptr<TBaseClass> criarRegistroContado(const DbQuery& campos, TAlteracoesRegistro anteriores = {});
    // The changes of records the destination took count as written; those of refused records
    // are kept apart, in the order of the rejects, for the retry.
    void contarAlteracoes(const std::vector<TListas::Registro>& registros);

protected:
    // Held around every use of the destination while a table is written on the writing thread:
    // a Firebird attachment takes one thread at a time, and the conversion asks the destination
    // for codes and groups.
    std::unique_lock<std::mutex> usarDestino() const { return std::unique_lock(destinoEmUso_); }

    // The row's column that feeds destination field `propriedade`.
    int indiceCampo(const DbQuery& campos, const QString& propriedade) const;
    // Reads `nomes` from the row into `registro`, each with the reader of its declared type,
    // through the property setters, in the order given.
    void preencher(TRegistro& registro, const DbQuery& campos, std::initializer_list<const char*> nomes) const;
    void preencherPropriedade(TRegistro& registro, const DbQuery& campos, const QString& nome) const;
    // The code rule: CODIGO as read, or the next number when it reads 0.
    int lerCodigo(const DbQuery& campos);
    // Whether the row comes from the rejects grid, where a value the pass copied into a second
    // column has a cell of its own.
    bool lendoGrade() const { return titulosGrade_.has_value(); }

private:
    class TComandosPreparados;
    class TFioDeEscrita;
    void executarTransacao(const QString& texto);
    DbConnection* conexaoDestino() const;
    void rejeitar(TListas& rejeitados, const TListas::Registro& registro, const DbError& erro);
    // One record behind a savepoint: written, or undone and refused. `recusadoEmBloco`: its own
    // block was refused already, so only its text is left to try.
    void gravarOuRejeitar(TComandosPreparados& comandos, const TListas::Registro& registro, TListas& rejeitados,
                          bool recusadoEmBloco = false);
    // What a table's writing has met so far, which sizes the groups after a refused batch.
    struct TRecusasDaTabela {
        bool houveRecusa = false;
        qint64 gravados = 0;  // records that went through gravarLote, refused or not
        qint64 recusados = 0;
        // Groups of records written behind one savepoint once a batch was refused: a refused
        // group costs its records twice and a savepoint each, a group written whole costs one
        // savepoint, so the size that costs least shrinks as refusals grow more frequent.
        size_t tamanhoGrupo() const;
        // The same through a server, where records travel in blocks of at most `capacidade`: a
        // group written whole costs one round trip, a refused one is halved until its refused
        // records stand alone, about two round trips per halving.
        size_t tamanhoGrupoEmBlocos(int capacidade) const;
    };
    void gravarLote(TComandosPreparados& comandos, const std::vector<TListas::Registro>& lote,
                    TRecusasDaTabela& recusas, TListas& rejeitados);
    // Runs `texto` behind a savepoint; a refusal is undone and answered false.
    bool executarDesfazendoRecusa(const QString& texto);

    mutable std::mutex destinoEmUso_;
    DbQuery* fonteDados_ = nullptr;
    TAssocia* associacao_ = nullptr;
    DbScript* processador_ = nullptr;
    std::optional<int> ultimoCodigoReexecucao_;
    // While a re-run reads the rejects grid: its title row (column 0 is the error). A field is
    // then found by its own column in the grid, never through the association: columns without
    // a tie all read the same empty source column, and sending the grid back must send what it
    // shows, cell by cell.
    std::optional<QStringList> titulosGrade_;
    // The grid column of property `nome` of `registro` (the main record's block first, then one
    // contiguous block per sub-record); -1 when the grid has none.
    int colunaDaGrade(const TRegistro* registro, const QString& nome) const;
    mutable QHash<QString, int> blocosGrade_;
    int colunaGradeOuErro(const TRegistro& registro, const QString& nome) const;
    // Whether CODIGO is tied to a source column (whose 0 is a lost code, not a request for
    // numbering), found once per set.
    const TAssocia* conjuntoCodigo_ = nullptr;
    bool codigoDaOrigem_ = false;

    // Column positions of the current source, found once per source statement.
    const DbQuery* consultaIndices_ = nullptr;
    QString sqlIndices_;
    QHash<QString, int> indices_;
    // Property positions per record kind.
    QHash<QString, int> indicesPropriedades_;
    // Per property table and field name (the literal the kind passes): the property's position,
    // the source column and whether a tie feeds it, so a row is read without building a name.
    struct TPlano {
        int posicao;
        int campo;
        bool associado;
    };
    std::map<std::pair<const TPropriedade*, const char*>, TPlano> planos_;
};

// The database message as it goes into ERRO: line feeds and carriage returns removed.
QString mensagemSemQuebras(const QString& mensagem);

// The hooks every kind shares, for a kind whose main record class is R.
template <class R>
class TConverterDe : public TConverterClass {
public:
    QString textoInsercao(const TBaseClass& registro) const override {
        return dynamic_cast<const R&>(registro).obterSql();
    }
    TBaseClass* registroRejeitado(const TBaseErro& erro) const override {
        R& registro = dynamic_cast<R&>(*erro.Objeto());
        registro.setERRO(erro.Mensagem());
        return &registro;
    }
    QString montarSelectMaxCodigo() const override { return R().montarSelectMaxCodigo(); }
    QString tabelaPrincipal() const override {
        static const QString tabela = R().nomeTabela();
        return tabela;
    }
};

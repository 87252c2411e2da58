/*
 * Runs one pass of the mapped import over the configured tables in order and reports how it ended
 * as a TResultadoPassagem. iniciar clears the rejects grid and every set's convertida flag, then
 * calls executarImportacao. That call checks the source columns, repairs what an interrupted run
 * left in a Firebird destination, and hands each table not yet converted to importarTabela. A
 * table is either read afresh from the source or, when the grid holds rejects, rewritten from the
 * grid's corrected rows; either way its sequence is then restarted at its highest code. Rejects
 * fill the grid and stop the pass, and a cancel request, checked between steps and batches, throws
 * ECancelado.
 */
#include "mapped/UImportacao.h"
#include "mapped/UPrototipos.h"

#include "platform/Cancelamento.h"
#include "platform/Dbf.h"
#include "platform/Esvaziamento.h"

#include "records/UAssociacoes.h"
#include "mapped/UConverter.h"
#include "platform/Cancelamento.h"
#include "platform/Db.h"
#include "records/UBaseClass.h"
#include "records/UCliente.h"
#include "records/UEstoque.h"
#include "records/UFornecedores.h"
#include "records/UFuncoes.h"
#include "records/UGrupos.h"
#include "records/USeriais.h"
#include "records/UTransportadora.h"
#include "records/UUnidades.h"
#include "records/UVendedor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

const QString TImportacao::legendaUnidades = QStringLiteral("Unidades de Medida");

namespace {

// Prefixes joined with a caption for the progress label, e.g. "Convertendo Clientes", then
// "Concluído Clientes" when the table ends without rejects.
const QString textoConvertendo = QStringLiteral("Convertendo ");
const QString textoConcluido = QStringLiteral("Concluído ");

// An error that ends the pass and the run with a message of its own.
class ErroPassagem : public std::runtime_error {
public:
    // Keeps the QString next to the text given to std::runtime_error, so a handler can read it
    // without converting back from what().
    explicit ErroPassagem(const QString& mensagem) : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

}  // namespace

// Null when the entry has no prototype, otherwise the prototype's association set; every caller
// tests for null before using it.
TAssocia* TTabelaImportacao::conjunto() const { return prototipo ? prototipo->associacoes() : nullptr; }

TImportacao::TImportacao(DbQuery& consultaOrigem, DbQuery& consultaDestino, DbScript& processadorDestino, TGrade& grade,
                         TProgresso& progresso, TCancelamento* cancelamento)
    : origem_(consultaOrigem),
      destino_(consultaDestino),
      processador_(processadorDestino),
      grade_(grade),
      progresso_(progresso),
      cancelamento_(cancelamento) {}

// The vector's order is the import order, and the kind numbers do not follow it: stock is kind 1
// but goes sixth. Only Estoque and Seriais set unidades, so the unit-of-measure step runs after
// each of them that converts without rejects.
std::vector<TTabelaImportacao> TImportacao::tabelasPadrao(const TPrototipos& p) {
    return {
        {QStringLiteral("Clientes"), 0, false, p.cliente.get()},
        {QStringLiteral("Transportadoras"), 2, false, p.transportadora.get()},
        {QStringLiteral("Vendedores"), 3, false, p.vendedor.get()},
        {QStringLiteral("Grupos"), 4, false, p.grupos.get()},
        {QStringLiteral("Fornecedores"), 5, false, p.fornecedores.get()},
        {QStringLiteral("Estoque"), 1, true, p.estoque.get()},
        {QStringLiteral("Seriais"), 6, true, p.seriais.get()},
    };
}

// limparGridErros leaves a single column, so a second column is read as rejects waiting in the
// grid, whatever put them there.
bool TImportacao::criticasPendentes() const { return grade_.contarColunas() >= 2; }

// Blanks every cell before shrinking, then leaves one fixed header row, one empty row and one
// column, which criticasPendentes reads as no rejects.
void TImportacao::limparGridErros(TGrade& grade) {
    for (int linha = 0; linha < grade.contarLinhas(); ++linha)
        for (int coluna = 0; coluna < grade.contarColunas(); ++coluna) grade.definirCelula(coluna, linha, QString());
    grade.definirLinhasFixas(1);
    grade.definirLinhas(2);
    grade.definirColunas(1);
}

namespace {

// Names the association file when the set's path points to an existing file, otherwise the set by
// its table caption; used only in EAssociacao messages.
QString nomeDasAssociacoes(const TTabelaImportacao& tabela) {
    const TAssocia* conjunto = tabela.conjunto();
    const QString caminho = conjunto ? conjunto->caminho() : QString();
    if (!caminho.isEmpty() && QFileInfo(caminho).isFile())
        return QStringLiteral("O arquivo de associações %1").arg(QDir::toNativeSeparators(caminho));
    return QStringLiteral("O conjunto de associações de %1").arg(tabela.legenda);
}

}  // namespace

void TImportacao::verificarOrigem(DbConnection& origem, const std::vector<TTabelaImportacao>& tabelas) {
    // The same protocol test contarOrigem uses; here it decides whether the probe query gets the
    // empty WHERE clause.
    const bool dbase = origem.protocol().startsWith(QLatin1String("dbase"), Qt::CaseInsensitive);
    for (const auto& tabela : tabelas) {
        const TAssocia* conjunto = tabela.conjunto();
        // Sets with no ties or already converted are skipped, so a retry does not re-check the
        // tables it has finished.
        if (!conjunto || conjunto->contar() == 0 || conjunto->convertida()) continue;
        // The columns the source table has, read without its rows: the dBASE reader opens the
        // file's header, an SQL database prepares a query that returns nothing.
        QStringList colunas;
        try {
            DbQuery consulta(&origem);
            consulta.setSql(QStringLiteral("SELECT * FROM ") + conjunto->tabelaOrigemSql() +
                            (dbase ? QString() : QStringLiteral(" WHERE 1 = 0")));
            consulta.open();
            colunas = consulta.fieldNames();
            consulta.close();
        } catch (const DbError& e) {
            // A resource failure propagates as the DbError; any other failure becomes an
            // EAssociacao carrying only the first line of the engine's message.
            if (e.isResourceFailure()) throw;
            throw EAssociacao(QStringLiteral("%1 usa a tabela %2, que não existe na origem ou não pôde ser lida: %3")
                                  .arg(nomeDasAssociacoes(tabela), conjunto->tabelaOrigem(),
                                       e.message().section(QLatin1Char('\n'), 0, 0).trimmed()));
        }
        for (int i = 0; i < conjunto->contar(); ++i) {
            const TItemAssociacao& item = conjunto->item(i);
            // Fixed values, auto-numbered ties and ties with no source column read nothing from
            // the source, so they need no column; the name match ignores case.
            if (item.fixo() || item.autoNumeracao() || item.campoOrigem().isEmpty()) continue;
            if (colunas.contains(item.campoOrigem(), Qt::CaseInsensitive)) continue;
            throw EAssociacao(QStringLiteral("%1 liga o campo %2 à coluna %3, que não existe na tabela %4 da origem.")
                                  .arg(nomeDasAssociacoes(tabela), item.campoDestino(), item.campoOrigem(),
                                       conjunto->tabelaOrigem()));
        }
    }
}

void TImportacao::verificarCabecalho(const TGrade& grade, const TPrototipos& prototipos,
                                     const TTabelaImportacao& entrada, const QString& arquivo) {
    // The association page's name of the table whose prototype this entry carries.
    std::vector<const TRegistro*> registros;
    // Every name is tried and the last match wins; if the entry's prototype matches none of them,
    // registros stays empty and only "Erro" is expected.
    for (const char* nome : {"Clientes", "Transportadora", "Vendedor", "Grupos", "Estoque", "Seriais", "Fornecedores"})
        if (prototipos.principalDe(QString::fromLatin1(nome)).get() == entrada.prototipo)
            registros = prototipos.registrosDe(QString::fromLatin1(nome));
    const QString& tabela = entrada.legenda;
    QStringList esperadas{QStringLiteral("Erro")};
    for (const TRegistro* registro : registros) esperadas << camposDe(*registro, true);
    QStringList lidas;
    for (int c = 0; c < grade.contarColunas(); ++c) lidas << grade.celula(c, 0).trimmed();
    const QString nome = QDir::toNativeSeparators(arquivo);
    // Walks to the longer of the two lists; QStringList::value gives an empty string past the end,
    // so a short list reads as a missing or extra column.
    for (int c = 0; c < std::max(esperadas.size(), lidas.size()); ++c) {
        const QString esperada = esperadas.value(c);
        const QString lida = lidas.value(c);
        // Column 0 accepts any non-empty caption, so only the field columns must match. Example:
        // expected Erro, CODIGO, NOME against read Erro, NOME: at c=1 CODIGO is absent from the
        // read list, so the second message throws, adding "no lugar dela está NOME".
        if (esperada.compare(lida, Qt::CaseInsensitive) == 0 || (c == 0 && !lida.isEmpty())) continue;
        if (esperada.isEmpty())
            throw EAssociacao(QStringLiteral("O arquivo de rejeitados %1 tem a coluna %2, que a grade de %3 não tem.")
                                  .arg(nome, lida, tabela));
        if (!lidas.contains(esperada, Qt::CaseInsensitive))
            throw EAssociacao(
                QStringLiteral("O arquivo de rejeitados %1 não tem a coluna %2 da grade de %3%4.")
                    .arg(nome, esperada, tabela,
                         lida.isEmpty() ? QString() : QStringLiteral(" (no lugar dela está %1)").arg(lida)));
        // Reached when the expected column exists elsewhere in the file, so the columns are only
        // out of order.
        throw EAssociacao(QStringLiteral("O arquivo de rejeitados %1 tem a coluna %2 onde a grade de %3 tem %4.")
                              .arg(nome, lida, tabela, esperada));
    }
}

QStringList TImportacao::alvosEsvaziamento(const std::vector<TTabelaImportacao>& tabelas, bool desdeOInicio,
                                           const QString& reenviada) {
    QStringList alvos;
    for (const auto& tabela : tabelas) {
        const TAssocia* conjunto = tabela.conjunto();
        if (!conjunto || conjunto->contar() == 0) continue;
        // Outside a full run, converted tables and the resent one keep their rows and add no
        // targets.
        if (!desdeOInicio && (conjunto->convertida() || tabela.legenda == reenviada)) continue;
        // A kind for which criar gives no converter adds nothing.
        if (const auto conversor = TConverter::criar(tabela.tipo))
            alvos << esvaziamento::alvosDoScript(conversor->scriptLimpeza());
    }
    // Tables sharing a DELETE target list it once, at its first position.
    alvos.removeDuplicates();
    return alvos;
}

void TImportacao::andamento(const QString& texto) { progresso_.etapa(texto); }

void TImportacao::progresso(int posicao) { progresso_.posicao(posicao); }

TResultadoPassagem TImportacao::iniciar() {
    limparGridErros(grade_);
    // Clearing convertida makes every table with ties import afresh from the source.
    for (const auto& tabela : tabelas_)
        if (TAssocia* conjunto = tabela.conjunto()) conjunto->definirConvertida(false);
    return executarImportacao();
}

TResultadoPassagem TImportacao::executarImportacao() {
    TConverter conversor;
    // Results of the previous pass are cleared so the getters report only this one.
    mensagemErro_.clear();
    sqlCriticas_.clear();
    reparos_.clear();
    erro_.clear();
    progresso(0);

    // A cancel also stops the statement either side is running (an emptying DELETE, the
    // source's SELECT, a table's final script), which then fails with the engine's cancel error.
    const auto interrupcao = [](DbConnection* conexao) -> std::function<void()> {
        if (!conexao) return {};
        return [conexao] { conexao->interrupt(); };
    };
    DbConnection* conexaoDestino = processador_.connection();
    DbConnection* conexaoOrigem = origem_.connection();
    TInterrupcao interromperDestino(cancelamento_, interrupcao(conexaoDestino));
    // When both queries share one connection, it gets a single interrupt hook instead of two.
    TInterrupcao interromperOrigem(cancelamento_,
                                   conexaoOrigem != conexaoDestino ? interrupcao(conexaoOrigem) : nullptr);

    TResultadoPassagem resultado = TResultadoPassagem::SemCriticas;
    try {
        // The source check needs a live connection; without one the pass goes straight to repairs
        // and tables.
        if (conexaoOrigem && conexaoOrigem->isConnected()) verificarOrigem(*conexaoOrigem, tabelas_);
        repararDestino();
        for (const auto& tabela : tabelas_) {
            TAssocia* conjunto = tabela.conjunto();
            if (!conjunto || conjunto->contar() == 0 || conjunto->convertida()) continue;
            if (importarTabela(tabela, conversor) == Passo::Parar) {
                // A stop with rejects in the grid is ComCriticas; a stop with none, such as a
                // source that would not open, is Erro with mensagemErro_ set but erro_ left empty.
                resultado = criticasPendentes() ? TResultadoPassagem::ComCriticas : TResultadoPassagem::Erro;
                break;
            }
        }
        // A statement the cancel interrupted may have ended the pass as an error.
        if (resultado == TResultadoPassagem::Erro) verificarCancelamento();
    } catch (const ECancelado&) {
        progresso(0);
        throw;
    } catch (const std::exception& e) {
        // Any failure while a cancel is requested is turned into ECancelado, since
        // verificarCancelamento throws in that case; otherwise its text goes into both
        // mensagemErro_ and erro_, including an ErroPassagem's.
        if (cancelamento_ && cancelamento_->solicitado()) {
            // The interrupted statement's error is the cancel.
            progresso(0);
            verificarCancelamento();
        }
        mensagemErro_ = mensagemDoErro(e);
        erro_ = mensagemErro_;
        resultado = TResultadoPassagem::Erro;
    }

    progresso(0);
    return resultado;
}

// What a pass stopped by a crash or a kill leaves in the destination: the numbering sequence of
// the table it was filling (harmless: the next table drops it before creating it), and a table's
// sequence still below the highest code of its column (the shop's next record would take a code
// already used). Both are put right before anything is written, and said. Inside a rehearsal the
// repairs are rolled back with everything else, and the message says so.
void TImportacao::repararDestino() {
    DbConnection* destino = processador_.connection();
    // Only a connected Firebird destination is repaired; the queries below read Firebird's system
    // tables.
    if (!destino || !destino->isConnected() || !destino->isFirebird()) return;
    QStringList feitos;
    // A repair that fails for a reason other than resources is recorded as a note instead of
    // stopping the pass.
    const auto tentar = [&](const QString& objeto, const std::function<void()>& reparo) {
        try {
            reparo();
        } catch (const DbError& e) {
            if (e.isResourceFailure()) throw;
            feitos << QStringLiteral("%1 não pôde ser reparada (%2)")
                          .arg(objeto, e.message().section(QLatin1Char('\n'), 0, 0));
        }
    };
    tentar(QStringLiteral("a sequência GEN_TRANSMUTA"), [&] {
        // Looks the sequence up first so the DROP runs only when it exists.
        if (destino
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS "
                                        "WHERE RDB$GENERATOR_NAME = 'GEN_TRANSMUTA'"))
                .toInt() == 0)
            return;
        destino->execute(QStringLiteral("DROP SEQUENCE GEN_TRANSMUTA"));
        feitos << QStringLiteral("a sequência temporária GEN_TRANSMUTA foi removida");
    });
    for (const auto& tabela : tabelas_) {
        if (!tabela.prototipo) continue;
        const QString gerador = tabela.prototipo->nomeSequencia();
        if (gerador.isEmpty()) continue;
        const QString reinicio = tabela.prototipo->montarReinicioSequencia();
        tentar(QStringLiteral("a sequência ") + gerador, [&] {
            const qint64 maior = destino->scalar(tabela.prototipo->montarSelectMaxCodigo()).toLongLong();
            const qint64 valor =
                destino->scalar(QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(gerador)).toLongLong();
            // Example: highest code 120, sequence at 95: the restart statement gets "120" and the
            // note reads "estava em 95, abaixo do maior código 120". A sequence equal to or above
            // the code is left alone.
            if (valor >= maior) return;
            destino->execute(reinicio + QString::number(maior));
            feitos << QStringLiteral("a sequência %1 estava em %2, abaixo do maior código %3 de %4, e passou a %3")
                          .arg(gerador)
                          .arg(valor)
                          .arg(maior)
                          .arg(tabela.legenda);
        });
    }
    // With nothing found, no message is shown and reparos_ stays as cleared at the start of the
    // pass.
    if (feitos.isEmpty()) return;
    const QString inicio = destino->inRehearsal()
                               ? QStringLiteral(
                                     "O destino guarda restos de uma importação interrompida; a "
                                     "importação real os reparará (no ensaio nada fica gravado): ")
                               : QStringLiteral("O destino guardava restos de uma importação interrompida; reparado: ");
    reparos_ = feitos;
    progresso_.mensagem(inicio + feitos.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

TImportacao::Passo TImportacao::importarTabela(const TTabelaImportacao& tabela, TConverter& conversor) {
    TAssocia* conjunto = tabela.conjunto();
    TBaseClass& prototipo = *tabela.prototipo;
    tabelaAtual_ = tabela.legenda;
    andamento(textoConvertendo + tabela.legenda);

    // A cancel asked for before this table starts stops here, before anything is written.
    verificarCancelamento();
    int lidos = 0;
    std::unique_ptr<TListas> rejeitados;
    // An empty grid means a fresh import from the source; otherwise the grid's corrected rows are
    // written.
    if (!criticasPendentes()) {
        if (aoImportarDaOrigem) aoImportarDaOrigem(tabela.legenda);
        conversor.definirTipo(tabela.tipo);
        // Counted before the source is opened: some drivers keep one result per connection.
        origem_.close();
        // The text mode reads the whole table anyway, so it gets no count.
        const int total = escritaPorTexto_ ? -1 : contarOrigem(prototipo.montarSelectOrigem());
        verificarCancelamento();
        try {
            origem_.setSql(prototipo.montarSelectOrigem());
            origem_.open();
        } catch (const std::exception& e) {
            // A failure to open while a cancel is requested becomes ECancelado; otherwise the
            // message is shown and the pass stops, ending as Erro since the grid is empty.
            verificarCancelamento();
            mensagemErro_ = QStringLiteral("Erro ao abrir tabela origem, verifique: %1")
                                .arg(QStringLiteral("\r\n\r\n") + mensagemDoErro(e));
            progresso_.mensagem(mensagemErro_);
            return Passo::Parar;
        }
        conversor.definirFonte(&origem_);
        conversor.definirProcessador(&processador_);
        conjunto->definirConsulta(&destino_);
        conversor.definirAssociacao(conjunto);
        lidos = escritaPorTexto_ ? importarPorTexto(tabela, conversor, rejeitados)
                                 : importarDaOrigem(tabela, conversor, rejeitados, total);
        // A table with rejects only reaches 80 on the bar and keeps its last "Convertendo" label.
        if (rejeitados->contar() == 0)
            andamento(textoConcluido + tabela.legenda);
        else
            progresso(80);
    } else {
        conversor.definirTipo(tabela.tipo);
        conversor.definirProcessador(&processador_);
        // The set keeps the query of the pass that produced the rejects; a retry in another
        // process (the command line) has none yet, and it is the same destination query.
        conjunto->definirConsulta(&destino_);
        conversor.definirAssociacao(conjunto);
        // The grid's rows become records again and are written one at a time, each failure kept as
        // a reject.
        const auto registros = conversor.lerGridCriticas(grade_);
        lidos = registros->contar();
        rejeitados = conversor.gravarUmAUm(*registros);
    }
    progresso(90);

    // The table's own sequence follows the highest code now in the destination.
    destino_.close();
    destino_.setSql(prototipo.montarSelectMaxCodigo());
    destino_.open();
    // An empty destination table gives eof, so the sequence restarts at 0. This runs even when
    // rejects follow, so the sequence matches whatever rows were written.
    const int maior = destino_.eof() ? 0 : lerInteiro(destino_.fieldByName(QStringLiteral("max")));
    destino_.close();
    destino_.setSql(prototipo.montarReinicioSequencia() + QString::number(maior));
    destino_.execSql();

    // Records written are those read minus those refused, e.g. 100 read and 3 refused reports 97
    // and 3.
    if (aoInformarTabela) aoInformarTabela(tabela.legenda, lidos - rejeitados->contar(), rejeitados->contar());
    if (rejeitados->contar() > 0) {
        preencherGridErros(rejeitados->obterLista(), grade_);
        // sqlCriticas_ follows the grid's row order, taking the failure's statement when the
        // record has one, else the record's own SQL.
        for (const auto& registro : rejeitados->obterLista())
            sqlCriticas_ << (registro->falha() ? registro->falha()->sql() : registro->obterSql());
        return Passo::Parar;
    }
    // A table is marked converted only when nothing was refused, so the next pass skips it; the
    // grid is then emptied.
    conjunto->definirConvertida(true);
    limparGridErros(grade_);
    if (tabela.unidades) cadastrarUnidades();
    return Passo::Continuar;
}

namespace {

// Runs inside importarDaOrigem's transaction, and before importarPorTexto reads the whole table.
void prepararTabela(TConverter& conversor, const TTabelaImportacao& tabela) {
    try {
        conversor.prepararDestino();
    } catch (const DbError& e) {
        if (e.isResourceFailure()) throw;
        // Only the customers stop here; for the other tables the writing meets whatever state
        // the failed preparation left.
        if (tabela.tipo == 0) throw ErroPassagem(QStringLiteral("Erro ao tentar limpar tabelas destino de clientes"));
    }
}

}  // namespace

int TImportacao::importarDaOrigem(const TTabelaImportacao& tabela, TConverter& conversor,
                                  std::unique_ptr<TListas>& rejeitados, int total) {
    // `total`: the rows to come, when the source could count them cheaply; the bar then moves
    // from 10 to 50 with the rows written. Without a count it still moves, more slowly as rows
    // add up.
    // The whole table in one transaction: emptying, numbering sequence, every batch and the
    // final script. A cancel or an error of the machine rolls it back to what it was before.
    DbTransaction transacao(*processador_.connection());
    prepararTabela(conversor, tabela);
    progresso(10);
    int lidos = 0;
    int ultimaPosicao = 10;
    rejeitados = conversor.importarFonte(
        [&](int gravados) {
            progresso_.linhas(gravados, total);
            // Example with a count: 250 of 1000 gives 0.25 and position 20. Without one, 500 rows
            // give log1p(1)/3 ≈ 0.231, fraction ≈ 0.188 and position 17, creeping toward 49.
            const double fracao = total > 0 ? std::min(1.0, double(gravados) / total)
                                            : 1.0 - 1.0 / (1.0 + std::log1p(gravados / 500.0) / 3.0);
            // Capped at 49, so the bar reaches 50 only after the commit.
            const int posicao = 10 + std::min(39, int(40 * fracao));
            // Progress is updated only when the position changes.
            if (posicao != ultimaPosicao) {
                ultimaPosicao = posicao;
                progresso(posicao);
            }
            // Checked on each batch; throwing here leaves the transaction uncommitted.
            verificarCancelamento();
        },
        &lidos);
    // A cancel that interrupted the table's final script leaves the table as it was.
    verificarCancelamento();
    transacao.commit();
    // Reported after the commit, so the warnings cover the whole table read.
    avisarValoresIlegiveis();
    progresso(50);
    return lidos;
}

int TImportacao::importarPorTexto(const TTabelaImportacao& tabela, TConverter& conversor,
                                  std::unique_ptr<TListas>& rejeitados) {
    // This path writes through the converter without the transaction importarDaOrigem opens, and
    // the bar jumps from 10 to 50 once the table is read.
    prepararTabela(conversor, tabela);
    progresso(10);
    const auto registros = conversor.lerOrigem();
    avisarValoresIlegiveis();
    progresso(50);
    rejeitados = conversor.gravarComCriticas(*registros);
    return registros->contar();
}

int TImportacao::contarOrigem(const QString& select) {
    // Only an SQL source counts cheaply (the dBASE reader would read the file twice).
    if (!origem_.connection() ||
        origem_.connection()->protocol().startsWith(QLatin1String("dbase"), Qt::CaseInsensitive))
        return -1;
    try {
        DbQuery contagem(origem_.connection());
        // Wraps the table's own SELECT as a derived table, so the count matches the rows the
        // import will read.
        contagem.setSql(QStringLiteral("SELECT COUNT(*) FROM (") + select + QStringLiteral(") TRANSMUTA_CONTAGEM"));
        contagem.open();
        // -1 means unknown, both for an empty result and, below, for any failure; the caller then
        // uses the uncounted bar.
        const int total = contagem.eof() ? -1 : contagem.field(0).asInt();
        contagem.close();
        return total;
    } catch (const std::exception&) {
        return -1;
    }
}

void TImportacao::verificarCancelamento() {
    // Honours either the cancel object or the flag of the progress sink.
    if (!(cancelamento_ && cancelamento_->solicitado()) && !progresso_.cancelamentoSolicitado()) return;
    QStringList concluidas;
    // The message lists converted tables in import order and names tabelaAtual_, which may be the
    // unit-of-measure step.
    for (const auto& tabela : tabelas_)
        if (TAssocia* conjunto = tabela.conjunto(); conjunto && conjunto->contar() > 0 && conjunto->convertida())
            concluidas << tabela.legenda;
    QString texto = QStringLiteral("Importação cancelada. ");
    texto += concluidas.isEmpty()
                 ? QStringLiteral("Nenhuma tabela foi concluída. ")
                 : QStringLiteral("Tabelas concluídas: %1. ").arg(concluidas.join(QStringLiteral(", ")));
    texto += QStringLiteral("A tabela %1 ficou como estava antes de começar.").arg(tabelaAtual_);
    throw ECancelado(texto);
}

void TImportacao::cadastrarUnidades() {
    TUnidades unidades;
    // Set so that a cancel or error names this step instead of the table before it.
    tabelaAtual_ = legendaUnidades;
    andamento(textoConvertendo + legendaUnidades);
    progresso(10);
    try {
        processador_.setScript(unidades.montarScriptUnidades());
        progresso(50);
        processador_.execute();
        andamento(textoConcluido + legendaUnidades);
    } catch (const std::exception& e) {
        // Any failure becomes ErroPassagem, which executarImportacao catches as a std::exception
        // and ends the pass with Erro.
        throw ErroPassagem(QStringLiteral("Erro ao cadastrar unidades de medida: ") + mensagemDoErro(e));
    }
    // The step writes no counted records, so it reports 0 and 0.
    if (aoInformarTabela) aoInformarTabela(legendaUnidades, 0, 0);
}

void TImportacao::avisarValoresIlegiveis() {
    // The dBASE reader leaves a value it cannot read (a damaged memo block, a date that is no
    // date) empty and carries on; the technician must hear which ones before trusting the rows.
    if (!origem_.connection()) return;
    const QStringList avisos = dbfWarnings(*origem_.connection());
    if (avisos.isEmpty()) return;
    // Example: 25 warnings show the first 20 lines, then "... e mais 5.".
    constexpr int limite = 20;
    QString texto = QStringLiteral("Valores ilegíveis na origem ficaram vazios:\r\n") +
                    avisos.mid(0, limite).join(QStringLiteral("\r\n"));
    if (avisos.size() > limite) texto += QStringLiteral("\r\n... e mais %1.").arg(avisos.size() - limite);
    progresso_.mensagem(texto);
}

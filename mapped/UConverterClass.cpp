#include "mapped/UConverterClass.h"

#include "records/UAssociacoes.h"
#include "platform/SqlTexto.h"
#include "platform/Db.h"
#include "records/UBaseClass.h"
#include "records/UFuncoes.h"
#include "records/UGrade.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <thread>

const QString TConverterClass::textoCriarSequencia =
    QStringLiteral("CREATE SEQUENCE GEN_TRANSMUTA;ALTER SEQUENCE GEN_TRANSMUTA RESTART WITH 0;");
const QString TConverterClass::textoRemoverSequencia = QStringLiteral("DROP SEQUENCE GEN_TRANSMUTA;");
const QString TConverterClass::textoProximoCodigo =
    QStringLiteral("SELECT NEXT VALUE FOR gen_transmuta as novo FROM RDB$DATABASE");

namespace {

const QString nomeSavepoint = QStringLiteral("TRANSMUTA_REGISTRO");
const QString savepointLote = QStringLiteral("TRANSMUTA_LOTE");
const QString savepointPasso = QStringLiteral("TRANSMUTA_PASSO");

// A failure that no correction of the record mends stops the work instead of refusing it.
void repassarFalhaDeRecurso(const DbError& erro) {
    if (erro.isResourceFailure()) throw erro;
}

}  // namespace

// The kind's statements prepared once (one script per statement, so a failure names the
// statement) and bound with each record's values. Through a server, where every statement is a
// round trip, records of the same forms also travel together in blocks (DbBlockWriter).
class TConverterClass::TComandosPreparados {
public:
    explicit TComandosPreparados(DbConnection* conexao)
        : conexao_(conexao), emBlocos_(conexao->isFirebird() && !conexao->params().host.trimmed().isEmpty()) {}

    bool emBlocos() const { return emBlocos_; }

    // Records of the forms of `registro` one block carries at most. `emUso` is held while the
    // block's statements are first read.
    int capacidade(const TBaseClass& registro, std::mutex& emUso) {
        std::lock_guard uso(emUso);
        return escritorDe(registro, registro.chaveFormas()).capacity();
    }

    // Whether the record's statements go in one block, which is done whole or not at all by
    // itself and so needs no savepoint around it. The caller holds the destination.
    bool emUmBloco(const TBaseClass& registro) {
        return emBlocos_ && escritorDe(registro, registro.chaveFormas()).singleBlock(1);
    }

    // Records [inicio, fim) in blocks, each run of records of the same forms in blocks of its
    // own, in order; throws the refusal of the block that failed, the blocks before it staying
    // done. `emUso` is held block by block, so the conversion beside waits for one block at most.
    void gravarEmBlocos(const std::vector<TListas::Registro>& lote, size_t inicio, size_t fim, std::mutex* emUso) {
        size_t i = inicio;
        while (i < fim) {
            const QString chave = lote[i]->chaveFormas();
            size_t j = i + 1;
            while (j < fim && lote[j]->chaveFormas() == chave) ++j;
            linhas_.resize(std::max(linhas_.size(), j - i));
            for (size_t k = i; k < j; ++k) lote[k]->valoresSql(linhas_[k - i]);
            DbBlockWriter* escritor = nullptr;
            for (size_t a = 0; a < j - i;) {
                std::unique_lock<std::mutex> uso;
                if (emUso) uso = std::unique_lock(*emUso);
                if (!escritor) {
                    escritor = &escritorDe(*lote[i], chave);
                    escritor->fitTexts(linhas_, 0, j - i);
                }
                const size_t b = std::min(j - i, a + static_cast<size_t>(escritor->capacity()));
                try {
                    escritor->execute(linhas_, a, b);
                } catch (const DbError&) {
                    lembrarRecusa(*escritor, i);
                    throw;
                }
                a = b;
            }
            i = j;
        }
    }

    bool mesmasFormas(const std::vector<TListas::Registro>& lote, size_t inicio, size_t fim) const {
        if (fim <= inicio) return false;
        const QString chave = lote[inicio]->chaveFormas();
        for (size_t i = inicio + 1; i < fim; ++i)
            if (lote[i]->chaveFormas() != chave) return false;
        return true;
    }

    // Records [inicio, fim), all of the same forms, written whole or not at all: in one block
    // where they fit in one, behind a savepoint otherwise. `emUso` is held throughout.
    void gravarInteiro(const std::vector<TListas::Registro>& lote, size_t inicio, size_t fim, std::mutex* emUso) {
        linhas_.resize(std::max(linhas_.size(), fim - inicio));
        for (size_t k = inicio; k < fim; ++k) lote[k]->valoresSql(linhas_[k - inicio]);
        std::unique_lock<std::mutex> uso;
        if (emUso) uso = std::unique_lock(*emUso);
        DbBlockWriter& escritor = escritorDe(*lote[inicio], lote[inicio]->chaveFormas());
        escritor.fitTexts(linhas_, 0, fim - inicio);
        try {
            escritor.executeWhole(linhas_, 0, fim - inicio);
        } catch (const DbError&) {
            lembrarRecusa(escritor, inicio);
            throw;
        }
    }

    static constexpr size_t fora = size_t(-1);
    // After gravarEmBlocos or gravarInteiro threw a refusal: the record whose statement the engine stopped at
    // (fora when it did not say), and otherwise the one likely refused (fora when none).
    size_t recusadoEm() const { return recusadoEm_; }
    size_t suspeito() const { return suspeito_; }

    void gravar(const TBaseClass& registro) {
        const QString chave = registro.chaveFormas();
        if (chave != chave_) preparar(registro, chave);
        registro.valoresSql(valores_);
        size_t posicao = 0;
        for (size_t k = 0; k < comandos_.size(); ++k) {
            DbScript& comando = *comandos_[k];
            for (int p = 0; p < parametros_[k]; ++p) comando.setParam(p, valores_.at(posicao++));
            try {
                comando.execute();
            } catch (const DbError& e) {
                // The text the record shows for that statement, not its prepared form.
                const QStringList textos = DbScript::splitStatements(registro.obterSql());
                throw DbError(e.message(), textos.value(static_cast<qsizetype>(k), e.sql()), e.sqlCode(), e.gdsCode());
            }
        }
    }

private:
    // Where the writer's refused block stopped, its rows counted from record `primeiro`.
    void lembrarRecusa(const DbBlockWriter& escritor, size_t primeiro) {
        const auto indice = [&](qint64 linha) { return linha < 0 ? fora : primeiro + size_t(linha); };
        recusadoEm_ = indice(escritor.failedRow());
        suspeito_ = indice(escritor.suspectRow());
    }

    DbBlockWriter& escritorDe(const TBaseClass& registro, const QString& chave) {
        auto& escritor = escritores_[chave];
        if (!escritor) escritor = std::make_unique<DbBlockWriter>(*conexao_, registro.formasSql());
        return *escritor;
    }

    void preparar(const TBaseClass& registro, const QString& chave) {
        comandos_.clear();
        parametros_.clear();
        for (const QString& forma : registro.formasSql()) {
            auto comando = std::make_unique<DbScript>(conexao_);
            comando->setScript(forma);
            parametros_.push_back(comando->paramCount());
            comandos_.push_back(std::move(comando));
        }
        chave_ = chave;
    }

    DbConnection* conexao_;
    QString chave_;
    std::vector<std::unique_ptr<DbScript>> comandos_;
    std::vector<int> parametros_;
    std::vector<QVariant> valores_;
    bool emBlocos_;
    std::map<QString, std::unique_ptr<DbBlockWriter>> escritores_;
    std::vector<std::vector<QVariant>> linhas_;
    size_t recusadoEm_ = fora;
    size_t suspeito_ = fora;
};

QString mensagemSemQuebras(const QString& mensagem) {
    QString texto = mensagem;
    texto.remove(QLatin1Char('\r'));
    texto.remove(QLatin1Char('\n'));
    return texto;
}

TConverterClass::~TConverterClass() = default;

DbConnection* TConverterClass::conexaoDestino() const {
    if (!processador_ || !processador_->connection())
        throw DbError(QStringLiteral("Processador de destino não definido."));
    return processador_->connection();
}

void TConverterClass::prepararDestino() {
    // A run that stopped between creating the sequence and dropping it (the program closed, a
    // source row that could not be read) leaves it behind; creating it again would fail, which
    // would refuse every later import of customers and keep the old numbers for the others.
    DbConnection* conexao = conexaoDestino();
    try {
        DbSavepoint passo(*conexao, savepointPasso);
        processador_->setScript(textoRemoverSequencia);
        processador_->execute();
        passo.release();
    } catch (const DbError& e) {
        repassarFalhaDeRecurso(e);
    }
    processador_->clear();
    processador_->addScript(scriptLimpeza());
    processador_->addScript(textoCriarSequencia);
    processador_->execute();
}

std::unique_ptr<TListas> TConverterClass::lerOrigem() {
    auto lista = std::make_unique<TListas>();
    obterAssociacao()->alteracoes().limpar();
    conjuntoCodigo_ = nullptr;
    DbQuery* fonte = obterFonteDados();
    if (!fonte->isOpen()) fonte->open();
    fonte->first();
    while (!fonte->eof()) {
        lista->adicionar(criarRegistroContado(*fonte));
        fonte->next();
    }
    fonte->close();
    return lista;
}

void TConverterClass::executarTransacao(const QString& texto) {
    DbTransaction transacao(*conexaoDestino());
    processador_->setScript(texto);
    processador_->execute();
    transacao.commit();
}

void TConverterClass::gravarEmLotes(const TListas& registros) {
    const auto& lista = registros.obterLista();
    QString texto;
    int contador = 0;
    for (size_t i = 0; i < lista.size(); ++i) {
        texto += textoInsercao(*lista[i]);
        texto += QStringLiteral("\r\n");
        ++contador;
        if (contador == tamanhoLote || i + 1 == lista.size()) {
            executarTransacao(texto);
            contarAlteracoes({lista.begin() + static_cast<std::ptrdiff_t>(i + 1 - contador),
                              lista.begin() + static_cast<std::ptrdiff_t>(i + 1)});
            texto.clear();
            contador = 0;
        }
    }
    processador_->setScript(textoRemoverSequencia);
    processador_->execute();
    if (!obterAssociacao()->scriptFinal().trimmed().isEmpty()) executarTransacao(obterAssociacao()->scriptFinal());
}

void TConverterClass::rejeitar(TListas& rejeitados, const TListas::Registro& registro, const DbError& erro) {
    TBaseErro baseErro;
    baseErro.setObjeto(registro.get());
    baseErro.setMensagem(mensagemSemQuebras(erro.message()));
    registroRejeitado(baseErro);
    registro->definirFalha(erro);
    rejeitados.adicionar(registro);
}

void TConverterClass::gravarOuRejeitar(TComandosPreparados& comandos, const TListas::Registro& registro,
                                       TListas& rejeitados, bool recusadoEmBloco) {
    DbConnection* conexao = conexaoDestino();
    auto uso = usarDestino();
    std::optional<DbSavepoint> sozinho;
    if (recusadoEmBloco) {
        sozinho.emplace(*conexao, nomeSavepoint);
    } else if (comandos.emUmBloco(*registro)) {
        // Its statements in one block: a refusal leaves nothing behind, no savepoint is needed
        // until the text runs.
        try {
            comandos.gravarEmBlocos({registro}, 0, 1, nullptr);
            return;
        } catch (const DbError& e) {
            repassarFalhaDeRecurso(e);
        }
        sozinho.emplace(*conexao, nomeSavepoint);
    } else {
        sozinho.emplace(*conexao, nomeSavepoint);
        try {
            comandos.gravar(*registro);
            sozinho->release();
            return;
        } catch (const DbError& e) {
            repassarFalhaDeRecurso(e);
            sozinho->undo();
        }
    }
    // Refused through its parameters. The record's own text says why in the words the
    // technician has always read (a value cut by a parameter's conversion is reported by the
    // statement's input step, a literal by the column), and names the statement with its values.
    try {
        processador_->setScript(registro->obterSql());
        processador_->execute();
        sozinho->release();
    } catch (const DbError& e) {
        repassarFalhaDeRecurso(e);
        sozinho->rollback();
        rejeitar(rejeitados, registro, e);
    }
}

void TConverterClass::gravarLote(TComandosPreparados& comandos, const std::vector<TListas::Registro>& lote,
                                 TRecusasDaTabela& recusas, TListas& rejeitados) {
    DbConnection* conexao = conexaoDestino();
    // Records from `inicio` to `fim` written whole; false (and nothing written) when one of them
    // is refused. Through a server, records of the same forms go to their writer, which needs no
    // savepoint where they fit in one block; any others go behind one savepoint, held record by
    // record (block by block), so the conversion beside never waits for more than one.
    size_t recusadoEm = TComandosPreparados::fora;
    size_t suspeito = TComandosPreparados::fora;
    auto gravarJuntos = [&](size_t inicio, size_t fim) {
        recusadoEm = suspeito = TComandosPreparados::fora;
        if (comandos.emBlocos() && comandos.mesmasFormas(lote, inicio, fim)) {
            try {
                comandos.gravarInteiro(lote, inicio, fim, &destinoEmUso_);
                return true;
            } catch (const DbError& e) {
                repassarFalhaDeRecurso(e);
                recusadoEm = comandos.recusadoEm();
                suspeito = comandos.suspeito();
                return false;
            }
        }
        DbSavepoint juntos(*conexao, savepointLote, &destinoEmUso_);
        try {
            if (comandos.emBlocos()) {
                comandos.gravarEmBlocos(lote, inicio, fim, &destinoEmUso_);
            } else {
                for (size_t i = inicio; i < fim; ++i) {
                    auto uso = usarDestino();
                    comandos.gravar(*lote[i]);
                }
            }
            juntos.release();
            return true;
        } catch (const DbError& e) {
            repassarFalhaDeRecurso(e);
            juntos.rollback();
            if (comandos.emBlocos()) {
                recusadoEm = comandos.recusadoEm();
                suspeito = comandos.suspeito();
            }
            return false;
        }
    };
    const int antes = rejeitados.contar();
    if (!recusas.houveRecusa) {
        if (gravarJuntos(0, lote.size())) {
            recusas.gravados += static_cast<qint64>(lote.size());
            return;
        }
        // Once a batch was refused the table is known to hold bad rows, spread anywhere: from
        // then on the records go in small groups, and a refused group is written again record
        // by record, each behind its own savepoint. Which records go in is the same as writing
        // every one alone; only the savepoints are fewer.
        recusas.houveRecusa = true;
    }
    // Counted before the groups are sized, so the batch that met the first refusal shares it
    // with its own records.
    recusas.gravados += static_cast<qint64>(lote.size());
    if (comandos.emBlocos()) {
        // A refused group is halved until its refused records stand alone. A block that is
        // written holds records each written as it would have been alone, one after the other,
        // and a refused one leaves nothing behind, so which records go in is the same as writing
        // every one alone. Returns whether every record of [inicio, fim) went in; `recusado`: the
        // range was refused as a whole already.
        std::function<bool(size_t, size_t, bool)> dividir = [&](size_t inicio, size_t fim, bool recusado) {
            if (fim - inicio == 1) {
                const int recusadosAntes = rejeitados.contar();
                gravarOuRejeitar(comandos, lote[inicio], rejeitados, recusado);
                return rejeitados.contar() == recusadosAntes;
            }
            if (!recusado) {
                if (gravarJuntos(inicio, fim)) return true;
                // Where the engine says which record it stopped at, the ones before it go in
                // together and it is refused alone; where a text too long for its parameter
                // likely stopped it, that record is tried alone.
                const size_t em = recusadoEm != TComandosPreparados::fora ? recusadoEm : suspeito;
                if (em >= inicio && em < fim) {
                    const bool certo = em == recusadoEm;
                    if (em > inicio) dividir(inicio, em, false);
                    dividir(em, em + 1, certo);
                    if (em + 1 < fim) dividir(em + 1, fim, false);
                    return false;
                }
            }
            const size_t meio = inicio + (fim - inicio) / 2;
            // When the first half goes in whole, the second meets what it met inside the
            // refused range: the refusal is there, and trying it whole again would only repeat it.
            const bool primeiraInteira = dividir(inicio, meio, false);
            dividir(meio, fim, primeiraInteira);
            return false;
        };
        const size_t grupo = recusas.tamanhoGrupoEmBlocos(comandos.capacidade(*lote.front(), destinoEmUso_));
        for (size_t inicio = 0; inicio < lote.size(); inicio += grupo)
            dividir(inicio, std::min(lote.size(), inicio + grupo), false);
        recusas.recusados += rejeitados.contar() - antes;
        return;
    }
    const size_t grupo = recusas.tamanhoGrupo();
    for (size_t inicio = 0; inicio < lote.size(); inicio += grupo) {
        const size_t fim = std::min(lote.size(), inicio + grupo);
        if (gravarJuntos(inicio, fim)) continue;
        for (size_t i = inicio; i < fim; ++i) gravarOuRejeitar(comandos, lote[i], rejeitados);
    }
    recusas.recusados += rejeitados.contar() - antes;
}

size_t TConverterClass::TRecusasDaTabela::tamanhoGrupo() const {
    // Per record, a group of g costs 1/g of a savepoint, and with a share r of records refused
    // r * g * (1.5 writes + 1 savepoint): least at g = sqrt(s / (r * (1.5 w + s))), a savepoint
    // costing about a third of a record's write (measured: 13 us against 40 us embedded).
    const double r = double(std::max<qint64>(recusados, 1)) / double(std::max<qint64>(gravados, 1));
    const double g = std::sqrt((1.0 / 3.0) / (r * (1.5 + 1.0 / 3.0)));
    return static_cast<size_t>(std::clamp(g, 1.0, 64.0));
}

size_t TConverterClass::TRecusasDaTabela::tamanhoGrupoEmBlocos(int capacidade) const {
    // Per record, a group of g costs 1/g of a round trip, and with a share r of records refused
    // r * 2 log2(g) round trips of halving: least at g = ln 2 / (2 r).
    const double r = double(std::max<qint64>(recusados, 1)) / double(std::max<qint64>(gravados, 1));
    const double g = std::log(2.0) / (2.0 * r);
    return static_cast<size_t>(std::clamp(g, 2.0, double(std::max(capacidade, 2))));
}

bool TConverterClass::executarDesfazendoRecusa(const QString& texto) {
    DbSavepoint passo(*conexaoDestino(), savepointPasso);
    try {
        processador_->setScript(texto);
        processador_->execute();
        passo.release();
        return true;
    } catch (const DbError& e) {
        repassarFalhaDeRecurso(e);
        passo.rollback();
        return false;
    }
}

// The writing of one table on a thread of its own. Batches are written in the order they are
// handed over, each with gravarLote, and come back in that order with their refused records;
// everything else (the account of changes, the rejects list, the progress and a cancel) stays
// on the caller's thread, which hears of the batches as they are done.
class TConverterClass::TFioDeEscrita {
public:
    struct Lote {
        std::vector<TListas::Registro> registros;
        TListas recusados;
    };

    // Batches converted and waiting for the writer: enough to bridge a slow row on either side,
    // few enough to keep memory flat.
    static constexpr size_t espera = 2;

    TFioDeEscrita(TConverterClass& conversor, DbConnection* conexao)
        : conversor_(conversor), comandos_(conexao), fio_([this] { escrever(); }) {}
    ~TFioDeEscrita() { parar(); }
    TFioDeEscrita(const TFioDeEscrita&) = delete;
    TFioDeEscrita& operator=(const TFioDeEscrita&) = delete;

    // Hands a batch over, waiting while `espera` batches wait already; false when the writing
    // stopped on an error (falha() rethrows it).
    bool entregar(std::vector<TListas::Registro> registros) {
        std::unique_lock trava(mutex_);
        mudou_.wait(trava, [&] { return erro_ || pendentes_.size() < espera; });
        if (erro_) return false;
        pendentes_.push_back(Lote{std::move(registros), {}});
        mudou_.notify_all();
        return true;
    }

    // Waits until every batch handed over is written; false when the writing stopped on an
    // error.
    bool terminar() {
        std::unique_lock trava(mutex_);
        mudou_.wait(trava, [&] { return erro_ || (pendentes_.empty() && !escrevendo_); });
        return !erro_;
    }

    // The batches written since the last call, in order.
    std::vector<Lote> concluidos() {
        std::lock_guard trava(mutex_);
        std::vector<Lote> lotes;
        lotes.swap(concluidos_);
        return lotes;
    }

    [[noreturn]] void falha() {
        parar();
        std::rethrow_exception(erro_);
    }

    // The batch being written is finished; those waiting are dropped.
    void parar() {
        {
            std::lock_guard trava(mutex_);
            parar_ = true;
        }
        mudou_.notify_all();
        if (fio_.joinable()) fio_.join();
    }

private:
    void escrever() {
        TRecusasDaTabela recusas;
        for (;;) {
            Lote lote;
            {
                std::unique_lock trava(mutex_);
                mudou_.wait(trava, [&] { return parar_ || !pendentes_.empty(); });
                if (parar_) return;
                lote = std::move(pendentes_.front());
                pendentes_.pop_front();
                escrevendo_ = true;
            }
            std::exception_ptr erro;
            try {
                conversor_.gravarLote(comandos_, lote.registros, recusas, lote.recusados);
            } catch (...) {
                erro = std::current_exception();
            }
            {
                std::lock_guard trava(mutex_);
                escrevendo_ = false;
                if (erro)
                    erro_ = erro;
                else
                    concluidos_.push_back(std::move(lote));
            }
            mudou_.notify_all();
            if (erro) return;
        }
    }

    TConverterClass& conversor_;
    TComandosPreparados comandos_;
    std::mutex mutex_;
    std::condition_variable mudou_;
    std::deque<Lote> pendentes_;
    std::vector<Lote> concluidos_;
    bool escrevendo_ = false;
    bool parar_ = false;
    std::exception_ptr erro_;
    std::thread fio_;  // last: it starts with the members above in place
};

std::unique_ptr<TListas> TConverterClass::importarFonte(const std::function<void(int)>& aposLote, int* lidosSaida) {
    auto rejeitados = std::make_unique<TListas>();
    DbConnection* conexao = conexaoDestino();
    DbTransaction transacao(*conexao, DbTransaction::Mode::Join);
    // The table is emptied and written afresh: so is its account of changes.
    obterAssociacao()->alteracoes().limpar();
    conjuntoCodigo_ = nullptr;

    DbQuery* fonte = obterFonteDados();
    if (!fonte->isOpen()) fonte->open();
    fonte->first();
    int lidos = 0;
    {
        TFioDeEscrita fio(*this, conexao);
        int entregues = 0;
        int relatados = 0;
        bool fimDaFonte = false;
        // What a written batch brings back is taken in on this thread, batch after batch: its
        // changes counted, its refusals joined to the rejects, and `aposLote` told, except after
        // the last batch.
        const auto relatar = [&] {
            for (TFioDeEscrita::Lote& lote : fio.concluidos()) {
                contarAlteracoes(lote.registros);
                for (const auto& registro : lote.recusados.obterLista()) rejeitados->adicionar(registro);
                lidos += static_cast<int>(lote.registros.size());
                ++relatados;
                if (aposLote && !(fimDaFonte && relatados == entregues)) aposLote(lidos);
            }
        };
        const auto aguardarEscrita = [&] {
            const bool escrito = fio.terminar();
            relatar();
            if (!escrito) fio.falha();
        };
        while (!fimDaFonte) {
            std::vector<TListas::Registro> lote;
            lote.reserve(tamanhoLote);
            try {
                while (!fonte->eof() && static_cast<int>(lote.size()) < tamanhoLote) {
                    lote.push_back(criarRegistroContado(*fonte));
                    fonte->next();
                }
            } catch (...) {
                // A row that cannot be read or converted stops the table where it stands: what
                // came before it is written first, as when every batch waited for the one before,
                // and an error of that writing is the one that counts.
                aguardarEscrita();
                throw;
            }
            fimDaFonte = fonte->eof();
            if (lote.empty()) break;
            if (!fio.entregar(std::move(lote))) aguardarEscrita();
            ++entregues;
            relatar();
        }
        aguardarEscrita();
    }
    fonte->close();
    if (lidosSaida) *lidosSaida = lidos;

    // The final script belongs to a table written without refusals; when it fails, its effects
    // are undone, which leaves the table as a one-at-a-time pass would have left it.
    const bool removida = executarDesfazendoRecusa(textoRemoverSequencia);
    if (rejeitados->contar() == 0 && removida && !obterAssociacao()->scriptFinal().trimmed().isEmpty())
        executarDesfazendoRecusa(obterAssociacao()->scriptFinal());
    transacao.commit();
    return rejeitados;
}

std::unique_ptr<TListas> TConverterClass::gravarUmAUm(const TListas& registros) {
    auto rejeitados = std::make_unique<TListas>();
    DbConnection* conexao = conexaoDestino();
    // Each record behind its own savepoint: a refused record leaves no row behind that would
    // make its corrected re-run fail on a duplicate code.
    DbTransaction transacao(*conexao, DbTransaction::Mode::Join);
    TComandosPreparados comandos(conexao);
    for (const auto& registro : registros.obterLista()) gravarOuRejeitar(comandos, registro, *rejeitados);
    contarAlteracoes(registros.obterLista());
    executarDesfazendoRecusa(textoRemoverSequencia);
    transacao.commit();
    return rejeitados;
}

std::unique_ptr<TListas> TConverterClass::gravarComCriticas(const TListas& registros) {
    auto rejeitados = std::make_unique<TListas>();
    DbConnection* conexao = conexaoDestino();
    const auto& lista = registros.obterLista();

    // Each record of the batch behind its own savepoint: a refused record rolls back to it and
    // joins the rejects, the others stay in the batch's transaction.
    auto gravarRegistroARegistro = [&](size_t inicio, size_t fim) {
        DbTransaction transacao(*conexao);
        for (size_t i = inicio; i < fim; ++i) {
            DbSavepoint sozinho(*conexao, nomeSavepoint);
            try {
                processador_->setScript(textoInsercao(*lista[i]));
                processador_->execute();
                sozinho.release();
            } catch (const DbError& e) {
                sozinho.rollback();
                rejeitar(*rejeitados, lista[i], e);
            }
        }
        transacao.commit();
    };

    // Once a batch was refused the table is known to hold bad rows, spread anywhere: the later
    // batches go record by record from the start instead of failing and being written twice.
    bool houveRecusa = false;
    for (size_t inicio = 0; inicio < lista.size(); inicio += tamanhoLote) {
        const size_t fim = std::min(lista.size(), inicio + tamanhoLote);
        if (!houveRecusa) {
            QString texto;
            for (size_t i = inicio; i < fim; ++i) {
                texto += textoInsercao(*lista[i]);
                texto += QStringLiteral("\r\n");
            }
            try {
                executarTransacao(texto);
                continue;
            } catch (const DbError&) {
                // The batch was rolled back; its records are written again one by one.
                houveRecusa = true;
            }
        }
        gravarRegistroARegistro(inicio, fim);
    }
    contarAlteracoes(lista);
    bool removida = false;
    try {
        processador_->setScript(textoRemoverSequencia);
        processador_->execute();
        removida = true;
    } catch (const std::exception&) {}
    // The final script belongs to a table written without refusals; when it fails, its effects
    // are undone, which leaves the table as a one-at-a-time pass would have left it.
    if (rejeitados->contar() == 0 && removida && !obterAssociacao()->scriptFinal().trimmed().isEmpty()) {
        try {
            executarTransacao(obterAssociacao()->scriptFinal());
        } catch (const DbError&) {}
    }
    return rejeitados;
}

std::unique_ptr<TListas> TConverterClass::lerGridCriticas(const TGrade& grade) {
    auto lista = std::make_unique<TListas>();
    TAssocia* conjunto = obterAssociacao();
    DbConnection* conexao = conjunto->obterConsulta()->connection();

    // GEN_TRANSMUTA does not exist during a re-run: rows whose code reads 0 are numbered above
    // the highest code already in the table and in the grid.
    int maior = 0;
    {
        DbQuery maximo(conexao);
        maximo.setSql(montarSelectMaxCodigo());
        maximo.open();
        if (!maximo.eof()) maior = std::max(maior, lerInteiro(maximo.field(0)));
        maximo.close();
    }
    int colunaCodigo = -1;
    for (int c = 1; c < grade.contarColunas(); ++c)
        if (grade.celula(c, 0).trimmed().compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0) {
            colunaCodigo = c;
            break;
        }
    if (colunaCodigo > 0)
        for (int r = 1; r < grade.contarLinhas(); ++r)
            maior = std::max(maior, lerInteiro(FieldCategory::Text, grade.celula(colunaCodigo, r)));
    ultimoCodigoReexecucao_ = maior;
    conjuntoCodigo_ = nullptr;
    // The rows of the grid are the refused records of the last pass, in order: what the rules
    // changed in them then (the grid shows the changed values) goes with them again.
    std::vector<TAlteracoesRegistro> anteriores = conjunto->alteracoes().retirarRecusados();
    if (static_cast<int>(anteriores.size()) != grade.contarLinhas() - 1) anteriores.clear();

    QStringList titulos;
    for (int c = 0; c < grade.contarColunas(); ++c) titulos << grade.celula(c, 0).trimmed();
    titulosGrade_ = titulos;
    blocosGrade_.clear();
    planos_.clear();
    const auto terminar = [this] {
        ultimoCodigoReexecucao_.reset();
        titulosGrade_.reset();
        blocosGrade_.clear();
        consultaIndices_ = nullptr;
        indices_.clear();
        planos_.clear();
    };
    try {
        // Each cell under a name of its own position: the record takes its fields from the
        // columns they were shown in.
        for (int r = 1; r < grade.contarLinhas(); ++r) {
            QString texto = QStringLiteral("Select ");
            for (int c = 1; c < grade.contarColunas(); ++c) {
                texto += sqlLiteral(grade.celula(c, r));
                texto += QStringLiteral(" as C") + QString::number(c);
                if (c + 1 < grade.contarColunas()) texto += QLatin1Char(',');
            }
            texto += QStringLiteral(" from RDB$Database");
            DbQuery linha(conexao);
            linha.setSql(texto);
            linha.open();
            lista->adicionar(criarRegistroContado(
                linha, anteriores.empty() ? TAlteracoesRegistro{} : std::move(anteriores[static_cast<size_t>(r - 1)])));
            linha.close();
        }
    } catch (...) {
        terminar();
        throw;
    }
    terminar();
    return lista;
}

int TConverterClass::proximoCodigo() {
    if (ultimoCodigoReexecucao_) return ++*ultimoCodigoReexecucao_;
    auto uso = usarDestino();
    DbQuery* consulta = obterAssociacao()->obterConsulta();
    consulta->setSql(textoProximoCodigo);
    consulta->open();
    const int codigo = lerInteiro(consulta->fieldByName(QStringLiteral("novo")));
    consulta->close();
    return codigo;
}

int TConverterClass::colunaDaGrade(const TRegistro* registro, const QString& nome) const {
    const QStringList& titulos = *titulosGrade_;
    const auto igual = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // The main record's fields come first, so its field is the first column of that name.
    int inicio = 1;
    QStringList bloco;
    // A sub-record field comes from its own block even where one tie fed it and a main field of
    // the same name (the address UF, the fiscal BARRAS and NOME): the pass showed each in a cell
    // of its own, and a cell the technician edits changes its own column and no other.
    if (registro && !dynamic_cast<const TBaseClass*>(registro)) {
        const QString classe = registro->nomeClasse();
        auto it = blocosGrade_.constFind(classe);
        if (it == blocosGrade_.cend()) {
            bloco = camposDe(*registro, true);
            int achado = -1;
            for (int s = 1; achado < 0 && s + bloco.size() <= titulos.size(); ++s) {
                bool todos = true;
                for (int k = 0; todos && k < bloco.size(); ++k) todos = igual(titulos[s + k], bloco[k]);
                if (todos) achado = s;
            }
            it = blocosGrade_.insert(classe, achado);
        }
        if (*it < 0) return -1;
        inicio = *it;
        if (bloco.isEmpty()) bloco = camposDe(*registro, true);
        for (int k = 0; k < bloco.size(); ++k)
            if (igual(bloco[k], nome)) return inicio + k;
        return -1;
    }
    for (int c = inicio; c < titulos.size(); ++c)
        if (igual(titulos[c], nome)) return c;
    return -1;
}

int TConverterClass::colunaGradeOuErro(const TRegistro& registro, const QString& nome) const {
    const int coluna = colunaDaGrade(&registro, nome);
    if (coluna < 1) throw DbError(QStringLiteral("Campo \"%1\" não encontrado.").arg(nome.toUpper()));
    return coluna - 1;
}

int TConverterClass::indiceCampo(const DbQuery& campos, const QString& propriedade) const {
    auto* self = const_cast<TConverterClass*>(this);
    if (titulosGrade_) {
        const int coluna = colunaDaGrade(nullptr, propriedade);
        if (coluna < 1) throw DbError(QStringLiteral("Campo \"%1\" não encontrado.").arg(propriedade.toUpper()));
        return coluna - 1;
    }
    if (consultaIndices_ != &campos ||
        (sqlIndices_.constData() != campos.sql().constData() && sqlIndices_ != campos.sql())) {
        self->indices_.clear();
        self->planos_.clear();
        self->consultaIndices_ = &campos;
        self->sqlIndices_ = campos.sql();
    }
    const QString chave = propriedade.toUpper();
    auto it = indices_.constFind(chave);
    if (it != indices_.cend()) return *it;
    const QString nome = obterAssociacao()->obterCampoOrigem(propriedade);
    int indice = campos.fieldIndex(nome);
    if (indice < 0) indice = campos.fieldIndex(campos.fieldByName(nome).name());  // throws the layer's error
    self->indices_.insert(chave, indice);
    return indice;
}

namespace {

void atribuirCampo(TRegistro& registro, const TPropriedade& propriedade, const DbField& campo) {
    switch (propriedade.tipo) {
    case TTipoPropriedade::Inteiro: propriedade.atribuir(registro, TValor(lerInteiro(campo))); break;
    case TTipoPropriedade::Texto: propriedade.atribuir(registro, TValor(lerTexto(campo))); break;
    case TTipoPropriedade::Flutuante:
        if (propriedade.data)
            propriedade.atribuir(registro, TValor(lerData(campo)));
        else
            propriedade.atribuir(registro, TValor(lerDecimal(campo)));
        break;
    }
}

TTipoAlteracao tipoDaLeitura(TLeitura leitura, const TPropriedade& propriedade) {
    switch (leitura) {
    case TLeitura::Negativo: return TTipoAlteracao::NumeroNegativo;
    case TLeitura::SomenteDigitos: return TTipoAlteracao::NumeroSomenteDigitos;
    case TLeitura::SemApostrofos: return TTipoAlteracao::ApostrofosRemovidos;
    default: return propriedade.data ? TTipoAlteracao::DataIlegivel : TTipoAlteracao::NumeroIlegivel;
    }
}

// The same with the account of changes open: what the reader did to the value is told before
// the setter applies its own rules.
void atribuirCampoContado(TRegistro& registro, const TPropriedade& propriedade, const DbField& campo,
                          TColetaAlteracoes& coleta) {
    const FieldCategory categoria = campo.category();
    const QVariant valor = campo.value();
    TLeitura leitura = TLeitura::Fiel;
    TValor lido;
    switch (propriedade.tipo) {
    case TTipoPropriedade::Inteiro: lido = lerInteiro(categoria, valor, &leitura); break;
    case TTipoPropriedade::Texto: lido = lerTexto(categoria, valor, &leitura); break;
    case TTipoPropriedade::Flutuante:
        if (propriedade.data)
            lido = lerData(categoria, valor, &leitura);
        else
            lido = lerDecimal(categoria, valor, &leitura);
        break;
    }
    if (leitura != TLeitura::Fiel) {
        const QString tabela = registro.nomeTabela();
        const TTipoAlteracao tipo = tipoDaLeitura(leitura, propriedade);
        if (coleta.querExemplo(tabela, propriedade.nome, tipo))
            coleta.anotar(tabela, propriedade.nome, tipo, textoDoValor(valor).trimmed(),
                          valorExibicao(propriedade, lido));
        else
            coleta.anotar(tabela, propriedade.nome, tipo, {}, {});
    }
    propriedade.atribuir(registro, lido);
}

void atribuir(TRegistro& registro, const TPropriedade& propriedade, const DbField& campo, bool associado) {
    TColetaAlteracoes* coleta = TColetaAlteracoes::atual();
    if (!coleta) {
        atribuirCampo(registro, propriedade, campo);
        return;
    }
    // A field no tie feeds reads the empty column: what its setter makes of that is the
    // rule's default, not the fate of a source value.
    coleta->definirSilencio(!associado);
    if (associado)
        atribuirCampoContado(registro, propriedade, campo, *coleta);
    else
        atribuirCampo(registro, propriedade, campo);
    coleta->definirSilencio(false);
}

bool eCoringa(const QString& nome) { return nome.compare(QLatin1String("coringa"), Qt::CaseInsensitive) == 0; }

}  // namespace

void TConverterClass::preencherPropriedade(TRegistro& registro, const DbQuery& campos, const QString& nome) const {
    auto* self = const_cast<TConverterClass*>(this);
    const QString chave = registro.nomeClasse() + QLatin1Char('.') + nome;
    int posicao;
    auto it = indicesPropriedades_.constFind(chave);
    if (it != indicesPropriedades_.cend()) {
        posicao = *it;
    } else {
        posicao = registro.indicePropriedade(nome);
        if (posicao < 0) throw std::out_of_range(("propriedade desconhecida: " + nome).toStdString());
        self->indicesPropriedades_.insert(chave, posicao);
    }
    atribuir(registro, registro.propriedades()[static_cast<size_t>(posicao)],
             campos.field(titulosGrade_ ? colunaGradeOuErro(registro, nome) : indiceCampo(campos, nome)),
             !eCoringa(obterAssociacao()->obterCampoOrigem(nome)));
}

void TConverterClass::preencher(TRegistro& registro, const DbQuery& campos,
                                std::initializer_list<const char*> nomes) const {
    auto* self = const_cast<TConverterClass*>(this);
    const auto tabela = registro.propriedades();
    for (const char* nome : nomes) {
        // A changed source clears the plans (indiceCampo checks it on a plan's first use).
        if (consultaIndices_ != &campos ||
            (sqlIndices_.constData() != campos.sql().constData() && sqlIndices_ != campos.sql()))
            indiceCampo(campos, QStringLiteral("CODIGO"));
        const auto chave = std::make_pair(tabela.data(), nome);
        auto it = planos_.find(chave);
        if (it == planos_.end()) {
            const QString texto = QString::fromLatin1(nome);
            const int posicao = registro.indicePropriedade(texto);
            if (posicao < 0) throw std::out_of_range(("propriedade desconhecida: " + texto).toStdString());
            const int campo = titulosGrade_ ? colunaGradeOuErro(registro, texto) : indiceCampo(campos, texto);
            const bool associado = !eCoringa(obterAssociacao()->obterCampoOrigem(texto));
            it = self->planos_.emplace(chave, TPlano{posicao, campo, associado}).first;
        }
        atribuir(registro, tabela[static_cast<size_t>(it->second.posicao)], campos.field(it->second.campo),
                 it->second.associado);
    }
}

int TConverterClass::lerCodigo(const DbQuery& campos) {
    const DbField campo = campos.field(indiceCampo(campos, QStringLiteral("CODIGO")));
    const int codigo = lerInteiro(campo);
    if (codigo != 0) return codigo;
    const int novo = proximoCodigo();
    TColetaAlteracoes* coleta = TColetaAlteracoes::atual();
    if (!coleta) return novo;
    if (conjuntoCodigo_ != obterAssociacao()) {
        // Automatic numbering and a fixed value ask for a number; an untied code has none.
        conjuntoCodigo_ = obterAssociacao();
        codigoDaOrigem_ = false;
        for (int i = 0; i < conjuntoCodigo_->contar(); ++i) {
            const TItemAssociacao& item = conjuntoCodigo_->item(i);
            if (item.campoDestino().compare(QLatin1String("CODIGO"), Qt::CaseInsensitive) == 0) {
                codigoDaOrigem_ = !item.fixo() && !item.autoNumeracao();
                break;
            }
        }
    }
    if (codigoDaOrigem_) {
        const QString tabela = tabelaPrincipal();
        if (coleta->querExemplo(tabela, "CODIGO", TTipoAlteracao::CodigoRenumerado))
            coleta->anotar(tabela, "CODIGO", TTipoAlteracao::CodigoRenumerado, textoDoValor(campo.value()).trimmed(),
                           QString::number(novo));
        else
            coleta->anotar(tabela, "CODIGO", TTipoAlteracao::CodigoRenumerado, {}, {});
    }
    return novo;
}

std::shared_ptr<TBaseClass> TConverterClass::criarRegistroContado(const DbQuery& campos,
                                                                  TAlteracoesRegistro anteriores) {
    TColetaAlteracoes coleta(obterAssociacao()->alteracoes());
    std::shared_ptr<TBaseClass> registro = criarRegistro(campos);
    std::vector<TAlteracao> novas = coleta.retirar();
    if (novas.empty() && anteriores.itens.empty()) return registro;
    TAlteracoesRegistro alteracoes = std::move(anteriores);
    // Rebuilt from the grid, a row meets the rules again: a value already changed passes them
    // unchanged, but what is derived (FIS_JUR) is derived again; a column keeps one change of
    // each kind, the first, whose example starts from the source's value.
    const size_t carregadas = alteracoes.itens.size();
    for (TAlteracao& nova : novas) {
        const auto mesma = [&](const TAlteracao& a) {
            return a.tipo == nova.tipo && a.tabela == nova.tabela && std::strcmp(a.coluna, nova.coluna) == 0;
        };
        if (std::none_of(alteracoes.itens.begin(), alteracoes.itens.begin() + static_cast<std::ptrdiff_t>(carregadas),
                         mesma))
            alteracoes.itens.push_back(std::move(nova));
    }
    alteracoes.codigo = valorComoInteiro(registro->obter(QStringLiteral("CODIGO")));
    registro->definirAlteracoes(std::move(alteracoes));
    return registro;
}

void TConverterClass::contarAlteracoes(const std::vector<TListas::Registro>& registros) {
    TAlteracoes& conta = obterAssociacao()->alteracoes();
    for (const auto& registro : registros) {
        if (registro->falha())
            conta.guardarRecusado(registro->alteracoes());
        else if (!registro->alteracoes().itens.empty())
            conta.contarGravado(registro->alteracoes());
    }
}

#pragma once

#include "app/core/UConfigArquivo.h"
#include "app/core/UResultadoExecucao.h"
#include "app/ui/UEstadoFormulario.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>

class DbConnection;
class DbQuery;
class TDM;
class TTarefa;
struct TDesfecho;
struct TFonteDaPassagem;
class TPrototipos;
class TMensagens;
class TPaginaSistema;
class TPaginaModoConversao;
class TPaginaConfiguraBase;
class TPaginaSelecaoFormatacao;
class TPaginaProgresso;
class TPaginaCriticas;
class TPaginaResultado;
namespace controles {
class TAncoras;
}

// The wizard window: a header, seven pages without tabs and the two buttons that walk them.
class TPrincipal : public QWidget {
    Q_OBJECT
public:
    // Without `mensagens` the window answers with its own message boxes and dialogs.
    explicit TPrincipal(TMensagens* mensagens = nullptr, QWidget* pai = nullptr);
    ~TPrincipal() override;

    // The data module is created after the form and handed over before the window shows.
    void definirDM(TDM* dm) { dm_ = dm; }
    TDM* dm() const { return dm_; }
    // Where config.xml is read and written (the program's folder unless told otherwise).
    void definirConfig(const TConfigArquivo& config) { config_ = config; }
    const TConfigArquivo& config() const { return config_; }
    void definirPadroesOrigem(const QString& usuario, const QString& senha);

    TMensagens& mensagens() { return *mensagens_; }
    // The record prototypes with the association sets the user builds.
    TPrototipos& prototipos() { return *prototipos_; }
    TEstadoFormulario estado;

    int tipoConversao() const;
    int paginaAtiva() const { return PageAssistente->currentIndex(); }

    // Handlers, named as the window's events.
    void FormShow();
    void FormClose();
    void btnProximoClick();
    void btnVoltarClick();
    void AjustarGuias(const QString& direcao);
    bool conectarBases();
    void tsProgressoShow();
    // Runs go on a thread of their own: these start them and return; the end of the run (the
    // rejects page, the buttons) comes later through the event loop.
    void btnIniciarClick();
    // "&Simular": the run "&Iniciar" would start, inside a rehearsal that leaves the databases
    // as they were; a rehearsal of an import goes on past each table with rejects.
    void btnSimularClick();
    void executarConversao(std::function<void(bool paraCriticas)> depois = {}, bool ensaio = false);
    // The import branch of "&Iniciar" (a fresh run) and "&Executar Novamente" (one more pass).
    void iniciarImportacao();
    void executarImportacao();
    void btnTentarNovamenteClick();
    void exibirCriticas();
    void limparGridErros();
    // "Ver resultado" of the rejects page; "Salvar relatório..." of the result page.
    void btnResultadoClick();
    void btnSalvarRelatorioClick();
    // The conference of the last run (empty before any, and after a cancelled one).
    const TResultadoExecucao& resultado() const { return resultado_; }

    // A run is going on (started and not yet ended on this thread).
    bool passagemEmCurso() const;
    // The run stops at its next safe point.
    void cancelarPassagem();
    // "Cancelar", Escape: asks first, then cancelarPassagem().
    void pedirCancelamento();
    // Stops a run still going and waits for it (the program's end).
    void encerrarPassagem();
    // Closes without asking: a run going on is cancelled first and the window closes once it
    // has stopped (a signal to the program).
    void fecharAposCancelar();
    // Emitted on this thread when a run has ended and the window shows its outcome.
    Q_SIGNAL void passagemTerminada();

    // Called on the run's thread with each progress text as the run reaches it ("Convertendo
    // Clientes", "Convertendo CLIENTES (5 de 27)"), before the window shows it.
    std::function<void(const QString& andamento)> aoAndamento;

    // How the last run ended, when not by itself: shown instead of the no-rejects text.
    enum class TFim { Normal, Erro, Cancelada };
    TFim fimPassagem() const { return fim_; }
    const QString& avisoFim() const { return avisoFim_; }

    // The association page's preparation, run when it is entered going forward.
    void instanciarClasses();
    void detruirClasses();
    void CarregarListaTabelasOrigem();
    void carregarListas(const QString& tabela);
    void CarregarListaCamposOrigem();

    QLabel* img1;
    QLabel* img2;
    QLabel* lblstatus;
    QTabWidget* PageAssistente;
    TPaginaSistema* tsSistema;
    TPaginaModoConversao* tsModoConversao;
    TPaginaConfiguraBase* tsconfigurabase;
    TPaginaSelecaoFormatacao* tsSelecaoFormatacao;
    TPaginaProgresso* tsProgresso;
    TPaginaCriticas* tsCriticas;
    TPaginaResultado* tsResultado;
    QPushButton* btnVoltar;
    QPushButton* btnProximo;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

public:
    // The size the window opens at (and cannot be made smaller than).
    static constexpr int larguraInicial = 777;
    static constexpr int alturaInicial = 429;

private:
    void ancorarControles();
    // The source kind, the protocol and the association folder of the last session, back; and
    // kept for the next one.
    void restaurarEstado();
    void guardarEstado();
    // The two paths of the connection page, as one text.
    QString caminhosAtuais() const;
    void paginaMostrada(int indice);
    void tsconfigurabaseShow();
    void tsCriticasShow();
    void protegido(const std::function<void()>& acao);

    enum class Passagem { Nova, Repetida };
    // `depois` receives false when an error (not a message) or a cancel ended the pass.
    void passarImportacao(Passagem tipo, std::function<void(bool semErro)> depois = {}, bool ensaio = false);
    // The steps of an import pass: the source query of the source kind, the pass's state, the
    // work on the run's thread, the window after it.
    struct TEstadoImportacao;
    DbQuery* escolherOrigemImportacao();
    std::shared_ptr<TEstadoImportacao> prepararImportacao(Passagem tipo, DbQuery& origem);
    static void importarNaPassagem(TEstadoImportacao& e, Passagem tipo, DbConnection& destino,
                                   const TFonteDaPassagem& fonte, bool ensaio);
    void terminarImportacao(TEstadoImportacao& e, const TDesfecho& desfecho, Passagem tipo, bool ensaio,
                            const std::function<void(bool)>& depois);
    // The steps of a product-to-product run, likewise.
    struct TEstadoConversao;
    std::shared_ptr<TEstadoConversao> prepararConversao(bool ensaio);
    static void converterNaPassagem(TEstadoConversao& e, TDM& dm, int tipo, int modo, const TFonteDaPassagem& fonte);
    void terminarConversao(TEstadoConversao& e, const TDesfecho& desfecho, bool ensaio,
                           const std::function<void(bool)>& depois);
    void iniciarExecucao(bool ensaio);
    // Before a real run: asks when the emptying would delete rows; false when the user said no.
    bool confirmarEsvaziamento();
    // The conference of the run that just ended goes to the result page.
    void definirResultado(TResultadoExecucao resultado);
    // The conference of the run that just ended, with how it ended when not by itself.
    TResultadoExecucao conferencia(TRelatorio relatorio, bool importacao, bool ensaio) const;
    // What the run was, for the report's opening lines.
    std::vector<std::pair<QString, QString>> descricaoExecucao(bool importacao, bool ensaio) const;
    // The frame during a run: navigation off, "Cancelar" shown; afterwards as it was.
    void comecarPassagem();
    void terminarPassagem();
    void definirFim(TFim fim, const QString& aviso);
    // How the run ended, told to the user; answers false for an error or a cancel.
    // A rehearsal's cancel also says that nothing was written (the tables the message names as
    // completed were undone with the rest).
    bool tratarFim(const TDesfecho& desfecho, const QString& onde, bool ensaio = false);
    void concluirPassagem();

    std::unique_ptr<TMensagens> mensagensProprias_;
    std::unique_ptr<TPrototipos> prototipos_;
    TTarefa* tarefa_;
    controles::TAncoras* ancoras_ = nullptr;
    bool voltarAntes_ = false;
    bool proximoAntes_ = false;
    bool fecharAoTerminar_ = false;
    // The grid holds rejects of an import (which the user may have corrected).
    bool criticasDeImportacao_ = false;
    // What the passes of the import run under way told per table ("&Iniciar" and its retries).
    TContagensImportacao contagens_;
    TResultadoExecucao resultado_;
    // The paths the conference above was made on.
    QString caminhosDoResultado_;
    TFim fim_ = TFim::Normal;
    QDateTime inicioPassagem_;
    QString avisoFim_;
    // What the end of the run has to tell, shown when the window is set up for after it.
    QString mensagemFinal_;
    QString erroFinal_;
    TMensagens* mensagens_;
    TDM* dm_ = nullptr;
    TConfigArquivo config_;
};

#pragma once

#include "app/core/UConfigArquivo.h"
#include "app/ui/UEstadoFormulario.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>

class TDM;
class TPrototipos;
class TMensagens;
class TPaginaSistema;
class TPaginaModoConversao;
class TPaginaConfiguraBase;
class TPaginaSelecaoFormatacao;
class TPaginaProgresso;
class TPaginaCriticas;

// The wizard window: a header, six pages without tabs and the two buttons that walk them.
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
    void btnIniciarClick();
    void executarConversao();
    // The import branch of "&Iniciar" (a fresh run) and "&Executar Novamente" (one more pass).
    void iniciarImportacao();
    void executarImportacao();
    void btnTentarNovamenteClick();
    void exibirCriticas();
    void limparGridErros();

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
    QPushButton* btnVoltar;
    QPushButton* btnProximo;

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    void paginaMostrada(int indice);
    void tsconfigurabaseShow();
    void tsCriticasShow();
    void protegido(const std::function<void()>& acao);

    enum class Passagem { Nova, Repetida };
    // Answers false when an error (not a message) ended the pass.
    bool passarImportacao(Passagem tipo);

    std::unique_ptr<TMensagens> mensagensProprias_;
    std::unique_ptr<TPrototipos> prototipos_;
    bool importando_ = false;
    TMensagens* mensagens_;
    TDM* dm_ = nullptr;
    TConfigArquivo config_;
};

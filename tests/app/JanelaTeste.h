#pragma once

class QAbstractButton;
class TGrade;
class TPaginaSelecaoFormatacao;

// Shared pieces of the wizard's tests: a message interface that records what the wizard said and
// answers its questions from queues, and a real window on the offscreen platform with its own
// data module and config.xml folder.

#include "app/core/UConfigArquivo.h"
#include "app/core/UDM.h"
#include "app/core/UMensagens.h"
#include "app/core/UNavegacao.h"
#include "app/ui/UPrincipal.h"
#include "tests/support/TestSupport.h"

#include <QListWidget>
#include <QStringList>

#include <vector>

#include <memory>

class TMensagensTeste : public TMensagens {
public:
    // Everything shown, in order: "msg: texto", "erro: texto" or "pergunta: titulo | texto".
    QStringList ditas;
    QStringList mensagens;  // simple boxes only
    QStringList erros;      // error boxes only
    // Answers, taken from the front; an empty queue answers "cancel" / No.
    QStringList arquivos;
    QStringList pastas;
    QList<bool> respostas;
    // The question before emptying destination tables that hold rows is answered apart from the
    // queue: yes, as a technician who meant to start the run would, unless a test says no.
    bool esvaziar = true;

    void mostrarMensagem(const QString& texto) override;
    void mostrarErro(const QString& texto) override;
    bool perguntarSimNao(const QString& titulo, const QString& texto) override;
    QString escolherArquivo(const QString& inicio = {}) override;
    QString escolherPasta(const QString& titulo, const QString& inicio = {}) override;
    // Answers from `arquivosGravar`, recording "gravar: titulo | sugestao" in ditas.
    QString escolherArquivoGravar(const QString& titulo, const QString& sugestao) override;
    QStringList arquivosGravar;
    // Where each dialog was opened, in order.
    QStringList inicios;
    void limpar();
    // What was shown apart from the question before emptying destination tables.
    QStringList outras() const;
};

// A wizard window ready to be driven: messages recorded, config.xml in a temporary program
// folder, the destination opened through the embedded engine (empty host setting).
class JanelaTeste {
public:
    explicit JanelaTeste(const QString& pastaPrograma = {}, const QString& pastaUsuario = {});
    ~JanelaTeste();

    TPrincipal& janela() { return *janela_; }
    TDM& dm() { return *dm_; }
    TMensagensTeste& mensagens() { return mensagens_; }
    const QString& pastaPrograma() const { return pastaPrograma_; }

    void mostrar();
    void fechar();
    void avancar();
    void voltar();
    // Picks the conversion type on the first page as the user would (a click on the item).
    void escolherTipo(int tipo);
    // A run goes on its own thread: lets the event loop turn until it has ended and the window
    // shows its outcome.
    void esperarPassagem();
    // Fills the connection page's paths.
    void definirCaminhos(const QString& origem, const QString& destino);
    // Shows the window and goes through the connection page with an SQL source of `protocolo`
    // and the destination; a good pair lands on the association page.
    void entrarComOrigemSql(const QString& protocolo, const QString& origem, const QString& destino);
    // Shows the window and goes to the progress page of a product-to-product run of `tipo`
    // (0 or 1) through the test server's password, with the first mode.
    void entrarEntreProdutos(int tipo, const QString& origem, const QString& destino);

private:
    testsupport::TempDir pastas_;
    QString pastaPrograma_;
    TMensagensTeste mensagens_;
    std::unique_ptr<TDM> dm_;
    std::unique_ptr<TPrincipal> janela_;
};

// A Balcao R7 file holding the sample registrations at `origem` and an empty Varejo R7 file at
// `destino`, both closed: a product-to-product pair for the window.
void criarParProdutos(const QString& origem, const QString& destino);

// A Varejo R7 destination (the project's registrations schema) at `caminho`, copied from a model
// built once per test program.
QString criarDestinoVarejoApp(const QString& caminho);

// A dBASE III table: fields as (name, type 'C' or 'N', length), rows of texts.
struct CampoDbf {
    QByteArray nome;
    char tipo;
    int tamanho;
};
void gravarDbf(const QString& caminho, const std::vector<CampoDbf>& campos, const std::vector<QStringList>& linhas,
               bool indiceDeProducao = false);

// The rows of `sql` on a Firebird file, each row's columns joined by "|" (trimmed).
QStringList linhasFirebird(const QString& arquivo, const QString& sql);

// A left click near the button's top-left corner, as the user would.
void clicar(QAbstractButton* botao);
// An environment variable, or `padrao` when it is unset or empty.
QString ambiente(const char* nome, const char* padrao = "");
// Ties a destination field to the selected source column, as "Nenhum".
void ligar(TPaginaSelecaoFormatacao& s, const QString& destino, const QString& origem);
// Ties CODIGO to automatic numbering.
void numerar(TPaginaSelecaoFormatacao& s);
// The column of the rejects grid titled `titulo`, or -1.
int colunaDaGrade(const TGrade& grade, const QString& titulo);
// Every cell of the grid as "coluna,linha=texto".
QStringList celulasDaGrade(const TGrade& grade);

// Picks the item with `texto` in `lista` as a click would.
void clicarItem(QListWidget* lista, const QString& texto);
QStringList itensDe(const QListWidget* lista);

// A Firebird file through the embedded engine, made and closed at once.
QString criarBaseFirebird(const QString& caminho);
// An SQLite file with one table, for an SQL source that needs no server.
QString criarBaseSqlite(const QString& caminho, const QString& script = {});

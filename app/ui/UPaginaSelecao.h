#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QWidget>

#include <vector>

class TPrincipal;
struct TSugestao;

// The ties "Sugerir" proposes, one checkable line each (all checked at first); "Adicionar" takes
// the checked ones.
class TDialogoSugestoes : public QDialog {
    Q_OBJECT
public:
    TDialogoSugestoes(const QString& tabelaDestino, const QString& tabelaOrigem,
                      const std::vector<TSugestao>& sugestoes, QWidget* pai = nullptr);
    ~TDialogoSugestoes() override;

    std::vector<TSugestao> aceitas() const;

    QLabel* lblTitulo;
    QListWidget* listaSugestoes;
    QPushButton* btnMarcarTodas;
    QPushButton* btnDesmarcarTodas;
    QDialogButtonBox* botoes;

private:
    std::vector<TSugestao> sugestoes_;
};

// The selected source table's first rows, its tied columns marked; for a dBASE file also the
// code page it is read with, the page its bytes point to, and the rows that read differently as
// cp850 and Windows-1252. Stays open beside the page and follows its selection.
class TDialogoPrevia : public QDialog {
    Q_OBJECT
public:
    explicit TDialogoPrevia(QWidget* pai = nullptr);

    QLabel* lblTabela;
    QTableWidget* gradePrevia;
    QGroupBox* grpPagina;
    QLabel* lblDetectada;
    QComboBox* cbPaginaCodigo;
    QLabel* lblComparacao;
    QTableWidget* gradeComparacao;
    QPushButton* btnFechar;
};

// Page "Seleção e Formatação": ties destination fields of the seven tables to source columns,
// fixed values or automatic numbering.
class TPaginaSelecaoFormatacao : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaSelecaoFormatacao(TPrincipal& principal, QWidget* pai = nullptr);
    ~TPaginaSelecaoFormatacao() override;

    // Entering the page going forward: prototypes, then every list from the sets and the source.
    void prepararAoEntrar();
    void instanciarClasses();
    void detruirClasses();
    void CarregarListaTabelasOrigem();
    void carregarListas(const QString& tabela);
    void CarregarListaCamposOrigem();

    // Event handlers of the page.
    void listaOrigemTabelasClick();
    void listaDestinoTabelasClick();
    void rbnenhumClick();
    void btnAssociarClick();
    void btnRemoverClick();
    void btnSalvarClick();
    void btnImportarClick();
    // "Sugerir": the proposals for the selected destination table from the selected source
    // table's columns, in a dialog where the technician checks the ones to add.
    void btnSugerirClick();
    // "Prévia": shows the preview dialog of the selected source table.
    void btnPreviaClick();
    // Reloads the preview when it is shown (another table, other ties, another code page).
    void atualizarPrevia();
    // The code page picked in the preview for the dBASE folder.
    void cbPaginaCodigoChange();

    // The selected texts ("" when nothing is selected).
    QString tabelaOrigemSelecionada() const;
    QString tabelaDestinoSelecionada() const;

    QGroupBox* grpOrigem;
    QLabel* lbl2;
    QListWidget* listaOrigemTabelas;
    QLabel* lbl3;
    QListWidget* listaOrigemCampos;
    QGroupBox* grpDestino;
    QLabel* lbl5;
    QListWidget* listaDestinoTabelas;
    QLabel* lbl4;
    QListWidget* listaDestinoCampos;
    QRadioButton* rbauto;
    QRadioButton* rbfixo;
    QRadioButton* rbnenhum;
    QLabel* lblFixo;
    QLineEdit* edtMascara;
    QPushButton* btnAssociar;
    QPushButton* btnRemover;
    QGroupBox* grpConferencia;
    QListWidget* listaConferencia;
    QPushButton* btnImportar;
    QPushButton* btnSalvar;
    QPushButton* btnSugerir;
    QPushButton* btnPrevia;
    TDialogoPrevia* dlgPrevia;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Leaving the page closes the preview, which belongs to the page.
    void hideEvent(QHideEvent* evento) override;

private:
    void conectarEventos();
    // Fills a list without running its click handler.
    void preencher(QListWidget* lista, const QStringList& itens);
    void selecionar(QListWidget* lista, int linha);
    void ligar(QListWidget* lista, void (TPaginaSelecaoFormatacao::*acao)());

    // The columns of the source column list, in its order.
    QStringList camposOrigem() const;
    void marcarAssociadas();

    TPrincipal& principal_;
    bool preenchendo_ = false;

public:
    // The folder of the last association file saved or loaded: where the dialogs open next
    // (kept by the window from one start to the next).
    const QString& pastaAssociacoes() const { return pastaAssociacoes_; }
    void definirPastaAssociacoes(const QString& pasta) { pastaAssociacoes_ = pasta; }

private:
    QString pastaAssociacoes_;
};

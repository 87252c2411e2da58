#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

class TPrincipal;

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

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void conectarEventos();
    // Fills a list without running its click handler.
    void preencher(QListWidget* lista, const QStringList& itens);
    void selecionar(QListWidget* lista, int linha);
    void ligar(QListWidget* lista, void (TPaginaSelecaoFormatacao::*acao)());

    TPrincipal& principal_;
    bool preenchendo_ = false;

private:
    // The folder of the last association file saved or loaded: where the dialogs open next.
    QString pastaAssociacoes_;
};

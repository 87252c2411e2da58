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
    // The import branch of "&Iniciar".
    void iniciarImportacao();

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

private:
    TPrincipal& principal_;
};

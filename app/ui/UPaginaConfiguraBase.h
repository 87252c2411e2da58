#pragma once

#include "app/core/UConexao.h"
#include "app/ui/UGrupoOpcoes.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class TMensagens;
struct TEstadoFormulario;

// Page "Configuração da Base": source kind, source and destination paths, and the SQL source's
// protocol, port, user and password.
class TPaginaConfiguraBase : public QWidget {
    Q_OBJECT
public:
    TPaginaConfiguraBase(TMensagens& mensagens, TEstadoFormulario& estado, QWidget* pai = nullptr);

    // The configured default source user and password.
    void definirPadroesOrigem(const QString& usuario, const QString& senha);

    int tipoOrigem() const { return rgTipoOrigem->itemIndex(); }
    // The page's fields as the connection test takes them.
    TDadosConexao dadosConexao() const;
    // After a test: the source path as the test left it (cut to its folder for dBASE).
    void aplicarResultado(const TDadosConexao& dados);
    // A protocol chosen from the list, as opposed to a text typed over it.
    bool protocoloSelecionado() const;

    void tsconfigurabaseShow(int tipoConversao);
    void rgTipoOrigemClick();
    void Button1Click();
    void btndestinoClick();

    TGrupoOpcoes* rgTipoOrigem;
    QGroupBox* grpCaminhos;
    QLineEdit* edlDiretorioOrigem;
    QPushButton* Button1;
    QLineEdit* edlDiretorioDestino;
    QPushButton* btndestino;
    QGroupBox* grpConfiguraBase;
    QLabel* lblTipodados;
    QComboBox* cbbProtocolo;
    QLineEdit* edlPorta;
    QLineEdit* edlusuario;
    QLineEdit* edlsenha;

private:
    TMensagens& mensagens_;
    TEstadoFormulario& estado_;
};

/*
 * Builds the connection page: the source type group, source and destination path fields with
 * browse buttons, and the SQL group with protocol, port, user and password. dadosConexao gathers
 * every field into a TDadosConexao, while aplicarResultado writes back only the source path.
 * tsconfigurabaseShow has to run whenever the page is shown: it fills the protocol list and lets
 * TConexao decide whether the dBASE item is enabled and the SQL group visible. Every handler runs
 * through protegido, so an error shows a box and the page stays usable.
 */
#include "app/ui/UPaginaConfiguraBase.h"

#include "app/core/UMensagens.h"
#include "app/ui/UControles.h"
#include "app/ui/UEstadoFormulario.h"
#include "platform/Db.h"

TPaginaConfiguraBase::TPaginaConfiguraBase(TMensagens& mensagens, TEstadoFormulario& estado, QWidget* pai)
    : QWidget(pai), mensagens_(mensagens), estado_(estado) {
    using namespace controles;

    rgTipoOrigem = new TGrupoOpcoes(
        QStringLiteral(" Selecione o tipo de dados de origem "),
        {QStringLiteral("DBase (DB, DBF)"), QStringLiteral("SQL (Firebird, Interbase, PostgreSQL, etc.)")}, this);
    rgTipoOrigem->setObjectName(QStringLiteral("rgTipoOrigem"));
    rgTipoOrigem->setGeometry(24, 9, 713, 59);
    // The SQL item starts checked, to match the SQL group, which starts visible.
    rgTipoOrigem->definirItemIndex(toSql);

    grpCaminhos = new QGroupBox(QStringLiteral(" Configurando Base de dados "), this);
    grpCaminhos->setGeometry(24, 72, 713, 114);
    edlDiretorioOrigem = edicaoRotulada(grpCaminhos, QStringLiteral("Local de Origem"), 10, 34, 495, 21);
    edlDiretorioOrigem->setObjectName(QStringLiteral("edlDiretorioOrigem"));
    Button1 = botao(grpCaminhos, QStringLiteral("..."), 506, 33, 25, 22);
    edlDiretorioDestino =
        edicaoRotulada(grpCaminhos, QStringLiteral("Local do Destino (Base de dados Quorvix)"), 10, 84, 495, 21);
    edlDiretorioDestino->setObjectName(QStringLiteral("edlDiretorioDestino"));
    btndestino = botao(grpCaminhos, QStringLiteral("..."), 506, 83, 25, 22);

    grpConfiguraBase = new QGroupBox(QStringLiteral(" Configurando Base de dados SQL "), this);
    grpConfiguraBase->setGeometry(24, 192, 713, 111);
    lblTipodados = rotulo(grpConfiguraBase, QStringLiteral("Protocolo de comunicação com base ORIGEM:"), 10, 18);
    cbbProtocolo = new QComboBox(grpConfiguraBase);
    cbbProtocolo->setObjectName(QStringLiteral("cbbProtocolo"));
    // The protocol can be typed, but typed text is never added to the list. protocoloSelecionado
    // relies on this to tell a typed text from a listed one.
    cbbProtocolo->setEditable(true);
    cbbProtocolo->setInsertPolicy(QComboBox::NoInsert);
    cbbProtocolo->setGeometry(10, 33, 255, 21);
    edlPorta = edicaoRotulada(grpConfiguraBase, QStringLiteral("Porta Origem"), 442, 33, 63, 21);
    edlPorta->setText(QStringLiteral("3050"));
    edlusuario = edicaoRotulada(grpConfiguraBase, QStringLiteral("Usuário"), 10, 74, 143, 21);
    edlsenha = edicaoRotulada(grpConfiguraBase, QStringLiteral("Senha"), 362, 74, 143, 21);
    edlsenha->setEchoMode(QLineEdit::Password);
    // Starting user and password; later calls to definirPadroesOrigem overwrite them.
    definirPadroesOrigem(QStringLiteral("SYSDBA"), QStringLiteral("plumtrove"));

    connect(rgTipoOrigem, &TGrupoOpcoes::clicado, this,
            [this] { controles::protegido(mensagens_, [this] { rgTipoOrigemClick(); }); });
    connect(Button1, &QPushButton::clicked, this,
            [this] { controles::protegido(mensagens_, [this] { Button1Click(); }); });
    connect(btndestino, &QPushButton::clicked, this,
            [this] { controles::protegido(mensagens_, [this] { btndestinoClick(); }); });
}

void TPaginaConfiguraBase::definirPadroesOrigem(const QString& usuario, const QString& senha) {
    edlusuario->setText(usuario);
    edlsenha->setText(senha);
}

bool TPaginaConfiguraBase::protocoloSelecionado() const {
    const int indice = cbbProtocolo->currentIndex();
    // True only when the shown text is the item at the current index. After clear() the index is
    // -1, and after the user edits a chosen item the texts differ; both give false.
    return indice >= 0 && cbbProtocolo->currentText() == cbbProtocolo->itemText(indice);
}

TDadosConexao TPaginaConfiguraBase::dadosConexao() const {
    TDadosConexao dados;
    dados.tipoOrigem = tipoOrigem();
    dados.origem = edlDiretorioOrigem->text();
    dados.destino = edlDiretorioDestino->text();
    dados.protocolo = cbbProtocolo->currentText();
    dados.porta = edlPorta->text();
    dados.usuario = edlusuario->text();
    dados.senha = edlsenha->text();
    return dados;
}

void TPaginaConfiguraBase::aplicarResultado(const TDadosConexao& dados) { edlDiretorioOrigem->setText(dados.origem); }

void TPaginaConfiguraBase::tsconfigurabaseShow(int tipoConversao) {
    // The list is rebuilt only when no listed protocol is selected, so a choice made earlier
    // survives a return to the page. A typed text is replaced by the list and the default entry.
    if (!protocoloSelecionado()) {
        cbbProtocolo->clear();
        cbbProtocolo->addItems(DbConnection::supportedProtocols());
        cbbProtocolo->setCurrentIndex(TConexao::protocoloPadrao);
    }
    rgTipoOrigem->habilitarItem(toDBase, TConexao::dbaseHabilitado(tipoConversao));
    // Whether the group shows depends on both the conversion type and the source type.
    grpConfiguraBase->setVisible(TConexao::grupoSqlVisivel(tipoConversao, tipoOrigem()));
}

void TPaginaConfiguraBase::rgTipoOrigemClick() { grpConfiguraBase->setVisible(tipoOrigem() == toSql); }

void TPaginaConfiguraBase::Button1Click() {
    const QString arquivo = mensagens_.escolherArquivo(edlDiretorioOrigem->text());
    if (arquivo.isEmpty()) return;
    // TConexao turns the chosen file into the path for the field and the dBASE extension,
    // depending on the source type. The extension is cut to 255 characters.
    const TOrigemEscolhida escolha = TConexao::origemEscolhida(tipoOrigem(), arquivo);
    edlDiretorioOrigem->setText(escolha.caminho);
    estado_.extensaoDBase = TEstadoFormulario::limitar(escolha.extensao);
}

void TPaginaConfiguraBase::btndestinoClick() {
    const QString arquivo = mensagens_.escolherArquivo(edlDiretorioDestino->text());
    // A cancelled dialog gives an empty text, which leaves the field as it was.
    if (!arquivo.isEmpty()) edlDiretorioDestino->setText(arquivo);
}

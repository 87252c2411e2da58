// The connection page: its controls and rules, and the connection test on real databases.

#include "tests/app/JanelaTeste.h"

#include "app/core/UConexao.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaSistema.h"

#include <QDir>
#include <QTest>

using testsupport::TempDir;

namespace {

// The fixed sentence shown when the destination cannot be opened; DestinoInvalido expects it right
// after "msg: " and followed by a blank line before the details.
const QString mensagemDestino =
    QStringLiteral("Não foi possível conectar na base de dados destino selecionada, verifique!");
// The counterpart for a source that cannot be opened; OrigemSqlInvalida checks only that the
// message starts with it, since the reason after it differs from case to case.
const QString mensagemOrigem =
    QStringLiteral("Não foi possível conectar na base de dados origem selecionada, verifique!");

// A window on the connection page for `tipo`, with `tipoOrigem` clicked when given.
void irParaConexao(JanelaTeste& t, int tipo) {
    // The connection page is page 2; the ASSERT at the end only leaves this helper on failure, so
    // the calling test records the failure but keeps running.
    t.mostrar();
    t.escolherTipo(tipo);
    t.avancar();
    // Type 2 reaches the connection page after one step; any other type passes one more page
    // first, as RegrasDoTipoDeOrigem does by hand for type 0.
    if (tipo != 2) t.avancar();
    ASSERT_EQ(t.janela().paginaAtiva(), 2);
}

void clicarTipoOrigem(JanelaTeste& t, int tipoOrigem) {
    // Clicks near the left edge at half the button's height, so the click lands inside the button
    // and goes through the same mouse path as a user's, firing the page's reactions to it rather
    // than only changing the checked state.
    QRadioButton* item = t.janela().tsconfigurabase->rgTipoOrigem->botao(tipoOrigem);
    QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(6, item->height() / 2));
}

}  // namespace

// The combo holds 26 protocols in this order once the page is shown; the default is index 15,
// which in the list is "firebird-2.0".
TEST(Conexao, ListaDeProtocolosEPadrao) {
    const QStringList esperada = {
        "ado",          "sybase",       "mssql",         "mysql",         "mysql-4.1",   "mysql-5",     "mysqld-4.1",
        "mysqld-5",     "postgresql",   "postgresql-7",  "postgresql-8",  "interbase-5", "interbase-6", "firebird-1.0",
        "firebird-1.5", "firebird-2.0", "firebirdd-1.5", "firebirdd-2.0", "sqlite",      "sqlite-2.8",  "sqlite-3",
        "oracle",       "oracle-9i",    "ASA7",          "ASA8",          "ASA9"};
    JanelaTeste t;
    TempDir dados;
    t.mostrar();
    QComboBox* protocolo = t.janela().tsconfigurabase->cbbProtocolo;
    // The window is shown but still on its first page, so the connection page has not been shown
    // yet.
    EXPECT_EQ(protocolo->count(), 0) << "filled at the page's first show, not before";

    irParaConexao(t, 2);
    QStringList itens;
    for (int i = 0; i < protocolo->count(); ++i) itens << protocolo->itemText(i);
    EXPECT_EQ(itens, esperada);
    EXPECT_EQ(protocolo->currentIndex(), 15);
    EXPECT_EQ(protocolo->currentText(), QStringLiteral("firebird-2.0"));

    // A protocol typed by hand serves the next test; the next show of the page puts the default
    // back.
    protocolo->setEditText(QStringLiteral("sqlite-3"));
    // A real SQLite source and a real Firebird destination, so the connection test passes and
    // advancing reaches page 3.
    t.definirCaminhos(criarBaseSqlite(dados.file(QStringLiteral("o.db"))),
                      criarBaseFirebird(dados.file(QStringLiteral("d.fdb"))));
    t.avancar();
    // On failure the messages the window spoke are printed, to tell why the page did not advance.
    ASSERT_EQ(t.janela().paginaAtiva(), 3) << t.mensagens().ditas.join('\n').toStdString();
    // The typed text, not a list item, is what reaches the source connection.
    EXPECT_EQ(t.dm().ZConexaoOrigem.protocol(), QStringLiteral("sqlite-3"));
    t.voltar();
    // Showing the page again puts the default back over the typed text, and the count stays 26, so
    // the list is not filled a second time.
    EXPECT_EQ(protocolo->currentText(), QStringLiteral("firebird-2.0"));
    EXPECT_EQ(protocolo->count(), 26);

    // A protocol chosen from the list survives the next show.
    protocolo->setCurrentIndex(8);
    // Leaves the page backwards and comes back, so the page is shown once more.
    t.voltar();
    t.avancar();
    EXPECT_EQ(protocolo->currentText(), QStringLiteral("postgresql"));
}

TEST(Conexao, ControlesDaPagina) {
    JanelaTeste t;
    t.mostrar();
    TPaginaConfiguraBase& p = *t.janela().tsconfigurabase;
    // Geometries are relative to each control's parent group, as the small origins of the edits
    // and buttons show.
    EXPECT_EQ(p.rgTipoOrigem->geometry(), QRect(24, 9, 713, 59));
    EXPECT_EQ(p.rgTipoOrigem->title(), QStringLiteral(" Selecione o tipo de dados de origem "));
    EXPECT_EQ(p.grpCaminhos->geometry(), QRect(24, 72, 713, 114));
    EXPECT_EQ(p.edlDiretorioOrigem->geometry(), QRect(10, 34, 495, 21));
    EXPECT_EQ(p.Button1->geometry(), QRect(506, 33, 25, 22));
    EXPECT_EQ(p.edlDiretorioDestino->geometry(), QRect(10, 84, 495, 21));
    EXPECT_EQ(p.btndestino->geometry(), QRect(506, 83, 25, 22));
    EXPECT_EQ(p.grpConfiguraBase->geometry(), QRect(24, 192, 713, 111));
    EXPECT_EQ(p.cbbProtocolo->geometry(), QRect(10, 33, 255, 21));
    // Port 3050 and user SYSDBA are the usual Firebird defaults the page starts with.
    EXPECT_EQ(p.edlPorta->text(), QStringLiteral("3050"));
    EXPECT_EQ(p.edlusuario->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(p.edlsenha->echoMode(), QLineEdit::Password);
    // The defaults land in the fields at once, without the page being shown again.
    t.janela().definirPadroesOrigem(QStringLiteral("leitor"), QStringLiteral("segredo"));
    EXPECT_EQ(p.edlusuario->text(), QStringLiteral("leitor"));
    EXPECT_EQ(p.edlsenha->text(), QStringLiteral("segredo"));
}

// The DBase item is offered only for the import; the SQL group shows only for an SQL source of
// the import at the page's show, and follows the clicks on the source kind.
TEST(Conexao, RegrasDoTipoDeOrigem) {
    JanelaTeste t;
    TPaginaConfiguraBase& p = *t.janela().tsconfigurabase;
    irParaConexao(t, 2);
    // For type 2 the DBase item (0) is enabled and, with an SQL source, the SQL group is visible.
    EXPECT_TRUE(p.rgTipoOrigem->itemHabilitado(0));
    EXPECT_TRUE(p.grpConfiguraBase->isVisible());
    // Clicking DBase hides the SQL group and clicking the SQL item shows it again, without leaving
    // the page.
    clicarTipoOrigem(t, 0);
    EXPECT_EQ(p.tipoOrigem(), 0);
    EXPECT_FALSE(p.grpConfiguraBase->isVisible());
    clicarTipoOrigem(t, 1);
    EXPECT_TRUE(p.grpConfiguraBase->isVisible());

    // The DBase choice stays selected, its item disabled, when the type becomes 0.
    clicarTipoOrigem(t, 0);
    t.voltar();
    t.escolherTipo(0);
    t.avancar();
    t.avancar();
    ASSERT_EQ(t.janela().paginaAtiva(), 2);
    // For type 0 the DBase item is disabled, yet the earlier DBase choice stays selected and the
    // group stays hidden.
    EXPECT_FALSE(p.rgTipoOrigem->itemHabilitado(0));
    EXPECT_TRUE(p.rgTipoOrigem->itemHabilitado(1));
    EXPECT_EQ(p.tipoOrigem(), 0);
    EXPECT_FALSE(p.grpConfiguraBase->isVisible());

    // Even after clicking the SQL item, a new show for type 0 hides the group again.
    clicarTipoOrigem(t, 1);
    t.voltar();
    t.avancar();
    EXPECT_FALSE(p.grpConfiguraBase->isVisible()) << "hidden at show for a product-to-product type";
}

TEST(Conexao, BotoesDeEscolha) {
    JanelaTeste t;
    TPaginaConfiguraBase& p = *t.janela().tsconfigurabase;
    irParaConexao(t, 2);
    // Each click on a choosing button takes the queued path in arquivos; with nothing queued, as
    // at the third click, the dialog counts as cancelled.
    TMensagensTeste& m = t.mensagens();

    clicarTipoOrigem(t, 0);
    // For a DBase source only the folder is kept, with its closing separator, and the file's
    // extension is stored with its case as given: ".DBF".
    m.arquivos = {QStringLiteral("/dados/loja 1/CLIENTES.DBF")};
    QTest::mouseClick(p.Button1, Qt::LeftButton);
    EXPECT_EQ(p.edlDiretorioOrigem->text(), QStringLiteral("/dados/loja 1/"));
    EXPECT_EQ(t.janela().estado.extensaoDBase, QStringLiteral(".DBF"));

    // A backslash path is cut the same way, and a lower-case extension stays lower-case: ".db".
    m.arquivos = {QStringLiteral("C:\\dados\\produtos.db")};
    QTest::mouseClick(p.Button1, Qt::LeftButton);
    EXPECT_EQ(p.edlDiretorioOrigem->text(), QStringLiteral("C:\\dados\\"));
    EXPECT_EQ(t.janela().estado.extensaoDBase, QStringLiteral(".db"));

    // Cancelling changes nothing.
    QTest::mouseClick(p.Button1, Qt::LeftButton);
    EXPECT_EQ(p.edlDiretorioOrigem->text(), QStringLiteral("C:\\dados\\"));

    // For an SQL source the whole file path is kept and the stored extension is cleared.
    clicarTipoOrigem(t, 1);
    m.arquivos = {QStringLiteral("/bases/antiga.fdb")};
    QTest::mouseClick(p.Button1, Qt::LeftButton);
    EXPECT_EQ(p.edlDiretorioOrigem->text(), QStringLiteral("/bases/antiga.fdb"));
    EXPECT_EQ(t.janela().estado.extensaoDBase, QString());

    // The destination button always keeps the whole path.
    m.arquivos = {QStringLiteral("/bases/VAREJO.FDB")};
    QTest::mouseClick(p.btndestino, Qt::LeftButton);
    EXPECT_EQ(p.edlDiretorioDestino->text(), QStringLiteral("/bases/VAREJO.FDB"));
}

TEST(Conexao, PastaDoCaminho) {
    // The folder runs up to the last backslash, slash or drive colon, separator included; with
    // none the result is empty. "C:\dados" gives "C:\" because without a closing separator "dados"
    // counts as a file name; "/srv/a:b/x.dbf" gives "/srv/a:b/" because the last slash comes after
    // the colon.
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("C:\\dados\\clientes.dbf"), QStringLiteral("C:\\dados\\")},
        {QStringLiteral("C:\\dados"), QStringLiteral("C:\\")},
        {QStringLiteral("C:\\dados\\"), QStringLiteral("C:\\dados\\")},
        {QStringLiteral("C:clientes.dbf"), QStringLiteral("C:")},
        {QStringLiteral("/srv/dados/clientes.dbf"), QStringLiteral("/srv/dados/")},
        {QStringLiteral("/srv/dados"), QStringLiteral("/srv/")},
        {QStringLiteral("/srv/a:b/x.dbf"), QStringLiteral("/srv/a:b/")},
        {QStringLiteral("clientes.dbf"), QString()},
        {QString(), QString()},
    };
    for (const auto& [caminho, pasta] : casos)
        EXPECT_EQ(TConexao::pastaDoCaminho(caminho), pasta) << caminho.toStdString();
}

// A bad destination stops the test at once: one message, the source never configured.
TEST(Conexao, DestinoInvalido) {
    JanelaTeste t;
    TempDir dados;
    irParaConexao(t, 2);
    // The source is a valid SQLite base; only the destination file is missing.
    t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
    t.definirCaminhos(criarBaseSqlite(dados.file(QStringLiteral("o.db"))),
                      dados.file(QStringLiteral("nao-existe.fdb")));
    t.avancar();
    EXPECT_EQ(t.janela().paginaAtiva(), 2);
    // Exactly one message: the destination failure stops the test before anything else is tried or
    // told.
    ASSERT_EQ(t.mensagens().ditas.size(), 1);
    // The fixed sentence, then which database and why.
    EXPECT_TRUE(
        t.mensagens().ditas.first().startsWith(QStringLiteral("msg: ") + mensagemDestino + QStringLiteral("\n\n")))
        << t.mensagens().ditas.first().toStdString();
    // The reason names the path in quotes and says the file does not exist.
    EXPECT_TRUE(t.mensagens().ditas.first().contains(QStringLiteral("nao-existe.fdb\": o arquivo não existe")))
        << t.mensagens().ditas.first().toStdString();
    // The source still has the default protocol rather than the typed "sqlite-3", which shows the
    // source was never configured.
    EXPECT_EQ(t.dm().ZConexaoOrigem.protocol(), QStringLiteral("firebird-2.0"));
    EXPECT_FALSE(t.dm().ZConexaoOrigem.isConnected());
    EXPECT_FALSE(t.dm().ZConexaoDestino.isConnected());
}

TEST(Conexao, OrigemSqlInvalida) {
    TempDir dados;
    const QString destino = criarBaseFirebird(dados.file(QStringLiteral("d.fdb")));
    // Three failing sources: a missing Firebird file, a SQLite file in a missing folder, and the
    // "ado" protocol with any path.
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("firebird-2.0"), dados.file(QStringLiteral("nao-existe.fdb"))},
        {QStringLiteral("sqlite-3"), dados.file(QStringLiteral("sem-pasta/o.db"))},
        {QStringLiteral("ado"), dados.file(QStringLiteral("qualquer"))},
    };
    for (const auto& [protocolo, origem] : casos) {
        SCOPED_TRACE(protocolo.toStdString());
        // A fresh window per case, so messages and connection state from one case never reach the
        // next.
        JanelaTeste t;
        irParaConexao(t, 2);
        t.janela().tsconfigurabase->cbbProtocolo->setEditText(protocolo);
        t.definirCaminhos(origem, destino);
        t.avancar();
        EXPECT_EQ(t.janela().paginaAtiva(), 2);
        ASSERT_EQ(t.mensagens().ditas.size(), 1);
        EXPECT_TRUE(t.mensagens().ditas.first().startsWith(QStringLiteral("msg: ") + mensagemOrigem))
            << t.mensagens().ditas.first().toStdString();
        EXPECT_FALSE(t.dm().ZConexaoOrigem.isConnected());
        EXPECT_FALSE(t.dm().ZConexaoDestino.isConnected());
        // The host is "localhost" even after the failure, so the page's options were applied to
        // the source before its open failed.
        EXPECT_EQ(t.dm().ZConexaoOrigem.params().host, QStringLiteral("localhost"));
    }
}

TEST(Conexao, OrigemSqlAbertaComAsOpcoesDaPagina) {
    TempDir dados;
    const QString origem = criarBaseSqlite(dados.file(QStringLiteral("o.db")));
    const QString destino = criarBaseFirebird(dados.file(QStringLiteral("d.fdb")));
    // Port text that is not a number, or empty, falls back to 3050; "3051" is taken as is.
    for (const auto& [porta, esperada] :
         std::vector<std::pair<QString, int>>{{"abc", 3050}, {"", 3050}, {"3051", 3051}}) {
        SCOPED_TRACE(porta.toStdString());
        JanelaTeste t;
        irParaConexao(t, 2);
        TPaginaConfiguraBase& p = *t.janela().tsconfigurabase;
        p.cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
        p.edlPorta->setText(porta);
        p.edlusuario->setText(QStringLiteral("leitor"));
        t.definirCaminhos(origem, destino);
        t.avancar();
        EXPECT_EQ(t.janela().paginaAtiva(), 3);
        EXPECT_TRUE(t.mensagens().ditas.isEmpty()) << t.mensagens().ditas.join('\n').toStdString();
        // Host, user, port and database of the source all come from the page once it opens.
        const DbParams& o = t.dm().ZConexaoOrigem.params();
        EXPECT_EQ(o.port, esperada);
        EXPECT_EQ(o.host, QStringLiteral("localhost"));
        EXPECT_EQ(o.user, QStringLiteral("leitor"));
        EXPECT_EQ(o.database, origem);
        EXPECT_TRUE(t.dm().ZConexaoOrigem.isConnected());
        EXPECT_TRUE(t.dm().ZConexaoDestino.isConnected());
        EXPECT_EQ(t.dm().ZConexaoDestino.database(), destino);
        // The destination host stays empty: the page's options are applied only to the source.
        EXPECT_EQ(t.dm().ZConexaoDestino.params().host, QString()) << "the settings' host is kept";
    }
}

// A dBASE source: an existing folder is taken whole (also without its closing separator), an
// existing file gives its folder; the dBASE query points there and the folder is not opened yet.
// A path that is neither a folder nor a file in one is told and keeps the user on the page.
TEST(Conexao, OrigemDBaseCortadaNaPasta) {
    TempDir dados;
    const QString destino = criarBaseFirebird(dados.file(QStringLiteral("d.fdb")));
    // The folder has one dBASE file, CLIENTES.DBF, with a single 10-character NOME column and no
    // rows.
    const QString pasta = dados.path() + QStringLiteral("/loja/");
    ASSERT_TRUE(QDir().mkpath(pasta));
    gravarDbf(pasta + QStringLiteral("CLIENTES.DBF"), {{"NOME", 'C', 10}}, {});
    struct Caso {
        QString origem;
        QString pasta;  // empty: refused with the message
    };
    // A file gives its folder; a folder with or without its closing slash gives the folder with
    // one; a missing file in an existing folder, a missing folder and a Windows path, which does
    // not exist here, are refused.
    const std::vector<Caso> casos = {
        {pasta + QStringLiteral("CLIENTES.DBF"), pasta},        {pasta, pasta},
        {dados.path() + QStringLiteral("/loja"), pasta},        {dados.path(), dados.path() + QLatin1Char('/')},
        {pasta + QStringLiteral("NADA.DBF"), QString()},        {dados.path() + QStringLiteral("/lojas"), QString()},
        {QStringLiteral("C:\\dados\\clientes.dbf"), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.origem.toStdString());
        JanelaTeste t;
        irParaConexao(t, 2);
        clicarTipoOrigem(t, 0);
        t.definirCaminhos(caso.origem, destino);
        t.avancar();
        // A refused path keeps the user on page 2 with exactly one message, leaves the field as
        // typed and leaves the destination unconnected.
        if (caso.pasta.isEmpty()) {
            EXPECT_EQ(t.janela().paginaAtiva(), 2);
            EXPECT_EQ(t.mensagens().ditas,
                      QStringList{QStringLiteral("msg: ") + TConexao::mensagemPastaDBase.arg(caso.origem)});
            EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioOrigem->text(), caso.origem);
            EXPECT_FALSE(t.dm().ZConexaoDestino.isConnected());
            continue;
        }
        EXPECT_EQ(t.janela().paginaAtiva(), 3) << t.mensagens().ditas.join('\n').toStdString();
        // An accepted path rewrites the field to the folder and points the dBASE connection there,
        // while the SQL source stays closed and the destination opens.
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioOrigem->text(), caso.pasta);
        EXPECT_EQ(t.dm().conexaoDBase.database(), caso.pasta);
        EXPECT_FALSE(t.dm().ZConexaoOrigem.isConnected());
        EXPECT_TRUE(t.dm().ZConexaoDestino.isConnected());
    }
}

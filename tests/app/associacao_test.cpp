// The association page: its lists for a dBASE folder, the three kinds of tie, add and remove by
// button and key, save and load, and its messages; then the import of the ties from dBASE files.

#include "tests/app/JanelaTeste.h"

#include "app/core/UCatalogoOrigem.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"

#include <QDir>
#include <QFile>
#include <QTest>

using testsupport::TempDir;

namespace {

char byteDoCabecalho(const QString& arquivo, int posicao) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return '?';
    return f.readAll().at(posicao);
}

// A window on the association page over a dBASE folder, the source picked with "...".
void entrarComDBase(JanelaTeste& t, const QString& arquivoOrigem, const QString& destino) {
    t.mostrar();
    t.avancar();
    TPaginaConfiguraBase& c = *t.janela().tsconfigurabase;
    QRadioButton* dbase = c.rgTipoOrigem->botao(0);
    QTest::mouseClick(dbase, Qt::LeftButton, {}, QPoint(6, dbase->height() / 2));
    t.mensagens().arquivos = {arquivoOrigem};
    clicar(c.Button1);
    c.edlDiretorioDestino->setText(destino);
    t.avancar();
}

}  // namespace

TEST(Associacao, ClientesDeArquivosDBaseDoInicioAoFim) {
    TempDir dados;
    ASSERT_TRUE(QDir(dados.path()).mkpath(QStringLiteral("loja")));
    ASSERT_TRUE(QDir(dados.path()).mkpath(QStringLiteral("regras")));
    const QString pasta = dados.path() + QStringLiteral("/loja/");
    const QString clientes = pasta + QStringLiteral("CLIENTES.DBF");
    gravarDbf(clientes, {{"CODIGO", 'N', 6}, {"NOME", 'C', 40}}, {{"10", "ANA MARIA"}, {"11", "BETO"}, {"12", "CAIO"}},
              true);
    gravarDbf(pasta + QStringLiteral("FORNEC.DBF"), {{"RAZAO", 'C', 40}}, {{"ACME"}});
    gravarDbf(pasta + QStringLiteral("notas.txt"), {{"X", 'C', 1}}, {});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));

    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    entrarComDBase(t, clientes, destino);
    TPrincipal& j = t.janela();
    TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.estado.extensaoDBase, QStringLiteral(".DBF"));
    EXPECT_EQ(itensDe(s.listaOrigemTabelas),
              (QStringList{QStringLiteral("CLIENTES.DBF"), QStringLiteral("FORNEC.DBF")}));
    EXPECT_EQ(s.tabelaOrigemSelecionada(), QStringLiteral("CLIENTES.DBF"));
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Clientes"));
    EXPECT_EQ(itensDe(s.listaOrigemCampos), (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
    EXPECT_EQ(s.listaOrigemCampos->currentRow(), 0);
    EXPECT_TRUE(itensDe(s.listaDestinoCampos).contains(QStringLiteral("ATIVO")));
    EXPECT_EQ(byteDoCabecalho(clientes, 28), 1) << "the source file is only read: its index flag stays";

    // Automatic code, a plain name, a fixed ATIVO: by button, by Enter, by button.
    clicarItem(s.listaDestinoCampos, QStringLiteral("CODIGO"));
    clicar(s.rbauto);
    EXPECT_FALSE(s.edtMascara->isVisible());
    clicar(s.btnAssociar);
    clicarItem(s.listaOrigemCampos, QStringLiteral("NOME"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    QTest::keyClick(s.listaDestinoCampos, Qt::Key_Return);
    clicarItem(s.listaDestinoCampos, QStringLiteral("ATIVO"));
    clicar(s.rbfixo);
    EXPECT_TRUE(s.edtMascara->isVisible());
    EXPECT_TRUE(s.lblFixo->isVisible());
    s.edtMascara->setText(QStringLiteral("1"));
    clicar(s.btnAssociar);
    EXPECT_TRUE(s.rbnenhum->isChecked());
    EXPECT_TRUE(s.edtMascara->text().isEmpty());
    EXPECT_FALSE(s.edtMascara->isVisible());
    const QStringList conferencia = {QStringLiteral("CODIGO <- AUTOCODIGO"),
                                     QStringLiteral("NOME <- NOME (CLIENTES.DBF) "),
                                     QStringLiteral("ATIVO <- FIXOATIVO(1)")};
    EXPECT_EQ(itensDe(s.listaConferencia), conferencia);

    // Saved, removed one by one with the Delete key, and loaded back.
    m.pastas = {dados.file(QStringLiteral("regras"))};
    clicar(s.btnSalvar);
    EXPECT_EQ(QDir(dados.file(QStringLiteral("regras"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Clientes.xml")});
    for (int i = 0; i < 3; ++i) {
        s.listaConferencia->setCurrentRow(0);
        QTest::keyClick(s.listaConferencia, Qt::Key_Delete);
    }
    EXPECT_EQ(s.listaConferencia->count(), 0);
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Estoque"));
    m.arquivos = {dados.file(QStringLiteral("regras/Clientes.xml"))};
    m.respostas = {true};
    clicar(s.btnImportar);
    ASSERT_GE(m.ditas.size(), 2);
    EXPECT_EQ(m.ditas.at(m.ditas.size() - 2),
              QStringLiteral("pergunta: Confirmação | Confirma a importação de regras para clientes?"));
    // The load says which file it read.
    EXPECT_TRUE(m.ditas.last().startsWith(QStringLiteral("msg: Associações de clientes carregadas de ")))
        << m.ditas.last().toStdString();
    EXPECT_TRUE(m.ditas.last().contains(QStringLiteral("Clientes.xml")));
    m.limpar();
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Clientes"));
    EXPECT_EQ(itensDe(s.listaConferencia), conferencia);

    t.avancar();
    ASSERT_EQ(j.paginaAtiva(), 4);
    EXPECT_EQ(j.tsProgresso->lblOrigem->text(), pasta);
    EXPECT_EQ(j.tsProgresso->lblDestino->text(), destino);
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    // A run without rejects shows its conference; one step back is the rejects page.
    EXPECT_EQ(j.paginaAtiva(), pgResultado);
    t.voltar();
    EXPECT_EQ(j.paginaAtiva(), 5);
    EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), QStringLiteral("Conversão não possui críticas"));
    EXPECT_EQ(j.tsCriticas->lblTabelaCritica->y(), 100);
    EXPECT_FALSE(j.tsCriticas->gridCriticas->isVisible());
    EXPECT_TRUE(j.tsCriticas->btnTentarNovamente->isVisible());
    EXPECT_FALSE(j.tsCriticas->btnTentarNovamente->isEnabled());
    EXPECT_TRUE(j.btnVoltar->isEnabled());
    EXPECT_FALSE(j.btnProximo->isEnabled());
    EXPECT_EQ(j.tsProgresso->pbProgresso->value(), 0);
    EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    t.dm().ZConexaoDestino.disconnect();
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT CODIGO, NOME, ATIVO FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|ANA MARIA|1"), QStringLiteral("2|BETO|1"), QStringLiteral("3|CAIO|1")}));
}

TEST(Associacao, MensagensDaPagina) {
    TempDir dados;
    const QString pasta = dados.path() + QStringLiteral("/");
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    // A folder without dBASE files: no source table, no column, so nothing can be tied.
    entrarComDBase(t, pasta + QStringLiteral("nada.DBF"), destino);
    TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
    ASSERT_EQ(t.janela().paginaAtiva(), 3);
    EXPECT_EQ(s.listaOrigemTabelas->count(), 0);
    EXPECT_EQ(s.listaOrigemCampos->count(), 0);
    clicar(s.btnAssociar);
    EXPECT_EQ(m.ditas, QStringList{QStringLiteral("msg: Selecione o campo origem a ser associado!")});

    // A file that is no dBASE table: its own message, with the table's name and the reason. The
    // sorted list puts it after OUTRA.DBF, so it is clicked.
    QFile ruim(pasta + QStringLiteral("RUIM.DBF"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("isto nao e um arquivo dbase, apenas texto qualquer");
    ruim.close();
    gravarDbf(pasta + QStringLiteral("VEND.DBF"), {{"NOME", 'C', 20}}, {{"PEDRO"}});
    gravarDbf(pasta + QStringLiteral("OUTRA.DBF"), {{"NOME", 'C', 20}}, {{"JOANA"}});
    m.limpar();
    t.voltar();
    t.avancar();
    EXPECT_EQ(itensDe(s.listaOrigemTabelas),
              (QStringList{QStringLiteral("OUTRA.DBF"), QStringLiteral("RUIM.DBF"), QStringLiteral("VEND.DBF")}));
    EXPECT_TRUE(m.ditas.isEmpty()) << m.ditas.join('\n').toStdString();
    clicarItem(s.listaOrigemTabelas, QStringLiteral("RUIM.DBF"));
    ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.mensagens.first().startsWith(QStringLiteral("Não foi possível abrir tabela \"RUIM.DBF\r\n")))
        << m.mensagens.first().toStdString();
    EXPECT_TRUE(m.mensagens.first().endsWith(QStringLiteral("\":")));

    // No destination field selected; no conference line selected.
    m.limpar();
    clicarItem(s.listaOrigemTabelas, QStringLiteral("VEND.DBF"));
    EXPECT_EQ(itensDe(s.listaOrigemCampos), QStringList{QStringLiteral("NOME")});
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Vendedor"));
    s.listaDestinoCampos->clearSelection();
    clicar(s.btnAssociar);
    clicar(s.btnRemover);
    EXPECT_EQ(m.ditas, (QStringList{QStringLiteral("msg: Selecione o campo destino a ser associado!"),
                                    QStringLiteral("msg: Selecione o item que deseja remover!")}));

    // Ties of another source table are refused by the set, the controls left as they were.
    m.limpar();
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.btnAssociar);
    ASSERT_EQ(itensDe(s.listaConferencia), QStringList{QStringLiteral("NOME <- NOME (VEND.DBF) ")});
    clicarItem(s.listaOrigemTabelas, QStringLiteral("OUTRA.DBF"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.rbfixo);
    s.edtMascara->setText(QStringLiteral("X"));
    clicar(s.btnAssociar);
    ASSERT_EQ(m.erros.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.erros.first().startsWith(QStringLiteral("Tabelas de origem diferentes")))
        << m.erros.first().toStdString();
    EXPECT_TRUE(s.rbfixo->isChecked());
    EXPECT_EQ(s.edtMascara->text(), QStringLiteral("X"));
    EXPECT_EQ(s.listaConferencia->count(), 1);

    // Save: only the sets with ties are written; a cancelled folder writes nothing.
    clicar(s.rbnenhum);
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Estoque"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.btnAssociar);
    m.limpar();
    clicar(s.btnSalvar);
    EXPECT_EQ(m.ditas, QStringList{QStringLiteral("pasta: Selecionar Pasta")});
    const QString regras = dados.file(QStringLiteral("regras/clientes.xml"));
    ASSERT_TRUE(QDir().mkpath(regras));
    m.pastas = {regras};
    clicar(s.btnSalvar);
    EXPECT_EQ(QDir(regras).entryList(QDir::Files),
              (QStringList{QStringLiteral("estoque.xml"), QStringLiteral("vendedor.xml")}));
    // The save says where the files went, and the next dialog opens there.
    ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(m.mensagens.first(), QStringLiteral("Associações gravadas em %1:\r\nvendedor.xml\r\nestoque.xml")
                                       .arg(QDir::toNativeSeparators(regras)));
    m.limpar();
    m.inicios.clear();
    clicar(s.btnSalvar);
    EXPECT_EQ(m.inicios, QStringList{regras});

    // Load: a name that matches no table does nothing; the whole path is searched, customers
    // first; a No leaves the sets alone; a Yes loads into the customers' set.
    QFile::copy(regras + QStringLiteral("/estoque.xml"), dados.file(QStringLiteral("Estoque_loja1.xml")));
    m.limpar();
    m.arquivos = {dados.file(QStringLiteral("Estoque_loja1.xml"))};
    clicar(s.btnImportar);
    // The file it did not recognise is named, with the names it knows.
    ASSERT_EQ(m.ditas.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.ditas.first().startsWith(QStringLiteral("msg: O arquivo \"Estoque_loja1.xml\" não foi reconhecido")))
        << m.ditas.first().toStdString();
    EXPECT_TRUE(m.ditas.first().contains(QStringLiteral("estoque.xml")));
    m.limpar();
    m.arquivos = {regras + QStringLiteral("/vendedor.xml")};
    m.respostas = {false};
    clicar(s.btnImportar);
    EXPECT_EQ(m.ditas,
              QStringList{QStringLiteral("pergunta: Confirmação | Confirma a importação de regras para clientes?")});
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Estoque"));
    m.arquivos = {regras + QStringLiteral("/vendedor.xml")};
    m.respostas = {true};
    clicar(s.btnImportar);
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Clientes"));
    EXPECT_EQ(itensDe(s.listaConferencia), QStringList{QStringLiteral("NOME <- NOME (VEND.DBF) ")});
}

// Back from "Progresso" shows the association page as it was left; only a forward step from the
// connection page reloads it.
TEST(Associacao, VoltarNaoRecarregaAsListas) {
    TempDir dados;
    const QString pasta = dados.path() + QStringLiteral("/");
    gravarDbf(pasta + QStringLiteral("A.DBF"), {{"UM", 'C', 5}}, {});
    gravarDbf(pasta + QStringLiteral("B.DBF"), {{"DOIS", 'C', 5}}, {});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    JanelaTeste t;
    entrarComDBase(t, pasta + QStringLiteral("A.DBF"), destino);
    TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
    clicarItem(s.listaOrigemTabelas, QStringLiteral("B.DBF"));
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Grupos"));
    t.avancar();
    t.voltar();
    EXPECT_EQ(t.janela().paginaAtiva(), 3);
    EXPECT_EQ(s.tabelaOrigemSelecionada(), QStringLiteral("B.DBF"));
    EXPECT_EQ(itensDe(s.listaOrigemCampos), QStringList{QStringLiteral("DOIS")});
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Grupos"));
    t.voltar();
    t.avancar();
    EXPECT_EQ(s.tabelaOrigemSelecionada(), QStringLiteral("A.DBF"));
    EXPECT_EQ(itensDe(s.listaOrigemCampos), QStringList{QStringLiteral("UM")});
    EXPECT_EQ(s.tabelaDestinoSelecionada(), QStringLiteral("Clientes"));
    EXPECT_TRUE(t.mensagens().ditas.isEmpty()) << t.mensagens().ditas.join('\n').toStdString();
}

TEST(Associacao, CatalogoDaOrigemPorProtocolo) {
    const QString firebird = QStringLiteral(
        "SELECT RDB$RELATION_NAME as tabela FROM RDB$RELATIONS WHERE RDB$RELATION_NAME not "
        "like('%$%') order by tabela;");
    const QString postgres = QStringLiteral(
        "SELECT tablename as tabela FROM pg_catalog.pg_tables WHERE schemaname NOT IN "
        "('pg_catalog', 'information_schema', 'pg_toast') ORDER BY tabela ");
    const std::vector<std::pair<QString, QString>> casos = {
        {QStringLiteral("firebird-2.0"), firebird},
        {QStringLiteral("Interbase-6"), firebird},
        {QStringLiteral("firebirdd-1.5"), firebird},
        {QStringLiteral("postgresql-8"), postgres},
        {QStringLiteral("ado"), QStringLiteral("SELECT Name AS tabela FROM MSysObjects WHERE Type = 1 AND Flags = 0 "
                                               "ORDER BY tabela")},
        {QStringLiteral("oracle"), QString()},
    };
    for (const auto& [protocolo, comando] : casos)
        EXPECT_EQ(TCatalogoOrigem::comandoCatalogo(protocolo), comando) << protocolo.toStdString();
    for (const QString& p : {QStringLiteral("mysql"), QStringLiteral("mysqld-5"), QStringLiteral("sqlite-3")}) {
        const QString comando = TCatalogoOrigem::comandoCatalogo(p);
        EXPECT_TRUE(comando.contains(QStringLiteral("AS tabela"))) << p.toStdString();
        EXPECT_FALSE(comando.contains(QStringLiteral("$dbname")));
    }
}

// A source the layer opens but no catalog can list says so, and the table list keeps what it had.
TEST(Associacao, OrigemSemCatalogo) {
    TempDir dados;
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    JanelaTeste t;
    t.mostrar();
    t.avancar();
    t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("dbase"));
    t.definirCaminhos(dados.path(), destino);
    t.avancar();
    ASSERT_EQ(t.janela().paginaAtiva(), 3) << t.mensagens().ditas.join('\n').toStdString();
    // The placeholder left in the list is then opened as a table, which fails with its own error.
    ASSERT_FALSE(t.mensagens().ditas.isEmpty());
    EXPECT_EQ(t.mensagens().ditas.first(),
              QStringLiteral("msg: Não há como listar as tabelas de uma origem com o protocolo \"dbase\"."));
    EXPECT_EQ(itensDe(t.janela().tsSelecaoFormatacao->listaOrigemTabelas), QStringList{QStringLiteral("Origem")});
}

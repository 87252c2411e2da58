// Runs started on the progress page: an import from an SQL source stopped by a refused row and
// continued from the corrected grid, an import from a PostgreSQL server, the rejects page after a
// product-to-product run, and such a run against the Firebird server.

#include "tests/app/JanelaTeste.h"

#include "app/core/UExecucaoConversao.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <atomic>

using testsupport::TempDir;

namespace {}  // namespace

TEST(Execucao, OrigemSqlComCriticaCorrigidaNaGrade) {
    TempDir dados;
    const QString origem =
        criarBaseSqlite(dados.file(QStringLiteral("origem.db")),
                        QStringLiteral("CREATE TABLE cli (nome VARCHAR(80), uf VARCHAR(5), grp VARCHAR(20));"
                                       "INSERT INTO cli VALUES ('ANA', 'SP', 'BEBIDAS');"
                                       "INSERT INTO cli VALUES ('BETO', 'SPX', 'BEBIDAS');"
                                       "INSERT INTO cli VALUES ('DORA', 'RJ', 'LIMPEZA');"));
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));

    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    TPrincipal& j = t.janela();
    t.entrarComOrigemSql(QStringLiteral("sqlite-3"), origem, destino);
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
    EXPECT_EQ(itensDe(s.listaOrigemTabelas), QStringList{QStringLiteral("cli")});
    EXPECT_EQ(itensDe(s.listaOrigemCampos),
              (QStringList{QStringLiteral("grp"), QStringLiteral("nome"), QStringLiteral("uf")}));

    clicarItem(s.listaDestinoCampos, QStringLiteral("CODIGO"));
    clicar(s.rbauto);
    clicar(s.btnAssociar);
    ligar(s, QStringLiteral("NOME"), QStringLiteral("nome"));
    ligar(s, QStringLiteral("UF"), QStringLiteral("uf"));
    clicarItem(s.listaDestinoTabelas, QStringLiteral("Grupos"));
    ligar(s, QStringLiteral("DESCRICAO"), QStringLiteral("grp"));
    t.avancar();
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();

    // BETO's state does not fit: the pass stops at customers with him in the grid.
    TPaginaCriticas& c = *j.tsCriticas;
    ASSERT_EQ(j.paginaAtiva(), 5) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Clientes"));
    EXPECT_EQ(c.lblTabelaCritica->y(), 3);
    EXPECT_TRUE(c.gridCriticas->isVisible());
    EXPECT_TRUE(c.lblInfo->isVisible());
    EXPECT_TRUE(c.btnTentarNovamente->isVisible());
    EXPECT_TRUE(c.btnTentarNovamente->isEnabled());
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), QStringLiteral("Convertendo Clientes"));
    ASSERT_EQ(c.grade.contarLinhas(), 2);
    EXPECT_EQ(c.grade.celula(0, 0), QStringLiteral("Erro"));
    EXPECT_FALSE(c.grade.celula(0, 1).isEmpty());
    const int uf = colunaDaGrade(c.grade, QStringLiteral("UF"));
    const int nome = colunaDaGrade(c.grade, QStringLiteral("NOME"));
    ASSERT_GT(uf, 0);
    ASSERT_GT(nome, 0);
    EXPECT_EQ(c.grade.celula(nome, 1), QStringLiteral("BETO"));
    EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    // The user corrects the cell and sends the row again; the groups follow in the same pass.
    // The state shows twice, the customer's and the address's, each cell its own column.
    for (int k = uf; k < c.grade.contarColunas(); ++k)
        if (c.grade.celula(k, 0) == QLatin1String("UF")) c.gridCriticas->item(0, k)->setText(QStringLiteral("SP"));
    clicar(c.btnTentarNovamente);
    t.esperarPassagem();
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Conversão não possui críticas"));
    EXPECT_FALSE(c.gridCriticas->isVisibleTo(&c));
    EXPECT_EQ(c.grade.contarColunas(), 1);
    EXPECT_EQ(j.paginaAtiva(), pgResultado) << "the rejects dealt with, the run's conference is shown";
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), QStringLiteral("Concluído Grupos"));
    EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    t.dm().ZConexaoDestino.disconnect();
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT CODIGO, NOME, UF FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|ANA|SP"), QStringLiteral("2|BETO|SP"), QStringLiteral("3|DORA|RJ")}));
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT DESCRICAO FROM GRUPOS ORDER BY DESCRICAO")),
              (QStringList{QStringLiteral("BEBIDAS"), QStringLiteral("LIMPEZA")}));

    // "&Iniciar" again starts a new run: every table with ties is imported from its source.
    // Back from the conference: the rejects page, the progress page, the associations.
    t.voltar();
    EXPECT_EQ(j.paginaAtiva(), pgCriticas);
    t.voltar();
    t.voltar();
    ASSERT_EQ(j.paginaAtiva(), 3);
    t.avancar();
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Clientes"));
    EXPECT_EQ(c.grade.contarLinhas(), 2);
}

// A PostgreSQL server on localhost, started by the test command: the catalog, the columns of
// one table and its import.
TEST(Execucao, OrigemPostgreSql) {
    const QString porta = ambiente("TRANSMUTA_PG_PORT");
    if (porta.isEmpty()) GTEST_SKIP() << "no PostgreSQL server started for the tests";
    const QString tabela = QStringLiteral("wiz_vendedores_%1").arg(QCoreApplication::applicationPid());
    DbConnection pg;
    pg.setProtocol(QStringLiteral("postgresql"));
    pg.setHost(ambiente("TRANSMUTA_PG_HOST", "127.0.0.1"));
    pg.setPort(porta.toInt());
    pg.setUser(ambiente("TRANSMUTA_PG_USER", "transmuta"));
    pg.setPassword(ambiente("TRANSMUTA_PG_PASSWORD", "transmuta"));
    pg.setDatabase(ambiente("TRANSMUTA_PG_DATABASE", "transmuta"));
    ASSERT_DB(pg.connect());
    ASSERT_DB(testsupport::runScript(
        pg, QStringLiteral("DROP TABLE IF EXISTS %1; CREATE TABLE %1 (nome VARCHAR(60), regiao VARCHAR(20));"
                           "INSERT INTO %1 VALUES ('PEDRO', 'SUL'); INSERT INTO %1 VALUES ('JOÃO', 'NORTE');")
                .arg(tabela)));

    TempDir dados;
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    {
        JanelaTeste t;
        TPrincipal& j = t.janela();
        TMensagensTeste& m = t.mensagens();
        t.mostrar();
        t.avancar();
        TPaginaConfiguraBase& c = *j.tsconfigurabase;
        c.cbbProtocolo->setCurrentIndex(8);
        ASSERT_EQ(c.cbbProtocolo->currentText(), QStringLiteral("postgresql"));
        c.edlPorta->setText(porta);
        c.edlusuario->setText(pg.params().user);
        c.edlsenha->setText(pg.params().password);
        t.definirCaminhos(pg.params().database, destino);
        t.avancar();
        ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
        TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
        EXPECT_TRUE(itensDe(s.listaOrigemTabelas).contains(tabela));
        clicarItem(s.listaOrigemTabelas, tabela);
        EXPECT_EQ(itensDe(s.listaOrigemCampos), (QStringList{QStringLiteral("nome"), QStringLiteral("regiao")}));
        clicarItem(s.listaDestinoTabelas, QStringLiteral("Vendedor"));
        ligar(s, QStringLiteral("NOME"), QStringLiteral("nome"));
        t.avancar();
        clicar(j.tsProgresso->btnIniciar);
        t.esperarPassagem();
        EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), QStringLiteral("Conversão não possui críticas"));
        EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
    }
    testsupport::runScript(pg, QStringLiteral("DROP TABLE %1;").arg(tabela));
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT NOME FROM VENDEDOR ORDER BY NOME")),
              (QStringList{QStringLiteral("JOÃO"), QStringLiteral("PEDRO")}));
}

// The rejects page after a product-to-product run: the engine's lines under "Críticas" in a
// two-column grid, or the notice when it had none.
TEST(Execucao, CriticasDaConversaoEntreProdutos) {
    struct Caso {
        QString relatorio;
        QStringList linhas;  // empty: no rejects
    };
    const std::vector<Caso> casos = {
        {QStringLiteral("CLIENTES\r\n1 - violação de chave\r\n2 - valor nulo"),
         {QStringLiteral("CLIENTES"), QStringLiteral("1 - violação de chave"), QStringLiteral("2 - valor nulo")}},
        {QStringLiteral("ESTOQUE\r\n\r\nfim\r\n"), {QStringLiteral("ESTOQUE"), QString(), QStringLiteral("fim")}},
        {QStringLiteral(" \r\n\t\r\n "), {}},
        {QString(), {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.relatorio.toStdString());
        JanelaTeste t;
        t.mostrar();
        t.escolherTipo(0);
        TPaginaCriticas& c = *t.janela().tsCriticas;
        c.limparGridErros();
        const bool com = TExecucaoConversao::preencherGrade(caso.relatorio, c.grade);
        EXPECT_EQ(com, !caso.linhas.isEmpty());
        t.janela().estado.tabelaAtual = TExecucaoConversao::tituloErros;
        t.janela().PageAssistente->setCurrentIndex(5);
        EXPECT_FALSE(c.btnTentarNovamente->isVisible());
        if (caso.linhas.isEmpty()) {
            EXPECT_EQ(c.grade.contarColunas(), 1);
            EXPECT_FALSE(c.gridCriticas->isVisible());
            EXPECT_FALSE(c.lblInfo->isVisible());
            EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Conversão não possui críticas"));
            continue;
        }
        EXPECT_TRUE(c.gridCriticas->isVisible());
        EXPECT_TRUE(c.lblInfo->isVisible());
        EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Erros encontrados durante a conversão."));
        ASSERT_EQ(c.grade.contarColunas(), 2);
        ASSERT_EQ(c.grade.contarLinhas(), caso.linhas.size() + 1);
        EXPECT_EQ(c.grade.celula(0, 0), QStringLiteral("Críticas"));
        for (int i = 0; i < caso.linhas.size(); ++i) EXPECT_EQ(c.grade.celula(0, i + 1), caso.linhas.at(i));
        EXPECT_EQ(c.grade.larguraColuna(0), 800);
        EXPECT_EQ(c.grade.larguraColuna(1), 1);
    }
}

// Balcao R7 into Varejo R7 through the window, the source on the Firebird server of localhost
// as the connection page always has it.
TEST(Execucao, ConversaoEntreProdutosPelaJanela) {
    if (ambiente("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    criarParProdutos(origem, destino);
    int clientes = 0;
    {
        JanelaTeste t;
        TPrincipal& j = t.janela();
        TMensagensTeste& m = t.mensagens();
        t.entrarEntreProdutos(1, origem, destino);
        ASSERT_EQ(j.paginaAtiva(), 4) << m.ditas.join('\n').toStdString();
        QList<int> barra;
        QObject::connect(j.tsProgresso->pbProgresso, &QProgressBar::valueChanged, [&barra](int v) { barra << v; });
        QStringList andamento;  // written by the run's thread, read once it ended
        j.aoAndamento = [&andamento](const QString& texto) { andamento << texto; };
        clicar(j.tsProgresso->btnIniciar);
        t.esperarPassagem();
        j.aoAndamento = nullptr;
        // After the last table the label names each step that follows, the tables' bar full.
        ASSERT_GE(andamento.size(), 4);
        EXPECT_TRUE(andamento[andamento.size() - 4].startsWith(QStringLiteral("Convertendo ")));
        EXPECT_EQ(andamento.mid(andamento.size() - 3),
                  (QStringList{QStringLiteral("Executando o script final"), QStringLiteral("Ajustando os geradores"),
                               QStringLiteral("Conferindo o destino")}));
        EXPECT_EQ(j.tsProgresso->pbTabelas->value(), j.tsProgresso->pbTabelas->maximum());
        ASSERT_EQ(j.paginaAtiva(), j.tsCriticas->possuiCriticas() ? pgCriticas : pgResultado)
            << m.ditas.join('\n').toStdString();
        // The bar moves with the rows copied, never back, and stays at its end afterwards.
        EXPECT_TRUE(std::is_sorted(barra.begin(), barra.end())) << ::testing::PrintToString(barra);
        EXPECT_GE(barra.size(), 10) << ::testing::PrintToString(barra);
        ASSERT_FALSE(barra.isEmpty());
        EXPECT_EQ(barra.last(), 100);
        EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
        EXPECT_EQ(j.tsProgresso->pbProgresso->value(), 100);
        EXPECT_FALSE(j.tsCriticas->btnTentarNovamente->isVisible());
        EXPECT_TRUE(j.btnVoltar->isEnabled());
        EXPECT_FALSE(j.btnProximo->isEnabled());
        if (j.tsCriticas->possuiCriticas()) {
            EXPECT_EQ(j.lblstatus->text(), QStringLiteral("Críticas"));
            EXPECT_EQ(j.tsCriticas->grade.celula(0, 0), QStringLiteral("Críticas"));
        } else {
            EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), QStringLiteral("Conversão não possui críticas"));
        }
        t.dm().ZConexaoOrigem.disconnect();
        t.dm().ZConexaoDestino.disconnect();
        clientes = linhasFirebird(destino, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).value(0).toInt();
    }
    EXPECT_GT(clientes, 0);
}

// Closing the window during a run and answering "Sim" cancels the run, which leaves the table it
// was copying as it was, and the window closes once the run has stopped. The window stays
// usable meanwhile, and the run's end says nothing more.
TEST(Execucao, FecharAJanelaDuranteAConversaoCancelaEFecha) {
    if (ambiente("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    criarParProdutos(origem, destino);
    JanelaTeste t;
    TPrincipal& j = t.janela();
    TMensagensTeste& m = t.mensagens();
    t.entrarEntreProdutos(1, origem, destino);
    ASSERT_EQ(j.paginaAtiva(), 4) << m.ditas.join('\n').toStdString();
    // The close comes while the run copies its first table.
    std::atomic<bool> pedido{false};
    j.aoAndamento = [&](const QString& texto) {
        if (texto.startsWith(QStringLiteral("Convertendo ")) && !pedido.exchange(true))
            QMetaObject::invokeMethod(
                &j, [&j] { j.close(); }, Qt::QueuedConnection);
    };
    m.respostas << true;
    clicar(j.tsProgresso->btnIniciar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pedido.load(); }, 120000));
    t.esperarPassagem();
    j.aoAndamento = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !j.isVisible(); }, 5000)) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(m.ditas.begin(), m.ditas.end(), [](const QString& d) {
        return d.startsWith(QStringLiteral("pergunta: Confirmação"));
    })) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Cancelada);
    EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
}

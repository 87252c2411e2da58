// "&Iniciar" on a destination whose tables hold rows: the window says which tables the emptying
// deletes and how many rows, and starts nothing unless the technician says yes. A rehearsal and
// an empty destination are not asked about.

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "platform/Esvaziamento.h"

using testsupport::TempDir;

namespace {

// The emptying questions the window asked since the last look.
QStringList perguntasDeEsvaziamento(TMensagensTeste& m) {
    // Keeps only the emptying questions, then clears every message, so each call sees only what
    // the window said after the previous call.
    QStringList perguntas;
    for (const QString& dita : m.ditas)
        if (dita.startsWith(QStringLiteral("pergunta: ") + esvaziamento::titulo)) perguntas << dita;
    m.limpar();
    return perguntas;
}

// Back to "Progresso" from whatever page the last run ended on.
void voltarAoProgresso(JanelaTeste& t) {
    // At most three steps back, stopping as soon as the active page is Progresso or earlier.
    for (int i = 0; i < 3 && t.janela().paginaAtiva() > pgProgresso; ++i) t.voltar();
}

TEST(EsvaziamentoJanela, ImportacaoPerguntaAntesDeApagarOsRegistrosDoDestino) {
    TempDir dados;
    // Three source rows, so a destination that needs emptying holds three rows and the question
    // counts "CLIENTES (3)".
    const QString origem =
        criarBaseSqlite(dados.file(QStringLiteral("origem.db")), QStringLiteral("CREATE TABLE cli (nome VARCHAR(80));"
                                                                                "INSERT INTO cli VALUES ('ANA');"
                                                                                "INSERT INTO cli VALUES ('BETO');"
                                                                                "INSERT INTO cli VALUES ('CAIO');"));
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));

    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    TPrincipal& j = t.janela();
    t.entrarComOrigemSql(QStringLiteral("sqlite-3"), origem, destino);
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
    numerar(s);
    ligar(s, QStringLiteral("NOME"), QStringLiteral("nome"));
    t.avancar();
    // Drops the window's destination connection before reading the names with a separate Firebird
    // connection, in CODIGO order.
    const auto nomes = [&] {
        t.dm().ZConexaoDestino.disconnect();
        return linhasFirebird(destino, QStringLiteral("SELECT NOME FROM CLIENTES ORDER BY CODIGO"));
    };

    // An empty destination: the run starts without a question.
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    EXPECT_TRUE(perguntasDeEsvaziamento(m).isEmpty());
    ASSERT_EQ(nomes(), (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CAIO")}));
    {
        auto d = testsupport::openFirebird(destino);
        // Renaming row 2 marks the destination: "MARCA" surviving shows nothing was deleted, while
        // "BETO" coming back shows the run emptied and rewrote the table.
        testsupport::runScript(*d, QStringLiteral("UPDATE CLIENTES SET NOME = 'MARCA' WHERE CODIGO = 2;"));
    }

    // "Não": nothing starts, nothing is deleted.
    voltarAoProgresso(t);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);
    // Answers "Não" to the emptying question.
    m.esvaziar = false;
    QStringList andamento;
    // Collects progress texts; staying empty shows the run never started.
    j.aoAndamento = [&andamento](const QString& texto) { andamento << texto; };
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    const QStringList perguntas = perguntasDeEsvaziamento(m);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].contains(QStringLiteral("Antes de gravar, serão apagados ")));
    // The question names each table with its row count.
    EXPECT_TRUE(perguntas[0].contains(QStringLiteral("CLIENTES (3)"))) << perguntas[0].toStdString();
    EXPECT_TRUE(perguntas[0].endsWith(QStringLiteral("Deseja continuar?"))) << perguntas[0].toStdString();
    EXPECT_TRUE(andamento.isEmpty()) << andamento.join('\n').toStdString();
    EXPECT_EQ(j.paginaAtiva(), pgProgresso);
    // After a refusal the page is left ready for another try: Iniciar and Voltar stay enabled.
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    EXPECT_TRUE(j.btnVoltar->isEnabled());
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("ANA"), QStringLiteral("MARCA"), QStringLiteral("CAIO")}));

    // A rehearsal deletes nothing for good: no question.
    clicar(j.tsProgresso->btnSimular);
    t.esperarPassagem();
    EXPECT_TRUE(perguntasDeEsvaziamento(m).isEmpty());
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("ANA"), QStringLiteral("MARCA"), QStringLiteral("CAIO")}));

    // "Sim": the run empties and writes.
    voltarAoProgresso(t);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);
    m.esvaziar = true;
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    // Cleared so the window keeps no callback into the local list.
    j.aoAndamento = nullptr;
    EXPECT_EQ(perguntasDeEsvaziamento(m).size(), 1);
    // "BETO" is back: the destination was emptied and rewritten from the source.
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO"), QStringLiteral("CAIO")}));
}

TEST(EsvaziamentoJanela, ConversaoEntreProdutosPerguntaAntesDeApagar) {
    // Skipped unless the environment names a Firebird server for the tests.
    if (ambiente("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    criarParProdutos(origem, destino);
    JanelaTeste t;
    TPrincipal& j = t.janela();
    TMensagensTeste& m = t.mensagens();
    // The product-to-product path lands directly on Progresso.
    t.entrarEntreProdutos(1, origem, destino);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    ASSERT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
    t.dm().ZConexaoDestino.disconnect();
    // The first run fills the destination; its client count is the number the later question must
    // show.
    const QString clientes = linhasFirebird(destino, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).value(0);
    ASSERT_GT(clientes.toInt(), 0);
    {
        auto d = testsupport::openFirebird(destino);
        // Marks every client row, so any emptying would show as fewer "MARCA" rows.
        testsupport::runScript(*d, QStringLiteral("UPDATE CLIENTES SET NOME = 'MARCA';"));
    }
    // Discards the first run's messages before the run that is refused.
    perguntasDeEsvaziamento(m);
    voltarAoProgresso(t);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);

    m.esvaziar = false;
    QStringList andamento;
    j.aoAndamento = [&andamento](const QString& texto) { andamento << texto; };
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    j.aoAndamento = nullptr;
    const QStringList perguntas = perguntasDeEsvaziamento(m);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].contains(QStringLiteral("CLIENTES (%1)").arg(clientes))) << perguntas[0].toStdString();
    EXPECT_TRUE(andamento.isEmpty()) << andamento.join('\n').toStdString();
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    t.dm().ZConexaoDestino.disconnect();
    // All the counted rows still read "MARCA": the refusal deleted and rewrote nothing.
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT COUNT(*) FROM CLIENTES WHERE NOME = 'MARCA'")),
              QStringList{clientes});
}

}  // namespace

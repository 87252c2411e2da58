// Runs on their own thread: the window answers while a pass works, a pass can be cancelled (by
// the button, Escape or closing the window) and stops at a safe point, a retry that meets rejects
// in a later table shows them, an error never reads as a run without rejects, and "&Iniciar"
// asks before it throws corrected rejects away.

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"
#include "platform/TravaDestino.h"
#include "sibling/UDemo.h"
#include "sibling/UEsquemas.h"

#include <QTest>
#include <QTimer>

#include <atomic>

using testsupport::TempDir;

namespace {

// `n` rows "NOME<i>" with the state "SP" (and `ruins` more with a state that does not fit).
QString linhasSqlite(const QString& tabela, int n, int ruins = 0) {
    QString script = QStringLiteral(
                         "INSERT INTO %1 WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                         "FROM n WHERE i < %2) SELECT 'NOME' || i, 'SP' FROM n;")
                         .arg(tabela)
                         .arg(n);
    for (int i = 0; i < ruins; ++i)
        script += QStringLiteral("INSERT INTO %1 VALUES ('RUIM%2', 'SPX');").arg(tabela).arg(i);
    return script;
}

// The wizard on the association page of an import from an SQLite source into a Varejo R7 file.
struct Importacao {
    TempDir dados;
    QString origem;
    QString destino;
    JanelaTeste t;

    explicit Importacao(const QString& script) {
        origem = criarBaseSqlite(dados.file(QStringLiteral("origem.db")), script);
        destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
        t.mostrar();
        t.avancar();
        t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
        t.definirCaminhos(origem, destino);
        t.avancar();
    }
    TPrincipal& j() { return t.janela(); }
    TPaginaSelecaoFormatacao& s() { return *t.janela().tsSelecaoFormatacao; }
    void tabelaOrigem(const QString& nome) { clicarItem(s().listaOrigemTabelas, nome); }
    void tabelaDestino(const QString& nome) { clicarItem(s().listaDestinoTabelas, nome); }
    QStringList linhas(const QString& sql) {
        t.dm().ZConexaoDestino.disconnect();
        const QStringList r = linhasFirebird(destino, sql);
        return r;
    }
};

const QString esquemaDuasTabelas = QStringLiteral(
    "CREATE TABLE cli (nome VARCHAR(80), uf VARCHAR(5));"
    "CREATE TABLE transp (nome VARCHAR(80), uf VARCHAR(5));");

}  // namespace

// While a pass works the event loop keeps turning: a timer fires, the bar moves through its
// positions, and the frame shows the run (navigation off, "Cancelar" on) until the pass ends.
TEST(Passagem, JanelaRespondeDuranteAPassagem) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 2500));
    TPrincipal& j = i.j();
    ASSERT_EQ(j.paginaAtiva(), 3) << i.t.mensagens().ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    i.t.avancar();

    QList<int> barra;
    QObject::connect(j.tsProgresso->pbProgresso, &QProgressBar::valueChanged, [&barra](int v) { barra << v; });
    int disparosDurante = 0;
    QTimer relogio;
    relogio.setInterval(0);
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        if (j.passagemEmCurso()) ++disparosDurante;
    });
    relogio.start();
    clicar(j.tsProgresso->btnIniciar);
    // The click returned with the pass still running.
    ASSERT_TRUE(j.passagemEmCurso());
    EXPECT_FALSE(j.tsProgresso->btnIniciar->isEnabled());
    EXPECT_FALSE(j.btnVoltar->isEnabled());
    EXPECT_FALSE(j.btnProximo->isEnabled());
    EXPECT_TRUE(j.tsProgresso->btnCancelar->isVisible());
    i.t.esperarPassagem();
    relogio.stop();

    EXPECT_GT(disparosDurante, 0);
    EXPECT_TRUE(barra.contains(10));
    EXPECT_TRUE(barra.contains(50));
    EXPECT_TRUE(barra.contains(90));
    EXPECT_EQ(barra.last(), 0);
    EXPECT_FALSE(j.tsProgresso->btnCancelar->isVisible());
    EXPECT_EQ(j.paginaAtiva(), pgResultado) << "a run without rejects shows its conference";
    EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas);
    EXPECT_TRUE(j.btnVoltar->isEnabled());
    EXPECT_TRUE(i.t.mensagens().ditas.isEmpty()) << i.t.mensagens().ditas.join('\n').toStdString();
    EXPECT_EQ(i.linhas(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), QStringList{QStringLiteral("2500")});
}

// One run per destination: while another run holds the destination (another copy of the program
// on another machine), "&Iniciar" is refused with a message and writes nothing; once it is gone
// the same run goes through.
TEST(Passagem, OutraExecucaoNoMesmoDestinoRecusaAPassagem) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 20));
    TPrincipal& j = i.j();
    ASSERT_EQ(j.paginaAtiva(), 3) << i.t.mensagens().ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    i.t.avancar();
    {
        TTravaDestino outra(i.t.dm().ZConexaoDestino.params());
        clicar(j.tsProgresso->btnIniciar);
        i.t.esperarPassagem();
        const QString ditas = i.t.mensagens().ditas.join('\n');
        EXPECT_TRUE(ditas.contains(QStringLiteral("Outra execução já está gravando nesta base de destino")))
            << ditas.toStdString();
        EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    }
    {
        auto outraConexao = testsupport::openFirebird(i.destino);
        EXPECT_EQ(testsupport::count(*outraConexao, QStringLiteral("CLIENTES")), 0);
    }
    i.t.mensagens().ditas.clear();
    i.t.mensagens().erros.clear();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    EXPECT_TRUE(i.t.mensagens().erros.isEmpty()) << i.t.mensagens().ditas.join('\n').toStdString();
    EXPECT_EQ(i.linhas(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")), QStringList{QStringLiteral("20")});
}

// Cancelled (by Escape) while the customers are imported: the tables done stay done, the next
// one is never touched, the user hears which tables were completed, and "&Iniciar" works again.
TEST(Passagem, CancelarImportacaoMantemTabelasConcluidas) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 1200) +
                 linhasSqlite(QStringLiteral("transp"), 50));
    TPrincipal& j = i.j();
    ASSERT_EQ(j.paginaAtiva(), 3) << i.t.mensagens().ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    i.tabelaDestino(QStringLiteral("Transportadora"));
    i.tabelaOrigem(QStringLiteral("transp"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    i.t.avancar();
    // A carrier written before the run (its sequence beside it, as the shop's program leaves
    // it): the cancelled run must leave it where it is.
    {
        i.t.dm().ZConexaoDestino.execute(
            QStringLiteral("INSERT INTO TRANSPORTADORA (CODIGO, NOME) VALUES (77, 'ANTIGA')"));
        i.t.dm().ZConexaoDestino.execute(QStringLiteral("ALTER SEQUENCE GEN_TRANSPORTADORA RESTART WITH 77"));
    }

    std::atomic<bool> pedido{false};
    j.aoAndamento = [&](const QString& texto) {
        if (texto == QStringLiteral("Convertendo Clientes") && !pedido.exchange(true))
            QMetaObject::invokeMethod(
                &j,
                [&j] {
                    // "Sim" to the question the cancel asks first.
                    static_cast<TMensagensTeste&>(j.mensagens()).respostas << true;
                    QTest::keyClick(&j, Qt::Key_Escape);
                },
                Qt::BlockingQueuedConnection);
    };
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    j.aoAndamento = nullptr;

    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.mensagens.first().contains(QStringLiteral("cancelada"))) << m.mensagens.first().toStdString();
    EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Cancelada);
    EXPECT_EQ(j.paginaAtiva(), 4) << "a cancelled run stays on the progress page";
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), QStringLiteral("Conversão cancelada"));
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    EXPECT_TRUE(j.btnVoltar->isEnabled());
    EXPECT_FALSE(j.tsProgresso->btnCancelar->isVisible());
    EXPECT_NE(j.tsCriticas->lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas);

    const QStringList clientes = i.linhas(QStringLiteral("SELECT COUNT(*) FROM CLIENTES"));
    // Either completed (stopped between tables) or as it was (stopped inside the table).
    EXPECT_TRUE(clientes == QStringList{QStringLiteral("1200")} || clientes == QStringList{QStringLiteral("0")})
        << clientes.join(',').toStdString();
    if (clientes.first() == QStringLiteral("1200")) {
        EXPECT_TRUE(m.mensagens.first().contains(QStringLiteral("Clientes")));
    }
    EXPECT_EQ(i.linhas(QStringLiteral("SELECT CODIGO, NOME FROM TRANSPORTADORA")),
              QStringList{QStringLiteral("77|ANTIGA")});

    // The next run goes to its end.
    m.limpar();
    i.t.dm().ZConexaoDestino.connect();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Normal);
    EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas);
    EXPECT_EQ(i.linhas(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORA")), QStringList{QStringLiteral("50")});
}

// Balcao R7 into Varejo R7, cancelled with the button while the stock items (three batches) are
// copied: the stock table is left as it was before it started, the tables before it keep their
// rows, and the message names the tables completed.
TEST(Passagem, CancelarNoMeioDeUmaTabelaDeVariosLotes) {
    if (ambiente("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    {
        auto o = esquemas::criarBase(esquemas::Produto::Balcao, origem);
        demo::popularBalcao(*o, 1400);
        o->disconnect();
        esquemas::criarBase(esquemas::Produto::Varejo, destino)->disconnect();
    }
    JanelaTeste t;
    TPrincipal& j = t.janela();
    TMensagensTeste& m = t.mensagens();
    t.entrarEntreProdutos(1, origem, destino);
    ASSERT_EQ(j.paginaAtiva(), 4) << m.ditas.join('\n').toStdString();

    std::atomic<bool> pedido{false};
    j.aoAndamento = [&](const QString& texto) {
        if (texto.startsWith(QStringLiteral("Convertendo ESTOQUE ")) && !pedido.exchange(true))
            QMetaObject::invokeMethod(
                &j,
                [&j] {
                    static_cast<TMensagensTeste&>(j.mensagens()).respostas << true;
                    clicar(j.tsProgresso->btnCancelar);
                },
                Qt::BlockingQueuedConnection);
    };
    clicar(j.tsProgresso->btnIniciar);
    t.esperarPassagem();
    j.aoAndamento = nullptr;

    ASSERT_TRUE(pedido);
    ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
    const QString aviso = m.mensagens.first();
    EXPECT_TRUE(aviso.contains(QStringLiteral("A tabela ESTOQUE ficou como estava antes de começar")))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("CLIENTES"))) << aviso.toStdString();
    EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.paginaAtiva(), 4);
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), QStringLiteral("Conversão cancelada"));
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());

    t.dm().ZConexaoOrigem.disconnect();
    t.dm().ZConexaoDestino.disconnect();
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT COUNT(*) FROM ESTOQUE")),
              QStringList{QStringLiteral("0")});
    EXPECT_GE(linhasFirebird(destino, QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).value(0).toInt(), 1400);
}

// After a retry fixed the customers, the carriers (imported afresh in the same pass) refuse a
// row: the window comes back to the rejects page with the carriers' rejects and the retry button.
TEST(Passagem, RepetirComNovasCriticasNumaTabelaPosterior) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 3, 1) +
                 linhasSqlite(QStringLiteral("transp"), 2, 1));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    ligar(i.s(), QStringLiteral("UF"), QStringLiteral("uf"));
    i.tabelaDestino(QStringLiteral("Transportadora"));
    i.tabelaOrigem(QStringLiteral("transp"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    ligar(i.s(), QStringLiteral("UF"), QStringLiteral("uf"));
    i.t.avancar();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();

    TPaginaCriticas& c = *j.tsCriticas;
    ASSERT_EQ(j.paginaAtiva(), 5) << m.ditas.join('\n').toStdString();
    ASSERT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Clientes"));
    const int uf = colunaDaGrade(c.grade, QStringLiteral("UF"));
    ASSERT_GT(uf, 0);
    // The customer's state and the address's, each cell its own column.
    for (int k = uf; k < c.grade.contarColunas(); ++k)
        if (c.grade.celula(k, 0) == QLatin1String("UF")) c.gridCriticas->item(0, k)->setText(QStringLiteral("RJ"));
    clicar(c.btnTentarNovamente);
    i.t.esperarPassagem();

    EXPECT_EQ(j.paginaAtiva(), 5) << "the carriers' rejects are shown";
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Transportadoras"));
    EXPECT_TRUE(c.gridCriticas->isVisible());
    EXPECT_TRUE(c.lblInfo->isVisible());
    EXPECT_TRUE(c.btnTentarNovamente->isVisible());
    EXPECT_TRUE(c.btnTentarNovamente->isEnabled());
    ASSERT_EQ(c.grade.contarLinhas(), 2);
    EXPECT_EQ(c.grade.celula(colunaDaGrade(c.grade, QStringLiteral("NOME")), 1), QStringLiteral("RUIM0"));
    EXPECT_TRUE(m.mensagens.isEmpty() && m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    // Corrected once more, the run ends without rejects.
    c.gridCriticas->item(0, colunaDaGrade(c.grade, QStringLiteral("UF")))->setText(QStringLiteral("MG"));
    clicar(c.btnTentarNovamente);
    i.t.esperarPassagem();
    EXPECT_EQ(c.lblTabelaCritica->text(), TPaginaCriticas::textoSemCriticas);
    EXPECT_EQ(i.linhas(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORA")), QStringList{QStringLiteral("3")});
}

// A pass that an error or a message ended never reads "Conversão não possui críticas": the
// rejects page says the run ended with an error, and where when a table was under way. A source
// table that went away is found before anything is emptied, so no table is named.
TEST(Passagem, ErroNuncaTerminaSemCriticas) {
    struct Caso {
        const char* nome;
        bool destinoSemTabelas;  // the destination has no CLIENTES: emptying it fails
        bool origemSemTabela;    // the source table went away: its SELECT cannot be opened
        bool paginaCriticas;     // "&Iniciar" makes the rejects page active afterwards
        bool erro;               // an error box (otherwise a simple message)
        const char* fim;         // the rejects page's line
    };
    const Caso casos[] = {
        {"destino sem tabelas", true, false, false, true, "A conversão terminou com erro em Clientes."},
        {"origem sem a tabela", false, true, false, true, "A conversão terminou com erro."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 3));
        TPrincipal& j = i.j();
        TMensagensTeste& m = i.t.mensagens();
        ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
        i.tabelaOrigem(QStringLiteral("cli"));
        numerar(i.s());
        ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
        i.t.avancar();
        if (caso.destinoSemTabelas) {
            i.t.dm().ZConexaoDestino.disconnect();
            QFile::remove(i.destino);
            criarBaseFirebird(i.destino);
            i.t.dm().ZConexaoDestino.connect();
        }
        if (caso.origemSemTabela) {
            // The association page still reads the table's columns.
            i.t.dm().zQueryOrigem.close();
            i.t.dm().ZConexaoOrigem.execute(QStringLiteral("DROP TABLE cli"));
        }
        clicar(j.tsProgresso->btnIniciar);
        i.t.esperarPassagem();

        EXPECT_EQ(caso.erro ? m.erros.size() : m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
        EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Erro);
        EXPECT_EQ(j.paginaAtiva(), caso.paginaCriticas ? 5 : 4);
        EXPECT_EQ(j.tsCriticas->lblTabelaCritica->text(), QString::fromUtf8(caso.fim));
        EXPECT_FALSE(j.tsCriticas->gridCriticas->isVisible());
        EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    }
}

// "&Iniciar" with import rejects pending (perhaps corrected) asks first; No keeps the grid and
// starts nothing, Yes starts over.
TEST(Passagem, IniciarComCriticasPendentesPergunta) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 2, 1));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    ligar(i.s(), QStringLiteral("UF"), QStringLiteral("uf"));
    i.t.avancar();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    ASSERT_TRUE(j.tsCriticas->possuiCriticas());
    EXPECT_TRUE(m.ditas.isEmpty()) << m.ditas.join('\n').toStdString();

    i.t.voltar();
    ASSERT_EQ(j.paginaAtiva(), 4);
    m.respostas = {false};
    clicar(j.tsProgresso->btnIniciar);
    ASSERT_EQ(m.ditas.size(), 1);
    EXPECT_TRUE(m.ditas.first().startsWith(QStringLiteral("pergunta: Confirmação | Há críticas pendentes")))
        << m.ditas.first().toStdString();
    EXPECT_FALSE(j.passagemEmCurso());
    EXPECT_TRUE(j.tsCriticas->possuiCriticas()) << "No keeps the grid";

    m.limpar();
    m.respostas = {true};
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    // Then the customer written before is counted and the emptying asked about.
    EXPECT_EQ(m.outras().size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(m.ditas.size(), 2) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(j.tsCriticas->possuiCriticas()) << "the same row is refused again";
    EXPECT_EQ(j.paginaAtiva(), 5);
}

// Closing the window while a pass runs asks first; No keeps it running, Yes cancels the pass and
// the window closes once it has stopped, writing config.xml as usual.
TEST(Passagem, FecharDuranteAPassagemPedeConfirmacao) {
    Importacao i(esquemaDuasTabelas + linhasSqlite(QStringLiteral("cli"), 3000));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    i.tabelaOrigem(QStringLiteral("cli"));
    numerar(i.s());
    ligar(i.s(), QStringLiteral("NOME"), QStringLiteral("nome"));
    i.t.avancar();

    std::atomic<bool> pedido{false};
    j.aoAndamento = [&](const QString& texto) {
        if (texto == QStringLiteral("Convertendo Clientes") && !pedido.exchange(true))
            QMetaObject::invokeMethod(
                &j,
                [&] {
                    m.respostas = {false};
                    j.close();
                    EXPECT_TRUE(j.isVisible());
                    EXPECT_TRUE(j.passagemEmCurso());
                    m.respostas = {true};
                    j.close();
                },
                Qt::BlockingQueuedConnection);
    };
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    j.aoAndamento = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&j] { return !j.isVisible(); }, 10000));
    ASSERT_GE(m.ditas.size(), 2);
    EXPECT_TRUE(m.ditas.at(0).startsWith(QStringLiteral("pergunta: Confirmação | Uma conversão está em andamento")));
    EXPECT_TRUE(QFile::exists(QDir(i.t.pastaPrograma()).filePath(QStringLiteral("config.xml"))));
}

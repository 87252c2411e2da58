// What the technician learns before and after a run: "&Simular" runs the whole conversion and
// leaves the databases as they were (an import's rehearsal lists the rejects of every table and
// fills the grid as the real run does), and the page "Resultado" shows the conference of the
// run, marks its differences and saves it as CSV and HTML.

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaResultado.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"
#include "platform/DbRehearsal.h"
#include "platform/SqlTexto.h"
#include "sibling/UEsquemas.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <atomic>

using testsupport::TempDir;

namespace {

// Every user table of a Firebird file as its row count and a digest of its rows (sorted, so the
// order a scan returns does not matter), and every generator's value.
QMap<QString, QString> retrato(const QString& arquivo) {
    auto c = testsupport::openFirebird(arquivo);
    QMap<QString, QString> r;
    QStringList tabelas;
    {
        DbQuery q(c.get());
        q.setSql(
            QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL"));
        q.open();
        for (; !q.eof(); q.next()) tabelas << q.field(0).asString();
    }
    for (const QString& tabela : tabelas) {
        DbQuery q(c.get());
        q.setSql(QStringLiteral("SELECT * FROM ") + sqlIdentifier(tabela));
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.fieldCount(); ++i) colunas << q.field(i).asString();
            linhas << colunas.join(QChar(0x1f));
        }
        linhas.sort();
        r.insert(
            tabela,
            QStringLiteral("%1 linhas, %2")
                .arg(linhas.size())
                .arg(QString::fromLatin1(
                    QCryptographicHash::hash(linhas.join(QChar(0x1e)).toUtf8(), QCryptographicHash::Md5).toHex())));
    }
    {
        DbQuery q(c.get());
        q.setSql(
            QStringLiteral("SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
                           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
        q.open();
        QStringList geradores;
        for (; !q.eof(); q.next()) geradores << q.field(0).asString();
        q.close();
        for (const QString& g : geradores)
            r.insert(QStringLiteral("gerador ") + g,
                     testsupport::scalar(
                         *c, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(sqlIdentifier(g))));
    }
    c->disconnect();
    return r;
}

// The destination seen from outside the window: its connection is closed for the look and
// opened again.
QMap<QString, QString> retratoDoDestino(JanelaTeste& t, const QString& destino) {
    t.dm().ZConexaoDestino.disconnect();
    const auto r = retrato(destino);
    t.dm().ZConexaoDestino.connect();
    return r;
}

// `n` customers "NOME<i>" in "SP", then `ruins` with a state that does not fit.
QString linhas(const QString& tabela, int n, int ruins) {
    QString script;
    for (int i = 1; i <= n; ++i) script += QStringLiteral("INSERT INTO %1 VALUES ('NOME%2', 'SP');").arg(tabela).arg(i);
    for (int i = 0; i < ruins; ++i)
        script += QStringLiteral("INSERT INTO %1 VALUES ('RUIM%2', 'SPX');").arg(tabela).arg(i);
    return script;
}

// The wizard on the progress page of an import from an SQLite source into a Varejo R7 file
// that already holds a customer and a carrier, customers and carriers tied by name and state.
struct Importacao {
    TempDir dados;
    QString origem;
    QString destino;
    JanelaTeste t;

    explicit Importacao(const QString& script) {
        origem = criarBaseSqlite(dados.file(QStringLiteral("origem.db")),
                                 QStringLiteral("CREATE TABLE cli (nome VARCHAR(80), uf VARCHAR(5));"
                                                "CREATE TABLE transp (nome VARCHAR(80), uf VARCHAR(5));") +
                                     script);
        destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
        {
            auto c = testsupport::openFirebird(destino);
            c->execute(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (500, 'ANTIGO')"));
            c->execute(QStringLiteral("INSERT INTO TRANSPORTADORA (CODIGO, NOME) VALUES (77, 'ANTIGA')"));
            // Their sequences beside them, as the shop's program leaves them.
            c->execute(QStringLiteral("ALTER SEQUENCE GEN_CLIENTES RESTART WITH 500"));
            c->execute(QStringLiteral("ALTER SEQUENCE GEN_TRANSPORTADORA RESTART WITH 77"));
            c->disconnect();
        }
        t.mostrar();
        t.avancar();
        t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
        t.definirCaminhos(origem, destino);
        t.avancar();
        if (j().paginaAtiva() != pgSelecaoFormatacao) return;
        TPaginaSelecaoFormatacao& s = *j().tsSelecaoFormatacao;
        clicarItem(s.listaOrigemTabelas, QStringLiteral("cli"));
        numerar(s);
        ligar(s, QStringLiteral("NOME"), QStringLiteral("nome"));
        ligar(s, QStringLiteral("UF"), QStringLiteral("uf"));
        clicarItem(s.listaDestinoTabelas, QStringLiteral("Transportadora"));
        clicarItem(s.listaOrigemTabelas, QStringLiteral("transp"));
        numerar(s);
        ligar(s, QStringLiteral("NOME"), QStringLiteral("nome"));
        ligar(s, QStringLiteral("UF"), QStringLiteral("uf"));
        t.avancar();
    }
    TPrincipal& j() { return t.janela(); }
};

// The lines of the report that match section and table, as "item|origem|destino|diferença".
QStringList linhasDoRelatorio(const TResultadoExecucao& r, const QString& secao, const QString& tabela) {
    QStringList achadas;
    for (int i = 0; i < r.contarLinhas(); ++i) {
        const QStringList c = r.celulas(i);
        if (c.at(0) == secao && c.at(1) == tabela)
            achadas << QStringList{c.at(2), c.at(3), c.at(4), c.at(5)}.join(QLatin1Char('|'));
    }
    return achadas;
}

}  // namespace

// Customers and carriers each with a row the destination refuses. "&Simular" leaves every table
// and generator of the destination as it was, goes past the customers' refusals to find the
// carriers' too, and fills the grid (read only, no retry offered) exactly as the real run that
// follows fills it.
TEST(Resultado, EnsaioDaImportacaoComCriticasEmDuasTabelas) {
    Importacao i(linhas(QStringLiteral("cli"), 2, 1) + linhas(QStringLiteral("transp"), 3, 1));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.tsProgresso->btnSimular->text(), QStringLiteral("&Simular"));
    EXPECT_TRUE(j.tsProgresso->btnSimular->isVisible());

    const auto antes = retratoDoDestino(i.t, i.destino);
    ASSERT_TRUE(antes.contains(QStringLiteral("CLIENTES")));
    clicar(j.tsProgresso->btnSimular);
    ASSERT_TRUE(j.passagemEmCurso());
    EXPECT_FALSE(j.tsProgresso->btnSimular->isVisible()) << "the cancel button takes its place";
    EXPECT_FALSE(j.tsProgresso->btnIniciar->isEnabled());
    i.t.esperarPassagem();
    EXPECT_EQ(retratoDoDestino(i.t, i.destino), antes);

    EXPECT_TRUE(m.erros.isEmpty() && m.mensagens.isEmpty()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), DbRehearsal::mensagemNadaGravado);
    TPaginaCriticas& c = *j.tsCriticas;
    ASSERT_EQ(j.paginaAtiva(), pgCriticas);
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Clientes"));
    EXPECT_TRUE(c.gridCriticas->isVisible());
    EXPECT_EQ(c.gridCriticas->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(c.btnTentarNovamente->isVisible());
    EXPECT_TRUE(c.lblInfo->text().startsWith(DbRehearsal::mensagemNadaGravado)) << c.lblInfo->text().toStdString();
    const QStringList ensaiada = celulasDaGrade(c.grade);
    ASSERT_EQ(c.grade.contarLinhas(), 2);
    EXPECT_EQ(c.grade.celula(colunaDaGrade(c.grade, QStringLiteral("NOME")), 1), QStringLiteral("RUIM0"));

    // The conference lists the refusals of both tables and marks the rows that did not arrive.
    const TResultadoExecucao& r = j.resultado();
    ASSERT_FALSE(r.vazio());
    EXPECT_TRUE(r.ensaio());
    EXPECT_EQ(r.titulo(), QStringLiteral("Ensaio da importação"));
    EXPECT_EQ(linhasDoRelatorio(r, QStringLiteral("Rejeitados"), QStringLiteral("Clientes")).size(), 1);
    EXPECT_EQ(linhasDoRelatorio(r, QStringLiteral("Rejeitados"), QStringLiteral("Transportadoras")).size(), 1);
    EXPECT_EQ(linhasDoRelatorio(r, QStringLiteral("Tabelas"), QStringLiteral("Clientes")),
              QStringList{QStringLiteral("linhas|3|2|-1")});
    EXPECT_EQ(linhasDoRelatorio(r, QStringLiteral("Tabelas"), QStringLiteral("Transportadoras")),
              QStringList{QStringLiteral("linhas|4|3|-1")});
    ASSERT_TRUE(c.btnResultado->isVisible());
    clicar(c.btnResultado);
    ASSERT_EQ(j.paginaAtiva(), pgResultado);
    TPaginaResultado& p = *j.tsResultado;
    EXPECT_EQ(j.lblstatus->text(), QStringLiteral("Resultado"));
    EXPECT_EQ(p.lblTitulo->text(), QStringLiteral("Ensaio da importação"));
    EXPECT_TRUE(p.lblAviso->isVisible());
    EXPECT_EQ(p.lblAviso->text(), DbRehearsal::mensagemNadaGravado);
    EXPECT_EQ(p.lblResumo->text(), QStringLiteral("2 diferença(s)."));
    ASSERT_EQ(p.gridResultado->rowCount(), r.contarLinhas());
    int marcadas = 0;
    for (int l = 0; l < p.gridResultado->rowCount(); ++l) {
        const bool marcada = p.gridResultado->item(l, 0)->background().color() == TPaginaResultado::corDiferenca;
        EXPECT_EQ(marcada, r.comDiferenca(l)) << l;
        marcadas += marcada ? 1 : 0;
    }
    EXPECT_EQ(marcadas, 2);

    // Back to the progress page: "&Iniciar" has nothing pending to ask about, and the real run
    // stops at the customers with the very grid the rehearsal showed, now to be corrected.
    i.t.voltar();
    i.t.voltar();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    // The destination held rows before: only the emptying was asked about.
    EXPECT_TRUE(m.outras().isEmpty()) << m.ditas.join('\n').toStdString();
    m.limpar();
    ASSERT_EQ(j.paginaAtiva(), pgCriticas);
    EXPECT_EQ(c.lblTabelaCritica->text(), QStringLiteral("Clientes"));
    EXPECT_EQ(celulasDaGrade(c.grade), ensaiada);
    EXPECT_TRUE(c.btnTentarNovamente->isVisible());
    EXPECT_NE(c.gridCriticas->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(j.resultado().ensaio());
    const auto escrito = retratoDoDestino(i.t, i.destino);
    EXPECT_NE(escrito.value(QStringLiteral("CLIENTES")), antes.value(QStringLiteral("CLIENTES")));

    // With those rejects pending (perhaps corrected), "&Simular" asks before it replaces them;
    // No keeps the grid and runs nothing.
    i.t.voltar();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);
    m.respostas = {false};
    clicar(j.tsProgresso->btnSimular);
    ASSERT_EQ(m.ditas.size(), 1);
    EXPECT_TRUE(m.ditas.first().startsWith(
        QStringLiteral("pergunta: Confirmação | Há críticas pendentes de \"Clientes\". Simular")))
        << m.ditas.first().toStdString();
    EXPECT_FALSE(j.passagemEmCurso());
    EXPECT_EQ(celulasDaGrade(c.grade), ensaiada);
    EXPECT_TRUE(c.btnTentarNovamente->isVisibleTo(&c));
}

// A rehearsal cancelled after the customers were done: a real run would keep them, a rehearsal
// undoes them with the rest, says so, and leaves no conference behind.
TEST(Resultado, EnsaioCanceladoNaoDeixaNadaGravado) {
    Importacao i(linhas(QStringLiteral("cli"), 300, 0) + linhas(QStringLiteral("transp"), 300, 0));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    const auto antes = retratoDoDestino(i.t, i.destino);

    std::atomic<bool> pedido{false};
    j.aoAndamento = [&](const QString& texto) {
        if (texto == QStringLiteral("Convertendo Transportadoras") && !pedido.exchange(true))
            QMetaObject::invokeMethod(
                &j,
                [&j] {
                    // "Sim" to the question the cancel asks first.
                    static_cast<TMensagensTeste&>(j.mensagens()).respostas << true;
                    QTest::keyClick(&j, Qt::Key_Escape);
                },
                Qt::BlockingQueuedConnection);
    };
    clicar(j.tsProgresso->btnSimular);
    i.t.esperarPassagem();
    j.aoAndamento = nullptr;

    ASSERT_TRUE(pedido);
    EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Cancelada);
    ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.mensagens.first().endsWith(DbRehearsal::mensagemNadaGravado)) << m.mensagens.first().toStdString();
    EXPECT_TRUE(j.resultado().vazio());
    EXPECT_FALSE(j.tsCriticas->btnResultado->isVisibleTo(j.tsCriticas));
    EXPECT_EQ(j.paginaAtiva(), pgProgresso);
    EXPECT_TRUE(j.tsProgresso->btnSimular->isVisible());
    EXPECT_TRUE(j.tsProgresso->btnIniciar->isEnabled());
    EXPECT_EQ(retratoDoDestino(i.t, i.destino), antes);
}

// Balcao R7 into a Varejo R7 that already holds data, rehearsed: the destination keeps every row
// and generator, and the result page shows the rehearsal's conference.
TEST(Resultado, EnsaioEntreProdutosNaoAlteraODestino) {
    if (ambiente("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    TempDir dados;
    const QString origem = dados.file(QStringLiteral("balcao.fdb"));
    const QString destino = dados.file(QStringLiteral("varejo.fdb"));
    {
        auto o = esquemas::criarBase(esquemas::Produto::Balcao, origem);
        esquemas::popularBalcao(*o);
        o->disconnect();
        auto d = esquemas::criarBase(esquemas::Produto::Varejo, destino);
        esquemas::popularVarejo(*d);
        d->disconnect();
    }
    const auto antes = retrato(destino);
    JanelaTeste t;
    TPrincipal& j = t.janela();
    TMensagensTeste& m = t.mensagens();
    t.entrarEntreProdutos(1, origem, destino);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    clicar(j.tsProgresso->btnSimular);
    t.esperarPassagem();
    EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.tsProgresso->lblAndamento->text(), DbRehearsal::mensagemNadaGravado);

    const TResultadoExecucao& r = j.resultado();
    ASSERT_FALSE(r.vazio());
    EXPECT_EQ(r.titulo(), QStringLiteral("Ensaio da conversão entre produtos"));
    EXPECT_FALSE(linhasDoRelatorio(r, QStringLiteral("Tabelas"), QStringLiteral("CLIENTES")).isEmpty());
    EXPECT_EQ(j.paginaAtiva(), j.tsCriticas->possuiCriticas() ? pgCriticas : pgResultado);
    EXPECT_FALSE(j.tsCriticas->btnTentarNovamente->isVisible());
    EXPECT_EQ(j.tsResultado->lblAviso->text(), DbRehearsal::mensagemNadaGravado);

    t.dm().ZConexaoOrigem.disconnect();
    t.dm().ZConexaoDestino.disconnect();
    EXPECT_EQ(retrato(destino), antes);
}

// A run whose customers' rejects were corrected and sent again ends on the result page: the
// run's whole account (the first pass's rows and the retried one) meets the destination, nothing
// differs, and "Salvar relatório..." writes the CSV and the HTML page or names the file it could
// not write.
TEST(Resultado, ExecucaoCorrigidaSemDiferencaEGravacao) {
    Importacao i(linhas(QStringLiteral("cli"), 2, 1));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();
    TPaginaCriticas& c = *j.tsCriticas;
    ASSERT_EQ(j.paginaAtiva(), pgCriticas);
    EXPECT_TRUE(c.btnResultado->isVisible());
    EXPECT_EQ(linhasDoRelatorio(j.resultado(), QStringLiteral("Tabelas"), QStringLiteral("Clientes")),
              QStringList{QStringLiteral("linhas|3|2|-1")});
    // The customer's state and the address's, each cell its own column.
    for (int k = 1; k < c.grade.contarColunas(); ++k)
        if (c.grade.celula(k, 0) == QLatin1String("UF")) c.gridCriticas->item(0, k)->setText(QStringLiteral("RJ"));
    clicar(c.btnTentarNovamente);
    i.t.esperarPassagem();

    ASSERT_EQ(j.paginaAtiva(), pgResultado) << m.ditas.join('\n').toStdString();
    TPaginaResultado& p = *j.tsResultado;
    const TResultadoExecucao& r = j.resultado();
    EXPECT_EQ(p.lblTitulo->text(), QStringLiteral("Importação"));
    EXPECT_FALSE(p.lblAviso->isVisible());
    EXPECT_EQ(p.lblResumo->text(), QStringLiteral("Nenhuma diferença."));
    EXPECT_EQ(linhasDoRelatorio(r, QStringLiteral("Tabelas"), QStringLiteral("Clientes")),
              QStringList{QStringLiteral("linhas|3|3|")});
    ASSERT_GE(p.gridResultado->rowCount(), 1);
    ASSERT_EQ(p.gridResultado->rowCount(), r.contarLinhas());
    for (int l = 0; l < p.gridResultado->rowCount(); ++l)
        for (int col = 0; col < 7; ++col) EXPECT_EQ(p.gridResultado->item(l, col)->text(), r.celulas(l).at(col));
    EXPECT_EQ(p.gridResultado->horizontalHeaderItem(5)->text(), QStringLiteral("Diferença"));
    EXPECT_TRUE(m.outras().isEmpty()) << m.ditas.join('\n').toStdString();

    TempDir saida;
    struct Caso {
        const char* nome;
        QString escolhido;  // what the user types in the save dialog
        QString csv;        // the file written (empty: none)
    };
    const Caso casos[] = {
        {"nome sem extensão", saida.file(QStringLiteral("conferencia")), saida.file(QStringLiteral("conferencia.csv"))},
        {"com extensão", saida.file(QStringLiteral("loja.csv")), saida.file(QStringLiteral("loja.csv"))},
        {"pasta que não existe", saida.file(QStringLiteral("nada/loja.csv")), QString()},
        {"cancelado", QString(), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        m.limpar();
        m.arquivosGravar = {caso.escolhido};
        clicar(p.btnSalvar);
        ASSERT_FALSE(m.ditas.isEmpty());
        EXPECT_TRUE(m.ditas.first().startsWith(QStringLiteral("gravar: Salvar relatório | ")))
            << m.ditas.first().toStdString();
        if (caso.escolhido.isEmpty()) {
            EXPECT_EQ(m.ditas.size(), 1);
            continue;
        }
        if (caso.csv.isEmpty()) {
            ASSERT_EQ(m.erros.size(), 1) << m.ditas.join('\n').toStdString();
            EXPECT_TRUE(m.erros.first().contains(caso.escolhido)) << m.erros.first().toStdString();
            continue;
        }
        ASSERT_EQ(m.mensagens.size(), 1) << m.ditas.join('\n').toStdString();
        const QString html = TRelatorio::caminhoHtml(caso.csv);
        EXPECT_TRUE(m.mensagens.first().contains(QDir::toNativeSeparators(caso.csv)));
        EXPECT_TRUE(m.mensagens.first().contains(QDir::toNativeSeparators(html)));
        QFile csv(caso.csv);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_EQ(csv.readAll(), r.relatorio().textoCsv());
        QFile pagina(html);
        ASSERT_TRUE(pagina.open(QIODevice::ReadOnly));
        const QString texto = QString::fromUtf8(pagina.readAll());
        EXPECT_TRUE(texto.contains(QStringLiteral("<h1>Importação</h1>")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Nenhuma diferença.")));
    }
}

// A run that an error ended stays on the progress page, as before; its conference is one click
// away there and says how the run ended, and a conference with nothing in it never reads as
// "Nenhuma diferença.".
TEST(Resultado, ErroDeixaAConferenciaAoAlcanceEDizComoTerminou) {
    Importacao i(linhas(QStringLiteral("cli"), 3, 0));
    TPrincipal& j = i.j();
    TMensagensTeste& m = i.t.mensagens();
    ASSERT_EQ(j.paginaAtiva(), pgProgresso) << m.ditas.join('\n').toStdString();
    EXPECT_FALSE(j.tsProgresso->btnResultado->isVisible()) << "no run yet";
    // A destination without the tables: emptying the customers fails.
    i.t.dm().ZConexaoDestino.disconnect();
    QFile::remove(i.destino);
    criarBaseFirebird(i.destino);
    i.t.dm().ZConexaoDestino.connect();
    clicar(j.tsProgresso->btnIniciar);
    i.t.esperarPassagem();

    ASSERT_EQ(m.erros.size(), 1) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.fimPassagem(), TPrincipal::TFim::Erro);
    ASSERT_EQ(j.paginaAtiva(), pgProgresso);
    ASSERT_TRUE(j.tsProgresso->btnResultado->isVisible());
    clicar(j.tsProgresso->btnResultado);
    ASSERT_EQ(j.paginaAtiva(), pgResultado);
    TPaginaResultado& p = *j.tsResultado;
    EXPECT_TRUE(p.lblAviso->isVisible());
    EXPECT_EQ(p.lblAviso->text(), QStringLiteral("A conversão terminou com erro em Clientes."));
    EXPECT_EQ(p.lblResumo->text(), QStringLiteral("A execução não terminou: a conferência mostra só o que foi feito."));
    EXPECT_EQ(p.gridResultado->rowCount(), 0);
}

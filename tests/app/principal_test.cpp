// The wizard window: its frame, the page walk of every conversion type, and config.xml.

#include "tests/app/JanelaTeste.h"

#include "app/core/UConexao.h"
#include "app/ui/UGrupoOpcoes.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaResultado.h"
#include "app/ui/UPaginaSelecao.h"
#include "app/ui/UPaginaSistema.h"

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTabBar>

using testsupport::TempDir;

namespace {

// Returns an empty string when the file cannot be opened, so a missing config.xml makes the
// document parse below fail, and the same text doubles as the failure message.
QString lerTexto(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

}  // namespace

// The window as first shown: fixed title, the size its pages are laid out for, seven wizard pages
// and the default choices on each page, with nothing connected yet.
TEST(Principal, JanelaAoAbrir) {
    JanelaTeste t;
    t.mostrar();
    TPrincipal& j = t.janela();

    EXPECT_EQ(j.windowTitle(), QStringLiteral("Quorvix Zoridevuro - Transmuta 1.3"));
    // It opens at the size its pages are drawn for, no smaller, and can grow and be maximised.
    EXPECT_EQ(j.size(), QSize(777, 429));
    EXPECT_EQ(j.minimumSize(), QSize(777, 429));
    EXPECT_GT(j.maximumSize().width(), 777);
    EXPECT_TRUE(j.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(j.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(j.font().pointSize(), 8);

    // The tab bar is hidden, so the pages are reached only through Voltar and Próximo; the
    // navigation test relies on this.
    EXPECT_EQ(j.PageAssistente->count(), 7);
    EXPECT_FALSE(j.PageAssistente->tabBar()->isVisible());
    EXPECT_EQ(j.paginaAtiva(), 0);
    EXPECT_EQ(j.lblstatus->text(), QStringLiteral("Sistema"));
    EXPECT_FALSE(j.btnVoltar->isEnabled());
    EXPECT_TRUE(j.btnProximo->isEnabled());
    EXPECT_EQ(j.btnVoltar->text(), QStringLiteral("<< &Voltar"));
    EXPECT_EQ(j.btnProximo->text(), QStringLiteral("&Próximo >>"));

    // The default type is 2, which in the navigation table is the import path that skips page 1;
    // TipoTrocadoNaPrimeiraPagina relies on this default.
    EXPECT_EQ(j.tipoConversao(), 2);
    EXPECT_EQ(j.tsSistema->rgSistemas->botao(0)->text(), QStringLiteral("&Varejo R7 para Balcao R7 "));
    EXPECT_EQ(j.tsModoConversao->modo(), 0);
    EXPECT_EQ(j.tsconfigurabase->tipoOrigem(), 1);
    EXPECT_TRUE(t.mensagens().ditas.isEmpty());
    // Merely showing the window must not open either connection; connections only matter once the
    // walk reaches page 2.
    EXPECT_FALSE(t.dm().ZConexaoOrigem.isConnected());
    EXPECT_FALSE(t.dm().ZConexaoDestino.isConnected());
}

// Every step of the page table, for each conversion type, through the real buttons. The
// connection test succeeds against a Firebird destination and an SQLite source.
TEST(Principal, TabelaDeNavegacao) {
    // One expected step: the action, the page that must then be active, the status caption (null
    // skips the check), and whether Voltar and Próximo must be enabled.
    struct Passo {
        char acao;  // '>' forward, '<' back, 'C' the end of a run makes "Críticas" active
        int pagina;
        const char* titulo;
        bool voltar;
        bool proximo;
    };
    // Types 0 and 1 go 0, 1, 2, 4, skipping page 3 both ways. Going back from 4 lands on 2, and
    // going back from 5 lands on 4.
    const std::vector<Passo> produtos = {
        {'>', 1, "Modo de conversão", true, true}, {'>', 2, "Configuração da Base", true, true},
        {'>', 4, "Progresso", true, false},        {'<', 2, "Configuração da Base", true, true},
        {'<', 1, "Modo de conversão", true, true}, {'<', 0, "Sistema", false, true},
        {'>', 1, "Modo de conversão", true, true}, {'>', 2, "Configuração da Base", true, true},
        {'>', 4, "Progresso", true, false},        {'C', 5, nullptr, true, false},
        {'<', 4, "Progresso", true, false},
    };
    // Type 2 skips page 1 instead: 0, 2, 3, 4 forward, and going back from 2 lands on 0.
    const std::vector<Passo> importacao = {
        {'>', 2, "Configuração da Base", true, true}, {'>', 3, "Seleção e Formatação", true, true},
        {'>', 4, "Progresso", true, false},           {'<', 3, "Seleção e Formatação", true, true},
        {'<', 2, "Configuração da Base", true, true}, {'<', 0, "Sistema", false, true},
        {'>', 2, "Configuração da Base", true, true}, {'>', 3, "Seleção e Formatação", true, true},
        {'>', 4, "Progresso", true, false},           {'C', 5, nullptr, true, false},
        {'<', 4, "Progresso", true, false},
    };
    // Types 0 and 1 share one table, so any difference in their page walk fails the same
    // expectations.
    const std::vector<std::pair<int, const std::vector<Passo>*>> casos = {
        {0, &produtos}, {1, &produtos}, {2, &importacao}};

    // Each type gets a fresh window and folder, so no page or connection left by one walk leaks
    // into the next.
    for (const auto& [tipo, passos] : casos) {
        SCOPED_TRACE(tipo);
        JanelaTeste t;
        TempDir dados;
        t.mostrar();
        t.escolherTipo(tipo);
        // Real SQLite and Firebird files let the connection test on page 2 pass, which is what
        // lets Próximo leave that page.
        t.definirCaminhos(criarBaseSqlite(dados.file(QStringLiteral("origem.db"))),
                          criarBaseFirebird(dados.file(QStringLiteral("destino.fdb"))));
        t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
        ASSERT_EQ(t.janela().tipoConversao(), tipo);

        // The step index goes into the trace, so a failure names the step within the table.
        int n = 0;
        for (const Passo& p : *passos) {
            SCOPED_TRACE(n++);
            if (p.acao == '>')
                t.avancar();
            else if (p.acao == '<')
                t.voltar();
            else
                t.janela().PageAssistente->setCurrentIndex(p.pagina);
            // The protocol typed over the list is lost at each show of the connection page.
            if (t.janela().paginaAtiva() == 2)
                t.janela().tsconfigurabase->cbbProtocolo->setEditText(QStringLiteral("sqlite-3"));
            EXPECT_EQ(t.janela().paginaAtiva(), p.pagina);
            if (p.titulo) {
                EXPECT_EQ(t.janela().lblstatus->text(), QString::fromUtf8(p.titulo));
            }
            // A 'C' step jumps straight to page 5 without the buttons, so their state is only
            // checked on button steps.
            if (p.acao != 'C') {
                EXPECT_EQ(t.janela().btnVoltar->isEnabled(), p.voltar);
                EXPECT_EQ(t.janela().btnProximo->isEnabled(), p.proximo);
            }
        }
        // A full walk of any type must show no message.
        EXPECT_TRUE(t.mensagens().ditas.isEmpty()) << t.mensagens().ditas.join('\n').toStdString();
    }
}

// The skipping follows the type in force at the moment of each step.
TEST(Principal, TipoTrocadoNaPrimeiraPagina) {
    // The skip is decided per step: with type 2 forward from 0 lands on 2, and after switching to
    // type 1 the same page 2 steps back to 1, not 0.
    JanelaTeste t;
    t.mostrar();
    t.avancar();
    EXPECT_EQ(t.janela().paginaAtiva(), 2);
    t.voltar();
    EXPECT_EQ(t.janela().paginaAtiva(), 0);
    t.escolherTipo(1);
    t.avancar();
    EXPECT_EQ(t.janela().paginaAtiva(), 1);
    t.avancar();
    EXPECT_EQ(t.janela().paginaAtiva(), 2);
    t.voltar();
    EXPECT_EQ(t.janela().paginaAtiva(), 1);
}

TEST(Principal, ConfigGravadoAoFecharELidoAoAbrir) {
    TempDir programa;
    const QString arquivo = programa.file(QStringLiteral("config.xml"));
    // Whatever an earlier file held beyond the two paths does not survive a close.
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Configuração><antigo valor=\"1\"/><origem diretorio=\"/velho/\"/></Configuração>");
    }
    {
        JanelaTeste t(programa.path());
        t.mostrar();
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioOrigem->text(), QStringLiteral("/velho/"));
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioDestino->text(), QString());
        // A backslash path and a path with a space check that both values are written and read
        // back verbatim.
        t.definirCaminhos(QStringLiteral("C:\\dados\\"), QStringLiteral("/bases/VAREJO R7.FDB"));
        t.fechar();
        EXPECT_TRUE(t.mensagens().ditas.isEmpty());
    }

    QDomDocument documento;
    ASSERT_TRUE(documento.setContent(lerTexto(arquivo))) << lerTexto(arquivo).toStdString();
    const QDomElement raiz = documento.documentElement();
    EXPECT_EQ(raiz.tagName(), QStringLiteral("Configuração"));
    // Each child is recorded as tag=directory/attribute count, for example "origem=C:\dados\/1",
    // so an extra element or attribute changes the list.
    QStringList secoes;
    for (QDomElement e = raiz.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        secoes << e.tagName() + QLatin1Char('=') + e.attribute(QStringLiteral("diretorio")) + QLatin1Char('/') +
                      QString::number(e.attributes().count());
    EXPECT_EQ(secoes,
              (QStringList{QStringLiteral("origem=C:\\dados\\/1"), QStringLiteral("destino=/bases/VAREJO R7.FDB/1")}));

    // A second window on the same folder reads back the file the first one wrote.
    JanelaTeste outra(programa.path());
    outra.mostrar();
    EXPECT_EQ(outra.janela().tsconfigurabase->edlDiretorioOrigem->text(), QStringLiteral("C:\\dados\\"));
    EXPECT_EQ(outra.janela().tsconfigurabase->edlDiretorioDestino->text(), QStringLiteral("/bases/VAREJO R7.FDB"));
}

TEST(Principal, ConfigAusenteOuDanificadoDeixaCamposVazios) {
    // A null array writes no file at all, the empty array writes an empty file and the third is
    // cut-off XML; each must leave both fields empty without any message.
    for (const QByteArray& conteudo : {QByteArray(), QByteArray(""), QByteArray("<Configuração><origem")}) {
        TempDir programa;
        // QByteArray() is null but QByteArray("") is not, which is what separates a missing file
        // from an empty one.
        if (!conteudo.isNull()) {
            QFile f(programa.file(QStringLiteral("config.xml")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo);
        }
        JanelaTeste t(programa.path());
        t.mostrar();
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioOrigem->text(), QString());
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioDestino->text(), QString());
        EXPECT_TRUE(t.mensagens().ditas.isEmpty());
    }
}

// A program folder that cannot take the file sends it to the user's configuration folder, and
// the next start reads it there; when neither can, the user is told.
TEST(Principal, ConfigSemPastaDoProgramaGravavel) {
    TempDir raiz;
    const QString semPasta = raiz.file(QStringLiteral("programa-inexistente"));
    // The user folder is nested and does not yet exist, so saving there also has to create it.
    const QString usuario = raiz.file(QStringLiteral("usuario/transmuta"));
    {
        JanelaTeste t(semPasta, usuario);
        t.mostrar();
        t.definirCaminhos(QStringLiteral("/origem/"), QStringLiteral("/destino.fdb"));
        t.fechar();
        EXPECT_TRUE(t.mensagens().ditas.isEmpty());
    }
    EXPECT_TRUE(QFile::exists(usuario + QStringLiteral("/config.xml")));
    {
        JanelaTeste t(semPasta, usuario);
        t.mostrar();
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioOrigem->text(), QStringLiteral("/origem/"));
        EXPECT_EQ(t.janela().tsconfigurabase->edlDiretorioDestino->text(), QStringLiteral("/destino.fdb"));
    }

    // A user folder below an ordinary file cannot be made.
    QFile bloqueio(raiz.file(QStringLiteral("arquivo")));
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    JanelaTeste t(semPasta, raiz.file(QStringLiteral("arquivo/usuario")));
    t.mostrar();
    t.definirCaminhos(QStringLiteral("/origem/"), QStringLiteral("/destino.fdb"));
    t.fechar();
    // Exactly one error is expected, and it must name the file that could not be written.
    ASSERT_EQ(t.mensagens().erros.size(), 1);
    EXPECT_TRUE(t.mensagens().erros.first().contains(QStringLiteral("config.xml")));
}

// Grown, the window gives the room to its grids, its result table and its association lists;
// the buttons keep their distance from the right and bottom edges.
TEST(Principal, JanelaCresceEOsControlesAcompanham) {
    JanelaTeste t;
    t.mostrar();
    TPrincipal& j = t.janela();
    // Only the geometry is kept, in the order of the array below, so inicio[i] belongs to
    // controles[i].
    const auto antes = [&](QWidget* w) { return w->geometry(); };
    QWidget* controles[] = {j.PageAssistente,
                            j.btnProximo,
                            j.tsCriticas->gridCriticas,
                            j.tsCriticas->btnTentarNovamente,
                            j.tsResultado->gridResultado,
                            j.tsResultado->btnSalvar,
                            j.tsProgresso->pbProgresso,
                            j.tsProgresso->btnIniciar,
                            j.tsSelecaoFormatacao->listaOrigemCampos,
                            j.tsSelecaoFormatacao->listaConferencia};
    QList<QRect> inicio;
    for (QWidget* w : controles) inicio << antes(w);

    j.resize(1200, 800);
    QApplication::processEvents();
    // Growth of 423 by 371 pixels; grids and lists grow by it, buttons move by it, the progress
    // bar only widens and the field list only lengthens.
    const int dl = 1200 - 777, da = 800 - 429;
    EXPECT_EQ(j.PageAssistente->size(), inicio[0].size() + QSize(dl, da));
    EXPECT_EQ(j.btnProximo->pos(), inicio[1].topLeft() + QPoint(dl, da));
    EXPECT_EQ(j.tsCriticas->gridCriticas->size(), inicio[2].size() + QSize(dl, da));
    EXPECT_EQ(j.tsCriticas->btnTentarNovamente->pos(), inicio[3].topLeft() + QPoint(dl, da));
    EXPECT_EQ(j.tsResultado->gridResultado->size(), inicio[4].size() + QSize(dl, da));
    EXPECT_EQ(j.tsResultado->btnSalvar->pos(), inicio[5].topLeft() + QPoint(dl, da));
    EXPECT_EQ(j.tsProgresso->pbProgresso->width(), inicio[6].width() + dl);
    EXPECT_EQ(j.tsProgresso->btnIniciar->pos(), inicio[7].topLeft() + QPoint(dl, da));
    EXPECT_EQ(j.tsSelecaoFormatacao->listaOrigemCampos->height(), inicio[8].height() + da);
    EXPECT_EQ(j.tsSelecaoFormatacao->listaConferencia->size(), inicio[9].size() + QSize(dl, da));

    // Back to its first size, everything is where it started.
    j.resize(777, 429);
    QApplication::processEvents();
    for (size_t i = 0; i < std::size(controles); ++i) EXPECT_EQ(controles[i]->geometry(), inicio[int(i)]) << i;
}

// The source kind, the protocol and the association folder of one session come back at the next
// start, through the settings file, which gains no password by it.
TEST(Principal, OEstadoDaSessaoVoltaNoProximoInicio) {
    JanelaTeste primeira;
    // The settings path is taken from the environment before the first close, which writes the
    // session there.
    const QString arquivo = QString::fromUtf8(qgetenv("TRANSMUTA_SETTINGS"));
    primeira.mostrar();
    TPrincipal& j = primeira.janela();
    j.tsconfigurabase->rgTipoOrigem->definirItemIndex(toDBase);
    j.tsconfigurabase->cbbProtocolo->setCurrentText(QStringLiteral("postgresql"));
    j.tsSelecaoFormatacao->definirPastaAssociacoes(QStringLiteral("/srv/associacoes"));
    primeira.fechar();
    ASSERT_TRUE(QFile::exists(arquivo));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // The saved settings must not contain the text "senha" anywhere.
    EXPECT_FALSE(lido.readAll().contains("senha"));

    JanelaTeste segunda;
    // The second window is pointed at the first session's file before it is shown, so its start
    // reads what the first one saved.
    qputenv("TRANSMUTA_SETTINGS", arquivo.toUtf8());
    segunda.mostrar();
    TPrincipal& k = segunda.janela();
    EXPECT_EQ(k.tsconfigurabase->tipoOrigem(), toDBase);
    // With the dBASE source restored, the database connection group stays hidden; isVisibleTo
    // checks this within the page, not on screen.
    EXPECT_FALSE(k.tsconfigurabase->grpConfiguraBase->isVisibleTo(k.tsconfigurabase));
    EXPECT_EQ(k.tsconfigurabase->cbbProtocolo->currentText(), QStringLiteral("postgresql"));
    EXPECT_EQ(k.tsSelecaoFormatacao->pastaAssociacoes(), QStringLiteral("/srv/associacoes"));
}

// A folder of Paradox tables through the window: the .DB picked gives the folder's .DB tables and
// their columns, the preview shows the rows and the code page the header names, "Sugerir" ties
// by the column names, and the run writes the customers into a Varejo R7 destination.

#include "tests/app/JanelaTeste.h"

#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaProgresso.h"
#include "app/ui/UPaginaSelecao.h"
#include "tests/support/ParadoxEscrita.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using namespace pxtest;
using testsupport::TempDir;

namespace {

// Shows the wizard, moves past the first page, picks the first source-type radio button, sets the
// test message object's arquivos to the one .DB file before Button1 is clicked, fills in the
// destination and advances to the association page.
void entrarComDBase(JanelaTeste& t, const QString& arquivoOrigem, const QString& destino) {
    t.mostrar();
    t.avancar();
    TPaginaConfiguraBase& c = *t.janela().tsconfigurabase;
    QRadioButton* dbase = c.rgTipoOrigem->botao(0);
    // The click lands 6 pixels from the button's left edge at mid-height, not at the widget's
    // centre that QTest::mouseClick uses when no position is given.
    QTest::mouseClick(dbase, Qt::LeftButton, {}, QPoint(6, dbase->height() / 2));
    t.mensagens().arquivos = {arquivoOrigem};
    clicar(c.Button1);
    c.edlDiretorioDestino->setText(destino);
    t.avancar();
}

// A cell without an item gives an empty string, so a missing cell fails the comparison instead of
// dereferencing null.
QString textoDaGrade(const QTableWidget* g, int linha, int coluna) {
    const QTableWidgetItem* item = g->item(linha, coluna);
    return item ? item->text() : QString();
}

}  // namespace

TEST(ParadoxJanela, ClientesDeTabelasParadoxDoInicioAoFim) {
    TempDir dados;
    // Points the program's settings file into the scratch folder.
    qputenv("TRANSMUTA_SETTINGS", dados.file(QStringLiteral("transmuta.ini")).toUtf8());
    // The trailing slash lets table file names be appended directly.
    const QString pasta = dados.file(QStringLiteral("loja")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(pasta));
    ParadoxWriter clientes(12, 1252, "ANSIINTL");
    clientes.campo("CODCLI", Longo, 4).campo("RAZAO", Alpha, 40).campo("FONE", Alpha, 15).campo("OBS", Memo, 11);
    // With two records per block the three customers fill two blocks, so the preview's row order
    // below checks that reading follows the blocks' chain.
    clientes.chaveada(true).registrosPorBloco(2).embaralhar(true);
    clientes.registro({longo(1), "MERCADO CENTRAL", "1133334444", {}});
    // Raw single-byte text in code page 1252, which must come out as the accented name checked in
    // the preview and in the destination.
    clientes.registro({longo(2), "JO\xc3O DA A\xc7\xc3O", "", clientes.blob("cliente antigo", 11)});
    clientes.registro({longo(3), "BAR DO CAF\xc9", "", {}});
    clientes.salvar(pasta + QStringLiteral("CLIENTES.DB"));
    ParadoxWriter produtos(9, 850, "intl850");
    produtos.campo("DESCR", Alpha, 20).registro({"SAB\x8eO"});
    produtos.salvar(pasta + QStringLiteral("PRODUTOS.DB"));
    // A .DBF in the same folder must not be offered, since only the picked extension's tables are
    // listed below.
    gravarDbf(pasta + QStringLiteral("OUTRA.DBF"), {{"NOME", 'C', 10}}, {{"ZECA"}});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    // Both files' bytes are kept to prove after the run that the source was only read.
    const QByteArray tabelaAntes = clientes.bytes();
    const QByteArray memoAntes = clientes.bytesMemo();

    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    entrarComDBase(t, pasta + QStringLiteral("CLIENTES.DB"), destino);
    TPrincipal& j = t.janela();
    TPaginaSelecaoFormatacao& s = *j.tsSelecaoFormatacao;
    ASSERT_EQ(j.paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(j.estado.extensaoDBase, QStringLiteral(".DB"));
    EXPECT_EQ(itensDe(s.listaOrigemTabelas),
              (QStringList{QStringLiteral("CLIENTES.DB"), QStringLiteral("PRODUTOS.DB")}));
    EXPECT_EQ(s.tabelaOrigemSelecionada(), QStringLiteral("CLIENTES.DB"));
    // The columns are listed sorted by name, not in the order they were declared.
    EXPECT_EQ(itensDe(s.listaOrigemCampos), (QStringList{"CODCLI", "FONE", "OBS", "RAZAO"}));

    // The preview: the rows in the chain's order and the page the header names.
    clicar(s.btnPrevia);
    TDialogoPrevia& p = *s.dlgPrevia;
    ASSERT_TRUE(p.isVisible()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(p.lblTabela->text(), QStringLiteral("CLIENTES.DB"));
    ASSERT_EQ(p.gradePrevia->rowCount(), 3);
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 1, 1), QStringLiteral("JOÃO DA AÇÃO"));
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 1, 3), QStringLiteral("cliente antigo"));
    EXPECT_TRUE(p.lblDetectada->text().startsWith(QStringLiteral("Detectada: cp1252")))
        << p.lblDetectada->text().toStdString();
    p.close();

    // "Sugerir" proposes the ties by the column names; all accepted.
    bool respondeu = false;
    // Clicking btnSugerir returns only once its dialog has closed, so this timer, firing while the
    // dialog is shown, presses OK; respondeu keeps it from pressing twice.
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* dialogo = s.findChild<TDialogoSugestoes*>();
        if (!dialogo || !dialogo->isVisible() || respondeu) return;
        respondeu = true;
        QTest::mouseClick(dialogo->botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    vigia.start(20);
    QTest::mouseClick(s.btnSugerir, Qt::LeftButton);
    vigia.stop();
    ASSERT_TRUE(respondeu);
    const QStringList lacos = itensDe(s.listaConferencia);
    // The expected ties end with a space, as the list shows them.
    EXPECT_TRUE(lacos.contains(QStringLiteral("CODIGO <- CODCLI (CLIENTES.DB) "))) << lacos.join('\n').toStdString();
    EXPECT_TRUE(lacos.contains(QStringLiteral("TELEFONE <- FONE (CLIENTES.DB) "))) << lacos.join('\n').toStdString();
    // RAZAO and OBS do not match destination names, so they are tied by hand.
    clicarItem(s.listaOrigemCampos, QStringLiteral("RAZAO"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.btnAssociar);
    clicarItem(s.listaOrigemCampos, QStringLiteral("OBS"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("OBSERVACOES"));
    clicar(s.btnAssociar);

    t.avancar();
    ASSERT_EQ(j.paginaAtiva(), 4);
    clicar(j.tsProgresso->btnIniciar);
    // The pass runs on its own thread; this waits until it has ended.
    t.esperarPassagem();
    EXPECT_EQ(j.paginaAtiva(), pgResultado) << m.ditas.join('\n').toStdString();
    EXPECT_TRUE(m.erros.isEmpty()) << m.ditas.join('\n').toStdString();

    // The wizard's destination connection is closed before the file is opened again for reading.
    t.dm().ZConexaoDestino.disconnect();
    // Columns are joined by '|', so an empty OBSERVACOES leaves a trailing bar.
    EXPECT_EQ(linhasFirebird(destino, QStringLiteral("SELECT CODIGO, NOME, OBSERVACOES FROM CLIENTES ORDER BY CODIGO")),
              (QStringList{QStringLiteral("1|MERCADO CENTRAL|"), QStringLiteral("2|JOÃO DA AÇÃO|cliente antigo"),
                           QStringLiteral("3|BAR DO CAFÉ|")}));
    // The shop's files are only read.
    const auto ler = [](const QString& caminho) {
        QFile f(caminho);
        // A file that cannot be opened reads as empty, so it fails the comparison.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(ler(pasta + QStringLiteral("CLIENTES.DB")), tabelaAntes);
    // The memo file must also be unchanged.
    EXPECT_EQ(ler(pasta + QStringLiteral("CLIENTES.MB")), memoAntes);
}

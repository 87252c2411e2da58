// The association page's "Sugerir" and its preview: proposals accepted in part with the existing
// tie kept; the first rows of a dBASE file with the tied columns marked; the code page of files
// whose header says nothing or says the wrong page, compared as cp850 and Windows-1252, chosen
// per folder and used by the import's query; and the preview of an SQL table.

#include "tests/app/JanelaTeste.h"

#include "app/core/UPrevia.h"
#include "app/ui/UPaginaConfiguraBase.h"
#include "app/ui/UPaginaSelecao.h"
#include "mapped/UPrototipos.h"
#include "mapped/USugestoes.h"
#include "platform/UConfiguracoes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using testsupport::TempDir;

namespace {

// A dBASE III table of text fields with the given language-driver byte; the texts are raw bytes,
// so a test says exactly which code page they are in.
void gravarDbfBytes(const QString& caminho, quint8 idioma, const QList<QByteArray>& campos,
                    const QList<QList<QByteArray>>& linhas, int tamanho = 24) {
    QByteArray b(32, 0);
    b[0] = 0x03;
    b[1] = 124;
    b[2] = 1;
    b[3] = 1;
    const quint32 n = static_cast<quint32>(linhas.size());
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
    const int cabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
    const int registro = 1 + tamanho * static_cast<int>(campos.size());
    b[8] = static_cast<char>(cabecalho & 0xff);
    b[9] = static_cast<char>(cabecalho >> 8);
    b[10] = static_cast<char>(registro & 0xff);
    b[11] = static_cast<char>(registro >> 8);
    b[29] = static_cast<char>(idioma);
    for (const QByteArray& campo : campos) {
        QByteArray d(32, 0);
        d.replace(0, campo.size(), campo);
        d[11] = 'C';
        d[16] = static_cast<char>(tamanho);
        b += d;
    }
    b += '\r';
    for (const auto& linha : linhas) {
        b += ' ';
        for (const QByteArray& valor : linha) b += valor.leftJustified(tamanho, ' ', true);
    }
    b += '\x1a';
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        throw std::runtime_error("cannot write " + caminho.toStdString());
}

// Portuguese words in cp850 bytes: AÇÃO, INFORMAÇÕES, JOÃO, ÁGUA, CAFÉ.
const QByteArray acao("A\x80\xc7O");
const QByteArray informacoes(
    "INFORMA\x80\xe5"
    "ES");
const QByteArray joao("JO\xc7O");
const QByteArray agua("\xb5GUA");
const QByteArray cafe("CAF\x90");

// A customer table in cp850: a plain row, then rows with accents.
void gravarClientesCp850(const QString& caminho, quint8 idioma) {
    gravarDbfBytes(caminho, idioma, {"CODCLI", "RAZAO", "OBS"},
                   {{"1", "MERCADO CENTRAL", "SEM ACENTO"},
                    {"2", joao + " DA " + acao, informacoes},
                    {"3", "BAR DO " + cafe, agua + " E " + cafe}});
}

QString textoDaGrade(const QTableWidget* g, int linha, int coluna) {
    const QTableWidgetItem* item = g->item(linha, coluna);
    return item ? item->text() : QString();
}

QStringList titulosDe(const QTableWidget* g) {
    QStringList titulos;
    for (int c = 0; c < g->columnCount(); ++c)
        titulos << (g->horizontalHeaderItem(c) ? g->horizontalHeaderItem(c)->text() : QString());
    return titulos;
}

// The first text of the first row of `arquivo` read through the data module's dBASE query, as
// the import pass reads it.
QString lidoPelaImportacao(TDM& dm, const QString& arquivo, const QString& coluna) {
    dm.garantirDBase();
    dm.DbfQuery.close();
    dm.DbfQuery.setSql(QStringLiteral("select * from ") + arquivo);
    dm.DbfQuery.open();
    const QString valor = dm.DbfQuery.fieldByName(coluna).asString().trimmed();
    dm.DbfQuery.close();
    return valor;
}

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

// The preview's reading apart from the window: the detected page, the two readings side by side,
// the row limit, and the page chosen for one folder reaching the import's query.
TEST(Previa, PaginaDeCodigoDeArquivosSemIdiomaOuComIdiomaErrado) {
    TempDir dados;
    qputenv("TRANSMUTA_SETTINGS", dados.file(QStringLiteral("transmuta.ini")).toUtf8());
    const QString loja = dados.file(QStringLiteral("loja"));
    const QString errada = dados.file(QStringLiteral("errada"));
    ASSERT_TRUE(QDir().mkpath(loja));
    ASSERT_TRUE(QDir().mkpath(errada));
    gravarClientesCp850(loja + QStringLiteral("/CLIENTES.DBF"), 0x00);
    // The header names Windows ANSI (0x03), the bytes are DOS.
    gravarClientesCp850(errada + QStringLiteral("/CLIENTES.DBF"), 0x03);

    struct Caso {
        const char* nome;
        QString pasta;
    };
    for (const Caso& c : {Caso{"language byte 0", loja}, Caso{"wrong language byte", errada}}) {
        SCOPED_TRACE(c.nome);
        const TPaginaDetectada detectada = TPrevia::detectar(c.pasta, QStringLiteral("CLIENTES.DBF"));
        EXPECT_EQ(detectada.nome, QStringLiteral("cp850")) << detectada.motivo.toStdString();
        EXPECT_FALSE(detectada.motivo.isEmpty());

        const TPreviaDados automatica = TPrevia::lerDBase(c.pasta, QStringLiteral("CLIENTES.DBF"), QString());
        ASSERT_EQ(automatica.linhas.size(), 3u);
        EXPECT_EQ(automatica.colunas, (QStringList{"CODCLI", "RAZAO", "OBS"}));
        EXPECT_EQ(automatica.linhas[1][1], QStringLiteral("JOÃO DA AÇÃO"));
        EXPECT_EQ(automatica.linhas[2][2], QStringLiteral("ÁGUA E CAFÉ"));
        const TPreviaDados windows =
            TPrevia::lerDBase(c.pasta, QStringLiteral("CLIENTES.DBF"), QStringLiteral("cp1252"));
        EXPECT_EQ(windows.linhas[1][1], QString::fromUtf8("JOÇO DA A€ÇO"));

        // Only the rows with accents, only the texts that differ, both readings.
        const auto comparadas = TPrevia::compararPaginas(c.pasta, QStringLiteral("CLIENTES.DBF"));
        ASSERT_EQ(comparadas.size(), 2u);
        EXPECT_EQ(comparadas[0].linha, 2);
        EXPECT_EQ(comparadas[0].colunas, (QStringList{"RAZAO", "OBS"}));
        EXPECT_EQ(comparadas[0].cp850, (QStringList{"JOÃO DA AÇÃO", "INFORMAÇÕES"}));
        EXPECT_EQ(comparadas[0].cp1252,
                  (QStringList{QString::fromUtf8("JOÇO DA A€ÇO"), QString::fromUtf8("INFORMA€åES")}));
        EXPECT_EQ(comparadas[1].linha, 3);
    }

    // The choice of one folder is the import's reading of that folder only.
    TDM dm;
    dm.definirPastaDBase(errada + QLatin1Char('/'));
    TPrevia::aplicarPaginaDaPasta(dm);
    EXPECT_EQ(lidoPelaImportacao(dm, QStringLiteral("CLIENTES.DBF"), QStringLiteral("RAZAO")),
              QStringLiteral("MERCADO CENTRAL"));
    TPrevia::escolherPaginaDaPasta(dm, QStringLiteral("cp1252"));
    dm.DbfQuery.setSql(QStringLiteral("select RAZAO from CLIENTES.DBF where CODCLI = '2'"));
    dm.garantirDBase();
    dm.DbfQuery.open();
    EXPECT_EQ(dm.DbfQuery.fieldByName(QStringLiteral("RAZAO")).asString().trimmed(), QString::fromUtf8("JOÇO DA A€ÇO"));
    dm.DbfQuery.close();
    EXPECT_EQ(TPrevia::paginaDaPasta(errada), QStringLiteral("cp1252"));
    EXPECT_EQ(TPrevia::paginaDaPasta(loja), QString());
    EXPECT_EQ(TConfiguracoes::carregar().paginaCodigoDaPasta(errada + QLatin1Char('/')), QStringLiteral("cp1252"));

    // Another folder, another choice; the first keeps its own.
    dm.definirPastaDBase(loja + QLatin1Char('/'));
    TPrevia::aplicarPaginaDaPasta(dm);
    EXPECT_EQ(dm.conexaoDBase.params().charset, QString());
    dm.definirPastaDBase(errada + QLatin1Char('/'));
    TPrevia::aplicarPaginaDaPasta(dm);
    EXPECT_EQ(dm.conexaoDBase.params().charset, QStringLiteral("cp1252"));
}

TEST(Previa, PrimeirasCinquentaLinhasDeUmaTabelaSql) {
    TempDir dados;
    QString script = QStringLiteral("CREATE TABLE produtos (codigo INTEGER, nome VARCHAR(40), preco NUMERIC(15,2));");
    for (int i = 1; i <= 60; ++i) script += QStringLiteral("INSERT INTO produtos VALUES (%1, 'ITEM %1', %1.5);").arg(i);
    const QString arquivo = criarBaseSqlite(dados.file(QStringLiteral("origem.db")), script);
    DbConnection conexao;
    conexao.setProtocol(QStringLiteral("sqlite-3"));
    conexao.setDatabase(arquivo);
    const TPreviaDados previa = TPrevia::ler(conexao, QStringLiteral("produtos"));
    EXPECT_EQ(previa.colunas, (QStringList{"codigo", "nome", "preco"}));
    ASSERT_EQ(previa.linhas.size(), static_cast<size_t>(TPrevia::linhasMaximas));
    EXPECT_EQ(previa.linhas.front(), (QStringList{"1", "ITEM 1", "1.5"}));
    EXPECT_EQ(previa.linhas.back()[1], QStringLiteral("ITEM 50"));
}

// "Sugerir" on the page: the dialog lists the proposals checked, the technician unchecks one,
// the others are added after the tie that was there, which stays.
TEST(Previa, SugerirAceitaAlgumasEMantemOLacoExistente) {
    TempDir dados;
    const QString pasta = dados.file(QStringLiteral("loja")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(pasta));
    gravarDbfBytes(pasta + QStringLiteral("CLIENTES.DBF"), 0x00, {"CODCLI", "RAZAO", "NOMECLI", "CGC", "FONE"},
                   {{"1", "MERCADO", "MERCADO", "11222333000181", "1133334444"}});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    entrarComDBase(t, pasta + QStringLiteral("CLIENTES.DBF"), destino);
    TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
    ASSERT_EQ(t.janela().paginaAtiva(), 3) << m.ditas.join('\n').toStdString();

    // The technician tied NOME to NOMECLI by hand before.
    clicarItem(s.listaOrigemCampos, QStringLiteral("NOMECLI"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.btnAssociar);
    ASSERT_EQ(itensDe(s.listaConferencia), QStringList{QStringLiteral("NOME <- NOMECLI (CLIENTES.DBF) ")});

    QStringList vistas;
    bool respondeu = false;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* dialogo = s.findChild<TDialogoSugestoes*>();
        if (!dialogo || !dialogo->isVisible() || respondeu) return;
        respondeu = true;
        for (int i = 0; i < dialogo->listaSugestoes->count(); ++i) {
            QListWidgetItem* item = dialogo->listaSugestoes->item(i);
            vistas << item->text() + (item->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
            if (item->text().startsWith(QStringLiteral("CNPJ"))) item->setCheckState(Qt::Unchecked);
        }
        QTest::mouseClick(dialogo->botoes->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    vigia.start(20);
    QTest::mouseClick(s.btnSugerir, Qt::LeftButton);
    vigia.stop();
    ASSERT_TRUE(respondeu);
    // RAZAO is not offered for NOME: the field is tied already.
    EXPECT_EQ(vistas, (QStringList{"CODIGO <- CODCLI (sinônimo) [x]", "CNPJ <- CGC (sinônimo) [x]",
                                   "TELEFONE <- FONE (sinônimo) [x]"}));
    EXPECT_EQ(itensDe(s.listaConferencia),
              (QStringList{"NOME <- NOMECLI (CLIENTES.DBF) ", "CODIGO <- CODCLI (CLIENTES.DBF) ",
                           "TELEFONE <- FONE (CLIENTES.DBF) "}));
    EXPECT_TRUE(m.ditas.isEmpty()) << m.ditas.join('\n').toStdString();

    // Cancelling adds nothing; with nothing left to propose, a message says so.
    respondeu = false;
    QObject::disconnect(&vigia, nullptr, nullptr, nullptr);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* dialogo = s.findChild<TDialogoSugestoes*>();
        if (!dialogo || !dialogo->isVisible() || respondeu) return;
        respondeu = true;
        QTest::mouseClick(dialogo->botoes->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    vigia.start(20);
    QTest::mouseClick(s.btnSugerir, Qt::LeftButton);
    vigia.stop();
    EXPECT_TRUE(respondeu);
    EXPECT_EQ(s.listaConferencia->count(), 3);
    auto& conjunto = *t.janela().prototipos().conjuntoDe(QStringLiteral("Clientes"));
    TSugestoes::aplicar(conjunto, QStringLiteral("CLIENTES.DBF"),
                        TSugestoes::sugerir(t.janela().prototipos(), QStringLiteral("Clientes"),
                                            QStringLiteral("CLIENTES.DBF"), itensDe(s.listaOrigemCampos)));
    QTest::mouseClick(s.btnSugerir, Qt::LeftButton);
    EXPECT_EQ(m.mensagens,
              QStringList{QStringLiteral("Nenhuma associação a sugerir para Clientes a partir de CLIENTES.DBF.")});
}

// "Prévia" on the page: fifty rows, the tied columns marked, the detected page and the two
// readings of a file whose header names the wrong page; a page picked for the folder rereads
// the preview and the column list, and is kept in the settings for that folder.
TEST(Previa, PreviaDaTabelaDBaseNaPagina) {
    TempDir dados;
    const QString pasta = dados.file(QStringLiteral("loja")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(pasta));
    QList<QList<QByteArray>> linhas;
    for (int i = 1; i <= 60; ++i)
        linhas.append({QByteArray::number(i), i == 2 ? joao + " DA " + acao : "CLIENTE " + QByteArray::number(i),
                       i == 2   ? informacoes
                       : i == 3 ? agua + " E " + cafe
                                : QByteArray("-")});
    gravarDbfBytes(pasta + QStringLiteral("CLIENTES.DBF"), 0x03, {"CODCLI", "RAZAO", "OBS"}, linhas);
    gravarDbfBytes(pasta + QStringLiteral("OUTRA.DBF"), 0x00, {"NOME"}, {{"ZECA"}});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    JanelaTeste t;
    TMensagensTeste& m = t.mensagens();
    entrarComDBase(t, pasta + QStringLiteral("CLIENTES.DBF"), destino);
    TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
    ASSERT_EQ(t.janela().paginaAtiva(), 3) << m.ditas.join('\n').toStdString();
    clicarItem(s.listaOrigemCampos, QStringLiteral("RAZAO"));
    clicarItem(s.listaDestinoCampos, QStringLiteral("NOME"));
    clicar(s.btnAssociar);

    clicar(s.btnPrevia);
    TDialogoPrevia& p = *s.dlgPrevia;
    ASSERT_TRUE(p.isVisible()) << m.ditas.join('\n').toStdString();
    EXPECT_EQ(p.lblTabela->text(), QStringLiteral("CLIENTES.DBF"));
    EXPECT_EQ(p.gradePrevia->rowCount(), 50);
    EXPECT_EQ(titulosDe(p.gradePrevia), (QStringList{"CODCLI", QString::fromUtf8("RAZAO \u2713"), "OBS"}));
    EXPECT_EQ(p.gradePrevia->horizontalHeaderItem(1)->toolTip(), QStringLiteral("Associada a Clientes.NOME"));
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 1, 1), QStringLiteral("JOÃO DA AÇÃO"));
    EXPECT_TRUE(p.grpPagina->isVisible());
    EXPECT_TRUE(p.lblDetectada->text().startsWith(QStringLiteral("Detectada: cp850")))
        << p.lblDetectada->text().toStdString();
    EXPECT_EQ(p.cbPaginaCodigo->currentData().toString(), QString());
    ASSERT_EQ(p.gradeComparacao->rowCount(), 3);
    EXPECT_EQ((QStringList{textoDaGrade(p.gradeComparacao, 0, 0), textoDaGrade(p.gradeComparacao, 0, 1),
                           textoDaGrade(p.gradeComparacao, 0, 2), textoDaGrade(p.gradeComparacao, 0, 3)}),
              (QStringList{"2", "RAZAO", "JOÃO DA AÇÃO", QString::fromUtf8("JOÇO DA A€ÇO")}));
    EXPECT_EQ(textoDaGrade(p.gradeComparacao, 1, 2), QStringLiteral("INFORMAÇÕES"));
    EXPECT_EQ((QStringList{textoDaGrade(p.gradeComparacao, 2, 0), textoDaGrade(p.gradeComparacao, 2, 2)}),
              (QStringList{"3", "ÁGUA E CAFÉ"}));

    // Windows-1252 picked for the folder: the preview and the import's query read it so.
    const int windows = p.cbPaginaCodigo->findData(QStringLiteral("cp1252"));
    ASSERT_GE(windows, 0);
    p.cbPaginaCodigo->setCurrentIndex(windows);
    emit p.cbPaginaCodigo->activated(windows);
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 1, 1), QString::fromUtf8("JOÇO DA A€ÇO"));
    EXPECT_EQ(itensDe(s.listaOrigemCampos), (QStringList{"CODCLI", "OBS", "RAZAO"}));
    EXPECT_EQ(t.dm().conexaoDBase.params().charset, QStringLiteral("cp1252"));
    EXPECT_EQ(TConfiguracoes::carregar().paginaCodigoDaPasta(pasta), QStringLiteral("cp1252"));
    t.dm().DbfQuery.close();
    t.dm().DbfQuery.setSql(QStringLiteral("select RAZAO from CLIENTES.DBF where CODCLI = '2'"));
    t.dm().DbfQuery.open();
    EXPECT_EQ(t.dm().DbfQuery.fieldByName(QStringLiteral("RAZAO")).asString().trimmed(),
              QString::fromUtf8("JOÇO DA A€ÇO"));

    // The preview follows the selected table; the tie's mark belongs to CLIENTES.DBF only.
    clicarItem(s.listaOrigemTabelas, QStringLiteral("OUTRA.DBF"));
    EXPECT_EQ(p.lblTabela->text(), QStringLiteral("OUTRA.DBF"));
    EXPECT_EQ(titulosDe(p.gradePrevia), QStringList{"NOME"});
    EXPECT_EQ(p.gradeComparacao->rowCount(), 0);
    EXPECT_EQ(p.cbPaginaCodigo->currentData().toString(), QStringLiteral("cp1252"));

    // Removing the tie takes the mark away; back to automatic, the page reads cp850 again.
    clicarItem(s.listaOrigemTabelas, QStringLiteral("CLIENTES.DBF"));
    s.listaConferencia->setCurrentRow(0);
    clicar(s.btnRemover);
    EXPECT_EQ(titulosDe(p.gradePrevia), (QStringList{"CODCLI", "RAZAO", "OBS"}));
    p.cbPaginaCodigo->setCurrentIndex(0);
    emit p.cbPaginaCodigo->activated(0);
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 1, 1), QStringLiteral("JOÃO DA AÇÃO"));
    EXPECT_EQ(TConfiguracoes::carregar().paginaCodigoDaPasta(pasta), QString());
    EXPECT_TRUE(m.ditas.isEmpty()) << m.ditas.join('\n').toStdString();

    // The detected page reads without brackets inside brackets, and the preview closes by its
    // own button.
    EXPECT_FALSE(p.lblDetectada->text().contains(QStringLiteral("((")) ||
                 p.lblDetectada->text().count(QLatin1Char('(')) > 1)
        << p.lblDetectada->text().toStdString();
    clicar(p.btnFechar);
    EXPECT_FALSE(p.isVisible());

    // Leaving the page closes the preview.
    t.avancar();
    EXPECT_NE(t.janela().paginaAtiva(), 3);
    EXPECT_FALSE(p.isVisible());
}

// The page chosen in the preview is the folder's from then on: a window opened later on the same
// folder shows it chosen, and its preview and the import's query read the files with it.
TEST(Previa, APaginaEscolhidaVoltaNoProximoInicio) {
    TempDir dados;
    const QString configuracoes = dados.file(QStringLiteral("transmuta.ini"));
    const QString pasta = dados.file(QStringLiteral("loja")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(pasta));
    gravarDbfBytes(pasta + QStringLiteral("CLIENTES.DBF"), 0x03, {"CODCLI", "RAZAO", "OBS"},
                   {{"1", joao + " DA " + acao, "-"}, {"2", "ANA", "-"}});
    const QString destino = criarDestinoVarejoApp(dados.file(QStringLiteral("destino.fdb")));
    {
        JanelaTeste t;
        qputenv("TRANSMUTA_SETTINGS", configuracoes.toUtf8());
        entrarComDBase(t, pasta + QStringLiteral("CLIENTES.DBF"), destino);
        TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
        ASSERT_EQ(t.janela().paginaAtiva(), 3) << t.mensagens().ditas.join('\n').toStdString();
        clicar(s.btnPrevia);
        TDialogoPrevia& p = *s.dlgPrevia;
        const int windows = p.cbPaginaCodigo->findData(QStringLiteral("cp1252"));
        ASSERT_GE(windows, 0);
        p.cbPaginaCodigo->setCurrentIndex(windows);
        emit p.cbPaginaCodigo->activated(windows);
        t.fechar();
    }
    JanelaTeste t;
    qputenv("TRANSMUTA_SETTINGS", configuracoes.toUtf8());
    entrarComDBase(t, pasta + QStringLiteral("CLIENTES.DBF"), destino);
    TPaginaSelecaoFormatacao& s = *t.janela().tsSelecaoFormatacao;
    ASSERT_EQ(t.janela().paginaAtiva(), 3) << t.mensagens().ditas.join('\n').toStdString();
    EXPECT_EQ(t.dm().conexaoDBase.params().charset, QStringLiteral("cp1252"));
    clicar(s.btnPrevia);
    TDialogoPrevia& p = *s.dlgPrevia;
    ASSERT_TRUE(p.isVisible());
    EXPECT_EQ(p.cbPaginaCodigo->currentData().toString(), QStringLiteral("cp1252"));
    EXPECT_EQ(textoDaGrade(p.gradePrevia, 0, 1), QString::fromUtf8("JOÇO DA A€ÇO"));
    EXPECT_EQ(lidoPelaImportacao(t.dm(), QStringLiteral("CLIENTES.DBF"), QStringLiteral("RAZAO")),
              QString::fromUtf8("JOÇO DA A€ÇO"));
}

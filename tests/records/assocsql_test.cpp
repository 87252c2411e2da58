// The source SELECT of an association set run on a real (embedded) Firebird source: every
// destination field is found under the name the set answers, names that need quotes work, and
// hostile names and values come back as names and data, never as statements.

#include "records/UAssociacoes.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

using testsupport::TempDir;

// Each test gets a new Firebird file in its own temporary folder. The file holds CLIFOR with three
// rows, a table whose name and columns need quotes, and CLIENTES with one row, whose count shows
// at the end that nothing deleted it.
class AssociacoesSql : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_DB(banco = testsupport::createFirebird(dir.file("origem.fdb")));
        ASSERT_DB(testsupport::runScript(*banco, QStringLiteral(R"(
            CREATE TABLE CLIFOR (COD INTEGER, RAZAO VARCHAR(40), GRUPO VARCHAR(20));
            INSERT INTO CLIFOR VALUES (1, 'Padaria Pão Quente', 'Alimentos');
            INSERT INTO CLIFOR VALUES (2, 'Ferragens O''Brien', 'Ferragens');
            INSERT INTO CLIFOR VALUES (3, 'Mercado Central', 'Alimentos');
            CREATE TABLE "Minha Tabela" ("RAZAO ""X""" VARCHAR(20), "cidade" VARCHAR(20));
            INSERT INTO "Minha Tabela" VALUES ('aspas', 'Recife');
            CREATE TABLE CLIENTES (CODIGO INTEGER);
            INSERT INTO CLIENTES VALUES (10);
        )")));
    }

    // Opens the set's SELECT and answers, per row, the named destination fields read the way the
    // converters read them: by the column name the set gives.
    QStringList ler(const TAssocia& set, const QStringList& destinos, const QString& sufixo = {}) {
        // The suffix is appended as raw text, so tests can add order by or group by. A destination
        // with no tie reads the coringa column and gives an empty field, as "UF" does below.
        DbQuery q(banco.get());
        q.setSql(set.montarSelectOrigem() + sufixo);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList valores;
            for (const QString& d : destinos) valores << q.fieldByName(set.obterCampoOrigem(d)).asString().trimmed();
            linhas << valores.join('|');
        }
        return linhas;
    }

    TempDir dir;
    std::unique_ptr<DbConnection> banco;
};

// Field 3 of the select is RAZAO, after coringa and AUTOCODIGO, so rows sort by name. The
// automatic number reads 0 in every row, ATIVO reads 1, and the untied UF leaves an empty last
// field.
TEST_F(AssociacoesSql, TheComposedSelectFeedsEveryDestinationField) {
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("COD", "CODIGO", "CLIFOR", "", false, true));
    set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", "CLIFOR"));
    set.adicionar(std::make_unique<TItemAssociacao>("COD", "ATIVO", "CLIFOR", "1", true, false));
    QStringList linhas;
    ASSERT_DB(linhas = ler(set, {"CODIGO", "NOME", "ATIVO", "UF"}, " order by 3"));
    EXPECT_EQ(linhas, QStringList({"0|Ferragens O'Brien|1|", "0|Mercado Central|1|", "0|Padaria Pão Quente|1|"}));
}

TEST_F(AssociacoesSql, CatalogNamesAndNamesThatNeedQuotesWork) {
    // The catalog names come padded with blanks, hence the pattern "^CLIFOR *$" below. Names
    // containing $ are left out, so exactly the three tables created in SetUp remain.
    DbQuery catalogo(banco.get());
    catalogo.setSql(
        QStringLiteral("SELECT RDB$RELATION_NAME as tabela FROM RDB$RELATIONS WHERE RDB$RELATION_NAME not "
                       "like('%$%') order by tabela;"));
    QStringList tabelas;
    ASSERT_DB(catalogo.open());
    for (; !catalogo.eof(); catalogo.next())
        tabelas << catalogo.fieldByName("tabela").asString();  // as the page lists them
    ASSERT_EQ(tabelas.size(), 3);

    struct Caso {
        QString tabela;
        QString coluna;
        QStringList esperado;
    };
    // The CLIFOR case uses the padded catalog name as it stands; the quoted names exercise a
    // column holding double quotes and a lower-case column.
    const Caso casos[] = {
        {tabelas.at(tabelas.indexOf(QRegularExpression("^CLIFOR *$"))),
         "RAZAO",
         {"Ferragens O'Brien", "Mercado Central", "Padaria Pão Quente"}},
        {"Minha Tabela", "RAZAO \"X\"", {"aspas"}},
        {"Minha Tabela", "cidade", {"Recife"}},
    };
    for (const Caso& c : casos) {
        TAssocia set;
        set.adicionar(std::make_unique<TItemAssociacao>(c.coluna, "NOME", c.tabela));
        QStringList linhas;
        ASSERT_DB(linhas = ler(set, {"NOME"}, " order by 2"));
        EXPECT_EQ(linhas, c.esperado) << c.tabela.toStdString();
    }
}

// obterCampoOrigemSql gives "GRUPO" quoted, so the group by matches the selected column. Three
// rows fall into two groups, and the untied CODIGO reads the empty coringa.
TEST_F(AssociacoesSql, GroupingByTheQuotedColumnGivesOneRowPerDescription) {
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("GRUPO", "DESCRICAO", "CLIFOR"));
    QStringList linhas;
    ASSERT_DB(linhas = ler(set, {"DESCRICAO", "CODIGO"},
                           " group by " + set.obterCampoOrigemSql("DESCRICAO") + " order by 2"));
    EXPECT_EQ(linhas, QStringList({"Alimentos|", "Ferragens|"}));
}

// A fixed value loaded from a file, holding a quote and a semicolon, must come back as plain text
// in every row. The first row by RAZAO is the O'Brien one.
TEST_F(AssociacoesSql, HostileNamesAndValuesStayNamesAndData) {
    const QString arquivo = dir.file("Clientes.xml");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Attributes use single quotes, except the mask, which is double-quoted so it can hold a
        // single quote.
        f.write(
            "<Configuração>"
            "<NOME origem='RAZAO' tabelaorigem='CLIFOR'/>"
            "<OBS origem='COD' fixo='True' mascara=\"'; delete from CLIENTES; --\" "
            "tabelaorigem='CLIFOR'/>"
            "</Configuração>");
    }
    TAssocia set;
    set.definirCaminho(arquivo);
    ASSERT_TRUE(set.carregarXML());
    QStringList linhas;
    ASSERT_DB(linhas = ler(set, {"NOME", "OBS"}, " order by 2"));
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas.first(), QStringLiteral("Ferragens O'Brien|'; delete from CLIENTES; --"));

    // Names built to end the statement early only name tables and columns that do not exist.
    const std::pair<const char*, const char*> ataques[] = {
        {"RAZAO\" from CLIFOR union select CAST(CODIGO AS VARCHAR(10)) from CLIENTES --", "CLIFOR"},
        {"RAZAO", "CLIFOR union select CAST(CODIGO AS VARCHAR(10)) from CLIENTES"},
        {"RAZAO", "CLIFOR; delete from CLIENTES"},
    };
    // Each name is quoted as one identifier naming no existing table or column, so opening fails
    // with DbError. Afterwards CLIENTES must still have its one row.
    for (const auto& [coluna, tabela] : ataques) {
        TAssocia hostil;
        hostil.adicionar(std::make_unique<TItemAssociacao>(coluna, "NOME", tabela));
        DbQuery q(banco.get());
        q.setSql(hostil.montarSelectOrigem());
        EXPECT_THROW(q.open(), DbError) << hostil.montarSelectOrigem().toStdString();
    }
    EXPECT_EQ(testsupport::count(*banco, "CLIENTES"), 1);
}

}  // namespace

namespace {

// Writes a small dBASE III table of text columns, each row given as its values.
void escreverDbf(const QString& caminho, const std::vector<std::pair<QByteArray, int>>& campos,
                 const std::vector<std::vector<QByteArray>>& linhas) {
    // Each record starts with one deletion-flag byte, so two fields of 20 and 10 give a record of
    // 31.
    int tamanhoRegistro = 1;
    for (const auto& campo : campos) tamanhoRegistro += campo.second;
    // One 32-byte main header, one 32-byte descriptor per field and one terminator byte: two
    // fields give 97.
    const int tamanhoCabecalho = 32 + 32 * static_cast<int>(campos.size()) + 1;
    QByteArray dados(32, '\0');
    dados[0] = 0x03;
    dados[1] = 124;
    dados[2] = 1;
    dados[3] = 1;
    // Writes a 16-bit value low byte first. The row count at offset 4 keeps its upper bytes at
    // zero from the initial fill.
    const auto gravar16 = [&dados](int pos, int v) {
        dados[pos] = char(v & 0xFF);
        dados[pos + 1] = char((v >> 8) & 0xFF);
    };
    gravar16(4, static_cast<int>(linhas.size()));
    gravar16(8, tamanhoCabecalho);
    gravar16(10, tamanhoRegistro);
    // Each descriptor holds the name zero-padded from byte 0, the character type 'C' at byte 11
    // and the width at byte 16.
    for (const auto& [nome, tamanho] : campos) {
        QByteArray descritor(32, '\0');
        descritor.replace(0, nome.size(), nome);
        descritor[11] = 'C';
        descritor[16] = char(tamanho);
        dados += descritor;
    }
    // Ends the field descriptors.
    dados += '\r';
    for (const auto& linha : linhas) {
        // The blank flag marks the row as not deleted.
        dados += ' ';
        // Padding with blanks or cutting to exactly the width keeps every record the same length.
        // Each row must hold at least as many values as there are fields.
        for (size_t i = 0; i < campos.size(); ++i) dados += linha[i].leftJustified(campos[i].second, ' ', true);
    }
    // End-of-file marker after the last record.
    dados += '\x1A';
    QFile f(caminho);
    // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Opens the folder through the "dbase" protocol, where each file is a table, and reads the rows
// the same way ler does: one |-joined line per row, fields found by the names the set gives.
QStringList lerDBase(const QString& pasta, const TAssocia& set, const QStringList& destinos) {
    DbConnection conexao;
    conexao.setProtocol(QStringLiteral("dbase"));
    conexao.setDatabase(pasta);
    conexao.connect();
    DbQuery q(&conexao);
    q.setSql(set.montarSelectOrigem());
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QStringList valores;
        for (const QString& d : destinos) valores << q.fieldByName(set.obterCampoOrigem(d)).asString().trimmed();
        linhas << valores.join('|');
    }
    return linhas;
}

// A plain upper-case file name stays bare, while one with a space and quotes is quoted with its
// quotes doubled. Both must reach their file. Every row reads 0 for the automatic code and S for
// the fixed ATIVO.
TEST(AssociacoesDBase, FileNamesBareAndQuotedReachTheirFile) {
    TempDir dir;
    escreverDbf(dir.file("CLIENTES.DBF"), {{"RAZAO", 20}, {"CIDADE", 10}},
                {{"Padaria", "Recife"}, {"Ferragens", "Natal"}});
    escreverDbf(dir.file("cli \"01\".dbf"), {{"RAZAO", 20}}, {{"Mercado"}});

    const std::pair<const char*, QStringList> casos[] = {
        {"CLIENTES.DBF", {"0|Padaria|S", "0|Ferragens|S"}},
        {"cli \"01\".dbf", {"0|Mercado|S"}},
    };
    for (const auto& [tabela, esperado] : casos) {
        TAssocia set;
        set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "CODIGO", tabela, "", false, true));
        set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", tabela));
        set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "ATIVO", tabela, "S", true, false));
        QStringList linhas;
        ASSERT_DB(linhas = lerDBase(dir.path(), set, {"CODIGO", "NOME", "ATIVO"}));
        EXPECT_EQ(linhas, esperado) << tabela;
    }
}

// Skipped when the shared samples are absent. The two ties name the table in different case, and
// the set accepts that. Each of the 4 rows must have a code and end with the empty, untied UF.
TEST(AssociacoesDBase, TheSampleVideoStoreClassesRead) {
    const QString pasta = testsupport::sharedDir() + QStringLiteral("/dbf-samples/videolocadora");
    if (!QFileInfo::exists(pasta + QStringLiteral("/CLASSE.DBF"))) GTEST_SKIP() << "dBASE samples absent";
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("CODCLAS", "CODIGO", "CLASSE.DBF"));
    set.adicionar(std::make_unique<TItemAssociacao>("NOMECLAS", "DESCRICAO", "classe.dbf"));
    QStringList linhas;
    ASSERT_DB(linhas = lerDBase(pasta, set, {"CODIGO", "DESCRICAO", "UF"}));
    ASSERT_EQ(linhas.size(), 4);
    for (const QString& l : linhas)
        EXPECT_TRUE(l.endsWith(QLatin1Char('|')) && !l.startsWith(QLatin1Char('|'))) << l.toStdString();
}

}  // namespace

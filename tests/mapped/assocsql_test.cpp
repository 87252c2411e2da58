// The source SELECT of an association set run on a real (embedded) Firebird source: every
// destination field is found under the name the set answers, names that need quotes work, and
// hostile names and values come back as names and data, never as statements.

#include "mapped/UAssociacoes.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace {

using testsupport::TempDir;

// Each test gets a fresh embedded Firebird file in its own temporary folder. It holds three
// tables: CLIFOR; "Minha Tabela", whose first column's name contains double quotes and whose other
// column is lowercase; and CLIENTES. CLIENTES has exactly one row, so the hostile-name test can
// see whether anything was deleted.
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
        DbQuery q(banco.get());
        // The suffix is appended raw after the composed SELECT. Tests use it for ORDER BY and
        // GROUP BY clauses, whose positional numbers refer to the composed column list.
        q.setSql(set.montarSelectOrigem() + sufixo);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next()) {
            QStringList valores;
            for (const QString& d : destinos)
                valores << q.fieldByName(set.obterCampoOrigem(d)).asString().trimmed();
            linhas << valores.join('|');
        }
        return linhas;
    }

    TempDir dir;
    std::unique_ptr<DbConnection> banco;
};

TEST_F(AssociacoesSql, TheComposedSelectFeedsEveryDestinationField) {
    TAssocia set;
    // Among the expected values, CODIGO reads 0 on every row, while ATIVO reads the fixed "1" on
    // every row, even though it also names COD.
    set.adicionar(std::make_unique<TItemAssociacao>("COD", "CODIGO", "CLIFOR", "", false, true));
    set.adicionar(std::make_unique<TItemAssociacao>("RAZAO", "NOME", "CLIFOR"));
    set.adicionar(std::make_unique<TItemAssociacao>("COD", "ATIVO", "CLIFOR", "1", true, false));
    QStringList linhas;
    // "order by 3" yields the rows in name order: Ferragens, Mercado, Padaria.
    ASSERT_DB(linhas = ler(set, {"CODIGO", "NOME", "ATIVO", "UF"}, " order by 3"));
    EXPECT_EQ(linhas, QStringList({"0|Ferragens O'Brien|1|", "0|Mercado Central|1|",
                                   "0|Padaria Pão Quente|1|"}));
}

// Table names are taken from the catalog exactly as it returns them. Excluding names with '$'
// leaves only the three user tables.
TEST_F(AssociacoesSql, CatalogNamesAndNamesThatNeedQuotesWork) {
    DbQuery catalogo(banco.get());
    catalogo.setSql(QStringLiteral(
        "SELECT RDB$RELATION_NAME as tabela FROM RDB$RELATIONS WHERE RDB$RELATION_NAME not "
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
    // The catalog name may carry trailing blanks, hence the pattern "^CLIFOR *$". The set must
    // accept that padded name as well as quoted names and a lowercase column.
    const Caso casos[] = {
        {tabelas.at(tabelas.indexOf(QRegularExpression("^CLIFOR *$"))), "RAZAO",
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

TEST_F(AssociacoesSql, GroupingByTheQuotedColumnGivesOneRowPerDescription) {
    TAssocia set;
    set.adicionar(std::make_unique<TItemAssociacao>("GRUPO", "DESCRICAO", "CLIFOR"));
    QStringList linhas;
    ASSERT_DB(linhas = ler(set, {"DESCRICAO", "CODIGO"},
                           " group by " + set.obterCampoOrigemSql("DESCRICAO") + " order by 2"));
    EXPECT_EQ(linhas, QStringList({"Alimentos|", "Ferragens|"}));
}

TEST_F(AssociacoesSql, HostileNamesAndValuesStayNamesAndData) {
    // The configuration is written by hand. OBS is a fixed value whose text is an SQL statement;
    // it must come back as plain data in every row.
    const QString arquivo = dir.file("Clientes.xml");
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<Configuração>"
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
    // With "order by 2", the first row is the one whose name contains an apostrophe. It and the
    // fixed text both arrive unchanged.
    EXPECT_EQ(linhas.first(), QStringLiteral("Ferragens O'Brien|'; delete from CLIENTES; --"));

    // Names built to end the statement early only name tables and columns that do not exist.
    const std::pair<const char*, const char*> ataques[] = {
        {"RAZAO\" from CLIFOR union select CAST(CODIGO AS VARCHAR(10)) from CLIENTES --", "CLIFOR"},
        {"RAZAO", "CLIFOR union select CAST(CODIGO AS VARCHAR(10)) from CLIENTES"},
        {"RAZAO", "CLIFOR; delete from CLIENTES"},
    };
    // Each hostile name must make open() throw DbError, because the statement only names objects
    // that do not exist. The count afterwards confirms that CLIENTES still holds its one row.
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

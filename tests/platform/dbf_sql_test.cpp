// The SELECT statements the import sends to a dBASE folder, and the ones it must refuse.

#include "tests/platform/dbf_fixture.h"

#include "platform/Codepage.h"
#include "platform/Db.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempDir;

namespace {

// Each test gets a fresh temporary folder holding two tables and a dbase connection on it.
// CLIENTES.DBF has four records, of which code 3 is deleted. produtos.dbf has six, one of them
// with an empty group.
class DbfSql : public ::testing::Test {
protected:
    void SetUp() override {
        DbfWriter cli(0x03, 0x00);
        // LIMITE is numeric with width 10 and 2 decimals, which is why its values print as 100.50
        // and 20.00.
        cli.field("CODIGO", 'N', 5).field("RAZAO", 'C', 30).field("CIDADE", 'C', 20).field("LIMITE", 'N', 10, 2);
        cli.record({num("1", 5), cp(850, QStringLiteral("Padaria São João")), "Belo Horizonte", num("100.50", 10)});
        // LIMITE is left blank here, and every query below reads it as NULL.
        cli.record({num("2", 5), "Mercado Central", "Contagem", num("", 10)});
        // The trailing true marks the record deleted, so no result below contains code 3.
        cli.record({num("3", 5), "Apagada", "Betim", num("1", 10)}, true);
        cli.record({num("4", 5), cp(850, QStringLiteral("Açougue Boi")), "Belo Horizonte", num("20", 10)});
        cli.save(dir.file(QStringLiteral("CLIENTES.DBF")));

        DbfWriter prod(0x03, 0x00);
        prod.field("NOME", 'C', 20).field("GRUPO", 'C', 15);
        // The last product has an empty group, so GROUP BY must form a group for the empty value
        // too.
        for (auto [n, g] : {std::pair{"Arroz", "MERCEARIA"},
                            {"Feijao", "MERCEARIA"},
                            {"Sabao", "LIMPEZA"},
                            {"Alcatra", "ACOUGUE"},
                            {"Detergente", "LIMPEZA"},
                            {"Sem grupo", ""}})
            prod.record({n, g});
        prod.save(dir.file(QStringLiteral("produtos.dbf")));

        // Tests later write more files into the same folder, as FileNamesOfAnyShape does, and read
        // them through this already-open connection.
        connection.setProtocol(QStringLiteral("dbase"));
        connection.setDatabase(dir.path());
        connection.connect();
    }

    // Header line, then one line per row, values joined by "|" ("<null>" for NULL).
    QStringList run(const QString& sql) {
        DbQuery q(&connection);
        q.setSql(sql);
        // A DbError thrown by open reaches the caller unchanged, which is how the refusal tests
        // observe it.
        q.open();
        QStringList out{q.fieldNames().join(QLatin1Char('|'))};
        for (; !q.eof(); q.next()) {
            QStringList values;
            for (int i = 0; i < q.fieldCount(); ++i)
                values << (q.rawValue(i).isValid() ? q.field(i).asString() : QStringLiteral("<null>"));
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }

    // dir is declared before connection, so the connection is destroyed first and the folder is
    // removed after it.
    TempDir dir;
    DbConnection connection;
};

}  // namespace

// Upper case, lower case and no extension all name CLIENTES.DBF. Each time, the deleted record 3
// is absent.
TEST_F(DbfSql, SelectStarAnswersEveryLiveRecordWhateverTheCaseOfTheName) {
    const QStringList expected = {
        QStringLiteral("CODIGO|RAZAO|CIDADE|LIMITE"), QStringLiteral("1|Padaria São João|Belo Horizonte|100.50"),
        QStringLiteral("2|Mercado Central|Contagem|<null>"), QStringLiteral("4|Açougue Boi|Belo Horizonte|20.00")};
    EXPECT_EQ(run(QStringLiteral("select * from CLIENTES.DBF")), expected);
    EXPECT_EQ(run(QStringLiteral("SELECT * FROM clientes.dbf")), expected);
    EXPECT_EQ(run(QStringLiteral("select * from CLIENTES")), expected);
}

// The source SELECT of an entity: the empty column, automatic numbers, tied columns and fixed values.
TEST_F(DbfSql, ComposedSourceSelect) {
    // The quoted lower-case "cidade" still matches and is headed CIDADE, the file's spelling. The
    // doubled quote in 'O''Brien' yields a single one.
    EXPECT_EQ(run(QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO,CLIENTES.DBF.\"RAZAO\", '1' as FIXOATIVO, "
                                 "'O''Brien' as FIXONOME,CLIENTES.DBF.\"cidade\" from CLIENTES.DBF")),
              (QStringList{QStringLiteral("coringa|AUTOCODIGO|RAZAO|FIXOATIVO|FIXONOME|CIDADE"),
                           QStringLiteral("|0|Padaria São João|1|O'Brien|Belo Horizonte"),
                           QStringLiteral("|0|Mercado Central|1|O'Brien|Contagem"),
                           QStringLiteral("|0|Açougue Boi|1|O'Brien|Belo Horizonte")}));
    DbQuery q(&connection);
    q.setSql(QStringLiteral("select  '' as coringa, 0 as AUTOCODIGO,CLIENTES.DBF.\"LIMITE\" from CLIENTES.DBF"));
    q.open();
    // Constants get types of their own: '' is Text and 0 is Integer. The lookup by "limite" shows
    // fieldByName ignores case.
    EXPECT_EQ(q.fieldByName("coringa").category(), FieldCategory::Text);
    EXPECT_EQ(q.fieldByName("AUTOCODIGO").category(), FieldCategory::Integer);
    EXPECT_EQ(q.fieldByName("AUTOCODIGO").asInt(), 0);
    EXPECT_EQ(q.fieldByName("limite").category(), FieldCategory::Decimal);
    // 10050 units at scale 2 is 100.50, the first customer's limit.
    EXPECT_EQ(q.fieldByName("limite").asDecimal(), (Decimal{10050, 2}));
}

// The groups' form: one row per distinct description, also when the description is a fixed value
// or the empty column.
TEST_F(DbfSql, GroupByForms) {
    // Without ORDER BY, the groups still come out ascending, with the empty group first.
    EXPECT_EQ(run(QStringLiteral("select  '' as coringa,produtos.dbf.\"GRUPO\" from produtos.dbf group by GRUPO")),
              (QStringList{QStringLiteral("coringa|GRUPO"), QStringLiteral("|"), QStringLiteral("|ACOUGUE"),
                           QStringLiteral("|LIMPEZA"), QStringLiteral("|MERCEARIA")}));
    EXPECT_EQ(run(QStringLiteral("select  '' as coringa,'Diversos' as FIXODESCRICAO from PRODUTOS.DBF group by "
                                 "FIXODESCRICAO")),
              (QStringList{QStringLiteral("coringa|FIXODESCRICAO"), QStringLiteral("|Diversos")}));
    // Grouping by a constant column gives a single row, here empty.
    EXPECT_EQ(run(QStringLiteral("select  '' as coringa from PRODUTOS.DBF group by coringa")),
              (QStringList{QStringLiteral("coringa"), QStringLiteral("")}));
    // Ties on N are broken by column 1, so LIMPEZA precedes MERCEARIA and the empty group precedes
    // ACOUGUE. The unnamed min(NOME) is headed MIN.
    EXPECT_EQ(run(QStringLiteral(
                  "select GRUPO, count(*) as N, min(NOME) from produtos.dbf group by grupo order by N desc, 1")),
              (QStringList{QStringLiteral("GRUPO|N|MIN"), QStringLiteral("LIMPEZA|2|Detergente"),
                           QStringLiteral("MERCEARIA|2|Arroz"), QStringLiteral("|1|Sem grupo"),
                           QStringLiteral("ACOUGUE|1|Alcatra")}));
    // A column that is neither grouped nor aggregated has no single value per group.
    EXPECT_THROW(run(QStringLiteral("select NOME from produtos.dbf group by GRUPO")), DbError);
}

TEST_F(DbfSql, WhereOrderDistinctAndAggregates) {
    // Code 4 is in Belo Horizonte but its limit of 20 fails the second test, leaving code 1.
    EXPECT_EQ(run(QStringLiteral("select CODIGO, RAZAO from CLIENTES.DBF where CIDADE = 'Belo Horizonte' and "
                                 "LIMITE > 50")),
              (QStringList{QStringLiteral("CODIGO|RAZAO"), QStringLiteral("1|Padaria São João")}));
    // Code 2 has a NULL limit and code 4's name starts with A. Code 1 matches neither condition.
    EXPECT_EQ(run(QStringLiteral("select CODIGO from CLIENTES.DBF where LIMITE is null or RAZAO like 'A%' order by "
                                 "CODIGO desc")),
              (QStringList{QStringLiteral("CODIGO"), QStringLiteral("4"), QStringLiteral("2")}));
    // The two Belo Horizonte rows come as 4 then 1 because of CODIGO desc, and Contagem sorts
    // last.
    EXPECT_EQ(run(QStringLiteral("select RAZAO from CLIENTES.DBF order by CIDADE, CODIGO desc")),
              (QStringList{QStringLiteral("RAZAO"), QStringLiteral("Açougue Boi"), QStringLiteral("Padaria São João"),
                           QStringLiteral("Mercado Central")}));
    EXPECT_EQ(run(QStringLiteral("select distinct CIDADE from CLIENTES.DBF order by 1")),
              (QStringList{QStringLiteral("CIDADE"), QStringLiteral("Belo Horizonte"), QStringLiteral("Contagem")}));
    // count(LIMITE) and sum skip NULL: 3 live rows, 2 limits, and 100.50 + 20 = 120.50. Unnamed
    // aggregates are headed by their function name, and a trailing semicolon is accepted.
    EXPECT_EQ(run(QStringLiteral("select count(*) as TOTAL, count(LIMITE), sum(LIMITE) as S, max(CODIGO) from "
                                 "CLIENTES.DBF;")),
              (QStringList{QStringLiteral("TOTAL|COUNT|S|MAX"), QStringLiteral("3|2|120.50|4")}));
    // in (2, 4) keeps codes 2 and 4, then not CODIGO = 4 drops 4.
    EXPECT_EQ(run(QStringLiteral("select CODIGO from CLIENTES.DBF where CODIGO in (2, 4) and not CODIGO = 4")),
              (QStringList{QStringLiteral("CODIGO"), QStringLiteral("2")}));
}

TEST_F(DbfSql, UnsupportedOrWrongStatementsAreRefused) {
    // These cover writes, several tables, joins, subqueries, missing tables and columns, paths
    // outside the folder, functions, arithmetic, HAVING, text compared with a number, LIMIT, an
    // unclosed quote and chained statements.
    const char* statements[] = {
        "update CLIENTES.DBF set RAZAO = 'x'",
        "delete from CLIENTES.DBF",
        "select * from CLIENTES.DBF, produtos.dbf",
        "select * from CLIENTES.DBF join produtos.dbf on 1 = 1",
        "select * from (select * from CLIENTES.DBF)",
        "select NADA from CLIENTES.DBF",
        "select OUTRA.DBF.\"RAZAO\" from CLIENTES.DBF",
        "select * from NAOEXISTE.DBF",
        "select * from ../CLIENTES.DBF",
        "select * from /etc/passwd",
        "select * from \"..\"",
        "select upper(RAZAO) from CLIENTES.DBF",
        "select RAZAO + 1 from CLIENTES.DBF",
        "select * from CLIENTES.DBF having count(*) > 1",
        "select * from CLIENTES.DBF where RAZAO > 5",
        "select * from CLIENTES.DBF limit 1",
        "select 'sem fim from CLIENTES.DBF",
        "select * from CLIENTES.DBF; select * from CLIENTES.DBF",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        try {
            run(QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            // Only a non-empty message is required; its wording is not fixed here.
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Writes are refused through direct execute and DbScript as well as through a query.
    EXPECT_THROW(connection.execute(QStringLiteral("delete from CLIENTES.DBF")), DbError);
    DbScript script(&connection);
    script.setScript(QStringLiteral("insert into CLIENTES.DBF values (1);"));
    EXPECT_THROW(script.execute(), DbError);
    // The transaction calls the import makes on any source are harmless here.
    connection.startTransaction();
    connection.commit();
}

// File names with blanks, hyphens, digits or keywords, as the table list offers them.
TEST_F(DbfSql, FileNamesOfAnyShape) {
    // The names contain a blank, a hyphen, a leading digit or an SQL keyword. Each must work bare,
    // as a column qualifier and quoted.
    for (const char* name : {"MEUS CLIENTES.DBF", "CAD-CLI.DBF", "2024.DBF", "ORDER.DBF", "FROM.DBF"}) {
        SCOPED_TRACE(name);
        DbfWriter w(0x03);
        w.field("NOME", 'C', 10).record({"Ana"});
        w.save(dir.file(QString::fromLatin1(name)));
        const QString file = QString::fromLatin1(name);
        EXPECT_EQ(run(QStringLiteral("select * from ") + file),
                  (QStringList{QStringLiteral("NOME"), QStringLiteral("Ana")}));
        EXPECT_EQ(run(QStringLiteral("select  '' as coringa,") + file + QStringLiteral(".\"NOME\" from ") + file),
                  (QStringList{QStringLiteral("coringa|NOME"), QStringLiteral("|Ana")}));
        // Here the column is qualified by the quoted file name, and the FROM names it quoted too.
        EXPECT_EQ(
            run(QStringLiteral("select \"") + file + QStringLiteral("\".NOME from \"") + file + QStringLiteral("\"")),
            (QStringList{QStringLiteral("NOME"), QStringLiteral("Ana")}));
    }
}

TEST_F(DbfSql, QueryRunsAgainFromTheFirstRow) {
    DbQuery q(&connection);
    q.setSql(QStringLiteral("select CODIGO from CLIENTES.DBF"));
    q.open();
    // Two next calls pass codes 1 and 2 and land on 4, since deleted record 3 is not a row. first
    // must then rewind to code 1.
    q.next();
    q.next();
    EXPECT_EQ(q.field(0).asInt(), 4);
    q.first();
    EXPECT_EQ(q.field(0).asInt(), 1);
}

// The database layer on a real embedded Firebird file.

#include "tests/support/TestSupport.h"

#include <QDir>

using namespace testsupport;

namespace {

class FirebirdLayer : public ::testing::Test {
protected:
    void SetUp() override { db = createFirebird(dir.file(QStringLiteral("layer.fdb"))); }
    TempDir dir;
    std::unique_ptr<DbConnection> db;
};

TEST_F(FirebirdLayer, ScriptSplitsOutsideStringsAndComments) {
    ASSERT_DB(runScript(*db, QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
        "-- a comment; with a semicolon\n"
        "INSERT INTO T VALUES (1, 'a;b');\n"
        "/* another; one */ INSERT INTO T VALUES (2, 'it''s; fine');")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT NOME FROM T WHERE ID = 1")), QStringLiteral("a;b"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT NOME FROM T WHERE ID = 2")), QStringLiteral("it's; fine"));
}

TEST_F(FirebirdLayer, FailureMidScriptKeepsEarlierStatementsAndServerMessage) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")));
    try {
        runScript(*db, QStringLiteral("INSERT INTO T VALUES (1); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -803);
        EXPECT_EQ(e.sql(), QStringLiteral("INSERT INTO T VALUES (1)"));
    }
    EXPECT_EQ(count(*db, QStringLiteral("T")), 1);
}

TEST_F(FirebirdLayer, TriggerBodiesWithSetTerm) {
    ASSERT_DB(runScript(*db, QStringLiteral(
        "CREATE TABLE T (ID INTEGER NOT NULL, DOBRO INTEGER);\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.DOBRO = NEW.ID * 2; END^\n"
        "SET TERM ; ^\n"
        "INSERT INTO T (ID) VALUES (21);")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT DOBRO FROM T")), QStringLiteral("42"));
}

TEST_F(FirebirdLayer, ParametersByNameInOrderOfAppearance) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (CODIGO INTEGER, NOME VARCHAR(10), VALOR NUMERIC(15,4), DATA DATE);")));
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T(CODIGO,NOME,VALOR,DATA) VALUES (:CODIGO, :NOME, :VALOR, :DATA);"));
    ASSERT_EQ(s.paramNames(), (QStringList{"CODIGO", "NOME", "VALOR", "DATA"}));
    s.setParam(0, qint64(7));
    s.setParam(1, QStringLiteral("sete"));
    s.setParam(2, QVariant::fromValue(Decimal{10005, 4}));
    s.setParam(3, QDate(2024, 2, 29));
    ASSERT_DB(s.execute());
    s.setParam(0, qint64(8));
    s.setParam(1, QVariant());
    s.setParam(2, QStringLiteral("2.5"));  // text into NUMERIC converts exactly on the server
    s.setParam(3, QVariant());
    ASSERT_DB(s.execute());
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM T ORDER BY CODIGO"));
    ASSERT_DB(q.open());
    EXPECT_EQ(q.fieldByName("valor").asString(), QStringLiteral("1.0005"));
    EXPECT_EQ(q.field(3).asDate(), QDate(2024, 2, 29));
    q.next();
    EXPECT_TRUE(q.fieldByName("NOME").isNull());
    EXPECT_EQ(q.fieldByName("VALOR").asDecimal(), (Decimal{25, 1}));
    EXPECT_TRUE(q.field(3).isNull());
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST_F(FirebirdLayer, ColumnCategoriesValuesAndNulls) {
    ASSERT_DB(runScript(*db, QStringLiteral(
        "CREATE TABLE T (A SMALLINT, B INTEGER, C BIGINT, D VARCHAR(5), E CHAR(4), F BOOLEAN,"
        " G NUMERIC(15,4), H DOUBLE PRECISION, I DATE, J TIME, K TIMESTAMP, L BLOB SUB_TYPE TEXT,"
        " M BLOB, N FLOAT, O DECIMAL(9,2));"
        "INSERT INTO T VALUES (-3, 2147483647, 9223372036854775807, 'abc', 'xy', TRUE, 1.0005, 0.5,"
        " '2023-12-31', '13:14:15', '2023-12-31 23:59:58', 'memo; long', x'00FF', 1.5, -12.34);"
        "INSERT INTO T (A) VALUES (NULL);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM T"));
    ASSERT_DB(q.open());
    const std::vector<std::pair<const char*, FieldCategory>> expected = {
        {"A", FieldCategory::Integer}, {"B", FieldCategory::Integer}, {"C", FieldCategory::LargeInt},
        {"D", FieldCategory::Text}, {"E", FieldCategory::Text}, {"F", FieldCategory::Logical},
        {"G", FieldCategory::Decimal}, {"H", FieldCategory::Decimal}, {"I", FieldCategory::Date},
        {"J", FieldCategory::Time}, {"K", FieldCategory::DateTime}, {"L", FieldCategory::Blob},
        {"M", FieldCategory::Blob}, {"N", FieldCategory::Decimal}, {"O", FieldCategory::Decimal}};
    ASSERT_EQ(q.fieldCount(), int(expected.size()));
    for (const auto& [name, category] : expected)
        EXPECT_EQ(q.fieldByName(name).category(), category) << name;
    EXPECT_EQ(q.fieldByName("A").asInt(), -3);
    EXPECT_EQ(q.fieldByName("C").asInt64(), Q_INT64_C(9223372036854775807));
    EXPECT_EQ(q.fieldByName("E").asString(), QStringLiteral("xy  "));  // CHAR keeps its width, no more
    EXPECT_TRUE(q.fieldByName("F").asBool());
    EXPECT_EQ(q.fieldByName("G").asString(), QStringLiteral("1.0005"));
    EXPECT_EQ(q.fieldByName("O").asString(), QStringLiteral("-12.34"));
    EXPECT_EQ(q.fieldByName("J").asTime(), QTime(13, 14, 15));
    EXPECT_EQ(q.fieldByName("K").asDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(q.fieldByName("L").asString(), QStringLiteral("memo; long"));
    EXPECT_EQ(q.fieldByName("M").asBytes(), QByteArray("\x00\xff", 2));
    q.next();
    for (int i = 0; i < q.fieldCount(); ++i) EXPECT_TRUE(q.field(i).isNull()) << i;
    EXPECT_EQ(q.fieldByName("G").asDouble(), 0.0);
}

TEST_F(FirebirdLayer, AccentedTextRoundTripsInWin1252AndNoneColumns) {
    ASSERT_DB(runScript(*db, QStringLiteral(
        "CREATE TABLE T (ID INTEGER, W VARCHAR(30) CHARACTER SET WIN1252, N VARCHAR(30) CHARACTER SET NONE,"
        " B BLOB SUB_TYPE TEXT CHARACTER SET WIN1252);")));
    const QString text = QStringLiteral("AÇÃO José órgão €");
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T VALUES (1, :W, :N, :B)"));
    s.setParam(0, text);
    s.setParam(1, text);
    s.setParam(2, text);
    ASSERT_DB(s.execute());
    ASSERT_DB(runScript(*db, QStringLiteral("INSERT INTO T VALUES (2, 'Conceição', 'Conceição', 'Conceição');")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT W, N, B, OCTET_LENGTH(N) FROM T ORDER BY ID"));
    ASSERT_DB(q.open());
    EXPECT_EQ(q.field(0).asString(), text);
    EXPECT_EQ(q.field(1).asString(), text);
    EXPECT_EQ(q.field(2).asString(), text);
    EXPECT_EQ(q.field(3).asInt(), text.size());  // one byte per letter: WIN1252, not UTF-8
    q.next();
    EXPECT_EQ(q.field(1).asString(), QStringLiteral("Conceição"));
}

TEST_F(FirebirdLayer, SequencesGeneratorsAndTriggerStatements) {
    ASSERT_DB(runScript(*db, QStringLiteral(
        "CREATE TABLE T (ID INTEGER);"
        "CREATE SEQUENCE GEN_T;"
        "SET GENERATOR GEN_T TO 41;"
        "SET TERM ^ ;"
        "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR GEN_T; END^"
        "SET TERM ; ^"
        "INSERT INTO T DEFAULT VALUES;"
        "ALTER TRIGGER T_BI INACTIVE;"
        "INSERT INTO T DEFAULT VALUES;"
        "ALTER TRIGGER T_BI ACTIVE;"
        "ALTER SEQUENCE GEN_T RESTART WITH 99;"
        "INSERT INTO T DEFAULT VALUES;")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT LIST(COALESCE(ID, 0), ',') FROM T")), QStringLiteral("42,0,100"));
    ASSERT_DB(runScript(*db, QStringLiteral("DROP TRIGGER T_BI; DROP SEQUENCE GEN_T;")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_T'")),
              QStringLiteral("0"));
}

TEST_F(FirebirdLayer, FailedStatementLeavesTransactionUsableAndSavepointsWork) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")));
    db->startTransaction();
    db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO T VALUES (1)")), DbError);
    db->execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    db->savepoint(QStringLiteral("S1"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    db->rollbackToSavepoint(QStringLiteral("S1"));
    db->savepoint(QStringLiteral("S2"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (4)"));
    db->releaseSavepoint(QStringLiteral("S2"));
    // A query inside the transaction sees its own work.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM T")), QStringLiteral("3"));
    db->commit();
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM T ORDER BY ID)")),
              QStringLiteral("1,2,4"));
    db->startTransaction();
    db->execute(QStringLiteral("INSERT INTO T VALUES (5)"));
    db->rollback();
    EXPECT_EQ(count(*db, QStringLiteral("T")), 3);
}

TEST_F(FirebirdLayer, QueryFirstReopensAndOpenCursorSurvivesOtherStatements) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    q.open();
    q.next();
    EXPECT_EQ(q.field(0).asInt(), 2);
    // Statements committing on their own do not close this cursor.
    db->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    q.first();
    EXPECT_EQ(q.field(0).asInt(), 1);
    EXPECT_THROW(q.fieldByName("NADA"), DbError);
}

TEST_F(FirebirdLayer, DisconnectInvalidatesOpenQueriesWithoutCrashing) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT ID FROM T"));
    q.open();
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T VALUES (:ID)"));
    s.setParam(0, 9);
    s.execute();
    db->disconnect();
    EXPECT_THROW(q.next(), DbError);
    EXPECT_THROW(s.execute(), DbError);
    db->connect();
    ASSERT_DB(s.execute());  // prepared again on the new attachment
    EXPECT_EQ(count(*db, QStringLiteral("T")), 4);
}

TEST(FirebirdConnection, BadPathAndUnknownProtocolGiveMessages) {
    DbConnection c;
    c.setDatabase(QStringLiteral("/nonexistent/dir/x.fdb"));
    EXPECT_THROW(c.connect(), DbError);
    EXPECT_FALSE(c.isConnected());
    for (const QString p : {QStringLiteral("ado"), QStringLiteral("oracle-9i"), QStringLiteral("ASA9"),
                            QStringLiteral("sqlite-2.8"), QStringLiteral("mssql")}) {
        c.setProtocol(p);
        try {
            c.connect();
            ADD_FAILURE() << p.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
        }
    }
    EXPECT_EQ(DbConnection::supportedProtocols().size(), 26);
    EXPECT_EQ(DbConnection::supportedProtocols().at(15), QStringLiteral("firebird-2.0"));
}

}  // namespace

// The database layer on a real embedded Firebird file.

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>

using namespace testsupport;

namespace {

// Each test gets its own database file in a fresh temporary directory, created in SetUp before the
// test body runs.
class FirebirdLayer : public ::testing::Test {
protected:
    void SetUp() override { db = createFirebird(dir.file(QStringLiteral("layer.fdb"))); }
    // Declared before db, so members are destroyed in reverse order: the connection goes before
    // the directory that holds its file.
    TempDir dir;
    std::unique_ptr<DbConnection> db;
};

TEST_F(FirebirdLayer, ScriptSplitsOutsideStringsAndComments) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));\n"
                                            "-- a comment; with a semicolon\n"
                                            "INSERT INTO T VALUES (1, 'a;b');\n"
                                            "/* another; one */ INSERT INTO T VALUES (2, 'it''s; fine');")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT NOME FROM T WHERE ID = 1")), QStringLiteral("a;b"));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT NOME FROM T WHERE ID = 2")), QStringLiteral("it's; fine"));
}

TEST_F(FirebirdLayer, FailureMidScriptKeepsEarlierStatementsAndServerMessage) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")));
    try {
        // The first INSERT succeeds, the second breaks the primary key, and the third is never
        // run, because runScript stops at the failing statement and throws.
        runScript(*db, QStringLiteral("INSERT INTO T VALUES (1); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.message().toStdString();
        EXPECT_EQ(e.sqlCode(), -803);
        // The error carries the server's SQLCODE -803 for a duplicate key and the failing
        // statement alone, without its semicolon or the statements around it.
        EXPECT_EQ(e.sql(), QStringLiteral("INSERT INTO T VALUES (1)"));
    }
    // Row 1 remains because the statement before the failure is kept, so a caller cannot assume
    // that a failed script left nothing behind.
    EXPECT_EQ(count(*db, QStringLiteral("T")), 1);
}

TEST_F(FirebirdLayer, TriggerBodiesWithSetTerm) {
    // SET TERM switches the terminator to ^ so the semicolon inside the trigger body does not end
    // the statement, and it switches back before the INSERT. The trigger then sets DOBRO to 21 * 2
    // = 42.
    ASSERT_DB(
        runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, DOBRO INTEGER);\n"
                                      "SET TERM ^ ;\n"
                                      "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.DOBRO = NEW.ID * 2; END^\n"
                                      "SET TERM ; ^\n"
                                      "INSERT INTO T (ID) VALUES (21);")));
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT DOBRO FROM T")), QStringLiteral("42"));
}

TEST_F(FirebirdLayer, ParametersByNameInOrderOfAppearance) {
    ASSERT_DB(runScript(
        *db, QStringLiteral("CREATE TABLE T (CODIGO INTEGER, NOME VARCHAR(10), VALOR NUMERIC(15,4), DATA DATE);")));
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T(CODIGO,NOME,VALOR,DATA) VALUES (:CODIGO, :NOME, :VALOR, :DATA);"));
    // Names come from the :NAME markers in the order they appear, and setParam addresses them by
    // that position, with 0 being CODIGO.
    ASSERT_EQ(s.paramNames(), (QStringList{"CODIGO", "NOME", "VALOR", "DATA"}));
    s.setParam(0, qint64(7));
    s.setParam(1, QStringLiteral("sete"));
    // Decimal holds an unscaled integer and a scale, so {10005, 4} is 1.0005, as the read-back
    // below shows.
    s.setParam(2, QVariant::fromValue(Decimal{10005, 4}));
    s.setParam(3, QDate(2024, 2, 29));
    ASSERT_DB(s.execute());
    s.setParam(0, qint64(8));
    // An empty QVariant binds NULL, which is checked on the second row below.
    s.setParam(1, QVariant());
    s.setParam(2, QStringLiteral("2.5"));  // text into NUMERIC converts exactly on the server
    s.setParam(3, QVariant());
    ASSERT_DB(s.execute());
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM T ORDER BY CODIGO"));
    ASSERT_DB(q.open());
    // Field names match regardless of case: "valor" finds VALOR.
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
    ASSERT_DB(runScript(
        *db, QStringLiteral("CREATE TABLE T (A SMALLINT, B INTEGER, C BIGINT, D VARCHAR(5), E CHAR(4), F BOOLEAN,"
                            " G NUMERIC(15,4), H DOUBLE PRECISION, I DATE, J TIME, K TIMESTAMP, L BLOB SUB_TYPE TEXT,"
                            " M BLOB, N FLOAT, O DECIMAL(9,2));"
                            "INSERT INTO T VALUES (-3, 2147483647, 9223372036854775807, 'abc', 'xy', TRUE, 1.0005, 0.5,"
                            " '2023-12-31', '13:14:15', '2023-12-31 23:59:58', 'memo; long', x'00FF', 1.5, -12.34);"
                            "INSERT INTO T (A) VALUES (NULL);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM T"));
    ASSERT_DB(q.open());
    // Categories group the declared types. SMALLINT and INTEGER are Integer, only BIGINT is
    // LargeInt, CHAR and VARCHAR are Text, floating and fixed-point types alike are Decimal, and
    // text and binary blobs are both Blob.
    const std::vector<std::pair<const char*, FieldCategory>> expected = {
        {"A", FieldCategory::Integer}, {"B", FieldCategory::Integer},  {"C", FieldCategory::LargeInt},
        {"D", FieldCategory::Text},    {"E", FieldCategory::Text},     {"F", FieldCategory::Logical},
        {"G", FieldCategory::Decimal}, {"H", FieldCategory::Decimal},  {"I", FieldCategory::Date},
        {"J", FieldCategory::Time},    {"K", FieldCategory::DateTime}, {"L", FieldCategory::Blob},
        {"M", FieldCategory::Blob},    {"N", FieldCategory::Decimal},  {"O", FieldCategory::Decimal}};
    // The table has 15 columns, one for each entry of the list, so no column goes unchecked.
    ASSERT_EQ(q.fieldCount(), int(expected.size()));
    for (const auto& [name, category] : expected) EXPECT_EQ(q.fieldByName(name).category(), category) << name;
    EXPECT_EQ(q.fieldByName("A").asInt(), -3);
    // The largest 64-bit value reads back exactly, which a trip through double could not give.
    EXPECT_EQ(q.fieldByName("C").asInt64(), Q_INT64_C(9223372036854775807));
    EXPECT_EQ(q.fieldByName("E").asString(), QStringLiteral("xy  "));  // CHAR keeps its width, no more
    EXPECT_TRUE(q.fieldByName("F").asBool());
    EXPECT_EQ(q.fieldByName("G").asString(), QStringLiteral("1.0005"));
    EXPECT_EQ(q.fieldByName("O").asString(), QStringLiteral("-12.34"));
    EXPECT_EQ(q.fieldByName("J").asTime(), QTime(13, 14, 15));
    EXPECT_EQ(q.fieldByName("K").asDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(q.fieldByName("L").asString(), QStringLiteral("memo; long"));
    // The binary blob keeps its zero byte, so the expected QByteArray is built with an explicit
    // length of 2.
    EXPECT_EQ(q.fieldByName("M").asBytes(), QByteArray("\x00\xff", 2));
    q.next();
    // The second row sets only A, and sets it to NULL, so every column of that row is NULL.
    for (int i = 0; i < q.fieldCount(); ++i) EXPECT_TRUE(q.field(i).isNull()) << i;
    // asDouble on a NULL field gives 0.0 instead of throwing.
    EXPECT_EQ(q.fieldByName("G").asDouble(), 0.0);
}

TEST_F(FirebirdLayer, AccentedTextRoundTripsInWin1252AndNoneColumns) {
    ASSERT_DB(runScript(
        *db, QStringLiteral(
                 "CREATE TABLE T (ID INTEGER, W VARCHAR(30) CHARACTER SET WIN1252, N VARCHAR(30) CHARACTER SET NONE,"
                 " B BLOB SUB_TYPE TEXT CHARACTER SET WIN1252);")));
    // The euro sign exists in WIN1252 but not in Latin-1, and the accented letters take one byte
    // each in WIN1252, so the round trip shows which code page the text travels in.
    const QString text = QStringLiteral("AÇÃO José órgão €");
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T VALUES (1, :W, :N, :B)"));
    s.setParam(0, text);
    s.setParam(1, text);
    s.setParam(2, text);
    ASSERT_DB(s.execute());
    // Literals written inside a script go through the same conversion as bound parameters.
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
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER);"
                                            "CREATE SEQUENCE GEN_T;"
                                            "SET GENERATOR GEN_T TO 41;"
                                            "SET TERM ^ ;"
                                            "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN IF (NEW.ID IS NULL) THEN "
                                            "NEW.ID = NEXT VALUE FOR GEN_T; END^"
                                            "SET TERM ; ^"
                                            "INSERT INTO T DEFAULT VALUES;"
                                            "ALTER TRIGGER T_BI INACTIVE;"
                                            "INSERT INTO T DEFAULT VALUES;"
                                            "ALTER TRIGGER T_BI ACTIVE;"
                                            "ALTER SEQUENCE GEN_T RESTART WITH 99;"
                                            "INSERT INTO T DEFAULT VALUES;")));
    // The generator is set to 41, so the first insert gets 42. With the trigger off, the second ID
    // stays NULL and shows as 0 through COALESCE. After the restart at 99, the third insert gets
    // 100.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT LIST(COALESCE(ID, 0), ',') FROM T")), QStringLiteral("42,0,100"));
    ASSERT_DB(runScript(*db, QStringLiteral("DROP TRIGGER T_BI; DROP SEQUENCE GEN_T;")));
    // Counting the name in RDB$GENERATORS shows that DROP SEQUENCE removed the generator itself,
    // not only the trigger that used it.
    EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_T'")),
              QStringLiteral("0"));
}

TEST_F(FirebirdLayer, FailedStatementLeavesTransactionUsableAndSavepointsWork) {
    ASSERT_DB(runScript(*db, QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY);")));
    db->startTransaction();
    db->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
    // A failing statement inside an explicit transaction throws but does not end the transaction,
    // so row 1 and the later row 2 both stay.
    EXPECT_THROW(db->execute(QStringLiteral("INSERT INTO T VALUES (1)")), DbError);
    db->execute(QStringLiteral("INSERT INTO T VALUES (2)"));
    db->savepoint(QStringLiteral("S1"));
    db->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    // Rolling back to S1 drops only row 3, and releasing S2 keeps row 4, so the committed rows are
    // 1, 2 and 4.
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
    // The rollback discarded row 5, which leaves the three committed rows.
    EXPECT_EQ(count(*db, QStringLiteral("T")), 3);
}

TEST_F(FirebirdLayer, QueryFirstReopensAndOpenCursorSurvivesOtherStatements) {
    ASSERT_DB(runScript(
        *db, QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT ID FROM T ORDER BY ID"));
    // open leaves the cursor on the first row, so a single next() reaches ID 2.
    q.open();
    q.next();
    EXPECT_EQ(q.field(0).asInt(), 2);
    // Statements committing on their own do not close this cursor.
    db->execute(QStringLiteral("INSERT INTO T VALUES (3)"));
    // first() returns to row 1 after the cursor has moved on and another statement has run on the
    // connection.
    q.first();
    EXPECT_EQ(q.field(0).asInt(), 1);
    // An unknown field name throws DbError instead of returning an empty field.
    EXPECT_THROW(q.fieldByName("NADA"), DbError);
}

TEST_F(FirebirdLayer, DisconnectInvalidatesOpenQueriesWithoutCrashing) {
    ASSERT_DB(runScript(
        *db, QStringLiteral("CREATE TABLE T (ID INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2);")));
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT ID FROM T"));
    q.open();
    DbScript s(db.get());
    s.setScript(QStringLiteral("INSERT INTO T VALUES (:ID)"));
    s.setParam(0, 9);
    s.execute();
    // Disconnecting leaves q and s in place. Using either of them afterwards throws DbError
    // instead of touching the closed attachment.
    db->disconnect();
    EXPECT_THROW(q.next(), DbError);
    EXPECT_THROW(s.execute(), DbError);
    db->connect();
    ASSERT_DB(s.execute());  // prepared again on the new attachment
    // There are four rows: 1 and 2 from the script, plus the value 9 inserted once before the
    // disconnect and once after the reconnect.
    EXPECT_EQ(count(*db, QStringLiteral("T")), 4);
}

// A table with a column of every category. Row k holds a text of k characters (every length up
// to the column's width) and NULL in column k % width, so every column is NULL in some row and
// every text length follows every other.
const char* kTabelaTodasCategorias =
    "CREATE TABLE T (K INTEGER NOT NULL, S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(15,4), N2 NUMERIC(9,2),"
    " F FLOAT, D DOUBLE PRECISION, DT DATE, TM TIME, TS TIMESTAMP, L BOOLEAN, C CHAR(6), V VARCHAR(12),"
    " O VARCHAR(8) CHARACTER SET OCTETS, BT BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY);";
// This is the number of columns in kTabelaTodasCategorias and of values that linhaDeTeste returns.
// It is also the modulus that picks the NULL column.
constexpr int kColunas = 17;
// This is the width of V, the widest text column, so texts run from 0 up to this many characters.
constexpr int kLargura = 12;

// Builds row k's values in column order, so one call gives both what is inserted and what is
// expected back.
std::vector<QVariant> linhaDeTeste(int k) {
    const QString letras = QStringLiteral("ÁBÇDÉFGHÍJKL");
    // k % 13 gives the lengths 0 to 12 in turn: k = 14 gives "Á", and k = 25 gives all twelve
    // letters.
    const QString texto = letras.left(k % (kLargura + 1));
    // S alternates its sign, and BIGINT is sent as the text of 9000000000000000000 + k. N2 gets a
    // decimal of one place: for k = 2 that is 15 at scale 1, or 1.5, which the NUMERIC(9,2) column
    // holds as 1.50. C and O take at most their declared 6 and 8 characters, with O as Latin-1
    // bytes.
    std::vector<QVariant> v = {qint64(k),
                               qint64(k % 2 ? -k : k),
                               qint64(k * 1000003),
                               QStringLiteral("%1").arg(Q_INT64_C(9000000000000000000) + k),  // BIGINT from text
                               QVariant::fromValue(Decimal{qint64(k) * 10001, 4}),
                               QVariant::fromValue(Decimal{qint64(k) * 7 + 1, 1}),  // scale 1 into NUMERIC(9,2)
                               double(k) + 0.5,
                               double(k) / 3.0,
                               QDate(2024, 1, 1).addDays(k),
                               QTime(k % 24, k % 60, k % 60, k * 7 % 1000),
                               QDateTime(QDate(1999, 12, 31).addDays(k), QTime(k % 24, 59, 58, k % 1000)),
                               k % 2 == 0,
                               texto.left(6),
                               texto,
                               texto.left(8).toLatin1(),
                               texto.repeated(k + 1),
                               QByteArray(k, char(k))};
    // Column k % (width of the table) travels as NULL; K itself never does.
    const int nula = k % kColunas;
    // nula runs from 0 to 16. When it is 0, which is column K, nothing is nulled, so rows 0, 17
    // and 34 have no NULL, and every other column is NULL once in every 17 rows.
    if (nula > 0) v[size_t(nula)] = QVariant();
    return v;
}

// Joins a row's fields with '|' and writes <NULL> for NULLs, so a NULL cannot be mistaken for an
// empty text.
QString linhaComoTexto(const DbQuery& q) {
    QStringList campos;
    for (int i = 0; i < q.fieldCount(); ++i)
        campos << (q.field(i).isNull() ? QStringLiteral("<NULL>") : q.field(i).asString());
    return campos.join(QLatin1Char('|'));
}

// Reads all of T ordered by K, so that two databases can be compared row by row.
QStringList todasAsLinhas(DbConnection& c) {
    DbQuery q(&c);
    q.setSql(QStringLiteral("SELECT * FROM T ORDER BY K"));
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) out << linhaComoTexto(q);
    return out;
}

// Values bound into the message described once from the declared types read back exactly:
// texts of every length, NULLs in every position, every category, and values of another kind
// than their column's (text into BIGINT, a decimal of fewer places) converted by the server.
TEST_F(FirebirdLayer, FixedMessageCarriesEveryLengthNullAndCategory) {
    ASSERT_DB(runScript(*db, QString::fromLatin1(kTabelaTodasCategorias)));
    DbScript s(db.get());
    s.setScript(
        QStringLiteral("INSERT INTO T VALUES (:K, :S, :I, :B, :N, :N2, :F, :D, :DT, :TM, :TS, :L, :C, :V,"
                       " :O, :BT, :BB);"));
    // paramCount must match the 17 values that linhaDeTeste supplies for each row.
    ASSERT_EQ(s.paramCount(), kColunas);
    // There are three rounds of 17 rows, so every column except K is NULL in exactly three rows.
    const int linhas = 3 * kColunas;
    for (int k = 0; k < linhas; ++k) {
        const auto valores = linhaDeTeste(k);
        for (int j = 0; j < kColunas; ++j) s.setParam(j, valores[size_t(j)]);
        ASSERT_DB(s.execute());
    }
    DbQuery q(db.get());
    q.setSql(QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_DB(q.open());
    for (int k = 0; k < linhas; ++k, q.next()) {
        ASSERT_FALSE(q.eof());
        const auto esperado = linhaDeTeste(k);
        for (int j = 0; j < kColunas; ++j) {
            // Each failure reports the row number and the column name.
            SCOPED_TRACE(QStringLiteral("linha %1 coluna %2").arg(k).arg(q.field(j).name()).toStdString());
            const QVariant& e = esperado[size_t(j)];
            // An invalid expected QVariant marks a column that went in as NULL.
            if (!e.isValid()) {
                EXPECT_TRUE(q.field(j).isNull());
                continue;
            }
            ASSERT_FALSE(q.field(j).isNull());
            switch (j) {
            // BIGINT went in as text, so it is compared as text.
            case 3: EXPECT_EQ(q.field(j).asString(), e.toString()); break;
            case 4: EXPECT_EQ(q.field(j).asDecimal(), e.value<Decimal>()); break;
            // A value of one place reads back with the column's two places, so the expected
            // decimal is rescaled to 2 first.
            case 5: EXPECT_EQ(q.field(j).asDecimal(), e.value<Decimal>().rescaled(2)); break;
            case 6:
            // FLOAT and DOUBLE PRECISION are compared within EXPECT_DOUBLE_EQ's tolerance, not for
            // identity.
            case 7: EXPECT_DOUBLE_EQ(q.field(j).asDouble(), e.toDouble()); break;
            // CHAR(6) pads shorter texts with spaces to six characters, so "Á" reads back followed
            // by five spaces.
            case 12: EXPECT_EQ(q.field(j).asString(), e.toString().leftJustified(6)); break;
            case 14:
            // The OCTETS column and the binary blob compare as raw bytes.
            case 16: EXPECT_EQ(q.field(j).asBytes(), e.toByteArray()); break;
            // Everything else compares as a QVariant, and an expected int is widened to qint64
            // first.
            default: EXPECT_EQ(q.field(j).value(), e.typeId() == QMetaType::Int ? QVariant(e.toLongLong()) : e);
            }
        }
    }
    EXPECT_TRUE(q.eof());
}

// The direct copy between two attachments gives the destination the very rows of the source,
// also across many batches of its queue, and hands a refused row back with its leading
// columns as texts while the rows after it go on.
TEST_F(FirebirdLayer, DirectCopyBetweenAttachmentsKeepsEveryValue) {
    // The destination is a second file with its own attachment, which is what the direct copy
    // needs.
    auto destino = createFirebird(dir.file(QStringLiteral("destino.fdb")));
    ASSERT_DB(runScript(*db, QString::fromLatin1(kTabelaTodasCategorias)));
    ASSERT_DB(runScript(*destino, QString::fromLatin1(kTabelaTodasCategorias)));
    // The CHECK makes the destination refuse exactly the row whose K is 250.
    ASSERT_DB(runScript(*destino, QStringLiteral("ALTER TABLE T ADD CONSTRAINT CK_K CHECK (K <> 250);")));
    DbScript s(db.get());
    s.setScript(
        QStringLiteral("INSERT INTO T VALUES (:K, :S, :I, :B, :N, :N2, :F, :D, :DT, :TM, :TS, :L, :C, :V,"
                       " :O, :BT, :BB);"));
    const int linhas = 700;  // several times the queue's buffers and the batch
    {
        // All 700 inserts share one transaction, committed at the end.
        DbTransaction t(*db);
        for (int k = 0; k < linhas; ++k) {
            const auto valores = linhaDeTeste(k);
            for (int j = 0; j < kColunas; ++j) s.setParam(j, valores[size_t(j)]);
            ASSERT_DB(s.execute());
        }
        t.commit();
    }
    ASSERT_TRUE(DbTableCopy::available(*db, *destino));
    // available is false when source and destination are the same attachment.
    EXPECT_FALSE(DbTableCopy::available(*db, *db));
    QStringList recusas;
    qint64 lotes = 0;
    {
        DbTransaction t(*destino);
        DbTableCopy copia(*db, QStringLiteral("SELECT * FROM T ORDER BY K"), *destino, DbCopyRules{});
        ASSERT_FALSE(copia.eof());
        ASSERT_EQ(copia.fieldNames().size(), kColunas);
        ASSERT_TRUE(
            copia.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        qint64 n = 0;
        // run takes a callback for each refused row, one for each finished batch, and the batch
        // size. It returns the number of rows it went through, which is 700 here even though one
        // row was refused.
        ASSERT_DB(n = copia.run(
                      [&](const QStringList& textos, const DbError& e) {
                          recusas << textos.join(QLatin1Char('/')) + QStringLiteral(": ") +
                                         e.message().section(QLatin1Char('\n'), 0, 0);
                      },
                      [&](qint64) { ++lotes; }, 100));
        EXPECT_EQ(n, linhas);
        t.commit();
    }
    // 700 rows in batches of 100 give 7 batch callbacks.
    EXPECT_EQ(lotes, linhas / 100);
    ASSERT_EQ(recusas.size(), 1);
    // The texts are K and S of row 250. Since 250 is even, S equals K, and 250 % 17 = 12 nulls
    // only C, so both leading columns have values. Only the first line of the server's message is
    // kept.
    EXPECT_TRUE(recusas[0].startsWith(QStringLiteral("250/250: Operation violates CHECK constraint")))
        << recusas[0].toStdString();
    QStringList origem = todasAsLinhas(*db);
    // The source rows are ordered by K starting from 0, so index 250 is the refused row.
    origem.removeAt(250);
    const QStringList copiadas = todasAsLinhas(*destino);
    ASSERT_EQ(copiadas.size(), origem.size());
    // The rows are compared as std::string so that a mismatch prints both rows.
    for (qsizetype i = 0; i < origem.size(); ++i) EXPECT_EQ(copiadas[i].toStdString(), origem[i].toStdString());
}

// The rules of a direct copy: which values travel as NULL, and BIGINT and BOOLEAN as texts.
TEST_F(FirebirdLayer, DirectCopyRulesTurnChosenValuesIntoNull) {
    auto destino = createFirebird(dir.file(QStringLiteral("destino.fdb")));
    const QString tabela = QStringLiteral(
        "CREATE TABLE R (V VARCHAR(8), C CHAR(4), DT DATE, TM TIME, TS TIMESTAMP, B BIGINT, L BOOLEAN, BT BLOB "
        "SUB_TYPE TEXT);");
    ASSERT_DB(runScript(*db, tabela));
    // The destination declares B and L as VARCHAR, because with wholeNumbersAndLogicalsAsText the
    // BIGINT and BOOLEAN values arrive as the texts "42" and "True".
    ASSERT_DB(runScript(*destino, QStringLiteral("CREATE TABLE R (V VARCHAR(8), C CHAR(4), DT DATE, TM TIME, TS "
                                                 "TIMESTAMP, B VARCHAR(20), L VARCHAR(5), BT BLOB SUB_TYPE TEXT);")));
    ASSERT_DB(runScript(
        *db, QStringLiteral(
                 "INSERT INTO R VALUES ('', 'Null', '1899-12-30', '00:00:00', '1899-12-30 00:00:00', 42, TRUE, '');"
                 "INSERT INTO R VALUES ('Null', 'NULL', '1899-12-31', '00:00:00.5', '1899-12-30 00:00:01', -7, FALSE, "
                 "'Null');"
                 "INSERT INTO R VALUES ('null', 'x', NULL, '10:30:00', NULL, NULL, NULL, 'texto');")));
    DbCopyRules regras;
    regras.emptyTextAsNull = true;
    // textAsNull matches case-sensitively: 'Null' in V, C and BT becomes NULL, while 'NULL' in C
    // and 'null' in V stay as they are.
    regras.textAsNull = QByteArrayLiteral("Null");
    // With these two rules, the date 1899-12-30, the time 00:00:00 and the timestamp at both
    // become NULL in the first row. In the second row, 1899-12-31, 00:00:00.5 and 1899-12-30
    // 00:00:01 travel unchanged.
    regras.zeroDateAsNull = true;
    regras.midnightAsNull = true;
    regras.wholeNumbersAndLogicalsAsText = true;
    {
        DbTransaction t(*destino);
        DbTableCopy copia(*db, QStringLiteral("SELECT * FROM R"), *destino, regras);
        ASSERT_TRUE(copia.prepare(QStringLiteral("INSERT INTO R VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
        ASSERT_DB(copia.run([](const QStringList&, const DbError& e) { ADD_FAILURE() << e.message().toStdString(); }));
        t.commit();
    }
    DbQuery q(destino.get());
    q.setSql(QStringLiteral("SELECT * FROM R"));
    ASSERT_DB(q.open());
    QStringList linhas;
    for (; !q.eof(); q.next()) linhas << linhaComoTexto(q);
    // The SELECT has no ORDER BY, so the rows are sorted as texts before they are compared.
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (QStringList{"<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|42|True|<NULL>",
                                   "<NULL>|NULL|31/12/1899|00:00:00|30/12/1899 00:00:01|-7|False|<NULL>",
                                   "null|x   |<NULL>|10:30:00|<NULL>|<NULL>|<NULL>|texto"}));
}

// Definitions change with their transaction: turning a trigger or an index off and creating an
// index vanish on rollback. A trigger turned off is not yet off for the statements of its own
// transaction, which is why the engine commits such a statement before the DELETE it wraps.
TEST_F(FirebirdLayer, DefinitionsAreTransactionalAndTakeEffectAtCommit) {
    ASSERT_DB(runScript(
        *db, QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR(10));"
                            "CREATE TABLE H (ID INTEGER);"
                            "CREATE INDEX IX_T_NOME ON T (NOME);"
                            "SET TERM ^ ;"
                            "CREATE TRIGGER T_AD FOR T AFTER DELETE AS BEGIN INSERT INTO H VALUES (OLD.ID); END^"
                            "SET TERM ; ^"
                            "INSERT INTO T VALUES (1, 'a');"
                            "INSERT INTO T VALUES (2, 'b');")));
    // Joins, with '/', the trigger's inactive flag, the index's inactive flag and the count of
    // IX_T_ID; "0/0/0" is the starting state.
    const auto estado = [&] {
        return scalar(
            *db, QStringLiteral(
                     "SELECT (SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'T_AD') || '/' || "
                     "(SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_T_NOME') || "
                     "'/' || "
                     "(SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IX_T_ID') FROM RDB$DATABASE"));
    };
    ASSERT_EQ(estado(), QStringLiteral("0/0/0"));
    {
        DbTransaction t(*db);
        db->execute(QStringLiteral("ALTER TRIGGER T_AD INACTIVE"));
        db->execute(QStringLiteral("ALTER INDEX IX_T_NOME INACTIVE"));
        db->execute(QStringLiteral("CREATE INDEX IX_T_ID ON T (ID)"));
        db->execute(QStringLiteral("DELETE FROM T WHERE ID = 1"));
        // The trigger turned off in this same transaction still fired for this DELETE and wrote
        // row 1 to H.
        EXPECT_EQ(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM H")), QStringLiteral("1"));  // still fired
        t.rollback();
    }
    // The rollback undoes all three definition changes, together with the deleted row and H's row.
    EXPECT_EQ(estado(), QStringLiteral("0/0/0"));
    EXPECT_EQ(count(*db, QStringLiteral("T")), 2);
    EXPECT_EQ(count(*db, QStringLiteral("H")), 0);
    {
        DbTransaction t(*db);
        db->execute(QStringLiteral("ALTER TRIGGER T_AD INACTIVE"));
        t.commit();
    }
    // Run after the commit, this DELETE no longer fires the trigger.
    db->execute(QStringLiteral("DELETE FROM T WHERE ID = 1"));
    EXPECT_EQ(count(*db, QStringLiteral("H")), 0);
    EXPECT_EQ(estado(), QStringLiteral("1/0/0"));
}

TEST(FirebirdConnection, BadPathAndUnknownProtocolGiveMessages) {
    DbConnection c;
    c.setDatabase(QStringLiteral("/nonexistent/dir/x.fdb"));
    // connect throws on a missing directory and leaves the connection disconnected.
    EXPECT_THROW(c.connect(), DbError);
    EXPECT_FALSE(c.isConnected());
    for (const QString& p :
         {QStringLiteral("oracle-9i"), QStringLiteral("ASA9"), QStringLiteral("sqlite-2.8"), QStringLiteral("mssql")}) {
        c.setProtocol(p);
        try {
            c.connect();
            ADD_FAILURE() << p.toStdString();
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(p)) << e.message().toStdString();
        }
    }
    // The list holds 26 names, with firebird-2.0 at index 15, so any change of count or order
    // fails here.
    EXPECT_EQ(DbConnection::supportedProtocols().size(), 26);
    EXPECT_EQ(DbConnection::supportedProtocols().at(15), QStringLiteral("firebird-2.0"));
}

// A database that cannot be opened is named, with what is wrong with it in the program's words.
TEST(FirebirdConnection, OpeningFailuresSayWhichDatabaseAndWhy) {
    TempDir dir;
    const QString texto = dir.file(QStringLiteral("texto.fdb"));
    {
        // Writes a plain text file, so that opening it fails because of its content, not because
        // it is missing.
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("isto não é uma base de dados\n");
    }
    const QString textoSqlite = dir.file(QStringLiteral("texto.db"));
    // The same content under a .db name serves the sqlite-3 case.
    QFile::copy(texto, textoSqlite);
    struct Caso {
        QString protocolo, base, motivo;
    };
    // The expected reasons are the program's own texts, except sqlite-3's "file is not a
    // database", which is SQLite's message for a file that is not a database.
    const Caso casos[] = {
        {QStringLiteral("firebird-2.0"), dir.file(QStringLiteral("falta.fdb")), QStringLiteral("o arquivo não existe")},
        {QStringLiteral("firebird-2.0"), texto, QStringLiteral("não é uma base Firebird")},
        {QStringLiteral("sqlite-3"), textoSqlite, QStringLiteral("file is not a database")},
        {QStringLiteral("sqlite-3"), dir.file(QStringLiteral("falta.db")), QStringLiteral("não encontrado")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE((c.protocolo + QLatin1Char(' ') + c.base).toStdString());
        DbConnection conexao;
        conexao.setProtocol(c.protocolo);
        conexao.setDatabase(c.base);
        try {
            conexao.connect();
            ADD_FAILURE() << "opened";
        } catch (const DbError& e) {
            // Each message must name the database path as well as the reason.
            EXPECT_TRUE(e.message().contains(c.base)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.motivo)) << e.message().toStdString();
        }
        EXPECT_FALSE(conexao.isConnected());
    }
}

}  // namespace

// The layer against real servers on this machine: Firebird on localhost:3050 and PostgreSQL.
// The test command starts both; run by hand without them, these tests report themselves skipped.

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>

using namespace testsupport;

namespace {

// Returns the variable's value, or the fallback when it is unset or empty; with the default
// fallback an unset variable gives an empty string, which the tests read as no server started.
QString env(const char* name, const char* fallback = "") {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

// Creates a database over the network and writes and reads back a non-ASCII value. It checks that
// the attachment really went over TCP, then shows that a wrong password is refused.
TEST(FirebirdServer, CreatesOpensAndChecksTheLogin) {
    if (env("TRANSMUTA_FB_SERVER").isEmpty()) GTEST_SKIP() << "no Firebird server started for the tests";
    // The process id in the name keeps concurrent test runs apart; the remove drops a file left by
    // an earlier run with the same pid, so the create does not find one there.
    const QString path = QStringLiteral("/tmp/transmuta-server-test-%1.fdb").arg(QCoreApplication::applicationPid());
    QFile::remove(path);
    DbParams p;
    p.host = env("TRANSMUTA_FB_SERVER");
    p.port = 3050;
    p.user = QStringLiteral("SYSDBA");
    p.password = env("TRANSMUTA_FB_PASSWORD", "plumtrove");
    p.database = path;
    ASSERT_DB(DbConnection::createFirebirdDatabase(p));
    {
        // The block ends this connection before the wrong-password attempt and the file's removal.
        DbConnection c;
        c.params() = p;
        ASSERT_DB(c.connect());
        ASSERT_DB(runScript(c, QStringLiteral("CREATE TABLE T (NOME VARCHAR(20)); INSERT INTO T VALUES ('Ação');")));
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT NOME FROM T")), QStringLiteral("Ação"));
        // The current attachment reports TCPv4 only when the connect went through host and port;
        // trimmed so any padding in the column does not matter.
        EXPECT_EQ(
            scalar(c,
                   QStringLiteral(
                       "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
                .trimmed(),
            QStringLiteral("TCPv4"));
    }
    DbConnection wrong;
    wrong.params() = p;
    // Same parameters with only the password replaced, so the failure can come only from the login
    // check.
    wrong.setPassword(QStringLiteral("not-the-password"));
    // Passes only if connect throws a DbError whose message mentions the password; a connect that
    // returns is recorded as a failure, and the test goes on.
    try {
        wrong.connect();
        ADD_FAILURE() << "a wrong password was accepted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("password"))) << e.message().toStdString();
    }
    DbConnection dropper;
    dropper.params() = p;
    dropper.connect();
    dropper.disconnect();
    QFile::remove(path);
}

// SQLite goes through the same DbConnection, DbScript and DbQuery as the servers but needs no
// server, so this test never skips.
TEST(QtSqlSource, SqliteFileReadAndWrittenThroughTheLayer) {
    TempDir dir;
    const QString path = dir.file(QStringLiteral("origem.sqlite"));
    DbConnection c;
    c.setProtocol(QStringLiteral("sqlite-3"));
    c.setDatabase(path);
    EXPECT_THROW(c.connect(), DbError);  // a missing file is an error, not a new empty database
    QFile f(path);
    // An empty file is enough for the next connect to succeed, so the earlier refusal came from
    // the file's absence, not from its content.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ASSERT_DB(c.connect());
    // The semicolon inside 'José; da Silva' must not split the script; row 2 is NULL in every
    // column but codigo.
    ASSERT_DB(runScript(
        c,
        QStringLiteral("CREATE TABLE clifor (codigo INTEGER, razao VARCHAR(40), limite NUMERIC(15,2), nascimento DATE);"
                       "INSERT INTO clifor VALUES (1, 'José; da Silva', 10.5, '1980-02-03');"
                       "INSERT INTO clifor VALUES (2, NULL, NULL, NULL);")));
    // Parameters bind by position in order of first appearance, 0 for :c and 1 for :r; row 3
    // leaves limite and nascimento null.
    DbScript s(&c);
    s.setScript(QStringLiteral("INSERT INTO clifor (codigo, razao) VALUES (:c, :r)"));
    s.setParam(0, 3);
    s.setParam(1, QStringLiteral("Ação"));
    ASSERT_DB(s.execute());
    DbQuery q(&c);
    q.setSql(QStringLiteral("SELECT codigo, razao, limite FROM clifor ORDER BY codigo"));
    ASSERT_DB(q.open());
    // Names come back lower case, as created, yet fieldByName finds CODIGO and RAZAO too, so
    // lookup ignores case.
    EXPECT_EQ(q.fieldNames(), (QStringList{"codigo", "razao", "limite"}));
    EXPECT_EQ(q.fieldByName("CODIGO").category(), FieldCategory::Integer);
    EXPECT_EQ(q.fieldByName("RAZAO").asString(), QStringLiteral("José; da Silva"));
    // Rows follow ORDER BY codigo: 1, then the all-NULL row 2, then row 3 written through the
    // parameters; one more next past the third sets eof.
    q.next();
    EXPECT_TRUE(q.fieldByName("razao").isNull());
    q.next();
    EXPECT_EQ(q.fieldByName("razao").asString(), QStringLiteral("Ação"));
    q.next();
    EXPECT_TRUE(q.eof());
}

TEST(QtSqlSource, PostgresqlServerOnLocalhost) {
    // Runs only when TRANSMUTA_PG_PORT is set; user, password and database fall back to
    // "transmuta".
    if (env("TRANSMUTA_PG_PORT").isEmpty()) GTEST_SKIP() << "no PostgreSQL server started for the tests";
    DbConnection c;
    c.setProtocol(QStringLiteral("postgresql-8"));
    c.setHost(QStringLiteral("localhost"));
    c.setPort(env("TRANSMUTA_PG_PORT").toInt());
    c.setUser(env("TRANSMUTA_PG_USER", "transmuta"));
    c.setPassword(env("TRANSMUTA_PG_PASSWORD", "transmuta"));
    c.setDatabase(env("TRANSMUTA_PG_DATABASE", "transmuta"));
    ASSERT_DB(c.connect());
    // DROP TABLE IF EXISTS comes first, so a table left by a run that stopped before its final
    // DROP does not make CREATE fail.
    ASSERT_DB(runScript(c, QStringLiteral("DROP TABLE IF EXISTS layer_probe;"
                                          "CREATE TABLE layer_probe (id INTEGER, preco NUMERIC(15,4), nome TEXT);"
                                          "INSERT INTO layer_probe VALUES (1, 1.0005, 'São Paulo');")));
    DbQuery q(&c);
    q.setSql(QStringLiteral("SELECT id, preco, nome, preco::text AS t FROM layer_probe"));
    ASSERT_DB(q.open());
    EXPECT_EQ(q.fieldByName("preco").category(), FieldCategory::Decimal);
    // 1.0005 in NUMERIC(15,4) is compared as Decimal{10005, 4}, the digits 10005 at four decimal
    // places.
    EXPECT_EQ(q.fieldByName("preco").asDecimal(), (Decimal{10005, 4}));
    EXPECT_EQ(q.fieldByName("nome").asString(), QStringLiteral("São Paulo"));
    q.close();
    ASSERT_DB(runScript(c, QStringLiteral("DROP TABLE layer_probe;")));
}

}  // namespace

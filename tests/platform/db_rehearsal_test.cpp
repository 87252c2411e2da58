// A rehearsal sees everything it writes, meets every refusal, and leaves the database exactly as
// it was: rows, generators and metadata.

#include "platform/DbRehearsal.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Every row of both tables and every generator's value, as text.
QString retrato(DbConnection& c) {
    QString texto;
    for (const char* sql : {"SELECT LIST(A || ':' || COALESCE(B, '-'), ',') FROM (SELECT * FROM T ORDER BY A)",
                            "SELECT COUNT(*) FROM U", "SELECT GEN_ID(G, 0) FROM RDB$DATABASE",
                            "SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'NOVO'",
                            "SELECT RDB$TRIGGER_INACTIVE FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'TR'"})
        texto += testsupport::scalar(c, QString::fromLatin1(sql)) + QLatin1Char('|');
    return texto;
}

TEST(DbRehearsal, EverythingARunWritesIsSeenThenGoneAndGeneratorsComeBack) {
    testsupport::TempDir dir;
    auto c = testsupport::createFirebird(dir.file("e.fdb"));
    testsupport::runScript(
        *c, QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL PRIMARY KEY, B VARCHAR(10));"
                           "CREATE TABLE U (X INTEGER);"
                           "CREATE SEQUENCE G;"
                           "SET TERM ^ ;"
                           "CREATE TRIGGER TR FOR U BEFORE INSERT AS BEGIN NEW.X = COALESCE(NEW.X, 0) + 1; END^"
                           "SET TERM ; ^"
                           "INSERT INTO T VALUES (1, 'um');"
                           "INSERT INTO T VALUES (2, NULL);"
                           "SET GENERATOR G TO 7;"));
    const QString antes = retrato(*c);

    DbRehearsal ensaio({c.get()});
    {
        // The shapes of work the engines do: an emptying, batches in transactions of their own,
        // a record refused behind a savepoint, a batch given up, DDL, statements with no
        // explicit transaction, generators drawn and restarted.
        DbTransaction esvaziar(*c);
        c->execute(QStringLiteral("DELETE FROM T"));
        esvaziar.commit();
        c->execute(QStringLiteral("ALTER TRIGGER TR INACTIVE"));
        c->execute(QStringLiteral("CREATE SEQUENCE NOVO"));
        DbTransaction lote(*c);
        c->execute(QStringLiteral("INSERT INTO T VALUES (NEXT VALUE FOR NOVO, 'a')"));
        c->execute(QStringLiteral("INSERT INTO T VALUES (GEN_ID(G, 10), 'b')"));
        c->savepoint(QStringLiteral("REGISTRO"));
        EXPECT_THROW(c->execute(QStringLiteral("INSERT INTO T VALUES (1, 'repetido')")), DbError);
        c->rollbackToSavepoint(QStringLiteral("REGISTRO"));
        lote.commit();
        {
            DbTransaction desistido(*c);
            c->execute(QStringLiteral("INSERT INTO U VALUES (5)"));
        }
        c->execute(QStringLiteral("DROP SEQUENCE NOVO"));
        c->execute(QStringLiteral("SET GENERATOR G TO 100"));
        // Later work sees what earlier work wrote.
        EXPECT_EQ(testsupport::scalar(*c, QStringLiteral("SELECT LIST(B, ',') FROM (SELECT B FROM T ORDER BY A)")),
                  QStringLiteral("a,b"));
        EXPECT_EQ(testsupport::count(*c, QStringLiteral("U")), 0);
        EXPECT_TRUE(c->inRehearsal());
    }
    ensaio.concluir();
    EXPECT_FALSE(c->inRehearsal());
    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(retrato(*c), antes);

    // And from another attachment, after the program let go of the file.
    c->disconnect();
    auto outra = testsupport::openFirebird(dir.file("e.fdb"));
    EXPECT_EQ(retrato(*outra), antes);
}

}  // namespace

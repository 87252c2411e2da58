/*
 * Table-driven tests for the two script parsers in DbScript. The static splitStatements cuts a
 * script into statements, and paramNames, read after setScript, lists the ":name" parameters. Each
 * row pairs a script with the exact list expected, and a failing row is reported under its name.
 * The split rows show that a terminator counts only outside quotes and comments, and that an
 * unterminated quote or comment takes the rest of the script as one statement. They also show that
 * SET TERM lines switch the terminator and are never returned as statements.
 */
#include "platform/Db.h"

#include <gtest/gtest.h>

// How a script falls into statements, and which ":name" are its parameters: the script runner
// of every catalog and record goes through these two, so a semicolon or a colon read in the
// wrong place would split a statement or bind a value into a routine's own variable.

TEST(DbScriptSplit, StatementsEndOnlyAtTheTerminatorOutsideStringsAndComments) {
    // One row: a label for the trace, the script text, and the statements expected in order,
    // trimmed, with blank ones absent (" ;; A ;" gives just "A").
    struct Case {
        const char* name;
        const char* script;
        QStringList statements;
    };
    // In the SET TERM rows, after "SET TERM ; ^" the plain semicolon ends statements again, so
    // "C;" gives "C". The "!!" row shows that a terminator can be two characters long and needs no
    // spaces around it.
    const Case cases[] = {
        {"plain", "A; B;C", {"A", "B", "C"}},
        {"blank statements dropped", " ;; A ;\n;\n", {"A"}},
        {"semicolon in a string", "INSERT INTO T VALUES ('a;b'); X", {"INSERT INTO T VALUES ('a;b')", "X"}},
        {"doubled quote in a string", "SELECT 'it''s; ok' FROM R; X", {"SELECT 'it''s; ok' FROM R", "X"}},
        {"semicolon in a quoted name", "SELECT \"A;B\" FROM T; X", {"SELECT \"A;B\" FROM T", "X"}},
        {"line comment", "A -- not; here\n; B", {"A -- not; here", "B"}},
        {"block comment", "A /* not; here */; B", {"A /* not; here */", "B"}},
        {"unterminated string runs to the end", "A; 'x;y", {"A", "'x;y"}},
        {"unterminated comment runs to the end", "A; /* x;y", {"A", "/* x;y"}},
        {"set term",
         "SET TERM ^ ;\nCREATE TRIGGER X AS BEGIN A; B; END^\nSET TERM ; ^\nC;",
         {"CREATE TRIGGER X AS BEGIN A; B; END", "C"}},
        {"a longer terminator, then back", "SET TERM !! ;X!!Y!!SET TERM ; !!Z;", {"X", "Y", "Z"}},
        {"set term in lower case",
         "set term !! ;\nEXECUTE BLOCK AS BEGIN A; END!!\nset term ; !!\nD",
         {"EXECUTE BLOCK AS BEGIN A; END", "D"}},
    };
    for (const Case& c : cases) {
        // Tags any failing EXPECT with the row's name; the loop goes on, so every row is checked
        // in one run.
        SCOPED_TRACE(c.name);
        // The script is decoded from UTF-8 and whole lists are compared, so an extra empty
        // statement or a wrong order fails the row just as a wrong split does.
        EXPECT_EQ(DbScript::splitStatements(QString::fromUtf8(c.script)), c.statements);
    }
}

// A name used twice, as :B in the first row, is listed once at its first place, giving B then A.
TEST(DbScriptSplit, ParametersAreTheColonNamesOutsideStringsCommentsAndRoutines) {
    struct Case {
        const char* name;
        const char* script;
        QStringList parameters;
    };
    // In the routine rows, :V, :N and :X sit inside bodies bounded by SET TERM and are the
    // routine's own variables. Only :NOVO, in a plain UPDATE after the terminator is back to ";",
    // counts.
    const Case cases[] = {
        {"in order of first appearance", "INSERT INTO T VALUES (:B, :A, :B)", {"B", "A"}},
        {"not in strings or comments", "SELECT ':X' FROM T WHERE A = :Y -- :Z\n /* :W */", {"Y"}},
        {"not inside a trigger body",
         "SET TERM ^ ;\nCREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.A = :V; END^\nSET TERM ; ^\n"
         "UPDATE T SET A = :NOVO",
         {"NOVO"}},
        {"not inside an execute block",
         "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT 1 FROM RDB$DATABASE INTO :N; END^\n"
         "SET TERM ; ^",
         {}},
        {"not inside a procedure",
         "SET TERM ^ ;\nCREATE OR ALTER PROCEDURE P (X INTEGER) AS BEGIN X = :X + 1; END^\nSET TERM ; ^",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh DbScript for each row, built without a connection, so the list comes from
        // parsing the text alone and no earlier row's names carry over.
        DbScript s;
        s.setScript(QString::fromUtf8(c.script));
        EXPECT_EQ(s.paramNames(), c.parameters);
    }
}

#pragma once

// Shared pieces of the tests: temporary Firebird databases on the embedded engine, schema files,
// and an assertion that prints the database's message when a statement fails.

#include "platform/Db.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// A folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Creates an empty WIN1252 database at `path` through the embedded engine and answers a
// connection open on it.
std::unique_ptr<DbConnection> createFirebird(const QString& path,
                                             const QString& defaultCharset = QStringLiteral("WIN1252"));
// Opens an existing file through the embedded engine.
std::unique_ptr<DbConnection> openFirebird(const QString& path);
// Runs a script file (relative names are taken from the project's schemas/ folder).
void runScriptFile(DbConnection& connection, const QString& file);
void runScript(DbConnection& connection, const QString& script);
// The first column of the first row of `sql`, as text ("" for NULL or no row).
QString scalar(DbConnection& connection, const QString& sql);
int count(DbConnection& connection, const QString& table);

QString sourceDir();  // the project's root
QString sharedDir();  // ../shared beside the project
QString cliPath();    // the transmuta-cli executable
QString guiPath();    // the transmuta executable
// Runs a program, answering its exit code; output goes into the two texts.
int runProgram(const QString& program, const QStringList& args, QString* out = nullptr, QString* err = nullptr,
               int timeoutMs = 120000);
// Runs a program with a terminal on its stdin, stdout and stderr (through script(1)), typing
// `entrada` into it; everything it printed comes back in `saida`.
int runProgramOnTerminal(const QString& program, const QStringList& args, const QByteArray& entrada,
                         QString* saida = nullptr, int timeoutMs = 120000);

}  // namespace testsupport

// Runs a statement and fails the test with the database's own message when it throws.
#define ASSERT_DB(statement)                                                                                     \
    do {                                                                                                         \
        try {                                                                                                    \
            statement;                                                                                           \
        } catch (const DbError& e__) {                                                                           \
            FAIL() << "database error: " << e__.message().toStdString() << "\nSQL: " << e__.sql().toStdString(); \
        }                                                                                                        \
    } while (0)

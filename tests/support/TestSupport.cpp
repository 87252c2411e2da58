/*
 * Provides the pieces that test programs share. It creates and opens embedded Firebird databases
 * as SYSDBA through DbConnection, and runs SQL scripts, including schema files. It also reads
 * single values, locates the built programs through compile-time paths, and runs child processes
 * under a timeout, on plain pipes or behind a terminal. main() prepares the environment the tested
 * programs and databases need before it starts GoogleTest.
 */
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace testsupport {

TempDir::TempDir() { dir_.setAutoRemove(true); }

// Creates the file, then opens a separate connection to it through openFirebird.
std::unique_ptr<DbConnection> createFirebird(const QString& path, const QString& defaultCharset) {
    DbParams p;
    p.database = path;
    p.user = QStringLiteral("SYSDBA");
    DbConnection::createFirebirdDatabase(p, 8192, defaultCharset);
    return openFirebird(path);
}

std::unique_ptr<DbConnection> openFirebird(const QString& path) {
    auto c = std::make_unique<DbConnection>();
    c->setDatabase(path);
    c->setUser(QStringLiteral("SYSDBA"));
    c->connect();
    return c;
}

void runScript(DbConnection& connection, const QString& script) {
    DbScript s(&connection);
    s.setScript(script);
    s.execute();
}

void runScriptFile(DbConnection& connection, const QString& file) {
    QString path = file;
    // Relative names are joined to the compile-time schema folder, and the file is decoded as
    // UTF-8. If it cannot be read, a DbError is thrown so that ASSERT_DB reports it.
    if (QDir::isRelativePath(path)) path = QStringLiteral(TRANSMUTA_SCHEMA_DIR "/") + file;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw DbError(QStringLiteral("cannot read ") + path);
    runScript(connection, QString::fromUtf8(f.readAll()));
}

QString scalar(DbConnection& connection, const QString& sql) { return connection.scalar(sql); }

int count(DbConnection& connection, const QString& table) {
    // The table name goes into the SQL as given, so a name with spaces or accents must be passed
    // already quoted.
    return scalar(connection, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

QString sourceDir() { return QStringLiteral(TRANSMUTA_SOURCE_DIR); }
QString sharedDir() { return QDir::cleanPath(QStringLiteral(TRANSMUTA_SHARED_DIR)); }
QString cliPath() { return QStringLiteral(TRANSMUTA_CLI); }
QString guiPath() { return QStringLiteral(TRANSMUTA_GUI); }

// Returns -1 if the program did not start, -2 if it timed out and was killed, -3 if it crashed,
// and otherwise its exit code. Closing stdin first means a program that reads input sees end of
// input at once. Output is collected only after it ends.
int runProgram(const QString& program, const QStringList& args, QString* out, QString* err, int timeoutMs) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(timeoutMs)) return -1;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

int runProgramOnTerminal(const QString& program, const QStringList& args, const QByteArray& entrada, QString* saida,
                         int timeoutMs) {
    // Single-quotes each word for the shell and turns each embedded quote into '\'' so that it's
    // becomes 'it'\''s'.
    const auto citar = [](const QString& s) {
        return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    };
    QString comando = citar(program);
    for (const QString& a : args) comando += QLatin1Char(' ') + citar(a);
    QProcess p;
    // script(1) keeps the terminal open after its own stdin ends, so the input is written and
    // the channel left open until the program has ended.
    p.start(QStringLiteral("script"), {QStringLiteral("-qec"), comando, QStringLiteral("/dev/null")});
    if (!p.waitForStarted(timeoutMs)) return -1;
    p.write(entrada);
    p.waitForBytesWritten(timeoutMs);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -2;
    }
    if (saida) *saida = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

}  // namespace testsupport

int main(int argc, char** argv) {
    // Keeps any platform already set and uses offscreen otherwise; it must be set before
    // QApplication reads it.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The programs this test starts share a single-instance lock of their own, so test
    // executables running side by side do not refuse each other's runs.
    QTemporaryDir locks;
    // The lock folder lives until main returns, after all tests have run.
    qputenv("TRANSMUTA_LOCK_DIR", QFile::encodeName(locks.path()));
    // Fixture databases need no crash safety, and their DDL would otherwise cost an fsync each.
    DbConnection::setForcedWritesOnCreate(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

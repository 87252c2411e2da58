#pragma once

// What the benchmarks of the file sources (dBASE, Paradox, Access) share: the CPU time of this
// thread, and a whole table read through a connection as the import reads it.

#include "platform/Db.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <ctime>

// CPU time of this thread (user and system), so that other processes on a shared machine do not
// count against either way of reading.
inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// How many rows to read (first argument; 1,000,000 by default) and the folder of the generated
// file: the second argument, which keeps it between runs, or a temporary one.
class BenchArguments {
public:
    BenchArguments(int argc, char** argv)
        : rows(argc > 1 ? QByteArray(argv[1]).toInt() : 1000000),
          folder(argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp_.path()),
          kept_(argc > 2) {}

    // Whether the file at `path` is there from an earlier run, so not generated again.
    bool generated(const QString& path) const { return kept_ && QFile::exists(path); }

private:
    QTemporaryDir temp_;

public:
    const int rows;
    const QString folder;

private:
    const bool kept_;
};

class Stopwatch {
public:
    Stopwatch() : start_(cpuSeconds()) {}
    // CPU seconds since the start or the last restart.
    double restart() {
        const double now = cpuSeconds();
        const double elapsed = std::max(now - start_, 1e-9);
        start_ = now;
        return elapsed;
    }

private:
    double start_;
};

struct NothingPerRow {
    void operator()(qint64) const {}
};

// The rows `sql` answers on a connection of `protocol` to `database`, every value decoded into the
// query's row; `eachRow` is called with the count after each row (in line: it costs the reading
// nothing when it does nothing). On an error, says it on `out` and answers -1.
template <typename EachRow = NothingPerRow>
qint64 queryRead(QTextStream& out, const QString& protocol, const QString& database, const QString& sql,
                 EachRow eachRow = {}) try {
    DbConnection connection;
    connection.setProtocol(protocol);
    connection.setDatabase(database);
    connection.setCharset(QString());
    connection.connect();
    DbQuery q(&connection);
    q.setSql(sql);
    q.open();
    qint64 n = 0;
    while (!q.eof()) {
        ++n;
        eachRow(n);
        q.next();
    }
    return n;
} catch (const DbError& e) {
    out << "error: " << e.message() << "\n";
    return -1;
}

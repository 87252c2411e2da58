#pragma once

// What the benchmarks of the file sources (dBASE, Paradox, Access) share: the CPU time of this
// thread, and a whole table read through a connection as the import reads it.

#include "platform/Db.h"

#include <QString>

#include <ctime>

// CPU time of this thread (user and system), so that other processes on a shared machine do not
// count against either way of reading.
inline double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct NothingPerRow {
    void operator()(qint64) const {}
};

// The rows `sql` answers on a connection of `protocol` to `database`, every value decoded into the
// query's row; `eachRow` is called with the count after each row (in line: it costs the reading
// nothing when it does nothing).
template <typename EachRow = NothingPerRow>
qint64 queryRead(const QString& protocol, const QString& database, const QString& sql, EachRow eachRow = {}) {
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
}

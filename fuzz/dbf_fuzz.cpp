// libFuzzer target for the dBASE reader and its SELECT evaluator. The input is split at the
// first "\n--\n": before it the table (written as FUZZ.DBF), after it the memo file (written as
// FUZZ.DBT and FUZZ.FPT). Every input must end in rows or a DbError, never a crash or a hang.
// Build and run: see README.md in this folder.

#include "platform/DbfCharsets.h"
#include "platform/DbfReader.h"
#include "platform/DbfSql.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf("\n--\n");
    const QByteArray table = cut < 0 ? input : input.left(cut);
    const QByteArray memo = cut < 0 ? QByteArray() : input.mid(cut + 4);
    writeFile(dir.filePath(QStringLiteral("FUZZ.DBF")), table);
    writeFile(dir.filePath(QStringLiteral("FUZZ.DBT")), memo);
    writeFile(dir.filePath(QStringLiteral("FUZZ.FPT")), memo);
    auto warnings = std::make_shared<DbfWarningSink>();
    const char* statements[] = {
        "select * from FUZZ.DBF",
        "select count(*), min(1) from FUZZ.DBF",
    };
    for (const char* sql : statements) {
        try {
            auto cursor = dbfOpenCursor(dir.path(), QString::fromLatin1(sql), DbfOptions{}, warnings);
            std::vector<QVariant> row;
            int rows = 0;
            while (cursor->fetch(row) && ++rows < 100000) {}
        } catch (const DbError&) {}
    }
    // The reader alone: every other field decoded, rewound, then the code-page preview.
    try {
        DbfReader reader(dir.filePath(QStringLiteral("FUZZ.DBF")));
        std::vector<bool> wanted(reader.fields().size());
        for (size_t i = 0; i < wanted.size(); i += 2) wanted[i] = true;
        reader.setWanted(wanted);
        std::vector<QVariant> row;
        for (int rows = 0; rows < 1000 && reader.next(row); ++rows) {}
        reader.rewind();
        reader.next(row);
        reader.takeWarnings();
        dbfCharsetSample(dir.filePath(QStringLiteral("FUZZ.DBF")), 50);
    } catch (const DbError&) {}
    // The statement text itself, against a table that may or may not exist.
    try {
        auto cursor = dbfOpenCursor(dir.path(), QString::fromUtf8(table.left(300)), DbfOptions{}, warnings);
        std::vector<QVariant> row;
        while (cursor->fetch(row)) {}
    } catch (const DbError&) {}
    warnings->take();
    return 0;
}

// libFuzzer target for the Paradox reader, as a table of a folder and alone. The input is split at
// the first "\n--\n": before it the table (written as FUZZ.DB), after it the memo file (FUZZ.MB).
// Every input must end in rows or a DbError, never a crash or a hang.
// Build and run: see README.md in this folder.

#include "platform/DbfCharsets.h"
#include "platform/DbfSql.h"
#include "platform/ParadoxReader.h"

#include <QByteArray>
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
    writeFile(dir.filePath(QStringLiteral("FUZZ.DB")), table);
    writeFile(dir.filePath(QStringLiteral("FUZZ.MB")), memo);
    auto warnings = std::make_shared<DbfWarningSink>();
    for (const char* sql : {"select * from FUZZ.DB", "select count(*), min(1) from FUZZ"}) {
        try {
            auto cursor = dbfOpenCursor(dir.path(), QString::fromLatin1(sql), DbfOptions{}, warnings);
            std::vector<QVariant> row;
            int rows = 0;
            while (cursor->fetch(row) && ++rows < 100000) {}
        } catch (const DbError&) {}
    }
    // The reader alone: every other field decoded, rewound, then the code-page preview.
    try {
        DbfOptions forced;
        forced.forcedCodepage = 866;
        ParadoxReader reader(dir.filePath(QStringLiteral("FUZZ.DB")), size % 2 ? forced : DbfOptions{});
        std::vector<bool> wanted(reader.columns().size());
        for (size_t i = 0; i < wanted.size(); i += 2) wanted[i] = true;
        reader.setWanted(wanted);
        std::vector<QVariant> row;
        for (int rows = 0; rows < 1000 && reader.next(row); ++rows) {}
        reader.rewind();
        reader.next(row);
        reader.takeWarnings();
        dbfCharsetSample(dir.filePath(QStringLiteral("FUZZ.DB")), 50);
    } catch (const DbError&) {}
    warnings->take();
    return 0;
}

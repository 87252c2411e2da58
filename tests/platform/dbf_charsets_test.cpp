// The code-page preview of a dBASE table: each text read as cp850 and as Windows-1252 beside the
// page the reader detects, on the files Brazilian shops have (language byte 0, or a wrong one).

#include "tests/platform/dbf_fixture.h"

#include "platform/Codepage.h"
#include "platform/Db.h"
#include "platform/DbfCharsets.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace dbftest;
using testsupport::TempDir;

// Each case writes a table whose text is encoded in writtenIn and whose language byte may name
// another page. The sample must report that byte, the page it names, the page detected and every
// text decoded both ways.
TEST(DbfCharsets, BothReadingsBesideTheDetectedPage) {
    struct Case {
        const char* label;
        quint8 driver;
        int writtenIn;
        int declared;
        // The detected page equals writtenIn in all three cases, whatever the language byte
        // declares.
        int detected;
    };
    const Case cases[] = {
        {"cp850 bytes, language byte 0", 0x00, 850, 0, 850},
        {"cp850 bytes, byte names Windows-1252", 0x03, 850, 1252, 850},
        {"Windows-1252 bytes, byte names cp850", 0x02, 1252, 850, 1252},
    };
    const std::vector<std::pair<QString, QString>> records = {
        {QStringLiteral("AÇÃO E AVENTURA"), QStringLiteral("São João")},
        {QStringLiteral("MERCADO CENTRAL"), QStringLiteral("Contagem")},
        {QStringLiteral("José da Conceição"), QStringLiteral("BH")},
        {QStringLiteral("Pão de Açúcar Nº 5"), QStringLiteral("Betim")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        DbfWriter w(0x03, c.driver);
        w.field("CODIGO", 'N', 4).field("NOME", 'C', 30).field("CIDADE", 'C', 15);
        int code = 0;
        for (const auto& [nome, cidade] : records) {
            w.record({num(QByteArray::number(++code), 4), cp(c.writtenIn, nome), cp(c.writtenIn, cidade)});
            // A deleted record follows the first live one, so live records sit at file positions
            // 1, 3, 4 and 5.
            if (code == 1) w.record({num("99", 4), cp(c.writtenIn, QStringLiteral("Apagado ÇÃ")), "x"}, true);
        }
        w.save(dir.file(QStringLiteral("CP.DBF")));

        // Three rows come back with positions 1, 3 and 4. So the limit counts live rows, and the
        // deleted record neither appears nor uses up the limit.
        const DbfCharsetSample s = dbfCharsetSample(dir.file(QStringLiteral("CP.DBF")), 3);
        EXPECT_EQ(s.languageDriver, c.driver);
        EXPECT_EQ(s.declaredCodepage, c.declared);
        EXPECT_EQ(s.codepage, c.detected);
        EXPECT_FALSE(s.reason.isEmpty());
        // Only the 'C' fields are listed; numeric CODIGO is left out.
        EXPECT_EQ(s.textColumns, (QStringList{QStringLiteral("NOME"), QStringLiteral("CIDADE")}));
        ASSERT_EQ(s.rows.size(), 3u);
        const qint64 numbers[] = {1, 3, 4};  // the deleted record is no row
        for (size_t r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const DbfCharsetRow& row = s.rows[r];
            EXPECT_EQ(row.record, numbers[r]);
            // Row 1 holds "MERCADO CENTRAL" and "Contagem", plain ASCII, so it alone is flagged
            // false.
            EXPECT_EQ(row.nonAscii, r != 1);
            const QString texts[] = {records[r].first, records[r].second};
            for (size_t k = 0; k < 2; ++k) {
                const QByteArray bytes = encodeCodepage(c.writtenIn, texts[k]);
                EXPECT_EQ(row.cp850[k], decodeCodepage(850, bytes));
                EXPECT_EQ(row.windows1252[k], decodeCodepage(1252, bytes));
                // The reading in the page the bytes were written in gives the text back.
                EXPECT_EQ(c.writtenIn == 850 ? row.cp850[k] : row.windows1252[k], texts[k]);
            }
        }
        // For cp850 bytes the Windows-1252 reading must differ from the original, so the two
        // columns really show different text.
        if (c.writtenIn == 850) {
            EXPECT_EQ(s.rows[0].windows1252[0], decodeCodepage(1252, encodeCodepage(850, records[0].first)));
            EXPECT_NE(s.rows[0].windows1252[0], records[0].first);
        }
    }
}

// Bytes that are no dBASE header make the sampler throw DbError instead of returning an empty
// sample.
TEST(DbfCharsets, UnreadableFileIsRefused) {
    TempDir dir;
    writeFile(dir.file(QStringLiteral("RUIM.DBF")), "not a table");
    EXPECT_THROW(dbfCharsetSample(dir.file(QStringLiteral("RUIM.DBF")), 5), DbError);
}

/*
 * Decides which code page a dBASE or Paradox table's texts are decoded with, and builds the
 * preview of both common readings. escolherPagina first checks the sampled bytes for well-formed
 * UTF-8. For a Western or missing header, it scores the sample under cp850, Windows-1252 and the
 * declared page by how plausible each decoded high byte is beside the ASCII letters around it.
 * dbfCharsetSample copies the reader's own choice and decodes each text field's raw bytes both
 * ways for the first live records.
 */
#include "platform/DbfCharsets.h"

#include "platform/Codepage.h"
#include "platform/DbfReader.h"
#include "platform/LeitorTabela.h"

#include <array>
#include <limits>

namespace {

// The code pages a Brazilian or other Western file is written in, and told apart by its bytes.
bool westernLatin(int cp) { return cp == 437 || cp == 850 || cp == 860 || cp == 863 || cp == 1252; }

// A header naming one of these pages is not overruled by the UTF-8 test below.
bool multiByte(int cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

// --- choosing a code page by the bytes -------------------------------------------------------

const QString kCommonLetters = QStringLiteral("áàâãäéèêëíìîïóòôõöúùûüçñÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇÑß");

// How plausible character `c` is in a Portuguese (or other Western) text, given the case the
// letters around it have (0 unknown, 1 lower, 2 upper).
int plausibility(char16_t c, int expectedCase) {
    const QChar ch(c);
    // An accented letter scores 2 unless its case contradicts its neighbours. Ordinal and degree
    // signs score 1, other letters -1, and anything else (symbols, U+FFFD) -3, so a page that
    // turns accents into symbols sinks fast.
    if (kCommonLetters.contains(ch)) {
        if (expectedCase == 1 && ch.isUpper()) return 0;
        if (expectedCase == 2 && ch.isLower()) return 0;
        return 2;
    }
    if (c == u'º' || c == u'ª' || c == u'°') return 1;
    if (ch.isLetter()) return -1;
    return -3;
}

int asciiCase(unsigned char b) {
    if (b >= 'a' && b <= 'z') return 1;
    if (b >= 'A' && b <= 'Z') return 2;
    return 0;
}

long long scoreCodepage(const std::array<char16_t, 256>& table, const QList<QByteArray>& runs) {
    long long score = 0;
    for (const QByteArray& run : runs) {
        const auto* p = reinterpret_cast<const unsigned char*>(run.constData());
        const int n = int(run.size());
        for (int i = 0; i < n; ++i) {
            // ASCII bytes decode the same in every page and add nothing to the score.
            if (p[i] < 0x80) continue;
            // The expected case comes from the next byte. When the run ends there, it comes from
            // the two bytes before if they share a case. In "MAÇ" the high byte follows "MA", so
            // expected is upper and a lowercase reading scores 0.
            int expected = i + 1 < n ? asciiCase(p[i + 1]) : 0;
            if (expected == 0 && i >= 2 && asciiCase(p[i - 1]) && asciiCase(p[i - 2]) == asciiCase(p[i - 1]))
                expected = asciiCase(p[i - 1]);
            score += plausibility(table[p[i]], expected);
        }
    }
    return score;
}

// Counts well-formed multi-byte UTF-8 sequences and malformed bytes (a sequence cut by the end
// of a field counts as neither).
void utf8Evidence(const QList<QByteArray>& runs, int& valid, int& invalid) {
    for (const QByteArray& run : runs) {
        const auto* p = reinterpret_cast<const unsigned char*>(run.constData());
        const int n = int(run.size());
        for (int i = 0; i < n;) {
            const unsigned char b = p[i];
            if (b < 0x80) {
                ++i;
                continue;
            }
            // The lead byte gives the length: C2–DF two, E0–EF three, F0–F4 four. C0, C1, F5–FF
            // and a lone continuation byte are malformed.
            int len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
            if (len == 0) {
                ++invalid;
                ++i;
                continue;
            }
            int k = 1;
            while (k < len && i + k < n && (p[i + k] & 0xC0) == 0x80) ++k;
            // A sequence broken by a non-continuation byte is malformed, one cut by the end of the
            // run counts as neither, and the bytes consumed are skipped either way.
            if (k == len)
                ++valid;
            else if (i + k < n)
                ++invalid;
            i += k;
        }
    }
}

// ASCII maps to itself. The upper half comes from codepageUpperHalf, or is U+FFFD throughout for
// an unknown page, which then scores -3 per high byte.
std::array<char16_t, 256> tableOf(int cp) {
    std::array<char16_t, 256> t{};
    const auto* upper = codepageUpperHalf(cp);
    for (int i = 0; i < 128; ++i) t[size_t(i)] = char16_t(i);
    for (int i = 0; i < 128; ++i) t[size_t(128 + i)] = upper ? (*upper)[size_t(i)] : u'\uFFFD';
    return t;
}

}  // namespace

PaginaEscolhida escolherPagina(int declared, const QList<QByteArray>& runs) {
    int utfValid = 0;
    int utfInvalid = 0;
    utf8Evidence(runs, utfValid, utfInvalid);
    // With no sampled text holding a byte above 0x7F, the declared page is kept, or cp850 when
    // none is declared.
    if (runs.isEmpty())
        return {declared ? declared : 850, declared ? QStringLiteral("indicada no cabeçalho")
                                                    : QStringLiteral("padrão (cabeçalho sem página de código)")};
    // UTF-8 wins only with at least one well-formed sequence and no malformed byte.
    if (!multiByte(declared) && utfValid > 0 && utfInvalid == 0)
        return {65001, QStringLiteral("UTF-8 reconhecido pelos bytes")};
    // Cyrillic, Greek, Central European...: the Portuguese yardstick below says nothing.
    if (declared && !westernLatin(declared)) return {declared, QStringLiteral("indicada no cabeçalho")};
    const long long s850 = scoreCodepage(tableOf(850), runs);
    const long long s1252 = scoreCodepage(tableOf(1252), runs);
    // Without a header, Windows-1252 must score strictly higher; a tie gives cp850.
    if (!declared) return {s1252 > s850 ? 1252 : 850, QStringLiteral("reconhecida pelos bytes")};
    const long long own = scoreCodepage(tableOf(declared), runs);
    int alt = 0;
    long long altScore = std::numeric_limits<long long>::min();
    // The rival is the better of cp850 and Windows-1252 other than the declared page. When 437,
    // 860 or 863 is declared, both compete.
    for (auto [cp, s] : {std::pair<int, long long>{850, s850}, {1252, s1252}})
        if (cp != declared && s > altScore) {
            alt = cp;
            altScore = s;
        }
    // The header is overruled only by a positive rival above twice its own score. Declared 40
    // against rival 90 switches (80 < 90); declared 50 against 90 does not.
    if (altScore > 0 && own * 2 < altScore)
        return {alt, QStringLiteral("reconhecida pelos bytes (o cabeçalho indica %1)").arg(declared)};
    return {declared, QStringLiteral("indicada no cabeçalho")};
}

DbfCharsetSample dbfCharsetSample(const QString& path, int rows) {
    const std::unique_ptr<LeitorTabela> reader = abrirLeitorTabela(path);
    DbfCharsetSample sample;
    // Only a DbfReader fills languageDriver; other readers leave it 0.
    if (const auto* dbf = dynamic_cast<const DbfReader*>(reader.get())) sample.languageDriver = dbf->languageDriver();
    sample.declaredCodepage = reader->declaredCodepage();
    sample.codepage = reader->codepage();
    sample.reason = reader->codepageReason();
    const std::vector<int> texts = reader->textFields();
    for (int f : texts) sample.textColumns << reader->columns()[size_t(f)].name;
    // Only the raw bytes are looked at: nothing is decoded but the text fields, twice.
    reader->setWanted(std::vector<bool>(reader->columns().size(), false));
    std::vector<QVariant> values;
    // row.record is the reader's own number, so it can jump past records the reader skipped.
    while (int(sample.rows.size()) < rows && reader->next(values)) {
        DbfCharsetRow row;
        row.record = reader->recordNumber();
        for (int f : texts) {
            QByteArrayView bytes = reader->rawText(f);
            while (!bytes.isEmpty() && (bytes.back() == ' ' || bytes.back() == '\0')) bytes.chop(1);
            for (char c : bytes)
                if (static_cast<unsigned char>(c) >= 0x80) row.nonAscii = true;
            row.cp850.push_back(decodeCodepage(850, bytes));
            row.windows1252.push_back(decodeCodepage(1252, bytes));
        }
        sample.rows.push_back(std::move(row));
    }
    return sample;
}

#include "platform/DbfReader.h"

#include "platform/Codepage.h"
#include "platform/DbfCharsets.h"

#include <QFileInfo>
#include <QStringView>

#include <cmath>
#include <cstring>

// The SSE2 paths read sixteen bytes at a time; TRANSMUTA_NO_SIMD builds the scalar paths alone, so
// that they are tested too.
#if defined(__SSE2__) && !defined(TRANSMUTA_NO_SIMD)
#define DBF_SIMD 1
#include <emmintrin.h>
#else
#define DBF_SIMD 0
#endif
#include <limits>
#include <span>

// ---------------------------------------------------------------------------------------------
// Code pages

namespace {

struct DriverCodepage {
    quint8 driver;
    int codepage;
};

// Language-driver bytes written by dBASE, FoxPro and Visual FoxPro.
constexpr DriverCodepage kDrivers[] = {
    {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},  {0x0B, 437},
    {0x0D, 437},  {0x0E, 850},   {0x0F, 437},   {0x10, 850},   {0x11, 437},  {0x12, 850},  {0x13, 932},  {0x14, 850},
    {0x15, 437},  {0x16, 850},   {0x17, 865},   {0x18, 437},   {0x19, 437},  {0x1A, 850},  {0x1B, 437},  {0x1C, 863},
    {0x1D, 850},  {0x1F, 852},   {0x22, 852},   {0x23, 852},   {0x24, 860},  {0x25, 850},  {0x26, 866},  {0x37, 850},
    {0x40, 852},  {0x4D, 936},   {0x4E, 949},   {0x4F, 950},   {0x50, 874},  {0x57, 1252}, {0x58, 1252}, {0x59, 1252},
    {0x64, 852},  {0x65, 866},   {0x66, 865},   {0x67, 861},   {0x6A, 737},  {0x6B, 857},  {0x6C, 863},  {0x78, 950},
    {0x79, 949},  {0x7A, 936},   {0x7B, 932},   {0x7C, 874},   {0x7D, 1255}, {0x7E, 1256}, {0x86, 737},  {0x87, 852},
    {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254}, {0xCB, 1253},
    {0xCC, 1257},
};

QByteArray qtDecoderName(int cp) {
    switch (cp) {
    case 65001: return "UTF-8";
    case 932: return "Shift_JIS";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "Big5";
    case 10000: return "macintosh";
    case 737: return "IBM737";
    case 874: return "windows-874";
    default:
        if (cp >= 1250 && cp <= 1258) return "windows-" + QByteArray::number(cp);
        if (cp < 1000) return "IBM" + QByteArray::number(cp);
        return "x-mac-" + QByteArray::number(cp);
    }
}

}  // namespace

int dbfCodepageOfDriver(quint8 driver) {
    for (const auto& d : kDrivers)
        if (d.driver == driver) return d.codepage;
    return 0;
}

int dbfCodepageOfName(const QString& name) {
    QString n = name.trimmed().toLower();
    if (n.isEmpty() || n == QLatin1String("auto")) return 0;
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8")) return 65001;
    for (const char* prefix : {"windows-", "windows", "win", "cp", "ibm", "dos"}) {
        if (n.startsWith(QLatin1String(prefix))) {
            n = n.mid(int(std::strlen(prefix)));
            break;
        }
    }
    bool ok = false;
    const int cp = n.toInt(&ok);
    if (!ok || cp <= 0) return 0;
    DbfTextCodec probe;
    return probe.setCodepage(cp) ? cp : 0;
}

// Bytes to characters through a single-byte table: plain ASCII sixteen bytes at a time, the
// table only from the first byte above 0x7F.
static inline void widen(const char16_t* table, const char* bytes, qsizetype n, char16_t* dst) {
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype i = 0;
#if DBF_SIMD
    // Sixteen bytes widened at a time; the bytes above 0x7F then go through the table one by one.
    const __m128i zero = _mm_setzero_si128();
    auto block16 = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at + 8), _mm_unpackhi_epi8(v, zero));
        for (unsigned high = unsigned(_mm_movemask_epi8(v)); high; high &= high - 1) {
            const int k = __builtin_ctz(high);
            dst[at + k] = table[src[at + k]];
        }
    };
    for (; i + 16 <= n; i += 16) block16(i);
    if (i < n && n >= 16) {
        block16(n - 16);  // the last sixteen bytes, overlapping what is done
        return;
    }
    if (i + 8 <= n) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        for (unsigned high = unsigned(_mm_movemask_epi8(v)) & 0xFF; high; high &= high - 1) {
            const int k = __builtin_ctz(high);
            dst[i + k] = table[src[i + k]];
        }
        i += 8;
    }
#endif
    for (; i < n; ++i) dst[i] = table[src[i]];
}

bool DbfTextCodec::setCodepage(int codepage) {
    if (const auto* upper = codepageUpperHalf(codepage)) {
        for (int i = 0; i < 128; ++i) table_[size_t(i)] = char16_t(i);
        for (int i = 0; i < 128; ++i) table_[size_t(128 + i)] = (*upper)[size_t(i)];
        singleByte_ = true;
        decoderName_.clear();
        codepage_ = codepage;
        return true;
    }
    const QByteArray name = qtDecoderName(codepage);
    QStringDecoder probe(name.constData());
    if (!probe.isValid()) return false;
    singleByte_ = false;
    decoderName_ = name;
    codepage_ = codepage;
    return true;
}

void DbfTextCodec::decode(const char* bytes, qsizetype n, QString& out) const {
    if (singleByte_) {
        out.resize(n);
        widen(table_.data(), bytes, n, reinterpret_cast<char16_t*>(out.data()));
        return;
    }
    QStringDecoder decoder(decoderName_.constData());
    out = decoder.decode(QByteArrayView(bytes, n));
}

QString DbfTextCodec::decode(const char* bytes, qsizetype n) const {
    QString s;
    decode(bytes, n, s);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Memo files

class DbfMemoFile {
public:
    enum Kind { Dbt3, Dbt4, Fpt };

    DbfMemoFile(const QString& path, Kind kind) : file_(path), kind_(kind) {}

    // Answers an empty text when it opened, otherwise the problem.
    QString open() {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return QStringLiteral("não foi possível abrir o arquivo de memo %1: %2")
                .arg(QFileInfo(file_.fileName()).fileName(), file_.errorString());
        size_ = file_.size();
        unsigned char head[32] = {};
        if (file_.read(reinterpret_cast<char*>(head), 32) < (kind_ == Fpt ? 8 : 4))
            return QStringLiteral("arquivo de memo %1 truncado").arg(QFileInfo(file_.fileName()).fileName());
        if (kind_ == Fpt) {
            blockSize_ = (head[6] << 8) | head[7];
            if (blockSize_ == 0) blockSize_ = 1;
        } else if (kind_ == Dbt4) {
            blockSize_ = head[20] | (head[21] << 8);
            if (blockSize_ == 0) blockSize_ = 512;
        } else {
            blockSize_ = 512;
        }
        return {};
    }

    const QString fileName() const { return QFileInfo(file_.fileName()).fileName(); }

    // Reads the memo at `block`; answers false with the problem when it cannot be read.
    bool read(quint64 block, QByteArray& out, QString& problem) {
        out.clear();
        const quint64 pos = block * quint64(blockSize_);
        if (block > quint64(std::numeric_limits<qint64>::max()) / quint64(blockSize_) || pos >= quint64(size_) ||
            (kind_ == Fpt && pos < 8)) {
            problem = QStringLiteral("bloco %1 fora do arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        unsigned char head[8] = {};
        if (!file_.seek(qint64(pos)) || file_.read(reinterpret_cast<char*>(head), 8) != 8) {
            problem = QStringLiteral("bloco %1 truncado no arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        if (kind_ == Fpt) {
            const quint64 len = (quint64(head[4]) << 24) | (quint64(head[5]) << 16) | (quint64(head[6]) << 8) | head[7];
            return readExact(pos + 8, len, block, out, problem);
        }
        if (head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
            const quint64 len =
                quint64(head[4]) | (quint64(head[5]) << 8) | (quint64(head[6]) << 16) | (quint64(head[7]) << 24);
            if (len < 8) {
                problem =
                    QStringLiteral("bloco %1 com tamanho inválido no arquivo de memo %2").arg(block).arg(fileName());
                return false;
            }
            return readExact(pos + 8, len - 8, block, out, problem);
        }
        // dBASE III: the text runs up to the end-of-text mark 0x1A.
        if (!file_.seek(qint64(pos))) {
            problem = QStringLiteral("bloco %1 ilegível no arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        char chunk[4096];
        for (;;) {
            const qint64 got = file_.read(chunk, sizeof chunk);
            if (got <= 0) return true;  // the file ends the text
            const void* end = std::memchr(chunk, 0x1A, size_t(got));
            if (end) {
                out.append(chunk, static_cast<const char*>(end) - chunk);
                return true;
            }
            out.append(chunk, got);
            if (out.size() > kMaxMemo) {
                out.clear();
                problem = QStringLiteral("bloco %1 sem marca de fim no arquivo de memo %2").arg(block).arg(fileName());
                return false;
            }
        }
    }

private:
    static constexpr qint64 kMaxMemo = 64 * 1024 * 1024;

    bool readExact(quint64 at, quint64 len, quint64 block, QByteArray& out, QString& problem) {
        if (len > quint64(kMaxMemo) || at + len > quint64(size_)) {
            problem = QStringLiteral("bloco %1 declara %2 bytes além do fim do arquivo de memo %3")
                          .arg(block)
                          .arg(len)
                          .arg(fileName());
            return false;
        }
        out.resize(qsizetype(len));
        if (len && (!file_.seek(qint64(at)) || file_.read(out.data(), qint64(len)) != qint64(len))) {
            out.clear();
            problem = QStringLiteral("bloco %1 ilegível no arquivo de memo %2").arg(block).arg(fileName());
            return false;
        }
        return true;
    }

    QFile file_;
    Kind kind_;
    qint64 size_ = 0;
    int blockSize_ = 512;
};

// ---------------------------------------------------------------------------------------------
// Helpers for the bytes of a record

namespace {

quint16 le16(const unsigned char* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 le32(const unsigned char* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint32 be32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
quint64 le64(const unsigned char* p) { return quint64(le32(p)) | (quint64(le32(p + 4)) << 32); }
quint64 be64(const unsigned char* p) { return (quint64(be32(p)) << 32) | quint64(be32(p + 4)); }

double bitsToDouble(quint64 bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool isBlank(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\0') return false;
    return true;
}

// Length without the trailing blanks (and NULs) that pad a field.
inline int trimmedLength(const char* p, int n) {
#if DBF_SIMD
    // Padding runs long in wide fields: look at it sixteen bytes at a time.
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i zero = _mm_setzero_si128();
    while (n >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        const unsigned pad =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, zero))));
        if (pad == 0xFFFF) {
            n -= 16;
            continue;
        }
        return n - 16 + (32 - __builtin_clz(~pad & 0xFFFF));
    }
#endif
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return n;
}

enum class NumberParse { Blank, Ok, Invalid };

// A number written as text ("  -12.50"): digits with an optional sign and decimal point (a comma
// is taken as the point too) or an exponent. `units` / 10^scale is the value, exactly when no
// exponent is used.
NumberParse parseNumberSlow(const char* p, int n, qint64& units, int& scale);

// The common shape first: blanks, an optional minus, at most 18 digits with one optional point.
[[gnu::always_inline]] inline NumberParse parseNumber(const char* p, int n, qint64& units, int& scale) {
    int i = 0;
    while (i < n && p[i] == ' ') ++i;
    int end = n;
    while (end > i && p[end - 1] == ' ') --end;
    if (i >= end) return NumberParse::Blank;
    bool negative = false;
    if (p[i] == '-') {
        negative = true;
        ++i;
    }
    quint64 value = 0;
    int digits = 0;
    int fraction = -1;
    for (int k = i; k < end; ++k) {
        const unsigned d = unsigned(p[k] - '0');
        if (d <= 9) {
            value = value * 10 + d;
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (p[k] == '.' && fraction < 0) {
            fraction = 0;
        } else {
            return parseNumberSlow(p, n, units, scale);
        }
    }
    if (digits == 0 || digits > 18) return parseNumberSlow(p, n, units, scale);
    units = negative ? -qint64(value) : qint64(value);
    scale = fraction < 0 ? 0 : fraction;
    return NumberParse::Ok;
}

NumberParse parseNumberSlow(const char* p, int n, qint64& units, int& scale) {
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\0')) ++i;
    while (n > i && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    if (i >= n) return NumberParse::Blank;
    bool negative = false;
    if (p[i] == '-' || p[i] == '+') {
        negative = p[i] == '-';
        ++i;
        while (i < n && p[i] == ' ') ++i;
    }
    // "1,200.50" or "1.200,50": the last separator is the decimal point, the other one groups
    // thousands and is skipped.
    char groupSep = 0;
    if (n > i) {
        const void* comma = std::memchr(p + i, ',', size_t(n - i));
        const void* dot = std::memchr(p + i, '.', size_t(n - i));
        if (comma && dot) groupSep = comma < dot ? ',' : '.';
    }
    unsigned __int128 value = 0;
    int digits = 0;
    int fraction = 0;
    bool point = false;
    bool exponent = false;
    bool seenDigit = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (groupSep && c == groupSep) continue;
        if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (digits < 38) {
                value = value * 10 + unsigned(c - '0');
                if (value != 0) ++digits;
                if (point) ++fraction;
            } else if (!point) {
                return NumberParse::Invalid;
            }
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else if ((c == 'e' || c == 'E') && seenDigit) {
            exponent = true;
            break;
        } else {
            return NumberParse::Invalid;
        }
    }
    if (!seenDigit) return NumberParse::Invalid;
    if (exponent) {
        bool ok = false;
        const double d = QByteArray(p, n).trimmed().replace(',', '.').toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > 9e18) return NumberParse::Invalid;
        int s = 0;
        while (s < 6 && std::fabs(d * std::pow(10.0, s + 1)) < 9e15) ++s;
        units = qint64(std::llround(d * std::pow(10.0, s)));
        scale = s;
        return NumberParse::Ok;
    }
    // Keep as many decimals as an int64 holds, rounding the last one kept.
    while (value > static_cast<unsigned __int128>(std::numeric_limits<qint64>::max())) {
        if (fraction == 0) return NumberParse::Invalid;
        value = (value + 5) / 10;
        --fraction;
    }
    units = negative ? -qint64(value) : qint64(value);
    scale = fraction;
    return NumberParse::Ok;
}

constexpr int kSlack = 16;

// Puts the `n` characters at `chars` into `s`. A string of the same length is written over as it
// is; QString::resize keeps the string's buffer while the text fits its capacity.
[[gnu::always_inline]] inline void setText(QString& s, const char16_t* chars, qsizetype n) {
    if (s.size() != n) s.resize(n);
    auto* dst = reinterpret_cast<char16_t*>(s.data());
    qsizetype i = 0;
#if DBF_SIMD
    // Texts are short: eight characters at a time in line beat a call of memcpy.
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + i)));
#endif
    for (; i < n; ++i) dst[i] = chars[i];
}

// Widens a whole text field of `len` bytes into `dst` through a single-byte table and answers its
// length without the trailing blanks and NULs that pad it. Sixteen bytes at a time: `src` must
// have sixteen readable bytes from its start and `dst` room for max(len, 16) characters.
[[gnu::always_inline]] inline int widenTrimmed(const char16_t* table, const char* bytes, int len, char16_t* dst) {
    const auto* src = reinterpret_cast<const unsigned char*>(bytes);
#if DBF_SIMD
    const __m128i zero = _mm_setzero_si128();
    const __m128i blank = _mm_set1_epi8(' ');
    int last = 0;
    auto block16 = [&](int at, unsigned inField) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + at + 8), _mm_unpackhi_epi8(v, zero));
        for (unsigned high = unsigned(_mm_movemask_epi8(v)) & inField; high; high &= high - 1) {
            const int k = __builtin_ctz(high);
            dst[at + k] = table[src[at + k]];
        }
        const unsigned pad =
            unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, blank), _mm_cmpeq_epi8(v, zero))));
        const unsigned kept = ~pad & inField;
        if (kept) last = std::max(last, at + 32 - __builtin_clz(kept));
    };
    if (len < 16) {
        block16(0, (1u << len) - 1);
        return last;
    }
    int i = 0;
    for (; i + 16 <= len; i += 16) block16(i, 0xFFFF);
    if (i < len) block16(len - 16, 0xFFFF);  // the last sixteen bytes, overlapping what is done
    return last;
#else
    const int n = trimmedLength(bytes, len);
    for (int i = 0; i < n; ++i) dst[i] = table[src[i]];
    return n;
#endif
}

// Gregorian date from its parts, as QDate would build it, without leaving this unit.
QDate dateOf(int y, int m, int d) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || m < 1 || m > 12 || d < 1) return {};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > days[m - 1] + (m == 2 && leap ? 1 : 0)) return {};
    const int a = (14 - m) / 12;
    const qint64 yy = qint64(y) + 4800 - a;
    const int mm = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045);
}

// A date written as eight digits "yyyymmdd", all eight taken at once; an invalid QDate for
// anything else (blanks, other characters, an impossible date). The first day and the length of
// each month met are kept in `months`, so that most dates cost a look-up and an addition.
template <typename MonthCache>
[[gnu::always_inline]] inline QDate parseDigitsDate(const char* p, MonthCache& months) {
    quint64 x;
    std::memcpy(&x, p, 8);
    // Every byte 0x30..0x39: high nibble 3, and still 3 once 6 is added to the low nibble.
    constexpr quint64 kHigh = 0xF0F0F0F0F0F0F0F0ull;
    constexpr quint64 kThrees = 0x3030303030303030ull;
    if ((x & kHigh) != kThrees || ((x + 0x0606060606060606ull) & kHigh) != kThrees) return {};
    const quint64 digits = x - kThrees;  // the first character in the lowest byte
    // Pairs of digits: each 16-bit lane holds 10 * first + second.
    const quint64 pairs = (digits & 0x000F000F000F000Full) * 10 + ((digits >> 8) & 0x000F000F000F000Full);
    const int y = int(pairs & 0xFFFF) * 100 + int((pairs >> 16) & 0xFFFF);
    const int m = int((pairs >> 32) & 0xFFFF);
    const int d = int(pairs >> 48);
    const int key = y * 100 + m;  // 0 to 999999: never the -1 of an empty entry
    auto& month = months[size_t(y * 12 + m) % months.size()];
    if (month.key != key) {
        month.key = key;
        const QDate first = dateOf(y, m, 1);
        month.days = first.isValid() ? first.daysInMonth() : 0;
        month.dayZero = first.isValid() ? first.toJulianDay() - 1 : 0;
    }
    if (d < 1 || d > month.days) return {};
    return QDate::fromJulianDay(month.dayZero + d);
}

#if DBF_SIMD
// The number eight digit values (0 to 9, the first in the lowest byte) make.
[[gnu::always_inline]] inline quint64 eightDigits(quint64 v) {
    v = v * 10 + (v >> 8);  // each 16-bit lane: two digits
    return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

// The number the digit values of a 16-byte vector make (other bytes zeroed).
[[gnu::always_inline]] inline quint64 sixteenDigits(__m128i digits) {
    alignas(16) quint64 half[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(half), digits);
    return eightDigits(half[0]) * 100000000ull + eightDigits(half[1]);
}
#endif

// parseNumber for a field of at most sixteen bytes with sixteen readable bytes before its end:
// the shape dBASE writes (blanks, an optional minus, digits with at most one point, right
// aligned) told and summed sixteen bytes at a time without a branch per digit; any other shape
// goes to parseNumber.
[[gnu::always_inline]] inline NumberParse parseFieldNumber(const char* p, int len, qint64& units, int& scale) {
#if DBF_SIMD
    if (len <= 16 && len > 0) {
        // The field's bytes are the last `len` of the sixteen loaded.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + len - 16));
        const unsigned inField = 0xFFFFu & ~((1u << (16 - len)) - 1);
        const unsigned used = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')))) & inField;
        if (!used) return NumberParse::Blank;
        const int first = __builtin_ctz(used);
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
        const unsigned digits = unsigned(_mm_movemask_epi8(isDigit)) & used;
        const unsigned dots = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('.')))) & used;
        const bool negative = p[len - 16 + first] == '-';
        const unsigned sign = negative ? 1u << first : 0u;
        const unsigned span = 0xFFFFu & ~((1u << first) - 1);  // from the first character to the end
        if (digits && (digits | dots | sign) == span && (dots & (dots - 1)) == 0) {
            const __m128i inFieldBytes = _mm_cmpgt_epi8(
                _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm_set1_epi8(char(15 - len)));
            const __m128i values = _mm_and_si128(d, _mm_and_si128(isDigit, inFieldBytes));
            // With the point read as a zero digit the value is 10 * whole * 10^scale + fraction.
            quint64 value = sixteenDigits(values);
            scale = 0;
            if (dots) {
                const int at = __builtin_ctz(dots);
                scale = 15 - at;
                const __m128i after = _mm_cmpgt_epi8(
                    _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm_set1_epi8(char(at)));
                const quint64 fraction = sixteenDigits(_mm_and_si128(values, after));
                value = (value - fraction) / 10 + fraction;
            }
            units = negative ? -qint64(value) : qint64(value);
            return NumberParse::Ok;
        }
    }
#endif
    return parseNumber(p, len, units, scale);
}

[[gnu::always_inline]] inline void decodeLogical(const char* p, QVariant& out) {
    switch (p[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
    case 'S':
    case 's': out.setValue(true); break;
    case 'F':
    case 'f':
    case 'N':
    case 'n': out.setValue(false); break;
    default: out = QVariant(); break;
    }
}

bool isFoxVersion(quint8 v) { return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0xFB; }

constexpr quint8 kVersions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63,
                                0x7B, 0x83, 0x8B, 0x8C, 0xCB, 0xE5, 0xF5, 0xFB};

// dBASE 7 counts milliseconds from the day before 1 January of year 1.
constexpr qint64 kMsPerDay = 86400000;

QDateTime dateTimeOf(const QDate& date, qint64 ms) {
    if (!date.isValid() || ms < 0 || ms >= kMsPerDay) return {};
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DbfReader

DbfReader::DbfReader(const QString& path, const DbfOptions& options) : path_(path), file_(path) {
    abrirTabelaParaLeitura(file_, path);
    fileSize_ = file_.size();
    readHeader();
    chooseCodepage(options);
    warnings_.camposIlegiveis(fileName(), fields_);
    openMemo();
    wanted_.assign(fields_.size(), true);
    texts_.resize(fields_.size());
    makePlan();
}

DbfReader::~DbfReader() = default;

void DbfReader::fail(const QString& problem) const {
    throw DbError(QStringLiteral("Arquivo DBase %1: %2.").arg(path_, problem));
}

struct DbfReader::RawField {
    QByteArray name;
    char type;
    int length;
    int decimals;
    quint8 flags;
};

void DbfReader::readHeader() {
    const QByteArray head = readHead();
    const std::vector<RawField> raw = version_ == 0x02 ? readDbase2Descriptors(head) : readDescriptors(head);
    describeFields(raw, checkLayout(raw));
}

// The first bytes of the file, up to the largest header a file can declare; the version byte
// checked.
QByteArray DbfReader::readHead() {
    if (fileSize_ < 8) fail(QStringLiteral("cabeçalho truncado (%1 bytes)").arg(fileSize_));
    const qint64 headMax = std::min<qint64>(fileSize_, 65535 + 1);
    QByteArray head = file_.read(headMax);
    if (head.size() != headMax) fail(QStringLiteral("leitura do cabeçalho falhou"));
    version_ = quint8(head[0]);
    if (std::find(std::begin(kVersions), std::end(kVersions), version_) == std::end(kVersions))
        fail(QStringLiteral("versão de arquivo desconhecida (byte inicial 0x%1)")
                 .arg(version_, 2, 16, QLatin1Char('0')));
    vfp_ = version_ == 0x30 || version_ == 0x31 || version_ == 0x32;
    dbase7_ = version_ == 0x04 || version_ == 0x8C;
    return head;
}

// dBASE II: 16-byte descriptors after an 8-byte header, records after byte 521.
std::vector<DbfReader::RawField> DbfReader::readDbase2Descriptors(const QByteArray& head) {
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    recordCount_ = le16(h + 1);
    recordLength_ = le16(h + 6);
    headerLength_ = 521;
    std::vector<RawField> raw;
    int pos = 8;
    for (;;) {
        if (pos >= head.size()) fail(QStringLiteral("cabeçalho truncado"));
        if (h[pos] == 0x0D) break;
        if (pos + 16 > std::min<qsizetype>(head.size(), headerLength_))
            fail(QStringLiteral("cabeçalho sem o terminador da lista de campos"));
        const char* name = head.constData() + pos;
        raw.push_back({QByteArray(name, int(qstrnlen(name, 11))), char(h[pos + 11]), h[pos + 12], h[pos + 15], 0});
        pos += 16;
    }
    return raw;
}

// dBASE III and later: a 32-byte header (68 in dBASE 7, with the language driver's name), then
// 32-byte descriptors (48 in dBASE 7) up to the 0x0D terminator.
std::vector<DbfReader::RawField> DbfReader::readDescriptors(const QByteArray& head) {
    const auto* h = reinterpret_cast<const unsigned char*>(head.constData());
    if (fileSize_ < 32) fail(QStringLiteral("cabeçalho truncado (%1 bytes)").arg(fileSize_));
    recordCount_ = le32(h + 4);
    headerLength_ = le16(h + 8);
    recordLength_ = le16(h + 10);
    languageDriver_ = h[29];
    const int first = dbase7_ ? 68 : 32;
    const int size = dbase7_ ? 48 : 32;
    if (dbase7_ && head.size() >= 64) {
        const char* n = head.constData() + 32;
        driverName_ = QByteArray(n, int(qstrnlen(n, 32)));
    }
    if (headerLength_ < first + 1) fail(QStringLiteral("tamanho de cabeçalho inválido (%1)").arg(headerLength_));
    if (headerLength_ > fileSize_)
        fail(QStringLiteral("o cabeçalho declara %1 bytes e o arquivo tem só %2").arg(headerLength_).arg(fileSize_));
    std::vector<RawField> raw;
    int pos = first;
    for (;;) {
        if (pos >= headerLength_)
            fail(QStringLiteral("a lista de campos não termina dentro do cabeçalho (%1 bytes)").arg(headerLength_));
        if (h[pos] == 0x0D) break;
        if (pos + size > headerLength_)
            fail(QStringLiteral("a lista de campos não termina dentro do cabeçalho (%1 bytes)").arg(headerLength_));
        const char* name = head.constData() + pos;
        const int nameMax = dbase7_ ? 32 : 11;
        const int at = dbase7_ ? 32 : 11;
        raw.push_back({QByteArray(name, int(qstrnlen(name, size_t(nameMax)))), char(h[pos + at]),
                       h[pos + at + 5 - (dbase7_ ? 4 : 0)], h[pos + at + 6 - (dbase7_ ? 4 : 0)],
                       dbase7_ ? quint8(0) : h[pos + 18]});
        pos += size;
    }
    if (vfp_ && pos + 1 + 263 > headerLength_)
        fail(QStringLiteral("cabeçalho Visual FoxPro sem a área de 263 bytes após os campos"));
    return raw;
}

// The record layout: the fields must fit the declared record, and the records the file. Answers
// whether the lengths of character fields take their high byte from the decimals byte.
bool DbfReader::checkLayout(const std::vector<RawField>& raw) {
    if (recordLength_ < 1) fail(QStringLiteral("tamanho de registro inválido (%1)").arg(recordLength_));
    // FoxPro and Clipper keep the high byte of long character fields in the decimals byte; take
    // it only when the record length says so.
    qint64 plain = 1;
    qint64 extended = 1;
    for (const RawField& r : raw) {
        plain += r.length;
        extended += r.length + (r.type == 'C' ? 256 * r.decimals : 0);
    }
    const bool useExtended = plain != recordLength_ && extended == recordLength_;
    if (!useExtended && plain > recordLength_)
        fail(QStringLiteral("os campos somam %1 bytes e o registro declara %2").arg(plain).arg(recordLength_));
    if (recordCount_ < 0 || qint64(headerLength_) + recordCount_ * qint64(recordLength_) > fileSize_)
        fail(QStringLiteral("o cabeçalho declara %1 registros de %2 bytes, mais do que o arquivo contém "
                            "(%3 bytes)")
                 .arg(recordCount_)
                 .arg(recordLength_)
                 .arg(fileSize_));
    return useExtended;
}

namespace {

// What a query shows of field `f`, by its type and length; answers the problem when the
// descriptor cannot be decoded (the column then stays empty).
QString describeColumn(DbfFieldInfo& f, bool vfp) {
    ColumnInfo& c = f.column;
    c.size = f.length;
    c.category = FieldCategory::Text;
    auto length = [&](std::initializer_list<int> ok) {
        for (int n : ok)
            if (f.length == n) return QString();
        return QStringLiteral("tipo %1 com tamanho %2").arg(QLatin1Char(f.type)).arg(f.length);
    };
    if (f.length <= 0 && f.type != '0') return QStringLiteral("tamanho zero");
    switch (f.type) {
    case 'C': return {};
    case 'V':
        // Visual FoxPro's binary flag: bytes no code page applies to.
        f.binary = vfp && (f.flags & 0x04);
        if (f.binary) c.category = FieldCategory::Blob;
        return {};
    case 'N':
    case 'F':
        if (f.decimals >= f.length && f.decimals > 0)
            return QStringLiteral("%1 decimais em %2 posições").arg(f.decimals).arg(f.length);
        if (f.decimals > 0 || f.type == 'F') {
            c.category = FieldCategory::Decimal;
            c.scale = f.decimals;
        } else {
            c.category = f.length <= 9 ? FieldCategory::Integer : FieldCategory::LargeInt;
        }
        return {};
    case 'D':
        // Wider than eight: a date written as text ("31/01/2024", "2024-01-31").
        if (f.length < 8) return length({8});
        c.category = FieldCategory::Date;
        return {};
    case 'L': c.category = FieldCategory::Logical; return length({1});
    case 'M':
        f.binary = vfp && (f.flags & 0x04);
        c.category = FieldCategory::Blob;
        return length({4, 10});
    case 'G':
    case 'P':
    case 'W':
        f.binary = true;
        c.category = FieldCategory::Blob;
        return length({4, 10});
    case 'B':
        if (vfp) {
            c.category = FieldCategory::Decimal;
            c.scale = f.decimals;
            return length({8});
        }
        f.binary = true;
        c.category = FieldCategory::Blob;
        return length({4, 10});
    case 'Q':
        f.binary = true;
        c.category = FieldCategory::Blob;
        return {};
    case 'I':
    case '+': c.category = FieldCategory::Integer; return length({4});
    case 'Y':
        c.category = FieldCategory::Decimal;
        c.scale = 4;
        return length({8});
    case 'T':
    case '@': c.category = FieldCategory::DateTime; return length({8});
    case 'O': c.category = FieldCategory::Decimal; return length({8});
    case '0':
        f.hidden = true;
        c.category = FieldCategory::Other;
        return {};
    default: return QStringLiteral("tipo desconhecido (0x%1)").arg(quint8(f.type), 2, 16, QLatin1Char('0'));
    }
}

}  // namespace

// The fields with their offsets, columns and null-flag bits. A descriptor that cannot be decoded
// leaves its column empty, reported once for the file: the layout around it is sound.
void DbfReader::describeFields(const std::vector<RawField>& raw, bool extendedLengths) {
    int offset = 1;
    int bit = 0;
    for (const RawField& r : raw) {
        DbfFieldInfo f;
        f.type = r.type;
        f.length = r.length + (extendedLengths && r.type == 'C' ? 256 * r.decimals : 0);
        f.decimals = r.type == 'C' ? 0 : r.decimals;
        f.offset = offset;
        f.flags = r.flags;
        f.name = QString::fromLatin1(r.name);  // provisional; decoded once the code page is known
        offset += f.length;
        f.problem = describeColumn(f, vfp_);
        if (!f.problem.isEmpty()) {
            f.binary = false;
            f.column.category = FieldCategory::Text;
        }
        if (vfp_ && (f.flags & 0x01)) f.hidden = true;
        if (vfp_ && !f.hidden) {
            if (f.type == 'V' || f.type == 'Q') f.varBit = bit++;
            if (f.flags & 0x02) f.nullBit = bit++;
        }
        if (f.hidden && f.type == '0' && nullFlagsOffset_ < 0) {
            nullFlagsOffset_ = f.offset;
            nullFlagsLength_ = f.length;
        }
        allFields_.push_back(f);
    }
    if (nullFlagsOffset_ < 0) {
        // Without a _NullFlags field the flags promise bits that do not exist: no value is NULL
        // and every variable-length field is full.
        for (auto& f : allFields_) f.nullBit = f.varBit = -1;
    } else if (nullFlagsLength_ * 8 < bit) {
        fail(QStringLiteral("o campo _NullFlags não tem bits para todos os campos que os usam"));
    }
}

void DbfReader::chooseCodepage(const DbfOptions& options) {
    int declared = dbfCodepageOfDriver(languageDriver_);
    if (dbase7_ && declared == 0 && !driverName_.isEmpty()) {
        // "DBWINUS0", "DB437US0", "DB866RU0": the code page is in the name.
        const QByteArray n = driverName_.toUpper();
        if (n.startsWith("DBWIN"))
            declared = 1252;
        else if (n.size() >= 5 && n.startsWith("DB"))
            declared = n.mid(2, 3).toInt();
    }
    declared = paginaDecodificavel(declared);
    declaredCodepage_ = declared;
    const auto amostrar = [&] {
        // The texts of the first records (a few megabytes at most).
        QList<QByteArray> runs;
        const qint64 sampleRecords = std::min<qint64>(recordCount_, std::max<qint64>(1, (4 << 20) / recordLength_));
        std::vector<const DbfFieldInfo*> texts;
        for (const auto& f : allFields_)
            if (!f.hidden && f.problem.isEmpty() && !f.binary && (f.type == 'C' || f.type == 'V')) texts.push_back(&f);
        if (!texts.empty() && sampleRecords > 0) {
            file_.seek(headerLength_);
            const QByteArray sample = file_.read(sampleRecords * recordLength_);
            const qint64 got = sample.size() / recordLength_;
            for (qint64 r = 0; r < got && runs.size() < 50000; ++r) {
                const char* rec = sample.constData() + r * recordLength_;
                for (const DbfFieldInfo* f : texts) {
                    const char* p = rec + f->offset;
                    amostrarTexto(runs, p, trimmedLength(p, f->length));
                }
            }
        }
        return runs;
    };
    if (!escolherCodec(codec_, codepageReason_, options.forcedCodepage, declared, amostrar))
        fail(QStringLiteral("página de código %1 desconhecida").arg(options.forcedCodepage));
    for (auto& f : allFields_) {
        f.name = nomeDecodificado(codec_, f.name);
        f.column.name = f.name;
    }
    for (size_t i = 0; i < allFields_.size(); ++i) {
        if (allFields_[i].hidden) continue;
        visibleIndex_.push_back(int(i));
        fields_.push_back(allFields_[i]);
        columns_.push_back(allFields_[i].column);
    }
}

void DbfReader::openMemo() {
    bool needs = false;
    for (const auto& f : fields_)
        if (f.column.category == FieldCategory::Blob && f.type != 'Q' && f.type != 'V' && f.problem.isEmpty())
            needs = true;
    if (!needs) return;
    const bool fox = isFoxVersion(version_);
    const QString wantedSuffix = fox ? QStringLiteral("fpt") : QStringLiteral("dbt");
    const QString found = arquivoAoLado(path_, wantedSuffix);
    if (found.isEmpty())
        fail(QStringLiteral("arquivo de memo %1.%2 não encontrado")
                 .arg(QFileInfo(path_).completeBaseName(), wantedSuffix.toUpper()));
    const auto kind =
        fox ? DbfMemoFile::Fpt : (version_ == 0x83 || version_ == 0x03 ? DbfMemoFile::Dbt3 : DbfMemoFile::Dbt4);
    memo_ = std::make_unique<DbfMemoFile>(found, kind);
    const QString problem = memo_->open();
    if (!problem.isEmpty()) fail(problem);
}

std::vector<int> DbfReader::textFields() const {
    std::vector<int> out;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].type == 'C' && fields_[i].problem.isEmpty()) out.push_back(int(i));
    return out;
}

QByteArrayView DbfReader::rawText(int field) const {
    if (!record_ || field < 0 || size_t(field) >= fields_.size()) return {};
    const DbfFieldInfo& f = fields_[size_t(field)];
    return QByteArrayView(record_ + f.offset, f.length);
}

void DbfReader::setWanted(const std::vector<bool>& wanted) {
    wanted_ = wanted;
    wanted_.resize(fields_.size(), false);
    makePlan();
}

void DbfReader::makePlan() {
    plan_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (!wanted_[i]) continue;
        const DbfFieldInfo& f = fields_[i];
        char kind = 'X';
        if (!f.problem.isEmpty())
            kind = 'E';
        else if (f.nullBit < 0 && (f.type == 'C' || f.type == 'N' || f.type == 'D' || f.type == 'L'))
            kind = f.type;
        plan_.push_back({int(i), f.offset, f.length, kind});
    }
}

void DbfReader::rewind() {
    nextIndex_ = 0;
    bufferFirst_ = 0;
    bufferCount_ = 0;
    current_ = 0;
}

bool DbfReader::fillBuffer() {
    const qint64 left = recordCount_ - nextIndex_;
    if (left <= 0) return false;
    const qint64 perChunk = std::max<qint64>(1, (256 << 10) / recordLength_);
    const qint64 count = std::min(left, perChunk);
    const qint64 bytes = count * recordLength_;
    // Sixteen bytes of slack before the first record and after the last: a short field is loaded
    // sixteen bytes at a time from its start or up to its end, the bytes outside it ignored.
    if (buffer_.size() < bytes + 2 * kSlack) buffer_.resize(bytes + 2 * kSlack);
    if (!file_.seek(qint64(headerLength_) + nextIndex_ * recordLength_) ||
        file_.read(buffer_.data() + kSlack, bytes) != bytes)
        fail(QStringLiteral("leitura interrompida no registro %1 (arquivo truncado?)").arg(nextIndex_ + 1));
    bufferFirst_ = nextIndex_;
    bufferCount_ = int(count);
    return true;
}

void DbfReader::warn(const DbfFieldInfo& f, const QString& problem) {
    warnings_.add([&] {
        return QStringLiteral("%1: registro %2, campo %3: %4").arg(fileName()).arg(current_).arg(f.name, problem);
    });
}

QStringList DbfReader::takeWarnings() { return warnings_.take(fileName()); }

// A text field of `n` bytes, without the blanks and NULs that pad it. `p` lies in the record
// buffer, whose slack lets a single-byte table widen sixteen bytes at a time. The text is written
// into the field's own string and moved into the row: QString's move is a swap, so the string
// gets back the buffer of the value the row held, and a table read to its end allocates nothing
// per record (a value the caller kept is shared, and QString gives the next text a buffer of its
// own).
[[gnu::always_inline]] inline void DbfReader::decodeText(const char* p, int n, QString& s, QVariant& out) {
    if (const char16_t* table = codec_.singleByteTable()) {
        if (wide_.size() < size_t(std::max(n, kSlack))) wide_.resize(size_t(std::max(n, kSlack)));
        setText(s, wide_.data(), widenTrimmed(table, p, n, wide_.data()));
    } else {
        codec_.decode(p, trimmedLength(p, n), s);
    }
    out.setValue(std::move(s));
}

// N and F: an integer column takes whole numbers (decimals are rounded and reported), a decimal
// column keeps the field's own scale.
[[gnu::always_inline]] inline void DbfReader::decodeNumber(const DbfFieldInfo& f, const char* p, QVariant& out) {
    qint64 units = 0;
    int scale = 0;
    const NumberParse parsed = parseFieldNumber(p, f.length, units, scale);
    const bool decimal = f.column.category == FieldCategory::Decimal;
    if (parsed == NumberParse::Ok && scale == (decimal ? f.decimals : 0)) {
        if (decimal)
            out.setValue(Decimal{units, scale});
        else
            out.setValue(units);
        return;
    }
    switch (parsed) {
    case NumberParse::Blank: out = QVariant(); return;
    case NumberParse::Invalid:
        out = QVariant();
        warn(f, QStringLiteral("número inválido \"%1\"").arg(QString::fromLatin1(p, f.length).trimmed()));
        return;
    case NumberParse::Ok: break;
    }
    if (decimal) {
        Decimal d{units, scale};
        if (scale < f.decimals) {
            // Too many digits for the declared decimals in 64 bits: keep the value at its own scale.
            if (const auto wider = d.tryRescaled(f.decimals)) d = *wider;
        }
        out.setValue(d);
        return;
    }
    if (scale > 0) {
        const Decimal whole = Decimal{units, scale}.rescaled(0);
        if (!(Decimal{whole.units, 0} == Decimal{units, scale}))
            warn(f, QStringLiteral("valor %1 com decimais num campo inteiro; arredondado")
                        .arg(Decimal{units, scale}.toString()));
        units = whole.units;
    }
    out.setValue(units);
}

// D: eight digits "yyyymmdd"; a wider field holds the date as text in one of the usual forms.
// Blanks (and a date of zeros) are NULL; anything else is NULL and reported.
[[gnu::always_inline]] inline void DbfReader::decodeDate(const DbfFieldInfo& f, const char* p, QVariant& out) {
    if (f.length == 8) {
        const QDate date = parseDigitsDate(p, months_);
        if (date.isValid()) {
            out.setValue(date);
            return;
        }
    }
    const QByteArray text = QByteArray(p, f.length).replace('\0', ' ').trimmed();
    if (text.isEmpty() || text.count('0') + text.count('/') + text.count('-') == text.size()) {
        out = QVariant();
        return;
    }
    if (text.size() == 8 || f.length > 8) {
        const QString t = QString::fromLatin1(text);
        static const char* const kForms[] = {"yyyyMMdd", "dd/MM/yyyy", "yyyy-MM-dd", "d/M/yyyy"};
        for (const char* form : std::span(kForms, f.length > 8 ? 4 : 1)) {
            const QDate date = QDate::fromString(t, QLatin1String(form));
            if (date.isValid()) {
                out.setValue(date);
                return;
            }
        }
    }
    out = QVariant();
    warn(f, QStringLiteral("data inválida \"%1\"").arg(QString::fromLatin1(p, f.length)));
}

// M, and the binary memos (B, G, P, W): a block number, as 10 digits or (Visual FoxPro) 4 binary
// bytes, of the memo file. Text memos come through the code page; binary ones as their bytes.
void DbfReader::decodeMemo(const DbfFieldInfo& f, const char* p, QVariant& out) {
    const bool text = f.type == 'M' && !f.binary;
    const auto empty = [&] { out = text ? QVariant(QString()) : QVariant(QByteArray()); };
    quint64 block = 0;
    if (f.length == 4) {
        block = le32(reinterpret_cast<const unsigned char*>(p));
    } else {
        int i = 0;
        int n = f.length;
        while (i < n && (p[i] == ' ' || p[i] == '\0')) ++i;
        while (n > i && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
        for (int k = i; k < n; ++k) {
            if (p[k] < '0' || p[k] > '9') {
                empty();
                warn(f, QStringLiteral("referência de memo inválida \"%1\"").arg(QString::fromLatin1(p, f.length)));
                return;
            }
            block = block * 10 + quint64(p[k] - '0');
            if (block > (quint64(1) << 40)) break;
        }
    }
    if (block == 0 || !memo_) {
        empty();
        return;
    }
    QString problem;
    if (!memo_->read(block, scratch_, problem)) {
        empty();
        warn(f, QStringLiteral("memo ilegível (%1)").arg(problem));
        return;
    }
    if (text) {
        QString& s = texts_[size_t(&f - fields_.data())];
        codec_.decode(scratch_.constData(), scratch_.size(), s);
        out.setValue(std::move(s));
    } else {
        out = QVariant(scratch_);
    }
}

void DbfReader::decodeField(const DbfFieldInfo& f, const char* rec, QVariant& out) {
    if (!f.problem.isEmpty()) {
        out = QVariant();
        return;
    }
    const auto* flags = reinterpret_cast<const unsigned char*>(rec + nullFlagsOffset_);
    if (f.nullBit >= 0 && (flags[f.nullBit / 8] & (1u << (f.nullBit % 8)))) {
        out = QVariant();
        return;
    }
    const char* p = rec + f.offset;
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    // V and Q: when the flag says so, the last byte holds the length of the value.
    const auto variableLength = [&] {
        if (f.varBit >= 0 && (flags[f.varBit / 8] & (1u << (f.varBit % 8))))
            return std::min<int>(u[f.length - 1], f.length - 1);
        return f.length;
    };
    switch (f.type) {
    case 'C': decodeText(p, f.length, texts_[size_t(&f - fields_.data())], out); return;
    case 'V':
        if (f.binary)
            out = QVariant(QByteArray(p, variableLength()));
        else
            decodeText(p, variableLength(), texts_[size_t(&f - fields_.data())], out);
        return;
    case 'Q': out = QVariant(QByteArray(p, variableLength())); return;
    case 'N':
    case 'F': decodeNumber(f, p, out); return;
    case 'D': decodeDate(f, p, out); return;
    case 'L': decodeLogical(p, out); return;
    case 'I':
    case '+': {
        qint64 v;
        if (dbase7_ || f.type == '+')
            v = qint64(qint32(be32(u) ^ 0x80000000u));
        else
            v = qint64(qint32(le32(u)));
        out.setValue(v);
        return;
    }
    case 'Y': out.setValue(Decimal{qint64(le64(u)), 4}); return;
    case 'B':
        if (vfp_) {
            out.setValue(bitsToDouble(le64(u)));
            return;
        }
        break;  // a binary memo
    case 'O': {
        quint64 bits = be64(u);
        bits = (bits & 0x8000000000000000ull) ? (bits & ~0x8000000000000000ull) : ~bits;
        out.setValue(bitsToDouble(bits));
        return;
    }
    case 'T': {
        if (isBlank(p, 8)) {
            out = QVariant();
            return;
        }
        const qint32 jd = qint32(le32(u));
        const qint32 ms = qint32(le32(u + 4));
        if (jd == 0) {
            out = QVariant();
            return;
        }
        const QDateTime dt = dateTimeOf(QDate::fromJulianDay(jd), ms);
        if (!dt.isValid()) {
            out = QVariant();
            warn(f, QStringLiteral("data e hora inválidas"));
            return;
        }
        out.setValue(dt);
        return;
    }
    case '@': {
        const double ms = bitsToDouble(be64(u));
        if (ms == 0 || isBlank(p, 8)) {
            out = QVariant();
            return;
        }
        if (!std::isfinite(ms) || ms < 0 || ms > 4e17) {
            out = QVariant();
            warn(f, QStringLiteral("data e hora inválidas"));
            return;
        }
        const qint64 total = qint64(std::llround(ms));
        const QDateTime dt = dateTimeOf(QDate(1, 1, 1).addDays(total / kMsPerDay - 1), total % kMsPerDay);
        if (!dt.isValid()) {
            out = QVariant();
            warn(f, QStringLiteral("data e hora inválidas"));
            return;
        }
        out.setValue(dt);
        return;
    }
    default: break;
    }
    decodeMemo(f, p, out);
}

// Everything a record costs is inlined into this loop.
[[gnu::flatten]] bool DbfReader::next(std::vector<QVariant>& row) {
    if (row.size() != fields_.size()) row.resize(fields_.size());
    for (;;) {
        if (nextIndex_ >= recordCount_) return false;
        if (nextIndex_ >= bufferFirst_ + bufferCount_) fillBuffer();
        const char* rec = buffer_.constData() + kSlack + (nextIndex_ - bufferFirst_) * recordLength_;
        const qint64 index = nextIndex_++;
        if (rec[0] == '*') continue;
        if (rec[0] != ' ')
            fail(QStringLiteral("o registro %1 tem marca de exclusão inválida (0x%2)")
                     .arg(index + 1)
                     .arg(quint8(rec[0]), 2, 16, QLatin1Char('0')));
        current_ = index + 1;
        record_ = rec;
        // The common fields (no NULL flag to look at) go straight to their routine.
        for (const Step& step : plan_) {
            QVariant& out = row[size_t(step.field)];
            const char* p = rec + step.offset;
            switch (step.kind) {
            case 'C': decodeText(p, step.length, texts_[size_t(step.field)], out); break;
            case 'N': decodeNumber(fields_[size_t(step.field)], p, out); break;
            case 'D': decodeDate(fields_[size_t(step.field)], p, out); break;
            case 'L': decodeLogical(p, out); break;
            case 'E': out = QVariant(); break;
            default: decodeField(fields_[size_t(step.field)], rec, out);
            }
        }
        return true;
    }
}

#include "platform/Decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
qint64 pow10(int n) {
    qint64 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}
}  // namespace

QString Decimal::toString() const {
    const bool negative = units < 0;
    // Work on the magnitude as unsigned so the smallest qint64 does not overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        if (digits.size() <= scale) digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

double Decimal::toDouble() const { return double(units) / std::pow(10.0, scale); }

std::optional<Decimal> Decimal::tryRescaled(int newScale) const {
    if (newScale == scale) return *this;
    if (newScale > scale) {
        // A scale read from a damaged file can be anything; past 18 digits only zero still fits.
        if (units == 0) return Decimal{0, newScale};
        if (newScale - scale > 18) return std::nullopt;
        qint64 widened = 0;
        if (__builtin_mul_overflow(units, pow10(newScale - scale), &widened)) return std::nullopt;
        return Decimal{widened, newScale};
    }
    if (scale - newScale > 19) return Decimal{0, newScale};  // |units| < 10^19 rounds to zero
    // 10^19 does not fit a qint64; the quotient and the rounding are worked out in 128 bits.
    __int128 div = 1;
    for (int k = newScale; k < scale; ++k) div *= 10;
    const __int128 u = units;
    __int128 q = u / div;
    const __int128 r = u % div;
    if (2 * (r < 0 ? -r : r) >= div) q += u < 0 ? -1 : 1;
    return Decimal{qint64(q), newScale};
}

Decimal Decimal::rescaled(int newScale) const {
    if (const auto d = tryRescaled(newScale)) return *d;
    throw std::overflow_error("decimal value does not fit the requested scale");
}

int Decimal::compare(const Decimal& a, const Decimal& b) {
    // Bring the coarser one to the finer scale in 128 bits; when that needs more than 19 more
    // digits, any non-zero coarse value already outweighs every qint64 at the finer scale.
    const bool aCoarser = a.scale < b.scale;
    const Decimal& coarse = aCoarser ? a : b;
    const Decimal& fine = aCoarser ? b : a;
    const int gap = fine.scale - coarse.scale;
    int sign = 0;
    if (gap > 19 && coarse.units != 0) {
        sign = coarse.units < 0 ? -1 : 1;
    } else {
        __int128 c = coarse.units;
        for (int k = 0; k < gap && c != 0; ++k) c *= 10;
        const __int128 f = fine.units;
        sign = c < f ? -1 : c > f ? 1 : 0;
    }
    return aCoarser ? sign : -sign;
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    text = text.trimmed();
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    quint64 value = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit()) {
            if (value > (std::numeric_limits<qint64>::max() - 9) / 10) return std::nullopt;
            value = value * 10 + quint64(c.digitValue());
            seenDigit = true;
            if (seenPoint) ++scale;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !seenPoint) {
            seenPoint = true;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit) return std::nullopt;
    const qint64 v = qint64(value);
    return Decimal{negative ? -v : v, scale};
}

Decimal Decimal::fromDouble(double value, int scale) {
    return {qint64(std::llround(value * double(pow10(scale)))), scale};
}

bool operator==(const Decimal& a, const Decimal& b) { return Decimal::compare(a, b) == 0; }

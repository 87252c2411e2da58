#include "platform/Decimal.h"

#include <cmath>
#include <limits>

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

double Decimal::toDouble() const { return double(units) / double(pow10(scale)); }

Decimal Decimal::rescaled(int newScale) const {
    if (newScale == scale) return *this;
    if (newScale > scale) return {units * pow10(newScale - scale), newScale};
    const qint64 div = pow10(scale - newScale);
    qint64 q = units / div;
    const qint64 r = units % div;
    if (2 * (r < 0 ? -r : r) >= div) q += units < 0 ? -1 : 1;
    return {q, newScale};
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

bool operator==(const Decimal& a, const Decimal& b) {
    const int s = std::max(a.scale, b.scale);
    return a.rescaled(s).units == b.rescaled(s).units;
}

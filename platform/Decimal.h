#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <optional>

// An exact fixed-point number: units / 10^scale. NUMERIC and DECIMAL columns travel as this so a
// value such as 1.0005 never passes through a double on its way between two databases.
struct Decimal {
    qint64 units = 0;
    int scale = 0;

    // "-12.3400" style: "." as separator, exactly `scale` decimals, no thousands separator.
    QString toString() const;
    double toDouble() const;
    // The same value expressed with another scale; digits beyond the new scale are rounded half
    // away from zero. tryRescaled answers nothing when a finer scale does not fit 64 bits;
    // rescaled throws std::overflow_error then (for scales the caller knows are sane).
    std::optional<Decimal> tryRescaled(int newScale) const;
    Decimal rescaled(int newScale) const;
    // -1, 0 or 1, exact at any two scales.
    static int compare(const Decimal& a, const Decimal& b);
    // Accepts an optional sign, digits, and an optional "." or "," followed by digits.
    // Answers nothing for anything else (blanks around the number are allowed).
    static std::optional<Decimal> parse(QStringView text);
    static Decimal fromDouble(double value, int scale);

    friend bool operator==(const Decimal& a, const Decimal& b);
};

Q_DECLARE_METATYPE(Decimal)

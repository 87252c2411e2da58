/*
 * Checks Decimal, a number kept as integer units and a scale. Rescaling must either give the exact
 * value, rounded half away from zero when digits are dropped, or report that it cannot fit.
 * tryRescaled reports this with an empty optional, while rescaled throws std::overflow_error.
 * Comparison must order values of any two scales, including extreme units, and agree with ==.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

// Scales come from file headers and source catalogs; a damaged one must never overflow silently.
TEST(Decimal, RescaleIsExactOrSaysItCannot) {
    struct Case {
        Decimal from;
        int to;
        std::optional<Decimal> expected;
    };
    // big times 10 is 2e18, which fits in qint64. Times 100 is 2e19, above qint64's maximum of
    // about 9.22e18.
    const qint64 big = 200000000000000000;  // 18 digits
    // Zero fits any scale, even 300, while 1 cannot. Lowering the scale only rounds, so max at
    // scale 40 becomes 0.
    const Case cases[] = {
        {{12345, 2}, 4, Decimal{1234500, 4}},
        {{12345, 2}, 1, Decimal{1235, 1}},  // half away from zero
        {{-12345, 2}, 1, Decimal{-1235, 1}},
        {{-12344, 2}, 1, Decimal{-1234, 1}},
        {{big, 0}, 1, Decimal{big * 10, 1}},
        {{big, 0}, 2, std::nullopt},  // 2e19 does not fit
        {{big, 0}, 15, std::nullopt},
        {{1, 0}, 300, std::nullopt},
        {{0, 0}, 300, Decimal{0, 300}},
        {{std::numeric_limits<qint64>::max(), 0}, 1, std::nullopt},
        {{std::numeric_limits<qint64>::min(), 19}, 0, Decimal{-1, 0}},  // -0.92… rounds to -1
        {{std::numeric_limits<qint64>::max(), 40}, 0, Decimal{0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + " -> scale " + std::to_string(c.to));
        const auto got = c.from.tryRescaled(c.to);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->units, c.expected->units);
            EXPECT_EQ(got->scale, c.expected->scale);
        }
    }
    EXPECT_THROW(Decimal({1, 0}).rescaled(19), std::overflow_error);
}

TEST(Decimal, CompareIsExactAcrossAnyScales) {
    struct Case {
        Decimal a, b;
        int expected;
    };
    const qint64 max = std::numeric_limits<qint64>::max();
    const Case cases[] = {
        {{15, 1}, {150, 2}, 0},   {{15, 1}, {151, 2}, -1},
        {{-15, 1}, {-151, 2}, 1}, {{200000000000000000, 0}, {200000000000000000, 15}, 1},  // the finer one is 200
        {{1, 0}, {max, 30}, 1},   {{-1, 0}, {-max, 30}, -1},
        {{0, 0}, {0, 255}, 0},    {{0, 0}, {1, 255}, -1},
        {{max, 0}, {max, 19}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.toString().toStdString() + " vs " + c.b.toString().toStdString());
        // compare must be antisymmetric, and == must hold exactly when compare returns 0.
        EXPECT_EQ(Decimal::compare(c.a, c.b), c.expected);
        EXPECT_EQ(Decimal::compare(c.b, c.a), -c.expected);
        EXPECT_EQ(c.a == c.b, c.expected == 0);
    }
}

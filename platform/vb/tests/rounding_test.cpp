/*
 * Checks rounding of doubles, through roundTo and its shorthand Round, of the scaled integer
 * behind Currency, and then the two ways of dropping a fraction. The cases sit in tables with one
 * expected result per rule, and each failure prints its input, so a broken rule shows as a row and
 * a column. Ties carry the tests, since the three rules that round to the nearest value differ
 * only there.
 */
#include "platform/vb/currency.h"
#include "platform/vb/rounding.h"

#include <gtest/gtest.h>

namespace {

using vb::Rounding;

TEST(Rounding, FourRulesOnHalvesAndNegativeHalves) {
    struct Case {
        double value;
        double awayFromZero, halfUp, halfEven, truncate;
    };
    // -3.5 separates half up, which goes toward positive infinity to -3, from half even, which
    // goes to -4. A result of -0.0 for -0.5 passes as well, because it compares equal to 0.
    const Case cases[] = {
        {2.5, 3, 3, 2, 2},     {3.5, 4, 4, 4, 3},     {-2.5, -3, -2, -2, -2}, {-3.5, -4, -3, -4, -3},
        {0.5, 1, 1, 0, 0},     {-0.5, -1, 0, 0, 0},   {1.5, 2, 2, 2, 1},      {-1.5, -2, -1, -2, -1},
        {2.4999, 2, 2, 2, 2},  {2.5001, 3, 3, 3, 2},  {-2.5001, -3, -3, -3, -2}, {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vb::roundTo(c.value, 0, Rounding::HalfAwayFromZero), c.awayFromZero) << c.value;
        EXPECT_EQ(vb::roundTo(c.value, 0, Rounding::HalfUp), c.halfUp) << c.value;
        EXPECT_EQ(vb::roundTo(c.value, 0, Rounding::HalfEven), c.halfEven) << c.value;
        EXPECT_EQ(vb::roundTo(c.value, 0, Rounding::Truncate), c.truncate) << c.value;
    }
}

TEST(Rounding, DecimalHalvesThatBinaryDoublesMiss) {
    // 2.675 and 1.005 are stored a hair below the half; money rounds what is shown.
    struct Case {
        double value;
        int decimals;
        double awayFromZero, halfEven;
    };
    // Negative decimals round to the left of the point: with -2, 1250 lies midway between 1200 and
    // 1300, and half even takes 1200 because 12 is even.
    const Case cases[] = {
        {2.675, 2, 2.68, 2.68},   {1.005, 2, 1.01, 1.0},    {-1.005, 2, -1.01, -1.0},
        {0.125, 2, 0.13, 0.12},   {-0.125, 2, -0.13, -0.12}, {1234.5678, 2, 1234.57, 1234.57},
        {1250, -2, 1300, 1200},   {1350, -2, 1400, 1400},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(vb::roundTo(c.value, c.decimals, Rounding::HalfAwayFromZero), c.awayFromZero) << c.value;
        EXPECT_DOUBLE_EQ(vb::roundTo(c.value, c.decimals, Rounding::HalfEven), c.halfEven) << c.value;
    }
    // Round takes no rule, and these ties fix it to half even: away from zero would give 3 and
    // 0.13.
    EXPECT_DOUBLE_EQ(vb::Round(2.5), 2);
    EXPECT_DOUBLE_EQ(vb::Round(0.125, 2), 0.12);
}

TEST(Rounding, CurrencyAtTwoDecimals) {
    struct Case {
        qint64 raw;
        qint64 awayFromZero, halfUp, halfEven, truncate;
    };
    // The raw value counts ten-thousandths, so two decimals leave a multiple of 100. -12351 is
    // just past the tie, so only truncation gives -12300.
    const Case cases[] = {
        {12345, 12300, 12300, 12300, 12300},   // 1.2345
        {12350, 12400, 12400, 12400, 12300},   // 1.235
        {12250, 12300, 12300, 12200, 12200},   // 1.225
        {-12250, -12300, -12200, -12200, -12200},
        {-12350, -12400, -12300, -12400, -12300},
        {-12351, -12400, -12400, -12400, -12300},
    };
    for (const Case& c : cases) {
        vb::Currency v = vb::Currency::fromRaw(c.raw);
        EXPECT_EQ(v.rounded(2, Rounding::HalfAwayFromZero).raw(), c.awayFromZero) << c.raw;
        EXPECT_EQ(v.rounded(2, Rounding::HalfUp).raw(), c.halfUp) << c.raw;
        EXPECT_EQ(v.rounded(2, Rounding::HalfEven).raw(), c.halfEven) << c.raw;
        EXPECT_EQ(v.rounded(2, Rounding::Truncate).raw(), c.truncate) << c.raw;
    }
}

TEST(Rounding, FixAndInt) {
    // Fix cuts toward zero and Int goes down to the next lower whole number, so they part only on
    // negative fractions.
    EXPECT_EQ(vb::Fix(-2.7), -2);
    EXPECT_EQ(vb::Int(-2.7), -3);
    EXPECT_EQ(vb::Fix(2.7), 2);
    EXPECT_EQ(vb::Int(2.7), 2);
}

}  // namespace

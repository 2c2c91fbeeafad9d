/*
 * Checks Currency as a fixed-point number held as a 64-bit count of ten-thousandths. Most
 * expectations compare that raw count, so a slip in the last decimal cannot hide behind a
 * conversion to double. Results that need more than four decimals go to the nearest count, ties to
 * the even one, and results out of range must throw instead of wrapping. The text tests need
 * regional settings in force, because one of the two text forms follows them and the other does
 * not.
 */
#include "platform/vb/conversion.h"
#include "platform/vb/currency.h"
#include "platform/vb/regional.h"
#include "platform/testmain/testsupport.h"

#include <gtest/gtest.h>

namespace {

using vb::Currency;
using testsupport::errorOf;

TEST(Currency, ArithmeticIsExact) {
    Currency a = Currency::fromRaw(1);  // 0.0001
    Currency sum;
    // Ten thousand steps of 0.0001 make exactly 1; the same sum in doubles would drift, as 0.1 +
    // 0.2 does.
    for (int i = 0; i < 10000; ++i) sum += a;
    EXPECT_EQ(sum, Currency(1));
    EXPECT_EQ(Currency::fromDouble(0.1) + Currency::fromDouble(0.2), Currency::fromDouble(0.3));
    // The product of the counts carries the scale twice: 12345600 * 2100 = 25925760000, divided by
    // 10000 gives 2592576.
    EXPECT_EQ((Currency::fromDouble(1234.56) * Currency::fromDouble(0.21)).raw(), 2592576);  // 259.2576
    EXPECT_EQ((Currency(10) / Currency(3)).raw(), 33333);
    EXPECT_EQ((Currency(-10) / 3).raw(), -33333);
    EXPECT_EQ(Currency(7) * 3, Currency(21));
    EXPECT_EQ(-Currency(5), Currency(-5));
}

TEST(Currency, ProductsAndQuotientsRoundHalfToEven) {
    // 0.0001 * 0.5 = 0.00005 -> 0.0000; 0.0003 * 0.5 = 0.00015 -> 0.0002
    EXPECT_EQ((Currency::fromRaw(1) * Currency::fromDouble(0.5)).raw(), 0);
    EXPECT_EQ((Currency::fromRaw(3) * Currency::fromDouble(0.5)).raw(), 2);
    EXPECT_EQ((Currency::fromRaw(-3) * Currency::fromDouble(0.5)).raw(), -2);
    // Dividing by an integer meets ties as well: 2.5 goes down to 2 and 3.5 goes up to 4, the even
    // neighbour in both cases.
    EXPECT_EQ((Currency::fromRaw(5) / 2).raw(), 2);
    EXPECT_EQ((Currency::fromRaw(7) / 2).raw(), 4);
}

TEST(Currency, OverflowIsError6) {
    // Held as functions so that each expression runs inside errorOf, which picks up its error.
    // Negating the minimum belongs here because the positive side of the range ends one count
    // earlier.
    const std::function<void()> overflows[] = {
        [] { (void)(vb::CurrencyMax + Currency::fromRaw(1)); },
        [] { (void)(vb::CurrencyMin - Currency::fromRaw(1)); },
        [] { (void)(-vb::CurrencyMin); },
        [] { (void)(vb::CurrencyMax * Currency(2)); },
        [] { (void)(Currency(1000000000) * Currency(1000000000)); },
        [] { (void)Currency::fromDouble(922337203685478.0); },
        [] { (void)Currency::fromDouble(-1e300); },
        [] { (void)Currency::fromWhole(922337203685478); },
        [] { (void)vb::CCur(QString("1e20")); },
    };
    for (const auto& f : overflows) EXPECT_EQ(errorOf(f), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { (void)(Currency(1) / Currency(0)); }), vb::err::DivisionByZero);
    // The largest whole amount that fits: one more would need 9223372036854780000, above the limit
    // of 9223372036854775807.
    EXPECT_EQ(Currency::fromWhole(922337203685477).raw(), 9223372036854770000);
    EXPECT_EQ((vb::CurrencyMax - Currency::fromRaw(1) + Currency::fromRaw(1)), vb::CurrencyMax);
}

TEST(Currency, FromDoubleRoundsHalfToEvenAtTheFourthDecimal) {
    struct Case {
        double value;
        qint64 raw;
    };
    // 1.00005 lies between the counts 10000 and 10001 and takes the even one; 1.00015 takes 10002.
    // 0.12345678 is no tie and simply goes to the nearest count.
    const Case cases[] = {{1.00005, 10000}, {1.00015, 10002}, {-1.00005, -10000}, {2.5, 25000}, {0.12345678, 1235}};
    for (const Case& c : cases) EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;
}

TEST(Currency, TextForms) {
    vb::ScopedRegional spanish{vb::RegionalSettings{}};
    struct Case {
        qint64 raw;
        const char* invariant;
        const char* regional;
    };
    const Case cases[] = {
        {12345000, "1234.5", "1234,5"}, {-500, "-0.05", "-0,05"}, {0, "0", "0"}, {10000, "1", "1"},
        {std::numeric_limits<qint64>::min(), "-922337203685477.5808", "-922337203685477,5808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Currency::fromRaw(c.raw).toInvariantString(), c.invariant);
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(), c.regional);
        Currency back;
        ASSERT_TRUE(Currency::fromInvariantString(c.invariant, back)) << c.invariant;
        EXPECT_EQ(back.raw(), c.raw);
    }
    Currency ignored;
    // "1,5" is refused although the comma is the decimal separator in force, since the invariant
    // form does not follow the regional settings.
    for (const char* bad : {"", "1,5", "abc", "1.2.3", "-"}) EXPECT_FALSE(Currency::fromInvariantString(bad, ignored)) << bad;
}

TEST(Currency, TravelsInAVariant) {
    QVariant v = vb::toVariant(Currency::fromRaw(15));
    EXPECT_EQ(v.value<Currency>().raw(), 15);
    EXPECT_EQ(vb::CCur(v).raw(), 15);
}

}  // namespace

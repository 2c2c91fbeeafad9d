// The direct conversions of Currency against the general digit-string way
// (15 significant digits of a double, rounding half to even at the fourth
// decimal) on the same wide tables of values.
#include "platform/vb/currency.h"
#include "platform/vb/decimalnumber.h"
#include "platform/vb/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace {

using vb::Currency;
using vb::detail::DecimalNumber;

// The general way, digit by digit; nullopt where it overflows.
std::optional<qint64> generalFromDouble(double value) {
    // NaN and the infinities have no digits to round, so they count as overflow here, which is how
    // the direct way has to report them too.
    if (!std::isfinite(value)) return std::nullopt;
    DecimalNumber d = DecimalNumber::fromDouble(value);
    d.roundAt(4, vb::Rounding::HalfEven);
    qint64 raw = 0;
    // The result is a count of ten-thousandths, so 1.5 becomes 15000. The conversion refuses a
    // count that does not fit in 64 bits, and that refusal is the overflow the direct way throws.
    if (!d.toInteger(raw, 4)) return std::nullopt;
    return raw;
}

// Reads text by splitting it at the point and rounding the joined digits. Unreadable text and a
// value out of range both give nullopt, because the direct reader answers false to either.
std::optional<qint64> generalFromText(const QString& text) {
    QString t = text.trimmed();
    const bool negative = t.startsWith(QLatin1Char('-'));
    // At most one sign is taken off. With "--5" or "+-5" the second sign stays in front of the
    // digits and the digit check below turns the text away.
    if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
    // Only the first point splits the text. In "1.2.3" the fraction becomes "2.3", whose point
    // then fails the digit check.
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    // One side may be empty, so ".5" and "5." are read, but "-", "." and blank text have no digit
    // at all and are refused.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    // The comparison is with '0' to '9' themselves. A Unicode digit test would also let Arabic
    // digits such as "١٢" through.
    for (QChar c : whole + fraction)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    DecimalNumber d;
    d.negative = negative;
    d.digits = (whole + fraction).toStdString();
    // The point is kept as the number of digits before it: "12.34" gives the digits "1234" and a
    // point of 2. Leading zeros count as well, so normalise must run after this and before the
    // rounding.
    d.point = int(whole.size());
    d.normalise();
    d.roundAt(4, vb::Rounding::HalfEven);
    qint64 raw = 0;
    if (!d.toInteger(raw, 4)) return std::nullopt;
    return raw;
}

// Writes the shortest plain form, with no zeros after the last decimal in use: 12345000 gives
// "1234.5" and 10000 gives "1", without a point.
QString generalText(qint64 raw) {
    const DecimalNumber d = DecimalNumber::fromInteger(raw, 4);
    if (d.isZero()) return QStringLiteral("0");
    QString text = QString::fromStdString(d.wholeDigits());
    if (d.decimals() > 0) text += QLatin1Char('.') + QString::fromStdString(d.fractionDigits(d.decimals()));
    return d.negative ? QLatin1Char('-') + text : text;
}

// Negative decimals round to the left of the point, so -2 means hundreds. Rounding can push an
// amount out of range: the largest, 922337203685477.5807, goes to 922337203685478 at 0 decimals
// under half away from zero, and that gives nullopt.
std::optional<qint64> generalRounded(qint64 raw, int decimals, vb::Rounding rule) {
    DecimalNumber d = DecimalNumber::fromInteger(raw, 4);
    d.roundAt(decimals, rule);
    qint64 result = 0;
    if (!d.toInteger(result, 4)) return std::nullopt;
    return result;
}

// Turns the thrown overflow into nullopt so that both ways can be compared with one EXPECT_EQ. An
// error with another number fails the test here, even though nullopt is still returned.
std::optional<qint64> directFromDouble(double value) {
    try {
        return Currency::fromDouble(value).raw();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::err::Overflow) << value;
        return std::nullopt;
    }
}

// Amounts as counts of ten-thousandths: halves, negative halves, round
// figures, every width of digits and the ends of the range.
std::vector<qint64> counts(int drawn = 20000) {
    std::vector<qint64> v = {0, 1, -1, 5, -5, 50, -50, 500, -500, 5000, -5000, 10000, -10000, 12345, 99999999,
                             std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::min() + 1};
    // The power p runs from 1 to 10^17 inside the loop and ends at 10^18 after the last step. Even
    // 9 * p stays within 64 bits, so no product here overflows.
    qint64 p = 1;
    for (int digits = 1; digits <= 18; ++digits, p *= 10) {
        for (qint64 k : {p, p - 1, p + 1, 5 * p, 5 * p + 5, 9 * p, 3 * p + 1})
            for (qint64 s : {1, -1}) v.push_back(s * k);
    }
    // The fixed seed draws the same sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(130);
    for (int i = 0; i < drawn; ++i) {
        // The width is drawn before the value; a plain draw over the whole range would give almost
        // only the longest counts. A width of 3 makes the limit 100 and the count 0 to 999. Widths
        // 18 and 19 both stop below 10^18, so the ends of the range come from the list at the top.
        const int digits = 1 + int(random() % 19);
        qint64 limit = 1;
        for (int k = 1; k < digits && k < 18; ++k) limit *= 10;
        qint64 c = qint64(random() % quint64(limit * 10));
        v.push_back(random() % 2 ? c : -c);
    }
    return v;
}

TEST(CurrencyConversion, FromDoubleAgreesWithTheGeneralWay) {
    // Ties such as 1.00005 have no exact double and are ties only after the cut to 15 digits. The
    // same cut turns 922337203685477.58 into 922337203685478, which is already out of range.
    std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.1, 0.2, 0.3, -0.3, 1234.56,
                                  -1234.56, 0.12345, -0.12345, 1.00005, 1.00015, -1.00005, 0.00005, -0.00005,
                                  0.00015, 0.000049999, 1e-5, 1e-300, 5e-324, -5e-324, 1.0 / 3, -2.0 / 3, 1e10,
                                  99999999999.99995, 123456789012.34565, 922337203685477.0, 922337203685477.5,
                                  -922337203685477.5, 922337203685477.58, -922337203685477.58, 922337203685478.0,
                                  -922337203685478.0, 1e15, -1e15, 9.99999999999999e14, 1e300, -1e300,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::min()};
    for (qint64 c : counts()) {
        // The double an amount becomes, and its neighbours: doubles that are
        // not any amount's nearest.
        const double d = double(c) / 10000.0;
        values.push_back(d);
        values.push_back(std::nextafter(d, 1e300));
        values.push_back(std::nextafter(d, -1e300));
        values.push_back(double(c) / 100000.0);  // a fifth decimal: halves among them
        // Here the count is taken as a whole amount, so the wide ones land far outside the range:
        // 10^17 becomes about 1.1e17 and has to overflow both ways.
        values.push_back(double(c) * 1.1);
    }
    std::mt19937_64 random(2015);
    std::uniform_real_distribution<double> near(-1e6, 1e6);
    std::uniform_real_distribution<double> wide(-1e15, 1e15);
    // Below a million, 15 digits leave at least nine decimals, so the fourth one is really
    // rounded. Near 1e15 the digits are used up before the point, and some values pass the end of
    // the range. The third kind looks like prices with two decimals.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(near(random));
        values.push_back(wide(random));
        values.push_back(std::round(near(random) * 100) / 100);
    }
    // Two empty results compare equal, so this also checks that both ways overflow on the same
    // values.
    for (double value : values) EXPECT_EQ(directFromDouble(value), generalFromDouble(value)) << value;
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_EQ(directFromDouble(bad), std::nullopt);
}

TEST(CurrencyConversion, RoundingAgreesWithTheGeneralWay) {
    const vb::Rounding rules[] = {vb::Rounding::HalfAwayFromZero, vb::Rounding::HalfUp, vb::Rounding::HalfEven,
                                  vb::Rounding::Truncate};
    // Fewer amounts are drawn here because each one is rounded 108 times, for 27 places and 4
    // rules.
    for (qint64 c : counts(2000)) {
        // Both ends go past what an amount holds: at 5 and 6 decimals there is nothing left to
        // round, and at -20 the unit is far larger than the largest amount.
        for (int decimals = -20; decimals <= 6; ++decimals) {
            for (vb::Rounding rule : rules) {
                // Stays empty when rounded throws, which then matches the nullopt of the general
                // way.
                std::optional<qint64> direct;
                try {
                    direct = Currency::fromRaw(c).rounded(decimals, rule).raw();
                } catch (const vb::Error& e) {
                    EXPECT_EQ(e.number(), vb::err::Overflow);
                }
                ASSERT_EQ(direct, generalRounded(c, decimals, rule)) << c << " " << decimals << " " << int(rule);
            }
        }
    }
}

TEST(CurrencyConversion, TextsAgreeWithTheGeneralWay) {
    for (qint64 c : counts()) {
        const QString text = Currency::fromRaw(c).toInvariantString();
        ASSERT_EQ(text, generalText(c)) << c;
        Currency back;
        ASSERT_TRUE(Currency::fromInvariantString(text, back)) << text.toStdString();
        // The text must lead back to the same count, the smallest one included, whose positive
        // counterpart does not fit in 64 bits.
        EXPECT_EQ(back.raw(), c);
    }
    // The long texts try the ends of the range after rounding. 922337203685477.58065 is a tie that
    // goes to the even 5806 and fits, while .58075 goes to 5808 and overflows. With a minus sign
    // .58085 still fits, since the tie goes to 5808, the lowest amount.
    QStringList texts = {
        QString(), QStringLiteral(""), QStringLiteral(" "), QStringLiteral("-"), QStringLiteral("+"),
        QStringLiteral("."), QStringLiteral("-."), QStringLiteral(".5"), QStringLiteral("5."), QStringLiteral("+5"),
        QStringLiteral(" -0.5 "), QStringLiteral("\t12.5\n"), QStringLiteral("\u00a07\u00a0"), QStringLiteral("--5"),
        QStringLiteral("+-5"), QStringLiteral("1.2.3"), QStringLiteral("1,5"), QStringLiteral("1e5"),
        QStringLiteral("ñ"), QStringLiteral("5€"), QStringLiteral("€"), QStringLiteral("١٢"), QStringLiteral("0x10"),
        QStringLiteral("- 5"), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("-0.0000"),
        QStringLiteral("0.00005"), QStringLiteral("0.00015"), QStringLiteral("-0.00005"), QStringLiteral("-0.00015"),
        QStringLiteral("0.000050000000001"), QStringLiteral("0.000049999999999"), QStringLiteral("2.50005"),
        QStringLiteral("2.50015"), QStringLiteral("-2.50025"), QStringLiteral("9.99995"), QStringLiteral("-9.99995"),
        QStringLiteral("0.000005"), QStringLiteral("1234.56789"), QStringLiteral("0000000000000000000000000001.5"),
        QStringLiteral("922337203685477.5807"), QStringLiteral("922337203685477.5808"),
        QStringLiteral("-922337203685477.5808"), QStringLiteral("-922337203685477.5809"),
        QStringLiteral("922337203685477.58065"), QStringLiteral("922337203685477.58075"),
        QStringLiteral("-922337203685477.58085"), QStringLiteral("-922337203685477.58075"),
        QStringLiteral("99999999999999999999999999999999999999"), QStringLiteral("99999999999999999999999999999x"),
        QStringLiteral("1.") + QString(300, QLatin1Char('9')), QStringLiteral("0.") + QString(300, QLatin1Char('0')) + u'1',
        QString(300, QLatin1Char('0')), QStringLiteral("12.34") + QString(40, QLatin1Char('0')) + u'1'};
    for (const QString& text : texts) {
        // An arbitrary starting amount shows whether a refused text leaves the target untouched.
        Currency direct = Currency::fromRaw(424242);
        const bool read = Currency::fromInvariantString(text, direct);
        const std::optional<qint64> general = generalFromText(text);
        // This has to be an ASSERT: the next line dereferences the general result whenever the
        // direct way has read the text.
        ASSERT_EQ(read, general.has_value()) << text.toStdString();
        EXPECT_EQ(direct.raw(), read ? *general : 424242) << text.toStdString();
    }
}

}  // namespace

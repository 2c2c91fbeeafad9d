/*
 * Holds the value conversions to tables of inputs, each with its expected result or error, and
 * then to a second route to the same answer. Regional settings decide how text and numbers are
 * read and written, so tests that depend on a particular form first put settings in force with a
 * ScopedRegional. Failures are raised, not returned: errorOf runs the call and gives its error
 * number, 0 where none was raised. The last two tests have no fixed answers; they compare two
 * paths through the conversions, over generated digit texts and over doubles chosen around the
 * limits.
 */
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/decimalnumber.h"
#include "platform/vb/regional.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using testsupport::errorOf;

// Val takes the longest number the text starts with and raises nothing: "abc" and "-" give 0.
// Blanks, tabs and line ends are dropped even between digits, so " 1 2 3" is 123. Only the point
// is a decimal sign, so "1 000,50" stops at the comma and gives 1000. Hexadecimal of four digits
// is read as a signed 16-bit number: &HFFFF is -1, while &H10000 is 65536.
TEST(Val, LeadingNumberWithBlanksIgnored) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12abc", 12},     {" 1 2 3", 123},   {"1e3", 1000},       {"1.5", 1.5},     {"1,5", 1},
        {"  -4.25xyz", -4.25}, {"\t7\n8", 78}, {"&H1F", 31},       {"&hff", 255},    {"&HFFFF", -1},
        {"&H10000", 65536}, {"&O17", 15},     {"", 0},             {"abc", 0},       {"-", 0},
        {".5", 0.5},       {"1.2.3", 1.2},    {"1e", 1},           {"2D2", 200},     {"+3", 3},
        {"1 000,50", 1000}, {"12-3", 12},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(CLng, HalvesToEvenAndErrors) {
    // The text rows need these settings: the comma is the decimal sign and the point only groups,
    // so "1.234" is 1234 and "2,5" is a half that goes to 2.
    vb::ScopedRegional spanish{vb::RegionalSettings{}};
    struct Case {
        QVariant value;
        qint32 result;
        long error;
    };
    // Rounding comes before the range check. 2147483647.5 goes to the even 2147483648 and
    // overflows, while -2147483648.5 goes to the even -2147483648 and still fits. The raw Currency
    // 25000 counts ten-thousandths, so it is 2.5 and gives 2.
    const Case cases[] = {
        {2.5, 2, 0},          {3.5, 4, 0},        {-2.5, -2, 0},        {-3.5, -4, 0},      {0.5, 0, 0},
        {1.5, 2, 0},          {2.4999, 2, 0},     {"2,5", 2, 0},        {"3,5", 4, 0},      {" 12 ", 12, 0},
        {"1.234", 1234, 0},   {true, -1, 0},      {QVariant(), 0, 0},   {2147483647.0, 2147483647, 0},
        {2147483647.5, 0, vb::err::Overflow},     {-2147483648.5, -2147483648, 0},
        {-2147483649.0, 0, vb::err::Overflow},    {"abc", 0, vb::err::TypeMismatch},
        {"", 0, vb::err::TypeMismatch},           {"12abc", 0, vb::err::TypeMismatch},
        {vb::Null(), 0, vb::err::InvalidUseOfNull},
        {vb::toVariant(vb::Currency::fromRaw(25000)), 2, 0},
        {"2015", 2015, 0},    {"0002015", 2015, 0}, {"2147483647", 2147483647, 0},
        {"2147483648", 0, vb::err::Overflow},     {"999999999999999", 0, vb::err::Overflow},
    };
    for (const Case& c : cases) {
        qint32 result = 0;
        EXPECT_EQ(errorOf([&] { result = vb::CLng(c.value); }), c.error) << c.value.toString().toStdString();
        if (c.error == 0) {
            EXPECT_EQ(result, c.result) << c.value.toString().toStdString();
        }
    }
}

// The limits apply to the rounded value: 32767.4 drops to 32767 and fits, 32767.5 goes to the even
// 32768 and overflows, and -32768.5 goes to the even -32768.
TEST(CInt, SixteenBitRange) {
    EXPECT_EQ(vb::CInt(32767.4), 32767);
    EXPECT_EQ(vb::CInt(-32768.5), -32768);
    EXPECT_EQ(errorOf([] { vb::CInt(32767.5); }), vb::err::Overflow);
    EXPECT_EQ(errorOf([] { vb::CInt(QVariant(40000)); }), vb::err::Overflow);
    // No settings are set here, so this row relies on those already in force reading the comma as
    // the decimal sign.
    EXPECT_EQ(vb::CInt(QVariant("4,5")), 4);
}

TEST(CDbl, ReadsTheRegionalForm) {
    struct Case {
        const char* text;
        bool spanish;  // settings in force
        double value;
        long error;
    };
    // A grouping sign is dropped wherever it stands, not just before three digits: under the
    // Spanish settings "1.5" is 15. A minus may trail, brackets mean negative and the euro sign is
    // accepted, but other trailing words are a type mismatch, unlike in Val.
    const Case cases[] = {
        {"1.234,5", true, 1234.5, 0},  {"1,5", true, 1.5, 0},        {"1.5", true, 15, 0},
        {"1,234.5", false, 1234.5, 0}, {"1.5", false, 1.5, 0},       {"-0,25", true, -0.25, 0},
        {"25-", true, -25, 0},         {"(25)", true, -25, 0},       {"1,5E3", true, 1500, 0},
        {"12,50 €", true, 12.5, 0},    {"&HFF", true, 255, 0},       {"", true, 0, vb::err::TypeMismatch},
        {"1,2,3", true, 0, vb::err::TypeMismatch},                   {"12 kg", true, 0, vb::err::TypeMismatch},
    };
    for (const Case& c : cases) {
        vb::ScopedRegional settings(c.spanish ? vb::RegionalSettings{} : vb::pointDecimalSettings());
        double result = 0;
        EXPECT_EQ(errorOf([&] { result = vb::CDbl(QString::fromUtf8(c.text)); }), c.error) << c.text;
        if (c.error == 0) {
            EXPECT_DOUBLE_EQ(result, c.value) << c.text;
        }
        // IsNumeric must say yes exactly where CDbl succeeds. It has to run while the row's
        // settings are still in force, since they decide the answer.
        EXPECT_EQ(vb::IsNumeric(QString::fromUtf8(c.text)), c.error == 0) << c.text;
    }
}

TEST(IsNumeric, ByType) {
    EXPECT_TRUE(vb::IsNumeric(QVariant()));  // Empty counts as 0 in VB
    EXPECT_FALSE(vb::IsNumeric(vb::Null()));
    EXPECT_TRUE(vb::IsNumeric(true));
    EXPECT_TRUE(vb::IsNumeric(vb::toVariant(vb::Currency(1))));
    EXPECT_FALSE(vb::IsNumeric(QDate(2014, 1, 1)));
    EXPECT_FALSE(vb::IsNumeric(QString(" ")));
}

TEST(CStr, RegionalFormWithoutGrouping) {
    struct Case {
        QVariant value;
        const char* spanish;
        const char* point;
    };
    // Doubles are written with at most 15 significant digits, so 0.1 + 0.2 gives 0.3 and
    // 123456789012.3456 ends in 346. The exponent form starts at 1E+15 and below 0.0001. The float
    // 1.1f must not show the digits it gains when widened to double.
    const Case cases[] = {
        {1234.5, "1234,5", "1234.5"},
        {1.0 / 3, "0,333333333333333", "0.333333333333333"},
        {1e15, "1E+15", "1E+15"},
        {0.0001, "0,0001", "0.0001"},
        {0.00001, "1E-05", "1E-05"},
        {-0.5, "-0,5", "-0.5"},
        // Amounts in ten-thousandths, and values just outside them.
        {-1234.0625, "-1234,0625", "-1234.0625"},
        {99999999999.9999, "99999999999,9999", "99999999999.9999"},
        {123456789012.3456, "123456789012,346", "123456789012.346"},
        {-0.0001, "-0,0001", "-0.0001"},
        {0.00005, "5E-05", "5E-05"},
        {0.1 + 0.2, "0,3", "0.3"},
        {1e14, "100000000000000", "100000000000000"},
        {2.0, "2", "2"},
        {42, "42", "42"},
        {1.1f, "1,1", "1.1"},
        {vb::toVariant(vb::Currency::fromRaw(-12345)), "-1,2345", "-1.2345"},
        {true, "Verdadero", "Verdadero"},
        {QVariant(), "", ""},
        {QDate(2014, 3, 5), "05/03/2014", "05/03/2014"},
        {vb::makeDateTime(QDate(2014, 3, 5), QTime(9, 5, 7)), "05/03/2014 9:05:07", "05/03/2014 9:05:07"},
        {QString("texto"), "texto", "texto"},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the Spanish settings before the point ones are put in force.
            vb::ScopedRegional s{vb::RegionalSettings{}};
            EXPECT_EQ(vb::CStr(c.value), QString::fromUtf8(c.spanish));
        }
        vb::ScopedRegional s{vb::pointDecimalSettings()};
        EXPECT_EQ(vb::CStr(c.value), QString::fromUtf8(c.point));
    }
    EXPECT_EQ(errorOf([] { vb::CStr(vb::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(Str, PointAndLeadingBlank) {
    vb::ScopedRegional spanish{vb::RegionalSettings{}};
    // Str keeps the point although the Spanish settings are in force, and puts a blank where a
    // negative number has its sign.
    EXPECT_EQ(vb::Str(1.5), " 1.5");
    EXPECT_EQ(vb::Str(-1.5), "-1.5");
    EXPECT_EQ(vb::Str(0), " 0");
    EXPECT_EQ(vb::Hex(255), "FF");
    EXPECT_EQ(vb::Hex(-1), "FFFFFFFF");
    EXPECT_EQ(vb::Oct(8), "10");
}

TEST(CBool, TextAndNumbers) {
    EXPECT_TRUE(vb::CBool(QString("True")));
    EXPECT_TRUE(vb::CBool(QString("verdadero")));
    EXPECT_FALSE(vb::CBool(QString("Falso")));
    EXPECT_TRUE(vb::CBool(QString("-1")));
    EXPECT_FALSE(vb::CBool(QString("0")));
    EXPECT_TRUE(vb::CBool(2.5));
    EXPECT_EQ(errorOf([] { vb::CBool(QString("S")); }), vb::err::TypeMismatch);
}

TEST(CDate, RegionalTextAndNumbers) {
    vb::ScopedRegional spanish{vb::RegionalSettings{}};
    struct Case {
        const char* text;
        QDateTime expected;
    };
    // The day comes first unless the text starts with the year. Two-digit years are completed: 14
    // becomes 2014 but 30 becomes 1930. A time alone falls on zeroDate.
    const Case cases[] = {
        {"05/03/2014", vb::makeDateTime(QDate(2014, 3, 5))},
        {"5-3-14", vb::makeDateTime(QDate(2014, 3, 5))},
        {"5.3.1999", vb::makeDateTime(QDate(1999, 3, 5))},
        {"1/1/30", vb::makeDateTime(QDate(1930, 1, 1))},
        {"2014-03-05", vb::makeDateTime(QDate(2014, 3, 5))},
        {"0100-1-1", vb::makeDateTime(QDate(100, 1, 1))},
        {"9999-12-31", vb::makeDateTime(QDate(9999, 12, 31))},
        {"31/12/2013 23:59:58", vb::makeDateTime(QDate(2013, 12, 31), QTime(23, 59, 58))},
        {"10:30", vb::makeDateTime(vb::zeroDate(), QTime(10, 30))},
        {"2:05 PM", vb::makeDateTime(vb::zeroDate(), QTime(14, 5))},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(vb::IsDate(QString(c.text))) << c.text;
        EXPECT_EQ(vb::CDate(QString(c.text)), c.expected) << c.text;
    }
    // A year written with four digits is taken as it stands, so "5/7/0014" is refused although
    // "5-3-14" is a date.
    for (const char* bad : {"31/02/2014", "13/13/2014", "", "abc", "1.5", "2014", "25:00",
                            // years below 100 in the year-first form, as in the regional one
                            "0014-7-5", "0099-12-31", "0000-01-01", "5/7/0014"}) {
        EXPECT_FALSE(vb::IsDate(QString(bad))) << bad;
    }
    EXPECT_EQ(errorOf([] { vb::CDate(QString("31/02/2014")); }), vb::err::TypeMismatch);
    EXPECT_EQ(errorOf([] { vb::CDate(QString("0014-7-5")); }), vb::err::TypeMismatch);
    EXPECT_FALSE(vb::IsDate(41000));  // numbers are not dates
    // CDate still takes a number, as days counted from 30 December 1899, though IsDate refuses it.
    EXPECT_EQ(vb::CDate(41000).date(), QDate(2012, 4, 1));
    EXPECT_EQ(errorOf([] { vb::CDate(vb::Null()); }), vb::err::InvalidUseOfNull);
}

TEST(CDate, FollowsTheRegionalOrder) {
    vb::RegionalSettings us;
    us.shortDate = "MM/dd/yyyy";
    vb::ScopedRegional s(us);
    EXPECT_EQ(vb::CDate(QString("03/05/2014")).date(), QDate(2014, 3, 5));
    // The parts are not swapped to rescue a date: with the month first, 31 is no month.
    EXPECT_FALSE(vb::IsDate(QString("31/12/2014")));
}

}  // namespace

// Texts of plain digits give what their number read the regional way gives,
// overflow included, in every whole type.
TEST(CLng, PlainDigitsAsTheirNumber) {
    testsupport::Sequence secuencia;
    for (int vez = 0; vez < 3000; ++vez) {
        QString texto;
        // Up to 26 digits go past what 64 bits hold, so overflow is met as well as leading zeros.
        for (quint32 i = 0, n = 1 + secuencia.below(26); i < n; ++i) texto += QChar(u'0' + secuencia.below(10));
        const QVariant valor(texto);
        const double numero = vb::CDbl(valor);
        qint64 esperado = 0, leido = 0;
        const long error = errorOf([&] { esperado = vb::CLngLng(QVariant(numero)); });
        EXPECT_EQ(errorOf([&] { leido = vb::CLngLng(valor); }), error) << texto.toStdString();
        // Compared after a failure too: both variables then still hold their starting 0.
        EXPECT_EQ(leido, esperado) << texto.toStdString();
        qint32 corto = 0, cortoEsperado = 0;
        const long errorCorto = errorOf([&] { cortoEsperado = vb::CLng(numero); });
        EXPECT_EQ(errorOf([&] { corto = vb::CLng(valor); }), errorCorto) << texto.toStdString();
        EXPECT_EQ(corto, cortoEsperado) << texto.toStdString();
    }
}

// Whole numbers taken straight from a double give what the 15-digit form
// rounded half to even gives, overflow included.
TEST(CLng, WholeDoublesAsTheirFifteenDigitForm) {
    // The reference route: the double's decimal form is rounded to units, then checked against the
    // range. The limits are tested only once toInteger has succeeded and filled whole.
    auto general = [](double v, qint64 low, qint64 high, qint64& whole) {
        vb::detail::DecimalNumber d = vb::detail::DecimalNumber::fromDouble(v);
        d.roundAt(0, vb::Rounding::HalfEven);
        return d.toInteger(whole) && whole >= low && whole <= high;
    };
    // Beyond 15 digits the decimal form differs from the double itself: 1e15 + 2 must give
    // 1000000000000000. In 4503599627370495.5 the half sits at the very edge of a double's
    // precision.
    std::vector<double> values = {0.0, -0.0, 1, -1, 7, 2147483647.0, 2147483648.0, -2147483648.0, -2147483649.0,
                                  999999999999999.0, -999999999999999.0, 1e15, -1e15, 1e15 + 2, 9007199254740993.0,
                                  123456789012345678.0, -123456789012345678.0, 9.2233720368547e18, 1e19, -1e19,
                                  0.5, -0.5, 2.5, 1e14 + 0.5, 123456.25, -0.0001, 4503599627370495.5};
    // Powers of three and their neighbours spread values over all magnitudes. The last is about
    // 4.05e18, so only the two 1e19 entries above overflow 64 bits.
    for (double p = 1; p < 1e19; p *= 3) values.insert(values.end(), {p, -p, p - 1, 1 - p, std::floor(p / 7)});
    const qint64 lows[] = {std::numeric_limits<qint32>::min(), std::numeric_limits<qint64>::min()};
    const qint64 highs[] = {std::numeric_limits<qint32>::max(), std::numeric_limits<qint64>::max()};
    for (double v : values) {
        for (int r = 0; r < 2; ++r) {
            qint64 expected = 0;
            const bool fits = general(v, lows[r], highs[r], expected);
            qint64 result = 0;
            // Range 0 is the 32-bit one and goes with CLng, range 1 the 64-bit one with CLngLng;
            // the order of lows and highs must match.
            const long error = errorOf([&] { result = r == 0 ? vb::CLng(v) : vb::CLngLng(QVariant(v)); });
            EXPECT_EQ(error, fits ? 0 : vb::err::Overflow) << v << " range " << r;
            if (fits) {
                EXPECT_EQ(result, expected) << v << " range " << r;
            }
        }
    }
}

/*
 * Checks how numbers, dates, texts and variants become text under a pattern. In a pattern the
 * point, the comma and the slash stand for the separators of the regional settings, so each test
 * puts its settings in force with a ScopedRegional before it formats. Texts are first read as a
 * number or date under those same settings, and are left as they are when they cannot be read.
 * FormatPattern keeps a pattern for repeated use and has to give the same results as Format.
 */
#include "platform/vb/conversion.h"
#include "platform/vb/dates.h"
#include "platform/vb/format.h"
#include "platform/vb/regional.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/variant.h"

#include <gtest/gtest.h>

namespace {

struct NumberCase {
    double value;
    const char* pattern;
    const char* spanish;  // decimal ",", thousands "."
};

TEST(Format, NumberPatternsUnderSpanishSettings) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    // Rounding follows the decimal digits: 2.675 is stored a little below that value and still
    // gives 2,68. A comma at the end divides by a thousand, so 1234567 becomes 1234,567 and then
    // 1.235. A percent sign multiplies by a hundred. Other characters between placeholders stay in
    // place while the digits fill in around them, as in 2014-03-05.
    const NumberCase cases[] = {
        {1234567.891, "##,##0.00", "1.234.567,89"},
        {0.5, "##,##0.00", "0,50"},
        {999.995, "##,##0.00", "1.000,00"},
        {12.345, "##0.00", "12,35"},
        {2.675, "#0.00", "2,68"},
        {32500, "#0.00", "32500,00"},
        {7, "0000", "0007"},
        {12345, "0000", "12345"},
        {7.5, "0000", "0008"},
        {123, "00000000", "00000123"},
        {12.5, "0000.000", "0012,500"},
        {0.125, "0.00", "0,13"},
        {1234567, "#,##0", "1.234.567"},
        {999, "#,##0", "999"},
        {1234567890123.0, "###,###,###,##0", "1.234.567.890.123"},
        {12.5, "##,##0.", "13,"},
        {12.4, "##,##0.0", "12,4"},
        {0, "#,##0", "0"},
        {0, "#", ""},
        {0.5, "#.00", ",50"},
        {1.5, "0.0#", "1,5"},
        {1.567, "0.0#", "1,57"},
        {0.256, "0%", "26%"},
        {0.256, "0.0%", "25,6%"},
        {1234567, "#,##0,", "1.235"},
        {12345, "0.00E+00", "1,23E+04"},
        {0.00012, "0.0E-00", "1,2E-04"},
        {1234, "\"EUR \"#,##0", "EUR 1.234"},
        {5, "0\\%", "5%"},
        {20140305, "0000-00-00", "2014-03-05"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(vb::Format(c.value, c.pattern), QString::fromUtf8(c.spanish)) << c.pattern << " " << c.value;
}

TEST(Format, NegativeAmounts) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    // Semicolons separate the sections for positive, negative and zero values. A negative section
    // of its own replaces the minus sign, hence the parentheses without one; an empty negative
    // section falls back on the first, sign included.
    const NumberCase cases[] = {
        {-1234.5, "##,##0.00", "-1.234,50"},
        {-0.5, "0.00", "-0,50"},
        {-2.5, "0", "-3"},      // half away from zero, not to even
        {-2.675, "#0.00", "-2,68"},
        {-7, "0000", "-0007"},
        {-1234.5, "#,##0.00;(#,##0.00)", "(1.234,50)"},
        {-0.001, "0.00", "-0,00"},  // VB keeps the sign of a value that rounds to zero
        {-5, "0;;\"cero\"", "-5"},
        {0, "0;-0;\"cero\"", "cero"},
        {-5, "0;\"menos \"0", "menos 5"},
        {-1234567, "#,##0", "-1.234.567"},
        {-999.995, "##,##0.00", "-1.000,00"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(vb::Format(c.value, c.pattern), QString::fromUtf8(c.spanish)) << c.pattern << " " << c.value;
}

TEST(Format, FollowsTheRegionalSeparators) {
    vb::ScopedRegional s{vb::pointDecimalSettings()};
    // The pattern is the same as under Spanish settings: its comma asks for grouping and its point
    // for decimals, whatever characters are printed for them.
    EXPECT_EQ(vb::Format(1234567.891, "##,##0.00"), "1,234,567.89");
    EXPECT_EQ(vb::Format(3.25, "#0.00"), "3.25");
    EXPECT_EQ(vb::Format(-1234.5, "##,##0.00"), "-1,234.50");
}

TEST(Format, CurrencyKeepsEveryDigit) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    EXPECT_EQ(vb::Format(vb::Currency::fromRaw(12345), "0.000"), "1,235");   // 1.2345 half away
    EXPECT_EQ(vb::Format(vb::Currency::fromRaw(-12345), "0.000"), "-1,235");
    // The 19 digits of this amount are more than a double can hold, so going through one would
    // change the last decimals.
    EXPECT_EQ(vb::Format(vb::CurrencyMax, "#,##0.0000"), "922.337.203.685.477,5807");
    // The count 5 is 0.0005 and rounds to zero at two decimals; the amount has to be recognised
    // inside the variant too.
    EXPECT_EQ(vb::Format(vb::toVariant(vb::Currency::fromRaw(5)), "##,##0.00"), "0,00");
}

TEST(Format, TextValues) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    // The comma is the decimal separator in force, so the text is read as 1234.5 before the
    // pattern is applied.
    EXPECT_EQ(vb::Format(QString("1234,5"), "##,##0.00"), "1.234,50");
    EXPECT_EQ(vb::Format(QString("12"), "0000"), "0012");
    EXPECT_EQ(vb::Format(QString("ABC"), "0000"), "ABC");  // not a number: unchanged
    EXPECT_EQ(vb::Format(QString(""), "0000"), "");
    EXPECT_EQ(vb::Format(QString("abc"), ">"), "ABC");
    // A date pattern makes the text be read as a date, day first under these settings.
    EXPECT_EQ(vb::Format(QString("05/03/2014"), "yyyymmdd"), "20140305");
    EXPECT_EQ(vb::Format(QString("ab"), "@@@@"), "  ab");
    // Placeholders are filled from the right, with spaces for the "@" left over on the left. The
    // "!" fills from the left, which moves the spaces to the end.
    EXPECT_EQ(vb::Format(QString("ab"), "!@@@@"), "ab  ");
    // With more characters than placeholders the surplus goes in front: "ef" takes the last two
    // places and "abcd" stays before the dash.
    EXPECT_EQ(vb::Format(QString("abcdef"), "@@-@@"), "abcd-ef");
    EXPECT_EQ(vb::Format(QString("ab"), "&&&"), "ab");
    EXPECT_EQ(vb::Format(QString("texto"), ""), "texto");
}

// Number texts as a listing hands them over, read under each settings' own
// separators: the plain ones ("-1234,5") and those just past being plain.
TEST(Format, NumberTextsUnderEachSettings) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* spanish;
        const char* point;  // the same text under point-decimal settings
    };
    // Point and comma swap roles between the two columns: "1234,5" is 1234.5 under Spanish
    // settings, but 12345 where the comma only groups digits. Grouping characters are skipped even
    // in odd places, so "-1234,5678" reads as -12345678. "-0" loses its sign, while "-0,001" keeps
    // it after rounding to zero.
    const Case cases[] = {
        {"1234,5", "##,##0.00", "1.234,50", "12,345.00"},
        {"1234.5", "##,##0.00", "12.345,00", "1,234.50"},
        {"-1234,5678", "##,##0.00", "-1.234,57", "-12,345,678.00"},
        {"2,675", "#0.00", "2,68", "2675.00"},
        {"-0,001", "0.00", "-0,00", "-1.00"},
        {"-0", "0.00", "0,00", "0.00"},
        {"0", "##,##0.00", "0,00", "0.00"},
        {"0,00", "0.00;-0.00;\"cero\"", "cero", "cero"},
        {"-12,5", "0.00;(0.00)", "(12,50)", "(125.00)"},
        {"12345678901,2345", "#,##0.00", "12.345.678.901,23", "123,456,789,012,345.00"},
        {"123456789012,5", "#,##0.00", "123.456.789.012,50", "1,234,567,890,125.00"},
        {"0,12345", "0.0000", "0,1235", "12345.0000"},
        {"0,00005", "0.0000", "0,0001", "5.0000"},
        {"+12,5", "0.00", "12,50", "125.00"},
        {"12,5-", "0.00", "-12,50", "-125.00"},
        {" 12,5", "0.00", "12,50", "125.00"},
        {"12,", "0.00", "12,00", "12.00"},
        {"1,5e2", "0.00", "150,00", "1500.00"},
        {"€ 12,5", "0.00", "12,50", "125.00"},
        {"12a", "0.00", "12a", "12a"},
        {"1234,5", "Standard", "1.234,50", "12,345.00"},
        {"0,256", "0.0%", "25,6%", "25600.0%"},
    };
    for (int settings = 0; settings < 2; ++settings) {
        vb::ScopedRegional s(settings == 0 ? vb::RegionalSettings{} : vb::pointDecimalSettings());
        for (const Case& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            const QString expected = QString::fromUtf8(settings == 0 ? c.spanish : c.point);
            const QString pattern = QString::fromUtf8(c.pattern);
            EXPECT_EQ(vb::Format(text, pattern), expected) << c.text << " " << c.pattern << " settings " << settings;
            // The pattern object must give the same text as the direct call, for "12a" as well,
            // which is not a number and comes back unchanged.
            EXPECT_EQ(vb::FormatPattern(pattern)(text), expected) << c.text << " " << c.pattern << " settings " << settings;
        }
    }
}

// A pattern read once follows the settings in force when it is applied, and
// gives each kind of value what Format gives it.
TEST(FormatPattern, AppliedManyTimes) {
    // The patterns are built before any settings are put in force below, so a separator fixed at
    // construction would show up in one of the two blocks.
    const vb::FormatPattern importe(QStringLiteral("##,##0.00"));
    const vb::FormatPattern fecha(QStringLiteral("dd/mm/yyyy"));
    const vb::FormatPattern nulo(QStringLiteral("0;-0;0;\"nulo\""));
    // A pattern built without text acts like the empty one: a number takes only the decimal
    // separator and a text stays as it is.
    const vb::FormatPattern vacio;
    {
        vb::ScopedRegional s{vb::RegionalSettings{}};
        EXPECT_EQ(importe(1234567.891), "1.234.567,89");
        EXPECT_EQ(importe(vb::Currency::fromRaw(-12345000)), "-1.234,50");
        EXPECT_EQ(importe(QVariant(qint64(-7))), "-7,00");
        EXPECT_EQ(importe(QStringLiteral("ABC")), "ABC");
        EXPECT_EQ(fecha(QDate(2014, 3, 5)), "05/03/2014");
        EXPECT_EQ(fecha(QStringLiteral("05/03/2014")), "05/03/2014");
        // Null takes the fourth section of the pattern.
        EXPECT_EQ(nulo(vb::Null()), "nulo");
        EXPECT_EQ(vacio(2.5), "2,5");
        EXPECT_EQ(vacio(QStringLiteral("texto")), "texto");
    }
    {
        vb::RegionalSettings otras = vb::pointDecimalSettings();
        // Only the date separator is changed on top of the point-decimal settings, so numbers and
        // dates both differ from the block above.
        otras.dateSeparator = '.';
        vb::ScopedRegional s(otras);
        EXPECT_EQ(importe(1234567.891), "1,234,567.89");
        EXPECT_EQ(vb::Format(1234567.891, "##,##0.00"), "1,234,567.89");
        EXPECT_EQ(importe(QStringLiteral("1234.5")), "1,234.50");
        EXPECT_EQ(fecha(QDate(2014, 3, 5)), "05.03.2014");
        EXPECT_EQ(vacio(2.5), "2.5");
    }
}

TEST(Format, EmptyNullAndBooleans) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    // Without a fourth section Null gives an empty text, and so does an empty variant.
    EXPECT_EQ(vb::Format(vb::Null(), "0.00"), "");
    EXPECT_EQ(vb::Format(vb::Null(), "0;-0;0;\"nulo\""), "nulo");
    EXPECT_EQ(vb::Format(QVariant(), "0.00"), "");
    // The names of these patterns are English, but the words printed are those of the regional
    // settings.
    EXPECT_EQ(vb::Format(QVariant(true), "Yes/No"), "Sí");
    EXPECT_EQ(vb::Format(QVariant(false), "True/False"), "Falso");
    // True counts as -1 in VB, so a numeric pattern prints the minus sign.
    EXPECT_EQ(vb::Format(QVariant(true), "0"), "-1");
    EXPECT_EQ(vb::Format(QVariant(qint64(42)), "0000"), "0042");
}

TEST(Format, DatesAndTimes) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    // Day, month, hour, minute and second all have one digit, so the cases show which patterns pad
    // with a zero.
    const QDateTime t = vb::makeDateTime(QDate(2014, 3, 5), QTime(9, 7, 3));
    struct Case {
        const char* pattern;
        const char* expected;
    };
    // The same letters mean two things: "mm" is the month in DDMMYYYY but the minutes in HHMMSS,
    // where it follows the hour even without a separator. Letter case makes no difference.
    const Case cases[] = {
        {"dd/mm/yyyy", "05/03/2014"},
        {"DD/MM/YYYY", "05/03/2014"},
        {"hh:nn:ss", "09:07:03"},
        {"HH:MM:SS", "09:07:03"},  // "m" after an hour is minutes
        {"hh:mm:ss", "09:07:03"},
        {"HHMMSS", "090703"},
        {"DDMMYYYY", "05032014"},
        {"yyyymmdd", "20140305"},
        {"YYYY-MM-DD", "2014-03-05"},
        {"DD-MM-YYYY", "05-03-2014"},
        {"dd/mm/yyyy hh:nn:ss", "05/03/2014 09:07:03"},
        {"d/m/yy", "5/3/14"},
        {"h:n:s", "9:7:3"},
        {"hh:nn AM/PM", "09:07 AM"},
        {"yyyy\"_\"mm", "2014_03"},
        {"q", "1"},
        {"Short Date", "05/03/2014"},
        {"General Date", "05/03/2014 9:07:03"},
        {"mmmm", "marzo"},
    };
    for (const Case& c : cases) EXPECT_EQ(vb::Format(t, c.pattern), QString::fromUtf8(c.expected)) << c.pattern;
    // A marker such as a/p switches to the twelve-hour clock, so 21 becomes 9.
    EXPECT_EQ(vb::Format(vb::makeDateTime(QDate(2014, 3, 5), QTime(21, 7)), "h:nn a/p"), "9:07 p");
    EXPECT_EQ(vb::Format(QDate(2014, 3, 5), "dd/mm/yyyy"), "05/03/2014");
    EXPECT_EQ(vb::Format(41703.5, "dd/mm/yyyy hh:nn"), "05/03/2014 12:00");  // a date number
    // An empty pattern writes a date in its short form.
    EXPECT_EQ(vb::Format(QVariant(QDate(2014, 3, 5)), ""), "05/03/2014");
}

TEST(Format, DateSeparatorsFromTheRegionalSettings) {
    vb::RegionalSettings german;
    // The slash in the pattern stands for this separator and is not printed as written.
    german.dateSeparator = '.';
    vb::ScopedRegional s(german);
    EXPECT_EQ(vb::Format(QDate(2014, 3, 5), "dd/mm/yyyy"), "05.03.2014");
}

TEST(FormatNumber, Defaults) {
    vb::ScopedRegional s{vb::RegionalSettings{}};
    EXPECT_EQ(vb::FormatNumber(1234.567), "1.234,57");
    // The arguments after the value are the decimals, the zero before the point and the
    // parentheses in place of a minus sign. Left out, as above, they give two decimals.
    EXPECT_EQ(vb::FormatNumber(-1234.567, 1, true, true), "(1.234,6)");
    EXPECT_EQ(vb::FormatNumber(0.5, 2, false), ",50");
}

}  // namespace

// Date and time texts: the many ways a date or time is typed, the two-digit
// year window, and the database and table-of-boxes forms.
#include "common/FCC.h"

#include <gtest/gtest.h>

namespace {

// An empty esperado means that the text is refused.
struct Caso {
    const char* entrada;
    const char* esperado;
};

TEST(FCCFechas, NormalisesEveryAcceptedDateForm) {
    // Without separators, six digits are read as day, month and a two-digit year, and eight as
    // day, month and full year. A missing year becomes 2000, and one of three digits is kept as
    // typed, so 123 gives 0123.
    const Caso casos[] = {
        {"050314", "05-03-2014"},     {"05032014", "05-03-2014"},  {"5-3-14", "05-03-2014"},
        {"05/03/2014", "05-03-2014"}, {"5.3.2014", "05-03-2014"},  {"  5/3/14  ", "05-03-2014"},
        {"5 - 3 - 2014", "05-03-2014"},  // blanks between the parts are skipped
        {"15-03", "15-03-2000"},      {"31-02-2014", "31-02-2014"},  // only ranges are checked
        {"1-1-123", "01-01-0123"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FCC::strFormatearFecha(c.entrada), c.esperado) << c.entrada;
}

TEST(FCCFechas, TwoDigitYearsFollowTheWindow) {
    // Years 0 to 50 fall in the 2000s and 51 to 99 in the 1900s: 50 gives 2050 and 51 gives 1951.
    // From 100 on, the year stands as typed.
    const Caso casos[] = {
        {"5.3.00", "05-03-2000"}, {"5-3-50", "05-03-2050"}, {"5.3.51", "05-03-1951"},
        {"5.3.99", "05-03-1999"}, {"5.3.100", "05-03-0100"}, {"010151", "01-01-1951"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FCC::strFormatearFecha(c.entrada), c.esperado) << c.entrada;
}

TEST(FCCFechas, RejectsDatesOutOfRange) {
    // "0503201" has seven digits, which fits neither form without separators, and "99999999999" is
    // more than an int holds.
    for (const char* texto : {"", "   ", "32-01-2014", "00-01-2014", "01-13-2014", "1-1-12345", "0503201",
                              "99999999999-1-2014", "abc"})
        EXPECT_EQ(FCC::strFormatearFecha(texto), QString()) << texto;
}

TEST(FCCFechas, SplitsDateParts) {
    // Splitting checks no ranges: a part without digits reads as 0, a missing year as 2000. In
    // "1-2-3-4" the digits after the second separator run together as 34, which the window turns
    // into 2034.
    struct {
        const char* texto;
        int dia, mes, anio;
    } casos[] = {
        {"5/3/14", 5, 3, 2014}, {"050314", 5, 3, 2014}, {"1.2.51", 1, 2, 1951},
        {"15-03", 15, 3, 2000}, {"5 de marzo", 5, 0, 2000}, {"1-2-3-4", 1, 2, 2034},  // later separators change nothing
        // a part of more digits than a whole number holds reads as none
        {"12345678901234567890/3/14", 0, 3, 2014}, {"5/99999999999999999999999/14", 5, 0, 2014},
    };
    for (const auto& c : casos) {
        // No case expects -1, so a part that the call failed to write would show.
        int d = -1, m = -1, a = -1;
        FCC::DescomponerFecha(c.texto, d, m, a);
        EXPECT_EQ(d, c.dia) << c.texto;
        EXPECT_EQ(m, c.mes) << c.texto;
        EXPECT_EQ(a, c.anio) << c.texto;
    }
}

TEST(FCCFechas, DatabaseForms) {
    // Reading from the database asks for exactly four, two and two digits once outer blanks are
    // gone, whereas strFechaMEM_BAS also takes typed forms such as 5/3/14.
    EXPECT_EQ(FCC::strFechaBAS_MEM("2014-03-05"), "05-03-2014");
    EXPECT_EQ(FCC::strFechaBAS_MEM(" 2014/03/05 "), "05-03-2014");
    EXPECT_EQ(FCC::strFechaBAS_MEM("2014-3-5"), "");
    EXPECT_EQ(FCC::strFechaBAS_MEM("14-03-05"), "");
    EXPECT_EQ(FCC::strFechaBAS_MEM("2014-03-051"), "");
    EXPECT_EQ(FCC::strFechaMEM_BAS("05-03-2014"), "2014-03-05");
    EXPECT_EQ(FCC::strFechaMEM_BAS("5/3/14"), "2014-03-05");
    EXPECT_EQ(FCC::strFechaMEM_BAS(""), "");
    EXPECT_EQ(FCC::strFechaMEM_BAS("32-01-2014"), "");
}

TEST(FCCFechas, EightDigitDateOfTheBoxes) {
    // The eight characters are only moved by position: the last four, then the middle two, then
    // the first two. Any other length after trimming gives an empty text.
    EXPECT_EQ(FCC::strFechaAAAAMMDD("05032014"), "20140305");
    EXPECT_EQ(FCC::strFechaAAAAMMDD(" 05032014 "), "20140305");
    EXPECT_EQ(FCC::strFechaAAAAMMDD("0503201"), "");
    EXPECT_EQ(FCC::strFechaAAAAMMDD("abcdefgh"), "efghcdab");  // characters are not tested
}

TEST(FCCFechas, NormalisesTimes) {
    // Missing seconds become 00, and letters and blanks around the digits are skipped. A time
    // without a colon is refused, so "1230" is not read as half past twelve.
    const Caso casos[] = {
        {"7:5:3", "07:05:03"}, {"9:5", "09:05:00"},  {"00:00:00", "00:00:00"}, {"23:59:59", "23:59:59"},
        {"12:30:60", ""},      {"24:00", ""},        {"12:60", ""},             {"1230", ""},
        {"", ""},              {" 7 h : 5 ", "07:05:00"},
    };
    for (const Caso& c : casos) EXPECT_EQ(FCC::strFormatearHora(c.entrada), c.esperado) << c.entrada;
}

TEST(FCCFechas, SplitsTimeParts) {
    int h = -1, m = -1, s = -1;
    // Without a colon all the digits go to the hour, and no range is checked. Below, a third colon
    // is skipped, so 3 and 4 join as 34 seconds.
    FCC::DescomponerHora("1230", h, m, s);
    EXPECT_EQ(h, 1230);
    EXPECT_EQ(m, 0);
    FCC::DescomponerHora("1:2:3:4", h, m, s);
    EXPECT_EQ(s, 34);
}

}  // namespace

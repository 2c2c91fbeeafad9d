/*
 * Checks clsValNumFijo, which takes an optional type letter, seven digits and a control letter.
 * The table pairs each text with the stored form, both verdicts, type, control letter and error;
 * two more tests cover what a later setting or an empty text leaves unchanged.
 */
#include "libs/general/clsValNumFijo.h"

#include <gtest/gtest.h>

namespace {

// letra is the letter worked out from the digits, so "1234567A" expects "E". In the table 1 marks
// a text too long, 2 one too short and 5 a character that is not a digit.
struct FijoCase {
    const char* in;
    bool autoFormato;
    const char* stored;
    bool fmt;
    bool val;
    const char* tipo;
    const char* letra;
    int error;
};

// Control letters worked out by a separate script: "1048" and the seven digits,
// S1 the sum of the odd places, S2 of the even ones, K = S1 * 100 + S2, letter
// K % 23 + 1 of "ABCDEFGHYJKLMNXPQRSTUVW" (1234567: 21, 20, 2120 % 23 = 4, "E").
const FijoCase kCases[] = {
    {"1234567E", false, "1234567E", true, true, "", "E", 0},
    {"  x1234567e ", false, "X1234567E", true, true, "X", "E", 0},
    {"1234567A", false, "1234567A", true, false, "", "E", 0},
    {"0000000C", false, "0000000C", true, true, "", "C", 0},
    {"0000001K", false, "0000001K", true, true, "", "K", 0},
    {"9999999S", false, "9999999S", true, true, "", "S", 0},
    {"T7654321E", false, "T7654321E", true, true, "T", "E", 0},
    {"123456E", false, "123456E", false, false, "", "", 2},
    {"12345678E", false, "12345678E", false, false, "", "", 1},
    {"X12345678E", false, "X12345678E", false, false, "", "", 1},
    {"12A4567E", false, "12A4567E", false, false, "", "", 5},
    {"X12A4567E", false, "X12A4567E", false, false, "", "", 5},
    {"123N", true, "0000123N", true, true, "", "N", 0},
    {"123", true, "0000123", false, false, "", "", 2},
    {"123N", false, "123N", false, false, "", "", 2},
    {"X123N", true, "X0000123N", true, true, "X", "N", 0},
    {"12345678", true, "12345678", true, false, "", "E", 0},  // eight characters: not completed
    {"", false, "", false, false, "", "", 0},
};

// Example with filling: "123N" is stored as "0000123N". With "1048" in front, S1 = 9 and S2 = 10,
// so 910 % 23 = 13 and the fourteenth letter is "N".
TEST(ValNumFijo, ChecksShapeAndControlLetter) {
    for (const FijoCase& c : kCases) {
        clsValNumFijo v;
        // Set before the text, as it does not touch a value already held.
        v.booAutoFormato(c.autoFormato);
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.strValor(), QLatin1String(c.stored)) << c.in;
        EXPECT_EQ(v.booFmtCorrecto(), c.fmt) << c.in;
        EXPECT_EQ(v.booValCorrecto(), c.val) << c.in;
        EXPECT_EQ(v.strTipo(), QLatin1String(c.tipo)) << c.in;
        EXPECT_EQ(v.strLetraControl(), QLatin1String(c.letra)) << c.in;
        EXPECT_EQ(v.intError(), c.error) << c.in;
    }
}

TEST(ValNumFijo, AutoFormatActsOnLaterValuesOnly) {
    clsValNumFijo v;
    v.strValor(QStringLiteral("123N"));
    v.booAutoFormato(true);
    EXPECT_EQ(v.strValor(), QStringLiteral("123N"));
    EXPECT_EQ(v.intError(), 2);
}

// The control letter is cleared but the type is not, so strTipo means something only while the
// format is correct.
TEST(ValNumFijo, EmptyValueKeepsLastType) {
    clsValNumFijo v;
    v.strValor(QStringLiteral("X1234567E"));
    v.strValor(QString());
    EXPECT_FALSE(v.booFmtCorrecto());
    EXPECT_EQ(v.strLetraControl(), QString());
    EXPECT_EQ(v.strTipo(), QStringLiteral("X"));
}

}  // namespace

/*
 * Pins which pairs of country code and number ClsValNifIntra accepts. The table runs every pair
 * through a new validator, so no case depends on the one before, and two further tests cover the
 * initial state and an empty number. The cases fix lengths, the places that must hold digits, and
 * which codes are known at all.
 */
#include "libs/general/ClsValNifIntra.h"

#include <gtest/gtest.h>

namespace {

struct IntraCase {
    const char* pais;
    const char* numero;
    bool valid;
};

// Blanks around either text are ignored, but the code's letter case counts. IE takes a blank
// inside its eight characters where DK wants digits. RO takes from 2 to 10 digits, and Greece goes
// by EL, not GR.
const IntraCase kCases[] = {
    {"DK", "12345678", true},
    {"  DK  ", "12345678", true},
    {"dk", "12345678", false},
    {"DK", "  12345678  ", true},
    {"DK", "1234 678", false},
    {"IE", "1234 678", true},
    {"DK", "1234567", false},
    {"ES", "12345678Z", false},
    {"ES", "12345678", false},
    {"DE", "123456789", true},
    {"DE", "DE123456789", false},
    {"EL", "123456789", true},
    {"GR", "123456789", false},
    {"UK", "123456789", false},
    {"RO", "12", true},
    {"RO", "1234567890", true},
    {"RO", "1", false},
    {"RO", "12345678901", false},
    {"GB", "GD123", true},
    {"GB", "123456789", true},
    {"GB", "1234567890", false},
    {"AT", "U12345678", true},
    {"FR", "AB123456789", true},
    {"NL", "123456789B01", true},
    {"CZ", "12345678", true},
    {"CZ", "1234567890", true},
    {"CZ", "12345678901", false},
    {"LT", "123456789012", true},
    {"LT", "1234567890", false},
    {"SE", "123456789012", true},
    {"SE", "12345678901A", false},
    {"", "12345678", false},
};

TEST(ValNifIntra, ChecksLengthAndDigitsByCountry) {
    for (const IntraCase& c : kCases) {
        ClsValNifIntra v;
        v.strCodPais(QString::fromLatin1(c.pais));
        v.strNifIntraComunitario(QString::fromLatin1(c.numero));
        EXPECT_EQ(v.booValidarNifIntracomunitario(), c.valid) << c.pais << " " << c.numero;
        // The properties give back the text as assigned, outer blanks included, so trimming must
        // stay inside the check.
        EXPECT_EQ(v.strCodPais(), QLatin1String(c.pais));
        EXPECT_EQ(v.strNifIntraComunitario(), QLatin1String(c.numero));
    }
}

TEST(ValNifIntra, DefaultsToDenmark) {
    ClsValNifIntra v;
    EXPECT_EQ(v.strCodPais(), QStringLiteral("DK"));
    // The default country alone is not enough: the number starts empty and fails.
    EXPECT_FALSE(v.booValidarNifIntracomunitario());
    v.strNifIntraComunitario(QStringLiteral("12345678"));
    EXPECT_TRUE(v.booValidarNifIntracomunitario());
}

TEST(ValNifIntra, EmptyNumberFailsForEveryCode) {
    for (const char* pais : {"DK", "IE", "RO", "GB", "FR", "NL"}) {
        ClsValNifIntra v;
        v.strCodPais(QString::fromLatin1(pais));
        EXPECT_FALSE(v.booValidarNifIntracomunitario()) << pais;
    }
}

}  // namespace

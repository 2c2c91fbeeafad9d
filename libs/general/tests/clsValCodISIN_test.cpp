#include "libs/general/clsValCodISIN.h"

#include <gtest/gtest.h>

namespace {

struct IsinCase {
    const char* value;
    bool fmt;
    bool val;
    const char* control;
};

// Check digits worked out with the Luhn rule by a separate script: letters become
// two digits (A = 10 ... Z = 35), then from the last digit back every other digit is
// doubled, starting with the last one.
const IsinCase kCases[] = {
    {"ES0000000002", true, true, "2"},
    {"XS1234567896", true, true, "6"},
    {"ES0A1B2C3D42", true, true, "2"},
    {"US0378331005", true, true, "5"},
    {"es0000000002", true, true, "2"},
    {"ES0000000001", true, false, "2"},
    {"12345678901X", true, false, "5"},
    {"1S0000000007", true, false, "7"},
    {"ES000000000 ", true, false, "2"},
    {"ES000000000", false, false, ""},
    {"ES00000000022", false, false, ""},
    {"", false, false, ""},
};

TEST(ValCodISIN, ChecksLuhnDigit) {
    for (const IsinCase& c : kCases) {
        clsValCodISIN v;
        v.strValor(QString::fromLatin1(c.value));
        EXPECT_EQ(v.strValor(), QLatin1String(c.value));
        EXPECT_EQ(v.booFmtCorrecto(), c.fmt) << c.value;
        EXPECT_EQ(v.booValCorrecto(), c.val) << c.value;
        EXPECT_EQ(v.strNumeroControl(), QLatin1String(c.control)) << c.value;
    }
}

TEST(ValCodISIN, FreshInstanceIsEmpty) {
    clsValCodISIN v;
    EXPECT_EQ(v.strValor(), QString());
    EXPECT_FALSE(v.booFmtCorrecto());
    EXPECT_FALSE(v.booValCorrecto());
    EXPECT_EQ(v.strNumeroControl(), QString());
}

}  // namespace

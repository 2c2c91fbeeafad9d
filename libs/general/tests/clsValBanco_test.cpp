/*
 * Checks the validation of Spanish bank accounts made of bank, branch, two check digits and
 * account number. The setters bring each part to its fixed width, and booValidar then compares the
 * stored check digits with those worked out from the other parts. Matching digits are not enough:
 * a zero bank, a zero account, letters or a part that is too long also fail. strCalcularDC gives
 * the check digits directly, without an object.
 */
#include "libs/general/clsValBanco.h"

#include <gtest/gtest.h>

namespace {

// The parts are written as a caller would pass them, before the setters pad them; why identifies
// the row when a check fails.
struct Account {
    const char* entidad;
    const char* sucursal;
    const char* dc;
    const char* cuenta;
    bool valid;
    const char* why;
};

// Check digits worked out by hand with the weights 1,2,4,8,5,10,9,7,3,6 (bank and
// branch with the last eight): 1234 5678 gives S1 = 231 (digit 0), 1234567890 gives
// S2 = 280 (digit 6); 0014 0000 gives S1 = 45 (11 - 1 = 10, written 1); ones give
// S1 = 52 (3) and S2 = 55 (11 - 0 = 11, written 0).
const Account kAccounts[] = {
    {"1234", "5678", "06", "1234567890", true, "worked example"},
    {"1234", "5678", "6", "1234567890", true, "check digits stored as 06"},
    {"1234", "5678", "60", "1234567890", false, "digits swapped"},
    {"0014", "0000", "16", "1234567890", true, "10 written as 1, branch zero allowed"},
    {"1111", "1111", "30", "1111111111", true, "11 written as 0"},
    {"2100", "0418", "45", "0200051332", true, "published sample account"},
    {"2100", "0418", "46", "0200051332", false, "second digit wrong"},
    {"0000", "5678", "06", "1234567890", false, "zero bank"},
    {"1234", "5678", "06", "0000000000", false, "zero account"},
    {"0000", "0000", "00", "0000000000", false, "all zeros"},
    {"49", "0", "", "1", false, "short parts padded, check digits empty"},
    {"1234", "ABCD", "06", "1234567890", false, "letters are not zeros"},
    {"1234", "0000", "06", "1234567890", false, "the same positions as zeros would fail anyway"},
    {"12345", "678", "06", "1234567890", false, "a longer bank must not shift into the branch"},
    {"1234", "5678", "06", "12345678901", false, "eleven-digit account"},
};

TEST(ValBanco, ValidatesCheckDigits) {
    for (const Account& a : kAccounts) {
        clsValBanco b;
        b.strEntidad(QString::fromLatin1(a.entidad));
        b.strSucursal(QString::fromLatin1(a.sucursal));
        b.strDC(QString::fromLatin1(a.dc));
        b.strCuenta(QString::fromLatin1(a.cuenta));
        EXPECT_EQ(b.booValidar(), a.valid) << a.why;
        // Asking twice shows that validating leaves the stored parts unchanged.
        EXPECT_EQ(b.booValidar(), a.valid) << a.why << " (asked again)";
    }
}

TEST(ValBanco, BranchOfLettersFailsEvenWhereZerosWouldPass) {
    // 0014 0000 1234567890 is correct with 16; letters in place of the zeros are not.
    clsValBanco b;
    b.strEntidad(QStringLiteral("0014"));
    b.strSucursal(QStringLiteral("ABCD"));
    b.strDC(QStringLiteral("16"));
    b.strCuenta(QStringLiteral("1234567890"));
    // The setter keeps text that is no number as it came. Read as zeros, it would give the sum 45
    // and the digit 1, and 16 would match.
    EXPECT_EQ(b.strSucursal(), QStringLiteral("ABCD"));
    EXPECT_FALSE(b.booValidar());
}

TEST(ValBanco, SettersWriteNumbersWithZerosInFront) {
    // Each input goes through all four setters. Bank and branch share the entidad column because
    // both are padded to four places; check digits take two and the account ten. Zeros in front
    // are dropped before padding, so 00024 becomes 0024, 24 and 0000000024, and a number that is
    // too long is kept whole. A decimal comma is understood and the value rounded: 4,6 gives 5.
    // Text that is no number, or empty, stays as given.
    struct {
        const char* in;
        const char* entidad;
        const char* dc;
        const char* cuenta;
    } cases[] = {
        {"49", "0049", "49", "0000000049"},
        {"5", "0005", "05", "0000000005"},
        {"12345", "12345", "12345", "0000012345"},
        {"ABCD", "ABCD", "ABCD", "ABCD"},
        {"", "", "", ""},
        {" 7 ", "0007", "07", "0000000007"},
        {"4,6", "0005", "05", "0000000005"},
        {"0024", "0024", "24", "0000000024"},
        {"00024", "0024", "24", "0000000024"},
        {"0", "0000", "00", "0000000000"},
        {"000", "0000", "00", "0000000000"},
        {"3102575766", "3102575766", "3102575766", "3102575766"},
        {"0003102575766", "3102575766", "3102575766", "3102575766"},
        {"999999999999999", "999999999999999", "999999999999999", "999999999999999"},
        {"24 ", "0024", "24", "0000000024"},
        {"+24", "0024", "24", "0000000024"},
    };
    for (const auto& c : cases) {
        clsValBanco b;
        b.strEntidad(QString::fromLatin1(c.in));
        b.strSucursal(QString::fromLatin1(c.in));
        b.strDC(QString::fromLatin1(c.in));
        b.strCuenta(QString::fromLatin1(c.in));
        EXPECT_EQ(b.strEntidad(), QLatin1String(c.entidad)) << c.in;
        EXPECT_EQ(b.strSucursal(), QLatin1String(c.entidad)) << c.in;
        EXPECT_EQ(b.strDC(), QLatin1String(c.dc)) << c.in;
        EXPECT_EQ(b.strCuenta(), QLatin1String(c.cuenta)) << c.in;
    }
}

TEST(ValBanco, NewObjectHoldsZerosAndFails) {
    clsValBanco b;
    EXPECT_EQ(b.strEntidad(), QStringLiteral("0000"));
    EXPECT_EQ(b.strSucursal(), QStringLiteral("0000"));
    EXPECT_EQ(b.strDC(), QStringLiteral("00"));
    EXPECT_EQ(b.strCuenta(), QStringLiteral("0000000000"));
    // The check digits would match here: both sums are 0, 11 - 0 = 11 is written 0, and 00 is
    // stored. The refusal comes from the zero bank and account.
    EXPECT_FALSE(b.booValidar());
}

TEST(ValBanco, CalculatesCheckDigits) {
    EXPECT_EQ(clsValBanco::strCalcularDC("1234", "5678", "1234567890"), QStringLiteral("06"));
    // Bank and branch sum to 95, remainder 7 on division by 11, so 11 - 7 = 4. The account sums to
    // 105, remainder 6, which gives 5.
    EXPECT_EQ(clsValBanco::strCalcularDC("2100", "0418", "0200051332"), QStringLiteral("45"));
    EXPECT_EQ(clsValBanco::strCalcularDC("1111", "1111", "1111111111"), QStringLiteral("30"));
}

}  // namespace

#include "libs/general/clsIBAN.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// Remainders worked out independently (python: int(digits) % 97): account
// 12345678061234567890 with ES (1428) and 00 gives 30, so ES68; with GB (1611) 94,
// so GB04; the published ES9121000418450200051332 gives 7, so 91.
TEST(IBAN, CalculatesFirstGroup) {
    clsIBAN iban;
    struct {
        const char* pais;
        const char* cuenta;
        const char* grupo;
    } cases[] = {
        {"ES", "12345678061234567890", "ES68"},
        {"es", "12345678061234567890", "es68"},
        {"GB", "12345678061234567890", "GB04"},
        {"ES", "21000418450200051332", "ES91"},
        {"ES", "1234 5678 06 1234567890", "ES68"},  // blanks are skipped
    };
    for (const auto& c : cases) {
        QString dc4 = QStringLiteral("unchanged");
        EXPECT_TRUE(iban.booCalcularDC4(QString::fromLatin1(c.pais), QString::fromLatin1(c.cuenta), dc4));
        EXPECT_EQ(dc4, QLatin1String(c.grupo)) << c.pais << " " << c.cuenta;
    }
    QString es;
    EXPECT_TRUE(iban.booCalcularDC4_Spain(QStringLiteral("12345678061234567890"), es));
    EXPECT_EQ(es, QStringLiteral("ES68"));
}

TEST(IBAN, FirstGroupAlwaysHasTwoDigits) {
    // Account texts k chosen so that k followed by "142800" leaves 96, 1 and 0 modulo 97
    // (searched with python: (k * 10**6 + 142800) % 97).
    clsIBAN iban;
    struct {
        const char* cuenta;
        const char* grupo;
    } cases[] = {
        {"82", "ES02"},  // remainder 96
        {"21", "ES97"},  // remainder 1
        {"3", "ES98"},   // remainder 0
    };
    for (const auto& c : cases) {
        QString dc4;
        EXPECT_TRUE(iban.booCalcularDC4_Spain(QString::fromLatin1(c.cuenta), dc4));
        EXPECT_EQ(dc4, QLatin1String(c.grupo)) << c.cuenta;
    }
}

TEST(IBAN, RefusesCountryCodesThatAreNotTwoLetters) {
    clsIBAN iban;
    for (const char* pais : {"E", "ESP", "E1", "E ", " S", "", "Ñ1"}) {
        QString dc4 = QStringLiteral("unchanged");
        EXPECT_FALSE(iban.booCalcularDC4(QString::fromUtf8(pais), QStringLiteral("1234"), dc4)) << pais;
        EXPECT_EQ(dc4, QStringLiteral("unchanged")) << pais;
    }
}

TEST(IBAN, LettersInAccountReportDivisionFailure) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, QString());
    clsIBAN iban;
    QString dc4 = QStringLiteral("unchanged");
    EXPECT_FALSE(iban.booCalcularDC4(QStringLiteral("ES"), QStringLiteral("1234ABCD"), dc4));
    EXPECT_EQ(dc4, QStringLiteral("unchanged"));
    ASSERT_EQ(h.messages().size(), 1);
    EXPECT_EQ(h.messages().front().title, QStringLiteral("booDivisionGrande"));
}

struct IbanCase {
    const char* iban;
    bool full;
    bool digits;
    const char* why;
};

const IbanCase kIbans[] = {
    {"ES6812345678061234567890", true, true, "worked example"},
    {"ES68 1234 5678 0612 3456 7890", true, true, "with blanks"},
    {"es68 1234 5678 0612 3456 7890", true, true, "lower-case country"},
    {"ES69 1234 5678 0612 3456 7890", false, false, "wrong IBAN digits"},
    {"ES9121000418450200051332", true, true, "published sample"},
    {"ES91 2100 0418 4502 0005 1332", true, true, "published sample with blanks"},
    {"ES912100041845020005133", false, false, "23 characters"},
    {"ES91210004184502000513321", false, false, "25 characters"},
    // 12345678161234567890: wrong account digits (16 for 06), IBAN digits right for it.
    {"ES3012345678161234567890", false, true, "wrong account check digits"},
    // Zero bank 0000 5678 with its account digits 06 and account 1234567890: mod 97 right.
    {"ES7200005678061234567890", false, true, "zero bank"},
    // 00000000000000000000 with ES and 00 leaves 16 modulo 97: ES82.
    {"ES82 0000 0000 0000 0000 0000", false, true, "account of zeros"},
    {"GB04 1234 5678 0612 3456 7890", false, true, "not a Spanish IBAN"},
    {"ES68", false, false, "country and digits only"},
    {"", false, false, "empty"},
};

TEST(IBAN, ValidatesSpanishIbans) {
    clsIBAN iban;
    for (const IbanCase& c : kIbans) {
        EXPECT_EQ(iban.booValidarCCC_IBAN(QString::fromLatin1(c.iban)), c.full) << c.why;
        EXPECT_EQ(iban.booValidar(QString::fromLatin1(c.iban)), c.digits) << c.why;
    }
}

TEST(IBAN, ChecksDigitsOfOtherCountries) {
    // A published German sample (remainder 1 once DE89 is moved behind the account).
    clsIBAN iban;
    EXPECT_TRUE(iban.booValidar(QStringLiteral("DE89 3704 0044 0532 0130 00")));
    EXPECT_FALSE(iban.booValidar(QStringLiteral("DE88 3704 0044 0532 0130 00")));
}

// A code of capitals and digits is judged in place; it must agree with the
// check digits worked out the long way for its country and account.
TEST(IBAN, CheckedInPlaceAsTheLongWayWorksItOut) {
    clsIBAN iban;
    testsupport::Sequence secuencia;
    const auto azar = [&](quint32 n) { return secuencia.below(n); };
    for (int vez = 0; vez < 2000; ++vez) {
        QString pais;
        for (int i = 0; i < 2; ++i) pais += QChar(u'A' + azar(26));
        QString cuenta;
        for (quint32 i = 0, n = 1 + azar(30); i < n; ++i) cuenta += QChar(u'0' + azar(10));
        QString dc4;
        ASSERT_TRUE(iban.booCalcularDC4(pais, cuenta, dc4));
        // Half of the codes carry their right digits, the rest any two.
        const QString digitos = azar(2) ? dc4.mid(2) : QString::number(10 + azar(90));
        const QString codigo = pais + digitos + cuenta;
        EXPECT_EQ(iban.booValidar(codigo), digitos == dc4.mid(2)) << codigo.toStdString();
    }
}

}  // namespace

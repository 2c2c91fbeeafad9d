/*
 * Checks the number parser by feeding it short texts and reading back the parts it found: sign,
 * zeros on the left, integer digits, separator, decimals and value. A table drives the main test,
 * so a new input needs only a new row. The other tests cover what one text cannot show: state
 * carried from one text to the next on the same object, a change of the accepted separators, the
 * grouping of thousands, and numbers a double cannot hold. In that last case the parser opens a
 * message box, so a scripted handler has to answer it.
 */
#include "libs/general/clsValNumero.h"

#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// One input and the full set of results expected from it. The rows fill it by position, so a new
// field has to go into every row at the same place.
struct NumeroCase {
    const char* in;
    bool correct;
    // 0 for a correct text; otherwise it tells where the analysis stopped: 1 at the first
    // character, 2 in the integer part, 3 after the separator.
    int error;
    const char* signo;
    bool tieneSigno, negativo, positivo;
    // Zeros dropped from the left. The last zero before the separator stays as the integer part,
    // so "000,0" counts 2 and keeps "0", while a lone "0" counts none.
    int ceros;
    const char* entero;
    int numEnteros;
    bool esDecimal;
    // A single space when a correct text has no separator, as with "1200".
    const char* separador;
    const char* decimal;
    int numDecimales;
    // The decimal digits read as a whole number. It needs numDecimales to give the fraction: "050"
    // is 50 with 3 digits, so "1,050" is worth 1 + 50/1000 = 1.05.
    double valorDecimal;
    double valor;
    bool esCero;
};

// Correct texts come first, then the wrong ones by error number. A sign, or a blank in its place,
// allows the integer part to be missing: "+,5" and " ,5" are 0.5, but ",5" fails with error 1. A
// lone "-" is a correct negative zero. A wrong text leaves no partial results: "1.2a" fails after
// the separator and still reports no integer digits.
const NumeroCase kCases[] = {
    {"-0012,50", true, 0, "-", true, true, false, 2, "12", 2, true, ",", "50", 2, 50, -12.5, false},
    {"0", true, 0, "", false, false, true, 0, "0", 1, false, " ", "", 0, 0, 0, true},
    {"000,0", true, 0, "", false, false, true, 2, "0", 1, true, ",", "0", 1, 0, 0, true},
    {"+,5", true, 0, "+", true, false, true, 0, "", 0, true, ",", "5", 1, 5, 0.5, false},
    {" ,5", true, 0, " ", true, false, true, 0, "", 0, true, ",", "5", 1, 5, 0.5, false},
    {"-", true, 0, "-", true, true, false, 0, "", 0, false, " ", "", 0, 0, 0, true},
    {"1.5", true, 0, "", false, false, true, 0, "1", 1, true, ".", "5", 1, 5, 1.5, false},
    {"1,050", true, 0, "", false, false, true, 0, "1", 1, true, ",", "050", 3, 50, 1.05, false},
    {"1200", true, 0, "", false, false, true, 0, "1200", 4, false, " ", "", 0, 0, 1200, false},
    {"12.", true, 0, "", false, false, true, 0, "12", 2, true, ".", "", 0, 0, 12, false},
    {",5", false, 1, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
    {"x", false, 1, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
    {"12 ", false, 2, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
    {"1x5", false, 2, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
    {"1,2,3", false, 3, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
    {"1.2a", false, 3, "", false, false, false, 0, "", 0, false, "", "", 0, 0, 0, false},
};

TEST(ValNumero, AnalysesParts) {
    for (const NumeroCase& c : kCases) {
        // Names the input in every failure of this pass, since the checks are the same lines for
        // all rows.
        SCOPED_TRACE(c.in);
        clsValNumero v;
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.booFmt_Correcto(), c.correct);
        EXPECT_EQ(v.booVal_Correcto(), c.correct);
        EXPECT_EQ(v.intError(), c.error);
        // The text is kept as given even when the analysis rejects it.
        EXPECT_EQ(v.strValor(), QLatin1String(c.in));
        EXPECT_EQ(v.strSigno(), QLatin1String(c.signo));
        EXPECT_EQ(v.booTiene_Signo(), c.tieneSigno);
        EXPECT_EQ(v.booNegativo(), c.negativo);
        EXPECT_EQ(v.booPositivo(), c.positivo);
        EXPECT_EQ(v.intNum_Ceros_Izquierda(), c.ceros);
        EXPECT_EQ(v.strValor_Entero(), QLatin1String(c.entero));
        EXPECT_EQ(v.intNum_Enteros(), c.numEnteros);
        EXPECT_EQ(v.booEs_Decimal(), c.esDecimal);
        EXPECT_EQ(v.strSeparador_Decimal(), QLatin1String(c.separador));
        EXPECT_EQ(v.strValor_Decimal(), QLatin1String(c.decimal));
        EXPECT_EQ(v.intNum_Decimales(), c.numDecimales);
        EXPECT_DOUBLE_EQ(v.dblValor_Decimal(), c.valorDecimal);
        EXPECT_DOUBLE_EQ(v.dblValor_Numerico(), c.valor);
        EXPECT_EQ(v.booEs_Cero(), c.esCero);
    }
}

// The accepted separators are part of the analysis, so changing them has to refresh results
// already held.
TEST(ValNumero, SeparatorSetChangesReanalyseValue) {
    clsValNumero v;
    v.strValor(QStringLiteral("1.5"));
    EXPECT_TRUE(v.booFmt_Correcto());
    // No new text is given here: the held "1.5" is analysed again, and its point is now a wrong
    // character in the integer part, hence error 2.
    v.strSeparadores_Decimales_Validos(QStringLiteral(","));
    EXPECT_FALSE(v.booFmt_Correcto());
    EXPECT_EQ(v.intError(), 2);
    // With an empty set even a letter serves as separator, so "1x5" reads as 1.5. A second
    // separator is still refused, as "1,2,3" shows with error 3.
    v.strSeparadores_Decimales_Validos(QString());
    v.strValor(QStringLiteral("1x5"));
    EXPECT_TRUE(v.booFmt_Correcto());
    EXPECT_EQ(v.strSeparador_Decimal(), QStringLiteral("x"));
    EXPECT_DOUBLE_EQ(v.dblValor_Numerico(), 1.5);
    v.strValor(QStringLiteral("1,2,3"));
    EXPECT_EQ(v.intError(), 3);
}

// Groups of three are counted from the right, so "123456" gets one separator and none in front.
// Without a given separator the point is used, an empty one turns grouping off, and of a longer
// one only the first character counts. Sign, left zeros and decimals are left out:
// "-0001234567,89" gives "1.234.567".
TEST(ValNumero, GroupsThousands) {
    struct {
        const char* in;
        std::optional<QString> sep;
        const char* out;
    } cases[] = {
        {"1234567", std::nullopt, "1.234.567"},
        {"1234567", QStringLiteral("'"), "1'234'567"},
        {"1234567", QString(), "1234567"},
        {"1234567", QStringLiteral(" x"), "1 234 567"},
        {"123", std::nullopt, "123"},
        {"123456", std::nullopt, "123.456"},
        {"+,5", std::nullopt, ""},
        {"-0001234567,89", std::nullopt, "1.234.567"},
        {"abc", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        clsValNumero v;
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.strEntero_con_miles(c.sep), QLatin1String(c.out)) << c.in;
    }
}

// An empty text wipes the results of the "12" before it. It is neither correct nor an error, so
// error 0 alone does not prove that a number was read.
TEST(ValNumero, EmptyTextAnalysesNothing) {
    clsValNumero v;
    v.strValor(QStringLiteral("12"));
    v.strValor(QString());
    EXPECT_FALSE(v.booFmt_Correcto());
    EXPECT_EQ(v.intError(), 0);
    EXPECT_EQ(v.strValor(), QString());
    EXPECT_EQ(v.strValor_Entero(), QString());
    EXPECT_EQ(v.strSeparador_Decimal(), QString());
}

// The same object is used again on purpose: error 2 from "1x" must not survive the next correct
// text.
TEST(ValNumero, CorrectTextAfterWrongClearsError) {
    clsValNumero v;
    v.strValor(QStringLiteral("1x"));
    EXPECT_EQ(v.intError(), 2);
    v.strValor(QStringLiteral("12"));
    EXPECT_EQ(v.intError(), 0);
    EXPECT_DOUBLE_EQ(v.dblValor_Entero(), 12);
}

// Texts that are well formed but too big for the arithmetic. The box shows the number of the
// failure, 6, while the object stores its own error, 100, and reads as not correct with value 0.
TEST(ValNumero, NumbersBeyondDoubleRangeReportFailure) {
    // A 1 with 400 zeros is 10^400, far above the largest double, about 1.8 * 10^308. The second
    // text is a tiny number, but it has 401 decimals, and 10^401 does not fit either.
    const QString huge = QStringLiteral("1") + QString(400, u'0');
    const QString longZeros = QStringLiteral("0,") + QString(400, u'0') + QStringLiteral("1");
    const QString tooLong(32767, u'1');
    for (const QString& text : {huge, longZeros, tooLong}) {
        // A new handler for each text, so that the count of messages below belongs to this text
        // alone.
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK, QStringLiteral("[6]:"));
        clsValNumero v;
        v.strValor(text);
        EXPECT_EQ(v.intError(), 100);
        EXPECT_FALSE(v.booFmt_Correcto());
        EXPECT_DOUBLE_EQ(v.dblValor_Numerico(), 0);
        // Exactly one box per text. The assertion stops the test here, because front() on an empty
        // list would be undefined.
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().front().title, QStringLiteral("Analizar"));
    }
}

}  // namespace

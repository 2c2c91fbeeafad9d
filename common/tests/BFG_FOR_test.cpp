// Number formatting: splitting number texts, trimming zeros, the database
// normal form, rounding of decimal digits and the amount texts.
#include "common/BFG_FOR.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

namespace {

using testsupport::currency;

// Expected pieces of a split number: sign, whole digits and decimal digits, kept as texts because
// leading zeros in the decimals carry value.
struct Partes {
    const char* signo;
    const char* entero;
    const char* decimales;
};

// caso is the input text, printed on failure to tell which row of a table broke.
void esperarPartes(const QString& s, const QString& e, const QString& d, const Partes& p, const char* caso) {
    EXPECT_EQ(s, p.signo) << caso;
    EXPECT_EQ(e, p.entero) << caso;
    EXPECT_EQ(d, p.decimales) << caso;
}

// This split fills gaps: no sign becomes + and an empty side becomes 0. Zeros are trimmed only
// where they carry no value, so 007,0700 gives 7 and 07. With 1,2,3 the last comma separates and
// the earlier one is dropped as grouping, giving 12 and 3.
TEST(BFG_FOR, SplitsAtTheLastSeparator) {
    struct {
        const char* texto;
        const char* separador;
        Partes partes;
    } casos[] = {
        {"", ",", {"+", "0", "0"}},
        {"   ", ",", {"+", "0", "0"}},
        {"-", ",", {"-", "0", "0"}},
        {"  -1.234,50  ", ",", {"-", "1234", "5"}},
        {"1,5", ".", {"+", "15", "0"}},  // the separator is absent, the comma dropped
        {",5", ",", {"+", "0", "5"}},
        {"5,", ",", {"+", "5", "0"}},
        {"1,2,3", ",", {"+", "12", "3"}},
        {"007,0700", ",", {"+", "7", "07"}},
        {"1,5", "", {"+", "15", "0"}},     // an empty separator is never found
        {"1,5", ",,", {"+", "15", "0"}},   // nor a longer one
    };
    for (const auto& c : casos) {
        QString s, e, d;
        BFG_FOR::voidTrocearNumero(c.texto, s, e, d, c.separador);
        esperarPartes(s, e, d, c.partes, c.texto);
    }
}

// Unlike the split with a given separator, this one leaves missing pieces empty, drops a plus sign
// and keeps trailing zeros, so -0,50 gives 50 as decimals. A point that occurs twice is taken as
// grouping, while a single one separates decimals. In 1,234.5 the comma separates and the point is
// removed, giving 1 and 2345.
TEST(BFG_FOR, SplitsAtTheDetectedSeparator) {
    struct {
        const char* texto;
        Partes partes;
    } casos[] = {
        {"1.234.567", {"", "1234567", ""}},
        {"1.5", {"", "1", "5"}},
        {"-0,50", {"-", "0", "50"}},
        {"1,234.5", {"", "1", "2345"}},  // the comma wins
        {"+,5", {"+", "", "5"}},
        {"", {"", "", ""}},
    };
    for (const auto& c : casos) {
        // The pieces start as x so that a piece left unwritten shows up, above all for the empty
        // text, where all three must come back empty.
        QString s = "x", e = "x", d = "x";
        BFG_FOR::voidTrocearNumeroAutomatico(c.texto, s, e, d);
        esperarPartes(s, e, d, c.partes, c.texto);
    }
}

// A run of zeros shrinks to a single 0, yet an empty text stays empty. Removing non-digits
// differs: when nothing is left it returns 0.
TEST(BFG_FOR, TrimsZerosAndNonDigits) {
    EXPECT_EQ(BFG_FOR::strEliminarCerosDerecha("000"), "0");
    EXPECT_EQ(BFG_FOR::strEliminarCerosDerecha("100"), "1");
    EXPECT_EQ(BFG_FOR::strEliminarCerosDerecha(""), "");
    EXPECT_EQ(BFG_FOR::strEliminarCerosIzquierda("0070"), "70");
    EXPECT_EQ(BFG_FOR::strEliminarCerosIzquierda("000"), "0");
    EXPECT_EQ(BFG_FOR::strEliminarCerosIzquierda(""), "");
    EXPECT_EQ(BFG_FOR::strEliminarCaracteresNoNumericos("abc"), "0");
    EXPECT_EQ(BFG_FOR::strEliminarCaracteresNoNumericos("1.2a3"), "123");
}

// The normal form has a point for decimals, no grouping, no plus sign and no needless zeros. Since
// the last non-digit separates, 1.000 is one and not a thousand, so texts with grouping but no
// decimals must not be passed here. A zero loses its minus sign: -0,00 gives 0.
TEST(BFG_FOR, DatabaseNormalFormTakesTheLastNonDigitAsSeparator) {
    const std::pair<const char*, const char*> casos[] = {
        {"", "0"},          {"-0,00", "0"},  {"+12,50", "12.5"},   {"1.000", "1"},      {"1,000", "1"},
        {"abc", "0"},       {"1e5", "1.5"},  {"1.234,50", "1234.5"}, {"-007", "-7"},    {" - 3.10 ", "-3.1"},
        {"-", "0"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(BFG_FOR::strFormalizarValorBaseDatos(texto), esperado) << texto;
}

TEST(BFG_FOR, RoundsDecimalDigitsHalfUp) {
    struct {
        const char* digitos;
        qint16 lugares;
        double esperado;
    } casos[] = {
        {"5", 0, 1}, {"4999", 0, 0}, {"995", 2, 1}, {"5", 2, 0.5}, {"675", 2, 0.68}, {"005", 2, 0.01},
        {"12", 2, 0.12}, {"0", 2, 0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(BFG_FOR::strRedondearDecimales(c.digitos, c.lugares), c.esperado) << c.digitos;
    // The power is a whole number, so a negative exponent gives 0 and not a fraction.
    EXPECT_EQ(BFG_FOR::lngPotencia(10, -1), 0);
    EXPECT_EQ(BFG_FOR::lngPotencia(10, 0), 1);
    EXPECT_EQ(BFG_FOR::lngPotencia(10, 3), 1000);
}

TEST(BFG_FOR, EmptyDigitsWithNoPlacesAreReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // The answer is queued before the call because the error is shown as a message while the
    // function runs. The caller gets 0 back and no exception.
    h.answerMessage(ui::Answer::OK);
    EXPECT_EQ(BFG_FOR::strRedondearDecimales("", 0), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Funciones generales de conversión de formatos:strRedondearDecimales");
}

// Unit E keeps two decimals and P none, with halves rounded away from zero: -2,005 gives -2.01 and
// -2.5 gives -3. The unit is case sensitive, so a lower-case e rounds to whole numbers. 0,995
// covers the carry from the decimals into the whole part. 2.675 and 1.005 have no exact binary
// form, so rounding them as doubles could lose the last cent.
TEST(BFG_FOR, ReadsStoredAmounts) {
    struct {
        const char* texto;
        const char* unidad;
        const char* esperado;
    } casos[] = {
        {"0,995", "E", "1"},    {"-2,005", "E", "-2.01"}, {"12,5", "P", "13"},    {"12,5", "e", "13"},
        {"", "E", "0"},         {"2.675", "E", "2.68"},   {"1.005", "E", "1.01"}, {"-2.5", "P", "-3"},
        {"1.234,567", "E", "1234.57"},
    };
    for (const auto& c : casos) EXPECT_EQ(BFG_FOR::curBAS_VAL(c.texto, c.unidad), currency(c.esperado)) << c.texto;
}

TEST(BFG_FOR, ReadsTheSameUnderEitherRegionalSeparator) {
    // With the point as regional decimal sign, database texts still use a point and screen texts a
    // comma. The setting must affect neither reading nor writing of amounts.
    vb::ScopedRegional punto(vb::pointDecimalSettings());
    EXPECT_EQ(BFG_FOR::curBAS_VAL("1.234,567", "E"), currency("1234.57"));
    EXPECT_EQ(BFG_FOR::strCurrencyVAL_BAS(currency("1234.5678"), "E"), "1234.57");
    EXPECT_EQ(BFG_FOR::strCurrencyVAL_PAN(currency("1234.5"), "E"), "1.234,50");
}

// An integer part beyond the currency range used to leave the fraction alone
// as the amount; now the amount fails after the overflow is reported.
TEST(BFG_FOR, AmountTooLargeFails) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    // One answer for each of the three failing calls below, as each reports its overflow once.
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    vb::Currency importe = currency("7");
    // On failure the output argument keeps its earlier value, here 7. Only this form tells a
    // failure from a real zero, since curBAS_VAL returns zero in that case.
    EXPECT_FALSE(BFG_FOR::booBAS_VAL("12345678901234567890,50", "E", importe));
    EXPECT_EQ(importe, currency("7"));
    EXPECT_EQ(BFG_FOR::curBAS_VAL("12345678901234567890,50", "E"), vb::Currency());
    EXPECT_EQ(BFG_FOR::strCurrencyBAS_PAN("12345678901234567890,50", "E"), "");
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].title, "Funciones generales de conversión de formatos:curCrearCurrency");
    // Plain database texts with more whole digits than an amount holds are
    // refused before their digits are read.
    for (const char* texto : {"12345678901234567890", "-12345678901234567890.5", "9999999999999999999999999",
                              "123456789012345678901234567890.99"})
        for (const char* unidad : {"E", "P"}) {
            h.answerMessage(ui::Answer::OK);
            EXPECT_EQ(BFG_FOR::strCurrencyBAS_PAN(texto, unidad), "") << texto << " " << unidad;
        }
    // Three messages from above plus four texts in two units, one message each: 3 + 8 = 11.
    EXPECT_EQ(h.messages().size(), 11u);
}

// Rounding comes before the sign is written, so -0.004 becomes a plain 0 while -0.005 becomes
// -0.01. Decimals are not padded: 1234.5 keeps one digit.
TEST(BFG_FOR, AmountsToDatabaseText) {
    const std::pair<const char*, const char*> casos[] = {
        {"1234.5678", "1234.57"}, {"1234.5", "1234.5"}, {"0", "0"}, {"-0.005", "-0.01"}, {"-0.004", "0"},
    };
    for (const auto& [importe, esperado] : casos)
        EXPECT_EQ(BFG_FOR::strCurrencyVAL_BAS(currency(importe), "E"), esperado) << importe;
    EXPECT_EQ(BFG_FOR::strCurrencyVAL_BAS(currency("1234.5"), "P"), "1235");
}

// An amount that rounds to zero is shown as an empty text, so 0.004 is blank just like 0. A unit
// other than E or P, such as X, rounds to whole numbers but is still written with two decimals:
// 1234.5 gives 1.235,00.
TEST(BFG_FOR, AmountsToScreenText) {
    struct {
        const char* importe;
        const char* unidad;
        const char* esperado;
    } casos[] = {
        {"0", "E", ""},           {"0.004", "E", ""},     {"1234.5", "E", "1.234,50"}, {"1234.5", "P", "1.235"},
        {"-1234567.891", "E", "-1.234.567,89"},           {"1234.5", "X", "1.235,00"}, {"0.5", "E", "0,50"},
        {"-0.5", "P", "-1"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BFG_FOR::strCurrencyVAL_PAN(currency(c.importe), c.unidad), c.esperado) << c.importe;
    EXPECT_EQ(BFG_FOR::strCurrencyBAS_PAN("1234.5", "E"), "1.234,50");
    EXPECT_EQ(BFG_FOR::strCurrencyBAS_PAN("-1234,567", "E"), "-1.234,57");
}

// Database number texts straight to screen texts: the plain ones a query
// gives ("-1234.5") and those just past being plain.
TEST(BFG_FOR, DatabaseTextToScreenText) {
    // The rows sit at the edges of the rounding. 999.995 carries through all the nines and gains a
    // thousands separator. -999.9949999 must be rounded once, straight to two places: going
    // through four decimals first would make it 999.9950 and then 1.000,00. Rows such as 1,5 and
    // +3 are not in the plain form and must give the same kind of result.
    struct {
        const char* texto;
        const char* unidad;
        const char* esperado;
    } casos[] = {
        {"1234.5", "E", "1.234,50"},
        {"-500", "E", "-500,00"},
        {"0.005", "E", "0,01"},
        {"-0.005", "E", "-0,01"},
        {"-0.004", "E", ""},
        {"-0.0", "E", ""},
        {"0", "E", ""},
        {"999.995", "E", "1.000,00"},
        {"-999.9949999", "E", "-999,99"},
        {"00012.50", "E", "12,50"},
        {"12345678901234.99", "E", "12.345.678.901.234,99"},
        {"123456789012345", "E", "123.456.789.012.345,00"},
        {"1.234567890123456", "E", "1,23"},
        {"1234.5", "P", "1.235"},
        {"-0.5", "P", "-1"},
        {"0.49", "P", ""},
        {"1234.5", "X", "1.235,00"},
        {"1,5", "E", "1,50"},
        {" 12.5 ", "E", "12,50"},
        {"+3", "E", "3,00"},
        {"", "E", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(BFG_FOR::strCurrencyBAS_PAN(c.texto, c.unidad), c.esperado) << c.texto << " " << c.unidad;
}

// Whatever the text, going straight to the screen text gives what reading
// the amount first and then writing it for the screen gives.
TEST(BFG_FOR, DatabaseTextToScreenTextAsThroughTheAmount) {
    // The two routes must agree, so a change to rounding, blanks for zero or overflow in one of
    // them has to be made in the other too.
    testsupport::Sequence secuencia;
    const auto azar = [&](quint32 n) { return secuencia.below(n); };
    for (int i = 0; i < 6000; ++i) {
        QString texto;
        if (azar(3) == 0) texto += u'-';
        // Up to 25 whole digits, well past the 15 a currency can hold, so both valid amounts and
        // overflows occur. With none, texts such as a lone minus or point also turn up.
        const int enteras = int(azar(26));
        for (int k = 0; k < enteras; ++k) texto += QChar(u'0' + azar(10));
        if (azar(2) == 0) {
            texto += u'.';
            const int decimales = int(azar(18));
            // Zeros are made more frequent than chance would give, to reach amounts that round to
            // zero and decimals with zeros in front.
            for (int k = 0; k < decimales; ++k) texto += QChar(u'0' + (azar(4) == 0 ? 0 : azar(10)));
        }
        for (const char* unidad : {"E", "P", "X"}) {
            vb::Currency importe;
            // Overflows show messages on both routes. How many depends on the text drawn, so the
            // handler is lenient and no answers are queued.
            ui::ScriptedHandler h;
            h.setLenient(true);
            ui::ScopedHandler s(h);
            // A failed read stands for an empty screen text, which is what the direct route
            // returns on overflow.
            const QString esperado = BFG_FOR::booBAS_VAL(texto, unidad, importe)
                                         ? BFG_FOR::strCurrencyVAL_PAN(importe, unidad)
                                         : QString();
            ASSERT_EQ(BFG_FOR::strCurrencyBAS_PAN(texto, unidad), esperado) << texto.toStdString() << " " << unidad;
        }
    }
}

// The pieces are taken as already split, and the last two arguments are the number of decimals and
// whether to group thousands. Decimals are cut or padded to that number, and an empty whole part
// is written as 0. The test for zero follows the cut: 0 and 5 with no places leaves nothing, so
// the result is blank with no stray minus.
TEST(BFG_FOR, ScreenNumberText) {
    EXPECT_EQ(BFG_FOR::StrValorPantalla("+", "1234", "5", 2, false), "1234,50");
    EXPECT_EQ(BFG_FOR::StrValorPantalla("+", "1", "123", 2, false), "1,12");  // cut, not rounded
    EXPECT_EQ(BFG_FOR::StrValorPantalla("-", "1234567", "", 0, true), "-1.234.567");
    EXPECT_EQ(BFG_FOR::StrValorPantalla("-", "000", "000", 2, true), "");
    EXPECT_EQ(BFG_FOR::StrValorPantalla("-", "", "5", 2, true), "-0,50");
    EXPECT_EQ(BFG_FOR::StrValorPantalla("-", "0", "5", 0, true), "");
    EXPECT_EQ(BFG_FOR::strIncorporarSeparadoresDeMiles("123", "."), "123");
    EXPECT_EQ(BFG_FOR::strIncorporarSeparadoresDeMiles("1234", "."), "1.234");
    // Six digits form two full groups, and no separator may be put in front of the first.
    EXPECT_EQ(BFG_FOR::strIncorporarSeparadoresDeMiles("123456", "."), "123.456");
    EXPECT_EQ(BFG_FOR::strIncorporarSeparadoresDeMiles(" 1234567 ", "."), "1.234.567");
    EXPECT_EQ(BFG_FOR::strCeroSiVacio("  "), "0");
    EXPECT_EQ(BFG_FOR::strCeroSiVacio(" 12 "), "12");
}

// Codes follow the regional setting, unlike amounts: 1.234 is 1234 here, where curBAS_VAL would
// read a point as decimal sign. Halves go to the even neighbour, so 2,5 gives 2 and 3,5 gives 4.
TEST(BFG_FOR, IntegerCodesInTheRegionalFormat) {
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("   "), 0);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("abc"), 0);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL(" 42 "), 42);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("2,5"), 2);  // halves to even, comma decimal
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("3,5"), 4);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("-2,5"), -2);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("-3,5"), -4);
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("1.234"), 1234);  // the point groups thousands here
    EXPECT_EQ(BFG_FOR::lngPAN_VAL("42"), 42.0);
    {
        vb::ScopedRegional punto(vb::pointDecimalSettings());
        EXPECT_EQ(BFG_FOR::lngBAS_VAL("2.5"), 2);
    }
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // The number is past the 32-bit limit of 2147483647, so the overflow is reported and 0
    // returned.
    EXPECT_EQ(BFG_FOR::lngBAS_VAL("123456789012"), 0);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Funciones generales de conversión de formatos:lngBAS_VAL");
}

}  // namespace

// Value forms: amounts, whole numbers, texts and booleans between their
// memory, screen, database and file forms, and the dispatchers.
#include "common/FCC.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::currency;

TEST(FCC, SeparatorsAreFixedWhateverTheRegionalSettings) {
    // Settings with a decimal point are in force until the end of the test, and the conversions
    // must not follow them: the screen keeps its comma and the database its point.
    vb::ScopedRegional punto(vb::pointDecimalSettings());
    EXPECT_EQ(FCC::strSeparadorDecimal(), ",");
    EXPECT_EQ(FCC::strSeparadorMiles(), ".");
    EXPECT_EQ(FCC::strMEM_PAN_Currency(currency("1234.5"), true, 2, false), "1.234,50");
    EXPECT_EQ(FCC::curPAN_MEM_Currency("1.234,56", 2), currency("1234.56"));
    EXPECT_EQ(FCC::strMEM_BAS_Currency(currency("1234.5"), 2), "1234.50");
}

TEST(FCC, SplitsNumberTexts) {
    // A maximo of 0 sets no limit, so "1,2,3" keeps both decimals, while 4 cuts 23456 to 2345. A
    // missing whole or decimal part comes back as "0", and a plus sign as no sign.
    struct {
        const char* texto;
        const char* separador;
        int maximo;
        const char *signo, *entero, *decimales;
    } casos[] = {
        {"", ",", 4, "", "0", "0"},
        {"-1.234,5678", ",", 4, "-", "1234", "5678"},
        {"+12,5", ",", 4, "", "12", "5"},
        {"12-5", ",", 4, "", "125", "0"},       // a sign counts only in front
        {"1,23456", ",", 4, "", "1", "2345"},   // cut, not rounded
        {"1,2,3", ",", 0, "", "1", "23"},       // later separators are skipped
        {" - 7 ", ",", 4, "-", "7", "0"},
    };
    for (const auto& c : casos) {
        // The "x" shows that all three parts are written, the sign too when it comes out empty.
        QString s = "x", e = "x", d = "x";
        FCC::SepararNumeroEnPartes(c.texto, c.separador, s, e, d, c.maximo);
        EXPECT_EQ(s, c.signo) << c.texto;
        EXPECT_EQ(e, c.entero) << c.texto;
        EXPECT_EQ(d, c.decimales) << c.texto;
    }
}

TEST(FCC, RoundsHalfAwayFromZero) {
    // Counts of decimals outside 0 to 4 act as the nearest end: 7 as 4, and -1 as 0, which takes
    // 1.5 to 2. Amounts are exact ten-thousandths, so 1.005 gives 1.01, where a binary double
    // would lie just below the half.
    struct {
        const char* importe;
        int decimales;
        const char* esperado;
    } casos[] = {
        {"2.345", 2, "2.35"},   {"-2.345", 2, "-2.35"}, {"2.3449", 2, "2.34"}, {"0.5", 0, "1"},
        {"-0.5", 0, "-1"},      {"9.995", 2, "10"},     {"1.005", 2, "1.01"},  {"2.675", 2, "2.68"},
        {"-2.5", 0, "-3"},      {"1.2345", 4, "1.2345"}, {"1.2345", 7, "1.2345"}, {"1.5", -1, "2"},
        {"0", 2, "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FCC::curRedondear(currency(c.importe), c.decimales), currency(c.esperado)) << c.importe;
}

TEST(FCC, RoundingBeyondTheRangeIsReported) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // The highest amount is 922337203685477.5807. Rounded to no decimals it would end in 478, past
    // the range, so the result is zero and a box tells of it.
    EXPECT_EQ(FCC::curRedondear(vb::CurrencyMax, 0), vb::Currency());
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Redondear");
}

// An amount already rounded comes back as it is, without the general
// rounding's work: the same result as rounding it, for every count of decimals
// asked (out of range too), amounts with none to four decimals, halves either
// way and the ends of the range (where the general rounding boxes an overflow).
TEST(FCC, AlreadyRoundedAmountsRoundAsAnyOther) {
    // Counts of ten-thousandths: 12300 is 1.23 and already rounded at two decimals, 12345 is
    // 1.2345 and is not. The last two lie just inside the ends and still round without overflow:
    // 9223372036854770808 ends in 0808, less than half a unit, and goes down.
    const qint64 brutos[] = {0, 1, -1, 5, -5, 50, -50, 500, -500, 5000, -5000, 12345, -12345, 12300, 120000,
                             1234567890123456, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                             std::numeric_limits<qint64>::max() - 4999, std::numeric_limits<qint64>::min() + 5000};
    for (const qint64 bruto : brutos)
        for (int n = -2; n <= 6; ++n) {
            const vb::Currency importe = vb::Currency::fromRaw(bruto);
            vb::Currency general;
            // The expected value comes from the currency type's own rounding, with the decimals
            // first brought into 0 to 4. An overflow there is thrown, and it matches the zero that
            // curRedondear returns.
            try {
                general = importe.rounded(std::clamp(n, 0, 4), vb::Rounding::HalfAwayFromZero);
            } catch (...) {
                general = vb::Currency();
            }
            ui::ScriptedHandler h;
            ui::ScopedHandler s(h);
            // Whether a box appears depends on the amount and the decimals, so no answers are
            // queued one by one.
            h.setLenient();
            EXPECT_EQ(FCC::curRedondear(importe, n), general) << bruto << " " << n;
        }
}

TEST(FCC, AmountToScreenText) {
    // An exact zero gives an empty text unless mostrarCero asks for it, but an amount that merely
    // rounds to zero is written as 0,00 without its sign. The lowest amount is here because its
    // magnitude is one more than the highest, so its sign cannot simply be turned round in a
    // signed 64-bit number.
    struct {
        const char* importe;
        bool miles;
        int decimales;
        bool mostrarCero;
        const char* esperado;
    } casos[] = {
        {"0", false, 2, false, ""},
        {"0", false, 2, true, "0,00"},
        {"0", false, 0, true, "0"},
        {"-0.004", false, 2, false, "0,00"},  // the zero test comes before rounding
        {"-0.5", false, 2, false, "-0,50"},
        {"1234.5", true, 2, false, "1.234,50"},
        {"1234.5", false, 3, false, "1234,500"},
        {"1234.5", true, 3, false, "1.234,500"},
        {"1234.5678", false, 7, false, "1234,5678"},  // 7 decimals behave as 4
        {"1234.5", false, -1, false, "1235"},          // -1 behaves as 0
        {"-1234567.891", true, 2, false, "-1.234.567,89"},
        {"-922337203685477.5808", true, 4, false, "-922.337.203.685.477,5808"},
        {"-922337203685477.5808", false, 4, false, "-922337203685477,5808"},
        {"922337203685477.5807", false, 4, false, "922337203685477,5807"},
        {"0.0001", false, 4, false, "0,0001"},
        {"0.0001", false, 3, false, "0,000"},
        {"-0.005", false, 2, false, "-0,01"},
        {"-0.0049", false, 2, false, "0,00"},
        {"10.05", false, 1, false, "10,1"},
        {"7", false, 0, false, "7"},
        {"1000000", false, 2, true, "1000000,00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FCC::strMEM_PAN_Currency(currency(c.importe), c.miles, c.decimales, c.mostrarCero), c.esperado)
            << c.importe;
}

TEST(FCC, ScreenTextToAmount) {
    // Points are dropped and a minus counts only in front. Decimals past the fourth are cut before
    // rounding: "1,23456" at four decimals gives 1.2345, not 1.2346, while "1.234,567" at two
    // gives 1234.57.
    struct {
        const char* texto;
        int decimales;
        const char* esperado;
    } casos[] = {
        {"", 2, "0"},          {"   ", 2, "0"},           {"-12,5", 2, "-12.5"},   {"12-5", 2, "125"},
        {"abc", 2, "0"},       {"1,23456", 4, "1.2345"},  {"1,23456", 2, "1.23"},  {"1.234,567", 2, "1234.57"},
        {"1234.5", 2, "12345"},  // points are thousands on the screen
        {"-2,345", 2, "-2.35"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FCC::curPAN_MEM_Currency(c.texto, c.decimales), currency(c.esperado)) << c.texto;
}

// An integer part beyond the currency range used to come back as the fraction
// alone; now the reading fails and nothing is delivered.
TEST(FCC, AmountTooLargeFailsInsteadOfKeepingTheFraction) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
    // The text could not give 7, so finding it afterwards shows that a failed reading leaves the
    // caller's variable alone.
    vb::Currency importe = currency("7");
    // The whole part has sixteen digits, and the largest amount has fifteen. The call returns
    // false and shows one box.
    EXPECT_FALSE(FCC::booPAN_MEM_Currency("1234567890123456,75", 2, importe));
    EXPECT_EQ(importe, currency("7"));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "Importe demasiado grande");
    EXPECT_EQ(h.messages()[0].title, "");

    h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
    // This form returns the amount itself, so a failure comes back as zero and only the box tells
    // it from a real zero.
    EXPECT_EQ(FCC::curPAN_MEM_Currency("1234567890123456,75", 2), vb::Currency());

    h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
    EXPECT_FALSE(FCC::booBAS_MEM_Currency("9999999999999999.5", 2, importe));

    h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
    QString texto = "1234567890123456";
    // The dispatcher answers with an invalid QVariant, not with a zero amount, so its caller can
    // tell that the reading failed.
    EXPECT_FALSE(FCC::PAN_MEM(texto, "CUR", 0, 2, "", false, true).isValid());

    // Runs of digits far past what an amount holds, read the screen's and the
    // database's ways.
    for (const char* largo : {"12345678901234567890", "12345678901234567890123,5", "-99999999999999999999999999999"}) {
        // These have 20 digits or more before any comma, too many for a signed 64-bit number even
        // before scaling to ten-thousandths. Two answers are queued in each round, one for each
        // way of reading.
        h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
        importe = currency("7");
        EXPECT_FALSE(FCC::booPAN_MEM_Currency(largo, 2, importe)) << largo;
        EXPECT_EQ(importe, currency("7")) << largo;
        h.answerMessage(ui::Answer::OK, "Importe demasiado grande");
        // The comma becomes the database's point, so that the same digits are read as the same
        // amount in that form.
        EXPECT_FALSE(FCC::booBAS_MEM_Currency(QString::fromLatin1(largo).replace(u',', u'.'), 2, importe)) << largo;
    }
}

TEST(FCC, LargestAmountsStillRead) {
    // The overflow check must let the highest amount itself through. The second line comes close
    // to the lowest amount, which is 0.0008 further down.
    EXPECT_EQ(FCC::curPAN_MEM_Currency("922.337.203.685.477,5807", 4), vb::CurrencyMax);
    EXPECT_EQ(FCC::curPAN_MEM_Currency("-922337203685477,58", 2), currency("-922337203685477.58"));
}

TEST(FCC, DatabaseAndFileForms) {
    EXPECT_EQ(FCC::strMEM_BAS_Currency(currency("1234.5"), 2), "1234.50");
    // An exact zero is an empty text in the database and file forms, while -0.004 at two decimals
    // is written as 0.00, its sign gone with the digit that was rounded away.
    EXPECT_EQ(FCC::strMEM_BAS_Currency(currency("0"), 2), "");
    EXPECT_EQ(FCC::strMEM_BAS_Currency(currency("-3"), 0), "-3");
    EXPECT_EQ(FCC::strMEM_FIC_Currency(currency("-1234.567"), 2), "-1234.57");
    EXPECT_EQ(FCC::strMEM_FIC_Currency(currency("-922337203685477.5808"), 4), "-922337203685477.5808");
    EXPECT_EQ(FCC::strMEM_FIC_Currency(currency("0.5"), 0), "1");
    EXPECT_EQ(FCC::strMEM_FIC_Currency(currency("-0.004"), 2), "0.00");
    EXPECT_EQ(FCC::strMEM_FIC_Currency(currency("12.3"), 9), "12.3000");
    EXPECT_EQ(FCC::curBAS_MEM_Currency("", 2), vb::Currency());
    EXPECT_EQ(FCC::curBAS_MEM_Currency("1234.56", 2), currency("1234.56"));
    // Reading from the database takes a comma as the decimal mark as well, although writing uses a
    // point.
    EXPECT_EQ(FCC::curBAS_MEM_Currency("1234,56", 2), currency("1234.56"));
    EXPECT_EQ(FCC::curBAS_MEM_Currency(" -0.125 ", 2), currency("-0.13"));
    EXPECT_EQ(FCC::curBAS_MEM_Currency("1.234.56", 2), currency("1234.56"));  // the last point is the decimal one
}

// An amount's screen and file texts written the plain way: its count of
// ten-thousandths rounded half away from zero to the decimals kept (0 to 4),
// the sign only when something is left of it, the whole digits grouped by
// three from the right when asked.
std::string textoLlano(qint64 bruto, int decimales, bool miles, char separador) {
    // Matches the conversions under test, which treat counts outside 0 to 4 as the nearest end.
    decimales = std::clamp(decimales, 0, 4);
    // unidad is how many ten-thousandths make one step of the last decimal kept: 100 for two
    // decimals, 1 for four.
    quint64 unidad = 1;
    for (int i = decimales; i < 4; ++i) unidad *= 10;
    // The lowest qint64 has no positive counterpart. Subtracting in unsigned arithmetic wraps
    // round and gives its magnitude, 9223372036854775808.
    const quint64 magnitud = bruto < 0 ? quint64(0) - quint64(bruto) : quint64(bruto);
    // Halves go up on the magnitude, and so away from zero: 12350 at two decimals is 123 steps and
    // a rest of 50, which makes 124. The test for unidad > 1 matters at four decimals, where the
    // rest 0 would equal half of 1, cut to 0, and add a step wrongly.
    const quint64 unidades = magnitud / unidad + (unidad > 1 && magnitud % unidad >= unidad / 2 ? 1 : 0);
    quint64 escala = 1;
    for (int i = 0; i < decimales; ++i) escala *= 10;
    std::string entero = std::to_string(unidades / escala);
    // Working from the right keeps the positions still to come valid: 1234567 gets a point at 4,
    // then at 1, and reads 1.234.567. Stopping at 0 avoids a point in front.
    if (miles)
        for (auto i = std::ptrdiff_t(entero.size()) - 3; i > 0; i -= 3) entero.insert(std::size_t(i), 1, '.');
    // The sign depends on the rounded steps, so -40 at two decimals, which rounds to nothing, is
    // written without it.
    std::string texto = (bruto < 0 && unidades != 0 ? "-" : "") + entero;
    if (decimales > 0) {
        // The number loses its leading zeros, so they are put back: 1.05 leaves "5", which is
        // padded to "05".
        std::string fraccion = std::to_string(unidades % escala);
        texto += separador + std::string(std::size_t(decimales) - fraccion.size(), '0') + fraccion;
    }
    return texto;
}

// Counts of ten-thousandths: every one near zero, the rounding edges of each
// number of decimals at every power of ten, and many at random across the range.
std::vector<qint64> importesDePrueba() {
    std::vector<qint64> v;
    for (qint64 b = -1200; b <= 1200; ++b) v.push_back(b);
    // A step of 37 shares no factor with 10, so the last digits keep changing along the way up to
    // 6 units on both sides of zero.
    for (qint64 b = -60000; b <= 60000; b += 37) v.push_back(b);
    // After 10^18 the last multiplication gives 10^19, which a quint64 still holds, so the loop
    // ends without wrapping.
    for (quint64 p = 10; p <= quint64(1e18); p *= 10)
        for (const qint64 d : {-1, 0, 1}) {
            // Half a power of ten is where rounding turns, such as 50 at two decimals and 5000 at
            // none, and d adds the neighbours. The largest base, 9 * 10^18, leaves room in a
            // qint64 for the added 1.
            for (const quint64 base : {p, p / 2, p * 5, p * 9})
                if (base <= quint64(9e18)) {
                    v.push_back(qint64(base) + d);
                    v.push_back(-(qint64(base) + d));
                }
        }
    // The fixed seed gives the same amounts in each run, so a failure can be repeated.
    std::mt19937_64 azar(130);
    for (int i = 0; i < 6000; ++i) {
        // Drawing the number of digits first, 0 to 18, spreads the amounts over all sizes, where a
        // plain draw over the range would give hardly any short ones. With 0 digits tope stays 1
        // and the amount is 0.
        const int cifras = int(azar() % 19);
        quint64 tope = 1;
        for (int k = 0; k < cifras; ++k) tope *= 10;
        const qint64 b = qint64(azar() % tope);
        v.push_back(i % 2 ? -b : b);
    }
    // The ends of the range, kept whole at four decimals (rounded, they overflow).
    v.push_back(std::numeric_limits<qint64>::max() - 10000);
    // One whole unit inside the end leaves room to round to no decimals: -9223372036854765808 goes
    // to -9223372036854770000, which still fits.
    v.push_back(std::numeric_limits<qint64>::min() + 10000);
    return v;
}

// The screen and file forms against the plain writing, for every number of
// decimals, with and without grouping and shown zero, whatever the machine's
// locale and regional settings; a file text without its point too.
TEST(FCC, AmountTextsAreThoseOfThePlainWriting) {
    // A QLocale built without arguments is the current default, kept here to be put back at the
    // end.
    const QLocale antes;
    const std::pair<QLocale, vb::RegionalSettings> entornos[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), vb::RegionalSettings()},
        {QLocale(QLocale::English, QLocale::UnitedStates), vb::pointDecimalSettings()},
        {QLocale(QLocale::German, QLocale::Switzerland), vb::RegionalSettings()},
    };
    const std::vector<qint64> importes = importesDePrueba();
    // Counts the settings tried, and makes the loop below step by 1 in the first and by 10 in the
    // others.
    int entorno = 0;
    for (const auto& [locale, regional] : entornos) {
        QLocale::setDefault(locale);
        vb::ScopedRegional ambito(regional);
        // Every amount in the first settings, a tenth of them in the others.
        for (std::size_t i = 0; i < importes.size(); i += entorno == 0 ? 1 : 10) {
            const qint64 b = importes[i];
            const vb::Currency importe = vb::Currency::fromRaw(b);
            // -1 and 7 are outside the range on purpose and must give the texts of 0 and 4
            // decimals.
            for (const int decimales : {-1, 0, 1, 2, 3, 4, 7}) {
                for (const bool miles : {false, true})
                    for (const bool cero : {false, true}) {
                        // textoLlano writes a zero as digits, so the empty text for an exact zero
                        // that is not to be shown is decided here.
                        const std::string esperado =
                            b == 0 && !cero ? std::string() : textoLlano(b, decimales, miles, ',');
                        ASSERT_EQ(FCC::strMEM_PAN_Currency(importe, miles, decimales, cero).toStdString(), esperado)
                            << b << " " << decimales << " " << miles << " " << cero << " "
                            << locale.name().toStdString();
                    }
                // The file and database forms take no flag for showing zero, so an exact zero is
                // expected to be empty at any number of decimals.
                const std::string fichero = b == 0 ? std::string() : textoLlano(b, decimales, false, '.');
                ASSERT_EQ(FCC::strMEM_FIC_Currency(importe, decimales).toStdString(), fichero) << b << " " << decimales;
                ASSERT_EQ(FCC::strMEM_BAS_Currency(importe, decimales).toStdString(), fichero) << b << " " << decimales;
                const auto punto = fichero.find('.');
                // A text without a point is expected to give an empty result, not itself, which is
                // the case at 0 decimals.
                const std::string sinPunto =
                    punto == std::string::npos ? std::string() : std::string(fichero).erase(punto, 1);
                ASSERT_EQ(FCC::strQuitarPuntoDecimal(QString::fromStdString(fichero)).toStdString(), sinPunto)
                    << fichero;
            }
        }
        ++entorno;
    }
    QLocale::setDefault(antes);
}

TEST(FCC, ThousandsSeparators) {
    // The text itself is grouped: outer blanks and a plus sign go, a minus stays and is not
    // counted as a digit.
    const std::pair<const char*, const char*> casos[] = {
        {"1234567", "1.234.567"}, {"+1234", "1.234"}, {"123", "123"}, {"", ""}, {"-1234", "-1.234"},
        {" 123456 ", "123.456"},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(FCC::strPonerSeparadoresMiles(texto), esperado) << texto;
}

TEST(FCC, PointToCommaAndPointRemover) {
    // A point becomes a comma only when it is the single one and the text has no comma yet. With
    // several points they are taken for thousands and stay.
    EXPECT_EQ(FCC::strPuntoAComa("12.5"), "12,5");
    EXPECT_EQ(FCC::strPuntoAComa("1.234.567"), "1.234.567");
    EXPECT_EQ(FCC::strPuntoAComa("1.234,5"), "1.234,5");
    EXPECT_EQ(FCC::strPuntoAComa("12,5"), "12,5");
    EXPECT_EQ(FCC::strQuitarPuntoDecimal("1234.56"), "123456");
    // Only the first point is taken out. A text with no point at all gives an empty result, so a
    // caller cannot pass whole numbers through this unchanged.
    EXPECT_EQ(FCC::strQuitarPuntoDecimal("1.2.3"), "12.3");
    EXPECT_EQ(FCC::strQuitarPuntoDecimal("1234"), "");
}

TEST(FCC, WholeNumberToScreenText) {
    // Filling also cuts: 123456 at length 4 keeps its first four digits. The lowest qint32 is
    // included because its magnitude, 2147483648, does not fit the type, yet it must be written
    // once the sign is dropped.
    struct {
        qint32 valor;
        int longitud;
        bool mostrarCero, miles, rellenar, derecha, izquierda;
        const char* esperado;
    } casos[] = {
        {0, 0, false, false, false, false, false, ""},
        {0, 0, true, false, false, false, false, "0"},
        {-1234, 0, false, false, false, false, false, "-1234"},
        {-12, 5, false, false, true, false, true, "00012"},  // zero filling drops the sign
        {123456, 4, false, false, true, false, false, "1234"},
        {7, 3, false, false, true, true, false, "700"},
        {7, 3, false, false, true, true, true, "007"},  // the left fill wins
        {7, -3, false, false, true, false, true, "7"},  // a negative length counts as 0
        {1234567, 0, false, true, false, false, false, "1.234.567"},
        {-1234567, 0, false, true, false, false, false, "-1.234.567"},
        {std::numeric_limits<qint32>::min(), 12, false, false, true, false, true, "002147483648"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FCC::strLNG_PAN_Long(c.valor, c.longitud, c.mostrarCero, c.miles, c.rellenar, c.derecha,
                                       c.izquierda),
                  c.esperado)
            << c.valor;
    // The short form fills on the left exactly when it fills.
    EXPECT_EQ(FCC::strLNG_PAN_Long(-12, 5, false, false, true), "00012");
    EXPECT_EQ(FCC::strLNG_PAN_Long(-12, 5, false, false, false), "-12");
}

TEST(FCC, ReadsWholeNumbersRoundingHalvesToEven) {
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, unlike amounts, which round away
    // from zero. A point is a decimal mark here, so "1.234" gives 1, while on the amounts' screen
    // form it separates thousands. Blanks are skipped and reading stops at a letter, except in an
    // exponent such as 1e3.
    const std::pair<const char*, qint32> casos[] = {
        {"3.5", 4}, {"2.5", 2}, {"-2.5", -2}, {"1.234", 1}, {"12abc", 12}, {"abc", 0}, {"", 0}, {" 1 2 ", 12},
        {"1e3", 1000},
    };
    for (const auto& [texto, esperado] : casos) EXPECT_EQ(FCC::lngPAN_MEM_Long(texto), esperado) << texto;
    EXPECT_EQ(FCC::lngBAS_MEM_Long(" 12345 ", 3), 123);  // cut before it is read
    EXPECT_EQ(FCC::lngBAS_MEM_Long("", 0), 0);
}

TEST(FCC, WholeNumberOverflowIsReportedAndGivesZero) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    // The value is past the highest qint32, 2147483647. Both readings then give 0 with a box, and
    // only the titles tell them apart.
    EXPECT_EQ(FCC::lngPAN_MEM_Long("123456789012"), 0);
    EXPECT_EQ(FCC::lngBAS_MEM_Long("123456789012", 0), 0);
    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].title, "PAN->MEM (long)");
    EXPECT_EQ(h.messages()[1].title, "(long) BAS -> MEM");
    for (const char* texto : {"12345678901234567890", "-99999999999999999999999", "123456789012345678901234567890"}) {
        h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
        EXPECT_EQ(FCC::lngPAN_MEM_Long(texto), 0) << texto;
        EXPECT_EQ(FCC::lngBAS_MEM_Long(texto, 0), 0) << texto;
    }
    // The handler keeps its messages across the loop: the first 2 and then 3 texts with 2 boxes
    // each make 8.
    EXPECT_EQ(h.messages().size(), 8u);
}

TEST(FCC, Texts) {
    EXPECT_EQ(FCC::strPAN_MEM_String("  abcdef  ", 3, ""), "abc");
    // The cut at three characters leaves "ab " and the blank at its end goes as well, so the
    // result may be shorter than the length asked for.
    EXPECT_EQ(FCC::strPAN_MEM_String("ab cdef", 3, ""), "ab");
    // The format's name is matched without regard to case or outer blanks.
    EXPECT_EQ(FCC::strPAN_MEM_String("5/3/14", 10, "fecha "), "05-03-2014");
    EXPECT_EQ(FCC::strPAN_MEM_String("5/3/14", 0, "FECHA"), "5/3/14");  // no length, no format
    EXPECT_EQ(FCC::strPAN_MEM_String("9:5", 8, "HORA"), "09:05:00");
    // Zeros are added only to a text made of digits alone, so "12A" stays as it is.
    EXPECT_EQ(FCC::strMEM_PAN_String("12A", 5, "", true, false, true), "12A");
    // Both sides are filled by what the original text lacks, three zeros each, so the result has 8
    // characters although the length is 5.
    EXPECT_EQ(FCC::strMEM_PAN_String("12", 5, "", true, true, true), "00012000");
    EXPECT_EQ(FCC::strMEM_PAN_String("12", 5, "", true, false, true), "00012");
    EXPECT_EQ(FCC::strMEM_PAN_String("12", 5, "", false, false, true), "12");
    EXPECT_EQ(FCC::strMEM_PAN_String("  abcdef ", 3, ""), "abc");
    EXPECT_EQ(FCC::strMEM_PAN_String("32-01-2014", 10, "FECHA"), "");
    EXPECT_EQ(FCC::strBAS_MEM_String(" 2014-03-05 ", 0, " fec"), "05-03-2014");
    EXPECT_EQ(FCC::strBAS_MEM_String(" abc de ", 4, "TXT"), "abc");
    // An empty text passes as digits only, so a caller that needs at least one digit must test for
    // that itself.
    EXPECT_TRUE(FCC::booSoloDigitos(""));
    EXPECT_FALSE(FCC::booSoloDigitos("1 2"));
}

// Cuts count characters: one outside the basic plane is one character, kept
// whole within the length or left out whole, never half of it stored as "?".
TEST(FCC, CutsAtCharacterBoundaries) {
    const QString clave = QString::fromUtf8("\xF0\x9D\x84\x9E");  // one character, two UTF-16 units
    const QString sesenta = QString(59, QLatin1Char('A')) + QStringLiteral("B");
    struct Caso {
        const char* nombre;
        QString texto;
        int longitud;
        QString esperado;
    } casos[] = {
        {"61 characters, the last outside the plane", sesenta + clave, 60, sesenta},
        {"60 characters, the last outside the plane", sesenta.left(59) + clave, 60, sesenta.left(59) + clave},
        {"cut falls on the character", QString(58, QLatin1Char('A')) + clave + QStringLiteral("CD"), 59,
         QString(58, QLatin1Char('A')) + clave},
        {"only such characters", clave + clave + clave, 2, clave + clave},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The three conversions must agree on where to cut, so each case runs through all of them.
        for (const QString& r : {FCC::strMEM_PAN_String(c.texto, c.longitud, ""),
                                 FCC::strPAN_MEM_String(c.texto, c.longitud, ""),
                                 FCC::strBAS_MEM_String(c.texto, c.longitud, "TXT")}) {
            EXPECT_EQ(r, c.esperado);
            // at(0) is the first half of the pair. Counting UTF-16 units instead of characters
            // would leave it last in the second case: 59 letters and that half make 60 units.
            EXPECT_FALSE(r.endsWith(clave.at(0)));  // no lone half
            EXPECT_EQ(r.toUtf8(), c.esperado.toUtf8());
        }
    }
}

TEST(FCC, Booleans) {
    EXPECT_EQ(FCC::strMEM_PAN_Boolean(true), "S");
    EXPECT_EQ(FCC::strMEM_PAN_Boolean(false), "N");
    for (const char* texto : {" s ", "S"}) {
        EXPECT_TRUE(FCC::booPAN_MEM_Boolean(texto)) << texto;
        EXPECT_TRUE(FCC::booBAS_MEM_Boolean(texto)) << texto;
    }
    // Anything but a lone S, in either case, reads as false without a report, "SI" and "1"
    // included.
    for (const char* texto : {"SI", "N", "1", ""}) {
        EXPECT_FALSE(FCC::booPAN_MEM_Boolean(texto)) << texto;
        EXPECT_FALSE(FCC::booBAS_MEM_Boolean(texto)) << texto;
    }
}

TEST(FCC, MemoryToScreenDispatchesWithItsOwnArgumentOrder) {
    // (value, length, decimals, show zero, zero fill, thousands, format, left zeros, right zeros)
    EXPECT_EQ(FCC::strMEM_PAN(QVariant(7), 3, 0, false, true, false, "", false, true), "700");
    // The left flag comes before the right one here, while strLNG_PAN_Long takes the right one
    // first. Swapping them turns 007 into 700.
    EXPECT_EQ(FCC::strMEM_PAN(QVariant(7), 3, 0, false, true, false, "", true, false), "007");
    EXPECT_EQ(FCC::strMEM_PAN(QVariant(1234567), 0, 0, false, false, true, "", false, false), "1.234.567");
    // The kind held by the QVariant chooses the conversion, so an amount has to be wrapped as a
    // vb::Currency to be written as one.
    EXPECT_EQ(FCC::strMEM_PAN(QVariant::fromValue(currency("1234.5")), 0, 2, false, false, true, "", false, false),
              "1.234,50");
    EXPECT_EQ(FCC::strMEM_PAN(QVariant::fromValue(currency("0")), 0, 2, true, false, false, "", false, false), "0,00");
    EXPECT_EQ(FCC::strMEM_PAN(QVariant("12"), 5, 0, false, true, false, "", false, true), "12000");
    EXPECT_EQ(FCC::strMEM_PAN(QVariant("05032014"), 10, 0, false, false, false, "FECHA", false, false),
              "05-03-2014");
    EXPECT_EQ(FCC::strMEM_PAN(QVariant(true), 0, 0, false, false, false, "", false, false), "S");
}

TEST(FCC, DispatchersReportKindsTheyDoNotHandle) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);
    EXPECT_EQ(FCC::strMEM_PAN(QVariant(), 0, 0, false, false, false, "", false, false), "");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(), 0), "");
    // A double is not taken for an amount: the result is empty and a box names the kind by its
    // number.
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(2.5), 2), "");
    ASSERT_EQ(h.messages().size(), 3u);
    EXPECT_EQ(h.messages()[0].text, "Variable de tipo no tratable '0'");
    EXPECT_EQ(h.messages()[0].title, "");
    EXPECT_EQ(h.messages()[1].text, "Variable de tipo no tratable '0'");
    EXPECT_EQ(h.messages()[2].text, "Variable de tipo no tratable '5'");
}

TEST(FCC, ScreenToMemory) {
    QString texto = "  -5  ";
    // The last argument says whether negative values are allowed. Without it -5 gives 0, but the
    // text, passed by reference, comes back trimmed and still shows -5.
    EXPECT_EQ(FCC::PAN_MEM(texto, "LNG", 0, 0, "", false, false), QVariant(0));
    EXPECT_EQ(texto, "-5");
    texto = " -5 ";
    EXPECT_EQ(FCC::PAN_MEM(texto, " lng ", 0, 0, "", false, true), QVariant(-5));

    texto = "12.5";
    // The true before the last argument turns the point into a comma before the reading, and the
    // caller's text changes with it. Read as plain screen text, "12.5" would be 125.
    QVariant valor = FCC::PAN_MEM(texto, "CUR", 0, 2, "", true, false);
    EXPECT_EQ(valor.value<vb::Currency>(), currency("12.5"));
    EXPECT_EQ(texto, "12,5");
    texto = "-12,5";
    EXPECT_EQ(FCC::PAN_MEM(texto, "CUR", 0, 2, "", false, false).value<vb::Currency>(), vb::Currency());
    EXPECT_EQ(FCC::PAN_MEM(texto, "CUR", 0, 2, "", false, true).value<vb::Currency>(), currency("-12.5"));

    texto = " 5/3/14 ";
    EXPECT_EQ(FCC::PAN_MEM(texto, "STR", 10, 0, "FECHA", false, false), QVariant("05-03-2014"));
    texto = "s";
    EXPECT_EQ(FCC::PAN_MEM(texto, "BOO", 0, 0, "", false, false), QVariant(true));

    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    texto = " abc ";
    // A kind that is not known still gives back the trimmed text, along with the box, so the
    // result alone does not show that something was wrong.
    EXPECT_EQ(FCC::PAN_MEM(texto, "DAT", 0, 0, "", false, false), QVariant("abc"));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "Variable de tipo no tratable 'DAT'");
}

TEST(FCC, MemoryToDatabase) {
    // The second argument depends on the kind: it counts decimals for an amount, so 2 gives
    // 1234.50, and characters for a text, so 3 cuts abcdef to abc. A zero, whole number or amount,
    // is stored as an empty text.
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(-1234), 5), "-1234");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(0), 5), "");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant::fromValue(currency("1234.5")), 2), "1234.50");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant::fromValue(currency("0")), 2), "");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(" abcdef "), 3), "abc");
    EXPECT_EQ(FCC::strMEM_BAS(QVariant("12"), 5), "12");  // no zero fill
    EXPECT_EQ(FCC::strMEM_BAS(QVariant(false), 0), "N");
}

}  // namespace

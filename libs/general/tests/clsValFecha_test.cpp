/*
 * Feeds typed dates to clsValFecha and compares the parts, verdicts, error codes and layouts it
 * reports. A table covers the analysis of one text per row; the tests after it cover the century
 * rule, leap years, layouts and settings. Objects take the reference year in the constructor, then
 * settings and text, and are read back through getters. Several tests change a setting after the
 * text, because order, separators and year limits must act at once on the value already held.
 */
#include "libs/general/clsValFecha.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Fixed so that the century given to short years does not depend on the clock. Expected years are
// worked out for 2014: "1/2/16" reads as 1916 only while 16 lies past the limit of 2015.
constexpr int kReference = 2014;

// When the text cannot be split, day, month and year are expected as 0. When it splits into an
// impossible date they keep the typed numbers, as with 31, 4, 2014.
struct FechaCase {
    const char* in;
    tipFormatoFecha formato;
    bool fmt;
    bool val;
    // Codes 1 to 4 mean the text could not be split: 1 at the day, 2 at the month, 3 at the year,
    // 4 for a five-digit year. They name the part, not its position: a final "x" gives 3 in
    // day-first order and 1 in year-first order. Codes 10 to 16 refuse a date that did split: 10
    // day, 11 month, 12 year too high, 13 year too low, 14 day 31 in a shorter month, 15 30
    // February, 16 29 February outside a leap year.
    int error;
    int dia, mes, ano;  // day, month and year with its century
};

// The second separator may be left out, as in "01/022014", but it may not differ from the first or
// appear where the first was missing, as in "0102/2014". Years of one to three digits get a
// century (003 becomes 2003, 987 becomes 1987), while four digits count as typed, so 0014 is the
// year 14 and falls below the lower limit.
const FechaCase kCases[] = {
    {"31/12/2014", tipffDDMMAAAA, true, true, 0, 31, 12, 2014},
    {"31/04/2014", tipffDDMMAAAA, true, false, 14, 31, 4, 2014},
    {"29/02/2016", tipffDDMMAAAA, true, true, 0, 29, 2, 2016},
    {"29/02/2015", tipffDDMMAAAA, true, false, 16, 29, 2, 2015},
    {"30/02/2016", tipffDDMMAAAA, true, false, 15, 30, 2, 2016},
    {"31/02/2016", tipffDDMMAAAA, true, false, 14, 31, 2, 2016},
    {"29/02/2000", tipffDDMMAAAA, true, true, 0, 29, 2, 2000},
    {"29/02/2100", tipffDDMMAAAA, true, false, 16, 29, 2, 2100},
    {"31/01/2014", tipffDDMMAAAA, true, true, 0, 31, 1, 2014},
    {"31/06/2014", tipffDDMMAAAA, true, false, 14, 31, 6, 2014},
    {"31/07/2014", tipffDDMMAAAA, true, true, 0, 31, 7, 2014},
    {"31/08/2014", tipffDDMMAAAA, true, true, 0, 31, 8, 2014},
    {"31/11/2014", tipffDDMMAAAA, true, false, 14, 31, 11, 2014},
    {"00/01/2014", tipffDDMMAAAA, true, false, 10, 0, 1, 2014},
    {"32/01/2014", tipffDDMMAAAA, true, false, 10, 32, 1, 2014},
    {"01/13/2014", tipffDDMMAAAA, true, false, 11, 1, 13, 2014},
    {"01/00/2014", tipffDDMMAAAA, true, false, 11, 1, 0, 2014},
    {"01/01/2501", tipffDDMMAAAA, true, false, 12, 1, 1, 2501},
    {"01/01/1499", tipffDDMMAAAA, true, false, 13, 1, 1, 1499},
    {"1/2/3", tipffDDMMAAAA, true, true, 0, 1, 2, 2003},
    {"1/2/003", tipffDDMMAAAA, true, true, 0, 1, 2, 2003},
    {"1/2/987", tipffDDMMAAAA, true, true, 0, 1, 2, 1987},
    {"1/2/0014", tipffDDMMAAAA, true, false, 13, 1, 2, 14},
    {"1/2/15", tipffDDMMAAAA, true, true, 0, 1, 2, 2015},
    {"1/2/16", tipffDDMMAAAA, true, true, 0, 1, 2, 1916},
    {"1-2-14", tipffDDMMAAAA, true, true, 0, 1, 2, 2014},
    {"01.02.2014", tipffDDMMAAAA, true, true, 0, 1, 2, 2014},
    {"01022014", tipffDDMMAAAA, true, true, 0, 1, 2, 2014},
    {"01/022014", tipffDDMMAAAA, true, true, 0, 1, 2, 2014},
    {"01/02-2014", tipffDDMMAAAA, false, false, 2, 0, 0, 0},
    {"0102/2014", tipffDDMMAAAA, false, false, 2, 0, 0, 0},
    {"01/02/2014x", tipffDDMMAAAA, false, false, 3, 0, 0, 0},
    {"01/02/2014/", tipffDDMMAAAA, false, false, 3, 0, 0, 0},
    {"01/02/20145", tipffDDMMAAAA, false, false, 4, 0, 0, 0},
    {" 01/02/2014", tipffDDMMAAAA, false, false, 1, 0, 0, 0},
    {"/02/2014", tipffDDMMAAAA, false, false, 1, 0, 0, 0},
    {"01/", tipffDDMMAAAA, false, false, 2, 0, 0, 0},
    {"01/02/", tipffDDMMAAAA, false, false, 3, 0, 0, 0},
    {"2014/01/02", tipffaaaammdd, true, true, 0, 2, 1, 2014},
    {"20140102", tipffaaaammdd, true, true, 0, 2, 1, 2014},
    {"14-01-02", tipffaaaammdd, true, true, 0, 2, 1, 2014},
    {"2014/01/02x", tipffaaaammdd, false, false, 1, 0, 0, 0},
    {"x2014/01/02", tipffaaaammdd, false, false, 3, 0, 0, 0},
    {"01/02/2014", static_cast<tipFormatoFecha>(7), false, false, 0, 0, 0, 0},
};

TEST(ValFecha, AnalysesAndValidates) {
    for (const FechaCase& c : kCases) {
        // Puts the row's text into failure messages, since the whole table shares the same checks.
        SCOPED_TRACE(c.in);
        clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
        v.Formato(c.formato);
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.booFmt_Correcto(), c.fmt);
        EXPECT_EQ(v.booVal_Correcto(), c.val);
        EXPECT_EQ(v.intError(), c.error);
        EXPECT_EQ(v.intDia(), c.dia);
        EXPECT_EQ(v.intMes(), c.mes);
        EXPECT_EQ(v.intAno_con_siglo(), c.ano);
    }
}

// General accepts short years up to one past the reference, Archivo only up to the reference
// itself. With 2014, "15" is 2015 for General but 1915 for Archivo; "16" is already 1916 for
// General.
TEST(ValFecha, FilingLibraryReadsTwoDigitYearsUpToReferenceYear) {
    struct {
        clsValFecha::ReglaSiglo regla;
        const char* in;
        int ano;
    } cases[] = {
        {clsValFecha::ReglaSiglo::General, "1/2/15", 2015},
        {clsValFecha::ReglaSiglo::General, "1/2/16", 1916},
        {clsValFecha::ReglaSiglo::Archivo, "1/2/14", 2014},
        {clsValFecha::ReglaSiglo::Archivo, "1/2/15", 1915},
        {clsValFecha::ReglaSiglo::General, "1/2/00", 2000},
        {clsValFecha::ReglaSiglo::General, "1/2/99", 1999},
    };
    for (const auto& c : cases) {
        clsValFecha v(c.regla, kReference);
        // No order is set, so this relies on day-month-year being the default.
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.intAno_con_siglo(), c.ano) << c.in;
        EXPECT_EQ(v.strAno_con_Siglo(), QString::number(c.ano)) << c.in;
    }
}

TEST(ValFecha, ReferenceYearDefaultsToSystemDate) {
    const int year = QDate::currentDate().year();
    // A clock showing 2000 or earlier is taken as unset and replaced by 2020.
    EXPECT_EQ(clsValFecha::anoReferenciaSistema(), year > 2000 ? year : 2020);
}

// Centuries are leap years only when 400 divides them: 1900 is not, 2000 is. Year 0 is expected to
// be refused, although 400 divides it.
TEST(ValFecha, GregorianLeapRule) {
    struct {
        int ano;
        bool bisiesto;
    } cases[] = {{0, false},    {4, true},     {1900, false}, {2000, true}, {2012, true},
                 {2014, false}, {2016, true},  {2100, false}, {2400, true}, {1600, true},
                 {1700, false}, {2001, false}, {-4, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(clsValFecha::booAno_Bisiesto(c.ano), c.bisiesto) << c.ano;
        // QDate has no year 0 and places its earlier leap years at -1, -5 and so on, so the two
        // can be compared for positive years only.
        if (c.ano > 0) {
            EXPECT_EQ(QDate::isLeapYear(c.ano), c.bisiesto) << c.ano;
        }
    }
}

// A text typed without padding shows which getters pad (the layouts, strDia_dd, strMes_mm) and
// which do not (strDia, strMes).
TEST(ValFecha, GivesLayouts) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    v.strValor(QStringLiteral("1/2/14"));
    EXPECT_EQ(v.strFechaS_ddmmaa(), QStringLiteral("01/02/14"));
    EXPECT_EQ(v.strFechaS_ddmmaaaa(), QStringLiteral("01/02/2014"));
    EXPECT_EQ(v.strFechaS_aammdd(QStringLiteral(".")), QStringLiteral("14.02.01"));
    // Only the first character of the separator passed in is used.
    EXPECT_EQ(v.strFechaS_aaaammdd(QStringLiteral("-x")), QStringLiteral("2014-02-01"));
    EXPECT_EQ(v.strFechaS_ddmmaaaa(QStringLiteral(" ")), QStringLiteral("01/02/2014"));
    EXPECT_EQ(v.strFecha_ddmmaa(), QStringLiteral("010214"));
    EXPECT_EQ(v.strFecha_ddmmaaaa(), QStringLiteral("01022014"));
    EXPECT_EQ(v.strFecha_aammdd(), QVariant(QStringLiteral("140201")));
    EXPECT_EQ(v.strFecha_aaaammdd(), QStringLiteral("20140201"));
    EXPECT_EQ(v.strFecha(), QStringLiteral("01022014"));
    EXPECT_EQ(v.strFechaS(), QStringLiteral("01/02/2014"));
    EXPECT_EQ(v.strDia(), QStringLiteral("1"));
    EXPECT_EQ(v.strDia_dd(), QStringLiteral("01"));
    EXPECT_EQ(v.strMes(), QStringLiteral("2"));
    EXPECT_EQ(v.strMes_mm(), QStringLiteral("02"));
    EXPECT_EQ(v.strAno(), QStringLiteral("14"));
    EXPECT_EQ(v.strAno_aa(), QStringLiteral("14"));
    EXPECT_EQ(v.strAno_aaaa(), QStringLiteral("2014"));
    EXPECT_EQ(v.intAno(), 14);
    // Digit counts describe the text as typed, not the padded layouts: "1/2/14" gives 1, 1 and 2.
    EXPECT_EQ(v.intNum_Digitos_Dia(), 1);
    EXPECT_EQ(v.intNum_Digitos_Mes(), 1);
    EXPECT_EQ(v.intNum_Digitos_Ano(), 2);
    EXPECT_EQ(v.strSeparador(), QStringLiteral("/"));
    EXPECT_TRUE(v.booHay_Separador());

    v.Formato(tipffaaaammdd);
    v.strValor(QStringLiteral("2014-02-01"));
    // strFecha and strFechaS follow the order in force, and strFechaS takes the typed separator.
    EXPECT_EQ(v.strFecha(), QStringLiteral("20140201"));
    EXPECT_EQ(v.strFechaS(), QStringLiteral("2014-02-01"));
}

TEST(ValFecha, DateWithoutSeparatorUsesSlashInLayouts) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    v.strValor(QStringLiteral("01022014"));
    // "0" stands for a date typed without separator. It is a marker and must not reach the
    // layouts, which fall back on "/" unless the caller passes one.
    EXPECT_EQ(v.strSeparador(), QStringLiteral("0"));
    EXPECT_FALSE(v.booHay_Separador());
    EXPECT_EQ(v.strFechaS_ddmmaaaa(), QStringLiteral("01/02/2014"));
    EXPECT_EQ(v.strFechaS_ddmmaaaa(QStringLiteral("-")), QStringLiteral("01-02-2014"));
}

// Layouts need only a text that splits, so 31 April comes out as "20140431". A caller that needs a
// real date has to ask booVal_Correcto first.
TEST(ValFecha, LayoutsOfInvalidDateStillGiven) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    v.strValor(QStringLiteral("31/04/2014"));
    EXPECT_EQ(v.strFecha_aaaammdd(), QStringLiteral("20140431"));
}

TEST(ValFecha, SeparatorSettings) {
    clsValFecha any(clsValFecha::ReglaSiglo::General, kReference);
    // An empty set lifts the restriction, so even a letter can separate the parts.
    any.strSeparadores_Validos(QString());
    any.strValor(QStringLiteral("01x02x2014"));
    EXPECT_TRUE(any.booVal_Correcto());
    EXPECT_EQ(any.strSeparador(), QStringLiteral("x"));

    clsValFecha slash(clsValFecha::ReglaSiglo::General, kReference);
    slash.strValor(QStringLiteral("01-02-2014"));
    EXPECT_TRUE(slash.booVal_Correcto());
    // Narrowing the set analyses the held text again: "-" was accepted a line earlier and now
    // stops the analysis with error 1.
    slash.strSeparadores_Validos(QStringLiteral("/"));
    EXPECT_EQ(slash.intError(), 1);
    EXPECT_FALSE(slash.booFmt_Correcto());
}

// A refused limit leaves the old one in place without any error. Refused are values outside 1500
// to 2500, and a limit equal to the opposite one, since the upper must stay above the lower.
TEST(ValFecha, YearLimits) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    for (int refused : {1400, 2600, 1500}) {
        v.intAno_Mayor_Valido(qint16(refused));
        EXPECT_EQ(v.intAno_Mayor_Valido(), 2500) << refused;
    }
    for (int refused : {1400, 2600, 2500}) {
        v.intAno_Menor_Valido(qint16(refused));
        EXPECT_EQ(v.intAno_Menor_Valido(), 1500) << refused;
    }
    v.strValor(QStringLiteral("01/02/2014"));
    EXPECT_TRUE(v.booVal_Correcto());
    v.intAno_Mayor_Valido(2010);
    EXPECT_EQ(v.intAno_Mayor_Valido(), 2010);
    EXPECT_EQ(v.intError(), 12);
    // The upper limit goes back up first, so that 2014 lies under it and only the new lower limit
    // of 2015 can refuse the date.
    v.intAno_Mayor_Valido(2500);
    v.intAno_Menor_Valido(2015);
    EXPECT_EQ(v.intError(), 13);
}

// The same text means 14 January 2002 day first and 2 January 2014 year first.
TEST(ValFecha, ChangingOrderReanalysesHeldValue) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    v.strValor(QStringLiteral("14-01-02"));
    EXPECT_EQ(v.intAno_con_siglo(), 2002);
    v.Formato(tipffaaaammdd);
    EXPECT_EQ(v.intAno_con_siglo(), 2014);
    EXPECT_EQ(v.intDia(), 2);
}

TEST(ValFecha, EmptyTextHoldsNoValue) {
    clsValFecha v(clsValFecha::ReglaSiglo::General, kReference);
    // A good date is held first, so that anything the empty text fails to clear would show.
    v.strValor(QStringLiteral("01/02/2014"));
    v.strValor(QString());
    EXPECT_FALSE(v.booFmt_Correcto());
    EXPECT_EQ(v.intError(), 0);
    EXPECT_EQ(v.strFecha(), QString());
    // This layout returns a QVariant, so "no value" is an invalid variant here and an empty string
    // in strFecha.
    EXPECT_FALSE(v.strFecha_aammdd().isValid());
    EXPECT_EQ(v.strValor(), QString());
    EXPECT_EQ(v.intDia(), 0);
}

}  // namespace

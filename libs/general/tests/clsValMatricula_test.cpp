/*
 * Feeds number plates to clsValMatricula and checks how it splits them into prefix, digits and
 * suffix, which format code it recognises and which province it finds. The table holds one text
 * per row with the expected answers; the later tests look at the single parts, the separator
 * setting, what an empty text leaves behind and the list of provinces. A plate can be well formed
 * and still not valid, so the two verdicts are checked apart.
 */
#include "libs/general/clsValMatricula.h"

#include <gtest/gtest.h>

namespace {

// fmt says that the text splits into parts, val that the parts also make a known plate. A row such
// as "XX-1234-AB" keeps format "11" but fails val because no province matches.
struct MatCase {
    const char* in;
    bool fmt;
    bool val;
    // Set only when the text cannot be split. A plate that splits but fits no format or province
    // keeps 0, so 0 alone does not mean valid.
    int error;
    const char* formato;
    const char* provincia;
    // matricula joins the parts without separator; matriculaS puts one between the parts present,
    // using "-" when none was typed. "1234BCD" has no prefix and gives "1234-BCD".
    const char* matricula;
    const char* matriculaS;
};

// A one-letter province needs a blank to fill the two-character prefix: "M 1234AB" is valid,
// "M-1234-AB" is not. The "2" formats work the other way, so "E1234BCD" is valid and "E 1234BCD"
// is not. Lower case is refused, not converted.
const MatCase kCases[] = {
    {"MA-1234-AB", true, true, 0, "11", "MA", "MA1234AB", "MA-1234-AB"},
    {"MA1234AB", true, true, 0, "11", "MA", "MA1234AB", "MA-1234-AB"},
    {"MA-1234AB", true, true, 0, "11", "MA", "MA1234AB", "MA-1234-AB"},
    {"M-1234-AB", true, false, 0, "", "", "M1234AB", "M-1234-AB"},
    {"M 1234AB", true, true, 0, "11", "M", "M 1234AB", "M -1234-AB"},
    {"1234BCD", true, true, 0, "2N", "", "1234BCD", "1234-BCD"},
    {"E1234BCD", true, true, 0, "2E", "", "E1234BCD", "E-1234-BCD"},
    {"E-1234-BCD", true, true, 0, "2E", "", "E1234BCD", "E-1234-BCD"},
    {"R1234BCD", true, true, 0, "2R", "", "R1234BCD", "R-1234-BCD"},
    {"C1234BCD", true, true, 0, "2C", "", "C1234BCD", "C-1234-BCD"},
    {"H1234BCD", true, false, 0, "", "", "H1234BCD", "H-1234-BCD"},
    {"E 1234BCD", true, false, 0, "", "", "E 1234BCD", "E -1234-BCD"},
    {"1234B D", true, false, 0, "", "", "1234B D", "1234-B D"},
    {"1234-BCD", false, false, 3, "", "", "", ""},
    {"-1234BCD", false, false, 1, "", "", "", ""},
    {" -1234BCD", false, false, 1, "", "", "", ""},
    {"1234 BCD", false, false, 4, "", "", "", ""},
    {"ma1234ab", false, false, 1, "", "", "", ""},
    {"XX-1234-AB", true, false, 0, "11", "", "XX1234AB", "XX-1234-AB"},
    {"MA-12345-VE", true, true, 0, "14", "MA", "MA12345VE", "MA-12345-VE"},
    {"MA-12345-R", true, true, 0, "15", "MA", "MA12345R", "MA-12345-R"},
    {"MA-12345-A", true, true, 0, "12", "MA", "MA12345A", "MA-12345-A"},
    {"MA-123456", true, true, 0, "13", "MA", "MA123456", "MA-123456"},
    {"GC-123456", true, true, 0, "13", "GC", "GC123456", "GC-123456"},
    {"C -123456", true, true, 0, "13", "C", "C 123456", "C -123456"},
    {"MA-1234567", false, false, 3, "", "", "", ""},
    {"ABC1234", false, false, 2, "", "", "", ""},
    {"1234BC", true, false, 0, "", "", "1234BC", "1234-BC"},
    {"MA/1234/AB", false, false, 1, "", "", "", ""},
    {"MA-1234-ABCD", false, false, 4, "", "", "", ""},
};

TEST(ValMatricula, RecognisesFormats) {
    for (const MatCase& c : kCases) {
        SCOPED_TRACE(c.in);
        clsValMatricula v;
        v.strValor(QString::fromLatin1(c.in));
        // The text is handed back as typed, even when the analysis refuses it.
        EXPECT_EQ(v.strValor(), QLatin1String(c.in));
        EXPECT_EQ(v.booFmt_Correcto(), c.fmt);
        EXPECT_EQ(v.booVal_Correcto(), c.val);
        EXPECT_EQ(v.intError(), c.error);
        EXPECT_EQ(v.strFormato(), QLatin1String(c.formato));
        EXPECT_EQ(v.strProvincia(), QLatin1String(c.provincia));
        EXPECT_EQ(v.strMatricula(), QLatin1String(c.matricula));
        EXPECT_EQ(v.strMatriculaS(), QLatin1String(c.matriculaS));
    }
}

TEST(ValMatricula, ReportsParts) {
    clsValMatricula v;
    v.strValor(QStringLiteral("M 1234AB"));
    // The filling blank belongs to the prefix and counts in its length.
    EXPECT_EQ(v.strPrefijo(), QStringLiteral("M "));
    EXPECT_EQ(v.intNum_Car_Prefijo(), 2);
    EXPECT_TRUE(v.booHay_Espacio_Prefijo());
    EXPECT_EQ(v.strDigitos(), QStringLiteral("1234"));
    EXPECT_EQ(v.intNum_Digitos(), 4);
    EXPECT_EQ(v.strSufijo(), QStringLiteral("AB"));
    EXPECT_EQ(v.intNum_Car_Sufijo(), 2);
    EXPECT_FALSE(v.booHay_Espacio_Sufijo());
    EXPECT_FALSE(v.booHay_Separador());
    // "0" marks an analysed plate without separator, unlike the empty string reported when no text
    // is held.
    EXPECT_EQ(v.strSeparador(), QStringLiteral("0"));

    // Reusing the object shows that the separator and blank flags are set afresh by each analysis.
    v.strValor(QStringLiteral("MA-1234-AB"));
    EXPECT_TRUE(v.booHay_Separador());
    EXPECT_EQ(v.strSeparador(), QStringLiteral("-"));
    EXPECT_FALSE(v.booHay_Espacio_Prefijo());
}

TEST(ValMatricula, AnySeparatorWhenSetIsEmpty) {
    clsValMatricula v;
    v.strValor(QStringLiteral("MA/1234/AB"));
    EXPECT_EQ(v.intError(), 1);
    // Changing the set analyses the held text again, so the error goes away without a new
    // assignment, and strMatriculaS then keeps the typed "/".
    v.strSeparadores_Validos(QString());
    EXPECT_EQ(v.intError(), 0);
    EXPECT_EQ(v.strFormato(), QStringLiteral("11"));
    EXPECT_TRUE(v.booVal_Correcto());
    EXPECT_EQ(v.strMatriculaS(), QStringLiteral("MA/1234/AB"));
}

// The parts are cleared, but format and province still describe the earlier plate. Check
// booFmt_Correcto before trusting either.
TEST(ValMatricula, EmptyTextKeepsFormatAndProvinceOfLastAnalysis) {
    clsValMatricula v;
    v.strValor(QStringLiteral("MA-1234-AB"));
    v.strValor(QString());
    EXPECT_FALSE(v.booFmt_Correcto());
    EXPECT_EQ(v.strMatricula(), QString());
    EXPECT_EQ(v.strMatriculaS(), QString());
    EXPECT_EQ(v.strPrefijo(), QString());
    EXPECT_EQ(v.intNum_Digitos(), 0);
    EXPECT_FALSE(v.booHay_Separador());
    EXPECT_EQ(v.strSeparador(), QString());
    EXPECT_EQ(v.strFormato(), QStringLiteral("11"));
    EXPECT_EQ(v.strProvincia(), QStringLiteral("MA"));
}

TEST(ValMatricula, KnowsEveryProvince) {
    const char* codes[] = {"VI", "AB", "A", "AL", "O", "AV", "BA", "B", "BU", "CC", "CA", "S", "CS",
                           "CR", "CO", "CU", "GI", "GR", "GU", "SS", "H", "HU", "IB", "J", "LE", "L",
                           "LU", "M", "MA", "MU", "NA", "OU", "P", "GC", "PO", "LO", "SA", "TF", "SG",
                           "SE", "SO", "T", "TE", "TO", "V", "VA", "BI", "ZA", "Z", "CE", "ML", "C"};
    // Catches a code dropped from the list by accident, which the loop could not notice.
    EXPECT_EQ(std::size(codes), 52u);
    for (const char* code : codes) {
        // Pads one-letter codes, so "A" is tested as "A 1234AB". The province must come back
        // without the blank.
        const QString prefix = QString::fromLatin1(code).leftJustified(2, u' ');
        clsValMatricula v;
        v.strValor(prefix + QStringLiteral("1234AB"));
        EXPECT_TRUE(v.booVal_Correcto()) << code;
        EXPECT_EQ(v.strProvincia(), QLatin1String(code));
    }
}

}  // namespace

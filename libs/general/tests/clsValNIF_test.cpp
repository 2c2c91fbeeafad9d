/*
 * Checks clsValNIF, which analyses Spanish tax identifiers as a person's (NIF), an entity's (CIF)
 * or either, depending on the setter used. A parameterised table compares format, validity,
 * expected control characters, error code and the full set of class predicates for each text. The
 * remaining tests cover normalising, zero filling, the choice of setter and the modes that accept
 * other values. Call order matters: some settings act on the value already held, others only on
 * texts assigned later, and assigning the same text again does nothing.
 */
#include "libs/general/clsValNIF.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

using Predicate = bool (clsValNIF::*)() const;

// Pairs a member pointer with a name, so that a failed comparison lists readable names.
struct NamedPredicate {
    const char* name;
    Predicate get;
};

// Built on the first call and kept for the whole run. A predicate missing from this list is not
// checked by any comparison of sets, so new ones have to be added here.
const std::vector<NamedPredicate>& predicates() {
    static const std::vector<NamedPredicate> all = {
        {"PFNormal", &clsValNIF::booPFNormal},
        {"PFMenorDeEdad", &clsValNIF::booPFMenorDeEdad},
        {"PFResidenteEnExtranjero", &clsValNIF::booPFResidenteEnExtranjero},
        {"PFExtranjeroConNie", &clsValNIF::booPFExtranjeroConNie},
        {"PFExtranjeroConNie_X", &clsValNIF::booPFExtranjeroConNie_X},
        {"PFExtranjeroConNie_Y", &clsValNIF::booPFExtranjeroConNie_Y},
        {"PFExtranjeroConNie_Z", &clsValNIF::booPFExtranjeroConNie_Z},
        {"PFExtranjeroConNieNoResidente", &clsValNIF::booPFExtranjeroConNieNoResidente},
        {"PFExtranjeroSinNie", &clsValNIF::booPFExtranjeroSinNie},
        {"PJSociedadAnonima", &clsValNIF::booPJSociedadAnonima},
        {"PJSociedadLimitada", &clsValNIF::booPJSociedadLimitada},
        {"PJSociedadColectiva", &clsValNIF::booPJSociedadColectiva},
        {"PJSociedadComanditaria", &clsValNIF::booPJSociedadComanditaria},
        {"PJComunidadDeBienes", &clsValNIF::booPJComunidadDeBienes},
        {"PJSociedadCooperativa", &clsValNIF::booPJSociedadCooperativa},
        {"PJAsociacion", &clsValNIF::booPJAsociacion},
        {"PJSociedadCivil", &clsValNIF::booPJSociedadCivil},
        {"PJComunidadDePropietarios", &clsValNIF::booPJComunidadDePropietarios},
        {"PJEntidadRegimenAtribucionRentas", &clsValNIF::booPJEntidadRegimenAtribucionRentas},
        {"PJEntidadNoResidente", &clsValNIF::booPJEntidadNoResidente},
        {"PJCorporacionLocal", &clsValNIF::booPJCorporacionLocal},
        {"PJOrganismoAutonomo", &clsValNIF::booPJOrganismoAutonomo},
        {"PJOrganoDeLaAdministracion", &clsValNIF::booPJOrganoDeLaAdministracion},
        {"PJOrganismoEstatalLocal", &clsValNIF::booPJOrganismoEstatalLocal},
        {"PJUnionTemporalEmpresas", &clsValNIF::booPJUnionTemporalEmpresas},
        {"PJOtrasAsociaciones", &clsValNIF::booPJOtrasAsociaciones},
        {"PJEstablecimientoNOResidente", &clsValNIF::booPJEstablecimientoNOResidente},
        {"PJInstitucionReligiosa", &clsValNIF::booPJInstitucionReligiosa},
    };
    return all;
}

// Gives the names of the predicates that read true. Comparing the whole set catches a predicate
// that is true by mistake as well as one that is missing.
std::set<std::string> truePredicates(const clsValNIF& v) {
    std::set<std::string> out;
    for (const auto& p : predicates())
        if ((v.*p.get)()) out.insert(p.name);
    return out;
}

// pf and pj tell person from entity. They follow from the form alone, so "12345678A" still counts
// as a person although its letter is wrong.
struct Case {
    const char* input;
    bool fmt;
    bool val;
    bool pf;
    bool pj;
    // The control letter the class works out, not the one typed: "12345678A" expects "Z". It stays
    // empty when the text is malformed or the number is 1.
    const char* letra;
    // Filled for entities, except those starting with N or W, which report the letter only.
    // Example: 5881850 gives 1+8+7+1+7+5+0 = 29, which needs 1 to reach the next ten, so digit "1"
    // and letter "A". A sum already on a ten gives "0" and "J".
    const char* digito;
    // A wrong control character in a person's number leaves 0, so validity must be read from val.
    // When both analyses run, the code can come from either: "A1234567D" has a correct entity
    // format, yet keeps the 4 left by the attempt to read it as a NIF.
    int error;
    // Some first letters belong to two classes, a specific one and a wider one: E and J are also
    // entities under income attribution, W is also a non-resident entity.
    std::set<std::string> kinds;  // predicates reading true
};

// Expected control characters worked out by hand: NIF letter = "TRWAGMYFPDXBNJZSQVHLCKE"[n % 23]
// (Y and Z standing for 1 and 2 in front of the seven digits); CIF: the digits of 1234567
// sum to 2+2+6+4+1+6+5 = 26 with the odd places doubled, so the control is 4 or "D".
const std::vector<Case> kCases = {
    {"12345678Z", true, true, true, false, "Z", "", 0, {"PFNormal"}},
    {"12345678A", true, false, true, false, "Z", "", 0, {"PFNormal"}},
    {"00000000T", true, true, true, false, "T", "", 0, {"PFNormal"}},
    {"00000023T", true, true, true, false, "T", "", 0, {"PFNormal"}},
    {"00000022E", true, true, true, false, "E", "", 0, {"PFNormal"}},
    {"99999999R", true, true, true, false, "R", "", 0, {"PFNormal"}},
    {"87654321X", true, true, true, false, "X", "", 0, {"PFNormal"}},
    {"X1234567L", true, true, true, false, "L", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_X"}},
    {"Y1234567X", true, true, true, false, "X", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_Y"}},
    {"Z1234567R", true, true, true, false, "R", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_Z"}},
    {"X7654321J", true, true, true, false, "J", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_X"}},
    {"Y7654321G", true, true, true, false, "G", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_Y"}},
    {"Z0000000M", true, true, true, false, "M", "", 0, {"PFExtranjeroConNie", "PFExtranjeroConNie_Z"}},
    {"K1234567L", true, true, true, false, "L", "", 0, {"PFMenorDeEdad"}},
    {"L1234567L", true, true, true, false, "L", "", 0, {"PFResidenteEnExtranjero"}},
    {"M1234567L", true, true, true, false, "L", "", 0, {"PFExtranjeroConNieNoResidente"}},
    {"T1234567L", true, true, true, false, "L", "", 0, {"PFExtranjeroSinNie"}},
    // Entities taking the control digit.
    {"A12345674", true, true, false, true, "D", "4", 0, {"PJSociedadAnonima"}},
    {"B12345674", true, true, false, true, "D", "4", 0, {"PJSociedadLimitada"}},
    {"C12345674", true, true, false, true, "D", "4", 0, {"PJSociedadColectiva"}},
    {"D12345674", true, true, false, true, "D", "4", 0, {"PJSociedadComanditaria"}},
    {"E12345674", true, true, false, true, "D", "4", 0, {"PJComunidadDeBienes", "PJEntidadRegimenAtribucionRentas"}},
    {"F12345674", true, true, false, true, "D", "4", 0, {"PJSociedadCooperativa"}},
    {"G12345674", true, true, false, true, "D", "4", 0, {"PJAsociacion"}},
    {"H12345674", true, true, false, true, "D", "4", 0, {"PJComunidadDePropietarios"}},
    {"J12345674", true, true, false, true, "D", "4", 0, {"PJSociedadCivil", "PJEntidadRegimenAtribucionRentas"}},
    {"U12345674", true, true, false, true, "D", "4", 0, {"PJUnionTemporalEmpresas"}},
    {"V12345674", true, true, false, true, "D", "4", 0, {"PJOtrasAsociaciones"}},
    {"B00000000", true, true, false, true, "J", "0", 0, {"PJSociedadLimitada"}},
    {"B58818501", true, true, false, true, "A", "1", 0, {"PJSociedadLimitada"}},
    {"G99999997", true, true, false, true, "G", "7", 0, {"PJAsociacion"}},
    {"F11111119", true, true, false, true, "I", "9", 0, {"PJSociedadCooperativa"}},
    // ... whose control letter is refused (the NIF analysis left 4: A is no person's letter).
    {"A1234567D", true, false, false, true, "D", "4", 4, {"PJSociedadAnonima"}},
    // Entities taking the control letter only.
    {"P1234567D", true, true, false, true, "D", "4", 0, {"PJCorporacionLocal", "PJOrganismoEstatalLocal"}},
    {"P12345674", true, false, false, true, "D", "4", 4, {"PJCorporacionLocal", "PJOrganismoEstatalLocal"}},
    {"Q1234567D", true, true, false, true, "D", "4", 0, {"PJOrganismoAutonomo", "PJOrganismoEstatalLocal"}},
    {"S1234567D", true, true, false, true, "D", "4", 0, {"PJOrganoDeLaAdministracion", "PJOrganismoEstatalLocal"}},
    {"R1234567D", true, true, false, true, "D", "4", 0, {"PJInstitucionReligiosa"}},
    {"R12345674", true, false, false, true, "D", "4", 4, {"PJInstitucionReligiosa"}},
    {"N1234567D", true, true, false, true, "D", "", 0, {"PJEntidadNoResidente"}},
    {"N12345674", true, false, false, true, "D", "", 4, {"PJEntidadNoResidente"}},
    {"W1234567D", true, true, false, true, "D", "", 0, {"PJEstablecimientoNOResidente", "PJEntidadNoResidente"}},
    // Malformed.
    {"00000001R", true, false, true, false, "", "", 0, {"PFNormal"}},
    {"1234567XA", false, false, false, false, "", "", 3, {}},
    {"1234567890", false, false, false, false, "", "", 1, {}},
    {"1234567", false, false, false, false, "", "", 2, {}},
    {"I12345674", false, false, false, false, "", "", 4, {}},
    {"K12345X7L", false, false, false, false, "", "", 4, {}},  // NIF stops at 5, CIF at 4
    {"  12345678z  ", true, true, true, false, "Z", "", 0, {"PFNormal"}},
    {"", false, false, false, false, "", "", 0, {}},
};

// Found by GoogleTest through argument-dependent lookup, so it has to stay in the same namespace
// as Case. Without it a failure would show the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.input << '"'; }

// Needs no members, as it only carries the parameter; the test makes its own validator.
class ValNifCase : public ::testing::TestWithParam<Case> {};

TEST_P(ValNifCase, AnalysesAsAnyKind) {
    const Case& c = GetParam();
    clsValNIF v;
    // The general setter tries both kinds, unlike strValorNIF and strValorCIF.
    v.strValor(QString::fromLatin1(c.input));
    EXPECT_EQ(v.booFmt_Correcto(), c.fmt);
    EXPECT_EQ(v.booVal_Correcto(), c.val);
    EXPECT_EQ(v.booPF(), c.pf);
    EXPECT_EQ(v.booPJ(), c.pj);
    EXPECT_EQ(v.strLetra_Control(), QLatin1String(c.letra));
    EXPECT_EQ(v.strDigito_Control(), QLatin1String(c.digito));
    EXPECT_EQ(v.intError(), c.error);
    EXPECT_EQ(truePredicates(v), c.kinds);
}

// GoogleTest wants unique names made of letters, digits and underscores. The index makes them
// unique, and other characters, such as the blanks in "  12345678z  ", are dropped. The first row
// becomes "0_12345678Z".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::to_string(info.index) + "_";
    // The cast to unsigned char is needed because isalnum is undefined for negative values other
    // than EOF.
    for (const char* p = info.param.input; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    // True when no character was kept, as for the empty input. The string already holds the index
    // and "_", so back() has something to read.
    if (name.back() == '_') name += "empty";
    return name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ValNifCase, ::testing::ValuesIn(kCases), caseName);

// Trimming and upper case belong to each assignment and do not depend on the zero filling.
TEST(ValNif, NormalisesBlanksAndCaseWithOrWithoutAutoFormat) {
    for (bool auto_ : {false, true}) {
        clsValNIF v;
        v.booAutoFormato(auto_);
        v.strValor(QStringLiteral("  12345678z "));
        EXPECT_EQ(v.strValor(), QStringLiteral("12345678Z"));
        EXPECT_TRUE(v.booVal_Correcto());
    }
}

// Zeros go in front of a number, or between a leading letter and the rest: "X123L" becomes
// "X0000123L". Nine characters are the aim, but a text of digits only is filled to eight, because
// the control letter is missing and cannot be supplied. That is why "1234" still ends in error 2.
TEST(ValNif, AutoFormatFillsZeros) {
    struct {
        const char* in;
        const char* out;
        int error;
    } cases[] = {
        {"ABCD", "A00000BCD", 5},   // NIF stops at A (no person's letter), CIF at the B in position 7
        {"1234", "00001234", 2},    // all digits: eight, still one short
        {"1234567L", "01234567L", 0},
        {"X123L", "X0000123L", 0},  // 123 % 23 = 8: the letter is P, not L
        {"123456789", "123456789", 0},  // nine characters: not filled; only the letter is wrong
    };
    for (const auto& c : cases) {
        clsValNIF v;
        v.booAutoFormato(true);
        v.strValor(QString::fromLatin1(c.in));
        EXPECT_EQ(v.strValor(), QLatin1String(c.out)) << c.in;
        // Error 0 does not mean valid here either: two of these rows have a correct form and a
        // wrong control letter.
        EXPECT_EQ(v.intError(), c.error) << c.in;
    }
    clsValNIF p;
    p.booAutoFormato(true);
    // The counterpart of "X123L": 123 % 23 = 8 points to "P", so the filled text is valid.
    p.strValor(QStringLiteral("X123P"));
    EXPECT_TRUE(p.booVal_Correcto());
}

// Filling is off by default. "ABCD" then fails on its length with error 2, whereas the filled form
// gets far enough to fail with 5.
TEST(ValNif, WithoutAutoFormatShortTextsStayAsTyped) {
    for (const char* in : {"ABCD", "1234"}) {
        clsValNIF v;
        v.strValor(QString::fromLatin1(in));
        EXPECT_EQ(v.strValor(), QLatin1String(in));
        EXPECT_EQ(v.intError(), 2);
    }
}

// The number 1 is the exception, not the remainder 1: "Z1234567R" also leaves 1 and is valid in
// the table. With no letter to compare, the format is right but the value is refused, and a
// leading X or K changes nothing.
TEST(ValNif, NumberOneGetsNoControlLetterSoNeverCorrect) {
    for (const char* in : {"00000001R", "X0000001R", "K0000001R"}) {
        clsValNIF v;
        v.strValor(QString::fromLatin1(in));
        EXPECT_TRUE(v.booFmt_Correcto()) << in;
        EXPECT_FALSE(v.booVal_Correcto()) << in;
        EXPECT_EQ(v.strLetra_Control(), QString()) << in;
    }
}

TEST(ValNif, KindIsRequestedBySetter) {
    clsValNIF nif;
    // A valid entity identifier, refused because only the NIF analysis runs and A is no person's
    // letter.
    nif.strValorNIF(QStringLiteral("A12345674"));
    EXPECT_FALSE(nif.booFmt_Correcto());
    EXPECT_EQ(nif.intError(), 4);

    clsValNIF cif;
    // The reverse case: a valid person's number refused by the entity analysis, which stops at the
    // leading digit.
    cif.strValorCIF(QStringLiteral("12345678Z"));
    EXPECT_FALSE(cif.booFmt_Correcto());
    EXPECT_EQ(cif.intError(), 3);

    clsValNIF nifDigits;
    // Gives 5 here and 4 in the table, since strValor goes on to the entity analysis, whose code
    // replaces this one.
    nifDigits.strValorNIF(QStringLiteral("K12345X7L"));
    EXPECT_EQ(nifDigits.intError(), 5);

    clsValNIF cifOk;
    cifOk.strValorCIF(QStringLiteral("A12345674"));
    EXPECT_TRUE(cifOk.booVal_Correcto());
    EXPECT_TRUE(cifOk.booPJ());
}

// On a new object strValorNIF would refuse this text with error 4. Here the text equals the one
// held, so the earlier result stands. Calling another setter is therefore not enough to have the
// same text checked as another kind.
TEST(ValNif, SameTextThroughAnotherSetterIsNotAnalysedAgain) {
    clsValNIF v;
    v.strValor(QStringLiteral("A12345674"));
    v.strValorNIF(QStringLiteral("A12345674"));
    EXPECT_TRUE(v.booPJ());
    EXPECT_TRUE(v.booVal_Correcto());
}

// A valid number is assigned first, so that a flag left uncleared would show. Empty text is
// neither correct nor an error.
TEST(ValNif, EmptyTextAnalysesNothing) {
    clsValNIF v;
    v.strValor(QStringLiteral("12345678Z"));
    v.strValor(QString());
    EXPECT_EQ(v.strValor(), QString());
    EXPECT_EQ(v.intError(), 0);
    EXPECT_FALSE(v.booFmt_Correcto());
    EXPECT_FALSE(v.booVal_Correcto());
    EXPECT_FALSE(v.booPF());
    EXPECT_FALSE(v.booPFNormal());
}

// In this mode the text is still put in upper case but not filled with zeros, although filling is
// on. No kind is assigned, so booPF and booPJ both stay false on a correct value.
TEST(ValNif, AcceptAnyModeTakesAnyNonEmptyValue) {
    clsValNIF v;
    v.booAutoFormato(true);
    v.booDesconocido(true);
    v.strValor(QStringLiteral("hello"));
    EXPECT_EQ(v.strValor(), QStringLiteral("HELLO"));
    EXPECT_TRUE(v.booFmt_Correcto());
    EXPECT_TRUE(v.booVal_Correcto());
    EXPECT_FALSE(v.booPF());
    EXPECT_FALSE(v.booPJ());
    EXPECT_EQ(v.intError(), 0);
}

// The switch works in both directions without a new assignment, unlike the revision setting tested
// below.
TEST(ValNif, SwitchingAcceptAnyModeAnalysesTheValueAgain) {
    clsValNIF v;
    v.strValor(QStringLiteral("12345678A"));
    EXPECT_FALSE(v.booVal_Correcto());
    v.booDesconocido(true);
    EXPECT_TRUE(v.booVal_Correcto());
    v.booDesconocido(false);
    EXPECT_FALSE(v.booVal_Correcto());
}

// Acceptance needs both conditions: the flag given to the constructor and a revision other than 0.
// The four rows cover their combinations.
struct TestPrefixCase {
    const char* name;
    bool testBuild;
    qint16 revision;
    bool accepted;
};

TEST(ValNif, TestPrefixAcceptedOnlyByTestBuildWithRevision) {
    const TestPrefixCase cases[] = {
        {"release build, revision 0", false, 0, false},
        {"release build, revision 1 (a setting cannot open it)", false, 1, false},
        {"test build, revision 0", true, 0, false},
        {"test build, revision 1", true, 1, true},
    };
    for (const auto& c : cases) {
        clsValNIF v(c.testBuild);
        // Has to come before the text, because a later change of revision does not analyse the
        // held value again.
        v.intAppRevision(c.revision);
        v.strValor(QStringLiteral("AZBD20578"));
        EXPECT_EQ(v.booVal_Correcto(), c.accepted) << c.name;
        if (c.accepted) {
            // strValor asks for either kind, so the accepted text counts as both person and
            // entity. No control letter is worked out for it.
            EXPECT_TRUE(v.booPF()) << c.name;
            EXPECT_TRUE(v.booPJ()) << c.name;
            EXPECT_EQ(v.strLetra_Control(), QString()) << c.name;
        }
    }
}

TEST(ValNif, TestIdentifierReportsNoClassOfPerson) {
    clsValNIF v(true);
    v.intAppRevision(1);
    // Sets PFNormal, so the empty set expected below also proves that the second assignment clears
    // the earlier class.
    v.strValor(QStringLiteral("12345678Z"));  // leaves its mark behind
    v.strValor(QStringLiteral("AZBD20578"));
    EXPECT_TRUE(v.booVal_Correcto());
    EXPECT_EQ(truePredicates(v), std::set<std::string>());

    clsValNIF nif(true);
    nif.intAppRevision(1);
    // Asked for as a NIF, the same text counts as a person only: the kind follows the setter, not
    // the text.
    nif.strValorNIF(QStringLiteral("AZBD20578"));
    EXPECT_TRUE(nif.booVal_Correcto());
    EXPECT_TRUE(nif.booPF());
    EXPECT_FALSE(nif.booPJ());
}

TEST(ValNif, RevisionActsOnLaterAssignmentsOnly) {
    clsValNIF v(true);
    v.strValor(QStringLiteral("AZBD20578"));
    v.intAppRevision(1);
    // Still the verdict reached with revision 0.
    EXPECT_FALSE(v.booVal_Correcto());
    // Differs in the last character on purpose, since assigning the same text again would be
    // skipped and keep the old verdict.
    v.strValor(QStringLiteral("AZBD20579"));
    EXPECT_TRUE(v.booVal_Correcto());
}

}  // namespace

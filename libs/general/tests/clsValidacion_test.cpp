/*
 * Checks the record that holds a validator's text and its outcome: format, value and province
 * flags, error number and changed mark. The tests play the part of the owner, which sets a text,
 * analyses it and stores the result through the setters. Two rules run through them: the value and
 * province flags read true only while the format is correct, and a text equal to the held one
 * keeps its outcome only once the changed mark has been cleared.
 */
#include "libs/general/clsValidacion.h"

#include <gtest/gtest.h>

namespace {

// Leaves the error number and the changed mark to the callers.
void expectEmptyOutcome(const clsValidacion& v) {
    EXPECT_EQ(v.strValor(), QString());
    EXPECT_FALSE(v.booFormato_Correcto());
    EXPECT_FALSE(v.booValor_Correcto());
    EXPECT_FALSE(v.booProvincia_Correcto());
}

TEST(Validacion, FreshInstanceReadsEmpty) {
    clsValidacion v;
    expectEmptyOutcome(v);
    EXPECT_EQ(v.intError(), 0);
    EXPECT_FALSE(v.booValor_Iniciado());
}

// Storing true clears the error at once, yet the flag still reads false because the format was
// never marked correct.
TEST(Validacion, CorrectValueClearsErrorButReadsFalseWithoutFormat) {
    clsValidacion v;
    v.strValor(QStringLiteral("ABC"));
    v.intError(7);
    v.booValor_Correcto(true);
    EXPECT_FALSE(v.booValor_Correcto());
    EXPECT_EQ(v.intError(), 0);
    v.intError(7);
    v.booProvincia_Correcto(true);
    EXPECT_FALSE(v.booProvincia_Correcto());
    EXPECT_EQ(v.intError(), 0);
}

// Only true clears the error; storing false keeps the 4.
TEST(Validacion, FalseValueLeavesError) {
    clsValidacion v;
    v.intError(4);
    v.booValor_Correcto(false);
    EXPECT_EQ(v.intError(), 4);
}

TEST(Validacion, FormatFalseAlsoClearsValue) {
    clsValidacion v;
    v.strValor(QStringLiteral("ABC"));
    v.booFormato_Correcto(true);
    v.booValor_Correcto(true);
    v.booFormato_Correcto(false);
    // Turning the format on again tells a cleared value from a merely hidden one: were it only
    // hidden, it would read true here.
    v.booFormato_Correcto(true);
    EXPECT_FALSE(v.booValor_Correcto());
}

// The owner analyses: format right, value wrong, error 3, changed mark cleared.
void analyse(clsValidacion& v) {
    v.booFormato_Correcto(true);
    v.intError(3);
    // This ends the analysis: from here on the same text counts as already judged.
    v.booValor_Cambiado(false);
}

TEST(Validacion, SameTextAfterAnalysisKeepsOutcome) {
    clsValidacion v;
    v.strValor(QStringLiteral("ABC"));
    analyse(v);
    v.strValor(QStringLiteral("ABC"));
    EXPECT_TRUE(v.booFormato_Correcto());
    EXPECT_EQ(v.intError(), 3);
    EXPECT_FALSE(v.booValor_Cambiado());
}

// Here the mark was never cleared, so the same text is taken as new and the stored outcome is
// dropped.
TEST(Validacion, SameTextWhileStillChangedResetsOutcome) {
    clsValidacion v;
    v.strValor(QStringLiteral("ABC"));
    v.booFormato_Correcto(true);
    v.intError(3);
    v.strValor(QStringLiteral("ABC"));
    EXPECT_FALSE(v.booFormato_Correcto());
    EXPECT_EQ(v.intError(), 0);
    EXPECT_TRUE(v.booValor_Cambiado());
}

TEST(Validacion, ComparisonIsCaseSensitive) {
    clsValidacion v;
    v.strValor(QStringLiteral("ABC"));
    analyse(v);
    v.strValor(QStringLiteral("abc"));
    EXPECT_TRUE(v.booValor_Cambiado());
    EXPECT_EQ(v.intError(), 0);
}

// Runs with the mark both off and on, as emptying the text must leave it as it was.
TEST(Validacion, EmptyTextAfterAnalysisEmptiesOutcomeAndKeepsChangedMark) {
    for (bool changed : {false, true}) {
        clsValidacion v;
        v.strValor(QStringLiteral("ABC"));
        analyse(v);
        v.booValor_Cambiado(changed);
        v.strValor(QString());
        expectEmptyOutcome(v);
        EXPECT_FALSE(v.booValor_Iniciado());
        EXPECT_EQ(v.intError(), 0);
        EXPECT_EQ(v.booValor_Cambiado(), changed);
    }
}

}  // namespace

/*
 * Checks how clsGestorVariables replaces {$NAME$} tokens with registered values, with or without a
 * numeric offset such as {$NAME-1$}. Each test registers its variables first and then passes a
 * text through strReemplazarVariables. Tokens that cannot be resolved stay in the text as they
 * were. Where a call is due to show a box, a scripted handler gets its answer beforehand and the
 * box title is checked afterwards.
 */
#include "libs/database/storage/clsGestorVariables.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

namespace {

struct Caso {
    const char* entrada;
    const char* salida;
};

TEST(clsGestorVariables, ReplacesTokensAsTheOwnerRegisteredThem) {
    clsGestorVariables variables;
    ASSERT_TRUE(variables.booAgregarVariable(QStringLiteral("EJERCICIO"), QStringLiteral("2015")));
    // Only one distinct offset per variable is resolved in a call: a repeated -1 gives 2014 both
    // times, but a -2 after a -1 stays as a token. Lookup in the text is exact, so lower case or
    // inner blanks do not match. The last case takes the comma as decimal separator: 2015 - 0,5 =
    // 2014,5.
    const Caso casos[] = {
        {"Ejercicio {$EJERCICIO$}", "Ejercicio 2015"},
        {"{$EJERCICIO$}/{$EJERCICIO$}", "2015/2015"},
        {"{$EJERCICIO-1$}", "2014"},
        {"{$EJERCICIO+1$}", "2016"},
        {"{$EJERCICIO-1$} y {$EJERCICIO-1$}", "2014 y 2014"},
        {"{$EJERCICIO-1$} y {$EJERCICIO-2$}", "2014 y {$EJERCICIO-2$}"},
        {"{$EJERCICIO$} {$EJERCICIO-1$}", "2015 2014"},
        {"{$ejercicio$}", "{$ejercicio$}"},
        {"{$ EJERCICIO $}", "{$ EJERCICIO $}"},
        {"{$OTRA$}", "{$OTRA$}"},
        {"{$EJERCICIO+A$}", "{$EJERCICIO+A$}"},
        {"{$EJERCICIO+$}", "{$EJERCICIO+$}"},
        {"Desde {$EJERCICIO sin cierre", "Desde {$EJERCICIO sin cierre"},
        {"", ""},
        {"{$EJERCICIO-0,5$}", "2014,5"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(variables.strReemplazarVariables(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida))
            << c.entrada;
    }
}

TEST(clsGestorVariables, ValueThatIsNoNumberCountsAsZero) {
    clsGestorVariables variables;
    variables.booAgregarVariable(QStringLiteral("X"), QStringLiteral("abc"));
    // The value "abc" is taken as 0, so the offset gives 0 - 1 = -1.
    EXPECT_EQ(variables.strReemplazarVariables(QStringLiteral("{$X-1$}")), QStringLiteral("-1"));
}

TEST(clsGestorVariables, OffsetsUseTheUsersDecimalSeparator) {
    vb::RegionalSettings ingles = vb::regional();
    ingles.decimal = QLatin1Char('.');
    ingles.thousands = QLatin1Char(',');
    // From here to the end of the test the point is the decimal separator: 2015 + 0.5 gives
    // 2015.5, while the offset written with a comma leaves its token untouched.
    vb::ScopedRegional regional(ingles);
    clsGestorVariables variables;
    variables.booAgregarVariable(QStringLiteral("EJERCICIO"), QStringLiteral("2015"));
    EXPECT_EQ(variables.strReemplazarVariables(QStringLiteral("{$EJERCICIO+0.5$}")), QStringLiteral("2015.5"));
    EXPECT_EQ(variables.strReemplazarVariables(QStringLiteral("{$EJERCICIO+0,5$}")), QStringLiteral("{$EJERCICIO+0,5$}"));
}

TEST(clsGestorVariables, NamesAreTrimmedAndUpperCasedAndRegisteredOnce) {
    clsGestorVariables variables;
    ASSERT_TRUE(variables.booAgregarVariable(QStringLiteral("  ejercicio "), QStringLiteral("2015")));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // The name comes down to EJERCICIO, which is already taken, so the call is refused with a box
    // and the first value, 2015, stays.
    EXPECT_FALSE(variables.booAgregarVariable(QStringLiteral("Ejercicio"), QStringLiteral("2016")));
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("booAgregarVariable"));
    EXPECT_EQ(variables.strReemplazarVariables(QStringLiteral("{$EJERCICIO$}")), QStringLiteral("2015"));
}

// The order of registration decides: a token held in the value of A is expanded when B is
// registered after A, and stays as text when B came first.
TEST(clsGestorVariables, LaterVariablesExpandTokensInEarlierValuesOnly) {
    clsGestorVariables antes;
    antes.booAgregarVariable(QStringLiteral("A"), QStringLiteral("{$B$}"));
    antes.booAgregarVariable(QStringLiteral("B"), QStringLiteral("x"));
    EXPECT_EQ(antes.strReemplazarVariables(QStringLiteral("{$A$}")), QStringLiteral("x"));

    clsGestorVariables despues;
    despues.booAgregarVariable(QStringLiteral("B"), QStringLiteral("x"));
    despues.booAgregarVariable(QStringLiteral("A"), QStringLiteral("{$B$}"));
    EXPECT_EQ(despues.strReemplazarVariables(QStringLiteral("{$A$}")), QStringLiteral("{$B$}"));
}

TEST(clsGestorVariables, FailedOffsetGivesTheInputBackUnchanged) {
    clsGestorVariables variables;
    variables.booAgregarVariable(QStringLiteral("EJERCICIO"), QStringLiteral("2015"));
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    h.answerMessage(ui::Answer::OK);
    // The plain token is replaced in the working copy, but the offset beyond
    // the number range fails: the caller gets its own text back.
    const QString entrada = QStringLiteral("{$EJERCICIO$} {$EJERCICIO+") + QString(400, QLatin1Char('9')) +
                            QStringLiteral("$}");
    EXPECT_EQ(variables.strReemplazarVariables(entrada), entrada);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, QStringLiteral("strReemplazarVariables"));
}

}  // namespace

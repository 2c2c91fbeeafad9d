// The regional check with the regional settings replaced: a comma or a point
// passes, anything else is named in the message and ends the program.
#include "common/BFG_ConfigRegional.h"

#include "platform/ui/scriptedhandler.h"
#include "platform/vb/end.h"
#include "platform/vb/regional.h"

#include <gtest/gtest.h>

namespace {

// An empty type used only as a signal. Nothing else throws it, so EXPECT_THROW cannot mistake
// another error for the end of the program.
struct FinDelPrograma {};

class ConfigRegional : public ::testing::Test {
protected:
    // The program's end becomes an exception the test can catch.
    vb::ScopedEndHook fin{[this] {
        ++finales;
        throw FinDelPrograma{};
    }};
    int finales = 0;

    // The thousands separator is the opposite mark, a comma when the decimal is a point and a
    // point in the other cases. The two are thus never equal, and the decimal separator is what
    // decides the result.
    static vb::RegionalSettings conDecimal(QChar decimal) {
        vb::RegionalSettings r;
        r.decimal = decimal;
        r.thousands = decimal == u'.' ? QLatin1Char(',') : QLatin1Char('.');
        return r;
    }
};

// No answers are queued here because no box is expected, and the counter shows that the program's
// end was not asked for.
TEST_F(ConfigRegional, CommaAndPointPassSilently) {
    for (QChar decimal : {QChar(u','), QChar(u'.')}) {
        vb::ScopedRegional regional(conDecimal(decimal));
        BFG_ConfigRegional::ComprobarConfigRegional();
    }
    EXPECT_EQ(finales, 0);
}

TEST_F(ConfigRegional, AnyOtherSeparatorIsNamedAndEndsTheProgram) {
    // A blank, a semicolon and the middle dot U+00B7. The last lies outside ASCII and must still
    // appear unchanged in the message.
    for (QChar decimal : {QChar(u' '), QChar(u';'), QChar(0x00B7)}) {
        vb::ScopedRegional regional(conDecimal(decimal));
        // A new handler for each separator keeps its message list separate, so one message per
        // round is expected, while finales belongs to the fixture and adds up to 3.
        ui::ScriptedHandler h;
        ui::ScopedHandler s(h);
        h.answerMessage(ui::Answer::OK);
        EXPECT_THROW(BFG_ConfigRegional::ComprobarConfigRegional(), FinDelPrograma);
        ASSERT_EQ(h.messages().size(), 1u);
        const ui::MessageRequest& m = h.messages()[0];
        EXPECT_EQ(m.title, "Korvanko Foru Aldundia");
        EXPECT_EQ(m.icon, ui::Icon::Critical);
        EXPECT_EQ(m.text, QStringLiteral("Revise la Configuración Regional de su equipo en el Panel de Control.\r\n"
                                         "\r\n"
                                         "  Configuración incorrecta del símbolo separador de decimales.\r\n"
                                         "  Separador   utilizado: '") +
                              decimal +
                              QStringLiteral("'\r\n"
                                             "  Separadores admitidos: ',' ó '.'"));
    }
    EXPECT_EQ(finales, 3);
}

}  // namespace

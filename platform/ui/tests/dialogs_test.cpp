/*
 * Checks the ui box functions against a ScriptedHandler: what a script answers, what is recorded,
 * and what is reported when script and requests disagree. Each test installs its handler through a
 * ScopedHandler, whose end also reports unused answers. Tests that provoke failures first create a
 * CapturedFailures, which diverts the process-wide hook into a list they can count.
 */
#include "platform/ui/dialogs.h"
#include "platform/ui/scriptedhandler.h"
#include "platform/vb/error.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Collects what the failure hook reports, in place of failing the test.
struct CapturedFailures {
    QStringList reported;
    // The hook keeps a pointer to this object, so it must outlive each report. Declared before a
    // ScopedHandler, it is destroyed after it and still catches the unused answers.
    CapturedFailures() {
        ui::ScriptedHandler::setFailureHook([this](const QString& w) { reported << w; });
    }
    ~CapturedFailures() {
        // Puts in a hook that fails the running test; the hook that was there before is not saved.
        ui::ScriptedHandler::setFailureHook([](const QString& w) { ADD_FAILURE() << w.toStdString(); });
    }
};

TEST(Dialogs, ScriptedAnswersAreRecordedInOrder) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // Messages and inputs are separate queues, so only the order of the two input answers matters
    // here. The empty optional stands for a cancelled box, which differs from an empty text.
    h.answerMessage(ui::Answer::No, "borrar").answerInput(QString("1234")).answerInput(std::nullopt);

    EXPECT_EQ(ui::msgBox("¿Desea borrar?", ui::Icon::Question, ui::Buttons::YesNo, "Borrar"), ui::Answer::No);
    EXPECT_EQ(ui::inputBox("NIF", "Cambio"), std::optional<QString>("1234"));
    EXPECT_EQ(ui::inputBox("NIF", "Cambio"), std::nullopt);

    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].title, "Borrar");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Question);
    EXPECT_EQ(h.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(h.pending(), 0);
}

TEST(Dialogs, ScriptedDialogIsNeverShown) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    QDialog dialog;
    dialog.setObjectName("F_PRUEBA");
    // The function works on the very dialog passed to execDialog, which the property read
    // afterwards proves.
    h.answerDialog([](QDialog& d) {
        d.setProperty("touched", true);
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(ui::execDialog(dialog), QDialog::Accepted);
    EXPECT_TRUE(dialog.property("touched").toBool());
    EXPECT_EQ(h.dialogs(), std::vector<QString>{"F_PRUEBA"});
}

TEST(Dialogs, UnexpectedRequestsFailAndBackOut) {
    CapturedFailures failures;
    {
        // The inner block ends the scope before the count is taken, since the unused answer is
        // reported only by the ScopedHandler's destructor.
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        EXPECT_EQ(ui::msgBox("?", ui::Icon::Question, ui::Buttons::YesNoCancel), ui::Answer::Cancel);
        EXPECT_EQ(ui::msgBox("?", ui::Icon::Question, ui::Buttons::YesNo), ui::Answer::No);
        QDialog dialog;
        EXPECT_EQ(ui::execDialog(dialog), QDialog::Rejected);
        h.answerMessage(ui::Answer::OK);  // never asked for
    }
    // Two boxes, one dialog and one report for the unused answer make four.
    EXPECT_EQ(failures.reported.size(), 4);
}

TEST(Dialogs, WrongTextIsReported) {
    CapturedFailures failures;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "esperado");
    ui::msgBox("otro texto");
    // The answer was used up in spite of the wrong text, so the mismatch is the single report.
    EXPECT_EQ(failures.reported.size(), 1);
}

TEST(Dialogs, LenientTakesDefaultButton) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.setLenient();
    // Default button 2 of Yes/No is No; the next box names none and gets its first button, Yes.
    EXPECT_EQ(ui::msgBox("?", ui::Icon::Question, ui::Buttons::YesNo, {}, 2), ui::Answer::No);
    EXPECT_EQ(ui::msgBox("?", ui::Icon::Question, ui::Buttons::YesNoCancel), ui::Answer::Yes);
    EXPECT_EQ(ui::inputBox("?", {}, "def"), std::optional<QString>("def"));
}

TEST(Dialogs, TrapErrorsShowsDescriptionUnderTitle) {
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK).answerMessage(ui::Answer::OK);

    // The callable throws, so trapErrors shows the error's text in a box and returns its second
    // argument, here false.
    const bool ok = ui::trapErrors(QStringLiteral("Asignar Valor"), false, []() -> bool {
        throw vb::Error(vb::err::TypeMismatch, QStringLiteral("No coinciden los tipos"));
    });
    EXPECT_FALSE(ok);
    const int n = ui::trapErrors(QStringLiteral("Main"), -1, []() -> int { throw std::runtime_error("boom"); });
    EXPECT_EQ(n, -1);
    // Without an exception the callable's own value comes back and no box is asked for, so the
    // count below stays at two.
    EXPECT_EQ(ui::trapErrors(QStringLiteral("Main"), -1, [] { return 7; }), 7);

    ASSERT_EQ(h.messages().size(), 2u);
    EXPECT_EQ(h.messages()[0].text, "No coinciden los tipos");
    EXPECT_EQ(h.messages()[0].title, "Asignar Valor");
    EXPECT_EQ(h.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(h.messages()[1].text, "boom");
}

}  // namespace

TEST(Dialogs, PopupMenusAreScriptedOrDismissed) {
    ui::ScriptedHandler h;
    {
        ui::ScopedHandler scope(h);
        h.answerMenu(2).answerMenu(std::nullopt);
        EXPECT_EQ(ui::popupMenu({"Ascendente", "", "Descendente"}), 2);
        EXPECT_EQ(ui::popupMenu({"Ascendente", "", "Descendente"}), std::nullopt);
        ASSERT_EQ(h.menus().size(), 2u);
        EXPECT_EQ(h.menus().at(0).items, QStringList({"Ascendente", "", "Descendente"}));
    }
    // Created only after the first scope has closed, so an answer left over from the scripted part
    // would fail the test for real.
    CapturedFailures failures;
    // The same handler again, now with an empty menu queue: the menu is reported and dismissed.
    ui::ScopedHandler scope(h);
    EXPECT_EQ(ui::popupMenu({"A"}), std::nullopt);
    EXPECT_EQ(failures.reported.size(), 1);
}

// A scripted stop ends the first wait that lasts to it, and only that one; a
// wait not scripted goes on; each wait is recorded as its last call told it.
TEST(Dialogs, WaitsGoOnUnlessAScriptedStopIsReached) {
    CapturedFailures failures;
    {
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.stopWaitingAt(200);
        auto wait = [](const char* text, int ms) { return ui::keepWaiting({"Espera", text, "Dejar", ms}); };
        // Over before the stop's time: the stop waits for a longer one.
        EXPECT_TRUE(wait("corta", 0));
        // 150 is below 200, so the stop stays queued and passes on to the next wait.
        EXPECT_TRUE(wait("corta", 150));
        EXPECT_TRUE(wait("larga", 0));
        EXPECT_TRUE(wait("larga", 100));
        // 210 reaches the stop and uses it up. The call at 220 finds no stop left, yet is refused
        // because this wait is already marked as stopped.
        EXPECT_FALSE(wait("larga", 210));
        EXPECT_FALSE(wait("larga", 220));
        // Waiting time 0 opens a new wait and lifts the stopped mark.
        EXPECT_TRUE(wait("libre", 0));
        EXPECT_TRUE(wait("libre", 5000));
        ASSERT_EQ(h.waits().size(), 3u);
        EXPECT_EQ(h.waits()[0].text, "corta");
        EXPECT_EQ(h.waits()[1].waitedMs, 220);
        EXPECT_EQ(h.waits()[2].text, "libre");
        EXPECT_EQ(h.pending(), 0);
        // Still queued when the scope closes, which gives the one report counted below.
        h.stopWaitingAt(100);  // never reached
    }
    EXPECT_EQ(failures.reported.size(), 1);
}

// Collection helpers: emptying, the two forms of the key test, and replacing
// an item in place.
#include "common/BFG_COL.h"

#include "platform/testmain/testsupport.h"
#include "platform/ui/scriptedhandler.h"

#include <gtest/gtest.h>

namespace {

// Three texts under the keys A, B and C. The order matters as well, because several tests compare
// the whole list to show that nothing moved.
vb::CollectionPtr tres() {
    auto c = vb::Collection::create();
    c->Add(QString("uno"), "A");
    c->Add(QString("dos"), "B");
    c->Add(QString("tres"), "C");
    return c;
}

using testsupport::texts;

// Emptying accepts a null collection and one that is already empty, so callers need no check of
// their own.
TEST(BFG_COL, Empties) {
    BFG_COL::VaciarColeccion(nullptr);
    auto c = tres();
    BFG_COL::VaciarColeccion(c);
    EXPECT_EQ(c->Count(), 0);
    BFG_COL::VaciarColeccion(c);
    EXPECT_EQ(c->Count(), 0);
}

TEST(BFG_COL, BothKeyTestsFindKeysInAnyCaseAndWithBlanks) {
    // Both forms have the same signature, so one loop runs the same checks on each through a
    // function pointer, with a fresh collection every time.
    for (auto prueba : {&BFG_COL::booExisteClave, &BFG_COL::booExisteClaveLectura}) {
        auto c = tres();
        EXPECT_TRUE(prueba("b", c));
        EXPECT_TRUE(prueba("  B  ", c));
        EXPECT_FALSE(prueba("D", c));
        EXPECT_EQ(texts(c), QStringList({"uno", "dos", "tres"}));  // untouched after a false answer
        EXPECT_EQ(c->KeyAt(3), "C");
    }
}

// For a null collection one form says that the key exists and the other that it does not. They are
// therefore not interchangeable where the collection may be missing.
TEST(BFG_COL, MissingCollectionAnswersDifferInTheTwoForms) {
    EXPECT_TRUE(BFG_COL::booExisteClave("A", nullptr));
    EXPECT_FALSE(BFG_COL::booExisteClaveLectura("A", nullptr));
}

// The new value takes the second place and keeps the key, although the key was given in lower
// case. Removing and adding at the end would change the order.
TEST(BFG_COL, ReplacesInPlace) {
    auto c = tres();
    BFG_COL::SustituirElementoConClave(c, "b", "nuevo");
    EXPECT_EQ(texts(c), QStringList({"uno", "nuevo", "tres"}));
    EXPECT_EQ(c->Item("B").toString(), "nuevo");
}

// One failed replacement shows four boxes in a row, so four answers are queued before the call.
TEST(BFG_COL, ReplacingAMissingKeyShowsFourBoxesAndChangesNothing) {
    ui::ScriptedHandler h;
    ui::ScopedHandler s(h);
    for (int i = 0; i < 4; ++i) h.answerMessage(ui::Answer::OK);
    auto c = tres();
    BFG_COL::SustituirElementoConClave(c, "Z", "nuevo");
    EXPECT_EQ(texts(c), QStringList({"uno", "dos", "tres"}));
    ASSERT_EQ(h.messages().size(), 4u);
    for (const auto& m : h.messages()) {
        EXPECT_EQ(m.title, "SustituirElementoConClave");
        EXPECT_EQ(m.icon, ui::Icon::Information);
    }
}

}  // namespace

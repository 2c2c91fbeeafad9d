/*
 * Pins the base observer classes as inert: after adding an observer, marking a change and
 * notifying, nothing is counted or flagged.
 */
#include "libs/general/iObservable.h"

#include <gtest/gtest.h>

namespace {

TEST(iObservable, theLibrarysOwnClassesDoNothing) {
    iObservable sujeto;
    auto observador = std::make_shared<iObserver>();
    sujeto.addObserver(observador, QStringLiteral("uno"));
    sujeto.setChanged();
    sujeto.notifyObservers();
    EXPECT_EQ(sujeto.countObserver(), 0);
    EXPECT_FALSE(sujeto.hasChanged());
    observador->obsUpdate();
}

}  // namespace

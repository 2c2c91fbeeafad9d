/*
 * Checks the conversion both ways at 15 twips a pixel: 22.5 twips are 1.5 pixels and give 2, while
 * 22.4 gives 1.
 */
#include "common/Twips.h"

#include <gtest/gtest.h>

TEST(Twips, ConvertsAtFifteenTwipsAPixelRoundingHalvesAway) {
    struct Caso { double twips; int pixeles; };
    const Caso casos[] = {{0, 0}, {15, 1}, {7, 0}, {7.5, 1}, {22.4, 1}, {22.5, 2}, {4800, 320}, {-7.5, -1}};
    for (const auto& c : casos) EXPECT_EQ(Twips::aPixeles(c.twips), c.pixeles) << c.twips;
    EXPECT_EQ(Twips::aTwips(320), 4800.0);
    EXPECT_EQ(Twips::aPixeles(9000, 6000), QSize(600, 400));
}

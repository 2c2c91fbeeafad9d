// Units and fonts: the Windows faces that pages ask for measure as on Windows.
#include "platform/print/fontmap.h"
#include "platform/print/surface.h"
#include "platform/print/units.h"
#include "platform/vb/error.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using print::ScaleMode;
using print::Surface;
using print::Target;

// Each case writes one inch, 1440 twips, in another unit, and the conversion is checked in both
// directions. With 600 passed as the dpi, 600 pixels make the inch.
TEST(UnitsTest, EveryScaleModeConvertsToTwips) {
    struct Case {
        ScaleMode mode;
        double value;
        double twips;
    };
    const Case cases[] = {
        {ScaleMode::Twips, 1440, 1440},       {ScaleMode::Points, 72, 1440},
        {ScaleMode::Inches, 1, 1440},         {ScaleMode::Millimetres, 25.4, 1440},
        {ScaleMode::Centimetres, 2.54, 1440}, {ScaleMode::Pixels, 600, 1440},  // at 600 dpi
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(print::units::toTwips(c.value, c.mode, 600), c.twips, 1e-9) << int(c.mode);
        EXPECT_NEAR(print::units::fromTwips(c.twips, c.mode, 600), c.value, 1e-9) << int(c.mode);
    }
}

// Sizes are reported in the current scale mode while the sheet itself stays the same: its 210 mm
// read as 11905.5 twips at first and as 210 after the switch.
TEST(UnitsTest, ASurfaceMeasuresItsPageInItsScaleMode) {
    Surface s(Target::pdf(QStringLiteral("unused.pdf")));
    EXPECT_NEAR(s.scaleWidth(), 210 * 1440 / 25.4, 0.5);  // A4, whole sheet
    s.setScaleMode(ScaleMode::Millimetres);
    EXPECT_NEAR(s.scaleWidth(), 210, 0.01);
    EXPECT_NEAR(s.scaleHeight(), 297, 0.01);
    // Nothing is drawn yet, so the turn applies to the current page and swaps 210 and 297 at once.
    s.setOrientation(print::Orientation::Landscape);
    EXPECT_NEAR(s.scaleWidth(), 297, 0.01);
    // The position is a place on the page, not a bare number: 10 set in millimetres reads back as
    // 566.9 twips.
    s.setCurrentX(10);
    s.setScaleMode(ScaleMode::Twips);
    EXPECT_NEAR(s.currentX(), 10 * 1440 / 25.4, 1e-9);
}

// Advance widths of the Windows fonts, in font units of 2048 to the em, summed for
// "Hello" (H e l l o); Courier New gives every character 1229.
TEST(FontsTest, TheWindowsFacesMeasureWithTheirOwnWidths) {
    struct Case {
        const char* font;
        bool bold;
        double units;  // of 2048
    };
    const Case cases[] = {
        {"Arial", false, 1479 + 1139 + 455 + 455 + 1139},
        {"Times New Roman", false, 1479 + 909 + 569 + 569 + 1024},
        {"Courier New", false, 5 * 1229},
        {"Courier New", true, 5 * 1229},
        {"courier new  ", false, 5 * 1229},  // names compare without case or blanks
    };
    Surface s(Target::picture());
    s.setFontSize(10);
    // The weight is set for every case because the surface keeps its font between them, and the
    // bold case is followed by a regular one.
    for (const auto& c : cases) {
        s.setFontName(QString::fromLatin1(c.font));
        s.setFontBold(c.bold);
        // At 10 points the em is 200 twips, so Arial's 4667 units come to 4667 / 2048 * 200 =
        // 455.8 twips.
        EXPECT_NEAR(s.textWidth(QStringLiteral("Hello")), c.units / 2048 * 200, 0.5) << c.font;
    }
}

TEST(FontsTest, LineHeightIsTheFontsAscentAndDescent) {
    // Arial: 1854 above and 434 below the baseline, of 2048.
    Surface s(Target::picture());
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(10);
    // 2288 / 2048 * 200 = 223.4 twips; at 20 points, further down, the em is 400 and the height
    // 446.9.
    EXPECT_NEAR(s.textHeight(QStringLiteral("[")), (1854.0 + 434) / 2048 * 200, 1.0);
    EXPECT_NEAR(s.textHeight(QStringLiteral("a\nb")), 2 * s.textHeight(QStringLiteral("a")), 1e-9);
    s.setFontSize(20);
    EXPECT_NEAR(s.textHeight(QStringLiteral("[")), (1854.0 + 434) / 2048 * 400, 1.0);
}

// A known face is reported by the name asked for, capitals included, and an unknown one as Arial.
// QFontInfo tells which installed family Qt really matched, so the Liberation families must be
// present where the test runs.
TEST(FontsTest, TheDeviceReportsTheFaceItUses) {
    struct Case {
        const char* asked;
        const char* reported;
        const char* family;
    };
    const Case cases[] = {
        {"Courier New", "Courier New", "Liberation Mono"},
        {"COURIER", "COURIER", "Liberation Mono"},
        {"Times New Roman", "Times New Roman", "Liberation Serif"},
        {"MS Sans Serif", "MS Sans Serif", "Liberation Sans"},
        {"Impact", "Impact", "Liberation Sans Narrow"},
        {"No Such Face 42", "Arial", "Liberation Sans"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print::FontMap::reportedName(QString::fromLatin1(c.asked)), QString::fromLatin1(c.reported)) << c.asked;
        const QFont f = print::FontMap::font({QString::fromLatin1(c.asked), 10});
        EXPECT_EQ(QFontInfo(f).family(), QString::fromLatin1(c.family)) << c.asked;
    }
}

TEST(FontsTest, StylesReachTheFont) {
    print::FontSpec wanted{QStringLiteral("Arial"), 8.5, true, true, true, true, 0};
    const QFont f = print::FontMap::font(wanted);
    const QFontInfo info(f);
    EXPECT_TRUE(info.bold());
    EXPECT_TRUE(info.italic());
    EXPECT_TRUE(f.underline());
    EXPECT_TRUE(f.strikeOut());
    // 8.5 * 20 = 170: pixel sizes are whole numbers, and counting them in twips keeps the half
    // point.
    EXPECT_EQ(f.pixelSize(), 170);  // twips
}

// A refused size leaves the former one in force, here the 10 points a new surface starts with.
TEST(FontsTest, SizesOutOfRangeAreRefused) {
    Surface s(Target::picture());
    for (double size : {0.0, -3.0, 5000.0}) EXPECT_THROW(s.setFontSize(size), vb::Error) << size;
    EXPECT_EQ(s.fontSize(), 10.0);
}

}  // namespace

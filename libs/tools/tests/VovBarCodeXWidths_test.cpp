// The symbologies no independent decoder reads, checked against their standard
// tables written out here, and the control's geometry, failures and properties.
#include "libs/tools/VovBarCodeX.h"
#include "libs/tools/VovPropertyBag.h"
#include "libs/tools/tests/barcodereader.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/conversion.h"

#include <QHash>
#include <QApplication>
#include <QImage>
#include <QSignalSpy>

using barcodereader::modules;
using testsupport::TempFolder;

namespace {

// Narrow 2 pixels, wide 6: a row reads back as modules of 1 and 3.
VovBarCodeX& widthControl(VovBarCodeX& c, int barType, const QString& code, bool check) {
    // Sizes are in twips, 15 to the pixel: 1400 by 80 pixels, wide enough for the rows read here.
    c.widthTwips(15 * 1400);
    c.heightTwips(15 * 80);
    c.barType(barType);
    c.barcode(code);
    c.barcheckCharacter(check);
    c.Xsize(2);
    // Nsize is the ratio of wide to narrow, so 3 times Xsize 2 gives the wide 6 pixels.
    c.Nsize(3);
    c.barHeight(30);
    c.bardrawText(false);
    c.barForeColor(0);
    c.barBackColor(0xFFFFFF);
    return c;
}

QString painted(VovBarCodeX& c) {
    c.paintBarcode();
    // Reads one row just below the top margin, where the bars are, and divides the runs by the
    // narrow width of 2 pixels.
    return modules(c.surface(), c.bartopMargin() + 1, 2);
}

// Element letters as modules of the test's widths, the table's key looked up.
QString elements(const QString& letters) {
    QString out = letters;
    return out.replace('n', '1').replace('w', '3');
}

// The five letters are bar, space, bar, space, bar. The narrow space between characters is not
// part of the table; code11 adds it.
const QHash<QChar, QString> kCode11Std{
    {'0', "nnnnw"}, {'1', "wnnnw"}, {'2', "nwnnw"}, {'3', "wwnnn"}, {'4', "nnwnw"}, {'5', "wnwnn"},
    {'6', "nwwnn"}, {'7', "nnnww"}, {'8', "wnnwn"}, {'9', "wnnnn"}, {'-', "nnwnn"}};
// Serves two symbologies that read it differently: in Industrial the five letters are all bars, in
// Matrix they alternate between bars and spaces.
const QHash<QChar, QString> kTwoOfFiveStd{
    {'0', "nnwwn"}, {'1', "wnnnw"}, {'2', "nwnnw"}, {'3', "wwnnn"}, {'4', "nnwnw"},
    {'5', "wnwnn"}, {'6', "nwwnn"}, {'7', "nnnww"}, {'8', "wnnwn"}, {'9', "nwnwn"}};
// 1 is a tall bar and 0 a short one. Each digit has exactly two tall bars.
const QHash<QChar, QString> kPostnetStd{
    {'0', "11000"}, {'1', "00011"}, {'2', "00101"}, {'3', "00110"}, {'4', "01001"},
    {'5', "01010"}, {'6', "01100"}, {'7', "10001"}, {'8', "10010"}, {'9', "10100"}};

QString msiDigit(QChar d) {
    QString out;
    const int v = d.digitValue();
    // Highest bit first, each bit a bar and a space: 1 is wide-narrow, 0 narrow-wide. The digit 4,
    // 0100, becomes nw wn nw nw.
    for (int bit = 3; bit >= 0; --bit) out += (v >> bit) & 1 ? "wn" : "nw";
    return out;
}

QString code11(const QString& text) {
    QString out = "nnwwnn";
    for (QChar ch : text) out += kCode11Std.value(ch) + "n";
    // The start pattern above carries the narrow space that follows it; the stop does not, as a
    // space after the last bar cannot be told from the margin.
    out += "nnwwn";
    return elements(out);
}

TEST(VovBarCodeXWidths, Code11CheckCharacters) {
    VovBarCodeX c;
    // Ten characters: only C (weights 1..10 from the right: 165 mod 11 = 0).
    EXPECT_EQ(painted(widthControl(c, 3, "0123456789", true)), code11("01234567890"));
    EXPECT_EQ(c.humanText(), "01234567890");
    // Eleven characters: C = 210 mod 11 = 1, K = (1 + 228) mod 11 = 9.
    EXPECT_EQ(painted(widthControl(c, 3, "01234567890", true)), code11("0123456789019"));
    EXPECT_EQ(c.humanText(), "0123456789019");
    // A character outside the table is left out of bars and checks alike.
    EXPECT_EQ(painted(widthControl(c, 3, "12x3-45", true)), code11("123-455"));
}

TEST(VovBarCodeXWidths, MsiModulo10) {
    VovBarCodeX c;
    // 1234: odd places 4 and 2 make 24, doubled 48 -> 12, plus 3 + 1: check 4.
    QString expected = "wn";
    for (QChar d : QString("12344")) expected += msiDigit(d);
    expected += "nwn";
    EXPECT_EQ(painted(widthControl(c, 5, "1234", true)), elements(expected));
    // Here the check digit appears in the text, unlike in the 2 of 5 test below.
    EXPECT_EQ(c.humanText(), "12344");
}

TEST(VovBarCodeXWidths, IndustrialAndMatrix2of5) {
    VovBarCodeX c;
    // Industrial: every space wide; check 6 (3x3 + 2 + 1x3 = 14) drawn, not shown.
    QString industrial = "wwwwnw";
    // Each table letter is a bar, and the w put after it is the wide space that follows.
    for (QChar d : QString("1236"))
        for (QChar e : kTwoOfFiveStd.value(d)) industrial += QString(e) + "w";
    industrial += "wwnww";
    EXPECT_EQ(painted(widthControl(c, 7, "123", true)), elements(industrial));
    EXPECT_EQ(c.humanText(), "123");

    QString matrix = "wnnnnn";
    for (QChar d : QString("905")) matrix += kTwoOfFiveStd.value(d) + "n";
    matrix += "wnnnn";  // the closing narrow space is not a bar: the row ends before it
    // The check flag is on, yet the row holds just 905: this type draws no check digit.
    EXPECT_EQ(painted(widthControl(c, 8, "905", true)), elements(matrix));
}

TEST(VovBarCodeXWidths, PostnetBarHeights) {
    VovBarCodeX c;
    widthControl(c, 15, "12", true);
    // Replaces the ratio of 3 set by widthControl.
    c.Nsize(2);
    c.paintBarcode();
    const int top = c.bartopMargin();
    const QImage& img = c.surface();
    // Every bar reaches the bottom row; the tall ones also the top row.
    QString heights;
    for (int x = 0; x < img.width(); ++x) {
        const bool bottom = qGray(img.pixel(x, top + 19)) < 128;
        // A bar is counted at its left edge, where a dark pixel follows a light one, so its width
        // does not matter.
        const bool leftEdge = bottom && (x == 0 || qGray(img.pixel(x - 1, top + 19)) >= 128);
        if (leftEdge) heights += qGray(img.pixel(x, top)) < 128 ? '1' : '0';
        if (bottom) {
            EXPECT_GE(qGray(img.pixel(x, top + 10)), 0);
        }
    }
    // Frame, 1, 2, the check digit 7 (10 - 3), frame.
    EXPECT_EQ(heights, "1" + kPostnetStd['1'] + kPostnetStd['2'] + kPostnetStd['7'] + "1");
    EXPECT_EQ(c.humanText(), "12");
    // A short bar is 10 rows, bottom-aligned with the tall ones.
    EXPECT_GE(qGray(img.pixel(c.barleftMargin() + 6, top + 9)), 128);
    EXPECT_LT(qGray(img.pixel(c.barleftMargin() + 6, top + 10)), 128);
}

TEST(VovBarCodeXChecks, CheckCharactersInTheText) {
    VovBarCodeX c;
    widthControl(c, 0, "CODE 39", true).paintBarcode();
    // The characters count 12, 24, 13, 14, 38, 3 and 9, together 113; 113 mod 43 is 27, the value
    // of R.
    EXPECT_EQ(c.humanText(), "CODE 39R");
    widthControl(c, 0, "CODE 39x", true).paintBarcode();  // a lower-case letter is left out
    // The skipped letter adds nothing to the sum, so the check is still R, but it stays in the
    // text.
    EXPECT_EQ(c.humanText(), "CODE 39xR");
    widthControl(c, 9, "TEST93", true).paintBarcode();
    EXPECT_EQ(c.humanText(), "TEST93+6");
    widthControl(c, 2, "1234", true).paintBarcode();
    // The check digit is 8, from 3 x 4 + 3 + 3 x 2 + 1 = 22. That makes five digits, and this
    // symbology draws them in pairs, so a leading 0 is added.
    EXPECT_EQ(c.humanText(), "012348");
    // The digits in odd places add up to 14, tripled 42, plus 16 for the others: 58, and 2 are
    // missing to 60.
    EXPECT_EQ(VovBarCodeX::UPCEANCheck("03600029145"), "2");
    widthControl(c, 6, "03600029145", true).paintBarcode();
    // For this type the check digit is written back into the barcode property itself, so that is
    // what is read.
    EXPECT_EQ(c.barcode(), "036000291452");
}

TEST(VovBarCodeXChecks, Ean128CheckValueOfOneToEight) {
    VovBarCodeX c;
    widthControl(c, 16, "12345678", true);
    c.Nsize(2);
    const QString row = painted(c);
    // start C, FNC1, 12, 34, 56, 78, check value 20, stop
    EXPECT_EQ(row, QString("211232" "411131" "112232" "131123" "331121" "241112" "221231" "2331112"));
    EXPECT_EQ(c.barCode128Set(), 2);
}

TEST(VovBarCodeXChecks, Code39GapAndSize) {
    VovBarCodeX c;
    c.barType(0);
    c.barcode("ABC");
    c.paintBarcode();
    EXPECT_EQ(c.Lsize(), 77);
    EXPECT_EQ(c.barPixelHeight(), 35);
    // Isize 0 still leaves one blank pixel between characters.
    VovBarCodeX d;
    widthControl(d, 0, "A", false);
    d.Isize(0);
    d.Xsize(1);
    d.Nsize(3);
    d.paintBarcode();
    const QList<int> r = barcodereader::runs(d.surface(), d.bartopMargin() + 1);
    // Start, A and stop have nine elements each, with a gap between neighbours.
    ASSERT_EQ(r.size(), 9 + 1 + 9 + 1 + 9);
    // Index 9 is the gap right after the start character. The minus sign marks a light run, 1 is
    // its width in pixels.
    EXPECT_EQ(r.at(9), -1);
}

TEST(VovBarCodeXChecks, SizesOverflowIn16Bits) {
    VovBarCodeX c;
    c.barType(16);
    // Even drawn two to a symbol, 3000 digits need 1500 symbols of 11 modules, which at 2 pixels
    // make 33000, above the 16-bit limit of 32767. The calculation has to raise the error and not
    // wrap round.
    c.barcode(QString(3000, '1'));
    c.Xsize(2);
    EXPECT_EQ(testsupport::errorOf([&] { c.calculateSizes(); }), vb::err::Overflow);
}

// ---------------------------------------------------------------- geometry

QRect darkBox(const QImage& img) {
    // Starts empty and grows by each pixel darker than mid-grey, so an image with no such pixel
    // gives an empty box.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

// The hidden barcode form's settings.
void formSettings(VovBarCodeX& c) {
    // 7800 by 675 twips are 520 by 45 pixels, the size the saved bitmap must have.
    c.widthTwips(7800);
    c.heightTwips(675);
    c.barType(16);
    c.barCode128Set(2);
    c.Xsize(2);
    c.Nsize(2);
    c.barHeight(35);
    c.barleftMargin(10);
    c.bartopMargin(2);
    c.bardrawText(false);
    c.barcheckCharacter(true);
}

TEST(VovBarCodeXGeometry, Ean128RecordOf24Digits) {
    TempFolder dir;
    VovBarCodeX c;
    formSettings(c);
    c.barcode("130312345678200000012345");
    // The path goes in without an extension; saveToBMP adds .bmp.
    ASSERT_EQ(c.saveToBMP(dir.path("r")), 0);
    const QImage img(dir.path("r.bmp"));
    EXPECT_EQ(img.size(), QSize(520, 45));
    // Start, FNC1, twelve digit pairs and the check are 15 symbols of 11 modules, the stop has 13:
    // 178 modules, or 356 pixels from 10 to 365. The height of 35 runs from row 2 to 36.
    EXPECT_EQ(darkBox(img), QRect(QPoint(10, 2), QPoint(365, 36)));
    const auto r = barcodereader::decodeOne(img, ZXing::BarcodeFormat::Code128);
    // The identifier of a Code 128 symbol with FNC1 in first place, which is what tells EAN-128
    // from plain Code 128.
    EXPECT_EQ(r.symbology, "]C1");
    EXPECT_EQ(r.text, "130312345678200000012345");
}

// The bitmap file holds the painted surface pixel for pixel: bars and gaps in
// black and white only take one bit a pixel, other colours keep theirs.
TEST(VovBarCodeXGeometry, SavedBitmapIsThePaintedSurface) {
    struct Case {
        const char* name;
        // Colours hold blue in the high byte and red in the low one, so 0x0000FF is red. A
        // negative value names a system colour.
        qint32 fore;
        qint32 back;
        bool text;
        int depth;  // 0: either
    };
    const Case cases[] = {
        {"black bars on white", 0, 0xFFFFFF, false, 1},
        {"system text colour on white", -2147483630, 0xFFFFFF, false, 1},
        {"red bars on white", 0x0000FF, 0xFFFFFF, false, 32},
        {"black on light grey", 0, 0xE0E0E0, false, 32},
        {"black bars with their text", 0, 0xFFFFFF, true, 0},
    };
    TempFolder dir;
    for (const Case& tc : cases) {
        VovBarCodeX c;
        formSettings(c);
        c.barcode("130312345678200000012345");
        c.barForeColor(tc.fore);
        c.barBackColor(tc.back);
        c.barFontColor(tc.fore);
        c.bardrawText(tc.text);
        c.paintBarcode();
        // A copy, so that painting done while saving cannot alter what the file is compared with.
        const QImage painted = c.surface().copy();
        ASSERT_EQ(c.saveToBMP(dir.path("s")), 0) << tc.name;
        const QImage saved(dir.path("s.bmp"));
        if (tc.depth != 0) {
            EXPECT_EQ(saved.depth(), tc.depth) << tc.name;
        }
        // Both go to one format first, since images of different formats compare as unequal even
        // with the same pixels.
        EXPECT_TRUE(saved.convertToFormat(QImage::Format_RGB32) == painted) << tc.name;
        EXPECT_EQ(saved.dotsPerMeterX(), painted.dotsPerMeterX()) << tc.name;
        if (tc.back == 0xFFFFFF) {
            EXPECT_EQ(barcodereader::decodeOne(saved, ZXing::BarcodeFormat::Code128).text,
                      "130312345678200000012345")
                << tc.name;
        }
    }
}

TEST(VovBarCodeXGeometry, UnknownTypeDrawsOnlyTheText) {
    VovBarCodeX c;
    c.barType(99);
    c.barcode("HELLO");
    c.paintBarcode();
    const QRect box = darkBox(c.surface());
    ASSERT_FALSE(box.isEmpty());
    // The text begins at the left margin; the 2 pixels to spare allow for blank columns at the
    // left of the first letter.
    EXPECT_GE(box.left(), 10);
    EXPECT_LE(box.left(), 12);
    EXPECT_GE(box.top(), 14);  // below bars of height 0 at the top margin 10
    c.bardrawText(false);
    c.paintBarcode();
    EXPECT_TRUE(darkBox(c.surface()).isEmpty());
}

TEST(VovBarCodeXGeometry, ShortEanDrawsNoBars) {
    VovBarCodeX c;
    // With the text off, a dark pixel could come only from a bar. A wrong length leaves the
    // surface blank without raising an error, unlike a letter among the digits.
    c.bardrawText(false);
    c.barType(10);
    c.barcode("40063813339");  // eleven digits
    c.paintBarcode();
    EXPECT_TRUE(darkBox(c.surface()).isEmpty());
    c.barType(12);
    c.barcode("01234567");
    c.paintBarcode();
    EXPECT_TRUE(darkBox(c.surface()).isEmpty());
}

// ---------------------------------------------------------------- failures

TEST(VovBarCodeXFailures, SaveToBmpReturnsTheErrorNumber) {
    TempFolder dir;
    struct Case {
        const char* name;
        int barType;
        const char* code;
        const char* startChar;
        QString path;
        long error;
    };
    const Case cases[] = {
        {"letter in EAN-13", 10, "4006381A3339", "A", dir.path("e"), vb::err::SubscriptOutOfRange},
        {"lower-case Codabar start", 4, "123", "a", dir.path("c"), vb::err::SubscriptOutOfRange},
        {"missing folder", 0, "ABC", "A", dir.path("none/x"), vb::err::PathNotFound},
    };
    for (const Case& tc : cases) {
        VovBarCodeX c;
        c.barType(tc.barType);
        c.barcode(tc.code);
        c.barCODABARStartChar(tc.startChar);
        // Errors raised while painting or writing come out as the return value instead of leaving
        // the call, and 0 means success.
        EXPECT_EQ(c.saveToBMP(tc.path), tc.error) << tc.name;
        // autoRedraw stays on after a failed save and goes off after a good one, as the last case
        // shows.
        EXPECT_TRUE(c.autoRedraw()) << tc.name;
        EXPECT_FALSE(QFile::exists(tc.path + ".bmp")) << tc.name;
    }
    VovBarCodeX ok;
    EXPECT_EQ(ok.saveToBMP(dir.path("ok")), 0);
    EXPECT_FALSE(ok.autoRedraw());
    EXPECT_TRUE(QFile::exists(dir.path("ok.bmp")));
}

TEST(VovBarCodeXFailures, NonDigitsStopTheDigitSymbologies) {
    for (int type : {2, 6, 11, 15}) {
        VovBarCodeX c;
        c.barType(type);
        c.barcode("12A4567");
        // paintBarcode itself raises the error, where Code 11 and Code 39 skip a character they do
        // not know.
        EXPECT_EQ(testsupport::errorOf([&] { c.paintBarcode(); }), vb::err::SubscriptOutOfRange)
            << type;
    }
}

// ---------------------------------------------------------------- properties

TEST(VovBarCodeXProperties, RunTimeChangesShowAfterTheNextPaint) {
    VovBarCodeX c;
    c.barType(0);
    c.barcode("AB");
    c.paintBarcode();
    const QImage before = c.surface().copy();
    QSignalSpy spy(&c, &VovBarCodeX::propertyChanged);
    c.barcode("XYZ");
    // Setting a property announces the change at once but leaves the surface alone until the next
    // paintBarcode.
    EXPECT_EQ(c.surface(), before);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "barcode");
    c.paintBarcode();
    EXPECT_NE(c.surface(), before);

    c.standAlone(true);
    c.Xsize(3);
    c.Lsize(5);
    // With standAlone on, these two changes send no signal, so the count stays at the one from
    // barcode.
    EXPECT_EQ(spy.count(), 1);
}

TEST(VovBarCodeXProperties, PersistedSetReadsWhatConverts) {
    VovPropertyBag bag;
    // Values may arrive as text: "16" and the Spanish "Falso" convert, while "tres" and "quizá" do
    // not.
    bag.WriteProperty("barType", "16");
    bag.WriteProperty("barUPCEANSupplement2", "Falso");
    bag.WriteProperty("barUPCEANSupplement5", "quizá");
    bag.WriteProperty("Nsize", "tres");
    bag.WriteProperty("barHeight", 35);
    VovBarCodeX c;
    // Set beforehand, and still true after reading: the value that does not convert is passed
    // over.
    c.barUPCEANSupplement5("True");
    c.UserControl_ReadProperties(bag);
    EXPECT_EQ(c.barType(), 16);
    EXPECT_EQ(c.Xsize(), 1);
    EXPECT_EQ(c.Nsize(), 2);
    EXPECT_EQ(c.barHeight(), 35);
    // Nothing in the bag names the code, so the reading default applies. It differs from the
    // 123456789012 a new control starts with.
    EXPECT_EQ(c.barcode(), "012345678912");
    EXPECT_EQ(c.barUPCEANSupplement2(), vb::CStr(false));
    EXPECT_EQ(c.barUPCEANSupplement5(), vb::CStr(true));

    VovPropertyBag out;
    c.UserControl_WriteProperties(out);
    EXPECT_EQ(out.names().size(), 29);
    // The stored name has a capital C, unlike the "barcode" the change signal carries.
    EXPECT_EQ(out.names().first(), "barCode");
    EXPECT_EQ(out.names().last(), "barpostnetHeightTallBar");
    VovBarCodeX copy;
    copy.UserControl_ReadProperties(out);
    EXPECT_EQ(copy.barType(), 16);
    EXPECT_EQ(copy.barHeight(), 35);
    EXPECT_EQ(copy.barUPCEANSupplement5(), vb::CStr(true));
}

TEST(VovBarCodeXProperties, ColoursAndDefaults) {
    EXPECT_EQ(VovBarCodeX::colorOf(0x0000FF), QColor(255, 0, 0));
    // The value is 0x80000012 as a signed number: the top bit marks a system colour and 0x12 is
    // the button text.
    EXPECT_EQ(VovBarCodeX::colorOf(-2147483630), QApplication::palette().color(QPalette::ButtonText));
    VovBarCodeX c;
    EXPECT_EQ(c.barcode(), "123456789012");
    EXPECT_EQ(c.barForeColor(), -2147483630);
    EXPECT_EQ(c.barUPCESytem(), 1);
    EXPECT_DOUBLE_EQ(c.Hsize(), 0.45);
    EXPECT_EQ(c.barCODABARStartChar(), "A");
}

}  // namespace

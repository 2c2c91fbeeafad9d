/*
 * Draws one barcode per table row with a VovBarCodeX, saves it as a bitmap and reads it back with
 * an independent decoder. A row supplies the symbology number, the data to encode, the
 * check-character switch and the text the decoder must return. The shared sizes go in first, then
 * the row's values, then its optional setup, so later steps can override earlier ones. The picture
 * travels through a file in a temporary folder, which means that saving is tested along with
 * drawing.
 */
#include "libs/tools/VovBarCodeX.h"
#include "libs/tools/VovPropertyBag.h"
#include "libs/tools/tests/barcodereader.h"
#include "platform/testmain/testsupport.h"

#include <QImage>
#include <QSignalSpy>

#include <functional>

using barcodereader::decodeOne;
using testsupport::TempFolder;
using ZXing::BarcodeFormat;

namespace {

// A control as wide as a long symbol, set up by the case, saved and read back.
struct Drawn {
    // Starts at a value other than 0, the result the cases take as a successful save.
    qint16 result = -1;
    QImage image;
};

// The name goes to saveToBMP without an extension, while the image is loaded from the name plus
// ".bmp", so the helper relies on the control adding that ending. The save has to come first.
// Callers should check result before using image, because QImage gives a null image when it cannot
// load the file.
Drawn draw(VovBarCodeX& c, const TempFolder& dir, const QString& name = QStringLiteral("code")) {
    Drawn d;
    d.result = c.saveToBMP(dir.path(name));
    d.image = QImage(dir.path(name + ".bmp"));
    return d;
}

// At 15 twips to the pixel this asks for 900 by 120 pixels.
void wide(VovBarCodeX& c) {
    c.widthTwips(15 * 900);
    c.heightTwips(15 * 120);
    c.barleftMargin(30);
    c.Xsize(2);
}

// barcode is what the control receives and text is what the decoder must report. They differ where
// the symbol gains a check character, a padding digit or an add-on. setup and hints may stay
// empty, since both are tested before being called.
struct DecodeCase {
    const char* name;
    int barType;
    const char* barcode;
    bool check;
    BarcodeFormat format;
    const char* text;
    std::function<void(VovBarCodeX&)> setup;
    std::function<void(ZXing::DecodeHints&)> hints;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, ReadsBackWhatWasDrawn) {
    const DecodeCase& tc = GetParam();
    TempFolder dir;
    VovBarCodeX c;
    wide(c);
    c.barType(tc.barType);
    c.barcode(QString::fromLatin1(tc.barcode));
    c.barcheckCharacter(tc.check);
    // Runs last before drawing so that a row can replace the common settings. The test for
    // emptiness is needed because calling an empty std::function throws.
    if (tc.setup) tc.setup(c);
    const Drawn d = draw(c, dir);
    // Stops the case here if saving failed, so that a save error is not reported as a decoding
    // error.
    ASSERT_EQ(d.result, 0);
    // The decoder is limited to the row's own format, so a symbol of another symbology does not
    // count. If nothing is read, decodeOne returns an empty text and the comparison below fails.
    const auto r = decodeOne(d.image, tc.format, tc.hints);
    EXPECT_EQ(r.text, QString::fromLatin1(tc.text)) << tc.name;
}

const auto extended39 = [](ZXing::DecodeHints& h) { h.setTryCode39ExtendedMode(true); };
// With Require, an EAN symbol is accepted only when its add-on is read too.
const auto addOn = [](ZXing::DecodeHints& h) { h.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Require); };

// Some expected texts can be worked out by hand. Code 39 adds up C12 O24 D13 E14 blank38 3 9 to
// 113, and 113 mod 43 is 27, which is R. Interleaved 2 of 5 weighs 1234 as 4*3+3+2*3+1 = 22,
// giving check digit 8, and a leading 0 then makes the count of digits even: 012348. For UPC-E, 0
// 42100 00526 4 shortens to 0 425261 4.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, Decoding,
    ::testing::Values(
        DecodeCase{"code39", 0, "CODE 39", false, BarcodeFormat::Code39, "CODE 39", {}, {}},
        DecodeCase{"code39 check R", 0, "CODE 39", true, BarcodeFormat::Code39, "CODE 39R", {}, {}},
        DecodeCase{"code39 full ascii", 1, "Hi, x+y=1!", false, BarcodeFormat::Code39, "Hi, x+y=1!", {},
                   extended39},
        DecodeCase{"code93", 9, "TEST93", true, BarcodeFormat::Code93, "TEST93", {}, {}},
        DecodeCase{"code93 full ascii", 14, "Ab$c%d/e+f", true, BarcodeFormat::Code93, "Ab$c%d/e+f", {}, {}},
        DecodeCase{"codabar", 4, "40156", false, BarcodeFormat::Codabar, "40156",
                   [](VovBarCodeX& c) { c.Nsize(3); }, {}},
        DecodeCase{"codabar with check", 4, "40156", true, BarcodeFormat::Codabar, "40156+",
                   [](VovBarCodeX& c) { c.Nsize(3); }, {}},
        DecodeCase{"interleaved 2 of 5", 2, "1234", true, BarcodeFormat::ITF, "012348",
                   [](VovBarCodeX& c) { c.Nsize(3); }, {}},
        DecodeCase{"interleaved 2 of 5 no check", 2, "12345", false, BarcodeFormat::ITF, "012345",
                   [](VovBarCodeX& c) { c.Nsize(3); }, {}},
        DecodeCase{"ean13", 10, "400638133393", true, BarcodeFormat::EAN13, "4006381333931", {}, {}},
        DecodeCase{"ean8", 11, "5512345", true, BarcodeFormat::EAN8, "55123457", {}, {}},
        DecodeCase{"upca", 6, "03600029145", true, BarcodeFormat::UPCA, "036000291452", {}, {}},
        DecodeCase{"upce", 12, "042100005264", true, BarcodeFormat::UPCE, "04252614",
                   [](VovBarCodeX& c) { c.barUPCESytem(0); }, {}},
        DecodeCase{"ean13 + 2", 10, "4006381333931", true, BarcodeFormat::EAN13, "4006381333931 05",
                   [](VovBarCodeX& c) {
                       c.barUPCEANSupplement2("True");
                       // Passed as text so that the leading zero survives. The expected result has
                       // the add-on after the main number and one blank.
                       c.barsupplement("05");
                       c.barsupSeparation(20);
                   },
                   addOn},
        DecodeCase{"ean13 + 5", 10, "4006381333931", true, BarcodeFormat::EAN13, "4006381333931 52495",
                   [](VovBarCodeX& c) {
                       c.barUPCEANSupplement5("True");
                       c.barsupplement("52495");
                       c.barsupSeparation(20);
                   },
                   addOn},
        DecodeCase{"code128 set A", 13, "ABC\x01" "12", true, BarcodeFormat::Code128, "ABC\x01" "12",
                   [](VovBarCodeX& c) { c.barCode128Set(0); }, {}},
        DecodeCase{"code128 set B", 13, "Hello 128", true, BarcodeFormat::Code128, "Hello 128",
                   [](VovBarCodeX& c) { c.barCode128Set(1); }, {}},
        DecodeCase{"code128 set C", 13, "123456", true, BarcodeFormat::Code128, "123456",
                   [](VovBarCodeX& c) { c.barCode128Set(2); }, {}},
        DecodeCase{"code128 set C odd", 13, "123", true, BarcodeFormat::Code128, "123",
                   [](VovBarCodeX& c) { c.barCode128Set(2); }, {}},
        DecodeCase{"ean128 digits", 16, "12345678", true, BarcodeFormat::Code128, "12345678", {}, {}},
        DecodeCase{"ean128 12A", 16, "12A", true, BarcodeFormat::Code128, "12A", {}, {}},
        DecodeCase{"ean128 A1234", 16, "A1234", true, BarcodeFormat::Code128, "A1234", {}, {}},
        DecodeCase{"ean128 A12345", 16, "A12345", true, BarcodeFormat::Code128, "A12345", {}, {}},
        DecodeCase{"ean128 odd digit", 16, "123B45", true, BarcodeFormat::Code128, "123B45", {}, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // googletest allows only letters, digits and underscores in these names, so "code39 check
        // R" becomes code39_check_R. Names that differ only in punctuation would collide.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace

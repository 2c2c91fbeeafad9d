/*
 * Checks the PDF417 encoder by a round trip: generated bytes are planned into blocks, written as
 * bitmaps, and read back by an independent decoder, zxing-cpp. The remaining tests cover the
 * security level thresholds and the refused row counts. Planning comes before writing, since
 * blocks are written by their index in the plan.
 */
#include "platform/barcode/pdf417.h"
#include "platform/testmain/testsupport.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

using testsupport::TempFolder;

namespace {

// An unreadable symbol leaves the defaults: no bytes and an index of -1, which matches no block
// number.
struct Read {
    QByteArray bytes;
    int index = -1, count = -1;
    std::string id;
};

// zxing-cpp reads the symbol scaled up: one pixel a module is below what its
// detector looks for.
Read decode(const QString& bmp) {
    const QImage img = QImage(bmp).convertToFormat(QImage::Format_Grayscale8);
    const QImage big = img.scaled(img.width() * 3, img.height() * 3);
    // The view only points at the pixels, so `big` must outlive the read; QImage pads its lines,
    // hence the explicit stride.
    ZXing::ImageView view(big.constBits(), big.width(), big.height(), ZXing::ImageFormat::Lum,
                          int(big.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::PDF417);
    hints.setTryHarder(true);
    hints.setCharacterSet("ISO-8859-1");
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    Read out;
    if (!r.isValid()) return out;
    out.bytes = QByteArray(reinterpret_cast<const char*>(r.bytes().data()), int(r.bytes().size()));
    out.index = r.sequenceIndex();
    out.count = r.sequenceSize();
    out.id = r.sequenceId();
    return out;
}

// As 131 is odd, any 256 consecutive bytes hold every value once, zero included: 7, 138, 13 and
// on.
QByteArray binary(int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) b += char((i * 131 + 7) % 256);
    return b;
}

TEST(Pdf417, SecurityLevelFollowsTheDataCodewords) {
    // At 10 percent, 80 codewords need 8 = 2^3, level 2; 81 need more than 8, so level 3.
    const struct {
        int cw, level;
    } cases[] = {{1, 2}, {80, 2}, {81, 3}, {160, 3}, {161, 4}, {320, 4}, {640, 5}, {641, 6}, {900, 6}};
    for (const auto& tc : cases) EXPECT_EQ(pdf417::securityLevel(tc.cw), tc.level) << tc.cw;
}

TEST(Pdf417, OneBlockDecodesToItsBytes) {
    TempFolder dir;
    pdf417::Encoder e;
    ASSERT_TRUE(e.setRows(24));
    const QByteArray data = binary(300);
    ASSERT_EQ(e.plan(data), 1);
    ASSERT_TRUE(e.writeBlock(0, dir.path("b1.bmp")));
    const QImage img(dir.path("b1.bmp"));
    EXPECT_EQ(img.depth(), 1);
    // 24 rows of 3 pixels plus two quiet zones of 2 make 76.
    EXPECT_EQ((img.height() - 4) / 3, 24);
    EXPECT_EQ(decode(dir.path("b1.bmp")).bytes, data);
}

TEST(Pdf417, SeveralBlocksAreMacroSegmentsOfOneFile) {
    TempFolder dir;
    pdf417::Encoder e;
    // Six rows of 30 columns hold 180 codewords at most, too few for 700 bytes.
    ASSERT_TRUE(e.setRows(6));
    const QByteArray data = binary(700);
    const int n = e.plan(data);
    ASSERT_GE(n, 2) << e.lastError().toStdString();
    QByteArray joined;
    std::string id;
    for (int i = 0; i < n; ++i) {
        const QString f = dir.path(QString("b%1.bmp").arg(i + 1));
        ASSERT_TRUE(e.writeBlock(i, f)) << e.lastError().toStdString();
        const Read r = decode(f);
        EXPECT_EQ(r.index, i);
        EXPECT_EQ(r.count, n);
        if (i == 0) id = r.id;
        EXPECT_EQ(r.id, id);
        joined += r.bytes;
    }
    EXPECT_EQ(joined, data);
}

TEST(Pdf417, RowsOutsideTheRangeAreRefused) {
    pdf417::Encoder e;
    EXPECT_FALSE(e.setRows(2));
    EXPECT_FALSE(e.setRows(91));
    EXPECT_TRUE(e.setRows(3));
    // Nothing was planned, so there is no block 0 to write.
    EXPECT_FALSE(e.writeBlock(0, "x.bmp"));
}

}  // namespace

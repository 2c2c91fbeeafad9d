// Pictures from files drawn at their place and size, checked on the rendered page.
#include "pdfprobe.h"
#include "platform/print/picture.h"
#include "platform/print/surface.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using print::Surface;
using print::Target;

constexpr int Dpi = 100;
constexpr double PxPerTwip = Dpi / 1440.0;

// A solid blue block with a white frame: the frame must not darken the page.
QImage block(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(2, 2, w - 4, h - 4, QColor(0, 0, 255));
    return image;
}

QString writeSvg(const QString& path, const QString& width, const QString& height) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 100 50\">"
                           "<rect x=\"0\" y=\"0\" width=\"100\" height=\"50\" fill=\"#0000ff\"/></svg>")
                .arg(width, height)
                .toUtf8());
    return path;
}

struct Placement {
    const char* file;
    double x, y, w, h;             // twips given to the surface (0: natural size)
    double expectW, expectH;       // twips of the blue area on the page
    int inset;                     // pixels of white frame inside the picture
};

class PictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        block(40, 20).save(dir.filePath(QStringLiteral("block.png")));
        block(40, 20).save(dir.filePath(QStringLiteral("block.bmp")));
        writeSvg(dir.filePath(QStringLiteral("form.svg")), QStringLiteral("50mm"), QStringLiteral("25mm"));
        writeSvg(dir.filePath(QStringLiteral("pixels.svg")), QStringLiteral("200"), QStringLiteral("100"));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(PictureTest, PicturesLandAtTheirPlaceAndSize) {
    // Stretched pictures keep their white frame of 2 of 40 x 20 pixels; the rest is blue.
    const std::vector<Placement> cases = {
        {"block.png", 1440, 1440, 2880, 1440, 2880, 1440, 2},
        {"block.bmp", 1440, 4320, 4000, 1000, 4000, 1000, 2},
        {"block.png", 7000, 1440, 0, 0, 600, 300, 2},                // natural: 15 twips a pixel
        {"form.svg", 1440, 7200, 0, 0, 50 * 56.6929, 25 * 56.6929, 0},  // natural: its millimetres
        {"form.svg", 7000, 7200, 1440, 2880, 1440, 2880, 0},
        {"pixels.svg", 1440, 11000, 0, 0, 3000, 1500, 0},             // CSS pixels, 96 an inch
    };
    const QString pdf = dir.filePath(QStringLiteral("pictures.pdf"));
    {
        Surface s(Target::pdf(pdf));
        for (const auto& c : cases) s.paintPicture(path(c.file), c.x, c.y, c.w, c.h);
        s.endDoc();
    }
    const QImage page = probe::renderPage(pdf, 1, Dpi);
    ASSERT_FALSE(page.isNull());
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2,%3").arg(QString::fromLatin1(c.file)).arg(c.x).arg(c.y).toStdString());
        const double insetX = c.inset * (c.expectW / 40.0), insetY = c.inset * (c.expectH / 20.0);
        const QRectF expected((c.x + insetX) * PxPerTwip, (c.y + insetY) * PxPerTwip,
                              (c.expectW - 2 * insetX) * PxPerTwip, (c.expectH - 2 * insetY) * PxPerTwip);
        const QRect area = expected.toAlignedRect().adjusted(-20, -20, 20, 20);
        const QRect ink = probe::inkBox(page, area);
        ASSERT_FALSE(ink.isNull());
        // Within one pixel at 100 dpi (a quarter of a millimetre).
        EXPECT_NEAR(ink.left(), expected.left(), 1.0);
        EXPECT_NEAR(ink.top(), expected.top(), 1.0);
        EXPECT_NEAR(ink.right() + 1, expected.right(), 1.0);
        EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), 1.0);
        const QRgb centre = page.pixel(expected.center().toPoint());
        EXPECT_LT(qRed(centre), 40);
        EXPECT_GT(qBlue(centre), 200);
    }
}

TEST_F(PictureTest, BitmapsKeepTheirExactPixelsInAPdf) {
    // Barcode bars one pixel wide must reach the PDF as they are, not blurred by
    // lossy compression: the picture taken back out of the file is the same.
    QImage bars(60, 10, QImage::Format_RGB32);
    for (int x = 0; x < bars.width(); ++x)
        for (int y = 0; y < bars.height(); ++y) bars.setPixel(x, y, (x * 7 / 3) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    bars.save(path("bars.png"));
    const QString pdf = dir.filePath(QStringLiteral("bars.pdf"));
    {
        Surface s(Target::pdf(pdf));
        s.paintPicture(path("bars.png"), 1440, 1440, 6000, 1000);
        s.endDoc();
    }
    const QList<QImage> images = probe::extractImages(pdf);
    ASSERT_EQ(images.size(), 1);
    ASSERT_EQ(images[0].size(), bars.size());
    for (int y = 0; y < bars.height(); ++y)
        for (int x = 0; x < bars.width(); ++x)
            ASSERT_EQ(qGray(images[0].pixel(x, y)), qGray(bars.pixel(x, y))) << x << "," << y;
}

// A black-and-white bitmap at one bit a pixel (as the barcodes are saved) reaches
// the PDF at one bit a pixel, whichever colour its file numbers first, and looks
// as it did; one of other colours keeps them.
TEST_F(PictureTest, OneBitBitmapsStayOneBitInAPdf) {
    struct Case {
        const char* file;
        QList<QRgb> colours;  // pixel 0, pixel 1
        int storedDepth;      // bits a pixel of the picture in the PDF
    };
    const Case cases[] = {
        {"mono.bmp", {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1},
        {"inverse.bmp", {qRgb(255, 255, 255), qRgb(0, 0, 0)}, 1},
        {"mono.png", {qRgb(0, 0, 0), qRgb(255, 255, 255)}, 1},
        {"navy.bmp", {qRgb(0, 0, 128), qRgb(255, 255, 255)}, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QImage bars(61, 10, QImage::Format_Mono);
        bars.setColorTable(c.colours);
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width(); ++x) bars.setPixel(x, y, (x * 7 / 3 + y / 5) % 2);
        ASSERT_TRUE(bars.save(path(c.file)));
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.file)));
        {
            Surface s(Target::pdf(pdf));
            s.paintPicture(path(c.file), 1440, 1440, 61 * 15, 10 * 15);
            s.endDoc();
        }
        const QList<QImage> images = probe::extractImages(pdf);
        ASSERT_EQ(images.size(), 1);
        ASSERT_EQ(images[0].size(), bars.size());
        EXPECT_EQ(images[0].depth() == 1 ? 1 : 32, c.storedDepth);
        for (int y = 0; y < bars.height(); ++y)
            for (int x = 0; x < bars.width(); ++x)
                ASSERT_EQ(images[0].pixel(x, y), bars.pixel(x, y)) << x << "," << y;
    }
}

TEST_F(PictureTest, NaturalSizesComeFromTheFile) {
    print::Picture p;
    ASSERT_TRUE(p.load(path("block.bmp")));
    EXPECT_EQ(p.pixelSize(), QSize(40, 20));
    EXPECT_EQ(p.naturalSizeTwips(), QSizeF(600, 300));
    ASSERT_TRUE(p.load(path("form.svg")));
    EXPECT_TRUE(p.isVector());
    EXPECT_NEAR(p.naturalSizeTwips().width(), 50 * 1440 / 25.4, 1e-6);
    EXPECT_NEAR(p.naturalSizeTwips().height(), 25 * 1440 / 25.4, 1e-6);
}

TEST_F(PictureTest, MissingAndUnreadableFilesRaiseTheirErrors) {
    QFile junk(path("junk.bmp"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a bitmap at all");
    junk.close();
    struct Case {
        const char* file;
        long number;
    };
    for (const Case& c : {Case{"missing.png", 53}, Case{"junk.bmp", 481}}) {
        Surface s(Target::picture(50));
        EXPECT_EQ(testsupport::errorOf([&] { s.paintPicture(path(c.file), 0, 0); }), c.number) << c.file;
        EXPECT_FALSE(s.isJobOpen()) << c.file;  // nothing was drawn: no job
    }
}

TEST_F(PictureTest, AWatermarkLeavesWhatIsBelowVisibleThroughItsWhite) {
    // A grey bar on white, painted over black text: the white does not cover the text.
    QImage mark(60, 20, QImage::Format_RGB32);
    mark.fill(Qt::white);
    QPainter(&mark).fillRect(0, 15, 60, 5, QColor(128, 128, 128));
    mark.save(path("mark.png"));
    Surface s(Target::picture(Dpi));
    s.setFontSize(20);
    s.printAt(1440, 1440, QStringLiteral("XXXX"));
    s.paintPicture(path("mark.png"), 1440, 1440, 0, 0, print::PictureMode::WhiteTransparent);
    s.endDoc();
    const QImage page = s.pictures().value(0);
    ASSERT_FALSE(page.isNull());
    const QRect text = probe::inkBox(page, QRect(100, 100, 60 * 15 * Dpi / 1440, 15 * 15 * Dpi / 1440));
    EXPECT_FALSE(text.isNull());
}

}  // namespace

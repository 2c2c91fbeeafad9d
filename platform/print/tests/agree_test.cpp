// The same drawing as pictures and as a PDF: what a preview shows is what prints.
#include "pdfprobe.h"
#include "platform/print/surface.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using print::Orientation;
using print::Surface;
using print::Target;

// Used both for the pictures and for rendering the PDF, so that their pixels compare one to one.
constexpr int Dpi = 100;

// Runs unchanged on both surfaces, so a difference in the result comes from the target.
// Coordinates are twips, the default scale: 1440 is one inch, or 100 pixels at 100 dpi.
void drawSample(Surface& s, const QString& picturePath) {
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(12);
    s.printAt(1440, 1000, QStringLiteral("Pago fraccionado 130"));
    s.setFontName(QStringLiteral("Times New Roman"));
    s.setFontBold(true);
    s.printAt(1440, 1600, QStringLiteral("Declarante: GARCÍA PÉREZ, MARÍA"));
    s.setFontBold(false);
    s.setFontName(QStringLiteral("Courier New"));
    s.setFontSize(8);
    s.setCurrentX(0);
    s.setCurrentY(2400);
    // Each row relies on print moving down one line, so an error in line height adds up over the
    // five rows.
    for (int i = 1; i <= 5; ++i) s.print(QStringLiteral("%1. línea de listado %2").arg(i, 4).arg(QString(i * 6, QLatin1Char('x'))));
    s.setDrawWidth(20);
    s.line(1440, 4000, 10000, 4000);
    s.box(1440, 4300, 5000, 5300);
    s.box(6000, 4300, 9000, 5300, true);
    s.paintPicture(picturePath, 1440, 6000, 2880, 1440);
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(14);
    s.setFontUnderline(true);
    s.printAt(1440, 8000, QStringLiteral("Subrayado"));
    s.setFontUnderline(false);
    // Counter-clockwise, so 315 slopes the text down to the right at 45 degrees.
    s.setFontRotation(315);
    s.printAt(6000, 7000, QStringLiteral("EJEMPLAR NO VÁLIDO"));
    s.setFontRotation(0);
    // The page already has drawing on it, so the change waits for the next one and must come
    // before newPage.
    s.setOrientation(Orientation::Landscape);
    s.newPage();
    s.setFontSize(10);
    s.printAt(12000, 8000, QStringLiteral("Segunda página apaisada"));
}

// Pixels darker than mid-grey that have no dark pixel within one pixel in the other image.
int unmatchedInk(const QImage& a, const QImage& b) {
    // A point outside the image counts as not dark, which lets images that differ by a pixel in
    // size be compared.
    auto dark = [](const QImage& img, int x, int y) {
        return x >= 0 && y >= 0 && x < img.width() && y < img.height() && qGray(img.pixel(x, y)) < 128;
    };
    int unmatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!dark(a, x, y)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) near = dark(b, x + dx, y + dy);
            if (!near) ++unmatched;
        }
    return unmatched;
}

int inkCount(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
}

TEST(AgreeTest, PicturesAndPdfShowTheSameDrawing) {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("block.png"));
    {
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The temporary painter ends with this statement, so the image is finished before it is
        // saved.
        QPainter(&image).fillRect(5, 5, 30, 10, Qt::black);
        image.save(png);
    }
    const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
    Surface toPdf(Target::pdf(pdf));
    drawSample(toPdf, png);
    // The job has to end before the file is read back; likewise, pictures() gives the pages of the
    // last job.
    toPdf.endDoc();
    Surface toPicture(Target::picture(Dpi));
    drawSample(toPicture, png);
    toPicture.endDoc();

    const QList<QImage> pictures = toPicture.pictures();
    ASSERT_EQ(pictures.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        const QImage rendered = probe::renderPage(pdf, i + 1, Dpi);
        ASSERT_FALSE(rendered.isNull());
        // Both are the sheet at 100 dpi; poppler rounds a partial pixel up.
        ASSERT_NEAR(rendered.width(), pictures[i].width(), 1);
        ASSERT_NEAR(rendered.height(), pictures[i].height(), 1);
        // Compares where the ink lies as a whole, while the counts below compare its shape.
        const QRect a = probe::inkBox(rendered), b = probe::inkBox(pictures[i]);
        EXPECT_NEAR(a.left(), b.left(), 1);
        EXPECT_NEAR(a.top(), b.top(), 1);
        EXPECT_NEAR(a.right(), b.right(), 1);
        EXPECT_NEAR(a.bottom(), b.bottom(), 1);
        // The limit is an integer division and strict: 5000 dark pixels allow at most 49
        // unmatched.
        const int ink = inkCount(pictures[i]);
        ASSERT_GT(ink, 0);
        // Anti-aliasing differs between renderers at the edges of strokes; shapes do not.
        EXPECT_LT(unmatchedInk(pictures[i], rendered), ink / 100);
        // The other direction is needed too: the first check finds ink the PDF lacks, this one ink
        // that only the PDF has.
        EXPECT_LT(unmatchedInk(rendered, pictures[i]), ink / 100);
    }
}

}  // namespace

// Pages drawn into a PDF and read back with poppler, as a viewer shows them.
#include "pdfprobe.h"
#include "platform/print/surface.h"
#include "platform/print/units.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using print::Orientation;
using print::Surface;
using print::Target;

// About 1.42 points, the distance by which a text may miss its place.
constexpr double HalfMmInPoints = 0.5 * probe::PointsPerMm;

// The text must be a single word without blanks, since findWord compares it with one whole word of
// the page.
struct PlacedText {
    const char* font;
    double size;
    bool bold;
    bool italic;
    double x, y;  // twips
    const char* text;
};

// Gives the first match, or null when there is none. The pointer leads into the page's own list,
// so the page must outlive it.
const probe::Word* findWord(const probe::Page& page, const QString& text) {
    for (const auto& w : page.words)
        if (w.text == text) return &w;
    return nullptr;
}

void drawTexts(Surface& s, const std::vector<PlacedText>& texts) {
    // The surface keeps its font from one text to the next, so each text sets all four properties,
    // including those that are false.
    for (const auto& t : texts) {
        s.setFontName(QString::fromLatin1(t.font));
        s.setFontSize(t.size);
        s.setFontBold(t.bold);
        s.setFontItalic(t.italic);
        s.printAt(t.x, t.y, QString::fromLatin1(t.text));
    }
}

void expectPlaced(const probe::Page& page, const std::vector<PlacedText>& texts) {
    for (const auto& t : texts) {
        SCOPED_TRACE(t.text);
        const probe::Word* w = findWord(page, QString::fromLatin1(t.text));
        // An ASSERT leaves only this function, and the calling test goes on with its later checks.
        ASSERT_NE(w, nullptr);
        // Twips divided by 20 are points: a text placed at 1440 must start at 72. The y given to
        // printAt is the top of the text, so it is compared with yMin.
        EXPECT_NEAR(w->xMin, t.x * probe::TwipsToPoints, HalfMmInPoints);
        EXPECT_NEAR(w->yMin, t.y * probe::TwipsToPoints, HalfMmInPoints);
    }
}

class PdfTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("out.pdf"));
};

TEST_F(PdfTest, TextsLieWherePlacedOnPagesOfEachOrientation) {
    const std::vector<PlacedText> first = {
        {"Arial", 10, false, false, 0, 0, "CornerTopLeft"},
        {"Arial", 10, false, false, 1440, 1440, "OneInch"},
        {"Times New Roman", 14, true, false, 5000, 3000, "TimesBold14"},
        {"Courier New", 8, false, false, 567, 8000, "Courier8"},
        {"MS Sans Serif", 8, false, true, 7000, 12000, "SansItalic"},
        {"Arial", 24, true, false, 2000, 15000, "Large24"},
        {"Courier New", 7, false, false, 9000, 16000, "Bottom7"},
    };
    const std::vector<PlacedText> second = {
        {"Arial", 12, false, false, 10000, 500, "LandscapeRight"},
        {"Courier New", 9, true, false, 300, 10500, "LandscapeLow"},
    };
    {
        Surface s(Target::pdf(pdf));
        s.setJobName(QStringLiteral("Listado de prueba"));
        drawTexts(s, first);
        // The first page is already drawn on and must stay upright, which the sizes read back
        // below confirm.
        s.setOrientation(Orientation::Landscape);  // from the next page on
        s.newPage();
        drawTexts(s, second);
        s.setOrientation(Orientation::Portrait);
        s.newPage();
        s.printAt(1440, 1440, QStringLiteral("PortraitAgain"));
        EXPECT_EQ(s.page(), 3);
        s.endDoc();
    }
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 3);
    const double a4w = 210 * probe::PointsPerMm, a4h = 297 * probe::PointsPerMm;
    // A landscape page shows the same two A4 measures exchanged, so the middle page is compared
    // with height and width swapped.
    EXPECT_NEAR(pages[0].width, a4w, 1);
    EXPECT_NEAR(pages[0].height, a4h, 1);
    EXPECT_NEAR(pages[1].width, a4h, 1);
    EXPECT_NEAR(pages[1].height, a4w, 1);
    EXPECT_NEAR(pages[2].width, a4w, 1);
    expectPlaced(pages[0], first);
    expectPlaced(pages[1], second);
    EXPECT_EQ(probe::pdfTitle(pdf), QStringLiteral("Listado de prueba"));
}

TEST_F(PdfTest, TextMeasuresAsItPrints) {
    // A word printed, then a bar printed where the surface says the word and a
    // blank end: the gap poppler sees is the blank's measured width.
    struct Case {
        const char* font;
        QString word;
        // Filled in while drawing, with the width the surface reports, and compared with the gap
        // in the finished PDF afterwards.
        double blankPoints = 0;
    };
    std::vector<Case> cases = {{"Arial", QStringLiteral("DeclaracionesA")},
                               {"Times New Roman", QStringLiteral("DeclaracionesT")},
                               {"Courier New", QStringLiteral("DeclaracionesC")}};
    {
        Surface s(Target::pdf(pdf));
        double y = 600;
        for (auto& c : cases) {
            s.setFontName(QString::fromLatin1(c.font));
            s.setFontSize(11);
            s.printAt(1000, y, c.word);
            // Printing leaves the current position at the end of the word, which is where the next
            // print begins.
            EXPECT_NEAR(s.currentX(), 1000 + s.textWidth(c.word), 1e-6);
            c.blankPoints = s.textWidth(QStringLiteral(" ")) * probe::TwipsToPoints;
            // The blank is printed together with the bar, so the bar starts one blank after the
            // word.
            s.print(QStringLiteral(" |"), false);
            y += 600;
        }
        s.endDoc();
    }
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        const probe::Word* w = findWord(pages[0], c.word);
        ASSERT_NE(w, nullptr);
        const probe::Word* bar = nullptr;
        // Each row has its own bar, so the right one is found by its height on the page: rows lie
        // 600 twips, or 30 points, apart, far more than the 3 points allowed.
        for (const auto& b : pages[0].words)
            if (b.text == QLatin1String("|") && std::abs(b.yMin - w->yMin) < 3) bar = &b;
        ASSERT_NE(bar, nullptr);
        EXPECT_NEAR(bar->xMin - w->xMax, c.blankPoints, 0.1);
    }
}

TEST_F(PdfTest, RotatedTextTurnsAboutItsCorner) {
    double height = 0;
    {
        Surface s(Target::pdf(pdf));
        s.setFontSize(20);
        s.setFontRotation(90);
        s.printAt(4000, 8000, QStringLiteral("Upwards"));
        height = s.textHeight(QStringLiteral("Upwards"));
        s.endDoc();
    }
    // The turned text is judged by its pixels on the rendered page instead of by word boxes.
    const QImage page = probe::renderPage(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    const QRect ink = probe::inkBox(page);
    // Turned a quarter counter-clockwise, the text runs up from (4000, 8000) and
    // lies to the right of x = 4000 (its top now faces left).
    const double px = 100.0 / 1440.0;
    EXPECT_GT(ink.height(), ink.width() * 2);
    EXPECT_NEAR(ink.bottom(), 8000 * px, 6);
    EXPECT_GE(ink.left(), 4000 * px - 1);
    // Once turned, the line height extends along x, so the ink must end within that height to the
    // right of the corner.
    EXPECT_LE(ink.right(), (4000 + height) * px + 1);
}

// The surface can be built on an impossible path; the error comes with the first print, which has
// to open the job. After the failure no job may be left open.
TEST_F(PdfTest, AFileThatCannotBeWrittenRaisesAPrinterError) {
    Surface s(Target::pdf(dir.filePath(QStringLiteral("no/such/folder/out.pdf"))));
    EXPECT_EQ(testsupport::errorOf([&] { s.print(QStringLiteral("x")); }), 482);
    EXPECT_FALSE(s.isJobOpen());
}

TEST_F(PdfTest, NothingDrawnWritesNoFileAndATrailingNewPageAddsNoBlankPage) {
    {
        // A job starts with the first drawing, so ending the document without one creates no file.
        Surface s(Target::pdf(pdf));
        s.endDoc();
    }
    EXPECT_FALSE(QFile::exists(pdf));
    {
        Surface s(Target::pdf(pdf));
        s.print(QStringLiteral("one"));
        s.newPage();
        s.newPage();  // a blank second page
        s.print(QStringLiteral("three"));
        // Nothing follows this page break, so it adds no page. The blank second page does count,
        // because something is drawn after it.
        s.newPage();
        s.endDoc();
    }
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[1].words.isEmpty());
    EXPECT_EQ(pages[2].lines(), QStringList{QStringLiteral("three")});
}

}  // namespace

namespace {

TEST(MarginsTest, MarginsMoveTheOriginInsideTheSheetOfPdfsAndPictures) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("margins.pdf"));
    // Given as left, top, right, bottom: the area left of an A4 sheet is 210 - 20 = 190 mm wide
    // and 297 - 30 = 267 mm high.
    const QMarginsF margins(10, 15, 10, 15);  // mm
    // One drawing serves both targets, so that a PDF and a picture are held to the same measures.
    auto draw = [](Surface& s) {
        s.setScaleMode(print::ScaleMode::Millimetres);
        EXPECT_NEAR(s.scaleWidth(), 190, 0.01);
        EXPECT_NEAR(s.scaleHeight(), 267, 0.01);
        // Drawn at the origin, the block covers 10 to 30 mm across the sheet and 15 to 25 mm down
        // it.
        s.box(0, 0, 20, 10, true);
        s.printAt(50, 50, QStringLiteral("Dentro"));
        s.endDoc();
    };
    Surface toPdf(Target::pdf(pdf, margins));
    draw(toPdf);
    Surface toPicture(Target::picture(100, margins));
    draw(toPicture);

    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const probe::Word* w = findWord(pages[0], QStringLiteral("Dentro"));
    ASSERT_NE(w, nullptr);
    // The margins are added to the place asked for: 50 + 10 = 60 and 50 + 15 = 65 mm.
    EXPECT_NEAR(w->xMin, 60 * probe::PointsPerMm, HalfMmInPoints);
    EXPECT_NEAR(w->yMin, 65 * probe::PointsPerMm, HalfMmInPoints);
    const double pxPerMm = 100 / 25.4;
    // value(0) yields a null image when there is no picture, which the check below reports without
    // reading past the list.
    for (const QImage& page : {probe::renderPage(pdf, 1, 100), toPicture.pictures().value(0)}) {
        ASSERT_FALSE(page.isNull());
        // The search is limited to the top left 40 mm, which keeps the word at 60 mm out of the
        // block's box.
        const QRect block = probe::inkBox(page, QRect(0, 0, int(40 * pxPerMm), int(40 * pxPerMm)));
        EXPECT_NEAR(block.left(), 10 * pxPerMm, 1);
        EXPECT_NEAR(block.top(), 15 * pxPerMm, 1);
        // right() and bottom() name the last dark pixel itself, so the block's edge lies one
        // further.
        EXPECT_NEAR(block.right() + 1, 30 * pxPerMm, 1);
        EXPECT_NEAR(block.bottom() + 1, 25 * pxPerMm, 1);
    }
}

}  // namespace

namespace {

// The same surface is used again after killDoc: page numbering returns to 1, and the finished file
// holds only the second text.
TEST(KillDocTest, AnAbandonedJobLeavesNoFileAndTheNextJobStartsAfresh) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("killed.pdf"));
    Surface s(Target::pdf(pdf));
    s.print(QStringLiteral("borrador"));
    s.killDoc();
    EXPECT_FALSE(s.isJobOpen());
    EXPECT_FALSE(QFile::exists(pdf));
    s.print(QStringLiteral("definitivo"));
    EXPECT_EQ(s.page(), 1);
    s.endDoc();
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].lines(), QStringList{QStringLiteral("definitivo")});
}

}  // namespace

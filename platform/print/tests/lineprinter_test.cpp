// Text listings: lines run down the page, full pages break, one job across calls.
#include "pdfprobe.h"
#include "platform/print/lineprinter.h"
#include "platform/print/surface.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using print::LinePrinter;
using print::Orientation;
using print::Surface;
using print::Target;

// The number is padded to four places, so 7 gives three blanks before "7. linea". Text read back
// from the PDF has lost those blanks, which is why the tests compare with the trimmed form.
QString numbered(int i) {
    return QStringLiteral("%1. linea").arg(i, 4);
}

// Distance between the tops of the first two lines of a page, in points.
double lineSpacing(const probe::Page& page) {
    // Keeps the two smallest tops, taking tops within half a point as one line. Tops of 30, 20 and
    // 40 leave first = 20 and second = 30, so the spacing is 10. The page needs at least two
    // lines: with one, second keeps its huge starting value.
    double first = 1e9, second = 1e9;
    for (const auto& w : page.words) {
        if (w.yMin < first - 0.5) {
            second = first;
            first = w.yMin;
        } else if (w.yMin > first + 0.5 && w.yMin < second - 0.5) {
            second = w.yMin;
        }
    }
    return second - first;
}

class LinePrinterTest : public ::testing::Test {
protected:
    // The folder is declared before the path because members are initialised in that order and the
    // path is built from it. It is deleted with its contents after each test.
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
};

TEST_F(LinePrinterTest, FullPagesBreakAfterTheLinesThatFit) {
    struct Case {
        Orientation orientation;
        double points;
        int lines;
    };
    for (const Case& c : {Case{Orientation::Portrait, 10, 150}, Case{Orientation::Landscape, 7, 150}}) {
        SCOPED_TRACE(c.points);
        {
            Surface s(Target::pdf(pdf));
            s.setOrientation(c.orientation);
            LinePrinter lp(s);
            for (int i = 1; i <= c.lines; ++i) lp.printLine(numbered(i), false, c.points);
            // The job has to be closed before the file is read. Both cases write to the same path,
            // the second over the first.
            lp.close();
        }
        const auto pages = probe::readPdf(pdf);
        ASSERT_GE(pages.size(), 2);
        // As many lines as fit the sheet's height at the spacing the PDF shows.
        const double spacing = lineSpacing(pages[0]);
        ASSERT_GT(spacing, c.points);
        // The small addition keeps a quotient such as 69.9999999 from being floored to one line
        // too few.
        const int perPage = int(std::floor(pages[0].height / spacing + 1e-6));
        // Division rounded up: if 70 lines fit, 150 lines need (150 + 69) / 70 = 3 pages.
        EXPECT_EQ(pages.size(), (c.lines + perPage - 1) / perPage);
        // The counter runs on across the pages, so a line lost or printed twice at a page break
        // shows as a mismatch. The last page holds just the remainder, 10 lines in the example of
        // 70 a page.
        int next = 1;
        for (const auto& page : pages) {
            const QStringList lines = page.lines();
            EXPECT_EQ(lines.size(), std::min(perPage, c.lines - next + 1));
            for (const QString& l : lines) EXPECT_EQ(l, numbered(next++).trimmed());
            // Every line lies whole on its page.
            for (const auto& w : page.words) EXPECT_LE(w.yMax, page.height + 0.01);
        }
        EXPECT_EQ(next, c.lines + 1);
    }
}

void printHeading(LinePrinter& lp) {
    lp.printLine(QStringLiteral("------"), true, 9);
    lp.printLine(QStringLiteral("LISTADO"), true, 9);
    // An empty text still has to move the position down by one line.
    lp.printLine(QString(), true, 9);
}

void printRows(LinePrinter& lp, int from, int to) {
    for (int i = from; i <= to; ++i) lp.printLine(numbered(i), false, 9);
}

TEST_F(LinePrinterTest, OneJobLastsAcrossCallsUntilTheCallerClosesIt) {
    Surface s(Target::pdf(pdf));
    s.setJobName(QStringLiteral("Declarantes"));
    LinePrinter lp(s);
    printHeading(lp);
    printRows(lp, 1, 2);
    EXPECT_TRUE(s.isJobOpen());
    printRows(lp, 3, 4);
    EXPECT_TRUE(s.isJobOpen());
    // While the job is open, pdftotext gets no readable document, and readPdf answers that with an
    // empty list.
    EXPECT_TRUE(probe::readPdf(pdf).isEmpty());  // nothing complete yet
    lp.close();
    EXPECT_FALSE(s.isJobOpen());

    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The heading's empty line is missing here because it leaves no word in the PDF; its height is
    // checked through the positions instead.
    const QStringList expected = {QStringLiteral("------"),   QStringLiteral("LISTADO"),  numbered(1).trimmed(),
                                  numbered(2).trimmed(), numbered(3).trimmed(), numbered(4).trimmed()};
    EXPECT_EQ(pages[0].lines(), expected);
    // The empty line still took its place: the first row lies two spacings below the title.
    const double spacing = lineSpacing(pages[0]);
    double title = 0, first = 0;
    for (const auto& w : pages[0].words) {
        if (w.text == QLatin1String("LISTADO")) title = w.yMin;
        if (w.text == QLatin1String("1.")) first = w.yMin;
    }
    // From the title to the empty line is one spacing, and from there to the first row another.
    EXPECT_NEAR(first - title, 2 * spacing, 0.1);
    EXPECT_EQ(probe::pdfTitle(pdf), QStringLiteral("Declarantes"));
}

TEST_F(LinePrinterTest, EachLineKeepsItsOwnWeightAndSize) {
    {
        Surface s(Target::pdf(pdf));
        LinePrinter lp(s);
        lp.printLine(QStringLiteral("CABECERA"), true, 9);
        lp.printLine(QStringLiteral("fila"), false, 9);
        lp.printLine(QStringLiteral("grande"), false, 14);
        lp.printLine(QStringLiteral("igual"), false, 0);  // no size: the one before
        lp.close();
    }
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    ASSERT_TRUE(fonts.waitForFinished());
    const QString list = QString::fromUtf8(fonts.readAllStandardOutput());
    EXPECT_TRUE(list.contains(QLatin1String("LiberationMono-Bold")));
    // The blank required after the name tells the regular face from LiberationMono-Bold, which
    // contains the same letters.
    EXPECT_TRUE(list.contains(QRegularExpression(QStringLiteral("LiberationMono\\s"))));
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    // A word's box grows with its font size, so the heights stand in for sizes: 14 over 9 points
    // gives about 1.56. A text that is not found counts as 0.
    auto height = [&](const char* text) {
        for (const auto& w : pages[0].words)
            if (w.text == QLatin1String(text)) return w.yMax - w.yMin;
        return 0.0;
    };
    EXPECT_NEAR(height("grande") / height("fila"), 14.0 / 9.0, 0.05);
    EXPECT_NEAR(height("igual"), height("grande"), 0.01);
}

}  // namespace

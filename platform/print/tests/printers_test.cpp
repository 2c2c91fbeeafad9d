// The installed printers, choosing one by name, and printing with none installed.
#include "pdfprobe.h"
#include "platform/print/printers.h"
#include "platform/print/surface.h"
#include "platform/testmain/testsupport.h"
#include "platform/vb/error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using print::Orientation;
using print::Surface;
using print::Target;

// The match is on the whole trimmed name, so "HP" does not find "HP LaserJet 4". A blank request
// finds nothing, and an empty list has nothing to find.
TEST(PrintersTest, NamesMatchWithoutRegardToCaseOrSurroundingBlanks) {
    const QStringList installed = {QStringLiteral("HP LaserJet 4"), QStringLiteral("Oficina"),
                                   QStringLiteral("oficina 2")};
    struct Case {
        const char* asked;
        const char* found;  // nullptr: none
    };
    const Case cases[] = {
        {"HP LaserJet 4", "HP LaserJet 4"}, {"  hp laserjet 4 ", "HP LaserJet 4"}, {"OFICINA", "Oficina"},
        {"Oficina 2", "oficina 2"},         {"Oficina 3", nullptr},                {"", nullptr},
        {"HP", nullptr},
    };
    for (const auto& c : cases) {
        // The result carries the installed spelling, not the asked one: "OFICINA" gives "Oficina",
        // and "Oficina 2" gives "oficina 2".
        const auto found = print::printers::find(installed, QString::fromLatin1(c.asked));
        if (c.found) {
            // An assert, because the next line dereferences the optional.
            ASSERT_TRUE(found.has_value()) << c.asked;
            EXPECT_EQ(*found, QString::fromLatin1(c.found));
        } else {
            EXPECT_FALSE(found.has_value()) << c.asked;
        }
    }
    EXPECT_FALSE(print::printers::find({}, QStringLiteral("Oficina")).has_value());
}

TEST(PrintersTest, TheDefaultPrinterIsOneOfTheInstalledOnes) {
    const QStringList names = print::printers::names();
    EXPECT_EQ(print::printers::any(), !names.isEmpty());
    const QString def = print::printers::defaultName();
    // Holds on any machine: without printers the default must be empty, while with printers an
    // empty default is still accepted, since a system may have printers and none marked as
    // default.
    if (names.isEmpty()) {
        EXPECT_TRUE(def.isEmpty());
    } else if (!def.isEmpty()) {
        EXPECT_TRUE(names.contains(def));
    }
}

TEST(PrintersTest, ChoosingAPrinterThatIsNotInstalledFails) {
    Surface s(Target::printer());
    // A refused choice must leave the surface on the printer it had, so the name is taken before
    // the attempt and compared after it.
    const QString before = s.deviceName();
    EXPECT_FALSE(s.selectPrinter(QStringLiteral("No Such Printer 7f3a")));
    EXPECT_EQ(s.deviceName(), before);
    // Only a surface that prints on a printer chooses printers.
    QTemporaryDir dir;
    Surface pdf(Target::pdf(dir.filePath(QStringLiteral("x.pdf"))));
    const QStringList names = print::printers::names();
    // Where the machine has printers the first real name is asked for, so the refusal can only
    // come from the PDF target and not from an unknown name.
    EXPECT_FALSE(pdf.selectPrinter(names.value(0, QStringLiteral("Oficina"))));
}

TEST(PrintersTest, ANamedPrinterThatIsNotInstalledRaisesAPrinterErrorWithoutADialog) {
    // The strict dialog handler of the test program fails the test on any box.
    Surface s(Target::printer(QStringLiteral("No Such Printer 7f3a")));
    // Building the surface with an unknown name raises nothing; the error comes with the first
    // print, as number 482.
    EXPECT_EQ(testsupport::errorOf([&] { s.print(QStringLiteral("line")); }), 482);
    EXPECT_FALSE(s.isJobOpen());
}

TEST(PrintersTest, WithNoPrinterInstalledPrintingRaisesAPrinterErrorWithoutADialog) {
    if (print::printers::any()) GTEST_SKIP() << "this machine has printers";
    Surface s(Target::printer());
    EXPECT_TRUE(s.deviceName().isEmpty());
    EXPECT_THROW(s.print(QStringLiteral("line")), vb::Error);
    EXPECT_THROW(s.newPage(), vb::Error);
    EXPECT_NO_THROW(s.endDoc());  // nothing was started
}

TEST(PrintersTest, ThePrinterDriverRouteKeepsPerPageOrientationAndTheJobName) {
    // Qt's own printer driver writing a file: the same code path as a real printer.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("driver.pdf"));
    {
        Surface s(Target::printerFile(path));
        s.setJobName(QStringLiteral("Modelo 130"));
        s.setCopies(2);
        EXPECT_EQ(s.copies(), 2);
        EXPECT_THROW(s.setCopies(0), vb::Error);
        s.setOrientation(Orientation::Landscape);
        s.printAt(0, 0, QStringLiteral("Apaisada"));
        // Set while the landscape page is still open, so it must wait for newPage(): the first
        // page stays wider than high and only the second turns upright.
        s.setOrientation(Orientation::Portrait);
        s.newPage();
        s.printAt(1440, 2880, QStringLiteral("Vertical"));
        s.endDoc();
    }
    const auto pages = probe::readPdf(path);
    // Two pages, though two copies were asked for: the copies do not repeat pages in the file. The
    // assert guards the indexing below.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_GT(pages[0].width, pages[0].height);
    EXPECT_LT(pages[1].width, pages[1].height);
    EXPECT_EQ(pages[0].lines(), QStringList{QStringLiteral("Apaisada")});
    EXPECT_EQ(pages[1].lines(), QStringList{QStringLiteral("Vertical")});
    EXPECT_EQ(probe::pdfTitle(path), QStringLiteral("Modelo 130"));
}

}  // namespace

TEST(PrintersTest, AStoodInPrinterIsInstalledAndPrintsIntoItsPdfFile) {
    QTemporaryDir dir;
    const QString oficina = dir.filePath(QStringLiteral("oficina.pdf"));
    const QString caja = dir.filePath(QStringLiteral("caja.pdf"));
    {
        print::printers::ScopedStandIns standIns({{QStringLiteral("Oficina"), oficina}, {QStringLiteral("Caja"), caja}},
                                                 QStringLiteral("Caja"));
        EXPECT_EQ(print::printers::names(), QStringList({QStringLiteral("Oficina"), QStringLiteral("Caja")}));
        EXPECT_EQ(print::printers::defaultName(), QStringLiteral("Caja"));
        Surface s(Target::printer());
        EXPECT_EQ(s.deviceName(), QStringLiteral("Caja"));
        // The surface starts on the default, "Caja", and moves to "Oficina" before anything is
        // printed, so the whole job belongs in that printer's file.
        ASSERT_TRUE(s.selectPrinter(QStringLiteral(" oficina ")));
        s.print(QStringLiteral("to the office"));
        s.endDoc();
    }
    const auto pages = probe::readPdf(oficina);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.at(0).lines().join(' ').contains(QStringLiteral("to the office")));
    // Having been the surface's first printer is not enough to create its file.
    EXPECT_FALSE(QFile::exists(caja));
}

TEST(PrintersTest, AnEmptyListOfStoodInPrintersMeansNoPrinterInstalled) {
    print::printers::ScopedStandIns none({}, QString());
    EXPECT_FALSE(print::printers::any());
    EXPECT_TRUE(print::printers::defaultName().isEmpty());
    Surface s(Target::printer());
    EXPECT_EQ(testsupport::errorOf([&] { s.print(QStringLiteral("line")); }), 482);
}

/*
 * Prints lines to a PDF surface and checks both the state left on the surface and the finished
 * file, which the tools pdftotext and pdffonts read back. The surface carries font, scale and
 * position from one call to the next, so the order of the printed lines matters. A separate test
 * checks the text shown when there is no printer.
 */
#include "common/BFG_IMP.h"

#include "platform/print/surface.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Waits up to 30 seconds and returns the standard output as UTF-8. If the program cannot be
// started the text is empty, so the expectations on it fail.
QString ejecutar(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(BFG_IMP, LinesInCourierEachWithItsOwnWeightAndSize) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("listado.pdf");
    print::Surface impresora(print::Target::pdf(pdf));
    // Scale and font are set to something else first, so the checks below prove that
    // ImprimirCadena sets its own.
    impresora.setScaleMode(print::ScaleMode::Millimetres);
    impresora.setFontName("Arial");

    qint32 tamano = 12;
    BFG_IMP::ImprimirCadena(impresora, true, "TITULO DEL LISTADO", tamano);
    EXPECT_EQ(impresora.scaleMode(), print::ScaleMode::Twips);
    EXPECT_TRUE(impresora.fontName().toUpper().startsWith("COURIER"));
    EXPECT_TRUE(impresora.fontBold());
    EXPECT_EQ(impresora.fontSize(), 12.0);
    EXPECT_TRUE(impresora.fontTransparent());
    const double trasTitulo = impresora.currentY();
    EXPECT_GT(trasTitulo, 0);

    tamano = 9;
    BFG_IMP::ImprimirCadena(impresora, false, "", tamano);  // an empty line still moves down
    const double trasVacia = impresora.currentY();
    EXPECT_GT(trasVacia, trasTitulo);
    EXPECT_EQ(impresora.currentX(), 0);
    BFG_IMP::ImprimirCadena(impresora, false, "linea normal", tamano);
    EXPECT_FALSE(impresora.fontBold());
    EXPECT_EQ(tamano, 9);
    // The PDF has to be finished before the external tools open it.
    impresora.endDoc();

    // Skipping empty parts also drops the printed blank line, so the normal line comes at index 1.
    const QStringList lineas = ejecutar("pdftotext", {"-layout", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lineas.size(), 2);
    EXPECT_EQ(lineas[0].trimmed(), "TITULO DEL LISTADO");
    EXPECT_EQ(lineas[1].trimmed(), "linea normal");
    const QString fuentes = ejecutar("pdffonts", {pdf});
    EXPECT_TRUE(fuentes.contains("Mono-Bold")) << fuentes.toStdString();
    // The blank after Mono matters: Mono alone would also match Mono-Bold and not prove that the
    // regular weight was used.
    EXPECT_TRUE(fuentes.contains(QRegularExpression("Mono\\s"))) << fuentes.toStdString();
}

TEST(BFG_IMP, AFailingStepIsPassedOver) {
    QTemporaryDir dir;
    print::Surface impresora(print::Target::pdf(dir.filePath("x.pdf")));
    qint32 tamano = 0;  // the printer refuses the size; the line still prints in the size it had
    BFG_IMP::ImprimirCadena(impresora, false, "texto", tamano);
    // A position below the top shows that the steps after the refused size were still carried out.
    EXPECT_GT(impresora.currentY(), 0);
    impresora.endDoc();
}

}  // namespace

// The program's language codes ("C", "E") and the help's ("EUS"); a Spanish
// code that begins like a Basque one stays Spanish.
TEST(BFG_IMP, TheNoPrinterTextFollowsTheLanguage) {
    const struct {
        const char* idioma;
        bool euskera;
    } casos[] = {{"E", true}, {" e ", true}, {"EUS", true}, {"C", false}, {"ES", false}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.idioma);
        EXPECT_EQ(BFG_IMP::strSinImpresora(QString::fromLatin1(c.idioma)),
                  c.euskera ? QStringLiteral("Ez dago inprimagailurik instalatuta.")
                            : QStringLiteral("No hay ninguna impresora instalada."));
    }
}

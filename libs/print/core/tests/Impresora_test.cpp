/*
 * Prints values through B_PRINTER to a PDF-backed surface and judges the result from outside, with
 * pdftotext for word boxes and pdftoppm for pixels. The first test covers printer selection with
 * and without a file target. The second prints text, a watermark and two bitmaps on one copy, so
 * font and colour state carries from call to call. The document is finalised before either tool
 * opens the PDF. Positions go in as twips and come back as points, 20 twips to the point.
 */
#include "FixturaImpresion.h"
#include "libs/print/core/B_PRINTER.h"

#include <QProcess>
#include <QRegularExpression>

using fixtura::Definicion;

namespace {

struct Palabra {
    double xMin, yMin, xMax, yMax;  // points
};

// Keyed by the word's text, so a word printed twice keeps just its last box. If pdftotext gives no
// output the map is empty, and the caller's contains() checks fail.
QMap<QString, Palabra> palabras(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished();
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QMap<QString, Palabra> out;
    for (auto it = re.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
        const auto m = it.next();
        out.insert(QString(m.captured(5)).replace("&apos;", "'"), {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                                   m.captured(4).toDouble()});
    }
    return out;
}

}  // namespace

TEST(Impresora, SeleccionSinImpresoras) {
    if (print::printers::any()) GTEST_SKIP() << "this machine has printers";
    print::Surface sin(print::Target::printer());
    EXPECT_FALSE(B_PRINTER::booSeleccionarImpresora(sin, "HP"));
    EXPECT_FALSE(B_PRINTER::booInicializarImpresora(sin, "", 1));
    // A file target needs no installed printer, so an empty or unknown name is accepted here while
    // "HP" fails above.
    print::Surface pdf(print::Target::printerFile(QDir::temp().filePath("x.pdf")));
    EXPECT_TRUE(B_PRINTER::booSeleccionarImpresora(pdf, ""));
    EXPECT_TRUE(B_PRINTER::booSeleccionarImpresora(pdf, "desconocida"));
}

TEST(Impresora, ValoresEnLaImpresora) {
    Definicion def;
    auto pi = def.maestro();
    const QString pdf = def.tmp.path("impresora.pdf");
    pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(pdf)));
    auto copia = pi->objProcesadorImpresion_ModoImpresion("");
    ASSERT_TRUE(copia);
    const QString codigo = def.tmp.path("VOVBMPRBC_X_3000_900_1.BMP");
    QImage barras(60, 20, QImage::Format_RGB32);
    barras.fill(Qt::black);
    barras.save(codigo, "BMP");
    const QString logo = def.tmp.path("LOGO.BMP");
    barras.save(logo, "BMP");

    B_PRINTER::Impresora_ImprimirValor(*copia, 1000, 3000, "TXT", "CHICO", nullptr);
    copia->TamanoLetra("14");
    B_PRINTER::Impresora_ImprimirValor(*copia, 4000, 3000, "txt", "GRANDE", nullptr);
    copia->TamanoLetra("8");
    // The # comes out as an apostrophe: the page is searched for O'BRIEN below.
    B_PRINTER::Impresora_ImprimirValor(*copia, 1000, 5000, "TXT", "O#BRIEN", nullptr);
    B_PRINTER::Impresora_ImprimirValor(*copia, 1000, 7000, "MBO", "MARCA", nullptr);
    // MBO leaves its own font, Impact, on the surface but the colour black. The next TXT must
    // therefore set COURIER NEW again.
    EXPECT_EQ(copia->superficie().foreColor(), QColor(Qt::black));
    EXPECT_EQ(copia->superficie().fontName(), "Impact");
    B_PRINTER::Impresora_ImprimirValor(*copia, 4000, 7000, "TXT", "NEGRO", nullptr);
    EXPECT_EQ(copia->superficie().fontName(), "COURIER NEW");
    B_PRINTER::Impresora_ImprimirValor(*copia, 1000, 9000, " bmp ", codigo, nullptr);
    B_PRINTER::Impresora_ImprimirValor(*copia, 1000, 11000, "BMP", logo, nullptr);
    copia->FinalizarDocumento();

    const auto w = palabras(pdf);
    ASSERT_TRUE(w.contains("CHICO") && w.contains("GRANDE") && w.contains("O'BRIEN") && w.contains("MARCA"));
    // Whatever the size, a text's line ends 171 twips below its point: the bigger font starts higher.
    EXPECT_LT(w["GRANDE"].yMin, w["CHICO"].yMin);
    EXPECT_NEAR(w["GRANDE"].yMax, w["CHICO"].yMax, 2.0);
    // (3000 + 171) / 20 = 158.55 points.
    EXPECT_NEAR(w["CHICO"].yMax, (3000 + 171) / 20.0, 1.0);
    EXPECT_NEAR(w["CHICO"].xMin, 1000 / 20.0, 0.5);

    QProcess render;
    // At 72 dpi one pixel is one point, so pixel runs compare directly with sizes in points.
    render.start("pdftoppm", {"-png", "-r", "72", "-singlefile", pdf, def.tmp.path("impresora")});
    render.waitForFinished();
    const QImage pagina(def.tmp.path("impresora.png"));
    ASSERT_FALSE(pagina.isNull());
    pagina.save(QStringLiteral(GQ_BINARY_DIR "/libs/print/core/impresora.png"));
    // The barcode is stretched to 3000 x 900 twips (150 x 45 points), the other bitmap keeps 60 x 20 pixels
    // (900 x 300 twips, 45 x 15 points); both measured from their top-left corner.
    const auto negroHasta = [&](int x, int y, bool horizontal) {
        int n = 0;
        while (pagina.pixelColor(horizontal ? x + n : x, horizontal ? y : y + n).lightness() < 100) ++n;
        return n;
    };
    // A dark run over 100 pixels singles out the 150-point barcode from the 45-point logo. yb
    // stays 0 until it is found and also ends the outer loop, since break leaves just the inner
    // one.
    int xb = 0, yb = 0;
    for (int y = 0; y < pagina.height() && !yb; ++y)
        for (int x = 0; x < pagina.width() / 2; ++x)
            if (pagina.pixelColor(x, y).lightness() < 50 && negroHasta(x, y, true) > 100) {
                xb = x;
                yb = y;
                break;
            }
    ASSERT_GT(yb, 0);
    EXPECT_NEAR(negroHasta(xb, yb, true), 150, 3);
    EXPECT_NEAR(negroHasta(xb, yb + 1, false), 45, 3);
}

/*
 * Follows a print run through its intermediate file: a processor in file mode writes a copy's
 * pages to a print file, which is then printed on paper or drawn into a PDF document. Declaracion
 * supplies definition rows, two barcode bitmaps and the finished copy. The results are read back
 * with the poppler tools and a barcode decoder, so text, position, orientation and pictures are
 * judged from the output itself. Further tests feed hand-written DOC, PAG and CAM records, or
 * check when a page is held back and what the boxes say.
 */
#include "FixturaImpresion.h"
#include "LecturaCodigo.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsPaginaImpresion.h"

#include <QProcess>
#include <QRegularExpression>
#include <zint.h>

using fixtura::Definicion;

namespace {

void codigo128(const QString& ruta, const QByteArray& texto) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    s->show_hrt = 0;
    ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(texto.constData()), int(texto.size()), 0);
    // The pixels, three bytes each, are copied out of the symbol's buffer before ZBarcode_Delete
    // frees it.
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x) {
            const unsigned char* p = s->bitmap + 3 * (y * s->bitmap_width + x);
            img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    ZBarcode_Delete(s);
    img.save(ruta, "BMP");
}

QString salida(const QString& programa, const QStringList& argumentos) {
    // A program that cannot start gives an empty string, which the callers then see as a missing
    // word or page count.
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Word -> top-left corner in twips.
QMap<QString, QPointF> palabras(const QString& pdf, int pagina) {
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QMap<QString, QPointF> out;
    const QString html = salida("pdftotext", {"-bbox", "-f", QString::number(pagina), "-l", QString::number(pagina),
                                              pdf, "-"});
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The point joins xMin with yMax, the lower edge of the word, as pdftotext counts y
        // downwards. A point is 20 twips, so 69.2 becomes 1384. The entity is undone so that
        // O'BRIEN can be looked up; a word found twice keeps its last place.
        out.insert(QString(m.captured(5)).replace("&apos;", "'"),
                   QPointF(m.captured(1).toDouble() * 20, m.captured(4).toDouble() * 20));
    }
    return out;
}

QImage pagina(const QString& pdf, int n, const QString& png) {
    // pdftoppm adds .png to the base name itself, and -singlefile keeps it from adding a page
    // number, so the page lands exactly at png.
    salida("pdftoppm", {"-png", "-r", "150", "-f", QString::number(n), "-l", QString::number(n), "-singlefile", pdf,
                        png.chopped(4)});
    return QImage(png);
}

struct Declaracion : Definicion {
    QString codigoA, codigoB;
    // Being a member of the derived struct, it is destroyed before the database and the folder
    // held by Definicion.
    std::unique_ptr<ClsProcesadorImpresion> pi;

    Declaracion() {
        // Counters 9 and 31 become fields of P9 and P10; copia() passes the bitmap paths under
        // these same numbers.
        db->ExecuteScript(
            "INSERT INTO [PARTIDAS MAESTRO] VALUES (9, 109, 'TX'), (31, 301, 'TX');"
            "INSERT INTO MI_DEFIMP_CAMPOS (ID_DOCUMENTO, ID_PAGINA, PX, PY, CONTADORPARTIDA, NUM, TIPO) VALUES"
            " ('130', 'P9', 1000, 6000, 9, 0, 'B'), ('130', 'P10', 1000, 4000, 31, 0, 'B');");
        codigoA = tmp.path("VOVBMPRBC_A_2850_570_1.BMP");
        codigoB = tmp.path("VOVBMPRBC_B_2850_570_1.BMP");
        codigo128(codigoA, "130-A-0001");
        codigo128(codigoB, "130-B-0002");
        pi = maestro();
    }

    vb::CollectionPtr listas() const {
        // P9 prints a list L1, and a call without data or lists ends in an error box that names
        // it. Empty DATOS and TOTALES are enough for the page to go through.
        auto l1 = vb::Collection::create();
        l1->Add(vb::Collection::create(), "DATOS");
        l1->Add(vb::Collection::create(), "TOTALES");
        auto todas = vb::Collection::create();
        todas->Add(l1, "L1");
        return todas;
    }

    // The print module's road for one copy: its pages into a print file.
    std::unique_ptr<ClsProcesadorImpresion> copia() {
        auto c = pi->objProcesadorImpresion_ModoFichero("A", "REF1", true, "", nullptr);
        c->ImprimirPagina(fixtura::datos({{7, "1.234,56"}, {8, "O#BRIEN"}, {9, codigoA}}), "P9", "Mod.130", false,
                          listas());
        c->ImprimirPagina(fixtura::datos({{30, "APAISADA"}, {31, codigoB}}), "P10", "Mod.130");
        c->FinalizarDocumento();
        return c;
    }
};

}  // namespace

TEST(DocumentoFichero, DeLaCopiaAlPapelYAlPDF) {
    Declaracion d;
    auto copia = d.copia();
    QFile::remove(d.codigoA);  // the print module deletes its bitmaps; the print file keeps copies
    QFile::remove(d.codigoB);

    const QString papel = d.tmp.path("papel.pdf");
    d.pi->setSuperficie(std::make_shared<print::Surface>(print::Target::printerFile(papel)));
    ASSERT_TRUE(d.pi->booImprimir_DocFichero(copia->strFicheroDOC(), "PDF", true, "", nullptr, "Mod.130"));
    EXPECT_TRUE(salida("pdfinfo", {papel}).contains(QRegularExpression("Pages:\\s+2")));
    const auto p1 = palabras(papel, 1);
    ASSERT_TRUE(p1.contains("1.234,56") && p1.contains("O'BRIEN"));
    // The amount has 8 characters in a field of 12, so it starts four places of 96 twips in: 1000
    // + 384 = 1384.
    EXPECT_NEAR(p1["1.234,56"].x(), 1000 + 12 * 96 - 8 * 96, 12);  // right-aligned in 12 places
    EXPECT_NEAR(p1["1.234,56"].y(), 2000 + 171, 20);
    EXPECT_NEAR(p1["O'BRIEN"].x(), 1000, 12);
    const QImage hoja1 = pagina(papel, 1, d.tmp.path("papel1.png"));
    const QImage hoja2 = pagina(papel, 2, d.tmp.path("papel2.png"));
    EXPECT_LT(hoja1.width(), hoja1.height());
    EXPECT_GT(hoja2.width(), hoja2.height());
    EXPECT_EQ(decodificar(hoja1), "130-A-0001");
    EXPECT_EQ(decodificar(hoja2), "130-B-0002");
    hoja1.save(QStringLiteral(GQ_BINARY_DIR "/libs/print/core/papel1.png"));

    clsDocPDF pdf;
    ASSERT_TRUE(d.pi->booIniciarDocumentoPDF(pdf, "DO14"));
    // A document handed in is drawn on and left for the caller to save, as the next line does.
    // With null and a path, as in a later test, the method makes and saves a document of its own.
    ASSERT_TRUE(d.pi->booImprimirPDF_DocFichero(copia->strFicheroDOC(), &pdf, "", "", false));
    ASSERT_TRUE(pdf.booGenerarDocumentoPDF_Como(d.tmp.path("documento.pdf"), false));
    const auto w = palabras(d.tmp.path("documento.pdf"), 1);
    EXPECT_TRUE(w.contains("O'BRIEN"));
    EXPECT_EQ(decodificar(pagina(d.tmp.path("documento.pdf"), 1, d.tmp.path("doc1.png"))), "130-A-0001");

    // One temporary folder is listed after the paper run and the PDF run together. Destroying
    // removes it from disk and list, and the repeated call at the end has to cope with an empty
    // list.
    EXPECT_EQ(d.pi->colCarpetasTemporales()->Count(), 1);
    const QString carpeta = d.pi->colCarpetasTemporales()->Item(1).toString();
    d.pi->DestruirCarpetasTemporales();
    EXPECT_FALSE(QFileInfo::exists(carpeta));
    EXPECT_EQ(d.pi->colCarpetasTemporales()->Count(), 0);
    d.pi->DestruirCarpetasTemporales();
}

TEST(DocumentoFichero, CuandoSeImprimeUnaPagina) {
    Declaracion d;
    auto c = d.pi->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    d.db->Execute("UPDATE MI_DEFIMP_PAGINAS SET VITAL='' WHERE ID_PAGINA='P10'");
    // The processor is made anew after the update, so that it works from the changed row.
    auto pi2 = d.maestro();
    auto c2 = pi2->objProcesadorImpresion_ModoFichero("A", "", true, "", nullptr);
    bool impresa = true;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, " Contador '31'");
    // Counter 30 holds blanks and 31 has no value: with false the page is held back, with true,
    // below, it is printed all the same. impresa starts as true, so the false must come from the
    // call.
    c2->MAC_ImprimirPagina(fixtura::datos({{30, "   "}}), "P10", false, nullptr, &impresa);
    EXPECT_FALSE(impresa);
    h.answerMessage(ui::Answer::OK, " Contador '31'");
    c2->MAC_ImprimirPagina(fixtura::datos({{30, "   "}}), "P10", true, nullptr, &impresa);
    EXPECT_TRUE(impresa);
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK, "Página: P9\r\nLista: L1\r\nError: No se encuentran los datos de impresión.");
    c2->MAC_ImprimirPagina(fixtura::datos({}), "P9", false, nullptr, &impresa);
    EXPECT_FALSE(impresa);
}

TEST(DocumentoFichero, PaginasNoImprimiblesYDosRegistrosDOC) {
    Declaracion d;
    const QString cam = "CAM: PX='1000' PY='2000' VALOR='VALOR' TIPO='TXT'\r\n";
    // The record stops inside ESPECIAL=' so that each use can close it with a value of its own.
    const QString pag = "PAG: COD_PAGINA='P9' PREIMPRESO_WMF='" + d.carpetaWMF() +
                        "/P9.SVG' NUM_CAMPOS='1' ORIENTACION='V' ESPECIAL='";
    const QString fichero = d.tmp.file(
        "paginas.txt", ("DOC: CODIGO_APLICACION='RED13014'\r\n" + pag + "NOIMPRIMIBLE'\r\n" + cam + pag +
                        "noimprimible'\r\n" + cam + pag + " NOIMPRIMIBLE '\r\n" + cam).toUtf8());
    const QString pdf = d.tmp.path("propio.pdf");
    EXPECT_TRUE(d.pi->booImprimirPDF_DocFichero(fichero, nullptr, "DO14", pdf, false));
    // One of the three pages reaches the PDF, so two of the spellings above count as not
    // printable. The word boundary keeps the 1 from matching 10 or more pages.
    EXPECT_TRUE(salida("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\b")));

    const QString dos = d.tmp.file("dos.txt", ("DOC: A='1'\r\nDOC: A='2'\r\n" + pag + "'\r\n" + cam).toUtf8());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "El archivo contiene 2 registros de tipo 'DOC '.");
    // No page went in: the document of the call's own writes no file, and says so.
    h.answerMessage(ui::Answer::OK, "No se pudo escribir el fichero PDF '");
    EXPECT_FALSE(d.pi->booImprimirPDF_DocFichero(dos, nullptr, "DO14", d.tmp.path("dos.pdf"), false));
    EXPECT_FALSE(QFile::exists(d.tmp.path("dos.pdf")));
}

// A printer run without any printer installed (no printer, no PDF file) says so.
TEST(DocumentoFichero, SinImpresoraInstalada) {
    Declaracion d;
    const QString fichero = d.tmp.file(
        "sin.txt", ("DOC: A='1'\r\nPAG: COD_PAGINA='P9' PREIMPRESO_WMF='" + d.carpetaWMF() +
                    "/P9.SVG' NUM_CAMPOS='1' ORIENTACION='V'\r\nCAM: PX='1000' PY='2000' VALOR='V' TIPO='TXT'\r\n")
                       .toUtf8());
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No hay ninguna impresora instalada.");
    EXPECT_FALSE(d.pi->booImprimir_DocFichero(fichero, QString(), true));
    ASSERT_EQ(h.messages().size(), 1u);
    // The run ends at the missing printer, with one box and no second complaint about a PDF that
    // was not asked for.
    EXPECT_FALSE(h.messages().at(0).text.contains("fichero PDF"));
}

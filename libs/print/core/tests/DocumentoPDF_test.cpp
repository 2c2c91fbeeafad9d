/*
 * Drives PDF printing from the library tables to files on disk. A clsGestorImpresionPDF loads the
 * page images by library and page number, booIniciarImpresionPDF opens a clsDocPDF on one library,
 * then booNuevaPagina and booImprimirValor add pages and values until a save writes the file. A
 * page has to be opened before values are drawn on it. Results are read back with the poppler
 * tools, a barcode decoder and pixel checks. Refused folders, links, neighbouring files and
 * failure boxes have tests of their own, and so do the marks of clsDocumentoImpresion.
 */
#include "platform/fs/sharedfolder.h"
#include "common/BotonesEstandar.h"
#include "FixturaImpresion.h"
#include "LecturaCodigo.h"
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/clsBibliotecaPDF.h"
#include "libs/print/core/clsDocPDF.h"
#include "libs/print/core/clsDocumentoImpresion.h"
#include "libs/print/core/clsGestorImpresionPDF.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <zint.h>

#include <sys/stat.h>
#include <unistd.h>

using fixtura::Definicion;
using testsupport::titles;

namespace {

// A Code 128 bitmap made by libzint, one module a pixel wide.
void codigo128(const QString& ruta, const QByteArray& texto) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_CODE128;
    s->height = 20;
    s->show_hrt = 0;
    // Zint's codes below ZINT_ERROR are warnings and pass. ASSERT needs a function that returns
    // void, and a failure ends this helper, not the test that called it.
    ASSERT_LT(ZBarcode_Encode_and_Buffer(s, reinterpret_cast<const unsigned char*>(texto.constData()),
                                         int(texto.size()), 0),
              ZINT_ERROR);
    QImage img(s->bitmap_width, s->bitmap_height, QImage::Format_RGB32);
    for (int y = 0; y < s->bitmap_height; ++y)
        for (int x = 0; x < s->bitmap_width; ++x) {
            const unsigned char* p = s->bitmap + 3 * (y * s->bitmap_width + x);
            img.setPixel(x, y, qRgb(p[0], p[1], p[2]));
        }
    // Frees the bitmap along with the symbol, so it has to follow the copying loop.
    ZBarcode_Delete(s);
    ASSERT_TRUE(img.save(ruta, "BMP"));
}

struct Palabra {
    QString texto;
    double xMin, yMin, xMax, yMax;  // millimetres
};

QList<Palabra> palabras(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<Palabra> out;
    // pdftotext measures in points, 72 to the inch: a word at 17 points lies at 17 * 25.4 / 72 =
    // 6.0 mm.
    const double mm = 25.4 / 72.0;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out << Palabra{m.captured(5), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                       m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm};
    }
    return out;
}

int paginasPdf(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(QString::fromUtf8(p.readAllStandardOutput()));
    // The -1 stands for a file that is missing or cannot be read, and equals no page count a test
    // expects.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QImage renderizar(const QString& pdf, int pagina, const QString& png) {
    QProcess p;
    const QString base = png.chopped(4);
    // The 200 dpi here is tied to pxPorMm in ImagenMedidaEnPixeles; the two have to change
    // together.
    p.start("pdftoppm", {"-png", "-r", "200", "-f", QString::number(pagina), "-l", QString::number(pagina),
                         "-singlefile", pdf, base});
    p.waitForFinished();
    return QImage(png);
}

// A document its folder refuses is said with the cause, under a title the
// user reads, in the language of the boxes: a co-worker's link on its way
// (which, and whose), a folder that is not there. Nothing lands where the
// link leads.
TEST(GestorImpresionPDF, UnaCarpetaRechazadaDiceSuMotivo) {
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    // Giving a link to another account takes root, so an ordinary run skips the two link cases and
    // tries just the missing folder.
    const bool raiz = ::geteuid() == 0;
    constexpr uid_t kOtro = testsupport::kUnprivilegedId - 1;
    const QString oficina = def.tmp.path("oficina");
    const QString casa = def.tmp.path("casa");
    QDir().mkpath(oficina);
    QDir().mkpath(casa);
    if (raiz) {
        // Group-writable with the set-group-ID bit, as folders shared by co-workers commonly are.
        // A separate chmod sets the mode exactly, whatever the umask made of mkpath.
        ASSERT_EQ(::chmod(QFile::encodeName(oficina).constData(), 02770), 0);
        ASSERT_EQ(::symlink(QFile::encodeName(casa).constData(), QFile::encodeName(oficina + "/arriba").constData()), 0);
        // lchown changes the owner of the link itself; chown would follow it and hand over casa
        // instead.
        ASSERT_EQ(::lchown(QFile::encodeName(oficina + "/arriba").constData(), kOtro, kOtro), 0);
    }
    const QString otro = fs::accountName(kOtro);
    // In the first case casa has no sub folder either, yet the expected cause is the link, so the
    // link has to be noticed before the missing folder.
    const struct Caso {
        const char* nombre;
        bool soloRaiz;
        QString pdf;
        const char* idioma;
        QString titulo;
        QString motivo;
    } casos[] = {
        {"a co-worker's link at an upper level", true, oficina + "/arriba/sub/x.pdf", "C", "Documento PDF",
         "No se puede escribir el documento PDF " + oficina + "/arriba/sub/x.pdf: " + oficina +
             "/arriba es un enlace de la cuenta '" + otro + "'"},
        {"the same, in Basque", true, oficina + "/arriba/x.pdf", "E", "PDF dokumentua",
         "Ezin da " + oficina + "/arriba/x.pdf PDF dokumentua idatzi: " + oficina + "/arriba '" + otro +
             "' kontuaren esteka da"},
        {"a folder that is not there", false, def.tmp.path("falta/x.pdf"), "C", "Documento PDF",
         "la carpeta " + def.tmp.path("falta") + " no existe"},
    };
    for (const Caso& c : casos) {
        if (c.soloRaiz && !raiz) continue;
        SCOPED_TRACE(c.nombre);
        BotonesEstandar::Instalar(QLatin1String(c.idioma));
        clsDocPDF doc;
        ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
        ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        h.setLenient();
        EXPECT_FALSE(doc.booGenerarDocumentoPDF_Como(c.pdf, false));
        // The language goes back before the ASSERT below, which on failure would leave the test
        // with the boxes still in Basque for those that follow.
        BotonesEstandar::Instalar(QStringLiteral("C"));
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages().front().title, c.titulo);
        EXPECT_TRUE(h.messages().front().text.contains(c.motivo)) << h.messages().front().text.toStdString();
    }
    // The link leads to casa, so an entry here would mean that something was written through it.
    EXPECT_EQ(QDir(casa).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A document named through a ".." after a link lands where the system puts
// it: above the link's target, not back beside the link.
TEST(GestorImpresionPDF, UnPuntoPuntoTrasUnEnlaceLlevaDondeLlevaElSistema) {
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    // A/y and B/y both exist, so either reading of the path could be written and the place of the
    // file tells which one was used.
    for (const char* p : {"A/y", "B/sub", "B/y"}) QDir().mkpath(def.tmp.path(QLatin1String(p)));
    // The target is relative to A, so A/l is B/sub and A/l/.. is B. Folding the \"..\" as plain
    // text would give A instead.
    ASSERT_EQ(::symlink("../B/sub", QFile::encodeName(def.tmp.path("A/l")).constData()), 0);
    clsDocPDF doc;
    ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
    ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
    ASSERT_TRUE(doc.booGenerarDocumentoPDF_Como(def.tmp.path("A/l/../y/x.pdf"), false));
    EXPECT_EQ(paginasPdf(def.tmp.path("B/y/x.pdf")), 1);
    EXPECT_FALSE(QFileInfo::exists(def.tmp.path("A/y/x.pdf")));
}

}  // namespace

TEST(DocumentoImpresion, MarcasRegistradas) {
    // The marks are split at the comma, trimmed and uppercased, and the question ignores case, so
    // Net finds NET. Where no marks are registered ADM is refused, while a blank question still
    // counts as registered.
    const struct {
        const char* marcas;
        QStringList registradas;
        const char* pregunta;
        bool registrada;
    } casos[] = {{" adm , net ", {"ADM", "NET"}, "Net", true},
                 {" adm , net ", {"ADM", "NET"}, "XYZ", false},
                 {"", {}, "ADM", false},
                 {"", {}, "  ", true}};
    for (const auto& c : casos) {
        auto fila = vb::Collection::create();
        fila->Add(" 130 ", "ID_DOCUMENTO");
        fila->Add(" Modelo 130 ", "DESCRIPCION");
        fila->Add(c.marcas, "MARCAS");
        clsDocumentoImpresion d;
        ASSERT_TRUE(d.booAsignarPopiedades(fila));
        EXPECT_EQ(d.strCodigo(), "130");
        EXPECT_EQ(d.strDescripcion(), "Modelo 130");
        EXPECT_EQ(testsupport::texts(d.colMarcasRegistradas()), c.registradas);
        EXPECT_EQ(d.booMarcaRegistrada(c.pregunta), c.registrada) << c.marcas << c.pregunta;
    }
    // A document that has not been given a row yet answers no instead of failing.
    EXPECT_FALSE(clsDocumentoImpresion().booMarcaRegistrada("ADM"));

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    // This row lacks DESCRIPCION. The call fails with a box, yet the code and the marks of the
    // same row are in place afterwards, so a false result does not mean an untouched object.
    auto sinDescripcion = vb::Collection::create();
    sinDescripcion->Add("130", "ID_DOCUMENTO");
    sinDescripcion->Add("ADM", "MARCAS");
    clsDocumentoImpresion d;
    EXPECT_FALSE(d.booAsignarPopiedades(sinDescripcion));
    EXPECT_EQ(titles(h), QStringList{"booAsignarPopiedades"});
    EXPECT_EQ(d.strCodigo(), "130");
    EXPECT_TRUE(d.booMarcaRegistrada("adm"));
}

TEST(GestorImpresionPDF, CargaDeBibliotecas) {
    // Pages of a library have to run from 1 without a gap: with 1, 2 and 4 the load stops at 4
    // because 3 is missing, and NULL reads as 0, which comes too early. P9.svg and p9.SVG are the
    // same picture. In the last case the definition uses six pictures that no library holds, and
    // each gets its own box.
    const struct {
        const char* nombre;
        const char* filas;  // rows of the library pages table
        bool carga;
        QStringList textos;  // boxes, in order (contained)
    } casos[] = {
        {"páginas 1, 2, 4", "('DO14',1,'P9.svg'),('DO14',2,'P10.svg'),('DO14',4,'A1.svg')", false,
         {"Se va a cargar la página 4 antes de que se haya cargado la página 3"}},
        {"primera página 0", "('DO14',0,'P9.svg')", false, {"la página 0 antes de que se haya cargado la página 1"}},
        {"primera página vacía", "('DO14',NULL,'P9.svg')", false, {"la página 0 antes de"}},
        {"biblioteca desconocida", "('XX',1,'P9.svg')", false, {"", "No se pudo obtener la biblioteca 'XX'."}},
        {"imagen dos veces", "('DO14',1,'P9.svg'),('DO14',2,'p9.SVG')", false, {""}},
        {"imágenes sin biblioteca", "('DO14',1,'P9.svg')", false,
         {"'P10.SVG' en la biblioteca PDF.", "'P10E.SVG' en la biblioteca PDF.", "'P9E.SVG' en la biblioteca PDF.",
          "'A1.SVG' en la biblioteca PDF.", "'NULO.SVG' en la biblioteca PDF.", "'DA1.SVG' en la biblioteca PDF."}},
    };
    for (const auto& c : casos) {
        Definicion def;
        def.db->Execute("DELETE FROM MI_BIBLIOTECAS_PDF_METAFILES");
        def.db->ExecuteScript(QString("INSERT INTO MI_BIBLIOTECAS_PDF_METAFILES VALUES ") + c.filas);
        ui::ScriptedHandler h;
        ui::ScopedHandler scope(h);
        // The answers are queued in the order in which the boxes have to appear, so a change in
        // the loading order shows up here too.
        for (const QString& t : c.textos) h.answerMessage(ui::Answer::OK, t);
        clsGestorImpresionPDF gestor;
        EXPECT_EQ(gestor.booInicializar(def.db, def.tmp.path("")), c.carga) << c.nombre;
    }
    // The same picture in two libraries: the first library of the table wins.
    Definicion def;
    def.db->ExecuteScript("INSERT INTO MI_BIBLIOTECAS_PDF_MAESTRO VALUES ('DA14', 'Otra', 'otra', '');"
                          "INSERT INTO MI_BIBLIOTECAS_PDF_METAFILES VALUES ('DA14', 1, 'P10.SVG');");
    clsGestorImpresionPDF gestor;
    ASSERT_TRUE(gestor.booInicializar(def.db, def.tmp.path("")));
    qint32 pagina = 0;
    QString imagen;
    // Folder and case are ignored, so this finds P10.SVG, which is page 2 of DO14 and page 1 of
    // DA14. No library is named, so DO14 answers.
    EXPECT_TRUE(gestor.booObtenerReferenciaPDF("C:\\otra\\p10.svg", "", pagina, &imagen));
    EXPECT_EQ(pagina, 2);
    EXPECT_EQ(imagen, def.tmp.path("_WMF/P10.SVG"));
    // Naming the library settles the choice in favour of DA14, and the extension may be left out.
    EXPECT_TRUE(gestor.booObtenerReferenciaPDF("P10", "DA14", pagina));
    EXPECT_EQ(pagina, 1);

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK, "No se encuentra la carpeta origen de Bibliotecas PDF: '");
    EXPECT_FALSE(gestor.booInicializar(def.db, def.tmp.path("falta")));
}

TEST(GestorImpresionPDF, DocumentoSobreLaBiblioteca) {
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    clsDocPDF doc;
    ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
    EXPECT_TRUE(doc.booIniciado());
    EXPECT_EQ(doc.strCodigoBiblioteca(), "DO14");

    const QString codigo = def.tmp.path("VOVBMPRBC_X_2850_570_1.BMP");
    codigo128(codigo, "130-1234567");
    ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
    // This value and the next mark two opposite corners: (0, 0) lands 6 mm from the left and 9 mm
    // down, (10755, 15755) at 196 and 286 mm, a span of 190 x 277 mm. With one corner alone a
    // wrong scale could pass unnoticed.
    EXPECT_TRUE(gestor.booImprimirValor(&doc, 0, 0, "ORIGEN", false, 0));
    EXPECT_TRUE(gestor.booImprimirValor(&doc, 10755, 15755, "FINAL", false, 0));
    EXPECT_TRUE(gestor.booImprimirValor(&doc, 1000, 3000, codigo, true, 0));
    EXPECT_TRUE(gestor.booImprimirValor(&doc, 2000, 9000, "GIRADO", false, 315));
    QFile::remove(codigo);  // the print module deletes its bitmaps long before the PDF is written
    // A lower-case h counts as landscape, which the width of pagina2 confirms further down.
    ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P10.SVG", "h"));
    EXPECT_EQ(doc.lngNumPaginas(), 2);

    const QString pdf = def.tmp.path("salida.pdf");
    // The name has to be assigned first, as booGenerarDocumentoPDF refuses to run without one;
    // booGenerarDocumentoPDF_Como takes its own.
    doc.AsignarNombreFichero(pdf);
    ASSERT_TRUE(doc.booGenerarDocumentoPDF(false));
    QFile::copy(pdf, QStringLiteral(GQ_BINARY_DIR "/libs/print/core/documento.pdf"));
    EXPECT_EQ(paginasPdf(pdf), 2);
    QMap<QString, Palabra> donde;
    QString todas;
    for (const Palabra& p : palabras(pdf)) {
        donde.insert(p.texto, p);
        todas += p.texto;
    }
    ASSERT_TRUE(donde.contains("ORIGEN"));
    EXPECT_NEAR(donde["ORIGEN"].xMin, 6.0, 0.5);
    // yMin is the top of the word's box, expected 2.8 mm above the 9 mm at which the value was
    // placed.
    EXPECT_NEAR(donde["ORIGEN"].yMin, 9.0 - 2.8, 0.6);
    ASSERT_TRUE(donde.contains("FINAL"));
    EXPECT_NEAR(donde["FINAL"].xMin, 196.0, 0.5);
    EXPECT_NEAR(donde["FINAL"].yMin, 286.0 - 2.8, 0.6);
    EXPECT_TRUE(todas.contains("GIRADO"));  // a turned text reads back in pieces

    const QImage pagina1 = renderizar(pdf, 1, def.tmp.path("pagina1.png"));
    ASSERT_FALSE(pagina1.isNull());
    EXPECT_LT(pagina1.width(), pagina1.height());
    EXPECT_EQ(decodificar(pagina1), "130-1234567");
    pagina1.save(QStringLiteral(GQ_BINARY_DIR "/libs/print/core/documento_pdf_pagina1.png"));
    const QImage pagina2 = renderizar(pdf, 2, def.tmp.path("pagina2.png"));
    EXPECT_GT(pagina2.width(), pagina2.height());

    // The document grows and is written again, to a read-only file of the same name.
    ASSERT_TRUE(gestor.booNuevaPagina(&doc, "A1.SVG", "V"));
    // The first save left doc open, hence the page just added. The read-only mark on the old file
    // must not stop the new one, and the count of 3 shows that it did not.
    QFile::setPermissions(pdf, QFileDevice::ReadOwner);
    ASSERT_TRUE(doc.booGenerarDocumentoPDF(false));
    EXPECT_EQ(paginasPdf(pdf), 3);
    // The pages written before are drawn again whole, their bitmap long deleted.
    const QImage otra1 = renderizar(pdf, 1, def.tmp.path("otra1.png"));
    EXPECT_EQ(decodificar(otra1), "130-1234567");
    EXPECT_TRUE(otra1 == pagina1);  // pixel for pixel as first written
    EXPECT_TRUE(palabras(pdf).size() >= 4);
    ASSERT_TRUE(doc.booGenerarDocumentoPDF_Como(def.tmp.path("copia.pdf"), false));
    // Saving a copy under another name leaves the assigned name as it was, so a later plain save
    // still goes to the first file.
    EXPECT_EQ(doc.strNombreFicheroPDF(), pdf);
    EXPECT_EQ(paginasPdf(def.tmp.path("copia.pdf")), 3);
}

TEST(GestorImpresionPDF, PaginasLargasPequenas) {
    // Page after page of the same page image, the same barcode and a few values:
    // the page image's texts reach the PDF as text and every picture drawn the
    // same is stored once, so that a long run's pages stay small.
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    clsDocPDF doc;
    ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
    constexpr int kPaginas = 40;
    for (int i = 1; i <= kPaginas; ++i) {
        // The print module writes each copy's bitmap afresh, under the same name.
        const QString codigo = def.tmp.path("VOVBMPRBC_A_2850_570_1.BMP");
        codigo128(codigo, "130-7654321");
        ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
        EXPECT_TRUE(gestor.booImprimirValor(&doc, 1000, 3000, codigo, true, 0));
        EXPECT_TRUE(gestor.booImprimirValor(&doc, 500, 500, QStringLiteral("PAGINA %1").arg(i), false, 0));
        // The bitmap is gone before the save, so the document has to hold the picture itself. As
        // the file is written anew for each page, sameness has to be judged by what is drawn, not
        // by the file.
        QFile::remove(codigo);
    }
    const QString pdf = def.tmp.path("largo.pdf");
    ASSERT_TRUE(doc.booGenerarDocumentoPDF_Como(pdf, false));
    EXPECT_EQ(paginasPdf(pdf), kPaginas);
    QProcess imagenes;
    imagenes.start("pdfimages", {"-list", pdf});
    imagenes.waitForFinished();
    QSet<QString> objetos;
    const QStringList filas = QString::fromUtf8(imagenes.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // pdfimages prints two heading lines before its rows. Column 10 is the object number, and rows
    // that share it point to one stored picture.
    for (const QString& fila : filas.mid(2)) {
        const QStringList c = fila.split(' ', Qt::SkipEmptyParts);
        if (c.size() > 11) objetos.insert(c[10]);
    }
    // One row per page means that the barcode is the single bitmap on it: the page image was not
    // turned into a picture.
    EXPECT_EQ(filas.size() - 2, kPaginas);
    EXPECT_EQ(objetos.size(), 1);
    EXPECT_EQ(decodificar(renderizar(pdf, kPaginas, def.tmp.path("ultima.png"))), "130-7654321");
    // An average, so fonts and the shared barcode are spread over the 40 pages: the whole file may
    // take up to 40 * 60 = 2400 KB.
    EXPECT_LT(QFileInfo(pdf).size() / kPaginas, 60 * 1024);
}

TEST(GestorImpresionPDF, ImagenMedidaEnPixeles) {
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    clsDocPDF doc;
    ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
    ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
    // A picture whose name carries no size is drawn at its pixels: 719 across make 190 mm, 1039 down 275 mm.
    QImage roja(144, 208, QImage::Format_RGB32);
    roja.fill(Qt::red);
    const QString foto = def.tmp.path("FOTO.PNG");
    ASSERT_TRUE(roja.save(foto));
    // 5377 and 7877 are half of the far corner 10755, 15755, so the picture starts in the middle
    // of the page and has room to be drawn whole.
    EXPECT_TRUE(gestor.booImprimirValor(&doc, 5377, 7877, foto, true, 0));

    // One that cannot be read: the measurer's box, then the drawing's failure.
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    h.answerMessage(ui::Answer::OK);
    h.answerMessage(ui::Answer::OK);
    // The failure does not spoil the page: the same document is saved below and still shows the
    // red picture.
    EXPECT_FALSE(gestor.booImprimirValor(&doc, 0, 0, def.tmp.path("FALTA.PNG"), true, 0));
    EXPECT_EQ(titles(h), (QStringList{"booObtenerDimensiones", "booImprimirValor"}));

    const QString pdf = def.tmp.path("foto.pdf");
    doc.AsignarNombreFichero(pdf);
    ASSERT_TRUE(doc.booGenerarDocumentoPDF(false));
    const QImage pagina = renderizar(pdf, 1, def.tmp.path("foto.png"));
    ASSERT_FALSE(pagina.isNull());
    QRect rojo;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            // The limits leave room for blended pixels at the edges. An empty QRect adds nothing
            // to a union, so rojo grows from the first red pixel into the box around them all.
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60) rojo |= QRect(x, y, 1, 1);
        }
    const double pxPorMm = 200 / 25.4;
    // 144 / 719 * 190 is 38.05 mm, about 300 pixels at 200 dpi, and 208 / 1039 * 275 is 55.05 mm.
    // The margin of 0.3 mm is a little over two pixels.
    EXPECT_NEAR(rojo.width() / pxPorMm, 144 / 719.0 * 190.0, 0.3);
    EXPECT_NEAR(rojo.height() / pxPorMm, 208 / 1039.0 * 275.0, 0.3);
    EXPECT_NEAR(rojo.left() / pxPorMm, clsGestorImpresionPDF::dblConvertirX(5377), 0.3);
}

TEST(GestorImpresionPDF, MensajesDelDocumento) {
    Definicion def;
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    clsDocPDF doc;
    EXPECT_TRUE(doc.booIniciarDocumento(""));
    EXPECT_FALSE(doc.booIniciado());
    // The call above returned true but left booIniciado() false, and it is the started state that
    // booNuevaPagina asks for; a caller cannot go by the return value alone.
    h.answerMessage(ui::Answer::OK, "No se puede cargar la página ya que no se ha iniciado el documento.");
    EXPECT_FALSE(doc.booNuevaPagina("V", 1, def.tmp.path("_WMF/P9.SVG")));
    h.answerMessage(ui::Answer::OK, "Debe asignar el nombre del fichero a generar.");
    EXPECT_FALSE(doc.booGenerarDocumentoPDF(false));
    h.answerMessage(ui::Answer::OK, "Error al iniciar el documento. No existe la biblioteca: '");
    EXPECT_FALSE(doc.booIniciarDocumento(def.tmp.path("falta")));
    EXPECT_EQ(doc.lngNumPaginas(), 0);

    // A save that writes nothing fails and leaves the earlier file in place.
    const QString anterior = def.tmp.file("anterior.pdf", "%PDF-1.4 anterior");
    h.answerMessage(ui::Answer::OK);
    // doc has no pages, so there is nothing to write. The earlier file has to keep its exact
    // bytes, which rules out emptying it before the new content is ready.
    EXPECT_FALSE(doc.booGenerarDocumentoPDF_Como(anterior, false));
    EXPECT_EQ(testsupport::readFile(anterior), "%PDF-1.4 anterior");

    clsGestorImpresionPDF gestor;
    // A null document is accepted by both calls, which report success, even from a manager that
    // has not loaded its libraries.
    EXPECT_TRUE(gestor.booImprimirValor(nullptr, 0, 0, "X", false, 0));
    EXPECT_TRUE(gestor.booNuevaPagina(nullptr, "P9.SVG", "V"));
}

// A document is born beside its name under a new name of its own: what the
// user keeps beside it (a browser's unfinished download "<name>.part", a
// folder of that name with files in it) is never taken for the document's.
TEST(GestorImpresionPDF, LoQueHayJuntoAlDocumentoSeQueda) {
    Definicion def;
    auto pi = def.maestro();
    clsGestorImpresionPDF& gestor = *pi->objGestorImpresionPDF();
    const QString pdf = def.tmp.path("Informe.pdf");
    // The second pass saves over the Informe.pdf left by the first, as just the .part entry is
    // cleared at the end, so replacing an existing document is covered as well.
    for (const bool carpeta : {true, false}) {
        SCOPED_TRACE(carpeta ? "a folder" : "a file");
        const QString parte = pdf + ".part";
        // Writing a file two levels down makes Informe.pdf.part a folder with content, which a
        // save that used this name for itself could neither open nor replace.
        if (carpeta) testsupport::writeFile(parte + "/anos/2025.txt", "del usuario");
        else testsupport::writeFile(parte, "descarga a medias");
        clsDocPDF doc;
        ASSERT_TRUE(pi->booIniciarImpresionPDF("DO14", doc));
        ASSERT_TRUE(gestor.booNuevaPagina(&doc, "P9.SVG", "V"));
        EXPECT_TRUE(gestor.booImprimirValor(&doc, 500, 500, QStringLiteral("PAGINA"), false, 0));
        ASSERT_TRUE(doc.booGenerarDocumentoPDF_Como(pdf, false));
        EXPECT_EQ(paginasPdf(pdf), 1);
        if (carpeta) EXPECT_EQ(testsupport::readFile(parte + "/anos/2025.txt"), "del usuario");
        else EXPECT_EQ(testsupport::readFile(parte), "descarga a medias");
        // Nothing of the save is left beside the document.
        QStringList quedan = QDir(def.tmp.dir.path()).entryList({"*Informe.pdf*"}, QDir::AllEntries | QDir::Hidden);
        // The pattern and the Hidden flag also catch names with something before or after
        // Informe.pdf, dot files included, so a forgotten temporary would show. Sorting fixes the
        // order for the comparison.
        quedan.sort();
        EXPECT_EQ(quedan, (QStringList{"Informe.pdf", "Informe.pdf.part"}));
        if (carpeta) QDir(parte).removeRecursively();
        else QFile::remove(parte);
    }
}

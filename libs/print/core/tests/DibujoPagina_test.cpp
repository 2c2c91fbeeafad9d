/*
 * Checks how a printed page is drawn on a PictureBox: the painting of texts and bitmaps, the
 * search for the preprinted page image, and the print size that a bitmap's name can carry. The
 * helpers build document and page records, and booCargarImpresoEnPictureBox turns them into a list
 * of Trazo entries and a finished image. The tests read the list for order, position and font, and
 * the image for pixels. Positions are in twips, 15 to a pixel.
 */
#include "libs/print/core/B_FUN_IMAGEN.h"
#include "libs/print/core/PictureBox.h"
#include "platform/testmain/testsupport.h"

#include <QImage>
#include <QPainter>

using namespace B_FUN_IMAGEN;
using testsupport::TempFolder;
using Trazo = PictureBox::Trazo;

namespace {

// An A4 page image with a frame and one box, as the form's page images are drawn.
const QByteArray kPaginaSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='210mm' height='297mm' viewBox='0 0 210 297'>"
    "<rect x='5' y='5' width='200' height='287' fill='none' stroke='#1a4f8b' stroke-width='0.5'/>"
    "<text x='10' y='15' font-size='6' fill='#1a4f8b'>Modelo 130</text>"
    "<rect x='15' y='30' width='60' height='8' fill='#e8eef7' stroke='#1a4f8b' stroke-width='0.3'/>"
    "</svg>";

QString bitmap(const TempFolder& tmp, const QString& nombre, QSize pixeles, QColor color) {
    QImage img(pixeles, QImage::Format_RGB32);
    img.fill(color);
    const QString ruta = tmp.path(nombre);
    EXPECT_TRUE(img.save(ruta, "BMP"));
    return ruta;
}

vb::CollectionPtr documento() {
    auto doc = colNuevoRegistroDOC();
    strPropiedadObjeto(doc, "CODIGO_APLICACION", "red13014");
    // Blanks and lower case here, and lower case in the code above, come out as RED13014/V0100 in
    // the library paths expected below, so the lookup has to trim and uppercase both.
    strPropiedadObjeto(doc, "VERSION_APLICACION", " v0100 ");
    return doc;
}

vb::CollectionPtr pagina(const QString& preimpreso) {
    auto p = colNuevaPagina();
    strPropiedadPagina(p, "PREIMPRESO_WMF", preimpreso);
    return p;
}

void campo(const vb::CollectionPtr& p, qint32 x, qint32 y, const QString& valor, const QString& tipo) {
    AgregarCampo(p, x, y, valor, tipo, "", "", 0, "", "", "", "", "", false, 0, "");
}

QList<Trazo> textos(const PictureBox& caja) {
    QList<Trazo> out;
    for (const Trazo& t : caja.trazos())
        if (t.tipo == Trazo::Tipo::Texto) out << t;
    return out;
}

}  // namespace

TEST(DibujoPagina, TextoCaracterACaracterYMarcaDeUnaVez) {
    PictureBox caja;
    // TXT text gives one Trazo per character, 96 twips apart: A at x 1000, the next at 1096. The
    // '#' is painted as an apostrophe, and the rectangle starts 40 twips above the y asked for, so
    // 2000 gives 1960.
    EscribirValorEnPicBox(caja, 1000, 2000, "A#", "txt");
    // The type is matched in spite of case and blanks, and MBO text goes out whole, so the total
    // is 2 + 1 = 3.
    EscribirValorEnPicBox(caja, 1000, 2000, "MB", " mbo ");
    const auto t = textos(caja);
    ASSERT_EQ(t.size(), 3);
    EXPECT_EQ(t[0].texto, "A");
    EXPECT_EQ(t[0].rect.topLeft(), QPointF(1000, 1960));
    EXPECT_EQ(t[1].texto, "'");
    EXPECT_EQ(t[1].rect.topLeft(), QPointF(1096, 1960));
    EXPECT_EQ(t[1].fuente.name, "Courier New");
    EXPECT_EQ(t[1].fuente.size, 8.0);
    EXPECT_EQ(t[1].color, QColor(Qt::black));
    EXPECT_EQ(t[2].texto, "MB");
    EXPECT_EQ(t[2].rect.topLeft(), QPointF(1000, 1960));
    EXPECT_EQ(t[2].fuente.name, "Impact");
    EXPECT_EQ(t[2].fuente.size, 14.0);
    EXPECT_EQ(t[2].color, QColor(128, 128, 128));
}

TEST(DibujoPagina, PaginaSobreSuImagenConMapasDeBits) {
    TempFolder tmp;
    const QString svg = tmp.file("13001.svg", kPaginaSvg);
    // The 2000 and 500 in the name are the print size in twips and win over the 200 x 40 pixels of
    // the file, which would give 3000 x 600.
    const QString codigo = bitmap(tmp, "VOVBMPRBC_B_2000_500_1.BMP", {200, 40}, Qt::black);
    const QString logo = bitmap(tmp, "LOGO.BMP", {30, 20}, QColor(200, 30, 30));
    // One number is not a full size, so the pixels count: 10 * 15 = 150 twips a side.
    const QString corto = bitmap(tmp, "VOVBMPRBC_B_2000.BMP", {10, 10}, Qt::blue);
    auto p = pagina(svg);
    campo(p, 1000, 2000, "12.345,67", "IMP");
    campo(p, 900, 1200, "ANTONIO O#BRIEN", "TXT");
    campo(p, 3000, 8000, "NO VALIDO", "MBO");
    campo(p, 1000, 3000, codigo, "BMP");
    campo(p, 4000, 3000, logo, "BMP");
    campo(p, 6000, 3000, corto, "BMP");
    campo(p, 8000, 3000, tmp.path("FALTA.BMP"), "BMP");

    PictureBox caja;
    ASSERT_TRUE(booCargarImpresoEnPictureBox(caja, documento(), svg, p, "", "", false));
    // 210 mm is 210 / 25.4 * 1440 = 11906 twips and 297 mm is 16838; the margin of 15 allows for
    // one pixel of rounding.
    EXPECT_NEAR(caja.sizeTwips().width(), 11906, 15);
    EXPECT_NEAR(caja.sizeTwips().height(), 16838, 15);

    QList<QRectF> imagenes;
    for (const Trazo& t : caja.trazos())
        if (t.tipo == Trazo::Tipo::Imagen) imagenes << t.rect;
    ASSERT_EQ(imagenes.size(), 4);  // the page image and three bitmaps; the missing one leaves a gap
    EXPECT_EQ(imagenes[1], QRectF(1000, 3000, 2000, 500));
    EXPECT_EQ(imagenes[2], QRectF(4000, 3000, 450, 300));
    EXPECT_EQ(imagenes[3], QRectF(6000, 3000, 150, 150));
    // IMP and TXT give one Trazo per character, the blank included: 9 for the amount and 15 for
    // the name. The MBO text adds 1.
    EXPECT_EQ(textos(caja).size(), 9 + 15 + 1);

    // The stretched barcode is black where it was painted, the gap stays white.
    const QImage& img = caja.image();
    EXPECT_EQ(img.pixelColor(2000 / 15, 3250 / 15), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(8100 / 15, 3100 / 15), QColor(Qt::white));
    img.save(QStringLiteral(GQ_BINARY_DIR "/libs/print/core/pagina_dibujada.png"));
}

TEST(DibujoPagina, PreimpresoQueFaltaConYSinSustituto) {
    TempFolder tmp;
    const QString sustituto = tmp.file("sustituto.svg", kPaginaSvg);
    auto p = pagina("C:\\WMF\\13001.svg");
    campo(p, 1000, 2000, "X", "MBO");

    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    // The path in the box is made of application, version and bare file name in upper case; the
    // page's own folder is dropped.
    h.answerMessage(ui::Answer::OK, "No se pudo localizar el preimpreso 'RED13014/V0100/13001.SVG'.");
    PictureBox caja;
    ASSERT_TRUE(booCargarImpresoEnPictureBox(caja, documento(), "", p, tmp.path("biblioteca"), sustituto, false));
    const QString aviso = "Preimpreso no localizado: RED13014/V0100/13001.SVG.";
    const auto t = textos(caja);
    ASSERT_EQ(t.size(), 1 + aviso.size());
    EXPECT_EQ(t.last().texto, ".");
    EXPECT_EQ(t[0].texto, "X");
    // The notice is written after the page's fields, so its first character is at index 1, behind
    // the X.
    EXPECT_EQ(t[1].rect.topLeft(), QPointF(10, -30));
    EXPECT_EQ(t[1].fuente.name, "Courier New");

    h.answerMessage(ui::Answer::OK, "No se pudo localizar el preimpreso");
    const QImage antes = caja.image();
    // Without a substitute the load fails before it touches the box: the image stays equal, and
    // the list still holds the page image, the X and the notice of the first load.
    EXPECT_FALSE(booCargarImpresoEnPictureBox(caja, documento(), "", p, tmp.path("biblioteca"), "", false));
    EXPECT_EQ(caja.image(), antes);
    EXPECT_EQ(caja.trazos().size(), 1 + 1 + aviso.size());

    h.answerMessage(ui::Answer::OK, "No se encuentra la imagen a cargar: 'C:\\WMF\\13001.svg'.");
    EXPECT_FALSE(booCargarImpresoEnPictureBox(caja, documento(), "C:\\WMF\\13001.svg", p, "", "", false));
}

TEST(DibujoPagina, PreimpresoDeLaBiblioteca) {
    TempFolder tmp;
    const QString guardado = tmp.file("13001.svg", kPaginaSvg);
    const QString enBiblioteca = tmp.file("lib/RED13014/V0100/13001.SVG", kPaginaSvg);
    QString encontrado;
    auto p = pagina(guardado);
    EXPECT_TRUE(booObtenerPreimpreso(documento(), p, tmp.path("lib"), encontrado, false));
    EXPECT_EQ(encontrado, guardado);
    // With true the library is searched although the page's own file exists; with false, above,
    // that file is taken.
    EXPECT_TRUE(booObtenerPreimpreso(documento(), p, tmp.path("lib"), encontrado, true));
    EXPECT_EQ(encontrado, enBiblioteca);
    EXPECT_FALSE(booObtenerPreimpreso(documento(), p, tmp.path("otra"), encontrado, true));
    // A failed search clears the output, so the path found by the call before does not linger.
    EXPECT_EQ(encontrado, "");
}

TEST(DibujoPagina, TamanoDeImpresionEnElNombre) {
    struct Caso {
        const char* ruta;
        bool conTamano;
        qint32 ancho, alto;
    };
    // The prefix matches in either case and behind a folder with either slash, and 2850.4 and
    // 570.5 come out as 2850 and 570. LOGO_1_2_3 has numbers enough but not the prefix, so it
    // yields no size.
    const Caso casos[] = {
        {"/tmp/VOVBMPRBC_B_2000_500_1.BMP", true, 2000, 500},
        {"c:\\x\\vovbmprbc_X_2850.4_570.5_T0000001.bmp", true, 2850, 570},
        {"VOVBMPRBC_E1_3000_900.BMP", true, 3000, 900},
        {"VOVBMPRBC_B_2000.BMP", false, 0, 0},
        {"LOGO_1_2_3.BMP", false, 0, 0},
    };
    for (const Caso& c : casos) {
        // Starting at -1 shows that a name without a size sets both outputs to 0 instead of
        // leaving them alone.
        qint32 ancho = -1, alto = -1;
        EXPECT_EQ(booDimensionesImpresionBMP(c.ruta, ancho, alto), c.conTamano) << c.ruta;
        EXPECT_EQ(ancho, c.ancho) << c.ruta;
        EXPECT_EQ(alto, c.alto) << c.ruta;
    }
}

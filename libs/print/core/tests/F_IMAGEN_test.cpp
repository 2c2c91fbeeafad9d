/*
 * Measures picture files of known size with a single F_IMAGEN object and compares the width and
 * height it gives back in pixels. One object goes through the whole sequence, so a size held over
 * from the previous picture, or from a failed call, would show. The message boxes of the failing
 * calls are answered by a scripted handler.
 */
#include "libs/print/core/F_IMAGEN.h"
#include "platform/testmain/testsupport.h"

#include <QImage>

namespace {

QString bitmap(const testsupport::TempFolder& tmp, const char* nombre, int ancho, int alto) {
    QImage imagen(ancho, alto, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    // The extension in the name chooses the format Qt saves, so one helper writes both BMP and
    // PNG.
    const QString ruta = tmp.path(QString::fromLatin1(nombre));
    EXPECT_TRUE(imagen.save(ruta));
    return ruta;
}

}  // namespace

TEST(ImagenMedida, TamanosYFallos) {
    testsupport::TempFolder tmp;
    const QString grande = bitmap(tmp, "GRANDE.BMP", 200, 100);
    const QString pequena = bitmap(tmp, "PEQUENA.PNG", 30, 45);
    // An A4 page image declares 210 x 297 mm: 793.7 x 1122.5 pixels at 96 an inch.
    const QString svg = tmp.file("P1.SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='210mm' height='297mm'"
                                           " viewBox='0 0 210 297'><rect x='5' y='5' width='200' height='287'/></svg>");
    ui::ScriptedHandler h;
    ui::ScopedHandler scope(h);
    F_IMAGEN f;
    double ancho = -1, alto = -1;
    EXPECT_TRUE(f.booObtenerDimensiones(grande, ancho, alto));
    EXPECT_EQ(ancho, 200);
    EXPECT_EQ(alto, 100);
    EXPECT_TRUE(f.booObtenerDimensiones(pequena, ancho, alto)) << "a smaller picture after a larger one";
    EXPECT_EQ(ancho, 30);
    EXPECT_EQ(alto, 45);
    EXPECT_TRUE(f.booObtenerDimensiones(svg, ancho, alto));
    EXPECT_NEAR(ancho, 210 / 25.4 * 96, 0.5);
    EXPECT_NEAR(alto, 297 / 25.4 * 96, 0.5);
    EXPECT_TRUE(f.booObtenerDimensiones(grande, ancho, alto)) << "and a larger one after";
    EXPECT_EQ(ancho, 200);

    // A missing file, an empty path and a file whose content is no picture.
    for (const QString& ruta : {tmp.path("FALTA.BMP"), QString(), tmp.file("ROTO.PNG", "no es una imagen")}) {
        h.clear();
        h.answerMessage(ui::Answer::OK);
        // The 7 shows that a failing call itself sets both sizes to 0.
        ancho = alto = 7;
        EXPECT_FALSE(f.booObtenerDimensiones(ruta, ancho, alto)) << ruta.toStdString();
        EXPECT_EQ(ancho, 0);
        EXPECT_EQ(alto, 0);
        ASSERT_EQ(h.messages().size(), 1u);
        EXPECT_EQ(h.messages()[0].title, "booObtenerDimensiones");
    }
    f.Descargar();
    EXPECT_TRUE(f.booObtenerDimensiones(pequena, ancho, alto)) << "usable again after unloading";
}

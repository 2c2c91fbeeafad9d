// Page images drawn with their texts as text: they must look as the SVG renderer
// draws them, and reach a PDF as text in an embedded font, not as outlines.
#include "pdfprobe.h"
#include "platform/print/picture.h"
#include "platform/print/surface.h"
#include "platform/print/svgpage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Pixels of a page image drawn both ways onto the same raster.
struct Diferencia {
    double media = 0;      // mean grey difference
    double distintos = 0;  // share of pixels that differ by more than a quarter of the range
};

Diferencia comparar(const QByteArray& svg, const QSize& tam) {
    QImage renderer(tam, QImage::Format_RGB32), nuestro(tam, QImage::Format_RGB32);
    renderer.fill(Qt::white);
    nuestro.fill(Qt::white);
    const QRectF rect(QPointF(0, 0), QSizeF(tam));
    {
        QPainter p(&renderer);
        QSvgRenderer(svg).render(&p, rect);
    }
    {
        QPainter p(&nuestro);
        const auto page = print::SvgPage::from(svg);
        if (page) page->draw(p, rect);
        else QSvgRenderer(svg).render(&p, rect);
    }
    long long suma = 0, distintos = 0;
    for (int y = 0; y < tam.height(); ++y)
        for (int x = 0; x < tam.width(); ++x) {
            const int d = std::abs(qGray(renderer.pixel(x, y)) - qGray(nuestro.pixel(x, y)));
            suma += d;
            distintos += d > 64;
        }
    const double n = double(tam.width()) * tam.height();
    return {suma / n, distintos / n};
}

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kCabecera =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"100mm\" viewBox=\"0 0 4000 2000\">";

}  // namespace

TEST(SvgPageTest, ThePrintedPageImagesLookAsTheRendererDrawsThem) {
    const QDir wmf(QStringLiteral(GQ_SOURCE_DIR "/ModImp/_WMF"));
    // One language's images: the other's differ only in their words.
    const QStringList ficheros = wmf.entryList({QStringLiteral("*_CAS.SVG")}, QDir::Files);
    ASSERT_FALSE(ficheros.isEmpty());
    for (const QString& f : ficheros) {
        SCOPED_TRACE(f.toStdString());
        const QByteArray svg = leer(wmf.filePath(f));
        const auto page = print::SvgPage::from(svg);
        ASSERT_TRUE(page);
        EXPECT_GT(page->textCount(), 0);
        // An A4 sheet at 100 dpi: glyph edges shade a little differently, nothing moves.
        const Diferencia d = comparar(svg, QSize(748, 1091));
        EXPECT_LT(d.media, 1.5);
        EXPECT_LT(d.distintos, 0.005);
    }
}

TEST(SvgPageTest, WhatIsNotAPlainTextIsLeftToTheRendererInItsPlace) {
    const struct {
        const char* nombre;
        const char* cuerpo;
        int textos;  // drawn as text
    } casos[] = {
        {"anchors and weights",
         "<text x='2000' y='300' font-family='Liberation Sans' font-size='200' text-anchor='middle' fill='#1a3d6b'>Centro</text>"
         "<text x='3900' y='700' font-family='Liberation Serif' font-size='150' font-weight='bold' text-anchor='end'>Final</text>"
         "<text x='100' y='1100' font-family='Liberation Mono' font-size='120'>  blancos   dentro  </text>",
         3},
        // A text hidden by a box drawn after it stays hidden.
        {"covered by a later box",
         "<text x='200' y='500' font-family='Liberation Sans' font-size='300'>Tapado</text>"
         "<rect x='100' y='100' width='3000' height='600' fill='#ffffff' stroke='#000000' stroke-width='10'/>"
         "<text x='200' y='1200' font-family='Liberation Sans' font-size='300'>Visible</text>",
         2},
        {"turned, spanned, styled",
         "<text x='200' y='500' font-family='Liberation Sans' font-size='200' transform='rotate(10)'>Girado</text>"
         "<text x='200' y='900' font-family='Liberation Sans' font-size='200'>Uno <tspan font-weight='bold'>dos</tspan></text>"
         "<text x='200' y='1300' style='font-size:200px;fill:#ff0000'>Estilo</text>"
         "<text x='200' y='1700' font-family='Liberation Sans' font-size='200' fill='red'>Llano</text>",
         0},
        {"in a group",
         "<g fill='#00ff00'><text x='200' y='500' font-family='Liberation Sans' font-size='200'>Grupo</text></g>"
         "<text x='200' y='900' font-family='Liberation Sans' font-size='200' fill='#000'>Suelto</text>",
         1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QByteArray svg = QByteArray(kCabecera) + c.cuerpo + "</svg>";
        const auto page = print::SvgPage::from(svg);
        EXPECT_EQ(page ? page->textCount() : 0, c.textos);
        const Diferencia d = comparar(svg, QSize(800, 400));
        EXPECT_LT(d.media, 1.5);
        EXPECT_LT(d.distintos, 0.005);
    }
    // Styles the root passes down make the whole image the renderer's.
    EXPECT_FALSE(print::SvgPage::from(QByteArray("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10' "
                                                 "fill='red'><text x='1' y='5' font-family='Liberation Sans' "
                                                 "font-size='3'>A</text></svg>")));
}

TEST(SvgPageTest, AFormPageReachesAPdfAsTextInAnEmbeddedFont) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
    {
        print::Surface s(print::Target::pdf(pdf));
        s.paintPicture(QStringLiteral(GQ_SOURCE_DIR "/ModImp/_WMF/13001_CAS.SVG"), 0, 0, 11906, 16838);
        s.newPage();
        s.paintPicture(QStringLiteral(GQ_SOURCE_DIR "/ModImp/_WMF/13001_CAS.SVG"), 0, 0, 11906, 16838);
        s.endDoc();
    }
    const auto pages = probe::readPdf(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QString texto = pages[0].lines().join(QLatin1Char(' '));
    EXPECT_TRUE(texto.contains(QStringLiteral("Modelo 130"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Impuesto sobre la Renta de las Personas Físicas")));
    QProcess fuentes;
    fuentes.start(QStringLiteral("pdffonts"), {pdf});
    fuentes.waitForFinished();
    const QString lista = QString::fromUtf8(fuentes.readAllStandardOutput());
    EXPECT_TRUE(lista.contains(QStringLiteral("TrueType"))) << lista.toStdString();
    // Every font embedded: the fifth column from the end says so.
    const QStringList filas = lista.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(filas.isEmpty());
    for (const QString& fila : filas) {
        const QStringList c = fila.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(c.size(), 5) << fila.toStdString();
        EXPECT_EQ(c[c.size() - 5], QStringLiteral("yes")) << fila.toStdString();
    }
    // Outlines of every glyph made a page of this image over a megabyte.
    EXPECT_LT(QFileInfo(pdf).size(), 2 * 60 * 1024);
}

#pragma once

#include "platform/print/fontmap.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace print {
class Picture;
}

// The picture box that stored pages are drawn into for the screen: an image
// measured in twips (15 to a screen pixel) with a current position, a font, a
// fore colour and transparent or opaque text, as the toolkit's picture box.
// Besides the image it keeps a list of what was drawn on it, in order, so that
// a viewer can tell where each value went.
class PictureBox {
public:
    struct Trazo {
        enum class Tipo { Texto, Imagen };
        Tipo tipo = Tipo::Texto;
        QString texto;        // Texto: the text printed
        QString ruta;         // Imagen: the picture file, when it was loaded from one
        QRectF rect;          // twips: where it went (a text's top-left corner and extent)
        print::FontSpec fuente;
        QColor color;
    };

    PictureBox();

    // Empties the image (white) and what was drawn, and puts the position at (0, 0).
    void Cls();
    void setAutoRedraw(bool on) { m_autoRedraw = on; }
    bool autoRedraw() const { return m_autoRedraw; }
    // With automatic sizing the box takes the size of each picture loaded into it.
    void setAutoSize(bool on) { m_autoSize = on; }
    bool autoSize() const { return m_autoSize; }
    void setSizeTwips(const QSizeF& size);
    QSizeF sizeTwips() const;

    // Loads a picture file as the box's picture (the background), replacing the image.
    // Raises vb::Error 53 for a missing file, 481 for one that is not a picture.
    void LoadPicture(const QString& path);
    // Paints a picture with its top-left corner at (x, y), stretched to width x height;
    // 0 or less takes the picture's own size.
    void PaintPicture(const print::Picture& picture, double x, double y, double width = 0, double height = 0,
                      const QString& path = QString());

    void setCurrentX(double x) { m_posicion.setX(x); }
    void setCurrentY(double y) { m_posicion.setY(y); }
    double currentX() const { return m_posicion.x(); }
    double currentY() const { return m_posicion.y(); }
    void setFont(const print::FontSpec& font) { m_fuente = font; }
    const print::FontSpec& font() const { return m_fuente; }
    void setForeColor(const QColor& color) { m_color = color; }
    QColor foreColor() const { return m_color; }
    void setFontTransparent(bool on) { m_fuenteTransparente = on; }
    bool fontTransparent() const { return m_fuenteTransparente; }
    // Prints the text with its top at the current position; the position moves to its end.
    void Print(const QString& text);

    const QImage& image() const { return m_imagen; }
    const QList<Trazo>& trazos() const { return m_trazos; }

private:
    QImage m_imagen;
    QList<Trazo> m_trazos;
    QPointF m_posicion;
    print::FontSpec m_fuente;
    QColor m_color = Qt::black;
    bool m_fuenteTransparente = true;
    bool m_autoRedraw = false;
    bool m_autoSize = false;
};

#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace print {

class SvgPage;

// A picture read from a file (PNG, BMP, JPEG or SVG) to be drawn on a page.
class Picture {
public:
    Picture();
    ~Picture();
    Picture(const Picture&);
    Picture& operator=(const Picture&);

    // Reads the file; false, with the reason in error, when it is missing or not a picture.
    bool load(const QString& path, QString* error = nullptr);
    // A bitmap already in memory, measured as one read from a file.
    static Picture fromImage(const QImage& image);
    bool isNull() const;
    bool isVector() const;
    // A bitmap's pixels (null for an SVG).
    QImage image() const { return m_image; }

    // The size the file declares, in twips: an SVG's width and height in their own
    // units; a bitmap's pixels as a Windows screen counts them (15 twips each).
    QSizeF naturalSizeTwips() const { return m_natural; }
    // The size in pixels: a bitmap's own; an SVG's at 96 pixels per inch.
    QSize pixelSize() const;

    // Draws it into rect (painter units). With whiteTransparent, white parts of a
    // bitmap leave what is below untouched, as a watermark printed over the page.
    void draw(QPainter& painter, const QRectF& rect, bool whiteTransparent = false) const;

private:
    QImage m_image;
    std::shared_ptr<QSvgRenderer> m_svg;
    // The same SVG with its texts drawn as text; null when it has none of them.
    std::shared_ptr<const SvgPage> m_page;
    QSizeF m_natural;
};

}  // namespace print

#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace print {

// An SVG page image drawn with its plain texts as text. Qt's SVG renderer hands
// every text to the text layout with the painter's pen as the text's outline,
// and its "no stroke" pen is a solid pen without a brush, so each glyph reaches
// the page as a filled outline: a PDF then carries every letter of the form as
// curves, page after page. Here the top-level texts whose look is fully given by
// their own attributes are laid out exactly as the renderer lays them out and
// drawn as text (a PDF embeds the font once); everything else is drawn by the
// renderer, in document order, so that what overlaps still overlaps the same way.
class SvgPage {
public:
    // Splits the document; null when it holds no text that can be drawn this way.
    static std::shared_ptr<const SvgPage> from(const QByteArray& svg);

    // Draws the page into rect (painter units), as QSvgRenderer::render would.
    void draw(QPainter& painter, const QRectF& rect) const;

    // The number of texts drawn as text, and of parts drawn by the renderer.
    int textCount() const;
    int shapeRuns() const;

private:
    struct Text {
        QString text;
        double x = 0.0, y = 0.0;
        QString family;
        double size = 0.0;
        int weight = 400;
        int anchor = 0;  // 0 start, 1 middle, 2 end
        QColor fill;
    };
    struct Part {
        std::shared_ptr<QSvgRenderer> shapes;  // a run of other elements, or
        Text text;                             // one text
    };
    void drawText(QPainter& painter, const QRectF& rect, const Text& t) const;

    QRectF m_viewBox;
    QList<Part> m_parts;
};

}  // namespace print

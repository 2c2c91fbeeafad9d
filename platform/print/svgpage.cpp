/*
 * Splits an SVG page into an ordered list of parts, each one plain text or a run of neighbouring
 * other elements, and draws them back in that order. The reading pass copies each child of the
 * root and wraps every run in the root's own tags, so that the renderer can load it as a document.
 * If a step fails, the result is null rather than a partial page. Drawing gives each run to its
 * renderer and lays the texts out here, scaled by the view box of the whole document.
 */
#include "platform/print/svgpage.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace print {

namespace {

// The root attributes that give no style for the children to inherit.
bool neutralRootAttribute(QStringView name) {
    return name == u"xmlns" || name.startsWith(u"xmlns:") || name == u"version" || name == u"width" ||
           name == u"height" || name == u"viewBox" || name == u"baseProfile" || name == u"id";
}

bool plainNumber(QStringView text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

std::shared_ptr<const SvgPage> SvgPage::from(const QByteArray& svg) {
    QXmlStreamReader r(svg);
    // Keeps xmlns declarations among the attributes and prefixed names as written, so the root tag
    // can be rebuilt for each run.
    r.setNamespaceProcessing(false);
    while (!r.atEnd() && !r.isStartElement()) {
        r.readNext();
        if (r.tokenType() == QXmlStreamReader::DTD) return nullptr;  // entities of its own: leave it whole
    }
    if (!r.isStartElement() || r.name() != u"svg") return nullptr;
    const QString rootName = r.qualifiedName().toString();
    const QXmlStreamAttributes rootAttributes = r.attributes();
    // Texts would inherit a fill or font set on the root, but drawText knows only a text's own
    // attributes, so such a document is refused.
    for (const QXmlStreamAttribute& a : rootAttributes)
        if (!neutralRootAttribute(a.qualifiedName())) return nullptr;

    QString prefix;
    {
        QXmlStreamWriter w(&prefix);
        w.writeStartElement(rootName);
        w.writeAttributes(rootAttributes);
        w.writeCharacters(QString());  // closes the start tag
    }
    const QString suffix = QStringLiteral("</") + rootName + QLatin1Char('>');

    std::shared_ptr<SvgPage> page(new SvgPage);
    QString body;
    int texts = 0;
    bool failed = false;
    // Turns the elements gathered so far into one part. An empty body adds none, so two texts in a
    // row get no empty run between them.
    const auto closeRun = [&] {
        if (body.isEmpty()) return;
        auto renderer = std::make_shared<QSvgRenderer>((prefix + body + suffix).toUtf8());
        if (!renderer->isValid()) failed = true;
        page->m_parts.append(Part{renderer, {}});
        body.clear();
    };

    // The inner loop consumes each child up to its end tag, so an end tag met here can only be the
    // root's.
    while (!r.atEnd() && !failed) {
        r.readNext();
        if (r.isEndElement()) break;  // the root's end: its children are done
        if (!r.isStartElement()) continue;
        // One child of the root, copied whole, and read as a text when it is one.
        const bool esTexto = r.name() == u"text";
        bool simple = esTexto;
        Text t;
        t.fill = Qt::black;
        if (esTexto) {
            bool hasFamily = false, hasSize = false;
            for (const QXmlStreamAttribute& a : r.attributes()) {
                const QStringView n = a.qualifiedName();
                const QStringView v = a.value();
                if (n == u"id") continue;
                // A unit or a list, as in 10mm or 10 20, is no plain number and leaves the text to
                // the renderer.
                if (n == u"x") simple &= plainNumber(v, t.x);
                else if (n == u"y") simple &= plainNumber(v, t.y);
                else if (n == u"font-family") {
                    t.family = v.trimmed().toString();
                    hasFamily = !t.family.isEmpty() && t.family.front() != u'\'' && t.family.front() != u'"';
                } else if (n == u"font-size") hasSize = plainNumber(v, t.size) && t.size > 0;
                else if (n == u"font-weight") {
                    if (v == u"normal" || v == u"400") t.weight = 400;
                    else if (v == u"bold" || v == u"700") t.weight = 700;
                    else simple = false;
                } else if (n == u"text-anchor") {
                    if (v == u"start") t.anchor = 0;
                    else if (v == u"middle") t.anchor = 1;
                    else if (v == u"end") t.anchor = 2;
                    else simple = false;
                } else if (n == u"fill") {
                    t.fill = QColor::fromString(v.trimmed());
                    simple &= t.fill.isValid() && v.trimmed().startsWith(u'#');
                } else {
                    simple = false;
                }
            }
            // Both must be given: drawText has no family to fall back on, and it divides by the
            // size, which is above 0 here.
            simple &= hasFamily && hasSize;
        }
        QString fragment;
        QXmlStreamWriter w(&fragment);
        w.writeCurrentToken(r);
        // Counts the open elements: a g holding one path goes 1, 2, 1, 0. A nested element, such
        // as a tspan, rules out a plain text.
        for (int depth = 1; depth > 0 && !r.atEnd();) {
            r.readNext();
            if (r.isStartElement()) {
                ++depth;
                simple = false;
            } else if (r.isEndElement()) {
                --depth;
            } else if (r.isCharacters() && esTexto) {
                t.text += r.text();
            }
            w.writeCurrentToken(r);
        }
        if (simple) {
            // The pending run must become a part before this text, or it would be drawn over it:
            // rect, text, path gives run, text, run.
            closeRun();
            page->m_parts.append(Part{nullptr, t});
            ++texts;
        } else {
            body += fragment;
        }
    }
    closeRun();
    if (failed || r.hasError() || texts == 0) return nullptr;
    QSvgRenderer whole(svg);
    if (!whole.isValid()) return nullptr;
    page->m_viewBox = whole.viewBoxF();
    return page;
}

int SvgPage::textCount() const {
    int n = 0;
    for (const Part& p : m_parts) n += p.shapes ? 0 : 1;
    return n;
}

int SvgPage::shapeRuns() const {
    return int(m_parts.size()) - textCount();
}

void SvgPage::draw(QPainter& painter, const QRectF& rect) const {
    for (const Part& part : m_parts) {
        if (part.shapes) part.shapes->render(&painter, rect);
        else drawText(painter, rect, part.text);
    }
}

// As the renderer draws a text: its view box stretched over rect, the font laid
// out at 100 pixels and scaled down to the text's size, the line's ascent above y.
void SvgPage::drawText(QPainter& p, const QRectF& rect, const Text& t) const {
    // An empty view box would make the divisions below divide by zero.
    if (m_viewBox.isEmpty()) return;
    p.save();
    const qreal sx = rect.width() / m_viewBox.width();
    const qreal sy = rect.height() / m_viewBox.height();
    // Puts the view box's corner on rect's corner. With a view box 0 0 200 100 and a 400 x 200
    // rect at (10, 20), sx is 2 and a text at x = 50 lands at 110.
    p.translate(rect.x() - m_viewBox.x() * sx, rect.y() - m_viewBox.y() * sy);
    p.scale(sx, sy);
    p.setPen(QPen(Qt::NoBrush, 1, Qt::SolidLine, Qt::FlatCap, Qt::SvgMiterJoin));
    p.setBrush(t.fill);

    QFont font = p.font();
    font.setFamily(t.family);
    font.setPointSizeF(t.size);
    font.setWeight(QFont::Weight(t.weight));
    // Size 10 gives scale 10: the painter shrinks to a tenth, x = 50 becomes 500, and the two
    // cancel out.
    const qreal scale = 100.0 / font.pointSizeF();
    p.scale(1 / scale, 1 / scale);
    const qreal px = t.x * scale;
    const qreal py = t.y * scale;

    QFont laid = font;
    // A pixel size does not depend on the device's resolution, as a point size would.
    laid.setPixelSize(font.pointSizeF() * scale);
    QString text = t.text;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text = text.simplified();

    QTextLayout::FormatRange range;
    range.start = 0;
    // Taken after the blanks are collapsed, so that the format covers exactly the text laid out.
    range.length = int(text.size());
    range.format.setFont(laid);
    // The colour goes in as foreground, with no text outline set, which keeps the glyphs from
    // becoming curves.
    range.format.setForeground(QBrush(t.fill));
    QTextLayout tl(text);
    QTextOption option = tl.textOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(option);
    tl.setFormats({range});
    tl.beginLayout();
    while (tl.createLine().isValid()) {
    }
    tl.endLayout();
    qreal y = 0;
    for (int i = 0; i < tl.lineCount(); ++i) {
        QTextLine line = tl.lineAt(i);
        qreal x = 0;
        if (t.anchor == 1) x -= 0.5 * line.naturalTextWidth();
        else if (t.anchor == 2) x -= line.naturalTextWidth();
        if (i == 0) y -= line.ascent();
        line.setPosition(QPointF(x, y));
        y += 1.1 * line.height();
    }
    tl.draw(&p, QPointF(px, py), {}, QRectF());
    p.restore();
}

}  // namespace print

/*
 * Prints a listing line by line, setting the surface's font afresh for each one so that drawing
 * done in between does not change its look; page breaks are left to the surface.
 */
#include "platform/print/lineprinter.h"

#include "platform/print/surface.h"

namespace print {

LinePrinter::LinePrinter(Surface& surface) : m_surface(surface) {}

void LinePrinter::setFont(bool bold, double points) {
    m_surface.setFontName(QStringLiteral("Courier New"));
    if (points > 0) m_surface.setFontSize(points);
    m_surface.setFontBold(bold);
    m_surface.setFontItalic(false);
    m_surface.setFontUnderline(false);
    m_surface.setFontStrikethrough(false);
    m_surface.setFontRotation(0);
    m_surface.setFontTransparent(true);
    // fontName returns what FontMap reports for the name just set, which can be another name.
    if (!m_surface.fontName().trimmed().toUpper().startsWith(QLatin1String("COURIER NEW")))
        m_surface.setFontName(QStringLiteral("Courier"));
}

void LinePrinter::printLine(const QString& text, bool bold, double points) {
    setFont(bold, points);
    m_surface.print(text, true);
}

void LinePrinter::close() {
    m_surface.endDoc();
}

}  // namespace print

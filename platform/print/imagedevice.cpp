/*
 * Paints each page of a job into an image of its own, held in memory. begin and newPage both go
 * through startPage, which appends a white sheet and opens the painter on it. The list survives
 * end, so the pages can be read after the job, until the next begin or an abort empties it.
 */
#include "platform/print/imagedevice.h"

#include "platform/print/units.h"

#include <QPainter>

#include <cmath>

namespace print {

// A dpi of zero or below, or NaN, falls back to 150, so page sizes never come out empty or
// negative because of it.
ImageDevice::ImageDevice(double dpi, const QMarginsF& marginsMm)
    : m_dpi(dpi > 0 ? dpi : 150.0), m_margins(marginsMm) {}

QPageLayout ImageDevice::layoutFor(const PageSetup& page) const {
    return QPageLayout(page.size, page.orientation, m_margins, QPageLayout::Millimeter);
}

bool ImageDevice::begin(QPainter& painter, const PageSetup& page, const JobSetup&, QString& error) {
    m_pages.clear();
    return startPage(painter, page, error);
}

bool ImageDevice::newPage(QPainter& painter, const PageSetup& page, QString& error) {
    // A painter can be active on one device only, and the append in startPage may move the images
    // it points at.
    painter.end();
    return startPage(painter, page, error);
}

bool ImageDevice::end(QPainter& painter, QString&) {
    painter.end();
    return true;
}

void ImageDevice::abort(QPainter& painter) {
    painter.end();
    m_pages.clear();
}

QSizeF ImageDevice::drawableTwips(const PageSetup& page) const {
    return paintSizeTwips(layoutFor(page));
}

QPointF ImageDevice::originTwips() const {
    return {m_margins.left() * units::TwipsPerMillimetre, m_margins.top() * units::TwipsPerMillimetre};
}

QString ImageDevice::name() const {
    return QStringLiteral("Picture");
}

bool ImageDevice::startPage(QPainter& painter, const PageSetup& page, QString& error) {
    // Margins are left out because the image is the whole sheet. At 150 dpi a sheet 8.5 inches
    // wide is 12240 twips, or 1275 pixels.
    const QSizeF twips = paintSizeTwips(QPageLayout(page.size, page.orientation, QMarginsF()));
    const double scale = units::devicePixelsPerTwip(m_dpi);
    const QSize pixels(int(std::lround(twips.width() * scale)), int(std::lround(twips.height() * scale)));
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) {
        error = QStringLiteral("no memory for a page of %1 x %2 pixels").arg(pixels.width()).arg(pixels.height());
        return false;
    }
    image.fill(Qt::white);
    // An inch is 0.0254 m, so 150 dpi is stored as 5906; QImage derives its logical dpi from this.
    const int dotsPerMetre = int(std::lround(m_dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    m_pages.append(std::move(image));
    if (painter.begin(&m_pages.last())) return true;
    error = QStringLiteral("cannot paint on a page picture");
    return false;
}

}  // namespace print

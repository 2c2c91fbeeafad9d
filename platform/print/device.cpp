/*
 * Computes a page's area inside its margins in twips, converting paper size and margins each from
 * their own unit.
 */
#include "platform/print/device.h"

#include "platform/print/units.h"

namespace print {

namespace {

double twipsPer(QPageLayout::Unit unit) {
    switch (unit) {
    case QPageLayout::Millimeter: return units::TwipsPerMillimetre;
    case QPageLayout::Point: return units::TwipsPerPoint;
    case QPageLayout::Inch: return units::TwipsPerInch;
    case QPageLayout::Pica: return units::TwipsPerPoint * 12.0;
    case QPageLayout::Didot: return units::TwipsPerMillimetre * 0.375972;
    case QPageLayout::Cicero: return units::TwipsPerMillimetre * 0.375972 * 12.0;
    }
    return units::TwipsPerPoint;
}

}  // namespace

QSizeF paintSizeTwips(const QPageLayout& layout) {
    const QPageSize& size = layout.pageSize();
    // Both Qt enums list the same units with the same values, so the number carries over.
    const QPageLayout::Unit sizeUnit = QPageLayout::Unit(int(size.definitionUnits()));
    QSizeF sheet = size.definitionSize() * twipsPer(sizeUnit);
    // The definition is upright: A4's 210 by 297 mm becomes 297 by 210 before the margins come
    // off.
    if (layout.orientation() == QPageLayout::Landscape) sheet.transpose();
    const QMarginsF m = layout.margins() * twipsPer(layout.units());
    return {sheet.width() - m.left() - m.right(), sheet.height() - m.top() - m.bottom()};
}

}  // namespace print

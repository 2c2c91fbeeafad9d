#include "platform/print/picture.h"

#include "platform/print/svgpage.h"
#include "platform/print/units.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cmath>

namespace print {

namespace {

// An SVG length ("210mm", "8.5in", "300", "12pt") in twips; unitless lengths and px
// are CSS pixels (96 per inch). Negative when it cannot be read (percentages).
double svgLengthTwips(const QString& text) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*([0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*([a-zA-Z]*)\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return -1.0;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2).toLower();
    if (unit.isEmpty() || unit == QLatin1String("px")) return v * units::TwipsPerScreenPixel;
    if (unit == QLatin1String("mm")) return v * units::TwipsPerMillimetre;
    if (unit == QLatin1String("cm")) return v * units::TwipsPerMillimetre * 10.0;
    if (unit == QLatin1String("in")) return v * units::TwipsPerInch;
    if (unit == QLatin1String("pt")) return v * units::TwipsPerPoint;
    if (unit == QLatin1String("pc")) return v * units::TwipsPerPoint * 12.0;
    return -1.0;
}

// Width and height of the root element of an SVG file in twips, falling back on
// its view box in pixels.
QSizeF svgNaturalSize(const QString& path, const QSvgRenderer& renderer) {
    QFile file(path);
    QSizeF size;
    if (file.open(QIODevice::ReadOnly)) {
        QXmlStreamReader xml(&file);
        while (xml.readNextStartElement()) {
            const auto attrs = xml.attributes();
            size = QSizeF(svgLengthTwips(attrs.value(QLatin1String("width")).toString()),
                          svgLengthTwips(attrs.value(QLatin1String("height")).toString()));
            break;
        }
    }
    if (size.width() > 0 && size.height() > 0) return size;
    const QRectF box = renderer.viewBoxF();
    return box.size() * units::TwipsPerScreenPixel;
}

bool looksLikeSvg(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.peek(512);
    return head.contains("<svg");
}

QImage whiteToTransparent(const QImage& source) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            if (qRed(p) >= 250 && qGreen(p) >= 250 && qBlue(p) >= 250) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

// A bitmap of black and white at one bit a pixel (the barcodes) comes out of
// the BMP reader with white as pixel 0; the same picture is held with black as
// 0, the order in which the PDF writer stores it at one bit a pixel rather than
// at 24.
QImage blackFirst(QImage image) {
    constexpr QRgb kBlack = 0xff000000u, kWhite = 0xffffffffu;
    if (image.format() == QImage::Format_MonoLSB) image = image.convertToFormat(QImage::Format_Mono);
    if (image.format() != QImage::Format_Mono || image.colorTable() != QList<QRgb>{kWhite, kBlack}) return image;
    image.invertPixels();
    image.setColorTable({kBlack, kWhite});
    return image;
}

}  // namespace

Picture::Picture() = default;
Picture::~Picture() = default;
Picture::Picture(const Picture&) = default;
Picture& Picture::operator=(const Picture&) = default;

bool Picture::load(const QString& path, QString* error) {
    m_image = QImage();
    m_svg.reset();
    m_page.reset();
    m_natural = QSizeF();
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("file not found: '%1'").arg(path));
    if (looksLikeSvg(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("not a picture: '%1'").arg(path));
        QByteArray bytes = file.readAll();
        // A compressed SVG, or one that links files beside it, is left to the renderer as it is.
        if (bytes.startsWith("\x1f\x8b") || bytes.contains("<image")) bytes.clear();
        auto renderer = bytes.isEmpty() ? std::make_shared<QSvgRenderer>(path) : std::make_shared<QSvgRenderer>(bytes);
        if (!renderer->isValid()) return fail(QStringLiteral("not a picture: '%1'").arg(path));
        m_svg = renderer;
        if (!bytes.isEmpty()) m_page = SvgPage::from(bytes);
        m_natural = svgNaturalSize(path, *renderer);
        return true;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return fail(QStringLiteral("not a picture: '%1' (%2)").arg(path, reader.errorString()));
    m_image = blackFirst(image);
    m_natural = QSizeF(image.width(), image.height()) * units::TwipsPerScreenPixel;
    return true;
}

Picture Picture::fromImage(const QImage& image) {
    Picture p;
    p.m_image = image;
    p.m_natural = QSizeF(image.width(), image.height()) * units::TwipsPerScreenPixel;
    return p;
}

bool Picture::isNull() const {
    return m_image.isNull() && !m_svg;
}

bool Picture::isVector() const {
    return bool(m_svg);
}

QSize Picture::pixelSize() const {
    if (m_svg) {
        return QSize(int(std::lround(m_natural.width() / units::TwipsPerScreenPixel)),
                     int(std::lround(m_natural.height() / units::TwipsPerScreenPixel)));
    }
    return m_image.size();
}

void Picture::draw(QPainter& painter, const QRectF& rect, bool whiteTransparent) const {
    if (m_page) {
        m_page->draw(painter, rect);
        return;
    }
    if (m_svg) {
        m_svg->render(&painter, rect);
        return;
    }
    if (m_image.isNull()) return;
    // Bitmaps (barcodes above all) are stretched pixel for pixel, never smoothed.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect, whiteTransparent ? whiteToTransparent(m_image) : m_image);
    painter.restore();
}

}  // namespace print

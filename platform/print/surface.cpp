/*
 * Turns drawing calls in the caller's units into painting in twips on a device chosen by the
 * target. Drawing fetches its painter from paintOn, which begins the job or a pending page only
 * when something is to be drawn. Paper and orientation are set in m_next and copied to m_current
 * when a page starts, so a sheet keeps its layout. endDoc sends the job, killDoc abandons it, and
 * device failures in starting a page or ending the document are thrown as vb::Error.
 */
#include "platform/print/surface.h"

#include "platform/print/imagedevice.h"
#include "platform/print/pdfdevice.h"
#include "platform/print/picture.h"
#include "platform/print/printerdevice.h"
#include "platform/vb/error.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>

namespace print {

namespace {

constexpr long PrinterError = 482;
constexpr long InvalidPropertyValue = 380;
constexpr long InvalidPicture = 481;
// Resolution that a PDF is written at; positions are kept finer than this.
constexpr int PdfResolution = 1200;

// The kind fixes the device's class for good, which the casts in selectPrinter and pictures rely
// on.
std::unique_ptr<Device> makeDevice(const Target& t) {
    switch (t.kind) {
    case Target::Kind::Printer: return std::make_unique<PrinterDevice>(t.printerName);
    case Target::Kind::PrinterFile: return std::make_unique<PrinterDevice>(QString(), t.path);
    case Target::Kind::Pdf: return std::make_unique<PdfDevice>(t.path, t.margins, PdfResolution);
    case Target::Kind::Picture: return std::make_unique<ImageDevice>(t.dpi, t.margins);
    }
    return nullptr;
}

// A CR LF pair is folded before single CRs, else it would count as two breaks: "a\r\nb\rc" gives
// three lines. Empty text gives one empty line, and a trailing break adds one.
QStringList linesOf(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

}  // namespace

// Pictures by absolute path, with the file's size and time at loading, which show whether the file
// has changed since.
struct Surface::PictureCache {
    struct Kept {
        Picture picture;
        qint64 size = -1;
        QDateTime modified;
    };
    QHash<QString, Kept> kept;
};

Target Target::printer(const QString& name) {
    Target t;
    t.kind = Kind::Printer;
    t.printerName = name;
    return t;
}

Target Target::printerFile(const QString& path) {
    Target t;
    t.kind = Kind::PrinterFile;
    t.path = path;
    return t;
}

Target Target::pdf(const QString& path, const QMarginsF& margins) {
    Target t;
    t.kind = Kind::Pdf;
    t.path = path;
    t.margins = margins;
    return t;
}

Target Target::picture(double dpi, const QMarginsF& margins) {
    Target t;
    t.kind = Kind::Picture;
    t.dpi = dpi;
    t.margins = margins;
    return t;
}

Surface::Surface(const Target& target)
    : m_pictures(std::make_unique<PictureCache>()), m_target(target), m_device(makeDevice(target)) {}

Surface::~Surface() {
    // A job left open still goes out whole, as the printer object sends it when the program ends.
    if (m_open) {
        // The message is dropped, since a destructor must not throw.
        QString error;
        m_device->end(m_painter, error);
    }
}

// --- device and job ---

QString Surface::deviceName() const {
    return m_device->name();
}

bool Surface::selectPrinter(const QString& name) {
    // An open job already belongs to its printer, so the choice is refused until it ends. The kind
    // check also makes the cast below valid.
    if (m_open || m_target.kind != Target::Kind::Printer) return false;
    auto* printer = static_cast<PrinterDevice*>(m_device.get());
    if (!printer->select(name)) return false;
    m_target.printerName = printer->name();
    return true;
}

void Surface::setCopies(int copies) {
    if (copies < 1) throw vb::Error(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    // The device reads this when a job begins; a change during a job counts for the next one.
    m_job.copies = copies;
}

void Surface::setOrientation(Orientation orientation) {
    // An enum can hold a number cast to it, so values other than these two are refused.
    if (orientation != Orientation::Portrait && orientation != Orientation::Landscape)
        throw vb::Error(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_next.orientation =
        orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

Orientation Surface::orientation() const {
    return m_next.orientation == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
}

void Surface::setPaperSize(const QPageSize& size) {
    if (!size.isValid()) throw vb::Error(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_next.size = size;
}

void Surface::newPage() {
    // Two NewPage calls in a row leave a blank page between them.
    paintOn();
    // The new sheet starts only with the next drawing. A break right before endDoc therefore adds
    // no blank page, and paper or orientation set in the meantime still applies to the new sheet.
    m_breakPending = true;
    m_posTwips = QPointF();
}

void Surface::endDoc() {
    m_posTwips = QPointF();
    if (!m_open) return;
    QString error;
    const bool ok = m_device->end(m_painter, error);
    // The state is reset before fail throws, so a new job can start after a failed one.
    m_open = false;
    m_breakPending = false;
    m_pageNumber = 0;
    if (!ok) fail(error);
}

void Surface::killDoc() {
    if (m_open) m_device->abort(m_painter);
    m_open = false;
    m_breakPending = false;
    m_pageNumber = 0;
    m_posTwips = QPointF();
}

QList<QImage> Surface::pictures() const {
    if (m_target.kind != Target::Kind::Picture) return {};
    return static_cast<const ImageDevice*>(m_device.get())->pages();
}

// Must be called before each piece of drawing and again after newPage, because a pending page
// begins here and nowhere else.
QPainter& Surface::paintOn() {
    if (!m_open) startPage(true);
    else if (m_breakPending) startPage(false);
    return m_painter;
}

void Surface::startPage(bool first) {
    QString error;
    const bool ok = first ? m_device->begin(m_painter, m_next, m_job, error)
                          : m_device->newPage(m_painter, m_next, error);
    if (!ok) {
        // When a later page fails, the whole job is abandoned. A first page that fails has left no
        // open job, so there is nothing to abort.
        if (!first) killDoc();
        fail(error);
    }
    m_open = true;
    m_breakPending = false;
    m_current = m_next;
    ++m_pageNumber;
    // The painter counts twips from here on: every position and size below is twips.
    const QPaintDevice* d = m_painter.device();
    // A paged device keeps its painter from page to page; without the reset the scale would
    // multiply with each one. The translation comes after the scale so that the origin is given in
    // twips. At 1200 dpi, 1440 twips become 1200 dots.
    m_painter.resetTransform();
    m_painter.scale(units::devicePixelsPerTwip(d->logicalDpiX()), units::devicePixelsPerTwip(d->logicalDpiY()));
    m_painter.translate(m_device->originTwips());
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Bitmaps (barcodes) go into a PDF as they are, never compressed with loss.
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
}

void Surface::fail(const QString& detail) {
    throw vb::Error(PrinterError, QStringLiteral("Printer error"), detail);
}

// --- coordinates ---

double Surface::dpi() const {
    if (m_open) return m_painter.device()->logicalDpiX();
    // Without a job there is no painter to ask, so the target's own resolution is given, and a
    // nominal 600 for printers.
    switch (m_target.kind) {
    case Target::Kind::Picture: return m_target.dpi;
    case Target::Kind::Pdf: return PdfResolution;
    default: return 600.0;
    }
}

QSizeF Surface::drawableTwips() const {
    // After newPage the page that counts is the coming one, so m_next is measured even before it
    // starts. While a page is being drawn, a changed orientation does not alter its size.
    const bool onCurrent = m_open && !m_breakPending;
    return m_device->drawableTwips(onCurrent ? m_current : m_next);
}

double Surface::scaleWidth() const {
    return fromTwips(drawableTwips().width());
}

double Surface::scaleHeight() const {
    return fromTwips(drawableTwips().height());
}

// --- font ---

QString Surface::fontName() const {
    return FontMap::reportedName(m_font.name);
}

void Surface::setFontSize(double points) {
    // Written as a negation so that NaN is refused too.
    if (!(points > 0.0) || points > 2160.0)
        throw vb::Error(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_font.size = points;
}

QFont Surface::qfont() const {
    return FontMap::font(m_font);
}

double Surface::textWidth(const QString& text) const {
    const QFontMetricsF fm(qfont());
    double widest = 0.0;
    // The widest line counts, not the sum. Font pixels are twips, so the metrics need no scaling
    // before fromTwips.
    for (const QString& l : linesOf(text)) widest = std::max(widest, fm.horizontalAdvance(l));
    return fromTwips(widest);
}

double Surface::textHeight(const QString& text) const {
    const QFontMetricsF fm(qfont());
    // Empty text is as high as one line, because linesOf returns one entry for it.
    return fromTwips(fm.height() * linesOf(text).size());
}

// --- drawing ---

void Surface::print(const QString& text, bool newLine) {
    const QFont f = qfont();
    const QFontMetricsF fm(f);
    const QStringList lines = linesOf(text);
    for (int i = 0; i < lines.size(); ++i) {
        // Breaks inside the text always end a line. The last line ends only with newLine;
        // otherwise the position stays behind its text for the next print, and that line is not
        // moved to a new page.
        const bool breakAfter = newLine || i + 1 < lines.size();
        // A line that would cross the bottom of the page goes to the top of the next.
        if (breakAfter && m_posTwips.y() > 0 && m_posTwips.y() + fm.height() > drawableTwips().height() + 0.5) {
            // This moves the position to the top, where the translate below picks it up. A line
            // already at the top is not moved, so one higher than the page is still drawn; half a
            // twip of slack absorbs rounding.
            newPage();
        }
        QPainter& p = paintOn();
        p.save();
        p.setFont(f);
        p.translate(m_posTwips);
        // Qt turns clockwise for positive angles, the font's rotation counts the other way. The
        // translate before it makes the text's top-left corner the pivot.
        if (m_font.rotation != 0.0) p.rotate(-m_font.rotation);
        const double width = fm.horizontalAdvance(lines[i]);
        if (!m_fontTransparent) p.fillRect(QRectF(0, 0, width, fm.height()), m_backColor);
        p.setPen(m_foreColor);
        // drawText places the baseline, so the ascent brings the top of the text to the position.
        p.drawText(QPointF(0, fm.ascent()), lines[i]);
        p.restore();
        // The position advances as for upright text; rotation affects only the painting.
        if (breakAfter) m_posTwips = QPointF(0, m_posTwips.y() + fm.height());
        else m_posTwips.rx() += width;
    }
}

void Surface::printAt(double x, double y, const QString& text) {
    m_posTwips = QPointF(toTwips(x), toTwips(y));
    // Lines after the first start at the left edge, not at x, since print returns to 0 after a
    // break.
    print(text, false);
}

void Surface::line(double x1, double y1, double x2, double y2) {
    QPainter& p = paintOn();
    QPen pen(m_foreColor);
    pen.setWidthF(m_drawWidthTwips);
    // Width 0 gives a line one device pixel wide at any scale; other widths are in twips and scale
    // with the page.
    pen.setCosmetic(m_drawWidthTwips == 0.0);
    // Flat caps end the line exactly at its end points instead of half a pen width beyond.
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    const QPointF to(toTwips(x2), toTwips(y2));
    p.drawLine(QPointF(toTwips(x1), toTwips(y1)), to);
    m_posTwips = to;
}

void Surface::box(double x1, double y1, double x2, double y2, bool filled) {
    QPainter& p = paintOn();
    // The corners may come in any order. The position afterwards is the second corner as given,
    // not the lower right one.
    const QRectF r = QRectF(QPointF(toTwips(x1), toTwips(y1)), QPointF(toTwips(x2), toTwips(y2))).normalized();
    if (filled) {
        p.fillRect(r, m_foreColor);
    } else {
        QPen pen(m_foreColor);
        pen.setWidthF(m_drawWidthTwips);
        pen.setCosmetic(m_drawWidthTwips == 0.0);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
    }
    m_posTwips = QPointF(toTwips(x2), toTwips(y2));
}

void Surface::paintPicture(const QString& path, double x, double y, double width, double height,
                           PictureMode mode) {
    const QFileInfo info(path);
    if (!info.isFile()) throw vb::Error(vb::err::FileNotFound, QStringLiteral("File not found"), path);
    // The absolute path lets different spellings relative to the current directory share an entry,
    // and keeps equal relative names in different directories apart.
    const QString key = info.absoluteFilePath();
    const auto it = m_pictures->kept.constFind(key);
    if (it != m_pictures->kept.cend() && it->size == info.size() && it->modified == info.lastModified()) {
        paintPicture(it->picture, x, y, width, height, mode);
        return;
    }
    Picture picture;
    QString error;
    if (!picture.load(path, &error)) throw vb::Error(InvalidPicture, QStringLiteral("Invalid picture"), error);
    // Only SVGs are kept; bitmaps are read again on each call. An entry for a changed file is
    // replaced here, and the copy shares its renderer with the picture drawn below.
    if (picture.isVector()) m_pictures->kept.insert(key, {picture, info.size(), info.lastModified()});
    paintPicture(picture, x, y, width, height, mode);
}

void Surface::paintPicture(const Picture& picture, double x, double y, double width, double height,
                           PictureMode mode) {
    // Checked before paintOn, so that an empty picture does not start a job or a page.
    if (picture.isNull()) throw vb::Error(InvalidPicture, QStringLiteral("Invalid picture"));
    const QSizeF natural = picture.naturalSizeTwips();
    // Each side falls back on its own, without keeping proportions: a bitmap of 100 x 50 pixels is
    // 1500 x 750 twips, and a width of 3000 twips with height 0 draws it at 3000 x 750.
    const QRectF rect(toTwips(x), toTwips(y), width > 0 ? toTwips(width) : natural.width(),
                      height > 0 ? toTwips(height) : natural.height());
    QPainter& p = paintOn();
    picture.draw(p, rect, mode == PictureMode::WhiteTransparent);
}

}  // namespace print

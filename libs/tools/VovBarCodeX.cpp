/*
 * Draws a bar code as pixels on an off-screen image, then shows that image in the widget or saves
 * it as a bitmap. Setters store values and, unless the control stands alone, emit a change signal.
 * Each paint starts afresh in paintBarcode: the surface is cleared, the sizes are computed, the
 * encoder chosen by m_barType runs, and the captions go on last. Bars are laid from left to right
 * by addBar, which moves the shared cursor m_currentX. The bar type numbers are used in
 * calculateSizes, runEncoder and drawTexts, so a change to one must be carried to the others.
 */
#include "libs/tools/VovBarCodeX.h"

#include "common/Twips.h"
#include "libs/tools/VovBarCodeXSizes.h"
#include "libs/tools/VovPropertyBag.h"
#include "platform/print/fontmap.h"
#include "platform/vb/conversion.h"
#include "platform/vb/error.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <functional>

using vovsizes::i16;

namespace {

// The top bit marks a system colour and the low byte is its index. colorOf turns 0x8000000F into
// index 15, which systemColorRole answers with its default, the Button role.
constexpr qint32 kButtonFace = static_cast<qint32>(0x8000000F);
constexpr qint32 kButtonText = static_cast<qint32>(0x80000012);
constexpr int kDotsPerMeter96 = 3780;  // 96 pixels an inch: a point is 4/3 of a pixel

// The surface at one bit a pixel, black as 0 and white as 1, when every pixel
// is opaque black or opaque white (bars and gaps without text, the usual case):
// a thirty-second of the bytes for whoever reads the bitmap, and the same
// picture. A null image when some pixel has another colour.
QImage blackAndWhite(const QImage& surface) {
    // Whole 32-bit words are compared, alpha included. This works because the surface is
    // Format_RGB32, whose pixels carry 0xff in the top byte.
    constexpr QRgb kBlack = 0xff000000u, kWhite = 0xffffffffu;
    QImage mono(surface.size(), QImage::Format_Mono);
    if (mono.isNull()) return QImage();
    // The order matters: index 0 is black and index 1 white, so a cleared bit is a black pixel and
    // the loop below sets bits for white ones only.
    mono.setColorTable({kBlack, kWhite});
    // A new image starts with its own default resolution. Copying the surface's keeps the physical
    // size recorded in the saved file.
    mono.setDotsPerMeterX(surface.dotsPerMeterX());
    mono.setDotsPerMeterY(surface.dotsPerMeterY());
    for (int y = 0; y < surface.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(surface.constScanLine(y));
        uchar* out = mono.scanLine(y);
        // QImage does not initialise its pixels, so the row is cleared, padding bytes included,
        // before single bits are set with OR.
        std::fill(out, out + mono.bytesPerLine(), uchar(0));
        for (int x = 0; x < surface.width(); ++x) {
            // Format_Mono keeps the leftmost pixel in the highest bit. Pixel x = 10 goes to byte 1
            // with mask 0x80 >> 2 = 0x20.
            if (in[x] == kWhite) out[x >> 3] |= uchar(0x80u >> (x & 7));
            else if (in[x] != kBlack) return QImage();
        }
    }
    return mono;
}

// Maps a system colour index to the nearest palette role, so the bar code follows the
// application's theme. An index not listed becomes the Button role.
QPalette::ColorRole systemColorRole(int index) {
    switch (index) {
    case 1: case 4: return QPalette::Window;
    case 2: case 13: return QPalette::Highlight;
    case 5: return QPalette::Base;
    case 6: case 12: case 16: return QPalette::Dark;
    case 7: return QPalette::WindowText;
    case 8: return QPalette::Text;
    case 9: case 14: return QPalette::HighlightedText;
    case 17: return QPalette::PlaceholderText;
    case 18: return QPalette::ButtonText;
    case 20: return QPalette::Light;
    case 21: return QPalette::Shadow;
    case 22: return QPalette::Midlight;
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    default: return QPalette::Button;
    }
}

// At the surface's 96 pixels an inch, 8.25 points make 11 pixels.
QFont defaultFont() {
    QFont f(print::FontMap::lookup(QStringLiteral("MS Sans Serif")).family);
    f.setPointSizeF(8.25);
    return f;
}

}  // namespace

// setDefaults writes the fields directly and not through the setters, so no propertyChanged signal
// goes out during construction.
VovBarCodeX::VovBarCodeX(QWidget* parent) : QWidget(parent) {
    m_readingProperties = false;
    m_standAlone = false;
    buildTables();
    m_narrowWidth = 1;
    m_currentX = 0;
    m_barTop = 0;
    setDefaults();
    resize(Twips::aPixeles(m_widthTwips, m_heightTwips));
}

void VovBarCodeX::setDefaults() {
    m_barcode = QStringLiteral("123456789012");
    m_barType = 0;
    // Zero means no fixed height: calculateSizes then takes the height as m_Hsize times the
    // estimated symbol width.
    m_barHeight = 0;
    m_barleftMargin = 10;
    m_bartopMargin = 10;
    m_barBackColor = kButtonFace;
    m_barForeColor = kButtonText;
    m_barFontColor = 0;
    m_font = defaultFont();
    m_bardrawText = true;
    m_bartextOnTop = false;
    m_barcheckCharacter = true;
    m_barguardBars = true;
    m_barextraHeight = 10;
    m_Xsize = 1;
    m_Nsize = 2;
    m_Isize = 1;
    m_Hsize = 0.45;
    m_Lsize = 0;
    m_barCode128Set = 1;
    m_supplement2 = m_supplement5 = false;
    m_barsupplement.clear();
    m_barsupSeparation = 10;
    m_barsupHeight = 1;
    m_barsuplementTopMargin = 0;
    m_barUPCESytem = QStringLiteral("1");
    m_barCODABARStartChar = QStringLiteral("A");
    m_barCODABARStopChar = QStringLiteral("B");
    m_barpostnetHeightTallBar = 20;
    m_barpostnetHeightShortBar = 10;
}

// A plain colour holds red in the low byte, then green, then blue, the reverse of QRgb: 0x000000FF
// is pure red.
QColor VovBarCodeX::colorOf(qint32 oleColor) {
    const quint32 c = static_cast<quint32>(oleColor);
    if (c & 0x80000000u) return QApplication::palette().color(systemColorRole(int(c & 0xFF)));
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// ---------------------------------------------------------------- properties

// There is no design time here: a setter stores and tells the host, and the
// caller paints when it is ready.
void VovBarCodeX::changed(const QString& name) {
    if (!m_standAlone) emit propertyChanged(name);
}

// The property name serves both as the method's name and, through #prop, as the text sent to
// listeners, so renaming a property also changes the signal they receive. Values are stored
// without any range check.
#define VOV_SETTER(type, prop, field)       \
    void VovBarCodeX::prop(type v) {        \
        field = v;                          \
        changed(QStringLiteral(#prop));     \
    }

VOV_SETTER(const QString&, barcode, m_barcode)
VOV_SETTER(qint32, barType, m_barType)
VOV_SETTER(qint16, barHeight, m_barHeight)
VOV_SETTER(qint16, barleftMargin, m_barleftMargin)
VOV_SETTER(qint16, bartopMargin, m_bartopMargin)
VOV_SETTER(qint32, barForeColor, m_barForeColor)
VOV_SETTER(qint32, barFontColor, m_barFontColor)
VOV_SETTER(const QFont&, barFont, m_font)
VOV_SETTER(bool, bartextOnTop, m_bartextOnTop)
VOV_SETTER(bool, barcheckCharacter, m_barcheckCharacter)
VOV_SETTER(bool, barguardBars, m_barguardBars)
VOV_SETTER(qint16, barextraHeight, m_barextraHeight)
VOV_SETTER(qint16, Xsize, m_Xsize)
VOV_SETTER(qint16, Nsize, m_Nsize)
VOV_SETTER(qint16, Isize, m_Isize)
VOV_SETTER(double, Hsize, m_Hsize)
VOV_SETTER(qint32, barCode128Set, m_barCode128Set)
VOV_SETTER(const QString&, barsupplement, m_barsupplement)
VOV_SETTER(qint16, barsupSeparation, m_barsupSeparation)
VOV_SETTER(qint16, barsupHeight, m_barsupHeight)
VOV_SETTER(qint16, barsuplementTopMargin, m_barsuplementTopMargin)
VOV_SETTER(const QString&, barCODABARStartChar, m_barCODABARStartChar)
VOV_SETTER(const QString&, barCODABARStopChar, m_barCODABARStopChar)
VOV_SETTER(qint16, barpostnetHeightTallBar, m_barpostnetHeightTallBar)
VOV_SETTER(qint16, barpostnetHeightShortBar, m_barpostnetHeightShortBar)

#undef VOV_SETTER

void VovBarCodeX::barBackColor(qint32 v) {
    // Written out and not made by the macro because the widget's palette must follow the colour
    // too, which keeps the area outside the drawn image in the same background.
    m_barBackColor = v;
    QPalette p = palette();
    p.setColor(QPalette::Window, colorOf(v));
    setPalette(p);
    changed(QStringLiteral("barBackColor"));
}

// The estimate is recomputed at every paint and is nobody's setting.
void VovBarCodeX::Lsize(qint16 v) { m_Lsize = v; }

void VovBarCodeX::bardrawText(bool v) { m_bardrawText = v; }

QString VovBarCodeX::barUPCEANSupplement2() const { return vb::CStr(m_supplement2); }

// The flag is exposed as text and kept as a bool. If the conversion throws, neither the flag nor
// the listeners are touched.
void VovBarCodeX::barUPCEANSupplement2(const QString& v) {
    m_supplement2 = vb::CBool(v);
    changed(QStringLiteral("barUPCEANSupplement2"));
}

QString VovBarCodeX::barUPCEANSupplement5() const { return vb::CStr(m_supplement5); }

void VovBarCodeX::barUPCEANSupplement5(const QString& v) {
    m_supplement5 = vb::CBool(v);
    changed(QStringLiteral("barUPCEANSupplement5"));
}

// The digit is held as text and converted at the boundary, so the getter depends on m_barUPCESytem
// holding a number.
qint32 VovBarCodeX::barUPCESytem() const { return vb::CLng(QVariant(m_barUPCESytem)); }

void VovBarCodeX::barUPCESytem(qint32 v) {
    m_barUPCESytem = QString::number(v);
    changed(QStringLiteral("barUPCESytem"));
}

// ---------------------------------------------------------------- the persisted set

namespace {

// Reads one value through a conversion and a setter; a value that does not
// convert leaves the property as it was.
template <typename T>
void readOne(const VovPropertyBag& bag, const char* name, const QVariant& current,
             T (*convert)(const QVariant&), const std::function<void(T)>& store) {
    // The try covers the store step as well as the conversion. That matters for the two supplement
    // properties, whose text always passes toText's step first and is turned into a bool only
    // inside the setter.
    try {
        store(convert(bag.ReadProperty(QString::fromLatin1(name), current)));
    } catch (const vb::Error&) {
    }
}

// Gives the text conversion the exact signature that readOne takes as a function pointer.
QString toText(const QVariant& v) { return vb::CStr(v); }

}  // namespace

void VovBarCodeX::UserControl_ReadProperties(const VovPropertyBag& bag) {
    m_readingProperties = true;
    // The casts pick the overload that takes a QVariant. Without them the name alone may not
    // select one function.
    const auto i16v = static_cast<qint16 (*)(const QVariant&)>(&vb::CInt);
    const auto i32v = static_cast<qint32 (*)(const QVariant&)>(&vb::CLng);
    const auto boolv = static_cast<bool (*)(const QVariant&)>(&vb::CBool);
    const auto dblv = static_cast<double (*)(const QVariant&)>(&vb::CDbl);
    using S16 = std::function<void(qint16)>;
    using S32 = std::function<void(qint32)>;
    using SB = std::function<void(bool)>;
    using SS = std::function<void(QString)>;

    // The code and the height go straight to their fields, so loading them emits no signal, unlike
    // the properties below that use a notifying setter. Their fallbacks are fixed values too,
    // whereas the others fall back on what the control currently holds.
    readOne<QString>(bag, "barCode", QStringLiteral("012345678912"), &toText,
                     SS([this](QString v) { m_barcode = v; }));
    readOne<qint16>(bag, "barHeight", 0, i16v, S16([this](qint16 v) { m_barHeight = v; }));
    readOne<qint16>(bag, "barleftMargin", m_barleftMargin, i16v, S16([this](qint16 v) { barleftMargin(v); }));
    readOne<qint16>(bag, "bartopMargin", m_bartopMargin, i16v, S16([this](qint16 v) { bartopMargin(v); }));
    // The stored key is spelled "barbackColor" while the change signal says "barBackColor". Keep
    // the key as it is here and in UserControl_WriteProperties, or saved values will not be
    // matched.
    readOne<qint32>(bag, "barbackColor", m_barBackColor, i32v, S32([this](qint32 v) { barBackColor(v); }));
    readOne<qint32>(bag, "barForeColor", m_barForeColor, i32v, S32([this](qint32 v) { barForeColor(v); }));
    readOne<qint32>(bag, "barFontColor", m_barFontColor, i32v, S32([this](qint32 v) { barFontColor(v); }));
    readOne<bool>(bag, "barguardBars", m_barguardBars, boolv, SB([this](bool v) { barguardBars(v); }));
    readOne<QString>(bag, "barCODABARStopChar", m_barCODABARStopChar, &toText,
                     SS([this](QString v) { barCODABARStopChar(v); }));
    readOne<QString>(bag, "barCODABARStartChar", m_barCODABARStartChar, &toText,
                     SS([this](QString v) { barCODABARStartChar(v); }));
    readOne<bool>(bag, "barcheckCharacter", m_barcheckCharacter, boolv, SB([this](bool v) { barcheckCharacter(v); }));
    readOne<qint16>(bag, "barsupHeight", m_barsupHeight, i16v, S16([this](qint16 v) { barsupHeight(v); }));
    readOne<qint32>(bag, "barCode128Set", m_barCode128Set, i32v, S32([this](qint32 v) { barCode128Set(v); }));
    readOne<bool>(bag, "bardrawText", m_bardrawText, boolv, SB([this](bool v) { bardrawText(v); }));
    readOne<qint16>(bag, "barsuplementTopMargin", m_barsuplementTopMargin, i16v,
                    S16([this](qint16 v) { barsuplementTopMargin(v); }));
    readOne<qint16>(bag, "barextraHeight", m_barextraHeight, i16v, S16([this](qint16 v) { barextraHeight(v); }));
    readOne<qint16>(bag, "Xsize", m_Xsize, i16v, S16([this](qint16 v) { Xsize(v); }));
    readOne<double>(bag, "Hsize", m_Hsize, dblv, std::function<void(double)>([this](double v) { Hsize(v); }));
    readOne<qint16>(bag, "Isize", m_Isize, i16v, S16([this](qint16 v) { Isize(v); }));
    readOne<qint16>(bag, "Nsize", m_Nsize, i16v, S16([this](qint16 v) { Nsize(v); }));
    readOne<qint16>(bag, "barsupSeparation", m_barsupSeparation, i16v, S16([this](qint16 v) { barsupSeparation(v); }));
    readOne<bool>(bag, "bartextOnTop", m_bartextOnTop, boolv, SB([this](bool v) { bartextOnTop(v); }));
    readOne<qint32>(bag, "barType", m_barType, i32v, S32([this](qint32 v) { barType(v); }));
    readOne<QString>(bag, "barUPCEANSupplement2", barUPCEANSupplement2(), &toText,
                     SS([this](QString v) { barUPCEANSupplement2(v); }));
    readOne<QString>(bag, "barUPCEANSupplement5", barUPCEANSupplement5(), &toText,
                     SS([this](QString v) { barUPCEANSupplement5(v); }));
    readOne<qint32>(bag, "barUPCESytem", m_barUPCESytem, i32v, S32([this](qint32 v) { barUPCESytem(v); }));
    readOne<qint16>(bag, "barpostnetHeightShortBar", m_barpostnetHeightShortBar, i16v,
                    S16([this](qint16 v) { barpostnetHeightShortBar(v); }));
    readOne<qint16>(bag, "barpostnetHeightTallBar", m_barpostnetHeightTallBar, i16v,
                    S16([this](qint16 v) { barpostnetHeightTallBar(v); }));
    m_readingProperties = false;
}

void VovBarCodeX::UserControl_WriteProperties(VovPropertyBag& bag) const {
    bag.WriteProperty("barCode", m_barcode);
    bag.WriteProperty("barHeight", m_barHeight);
    bag.WriteProperty("barleftMargin", m_barleftMargin);
    bag.WriteProperty("bartopMargin", m_bartopMargin);
    bag.WriteProperty("barbackColor", m_barBackColor);
    bag.WriteProperty("barForeColor", m_barForeColor);
    bag.WriteProperty("barFontColor", m_barFontColor);
    bag.WriteProperty("barFont", m_font);
    bag.WriteProperty("barguardBars", m_barguardBars);
    bag.WriteProperty("barCODABARStopChar", m_barCODABARStopChar);
    bag.WriteProperty("barCODABARStartChar", m_barCODABARStartChar);
    bag.WriteProperty("barcheckCharacter", m_barcheckCharacter);
    bag.WriteProperty("barsupHeight", m_barsupHeight);
    bag.WriteProperty("barCode128Set", m_barCode128Set);
    bag.WriteProperty("bardrawText", m_bardrawText);
    bag.WriteProperty("barsuplementTopMargin", m_barsuplementTopMargin);
    bag.WriteProperty("barextraHeight", m_barextraHeight);
    bag.WriteProperty("Xsize", m_Xsize);
    bag.WriteProperty("Hsize", m_Hsize);
    bag.WriteProperty("Isize", m_Isize);
    bag.WriteProperty("Nsize", m_Nsize);
    bag.WriteProperty("barsupSeparation", m_barsupSeparation);
    bag.WriteProperty("bartextOnTop", m_bartextOnTop);
    bag.WriteProperty("barType", m_barType);
    // The two flags are saved in the text form their getters give, which is the form their setters
    // read back.
    bag.WriteProperty("barUPCEANSupplement2", barUPCEANSupplement2());
    bag.WriteProperty("barUPCEANSupplement5", barUPCEANSupplement5());
    bag.WriteProperty("barUPCESytem", m_barUPCESytem);
    bag.WriteProperty("barpostnetHeightShortBar", m_barpostnetHeightShortBar);
    bag.WriteProperty("barpostnetHeightTallBar", m_barpostnetHeightTallBar);
}

// ---------------------------------------------------------------- the surface

void VovBarCodeX::setSize(qint16 width, qint16 height) {
    // Each call resizes the widget, so it passes briefly through the new height with the old
    // width.
    heightTwips(height);
    widthTwips(width);
}

void VovBarCodeX::widthTwips(int twips) {
    m_widthTwips = twips;
    resize(Twips::aPixeles(m_widthTwips, m_heightTwips));
}

void VovBarCodeX::heightTwips(int twips) {
    m_heightTwips = twips;
    resize(Twips::aPixeles(m_widthTwips, m_heightTwips));
}

// The surface follows the size in twips, not the widget's pending geometry:
// a hidden widget applies a resize only when it is shown.
void VovBarCodeX::prepareSurface() {
    // The size is held to at least one pixel each way, since a painter cannot open on a null
    // image.
    const QSize size = Twips::aPixeles(m_widthTwips, m_heightTwips).expandedTo(QSize(1, 1));
    if (m_surface.size() != size) {
        // The image is replaced only when the size changes, and its pixels are then undefined.
        // clearSurface fills it right after, so nothing should draw between the two.
        m_surface = QImage(size, QImage::Format_RGB32);
        // The resolution decides how many pixels a font given in points takes, both when text is
        // drawn and when drawTexts measures it.
        m_surface.setDotsPerMeterX(kDotsPerMeter96);
        m_surface.setDotsPerMeterY(kDotsPerMeter96);
    }
}

void VovBarCodeX::clearSurface() {
    prepareSurface();
    m_surface.fill(colorOf(m_barBackColor));
}

void VovBarCodeX::fill(int x, int y, int width, int height, const QColor& color) {
    // An element of zero or negative width draws nothing. The painter lives only for this call,
    // because an image accepts one active painter at a time and drawText opens its own.
    if (width <= 0 || height <= 0) return;
    QPainter p(&m_surface);
    p.fillRect(QRect(x, y, width, height), color);
}

void VovBarCodeX::paintEvent(QPaintEvent*) {
    // A repaint must never stop the host: an input the encoder cannot draw shows
    // an empty surface, and saveToBMP is where such an error is reported.
    try {
        paintBarcode();
    } catch (const vb::Error& e) {
        qWarning() << "VovBarCodeX:" << e.description();
    }
    // This painter works on the widget, not on the surface, and is opened once the bar code has
    // been fully drawn.
    QPainter p(this);
    p.drawImage(0, 0, m_surface);
}

// ---------------------------------------------------------------- primitives

void VovBarCodeX::addBar(qint16 width, bool isBar, qint16 top) {
    // m_guardExtra is nonzero only while paintGuardChar runs, so ordinary bars get the plain
    // height and guard bars reach further down.
    const int height = m_barPixelHeight + m_guardExtra;
    if (isBar) {
        fill(m_currentX, top, width, height, colorOf(m_barForeColor));
        // Four pixels to the right of a bar are wiped to the background, so elements must be drawn
        // from left to right. A bar of width 2 at x = 10 covers 10 and 11, clears 12 to 15 and
        // leaves the cursor at 12, where the next element paints over the cleared strip.
        fill(m_currentX + width, top, 4, height, colorOf(m_barBackColor));
    } else {
        fill(m_currentX, top, width, height, colorOf(m_barBackColor));
    }
    m_currentX = vovsizes::add(m_currentX, width);
}

void VovBarCodeX::paintChar2(const QString& colors, const QString& widths, qint16 top) {
    for (int i = 0; i < colors.size(); ++i) {
        // Colours and widths are paired by position. With a narrow width of 2, "bsb" and "111"
        // from x = 10 give a bar at 10, a gap at 12 and a bar at 14, and the cursor ends at 16. A
        // colour without a width, or with an unknown one, is skipped and does not move the cursor.
        const QChar w = i < widths.size() ? widths.at(i) : QChar();
        const qint16 width = widthOf(w);
        if (width < 0) continue;
        addBar(width, colors.at(i) == QLatin1Char('b'), top);
    }
}

// The width of an element letter; -1 for a letter that draws nothing.
qint16 VovBarCodeX::widthOf(QChar letter) const {
    switch (letter.unicode()) {
    case 'n': return m_narrowWidth;
    case 'w': return m_wideWidth;
    case '1': case '2': case '3': case '4':
        // A figure is a multiple of the narrow width: '3' with a narrow width of 2 is 6 pixels.
        return vovsizes::mul(m_narrowWidth, qint16(letter.unicode() - '0'));
    default: return -1;
    }
}

void VovBarCodeX::paintChar(const QString& colors, const QString& widths) {
    paintChar2(colors, widths, m_barTop);
}

void VovBarCodeX::paintGuardChar(const QString& colors, const QString& widths, const QString&) {
    // The extra height is switched on for this one pattern and must go back to zero, or the
    // characters after it would be drawn as long as the guards.
    m_guardExtra = m_barextraHeight;
    paintChar2(colors, widths, m_barTop);
    m_guardExtra = 0;
}

// The table is a flat list of key and pattern in turn, and count is the number of pairs. The
// result is the pair's index k: the key stands at 2k and its pattern at 2k + 1.
qint16 VovBarCodeX::findChar(const QStringList& table, qint16 count, const QString& key) {
    for (qint16 k = 0; k < count && 2 * k < table.size(); ++k)
        if (table.at(2 * k) == key) return k;
    return -1;
}

// Unlike findChar, this searches a plain list with one entry per position.
qint16 VovBarCodeX::findInArray(const QStringList& table, qint16 count, const QString& text) {
    for (qint16 k = 0; k < count && k < table.size(); ++k)
        if (table.at(k) == text) return k;
    return -1;
}

// The start counts from zero. A start outside the text gives an empty string, and a length that
// runs past the end gives what is left.
QString VovBarCodeX::myMid(const QString& text, qint16 start, qint16 length) {
    if (start < 0 || start >= text.size()) return QString();
    return text.mid(start, length);
}

// This is a text comparison, so its answer means something for a single character only: an empty
// text sorts below "0" and gives false, but "12" sorts between "0" and "9" and gives true.
bool VovBarCodeX::isDigit(const QString& text) {
    return QString::compare(text, QStringLiteral("0")) >= 0 &&
           QString::compare(text, QStringLiteral("9")) <= 0;
}

// The pattern of a key that the encoder must find: a key outside the table is
// the lookup error that stops the paint.
QString VovBarCodeX::patternOf(const QStringList& table, qint16 count, const QString& key) const {
    const qint16 k = findChar(table, count, key);
    if (k < 0) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    return table.at(2 * k + 1);
}

// The value is the position of the digit among the first ten pairs of m_eanA, so that table must
// keep its keys in the order 0 to 9.
qint16 VovBarCodeX::digitValue(const QString& digit) const {
    const qint16 k = findChar(m_eanA, 10, digit);
    if (k < 0) throw vb::Error::standard(vb::err::SubscriptOutOfRange);
    return k;
}

// ---------------------------------------------------------------- sizes

void VovBarCodeX::calculateSizes() {
    using vovsizes::add;
    using vovsizes::mul;
    // Besides estimating the symbol's width, this sets the narrow and wide widths that widthOf
    // hands out, so it has to run before any encoder. The estimate feeds the automatic height; the
    // bars themselves are placed by the cursor.
    const qint16 L = i16(m_barcode.size());
    const qint16 c = m_barcheckCharacter ? 1 : 0;
    const qint16 X = m_Xsize, N = m_Nsize, I = m_Isize;
    m_narrowWidth = X;
    m_wideWidth = mul(X, N);
    // Module counts of one character: three wide and six narrow elements here, two wide and three
    // narrow ones below. With N = 2 they are 12 and 7.
    const qint16 threeN6 = add(mul(3, N), 6);
    const qint16 twoN3 = add(mul(2, N), 3);
    // Counts b characters plus start and stop, with a gap between neighbours. For 12 characters
    // and a check character, b is 13; with X = 1, N = 2 and I = 1 that is 12 * 15 + 14 = 194.
    auto code39 = [&](qint16 b) { return mul(X, add(mul(threeN6, add(b, 2)), mul(add(b, 1), I))); };
    qint16 Ls = 0;
    switch (m_barType) {
    case 0: Ls = code39(add(L, c)); break;
    case 1: Ls = code39(add(i16(fullAsciiCount39()), c)); break;
    case 2: {
        // Digits are encoded in pairs, so the count is brought to an even number. With the check
        // digit on, 12 digits count as 14 and 11 count as 12; without it, 11 still count as 12.
        qint16 b = (L % 2 == 0) ? (c == 1 ? add(L, 2) : L) : add(L, 1);
        Ls = i16(double(b) / 2.0 * twoN3 * X + 7.0 * X);
        break;
    }
    case 3: {
        // A text longer than ten characters counts one more even when the check character is off.
        const qint16 b = (L > 10 || c == 1) ? add(L, 1) : L;
        Ls = mul(mul(twoN3, add(b, 3)), X);
        break;
    }
    case 4: Ls = mul(mul(add(mul(3, N), 4), add(add(L, c), 2)), X); break;
    case 5: Ls = add(mul(twoN3, X), mul(mul(add(mul(4, N), 4), add(L, c)), X)); break;
    // Seven modules a digit and 11 for the three guards: 11 digits and a check digit give 7 * 12 +
    // 11 = 95.
    case 6: Ls = mul(X, add(mul(7, add(L, c)), 11)); break;
    case 7: case 8: Ls = mul(X, add(mul(add(L, c), twoN3), 7)); break;
    case 9: case 14: {
        const qint16 d = add(c, i16(fullAsciiCount93()));
        Ls = mul(X, add(add(mul(add(d, 1), I), mul(9, d)), 18));
        break;
    }
    // The check digit is not added here. For EAN-13, 12 digits already give the full 95 modules,
    // because the first of the 13 digits has no bars of its own.
    case 10: case 11: Ls = mul(X, add(mul(7, L), 11)); break;
    // A fixed width: six digits of seven modules, plus three for the start guard and six for the
    // end guard.
    case 12: Ls = mul(51, X); break;
    case 13: {
        const qint16 b = add(L, c);
        const bool setC = m_barCode128Set == 2;
        // In this set one 11-module symbol carries two digits, hence 5.5 a character. For b = 12
        // and X = 1 the estimate is 101, against 167 in the other sets.
        Ls = setC ? i16(X * (5.5 * b + 35.0)) : mul(add(mul(11, b), 35), X);
        break;
    }
    case 15: Ls = mul(10, X); break;
    case 16: Ls = mul(add(mul(11, add(L, c)), 35), X); break;
    default: break;
    }
    Lsize(Ls);
    // An explicit height wins. Otherwise the height is a share of the estimated width: 194 * 0.45
    // gives 87.
    m_barPixelHeight = m_barHeight != 0 ? m_barHeight : i16(double(m_Lsize) * m_Hsize);
}

// Counts the characters left after each one is replaced by its entry in the extension table.
// Characters from 128 up add nothing, and the table needs an entry for every code below 128.
int VovBarCodeX::fullAsciiCount39() const {
    int e = 0;
    for (QChar ch : m_barcode)
        if (ch.unicode() < 128) e += m_code39Ext.at(ch.unicode()).size();
    return e;
}

int VovBarCodeX::fullAsciiCount93() const {
    int d = 0;
    // A character whose entry is one long counts as one symbol, and any other entry counts as two.
    for (QChar ch : m_barcode)
        if (ch.unicode() < 128) d += m_code93Ext.at(ch.unicode()).size() == 1 ? 1 : 2;
    return d;
}

// ---------------------------------------------------------------- the paint frame

void VovBarCodeX::paintBarcode() {
    clearSurface();
    m_humanText.clear();
    m_supText.clear();
    calculateSizes();
    // The cursor and the top are reset at each paint, since the encoder moves the cursor and a
    // second paint would otherwise start where the last one ended.
    m_currentX = m_barleftMargin;
    m_barTop = m_bartopMargin;
    // Zero stands for "not set": if it is still zero after the encoder, the end of the symbol is
    // taken from the cursor.
    m_barsymbolEnd = 0;
    runEncoder();
    if (m_barsymbolEnd == 0) m_barsymbolEnd = m_currentX;
    // When no readable text was set while encoding, the raw code is shown as the caption.
    if (m_humanText.isEmpty()) m_humanText = m_barcode;
    if (m_bardrawText) drawTexts();
}

// An unlisted type draws no bars and raises no error. paintBarcode still goes on to the caption,
// which then starts at the left margin.
void VovBarCodeX::runEncoder() {
    switch (m_barType) {
    case 0: paintBAR39(); break;
    case 1: paintBAR39Ext(); break;
    case 2: paintInterleaved25(); break;
    case 3: paintCODE11(); break;
    case 4: paintCODABAR(); break;
    case 5: paintMSI(); break;
    case 6: paintUPCA(); break;
    case 7: paintIND25(); break;
    case 8: paintMAT25(); break;
    case 9: paintBAR93(); break;
    case 10: paintEAN13(); break;
    case 11: paintEAN8(); break;
    case 12: paintUPCE(); break;
    case 13: paintCode128(); break;
    case 14: paintBAR93Ext(); break;
    case 15: paintPOSTNET(); break;
    case 16: paintEAN128(); break;
    default: break;
    }
}

qint16 VovBarCodeX::centred(const QString& text, qint16 a, qint16 b, qint16 w) const {
    // The text width is estimated as its length times w. Between 10 and 110, 12 characters of 6
    // leave 28 over, so the text starts at 24. A text too long for the room starts at a and runs
    // over on the right.
    const double room = double(b - a) - double(text.size()) * w;
    return i16(a + std::max(0.0, room / 2.0));
}

void VovBarCodeX::drawText(const QString& text, qint16 x, qint16 y) {
    QPainter p(&m_surface);
    p.setFont(m_font);
    p.setPen(colorOf(m_barFontColor));
    const QFontMetrics fm(m_font, &m_surface);
    // The caller gives the top of the text, but QPainter places text by its baseline, hence the
    // ascent.
    p.drawText(QPoint(x, y + fm.ascent()), text);
}

void VovBarCodeX::drawTexts() {
    const QFontMetrics fm(m_font, &m_surface);
    const qint16 h = i16(fm.height());
    qint16 w = i16(fm.horizontalAdvance(QLatin1Char('X')));
    // A font that reports no width for the letter falls back on its height, so centring still has
    // a usable figure.
    if (w <= 0) w = h;
    const bool eanUpc = m_barType == 6 || m_barType == 10 || m_barType == 11 || m_barType == 12;
    if ((m_supplement2 || m_supplement5) && eanUpc)
        drawText(m_supText, centred(m_supText, m_barsupStart, m_barsupEnd, w),
                 i16(m_bartopMargin + m_barsuplementTopMargin - 2));

    // Captions start four pixels below the ordinary bars. With a height of 87 and a margin of 10
    // that is 101, while guard bars with 10 extra pixels reach 107, so the digits sit between the
    // guards.
    const qint16 y = i16(m_barPixelHeight + m_bartopMargin + 4);
    const QString& t = m_humanText;
    // Positions count from one and both ends are included: digits(2, 7) is the six characters from
    // index 1.
    auto digits = [&t](int from, int to) { return t.mid(from - 1, to - from + 1); };
    if (m_barType == 15) {
        drawText(t, centred(t, m_barleftMargin, m_barsymbolEnd, w),
                 i16(h + m_barpostnetHeightTallBar + m_bartopMargin + 1));
    } else if (m_barType == 10 && m_barguardBars && t.size() >= 13) {
        // The first digit stands to the left of the bars and the other twelve go in two groups of
        // six, on either side of the centre guard. A text shorter than 13 skips this branch and is
        // centred whole by the last one.
        drawText(digits(1, 1), i16(m_barleftMargin - w - 2), y);
        drawText(digits(2, 7), centred(digits(2, 7), m_barleftGuardBar, m_barcenterGuardStart, w), y);
        drawText(digits(8, 13), centred(digits(8, 13), m_barcenterGuardEnd, m_barrightGuardBar, w), y);
    } else if (m_barType == 6 && m_barguardBars && t.size() >= 12) {
        drawText(digits(1, 1), i16(m_barleftMargin - w), y);
        drawText(digits(2, 6), centred(digits(2, 6), m_barleftGuardBar, m_barcenterGuardStart, w), y);
        drawText(digits(7, 11), centred(digits(7, 11), m_barcenterGuardEnd, m_barrightGuardBar, w), y);
        // With a 12-character text this is the last digit alone, placed to the right of the
        // symbol.
        drawText(digits(12, 13), i16(m_barsymbolEnd + 3), y);
    } else if (m_barType == 11 && m_barguardBars && t.size() >= 8) {
        drawText(digits(1, 4), centred(digits(1, 4), m_barleftGuardBar, m_barcenterGuardStart, w), y);
        drawText(digits(5, 8), centred(digits(5, 8), m_barcenterGuardEnd, m_barrightGuardBar, w), y);
    } else if (m_barType == 12 && m_barguardBars) {
        // The leading digit comes from the code as entered, while the text between the guards is
        // the one in m_humanText.
        drawText(m_barcode.left(1), i16(m_barleftMargin - w - 2), y);
        drawText(t, centred(t, m_barleftGuardBar, m_barrightGuardBar, w), y);
    } else {
        // Only this branch honours m_bartextOnTop; the grouped layouts above always put their
        // digits below the bars.
        drawText(t, centred(t, m_barleftMargin, m_barsymbolEnd, w), m_bartextOnTop ? qint16(4) : y);
    }
}

// ---------------------------------------------------------------- bitmap output

qint16 VovBarCodeX::saveToBMP(const QString& name) {
    try {
        m_autoRedraw = true;
        paintBarcode();
        const QString file = name + QStringLiteral(".bmp");
        // The folder is checked first so that a missing one gets its own error number, apart from
        // the one for a failed save.
        if (!QFileInfo(file).absoluteDir().exists()) throw vb::Error::standard(vb::err::PathNotFound);
        const QImage mono = blackAndWhite(m_surface);
        // A null mono image means the surface holds other colours, such as coloured bars or
        // smoothed text, and the full-colour image is saved instead.
        if (!(mono.isNull() ? m_surface : mono).save(file, "BMP")) throw vb::Error::standard(75);
        // Clearing the surface loses nothing on screen, because paintEvent draws the bar code
        // again each time.
        clearSurface();
        m_autoRedraw = false;
        return 0;
    } catch (const vb::Error& e) {
        // Failures reach the caller as the error's number and not as an exception; zero means the
        // file was written.
        return i16(static_cast<long long>(e.number()));
    }
}

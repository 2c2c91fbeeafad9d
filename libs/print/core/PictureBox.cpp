/*
 * Draws pictures and text on a pixel image while callers give their measures in twips.
 * PaintPicture and Print each open a painter on the image, scale it to twips and add an entry to
 * m_trazos, so that image and list stay in step. Font, colour and position are kept between calls,
 * and Print moves the position on so that successive texts follow one another along a line.
 */
#include "libs/print/core/PictureBox.h"

#include "common/Twips.h"
#include "platform/print/picture.h"
#include "platform/vb/error.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// A new box is as large as a sheet of A4 until a picture sizes it.
const QSizeF kTamanoInicial(11906, 16838);

// Rounds to whole pixels, at least 1 each way because a QImage with a side of 0 is null and cannot
// be painted on. The A4 size becomes 794 x 1123 (11906 / 15 = 793.7), so sizeTwips then answers
// 11910 x 16845.
QSize pixeles(const QSizeF& twips) {
    return QSize(std::max(1, int(std::lround(twips.width() / Twips::kTwipsPorPixel))),
                 std::max(1, int(std::lround(twips.height() / Twips::kTwipsPorPixel))));
}

// A painter on the image whose unit is the twip.
void prepararPintor(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(1.0 / Twips::kTwipsPorPixel, 1.0 / Twips::kTwipsPorPixel);
}

}  // namespace

PictureBox::PictureBox() { setSizeTwips(kTamanoInicial); }

void PictureBox::Cls() {
    m_imagen.fill(Qt::white);
    m_trazos.clear();
    m_posicion = QPointF();
}

// Starts a blank image but leaves m_trazos and the position as they were; LoadPicture clears the
// list itself.
void PictureBox::setSizeTwips(const QSizeF& size) {
    m_imagen = QImage(pixeles(size), QImage::Format_RGB32);
    m_imagen.fill(Qt::white);
}

QSizeF PictureBox::sizeTwips() const { return QSizeF(m_imagen.size()) * Twips::kTwipsPorPixel; }

void PictureBox::LoadPicture(const QString& path) {
    if (!QFileInfo(path).isFile()) throw vb::Error::standard(53);
    print::Picture picture;
    if (!picture.load(path)) throw vb::Error::standard(481);
    // Read before setSizeTwips replaces the image. Without automatic sizing the picture is
    // stretched to the box.
    const QSizeF size = m_autoSize ? picture.naturalSizeTwips() : sizeTwips();
    setSizeTwips(size);
    m_trazos.clear();
    PaintPicture(picture, 0, 0, size.width(), size.height(), path);
}

void PictureBox::PaintPicture(const print::Picture& picture, double x, double y, double width, double height,
                              const QString& path) {
    const QSizeF natural = picture.naturalSizeTwips();
    const QRectF rect(x, y, width > 0 ? width : natural.width(), height > 0 ? height : natural.height());
    QPainter p(&m_imagen);
    prepararPintor(p);
    picture.draw(p, rect);
    m_trazos.append({Trazo::Tipo::Imagen, QString(), path, rect, m_fuente, m_color});
}

void PictureBox::Print(const QString& text) {
    const QFont qfont = print::FontMap::font(m_fuente);
    const QFontMetricsF metrics(qfont);
    const QRectF rect(m_posicion, QSizeF(metrics.horizontalAdvance(text), metrics.height()));
    QPainter p(&m_imagen);
    prepararPintor(p);
    if (!m_fuenteTransparente) p.fillRect(rect, Qt::white);
    p.setFont(qfont);
    p.setPen(m_color);
    // drawText takes the baseline, so the ascent is added to put the top of the text at the
    // current position.
    p.drawText(QPointF(rect.left(), rect.top() + metrics.ascent()), text);
    m_trazos.append({Trazo::Tipo::Texto, text, QString(), rect, m_fuente, m_color});
    m_posicion.setX(rect.right());
}

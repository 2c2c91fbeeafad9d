/*
 * Paints the list's small pictures in code, so no image files are needed. Imagen turns the name
 * into capitals, picks one drawing function and wraps its pixmap in an icon. The drawing functions
 * start from the transparent 16 x 16 canvas of lienzo and work in its pixel coordinates. Nothing
 * is cached: a repeated request paints the picture again.
 */
#include "main/list/ImagenesLista.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {

const QColor kVerde(0, 150, 0);
const QColor kOscuro(40, 40, 40);

QPixmap lienzo() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

// Fills an 8 wide, 10 high triangle whose left edge is x0. Pointing left, the tip is at x0 and the
// upright side at x0 + 8; pointing right, the other way round.
void triangulo(QPainter& g, bool izquierda, qreal x0) {
    QPolygonF t;
    if (izquierda) t << QPointF(x0 + 8, 3) << QPointF(x0 + 8, 13) << QPointF(x0, 8);
    else t << QPointF(x0, 3) << QPointF(x0, 13) << QPointF(x0 + 8, 8);
    g.setPen(QPen(kVerde.darker(140), 1));
    g.setBrush(kVerde);
    g.drawPolygon(t);
}

QPixmap flecha(bool izquierda, bool barra) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The bar takes 2 pixels on the side the triangle points to, and the triangle moves to touch
    // it: pointing left, bar 3 to 5 and triangle 5 to 13; pointing right, triangle 3 to 11 and bar
    // 11 to 13. Without a bar it is centred, 4 to 12.
    if (barra) {
        g.fillRect(izquierda ? QRectF(3, 3, 2, 10) : QRectF(11, 3, 2, 10), kVerde.darker(140));
        triangulo(g, izquierda, izquierda ? 5 : 3);
    } else {
        triangulo(g, izquierda, 4);
    }
    return p;
}

QPixmap prismaticos() {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kOscuro, 1));
    g.setBrush(QColor(70, 70, 90));
    // The half-pixel coordinates put the one-pixel outline on pixel centres, which keeps it sharp
    // under antialiasing.
    g.drawRect(QRectF(3.5, 2.5, 3, 6));
    g.drawRect(QRectF(9.5, 2.5, 3, 6));
    g.drawRect(QRectF(6.5, 5.5, 3, 3));
    g.setBrush(QColor(120, 170, 220));
    g.drawEllipse(QRectF(1.5, 7.5, 6, 6));
    g.drawEllipse(QRectF(8.5, 7.5, 6, 6));
    return p;
}

QPixmap orden() {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = g.font();
    f.setPixelSize(7);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0, 0, 160));
    g.drawText(QRectF(0, 0, 7, 8), Qt::AlignCenter, QStringLiteral("a"));
    g.drawText(QRectF(9, 8, 7, 8), Qt::AlignCenter, QStringLiteral("z"));
    g.setPen(QPen(kVerde, 1.2));
    g.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock: this
    // arc runs from 30 to 150 degrees over the top, the next from 210 to 330 along the bottom.
    g.drawArc(QRectF(4, 3, 9, 9), 30 * 16, 120 * 16);
    g.drawArc(QRectF(3, 4, 9, 9), 210 * 16, 120 * 16);
    g.setBrush(kVerde);
    g.drawPolygon(QPolygonF() << QPointF(12.5, 4) << QPointF(14.5, 7) << QPointF(10.5, 7));
    g.drawPolygon(QPolygonF() << QPointF(3.5, 12) << QPointF(1.5, 9) << QPointF(5.5, 9));
    return p;
}

// Drawn without antialiasing on whole coordinates. The order matters: the body covers the lower
// edge of the upper sheet, and the lower sheet is then laid over the body.
QPixmap impresora() {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setPen(QPen(kOscuro, 1));
    g.setBrush(Qt::white);
    g.drawRect(4, 1, 8, 5);
    g.setBrush(QColor(170, 170, 170));
    g.drawRect(1, 6, 14, 6);
    g.setBrush(Qt::white);
    g.drawRect(4, 10, 8, 5);
    g.fillRect(12, 8, 2, 1, kVerde);
    return p;
}

// A round arrow: read the list again.
QPixmap releer() {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(kVerde.darker(140), 2));
    g.setBrush(Qt::NoBrush);
    // Runs from 60 to 330 degrees, leaving a quarter open at the right; the arrowhead below sits
    // at the 60 degree end.
    g.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
    g.setPen(Qt::NoPen);
    g.setBrush(kVerde.darker(140));
    g.drawPolygon(QPolygonF() << QPointF(9, 0.5) << QPointF(14, 3) << QPointF(9, 6.5));
    return p;
}

QPixmap marca(const QColor& color, const QString& letra) {
    QPixmap p = lienzo();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(color.darker(150));
    g.setBrush(color);
    g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    QFont f = g.font();
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letra);
    return p;
}

}  // namespace

QIcon ImagenesLista::Imagen(const QString& nombre) {
    const QString n = nombre.toUpper();
    if (n == u"BUSCAR") return QIcon(prismaticos());
    if (n == u"ORDEN") return QIcon(orden());
    if (n == u"IMPRIMIR") return QIcon(impresora());
    if (n == u"RELEER") return QIcon(releer());
    if (n == u"PRIMERO") return QIcon(flecha(true, true));
    if (n == u"ANTERIOR") return QIcon(flecha(true, false));
    if (n == u"SIGUIENTE") return QIcon(flecha(false, false));
    if (n == u"ULTIMO") return QIcon(flecha(false, true));
    if (n == u"MARCA_NIF") return QIcon(marca(QColor(30, 110, 200), QStringLiteral("N")));
    if (n == u"MARCA_ERR") return QIcon(marca(QColor(200, 40, 40), QStringLiteral("!")));
    return QIcon();
}

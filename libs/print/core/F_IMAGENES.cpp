/*
 * Draws both watermarks in memory with one routine, then saves each as a BMP in a temporary folder
 * that is removed with the object, so the paths handed out hold only while it lives.
 */
#include "libs/print/core/F_IMAGENES.h"

#include <QFont>
#include <QPainter>

#include <cmath>

namespace {

const QSize kTamano(209, 137);

QImage marcaAgua(const QStringList& lineas) {
    QImage imagen(kTamano, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont fuente(QStringLiteral("Liberation Serif"));
    fuente.setItalic(true);
    fuente.setPixelSize(15);
    p.setFont(fuente);
    p.setPen(QColor(128, 128, 128));
    // Along the diagonal from the lower left corner to the upper right one.
    p.translate(kTamano.width() / 2.0, kTamano.height() / 2.0);
    // Qt turns clockwise for positive angles, so the minus makes the text climb: atan2(137, 209)
    // is about 33.2 degrees.
    p.rotate(-std::atan2(double(kTamano.height()), double(kTamano.width())) * 180.0 / M_PI);
    const qreal alto = 20.0;
    // Centres the block of lines on the origin: one line is drawn at y = 0, two at -10 and 10.
    qreal y = -alto * (lineas.size() - 1) / 2.0;
    for (const QString& linea : lineas) {
        p.drawText(QRectF(-130, y - alto / 2, 260, alto), Qt::AlignCenter, linea);
        y += alto;
    }
    return imagen;
}

}  // namespace

F_IMAGENES::F_IMAGENES()
    : m_borrador(marcaAgua({QStringLiteral("Ejemplar no válido para su presentación")})),
      m_desarrollo(marcaAgua({QStringLiteral("Ejemplar no válido para su presentación"),
                              QStringLiteral("Versión en Desarrollo")})) {
    m_rutaBorrador = m_carpeta.filePath(QStringLiteral("picBorrador.bmp"));
    m_rutaDesarrollo = m_carpeta.filePath(QStringLiteral("picDesarrollo.bmp"));
    m_borrador.save(m_rutaBorrador, "BMP");
    m_desarrollo.save(m_rutaDesarrollo, "BMP");
}

/*
 * Renders the embedded SVG drawing into a transparent square pixmap, and gives controls the object
 * name and optional "Index" property that tell grouped ones apart.
 */
#include "main/shell/Emblema.h"

#include "EmblemaDibujo.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Emblema {

QPixmap pixmap(int lado) {
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QSvgRenderer dibujo{QByteArray(kDibujo)};
    QPainter pintor(&imagen);
    dibujo.render(&pintor);
    return imagen;
}

void nombrar(QObject* control, const QString& nombre, int indice) {
    control->setObjectName(nombre);
    if (indice >= 0) control->setProperty("Index", indice);
}

}  // namespace Emblema

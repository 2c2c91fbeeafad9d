#include "main/shell/Emblema.h"

#include <QPainter>
#include <QSvgRenderer>

namespace Emblema {

namespace {

const char* const kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
  <path d="M32 3 L58 12 L58 32 C58 47 46 57 32 61 C18 57 6 47 6 32 L6 12 Z"
        fill="#1f5fa8" stroke="#0d2f57" stroke-width="2.5"/>
  <path d="M32 9 L52 16 L52 32 C52 43 43 51 32 55 Z" fill="#2f7fd0"/>
  <text x="32" y="40" font-family="sans-serif" font-size="17" font-weight="bold"
        text-anchor="middle" fill="#ffffff">130</text>
</svg>)";

}  // namespace

QPixmap pixmap(int lado) {
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QSvgRenderer dibujo{QByteArray(kSvg)};
    QPainter pintor(&imagen);
    dibujo.render(&pintor);
    return imagen;
}

void nombrar(QObject* control, const QString& nombre, int indice) {
    control->setObjectName(nombre);
    if (indice >= 0) control->setProperty("Index", indice);
}

}  // namespace Emblema

/*
 * Converts between twips and screen pixels, and places a widget by rounding its four values one by
 * one.
 */
#include "common/Twips.h"

#include <QRect>
#include <QWidget>

#include <cmath>

namespace Twips {

int aPixeles(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPorPixel));
}

double aTwips(int pixeles) {
    return static_cast<double>(pixeles) * kTwipsPorPixel;
}

QSize aPixeles(double anchoTwips, double altoTwips) {
    return QSize(aPixeles(anchoTwips), aPixeles(altoTwips));
}

QPoint aPixelesPunto(double xTwips, double yTwips) {
    return QPoint(aPixeles(xTwips), aPixeles(yTwips));
}

void Colocar(QWidget* control, double x, double y, double ancho, double alto) {
    // At 15 twips per pixel, x 22 becomes pixel 1 and x 23 becomes pixel 2.
    control->setGeometry(QRect(aPixelesPunto(x, y), aPixeles(ancho, alto)));
}

}  // namespace Twips

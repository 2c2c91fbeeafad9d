#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

// Window positions and sizes are kept in twips in the definition tables and the
// settings files; a screen pixel is 15 twips. Every window converts here.
namespace Twips {

constexpr int kTwipsPorPixel = 15;

// Twips to pixels, rounded to the nearest pixel (halves away from zero).
int aPixeles(double twips);
// Pixels to twips.
double aTwips(int pixeles);

QSize aPixeles(double anchoTwips, double altoTwips);
QPoint aPixelesPunto(double xTwips, double yTwips);

// Places a control at a position and size given in twips.
void Colocar(QWidget* control, double x, double y, double ancho, double alto);

}  // namespace Twips

#include "common/Twips.h"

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

}  // namespace Twips

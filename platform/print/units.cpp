/*
 * Turns lengths into twips and back through a single factor per scale mode, multiplying one way
 * and dividing the other.
 */
#include "platform/print/units.h"

namespace print::units {

double twipsPerUnit(ScaleMode mode, double deviceDpi) {
    switch (mode) {
    case ScaleMode::Twips: return 1.0;
    case ScaleMode::Points: return TwipsPerPoint;
    // At 300 dpi a pixel is 1440 / 300 = 4.8 twips; without a positive dpi it counts as a screen
    // pixel, 15 twips, which also avoids dividing by zero.
    case ScaleMode::Pixels: return deviceDpi > 0 ? TwipsPerInch / deviceDpi : TwipsPerScreenPixel;
    case ScaleMode::Inches: return TwipsPerInch;
    case ScaleMode::Millimetres: return TwipsPerMillimetre;
    case ScaleMode::Centimetres: return TwipsPerMillimetre * 10.0;
    }
    // Reached only by a value outside the enumerators, which then counts as twips.
    return 1.0;
}

double toTwips(double value, ScaleMode mode, double deviceDpi) {
    return value * twipsPerUnit(mode, deviceDpi);
}

double fromTwips(double twips, ScaleMode mode, double deviceDpi) {
    return twips / twipsPerUnit(mode, deviceDpi);
}

}  // namespace print::units

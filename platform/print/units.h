#pragma once

namespace print {

// How a surface's coordinates are counted, with the printer object's ScaleMode values.
// Twips (1/1440 inch) is what every caller of this system uses.
enum class ScaleMode {
    Twips = 1,
    Points = 2,
    Pixels = 3,
    Inches = 5,
    Millimetres = 6,
    Centimetres = 7,
};

// The one place where lengths change unit. Inside the surface every length is
// twips; callers' values cross into twips here, and twips become device pixels
// through the painter's scale, set from the same constant.
namespace units {

constexpr double TwipsPerInch = 1440.0;
constexpr double TwipsPerPoint = 20.0;
constexpr double TwipsPerMillimetre = TwipsPerInch / 25.4;
// Pixels as a Windows screen counts them (96 per inch): the natural size of a bitmap.
constexpr double TwipsPerScreenPixel = 15.0;

// Twips in one unit of the scale mode; Pixels count device pixels at dpi.
double twipsPerUnit(ScaleMode mode, double deviceDpi);
double toTwips(double value, ScaleMode mode, double deviceDpi);
double fromTwips(double twips, ScaleMode mode, double deviceDpi);

// Device pixels (at dpi) in one twip: the painter scale of a device.
constexpr double devicePixelsPerTwip(double dpi) { return dpi / TwipsPerInch; }

constexpr double millimetresToTwips(double mm) { return mm * TwipsPerMillimetre; }
constexpr double twipsToMillimetres(double twips) { return twips / TwipsPerMillimetre; }
constexpr double pointsToTwips(double pt) { return pt * TwipsPerPoint; }
constexpr double twipsToPoints(double twips) { return twips / TwipsPerPoint; }

}  // namespace units
}  // namespace print

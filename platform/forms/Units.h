#pragma once
// Units of the form runtime: positions and sizes of forms and controls are
// kept in twips (1440 per inch, 15 per pixel at the fixed 96 DPI), picture
// sizes in HIMETRIC (hundredths of a millimetre, 2540 per inch). Whole
// pixels from fractional values round half to even.

#include <cstdint>

namespace plat::forms {

constexpr int TwipsPerInch = 1440;
constexpr int PixelsPerInch = 96;
constexpr int TwipsPerPixel = TwipsPerInch / PixelsPerInch; // 15
constexpr int HimetricPerInch = 2540;

// The scale modes of forms, picture boxes and user controls, with the
// runtime's numbers.
enum class ScaleMode : int {
    User = 0,
    Twips = 1,
    Points = 2,
    Pixels = 3,
    Characters = 4,
    Inches = 5,
    Millimeters = 6,
    Centimeters = 7,
    Himetric = 8,
    ContainerPosition = 9,
    ContainerSize = 10,
};

int32_t pixelsToTwips(int32_t pixels);
// Rounds half to even (7.5 pixels give 8, 22.5 give 22).
int32_t twipsToPixels(double twips);
double pixelsToHimetric(double pixels);
int32_t himetricToPixels(double himetric);

// How many twips one unit of `mode` spans, horizontally or vertically
// (characters are 120 twips wide and 240 high). User, container-position and
// container-size modes have no fixed size: callers resolve them first, and
// they count as twips here.
double twipsPerUnit(ScaleMode mode, bool vertical);

// ScaleX/ScaleY between two fixed scale modes.
double convertScale(double value, ScaleMode from, ScaleMode to, bool vertical);

} // namespace plat::forms

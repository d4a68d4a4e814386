/*
 * Converts lengths between pixels, twips, HIMETRIC and the scale modes. convertScale goes through
 * twips with two factors from twipsPerUnit, while the pixel functions work from the fixed
 * constants directly.
 */
#include "platform/forms/Units.h"

#include <cmath>

#include "platform/runtime/Numbers.h"

namespace plat::forms {

int32_t pixelsToTwips(int32_t pixels)
{
    const int64_t twips = static_cast<int64_t>(pixels) * TwipsPerPixel;
    // The 64-bit product cannot overflow, so lengths out of range clamp: 143165577 pixels would be
    // 2147483655 twips and give INT32_MAX.
    if (twips > INT32_MAX)
        return INT32_MAX;
    if (twips < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(twips);
}

int32_t twipsToPixels(double twips)
{
    return plat::roundToInt32(twips / TwipsPerPixel).value_or(0);
}

double pixelsToHimetric(double pixels)
{
    return pixels * HimetricPerInch / PixelsPerInch;
}

int32_t himetricToPixels(double himetric)
{
    return plat::roundToInt32(himetric * PixelsPerInch / HimetricPerInch).value_or(0);
}

double twipsPerUnit(ScaleMode mode, bool vertical)
{
    switch (mode) {
    case ScaleMode::Points:
        return 20.0;
    case ScaleMode::Pixels:
        return TwipsPerPixel;
    case ScaleMode::Characters:
        return vertical ? 240.0 : 120.0;
    case ScaleMode::Inches:
        return TwipsPerInch;
    case ScaleMode::Millimeters:
        return TwipsPerInch / 25.4;
    case ScaleMode::Centimeters:
        return TwipsPerInch / 2.54;
    case ScaleMode::Himetric:
        // The cast matters: 1440 / 2540 in integers would be 0, and convertScale divides by this
        // factor.
        return static_cast<double>(TwipsPerInch) / HimetricPerInch;
    case ScaleMode::User:
    case ScaleMode::Twips:
    case ScaleMode::ContainerPosition:
    case ScaleMode::ContainerSize:
        break;
    }
    return 1.0;
}

double convertScale(double value, ScaleMode from, ScaleMode to, bool vertical)
{
    // Two inches to pixels: 2 * 1440 / 15 = 192.
    return value * twipsPerUnit(from, vertical) / twipsPerUnit(to, vertical);
}

} // namespace plat::forms

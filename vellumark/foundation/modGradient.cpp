/*
 * Draws a two-colour gradient by building a ramp of ready-made pixels, one for each step along the
 * chosen direction, and copying ramp entries into a 32-bit bitmap that goes to the device context
 * in one call. The colour arithmetic runs once a step, not once a pixel.
 */
#include "vellumark/foundation/modGradient.h"

#include <vector>

#include "platform/runtime/Errors.h"

namespace vellumark::modGradient {

namespace {

// Largest number of pixels filled in one call; beyond it nothing is drawn.
constexpr int64_t kMaxPixels = int64_t(1) << 27;

} // namespace

void PaintGradient(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t Color1, int32_t Color2, int32_t Direction)
{
    // The product is taken in 64 bits, so large sizes cannot wrap round and pass the limit.
    if (Width < 1 || Height < 1 || int64_t(Width) * Height > kMaxPixels)
        return;
    plat::guard(0, [&] {
        auto channel = [](int32_t c, int shift) { return static_cast<int64_t>((static_cast<uint32_t>(c) >> shift) & 0xFF); };
        const int64_t r1 = channel(Color1, 0), g1 = channel(Color1, 8), b1 = channel(Color1, 16);
        const int64_t r2 = channel(Color2, 0), g2 = channel(Color2, 8), b2 = channel(Color2, 16);
        // In a 4 by 3 area x + y takes the 4 + 3 - 1 = 6 values 0 to 5, so k below stays inside
        // the ramp.
        const int64_t n = Direction == 0 ? Width : Direction == 1 ? Height : int64_t(Width) + Height - 1;
        const int64_t m = n - 1;
        std::vector<uint32_t> ramp(static_cast<size_t>(n));
        for (int64_t i = 0; i < n; ++i) {
            // Integer division truncates toward zero: entry 0 is Color1, entry m Color2.
            // A one-entry ramp holds the average of the two colours.
            auto mix = [&](int64_t c1, int64_t c2) { return m > 0 ? c1 + ((c2 - c1) * i) / m : (c1 + c2) / 2; };
            // A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there, so the two
            // swap: 0x0000FF becomes 0xFF0000.
            ramp[static_cast<size_t>(i)] = static_cast<uint32_t>(mix(b1, b2) | (mix(g1, g2) << 8) | (mix(r1, r2) << 16));
        }
        // Bottom row first, as the bitmap header below says.
        std::vector<uint32_t> pixels(static_cast<size_t>(Width) * static_cast<size_t>(Height), 0);
        if (Direction >= 0 && Direction <= 3) {
            for (int32_t y = 0; y < Height; ++y) {
                uint32_t* row = pixels.data() + static_cast<size_t>(Height - 1 - y) * static_cast<size_t>(Width);
                for (int32_t x = 0; x < Width; ++x) {
                    // Direction 3 counts y from the bottom, so k is 0 at the bottom-left corner.
                    const int64_t k = Direction == 0 ? x : Direction == 1 ? y : Direction == 2 ? int64_t(x) + y : int64_t(x) + (Height - 1 - y);
                    row[x] = ramp[static_cast<size_t>(k)];
                }
            }
        }
        plat::BITMAPINFO bi;
        bi.bmiHeader.biSize = 40;
        bi.bmiHeader.biWidth = Width;
        bi.bmiHeader.biHeight = Height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = plat::BI_RGB;
        plat::StretchDIBits(hDC, X, Y, Width, Height, 0, 0, Width, Height, pixels.data(), &bi, plat::DIB_RGB_COLORS, plat::SRCCOPY);
        return 0;
    });
}

} // namespace vellumark::modGradient

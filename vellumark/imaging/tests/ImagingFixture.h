#pragma once
// Helpers of the bitmap core's tests: the GDI+ stand-in switch (off unless
// a routing test turns it on), pictures with known pixels, and pixel reads
// top-down.

#include <cstdint>
#include <memory>

#include <QByteArray>
#include <QImage>

#include "vellumark/imaging/c32bppDIB.h"

namespace imaging_test {

// Turns the GDI+ stand-in on or off for its lifetime. Objects read the
// switch when made, so make them after.
class GdiPlusSwitch {
public:
    explicit GdiPlusSwitch(bool on);
    ~GdiPlusSwitch();
    GdiPlusSwitch(const GdiPlusSwitch&) = delete;
    GdiPlusSwitch& operator=(const GdiPlusSwitch&) = delete;

private:
    QByteArray m_previous;
};

// BGRA as a pixel value (B in the low byte).
constexpr uint32_t bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }

// A straight-alpha pixel premultiplied as the alpha check does it (each
// colour times alpha, divided by 255 without rounding).
constexpr uint32_t premultipliedPixel(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t out = a << 24;
    for (int c = 0; c < 24; c += 8)
        out |= ((((p >> c) & 0xFF) * a) / 255) << c;
    return out;
}

// Pixel (x, y) counted from the top of the picture.
uint32_t& px(vellumark::c32bppDIB& dib, int x, int y);
uint32_t px(const vellumark::c32bppDIB& dib, int x, int y);

// A w x h picture whose pixel (x, y) is pattern(x, y) (premultiplied BGRA).
template <typename F>
std::unique_ptr<vellumark::c32bppDIB> makeDib(int w, int h, F pattern)
{
    auto dib = std::make_unique<vellumark::c32bppDIB>();
    if (!dib->InitializeDIB(w, h))
        return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px(*dib, x, y) = pattern(x, y);
    return dib;
}

// The picture as a premultiplied QImage (top-down), and file bytes of a QImage.
QImage toImage(const vellumark::c32bppDIB& dib);
QByteArray encode(const QImage& image, const char* format, int quality = -1);

} // namespace imaging_test

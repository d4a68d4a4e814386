#pragma once
// Pictures of the codec tests: the bitmap's pixel layout made from values
// given top-down, and decoded pictures read back top-down.

#include <cstdint>
#include <vector>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/modParsers.h"

namespace codec_test {

// Premultiplied blue, green, red, alpha rows, the bottom row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
    vellumark::modParsers::PixelView view() const { return {const_cast<uint8_t*>(bits.data()), width, height, 4 * width}; }
};

// From 0xAARRGGBB values given top-down: straight colours, premultiplied
// here (truncating), unless they are given `premultiplied` already.
template <typename F>
Picture makePicture(int w, int h, F argb, bool premultiplied = false)
{
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y), a = premultiplied ? 255 : c >> 24;
            uint8_t* o = &p.bits[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            o[0] = uint8_t((c & 255) * a / 255);
            o[1] = uint8_t((c >> 8 & 255) * a / 255);
            o[2] = uint8_t((c >> 16 & 255) * a / 255);
            o[3] = uint8_t(c >> 24);
        }
    return p;
}

// A reader's answer and picture, top-down as premultiplied 0xAARRGGBB.
struct Decoded {
    bool answer = false;
    bool picture = false;
    int width = 0, height = 0;
    int alphaKind = -1;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Decoded topDown(bool answer, const vellumark::MemoryDecodeTarget& target)
{
    Decoded d;
    d.answer = answer;
    d.picture = target.hasPicture();
    if (!d.picture)
        return d;
    d.width = target.width();
    d.height = target.height();
    d.alphaKind = target.alphaKind();
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const uint8_t* p = &target.pixels()[(size_t(d.height - 1 - y) * size_t(d.width) + size_t(x)) * 4];
            d.argb.push_back(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        }
    return d;
}

} // namespace codec_test

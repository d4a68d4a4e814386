// The library's own compositor: premultiplied pixels over a DC (through a
// 24-bit capture of the destination, which carries no alpha) or straight
// into a host bitmap's pixels, alpha included, with a global opacity, grey
// and light, in integer arithmetic.
#include <algorithm>
#include <cmath>

#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

struct Source {
    const uint8_t* bits = nullptr; // storage row 0: the bottom row
    size_t stride = 0;
    int height = 0;
    int col = 0; // first column read
    int top = 0; // first row read, counted from the top
    const uint8_t* pixel(int x, int y) const { return bits + size_t(height - 1 - (top + y)) * stride + size_t(col + x) * 4; }
};

struct Dest {
    uint8_t* bits = nullptr; // storage row 0: the bottom row
    size_t stride = 0;
    int width = 0;  // host: its size; capture: the rectangle's
    int height = 0;
    int x0 = 0; // where the rectangle starts (host coordinates, top-down)
    int y0 = 0;
};

struct Weights {
    float r = 0, g = 0, b = 0;
};

inline uint8_t grey(const uint8_t* s, const Weights& w)
{
    const double q = double(s[0]) * w.b + double(s[1]) * w.g + double(s[2]) * w.r;
    return uint8_t(int64_t(std::nearbyint(q)) & 0xFF);
}

// One of the eight loops: host or DC mode, grey or not, opaque or translucent.
template <bool Host, bool Grey, bool Opaque>
void blendLoop(const Source& src, const Dest& dst, int width, int height, uint32_t op, const Weights& w)
{
    constexpr int step = Host ? 4 : 3;
    // The columns that land on the destination, the same for every row.
    const int xBegin = Host ? std::max(0, -dst.x0) : 0;
    const int xEnd = Host ? int(std::min<int64_t>(width, int64_t(dst.width) - dst.x0)) : width;
    for (int y = 0; y < height; ++y) {
        const int hy = dst.y0 + y;
        if (Host && (hy < 0 || hy >= dst.height))
            continue;
        if (xBegin >= xEnd)
            continue;
        uint8_t* d = dst.bits + size_t(dst.height - 1 - hy) * dst.stride + size_t(dst.x0 + xBegin) * step;
        const uint8_t* s = src.pixel(xBegin, y);
        for (int x = xBegin; x < xEnd; ++x, s += 4, d += step) {
            const uint32_t a = s[3];
            if (a == 0)
                continue;
            uint32_t c[3] = {s[0], s[1], s[2]};
            if (Grey)
                c[0] = c[1] = c[2] = grey(s, w);
            if (Opaque) {
                if (a == 255) {
                    d[0] = uint8_t(c[0]);
                    d[1] = uint8_t(c[1]);
                    d[2] = uint8_t(c[2]);
                    if (Host)
                        d[3] = 255;
                    continue;
                }
                const uint32_t k = 255 - a;
                for (int i = 0; i < 3; ++i) {
                    const uint32_t v = d[i] * k / 255 + c[i];
                    if (v <= 255)
                        d[i] = uint8_t(v);
                }
                if (Host)
                    d[3] = uint8_t(d[3] * k / 255 + a);
                continue;
            }
            const uint32_t k = 255 - a * op / 255;
            for (int i = 0; i < 3; ++i) {
                const uint32_t v = (d[i] * k + c[i] * op) / 255;
                if (v <= 255)
                    d[i] = uint8_t(v);
            }
            if (Host)
                d[3] = uint8_t((d[3] * k + a * op) / 255);
        }
    }
}

template <bool Host>
void blend(const Source& src, const Dest& dst, int width, int height, uint32_t op, bool greyed, const Weights& w)
{
    if (greyed)
        op == 255 ? blendLoop<Host, true, true>(src, dst, width, height, op, w) : blendLoop<Host, true, false>(src, dst, width, height, op, w);
    else
        op == 255 ? blendLoop<Host, false, true>(src, dst, width, height, op, w) : blendLoop<Host, false, false>(src, dst, width, height, op, w);
}

} // namespace

bool c32bppDIB::AlphaBlendToDC(plat::HDC DC, PixelArray* pixels, int32_t SrcX, int32_t SrcY, int32_t destX, int32_t destY, int32_t destWidth,
                               int32_t destHeight, uint8_t opacity, c32bppDIB* destHostDIB, ENUM_GRAY_SCALE_FORMULAS grayScale,
                               float LightAdjustment)
{
    PixelArray adjusted;
    PixelArray* array = pixels && !pixels->isEmpty() ? pixels : nullptr;
    Source src;
    if (array) {
        // The array is read from its top-left pixel; what lies left of or
        // above the target is skipped.
        src = {array->bits(), size_t(array->rowBytes()), array->height(), 0, 0};
        if (destX < 0) {
            destWidth += destX;
            src.col = -destX;
            destX = 0;
        }
        if (destY < 0) {
            destHeight += destY;
            src.top = -destY;
            destY = 0;
        }
        destWidth = std::min<int64_t>(destWidth, int64_t(array->width()) - src.col);
        destHeight = std::min<int64_t>(destHeight, int64_t(array->height()) - src.top);
    } else {
        if (!m_Handle)
            return false;
        if (LightAdjustment != 0) {
            // The adjusted copy of the rectangle is the source; the target drops what falls outside.
            destWidth = std::min<int64_t>(destWidth, int64_t(m_Width) - SrcX);
            destHeight = std::min<int64_t>(destHeight, int64_t(m_Height) - SrcY);
            ApplyLightAdjustment(this, LightAdjustment, adjusted, SrcX, SrcY, destWidth, destHeight);
            if (adjusted.isEmpty())
                return false;
            array = &adjusted;
            src = {adjusted.bits(), size_t(adjusted.rowBytes()), adjusted.height(), 0, 0};
        } else {
            if (destX < 0) {
                SrcX -= destX;
                destWidth += destX;
                destX = 0;
            }
            if (destY < 0) {
                SrcY -= destY;
                destHeight += destY;
                destY = 0;
            }
            if (SrcX < 0 || SrcY < 0)
                return false;
            destWidth = std::min<int64_t>(destWidth, int64_t(m_Width) - SrcX);
            destHeight = std::min<int64_t>(destHeight, int64_t(m_Height) - SrcY);
            src = {m_Pointer, size_t(scanWidth()), m_Height, SrcX, SrcY};
        }
    }
    if (destHostDIB) {
        destWidth = std::min(destWidth, destHostDIB->Width());
        destHeight = std::min(destHeight, destHostDIB->Height());
    } else {
        // Only what the DC can show is captured and written back.
        plat::RECT box;
        if (plat::GetClipBox(DC, &box) == plat::ERROR)
            box = {};
        if (destX < box.left) {
            const int32_t cut = int32_t(std::min<int64_t>(int64_t(box.left) - destX, destWidth));
            src.col += cut;
            destWidth -= cut;
            destX += cut;
        }
        if (destY < box.top) {
            const int32_t cut = int32_t(std::min<int64_t>(int64_t(box.top) - destY, destHeight));
            src.top += cut;
            destHeight -= cut;
            destY += cut;
        }
        destWidth = int32_t(std::min<int64_t>(destWidth, int64_t(box.right) - destX));
        destHeight = int32_t(std::min<int64_t>(destHeight, int64_t(box.bottom) - destY));
    }
    if (destWidth < 1 || destHeight < 1) {
        if (pixels)
            pixels->release();
        return false;
    }

    Weights w;
    const bool greyed = grayScale != ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone;
    if (greyed)
        modParsers::GetGrayScaleWeights(grayScale, w.r, w.g, w.b);

    if (destHostDIB) {
        const Dest dst{destHostDIB->BitsPointer(), size_t(destHostDIB->scanWidth()), destHostDIB->Width(), destHostDIB->Height(), destX, destY};
        blend<true>(src, dst, destWidth, destHeight, opacity, greyed, w);
    } else {
        // Capture the destination area into a 24-bit bitmap, blend there, write it back.
        plat::BITMAPINFO info;
        info.bmiHeader.biWidth = destWidth;
        info.bmiHeader.biHeight = destHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        const plat::HDC memory = plat::CreateCompatibleDC(0);
        const plat::HBITMAP capture = memory ? plat::CreateDIBSection(plat::GetScreenDC(), &info, plat::DIB_RGB_COLORS, &bits) : 0;
        if (!memory || !capture || !bits) {
            if (capture)
                plat::DeleteObject(capture);
            if (memory)
                plat::DeleteDC(memory);
            if (pixels)
                pixels->release();
            return false;
        }
        const plat::HGDIOBJ old = plat::SelectObject(memory, capture);
        plat::BitBlt(memory, 0, 0, destWidth, destHeight, DC, destX, destY, plat::SRCCOPY);
        plat::SelectObject(memory, old);
        plat::DeleteDC(memory);
        const Dest dst{static_cast<uint8_t*>(bits), size_t(plat::dibRowBytes(destWidth, 24)), destWidth, destHeight, 0, 0};
        blend<false>(src, dst, destWidth, destHeight, opacity, greyed, w);
        plat::SetDIBitsToDevice(DC, destX, destY, uint32_t(destWidth), uint32_t(destHeight), 0, 0, 0, uint32_t(destHeight), bits, &info,
                                plat::DIB_RGB_COLORS);
        plat::DeleteObject(capture);
    }
    if (pixels)
        pixels->release();
    return true;
}

} // namespace vellumark

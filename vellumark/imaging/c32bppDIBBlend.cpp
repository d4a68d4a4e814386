// The library's own compositor: premultiplied pixels over a DC (through a
// capture of the destination whose alpha is not written back) or straight
// into a host bitmap's pixels, alpha included, with a global opacity, grey
// and light, in integer arithmetic.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/runtime/FastPaths.h"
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
    const std::function<const uint8_t*(int)>* rowOf = nullptr; // rows made as they are read, in place of bits
    const uint8_t* pixel(int x, int y) const
    {
        const int storageRow = height - 1 - (top + y);
        return (rowOf ? (*rowOf)(storageRow) : bits + size_t(storageRow) * stride) + size_t(col + x) * 4;
    }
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

// Where the blend writes: a host bitmap (alpha blended too), the capture
// of a DC (its alpha neither blended nor written back), or a DC's own
// pixels (the colours as through a capture, and alpha 0 as GDI writes it).
enum class Mode { Host, Capture, Direct };

#if defined(__SSE2__)
// floor(x / 255) in 16-bit lanes, for x <= 255 * 255.
inline __m128i floor255x16(__m128i x)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

inline __m128i alphaLanes(__m128i px16)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels (16-bit lanes) of the opaque loop below, before its checks.
inline __m128i blendTwo(__m128i s16, __m128i d16)
{
    return _mm_add_epi16(floor255x16(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), alphaLanes(s16)))), s16);
}

// The opaque plain (not grey) loop four pixels a step onto 32-bit rows, the
// same integers as the scalar loop: a channel whose result passes 255 keeps
// the destination's, as does a pixel of alpha 0, and only a host gets alpha.
// Returns the pixels done.
template <Mode M>
int blendFour(const uint8_t* s, uint8_t* d, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i ff = _mm_set1_epi16(255);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
        const __m128i lo = blendTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = blendTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        __m128i keep = _mm_packs_epi16(_mm_cmpgt_epi16(lo, ff), _mm_cmpgt_epi16(hi, ff));
        keep = _mm_or_si128(keep, _mm_cmpeq_epi32(_mm_and_si128(sp, alphaByte), zero));
        if (M == Mode::Capture)
            keep = _mm_or_si128(keep, alphaByte);
        const __m128i v = _mm_packus_epi16(lo, hi);
        __m128i out = _mm_or_si128(_mm_and_si128(keep, dp), _mm_andnot_si128(keep, v));
        if (M == Mode::Direct)
            out = _mm_andnot_si128(alphaByte, out);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x), out);
    }
    return x;
}
#endif

#if defined(__x86_64__)
// Eight pixels a step in 256-bit vectors, each pixel's channels split into
// its even bytes (blue, red) and odd bytes (green, alpha) as 16-bit lanes,
// which takes no unpacking and packing of bytes.

// floor(x / 255) for every 16-bit x: x * 0x8081 >> 23, within 0.004 of
// x / 255, whose fraction is at most 254 / 255.
__attribute__((target("avx2"))) inline __m256i floor255v(__m256i x)
{
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// The opaque loop (op 255): each channel d * k / 255 + s with k = 255 - a;
// the translucent loop: k = 255 - a * op / 255, each channel
// (d * k + s * op) / 255. Both products fit 16 bits; their sum does not,
// but a sum of 255 * 256 or more makes a quotient past 255, which keeps the
// destination's channel, so a sum saturated at 65535 gives the same pixel.
// A channel whose result passes 255 keeps the destination's, as does a
// pixel of alpha 0; only a host gets alpha (whose result never passes 255).
template <Mode M, bool Opaque>
__attribute__((target("avx2"))) int blendEight(const uint8_t* s, uint8_t* d, int n, uint32_t op)
{
    const __m256i low = _mm256_set1_epi16(0xFF);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Each pixel's alpha into both of its 16-bit lanes.
    const __m256i alphaTwice = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, //
                                                3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    const __m256i op16 = _mm256_set1_epi16(static_cast<short>(op));
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * x));
        const __m256i a = _mm256_shuffle_epi8(sp, alphaTwice);
        const __m256i dEven = _mm256_and_si256(dp, low), dOdd = _mm256_srli_epi16(dp, 8);
        const __m256i sEven = _mm256_and_si256(sp, low), sOdd = _mm256_srli_epi16(sp, 8);
        __m256i even, odd;
        if (Opaque) {
            const __m256i k = _mm256_sub_epi16(low, a);
            even = _mm256_add_epi16(floor255v(_mm256_mullo_epi16(dEven, k)), sEven);
            odd = _mm256_add_epi16(floor255v(_mm256_mullo_epi16(dOdd, k)), sOdd);
        } else {
            const __m256i k = _mm256_sub_epi16(low, floor255v(_mm256_mullo_epi16(a, op16)));
            even = floor255v(_mm256_adds_epu16(_mm256_mullo_epi16(dEven, k), _mm256_mullo_epi16(sEven, op16)));
            odd = floor255v(_mm256_adds_epu16(_mm256_mullo_epi16(dOdd, k), _mm256_mullo_epi16(sOdd, op16)));
        }
        even = _mm256_blendv_epi8(even, dEven, _mm256_cmpgt_epi16(even, low));
        odd = _mm256_blendv_epi8(odd, dOdd, _mm256_cmpgt_epi16(odd, low));
        const __m256i v = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        __m256i keep = _mm256_cmpeq_epi32(_mm256_and_si256(sp, alphaByte), _mm256_setzero_si256());
        if (M == Mode::Capture)
            keep = _mm256_or_si256(keep, alphaByte);
        __m256i out = _mm256_blendv_epi8(v, dp, keep);
        if (M == Mode::Direct)
            out = _mm256_andnot_si256(alphaByte, out);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * x), out);
    }
    return x;
}
#endif

// The pixels a vector loop can do at the start of a plain (not grey) span.
template <Mode M, bool Opaque>
int blendVectors(const uint8_t* s, uint8_t* d, int n, uint32_t op)
{
    int x = 0;
#if defined(__x86_64__)
    if (plat::cpuHasAvx2())
        x = blendEight<M, Opaque>(s, d, n, op);
#endif
#if defined(__SSE2__)
    if (Opaque)
        x += blendFour<M>(s + 4 * x, d + 4 * x, n - x);
#else
    (void)s;
    (void)d;
    (void)n;
    (void)op;
#endif
    return x;
}

// One span of `n` pixels, each in the same way: the vector loops where the
// fast paths are on, the plain loop for the rest.
template <Mode M, bool Grey, bool Opaque>
void blendSpan(const uint8_t* s, uint8_t* d, int n, uint32_t op, const Weights& w)
{
    int x = 0;
    if (!Grey && plat::fastPaths()) {
        x = blendVectors<M, Opaque>(s, d, n, op);
        s += 4 * x;
        d += 4 * x;
    }
    for (; x < n; ++x, s += 4, d += 4) {
        const uint32_t a = s[3];
        if (M == Mode::Direct)
            d[3] = 0;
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
                if (M == Mode::Host)
                    d[3] = 255;
                continue;
            }
            const uint32_t k = 255 - a;
            for (int i = 0; i < 3; ++i) {
                const uint32_t v = d[i] * k / 255 + c[i];
                if (v <= 255)
                    d[i] = uint8_t(v);
            }
            if (M == Mode::Host)
                d[3] = uint8_t(d[3] * k / 255 + a);
            continue;
        }
        const uint32_t k = 255 - a * op / 255;
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = (d[i] * k + c[i] * op) / 255;
            if (v <= 255)
                d[i] = uint8_t(v);
        }
        if (M == Mode::Host)
            d[3] = uint8_t((d[3] * k + a * op) / 255);
    }
}

// A span in the mode, grey or not, opaque or translucent.
template <Mode M>
void blendSpanAs(const uint8_t* s, uint8_t* d, int n, uint32_t op, bool greyed, const Weights& w)
{
    if (greyed)
        op == 255 ? blendSpan<M, true, true>(s, d, n, op, w) : blendSpan<M, true, false>(s, d, n, op, w);
    else
        op == 255 ? blendSpan<M, false, true>(s, d, n, op, w) : blendSpan<M, false, false>(s, d, n, op, w);
}

// Whether the rows may be blended in any order: the fast paths are on, the
// source's rows are not made as they are read (the maker goes from the top
// down) and its memory lies apart from the `bytes` at `d`.
bool anyRowOrder(const Source& src, const uint8_t* d, size_t bytes)
{
    if (!plat::fastPaths() || src.rowOf || !src.bits)
        return false;
    const uintptr_t a = reinterpret_cast<uintptr_t>(src.bits), b = a + src.stride * size_t(src.height);
    const uintptr_t c = reinterpret_cast<uintptr_t>(d);
    return b <= c || c + bytes <= a;
}

// The rectangle row by row into a host or a capture: the bottom row first
// where the order is free, so that rows stored bottom-up run through memory
// upwards, the way the processor fetches ahead (taken from the top, each
// row starts below the one before, where nothing was fetched, and the blend
// waits on memory).
template <Mode M>
void blend(const Source& src, const Dest& dst, int width, int height, uint32_t op, bool greyed, const Weights& w)
{
    constexpr bool Host = M == Mode::Host;
    // The columns that land on the destination, the same for every row.
    const int xBegin = Host ? std::max(0, -dst.x0) : 0;
    const int xEnd = Host ? int(std::min<int64_t>(width, int64_t(dst.width) - dst.x0)) : width;
    if (xBegin >= xEnd)
        return;
    const bool upwards = anyRowOrder(src, dst.bits, dst.stride * size_t(dst.height));
    for (int i = 0; i < height; ++i) {
        const int y = upwards ? height - 1 - i : i;
        const int hy = dst.y0 + y;
        if (Host && (hy < 0 || hy >= dst.height))
            continue;
        uint8_t* d = dst.bits + size_t(dst.height - 1 - hy) * dst.stride + size_t(dst.x0 + xBegin) * 4;
        blendSpanAs<M>(src.pixel(xBegin, y), d, xEnd - xBegin, op, greyed, w);
    }
}

// Onto the DC's own pixels where it may draw (false, nothing drawn, where it
// cannot: see plat::DrawDcPixels). Pieces come from the top; those of a
// source apart from the DC (which the call checks) are held a few dozen at a
// time and blended in the order of their memory, as above.
bool blendDcPixels(plat::HDC dc, int x, int y, int width, int height, const Source& src, uint32_t op, bool greyed, const Weights& w)
{
    struct Piece {
        uint32_t* d;
        int column, row, count;
    };
    Piece held[64];
    int count = 0;
    const auto blendHeld = [&] {
        const bool backwards = count > 1 && held[0].d > held[count - 1].d;
        for (int i = 0; i < count; ++i) {
            const Piece& p = held[backwards ? count - 1 - i : i];
            blendSpanAs<Mode::Direct>(src.pixel(p.column, p.row), reinterpret_cast<uint8_t*>(p.d), p.count, op, greyed, w);
        }
        count = 0;
    };
    const bool hold = !src.rowOf && src.bits;
    const bool drawn = plat::DrawDcPixels(
        dc, x, y, width, height,
        [&](uint32_t* d, int column, int row, int n) {
            if (!hold) {
                blendSpanAs<Mode::Direct>(src.pixel(column, row), reinterpret_cast<uint8_t*>(d), n, op, greyed, w);
                return;
            }
            held[count++] = {d, column, row, n};
            if (count == int(std::size(held)))
                blendHeld();
        },
        src.bits, src.bits ? src.stride * size_t(src.height) : 0);
    blendHeld();
    return drawn;
}

} // namespace

bool c32bppDIB::AlphaBlendToDC(plat::HDC DC, PixelArray* pixels, int32_t SrcX, int32_t SrcY, int32_t destX, int32_t destY, int32_t destWidth,
                               int32_t destHeight, uint8_t opacity, c32bppDIB* destHostDIB, ENUM_GRAY_SCALE_FORMULAS grayScale,
                               float LightAdjustment, const PixelRows* rows)
{
    PixelArray adjusted;
    PixelArray* array = pixels && !pixels->isEmpty() ? pixels : nullptr;
    Source src;
    if (array || rows) {
        // The array is read from its top-left pixel; what lies left of or
        // above the target is skipped.
        const int arrayWidth = array ? array->width() : rows->width, arrayHeight = array ? array->height() : rows->height;
        if (array)
            src = {array->bits(), size_t(array->rowBytes()), arrayHeight, 0, 0};
        else
            src = {nullptr, size_t(arrayWidth) * 4, arrayHeight, 0, 0, &rows->row};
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
        destWidth = std::min<int64_t>(destWidth, int64_t(arrayWidth) - src.col);
        destHeight = std::min<int64_t>(destHeight, int64_t(arrayHeight) - src.top);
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

    if (!array && rows && rows->reads)
        rows->reads(src.col, destWidth, src.height - src.top - destHeight, destHeight);

    Weights w;
    const bool greyed = grayScale != ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone;
    if (greyed)
        modParsers::GetGrayScaleWeights(grayScale, w.r, w.g, w.b);

    if (destHostDIB) {
        const Dest dst{destHostDIB->BitsPointer(), size_t(destHostDIB->scanWidth()), destHostDIB->Width(), destHostDIB->Height(), destX, destY};
        blend<Mode::Host>(src, dst, destWidth, destHeight, opacity, greyed, w);
    } else if (plat::fastPaths() && blendDcPixels(DC, destX, destY, destWidth, destHeight, src, opacity, greyed, w)) {
        // The DC's own pixels, where it may draw: what the capture below
        // writes back there, without the two copies.
    } else {
        // Capture the destination area into a 32-bit bitmap (whole pixels
        // for the vector loop; the alpha byte is neither blended nor
        // written back), blend there, write it back.
        plat::BITMAPINFO info;
        info.bmiHeader.biWidth = destWidth;
        info.bmiHeader.biHeight = destHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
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
        const Dest dst{static_cast<uint8_t*>(bits), size_t(plat::dibRowBytes(destWidth, 32)), destWidth, destHeight, 0, 0};
        blend<Mode::Capture>(src, dst, destWidth, destHeight, opacity, greyed, w);
        plat::SetDIBitsToDevice(DC, destX, destY, uint32_t(destWidth), uint32_t(destHeight), 0, 0, 0, uint32_t(destHeight), bits, &info,
                                plat::DIB_RGB_COLORS);
        plat::DeleteObject(capture);
    }
    if (pixels)
        pixels->release();
    return true;
}

} // namespace vellumark

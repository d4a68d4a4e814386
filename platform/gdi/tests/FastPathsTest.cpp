// The vector and row-at-a-time paths of the blits and blends give the very
// pixels of the plain per-pixel loops: random pixels, every width up to a
// few vector lengths (so every tail), odd starts, a clip area with a hole,
// mirrored and scaled extents. This folder also runs under the sanitizers.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/runtime/FastPaths.h"

using namespace plat;

namespace {

// A memory DC on a top-down section of either depth, with random bytes.
struct DibSurface {
    HDC dc = 0;
    HBITMAP bmp = 0;
    HGDIOBJ old = 0;
    uint8_t* bits = nullptr;
    size_t bytes = 0;

    DibSurface(int w, int h, int bpp, uint32_t seed)
    {
        BITMAPINFO bi;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = static_cast<uint16_t>(bpp);
        dc = CreateCompatibleDC(0);
        void* p = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p);
        bits = static_cast<uint8_t*>(p);
        bytes = size_t(dibRowBytes(w, bpp)) * size_t(h);
        old = SelectObject(dc, bmp);
        for (size_t i = 0; i < bytes; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bits[i] = uint8_t(seed >> 24);
        }
    }
    ~DibSurface()
    {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    std::vector<uint8_t> pixels() const { return {bits, bits + bytes}; }
};

// The destination's bytes after `draw` with the fast paths on and off, from
// the same start.
struct Outcome {
    std::vector<uint8_t> fast, plain;
};

Outcome bothWays(int w, int h, int bpp, const std::function<void(HDC)>& draw)
{
    Outcome out;
    for (bool on : {true, false}) {
        setFastPaths(on);
        DibSurface dst(w, h, bpp, 99);
        // A clip area with a hole, so rows break into several spans.
        HRGN outer = CreateRectRgn(1, 1, w - 1, h);
        HRGN hole = CreateRectRgn(w / 3, 2, w / 3 + 5, 4);
        CombineRgn(outer, outer, hole, RGN_DIFF);
        SelectClipRgn(dst.dc, outer);
        draw(dst.dc);
        SelectClipRgn(dst.dc, 0);
        DeleteObject(outer);
        DeleteObject(hole);
        (on ? out.fast : out.plain) = dst.pixels();
    }
    setFastPaths(true);
    return out;
}

// A fill of `r` with the fast paths on and off, where the DC draws on one
// rectangle: the whole bitmap, or `clip` when it is not empty.
Outcome rectangleFillBothWays(int w, int h, const RECT& clip, const RECT& r, COLORREF colour)
{
    Outcome out;
    for (const bool on : {true, false}) {
        setFastPaths(on);
        DibSurface dst(w, h, 32, 7);
        if (clip.right > clip.left)
            IntersectClipRect(dst.dc, clip.left, clip.top, clip.right, clip.bottom);
        const HBRUSH brush = CreateSolidBrush(colour);
        EXPECT_NE(FillRect(dst.dc, &r, brush), 0);
        DeleteObject(brush);
        (on ? out.fast : out.plain) = dst.pixels();
    }
    setFastPaths(true);
    return out;
}

} // namespace

TEST(FastPaths, BlendsEqualThePlainLoop)
{
    // Mostly valid premultiplied pixels; the random ones carry colours
    // above their alpha, which both paths must saturate alike.
    DibSurface src(80, 6, 32, 7);
    auto* p = reinterpret_cast<uint32_t*>(src.bits);
    for (int i = 0; i < 80 * 6; i += 2) {
        const uint32_t a = p[i] >> 24;
        const uint32_t c = (p[i] & 0xFF) * a / 255;
        p[i] = i % 6 == 0 ? 0xFF000000 | p[i] : (a << 24) | (c << 16) | (c << 8) | c;
    }
    // Runs of empty and of opaque pixels, a few vectors long, and of pixels
    // with colour but no alpha (which are not empty).
    for (int x = 0; x < 80; ++x) {
        p[2 * 80 + x] = x < 40 ? 0 : 0xFF000000 | p[2 * 80 + x];
        p[3 * 80 + x] = x < 40 ? uint32_t(x + 1) << 8 : p[3 * 80 + x];
    }
    struct Case {
        const char* name;
        uint8_t constant, format;
        int srcW, srcH; // 0: the destination's extent (1:1)
    };
    const Case cases[] = {
        {"premultiplied 1:1", 255, AC_SRC_ALPHA, 0, 0},
        {"premultiplied at 40%", 102, AC_SRC_ALPHA, 0, 0},
        {"premultiplied stretched", 200, AC_SRC_ALPHA, 13, 5},
        {"premultiplied stretched at full strength", 255, AC_SRC_ALPHA, 13, 5},
        {"constant alpha", 77, 0, 0, 0},
        {"constant alpha stretched", 180, 0, 17, 3},
    };
    // Each width of vector kernel the processor has, the widest first.
    for (gdi::BlendVectors widest : {gdi::BlendVectors::Avx512, gdi::BlendVectors::Avx2, gdi::BlendVectors::Sse2}) {
        gdi::limitBlendVectors(widest);
        for (const Case& c : cases)
            for (int w = 1; w <= 70; ++w)
                for (int start : {0, 1, 3}) {
                    const BLENDFUNCTION bf{AC_SRC_OVER, 0, c.constant, c.format};
                    const int sw = c.srcW ? c.srcW : w, sh = c.srcH ? c.srcH : 5;
                    const Outcome o = bothWays(78, 6, 32, [&](HDC dc) {
                        ASSERT_TRUE(AlphaBlend(dc, start, 0, w, 5, src.dc, start + 1, 1, std::min(sw, 79 - start), sh, bf));
                    });
                    ASSERT_EQ(o.fast, o.plain) << c.name << ", width " << w << ", start " << start << ", vectors " << int(widest);
                }
    }
    // Spans long enough to be stepped from a cache line, every tail past it.
    DibSurface wide(170, 6, 32, 11);
    for (gdi::BlendVectors widest : {gdi::BlendVectors::Avx512, gdi::BlendVectors::Avx2}) {
        gdi::limitBlendVectors(widest);
        for (uint8_t format : {uint8_t(AC_SRC_ALPHA), uint8_t(0)})
            for (int w = 120; w <= 150; ++w)
                for (int start : {0, 1, 3}) {
                    const BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<uint8_t>(format ? 255 : 90), format};
                    const Outcome o = bothWays(168, 6, 32, [&](HDC dc) { ASSERT_TRUE(AlphaBlend(dc, start, 0, w, 5, wide.dc, start + 1, 1, w, 5, bf)); });
                    ASSERT_EQ(o.fast, o.plain) << (format ? "premultiplied" : "constant alpha") << ", width " << w << ", start " << start;
                }
    }
    gdi::limitBlendVectors(gdi::BlendVectors::Avx512);
    // 1:1 and large enough to be shared out among threads.
    DibSurface big(1100, 1000, 32, 13);
    for (uint8_t format : {uint8_t(AC_SRC_ALPHA), uint8_t(0)}) {
        const BLENDFUNCTION bf{AC_SRC_OVER, 0, static_cast<uint8_t>(format ? 255 : 90), format};
        const Outcome o = bothWays(1100, 1000, 32, [&](HDC dc) { ASSERT_TRUE(AlphaBlend(dc, 3, 0, 1090, 1000, big.dc, 5, 0, 1090, 1000, bf)); });
        ASSERT_EQ(o.fast, o.plain) << (format ? "premultiplied" : "constant alpha");
    }
}

// A 1:1 blend onto a DC that draws on one rectangle (the whole bitmap, or a
// clip rectangle, with the origin moved or not) is blended row by row with
// no region made: the same pixels as the plain loop, wherever the box lies
// against that rectangle, at odd widths and every kind of blend.
TEST(FastPaths, BlendsOntoOneRectangleEqualThePlainLoop)
{
    DibSurface src(40, 12, 32, 5);
    auto* p = reinterpret_cast<uint32_t*>(src.bits);
    for (int i = 0; i < 40 * 12; ++i) {
        const uint32_t a = i % 5 == 0 ? 0 : i % 5 == 1 ? 255 : p[i] >> 24;
        const uint32_t c = (p[i] & 0xFF) * a / 255;
        p[i] = (a << 24) | (c << 16) | (c << 8) | c;
    }
    const RECT clips[] = {{0, 0, 0, 0}, {3, 2, 26, 9}};
    struct Box {
        int x, y, w, h;
    };
    const Box boxes[] = {{4, 3, 7, 5},   {0, 0, 31, 11}, {-5, -3, 13, 7}, {20, 6, 17, 9}, {-2, 4, 35, 3},
                         {1, -6, 1, 20}, {29, 0, 9, 12}, {40, 3, 5, 5},   {3, 12, 6, 2}};
    const BLENDFUNCTION kinds[] = {{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}, {AC_SRC_OVER, 0, 102, AC_SRC_ALPHA}, {AC_SRC_OVER, 0, 77, 0}};
    for (const RECT& clip : clips)
        for (const POINT origin : {POINT{0, 0}, POINT{-3, 2}})
            for (const Box& b : boxes)
                for (const BLENDFUNCTION& bf : kinds) {
                    Outcome o;
                    for (const bool on : {true, false}) {
                        setFastPaths(on);
                        DibSurface dst(31, 11, 32, 17);
                        SetViewportOrgEx(dst.dc, origin.x, origin.y, nullptr);
                        if (clip.right > clip.left)
                            IntersectClipRect(dst.dc, clip.left, clip.top, clip.right, clip.bottom);
                        const int sx = std::max(0, -b.x), sy = std::max(0, -b.y);
                        // A box taller than the source stretches: the other path, beside.
                        EXPECT_TRUE(AlphaBlend(dst.dc, b.x, b.y, b.w, b.h, src.dc, sx, sy, std::min(b.w, 40 - sx), std::min(b.h, 12 - sy), bf));
                        (on ? o.fast : o.plain) = dst.pixels();
                    }
                    setFastPaths(true);
                    ASSERT_EQ(o.fast, o.plain) << "clip " << clip.left << "," << clip.top << ", origin " << origin.x << ", box " << b.x << "," << b.y
                                               << " " << b.w << "x" << b.h << ", constant " << int(bf.SourceConstantAlpha);
                }
}

TEST(FastPaths, CopiesEqualThePixelByPixelCopy)
{
    struct Case {
        int srcBpp, dstBpp;
        int w, h, sw, sh; // negative: mirrored
    };
    const Case cases[] = {
        {32, 32, 70, 6, 70, 6}, {32, 24, 70, 6, 70, 6}, {24, 32, 70, 6, 70, 6}, {24, 24, 70, 6, 70, 6},
        {32, 32, 70, 6, 23, 3},  // enlarged
        {24, 32, -70, 6, 70, 6}, // mirrored across
        {32, 24, 70, -6, 41, 6}, // upside down and enlarged
        {32, 32, 70, 6, 9, 6},   // shrunk
    };
    for (const Case& c : cases) {
        DibSurface src(90, 8, c.srcBpp, 5);
        for (int w = 1; w <= 70; w += (w < 12 ? 1 : 7))
            for (int start : {-3, 0, 1, 5}) {
                const int dw = c.w < 0 ? -w : w;
                const Outcome o = bothWays(80, 8, c.dstBpp, [&](HDC dc) {
                    SetStretchBltMode(dc, COLORONCOLOR);
                    ASSERT_TRUE(StretchBlt(dc, start + (c.w < 0 ? w : 0), c.h < 0 ? 6 : 0, dw, c.h, src.dc, start + 4, 1, c.sw, c.sh, SRCCOPY));
                });
                ASSERT_EQ(o.fast, o.plain) << c.srcBpp << " to " << c.dstBpp << ", " << c.w << "x" << c.h << " from " << c.sw << "x" << c.sh
                                           << ", width " << w << ", start " << start;
            }
    }
    // The same through a device-independent bitmap of the caller's bytes.
    DibSurface src(64, 8, 24, 3);
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 64;
    bi.bmiHeader.biHeight = 8; // bottom-up
    bi.bmiHeader.biBitCount = 24;
    const Outcome o = bothWays(80, 8, 32, [&](HDC dc) { SetDIBitsToDevice(dc, 3, 1, 61, 6, 2, 1, 0, 8, src.bits, &bi, DIB_RGB_COLORS); });
    EXPECT_EQ(o.fast, o.plain);
    // 32-bit rows at an odd address (inside a file's bytes): read, not misread.
    DibSurface src32(64, 8, 32, 4);
    bi.bmiHeader.biBitCount = 32;
    std::vector<uint8_t> shifted(src32.bytes + 1);
    std::copy(src32.bits, src32.bits + src32.bytes, shifted.begin() + 1);
    const Outcome aligned = bothWays(80, 8, 32, [&](HDC dc) { SetDIBitsToDevice(dc, 3, 1, 61, 6, 2, 1, 0, 8, src32.bits, &bi, DIB_RGB_COLORS); });
    const Outcome odd = bothWays(80, 8, 32, [&](HDC dc) { SetDIBitsToDevice(dc, 3, 1, 61, 6, 2, 1, 0, 8, shifted.data() + 1, &bi, DIB_RGB_COLORS); });
    EXPECT_EQ(aligned.fast, aligned.plain);
    EXPECT_EQ(odd.fast, aligned.fast);
}

// A copy at the source's own size goes straight along its rows, sixteen,
// eight and four pixels a store: every width up to a few rounds (so every
// tail), both depths each way, sources that run off the bitmap on each side,
// a moved viewport, and the clip area with a hole.
TEST(FastPaths, UnscaledCopiesEqualThePixelByPixelCopyAtEveryTail)
{
    const std::pair<int, int> depths[] = {{32, 32}, {32, 24}, {24, 32}, {24, 24}};
    struct Place {
        int x, sx, sy;
        bool viewport;
    };
    const Place places[] = {{0, 0, 0, false}, {1, 3, 1, false}, {5, -4, 0, false}, {-3, 0, -2, false}, {2, 40, 3, false}, {3, 1, 1, true}};
    for (const auto& [srcBpp, dstBpp] : depths) {
        DibSurface src(64, 8, srcBpp, 11);
        for (int w = 1; w <= 40; ++w)
            for (const Place& p : places) {
                const Outcome o = bothWays(72, 8, dstBpp, [&](HDC dc) {
                    if (p.viewport)
                        SetViewportOrgEx(dc, 2, -1, nullptr);
                    ASSERT_TRUE(BitBlt(dc, p.x, 0, w, 8, src.dc, p.sx, p.sy, SRCCOPY));
                });
                ASSERT_EQ(o.fast, o.plain) << srcBpp << " to " << dstBpp << ", width " << w << " at " << p.x << " from " << p.sx << "," << p.sy
                                           << (p.viewport ? ", viewport moved" : "");
            }
    }
}

TEST(FastPaths, FillsEqualThePlainLoop)
{
    for (int w = 1; w <= 40; ++w) {
        const Outcome o = bothWays(44, 3, 32, [&](HDC dc) {
            const HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
            const RECT r{w % 3, 0, w % 3 + w, 3};
            ASSERT_NE(FillRect(dc, &r, brush), 0);
            DeleteObject(brush);
        });
        ASSERT_EQ(o.fast, o.plain) << "width " << w;
    }
    // Where the DC draws on one rectangle, or on all of its bitmap:
    // rectangles inside, across every edge, corners the other way round, empty.
    const RECT rects[] = {{3, 1, 20, 5}, {-4, -3, 50, 30}, {30, 9, 12, 2}, {40, 2, 60, 4}, {5, 5, 5, 9}, {-9, 0, -1, 5}};
    for (const bool clipped : {false, true})
        for (const RECT& r : rects) {
            const Outcome o = rectangleFillBothWays(44, 11, clipped ? RECT{2, 1, 41, 8} : RECT{}, r, RGB(10, 200, 30));
            ASSERT_EQ(o.fast, o.plain) << "clipped " << clipped << ", " << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
        }
}

// A fill where the DC draws on one rectangle lays rows down eight pixels
// and then four a store, the rest one by one: every length up to two
// vectors and one, from even and odd columns and from left of the bitmap,
// whole and cut by a rectangular clip area on both sides.
TEST(FastPaths, RectangleFillsEqualThePlainLoopAtEveryTail)
{
    for (const bool clipped : {false, true})
        for (int left : {-1, 0, 1, 3})
            for (int w = 1; w <= 17; ++w) {
                const RECT r{left, 0, left + w, 4};
                const Outcome o = rectangleFillBothWays(23, 5, clipped ? RECT{2, 1, 16, 5} : RECT{}, r, RGB(200, 10, 70));
                ASSERT_EQ(o.fast, o.plain) << "clipped " << clipped << ", from " << left << ", width " << w;
            }
}

// A surface filled four pixels a store is filled to its last pixel, every
// tail length, and nothing beyond.
TEST(FastPaths, SurfaceFillsReachEveryPixel)
{
    for (int w = 1; w <= 9; ++w)
        for (int h = 1; h <= 3; ++h) {
            Surface s(w, h, 0x11223344u);
            s.fill(0x80FF0102u);
            EXPECT_EQ(std::vector<uint32_t>(s.bits(), s.bits() + s.pixelCount()), std::vector<uint32_t>(size_t(w) * size_t(h), 0x80FF0102u)) << w << " x " << h;
        }
}

TEST(FastPaths, LinesAlongRowsAndColumnsEqualThePlainLoop)
{
    // Both directions, lengths 1 to 50 from inside and from beyond the
    // edges, through the clip's hole; a plain copy and an XOR pen, on both
    // depths.
    for (int bpp : {32, 24})
        for (int mode : {R2_COPYPEN, R2_XORPEN})
            for (int n = 1; n <= 50; ++n)
                for (int start : {-3, 0, 7}) {
                    const Outcome o = bothWays(44, 12, bpp, [&](HDC dc) {
                        const HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 30, 90));
                        const HGDIOBJ old = SelectObject(dc, pen);
                        SetROP2(dc, mode);
                        const int y = n % 12;
                        MoveToEx(dc, start, y, nullptr);
                        LineTo(dc, start + n, y); // left to right
                        MoveToEx(dc, start + n, (y + 5) % 12, nullptr);
                        LineTo(dc, start, (y + 5) % 12); // right to left
                        const int x = (start + 3 * n) % 44;
                        MoveToEx(dc, x, start, nullptr);
                        LineTo(dc, x, start + n % 15); // down
                        MoveToEx(dc, (x + 7) % 44, start + n % 15, nullptr);
                        LineTo(dc, (x + 7) % 44, start); // up
                        SelectObject(dc, old);
                        DeleteObject(pen);
                    });
                    ASSERT_EQ(o.fast, o.plain) << bpp << " bits, mode " << mode << ", length " << n << ", start " << start;
                }
}

TEST(FastPaths, RasterOperationsEqualThePlainLoop)
{
    // Every operation of the table, through a solid brush; a hatched and a
    // pattern brush and a 24-bit source (gathered, not read in place) for a
    // few; plain and mirrored, stretched extents.
    DibSurface src32(90, 8, 32, 5), src24(90, 8, 24, 6), pattern(5, 3, 32, 8);
    const HBRUSH solid = CreateSolidBrush(RGB(0x33, 0x66, 0x99));
    const HBRUSH hatched = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 10, 40));
    const HBRUSH tiled = CreatePatternBrush(pattern.bmp);
    struct Case {
        HBRUSH brush;
        const DibSurface* src;
        int w, sw; // negative: mirrored
        bool allOperations;
    };
    const Case cases[] = {
        {solid, &src32, 70, 70, true},  {hatched, &src32, 70, 70, false}, {tiled, &src32, 70, 70, false},
        {solid, &src24, 70, 70, false}, {tiled, &src32, -70, 70, false},  {solid, &src32, 70, 23, false},
    };
    for (const Case& c : cases)
        for (unsigned index = 0; index < 256; index += c.allOperations ? 1 : 17)
            for (int w : {1, 2, 3, 5, 8, 13, 66})
                for (int start : {0, 3}) {
                    const uint32_t rop = index << 16;
                    const int dw = c.w < 0 ? -w : w, sw = c.sw == c.w ? w : c.sw;
                    const Outcome o = bothWays(80, 8, 32, [&](HDC dc) {
                        SelectObject(dc, c.brush);
                        SetBkColor(dc, RGB(1, 2, 3));
                        SetStretchBltMode(dc, COLORONCOLOR);
                        ASSERT_TRUE(StretchBlt(dc, start + (c.w < 0 ? w : 0), 0, dw, 7, c.src->dc, start + 4, 1, sw, 6, rop));
                    });
                    ASSERT_EQ(o.fast, o.plain) << "operation " << index << ", case " << (&c - cases) << ", width " << w << ", start " << start;
                }
    DeleteObject(solid);
    DeleteObject(hatched);
    DeleteObject(tiled);
}

TEST(FastPaths, GradientsEqualThePlainLoop)
{
    for (int bpp : {32, 24})
        for (uint32_t mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V})
            for (int w = 1; w <= 40; w += 3) {
                // Two rectangles, the second with its corners given the other way round.
                TRIVERTEX v[4] = {{w % 3, 0, 0xFF00, 0x8000, 0x0000, 0}, {w % 3 + w, 6, 0x0000, 0x4000, 0xFF00, 0},
                                  {44, 5, 0x1200, 0xFFFF, 0x7700, 0}, {2, 1, 0xAB00, 0x0100, 0xFE00, 0}};
                GRADIENT_RECT r[2] = {{0, 1}, {2, 3}};
                for (uint32_t count : {1u, 2u}) {
                    const Outcome o = bothWays(44, 6, bpp, [&](HDC dc) { ASSERT_TRUE(GradientFill(dc, v, 4, r, count, mode)); });
                    ASSERT_EQ(o.fast, o.plain) << bpp << "-bit, mode " << mode << ", width " << w << ", rectangles " << count;
                }
            }
}

// Text drawn on 32-bit rows in place mixes its glyphs' edges as the plain
// pixel loop does: every colour byte, both fonts' sizes, odd places half off
// the surface, underlined, and the clip's hole.
TEST(FastPaths, TextEqualsThePlainLoop)
{
    for (int bpp : {32, 24})
        for (unsigned underline : {0u, 1u})
            for (const int height : {-11, -23})
                for (const POINT at : {POINT{-3, -2}, POINT{2, 1}, POINT{31, 9}}) {
                    const Outcome o = bothWays(47, 21, bpp, [&](HDC dc) {
                        const HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, underline, 0, 0, 0, 0, 0, 0, QStringLiteral("Tahoma"));
                        const HGDIOBJ old = SelectObject(dc, font);
                        SetBkMode(dc, TRANSPARENT);
                        SetTextColor(dc, RGB(0x31, 0x5F, 0xB7));
                        ASSERT_TRUE(TextOut(dc, at.x, at.y, QStringLiteral("Botão Wy")));
                        RECT r{at.x, at.y + 4, at.x + 40, at.y + 30};
                        SetTextColor(dc, RGB(0xFF, 0x01, 0x80));
                        DrawText(dc, QStringLiteral("ág"), -1, &r, DT_SINGLELINE | DT_VCENTER);
                        SelectObject(dc, old);
                        DeleteObject(font);
                    });
                    ASSERT_EQ(o.fast, o.plain) << bpp << "-bit, underline " << underline << ", height " << height << " at " << at.x << "," << at.y;
                }
}

TEST(FastPaths, HalftoneEqualsThePlainAverage)
{
    DibSurface src(300, 40, 32, 11);
    struct Case {
        int w, h, sw, sh; // negative: mirrored
    };
    const Case cases[] = {
        {70, 6, 90, 8},   {70, 6, 71, 40}, {-70, 6, 90, 8}, {70, -6, 90, 8}, {-33, -5, 90, 37},
        {70, 6, 23, 3},   // enlarged
        {3, 2, 300, 40},  // a hundred source pixels to one
        {70, 6, 300, 13}, // partly outside the source
    };
    for (const Case& c : cases)
        for (int w = 1; w <= std::abs(c.w); w += (w < 12 ? 1 : 9))
            for (int start : {0, 1, 5}) {
                const int dw = c.w < 0 ? -w : w;
                const Outcome o = bothWays(80, 8, 32, [&](HDC dc) {
                    SetStretchBltMode(dc, HALFTONE);
                    ASSERT_TRUE(StretchBlt(dc, start + (c.w < 0 ? w : 0), c.h < 0 ? 6 : 0, dw, c.h, src.dc, start, 2, c.sw, c.sh, SRCCOPY));
                });
                ASSERT_EQ(o.fast, o.plain) << c.w << "x" << c.h << " from " << c.sw << "x" << c.sh << ", width " << w << ", start " << start;
            }
    // Large enough to be shared out among threads, each piece of rows
    // averaging its own source rows across; plain and mirrored.
    DibSurface big(1100, 700, 32, 12);
    for (int dir : {1, -1}) {
        const Outcome o = bothWays(700, 420, 32, [&](HDC dc) {
            SetStretchBltMode(dc, HALFTONE);
            ASSERT_TRUE(StretchBlt(dc, dir < 0 ? 689 : 1, 3, dir * 689, 415, big.dc, 7, 5, 1051, 641, SRCCOPY));
        });
        ASSERT_EQ(o.fast, o.plain) << "direction " << dir;
    }
}

TEST(FastPaths, BgrRowsEqualThePlainLoop)
{
    std::vector<uint8_t> bgr(3 * 48 + 3);
    for (size_t i = 0; i < bgr.size(); ++i)
        bgr[i] = uint8_t(i * 37 + 11);
    for (const uint32_t high : {0u, 0xFF000000u})
        for (size_t start = 0; start < 3; ++start)
            for (size_t n = 0; n <= 48; ++n) {
                // Exactly the row's bytes, so that a read past them would show under the sanitizers.
                const std::vector<uint8_t> row(bgr.begin() + long(start), bgr.begin() + long(start + 3 * n));
                std::vector<uint32_t> fast(n + 1, 0x12345678u), plain(n + 1, 0x12345678u);
                setFastPaths(true);
                gdi::bgrToPixels(row.data(), fast.data(), n, high);
                setFastPaths(false);
                gdi::bgrToPixels(row.data(), plain.data(), n, high);
                setFastPaths(true);
                ASSERT_EQ(fast, plain) << "pixels " << n << ", start " << start << ", high " << high;
            }
}

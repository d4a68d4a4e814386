// Render, pixel by pixel: the own pipeline (blender and pixel stages, GDI+
// stand-in off) and the GDI+ bridge (stand-in on) against pixels computed
// here from the geometry and the blend rule, and against each other.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "ImagingFixture.h"
#include "platform/runtime/FastPaths.h"
#include "testing/GdiCanvas.h"

using namespace vellumark;
using namespace imaging_test;

namespace {

constexpr int kW = 12, kH = 8;
constexpr uint32_t kBackground = 0x00404040; // as GDI leaves it: alpha 0

// Opaque with a gradient, or with a column of clear and half-clear pixels.
uint32_t sourcePixel(int x, int y, bool withAlpha)
{
    const uint32_t b = 20 * x, g = 30 * y, r = 200;
    if (!withAlpha || x >= 3)
        return bgra(b, g, r, 255);
    const uint32_t a = x == 0 ? 0 : (x == 1 ? 128 : 64);
    return bgra(b * a / 255, g * a / 255, r * a / 255, a);
}

std::unique_ptr<c32bppDIB> source(bool withAlpha)
{
    auto dib = makeDib(kW, kH, [&](int x, int y) { return sourcePixel(x, y, withAlpha); });
    dib->Alpha(withAlpha ? ENUM_ALPHA_TYPE::AlphaComplex : ENUM_ALPHA_TYPE::AlphaNone);
    // The own pipeline and GDI+ draw everything; nearest pixels on both.
    dib->isAlphaBlendFriendly(false);
    dib->HighQualityInterpolation(false);
    return dib;
}

int channel(uint32_t p, int c) { return int((p >> (8 * c)) & 0xFF); }

// The colour expected over the background: premultiplied source over it at
// `opacity` (0..1), grey by the NTSC weights when asked.
uint32_t over(uint32_t s, double opacity, bool greyed)
{
    const double a = channel(s, 3) / 255.0 * opacity;
    uint32_t out = 0;
    const double q = channel(s, 0) * 0.114 + channel(s, 1) * 0.587 + channel(s, 2) * 0.299;
    for (int c = 0; c < 3; ++c) {
        const double colour = (greyed ? q : channel(s, c)) * opacity;
        out |= uint32_t(std::lround(channel(kBackground, c) * (1 - a) + colour)) << (8 * c);
    }
    return out;
}

struct Case {
    const char* name;
    int opacity = 100;
    ENUM_GRAY_SCALE_FORMULAS grey = ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone;
    bool mirrorX = false, mirrorY = false;
    float angle = 0;
    bool withAlpha = true;
};

const Case kCases[] = {
    {"opacity 50", 50},
    {"opacity 100", 100},
    {"grey NTSC", 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL},
    {"grey at 70 percent", 70, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL},
    {"mirrored left to right", 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, true},
    {"mirrored both ways at 60 percent", 60, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, true, true},
    {"rotated 0", 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, false, false, 0, false},
    {"rotated 90", 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, false, false, 90, false},
    {"rotated 45", 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, false, false, 45, false},
    {"rotated -90 at 50 percent", 50, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, false, false, -90, false},
};

constexpr int kDestX = 20, kDestY = 12, kCanvasW = 52, kCanvasH = 36;

// The colours canvas pixel (X, Y) may take, or none near an edge of the
// drawn picture, where the two paths may differ by a pixel. The source pixel
// under a destination pixel's centre comes from turning that centre back
// about the destination rectangle's centre (clockwise on screen); where the
// centre falls on a boundary between source pixels, either side counts.
std::vector<uint32_t> expected(const Case& c, int X, int Y)
{
    const double theta = c.angle * M_PI / 180;
    const double dx = X + 0.5 - (kDestX + kW / 2.0), dy = Y + 0.5 - (kDestY + kH / 2.0);
    double sx = dx * std::cos(theta) + dy * std::sin(theta) + kW / 2.0;
    double sy = -dx * std::sin(theta) + dy * std::cos(theta) + kH / 2.0;
    if (c.mirrorX)
        sx = kW - sx;
    if (c.mirrorY)
        sy = kH - sy;
    const bool quarter = std::fmod(c.angle, 90) == 0;
    const double margin = quarter ? 0.25 : 1.0;
    const bool inside = sx >= margin && sy >= margin && sx <= kW - margin && sy <= kH - margin;
    const bool outside = sx < -margin || sy < -margin || sx > kW + margin || sy > kH + margin;
    if (outside)
        return {kBackground};
    if (!inside)
        return {};
    std::vector<uint32_t> colours;
    const double slack = quarter ? 0 : 0.01;
    for (double ex : {-slack, slack})
        for (double ey : {-slack, slack})
            colours.push_back(over(sourcePixel(int(sx + ex), int(sy + ey), c.withAlpha), c.opacity / 100.0,
                                   c.grey != ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone));
    return colours;
}

int closest(uint32_t got, const std::vector<uint32_t>& colours);

// Draws the case onto a fresh canvas; the canvas pixels, colour only.
std::vector<uint32_t> draw(const Case& c, bool gdiplus)
{
    GdiPlusSwitch sw(gdiplus);
    auto dib = source(c.withAlpha);
    EXPECT_EQ(dib->isGDIplusEnabled(), gdiplus);
    Canvas canvas(kCanvasW, kCanvasH, kBackground);
    // Negative widths mirror: both paths cover kDestX .. kDestX + kW - 1.
    EXPECT_TRUE(dib->Render(canvas.dc, kDestX, kDestY, c.mirrorX ? -kW : kW, c.mirrorY ? -kH : kH, 0, 0, 0, 0, c.opacity, true, true, nullptr,
                            c.grey, 0, c.angle))
        << c.name;
    std::vector<uint32_t> pixels;
    QImage shot(kCanvasW, kCanvasH, QImage::Format_RGB32);
    for (int y = 0; y < kCanvasH; ++y)
        for (int x = 0; x < kCanvasW; ++x) {
            pixels.push_back(canvas.px(x, y) & 0xFFFFFF);
            shot.setPixel(x, y, canvas.px(x, y) | 0xFF000000);
        }
    // Screenshots to look at: VIDLARK_SCREENSHOT_DIR names their folder.
    if (const QString folder = qEnvironmentVariable("VIDLARK_SCREENSHOT_DIR"); !folder.isEmpty())
        shot.scaled(kCanvasW * 8, kCanvasH * 8).save(QStringLiteral("%1/render %2 %3.png").arg(folder, QString::fromLatin1(c.name), gdiplus ? "gdiplus" : "own"));
    return pixels;
}

int maxDifference(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int c = 0; c < 3; ++c)
        worst = std::max(worst, std::abs(channel(a, c) - channel(b, c)));
    return worst;
}

// How far `got` is from the nearest of the colours allowed.
int closest(uint32_t got, const std::vector<uint32_t>& colours)
{
    int best = 255;
    for (uint32_t c : colours)
        best = std::min(best, maxDifference(got, c));
    return best;
}

} // namespace

// The own pipeline rounds as the integer blend rule does (within 1 of the
// exact value); GDI+ works on straight colours in floating point (within 3);
// where the geometry leaves one colour, the two paths stay within 4 of each
// other.
TEST(Render, OpacityGreyMirrorAndRotationOnBothPaths)
{
    for (const Case& c : kCases) {
        const std::vector<uint32_t> own = draw(c, false);
        const std::vector<uint32_t> bridge = draw(c, true);
        int checked = 0;
        for (int y = 0; y < kCanvasH; ++y)
            for (int x = 0; x < kCanvasW; ++x) {
                std::vector<uint32_t> want = expected(c, x, y);
                if (want.empty())
                    continue;
                ++checked;
                const size_t i = size_t(y) * kCanvasW + size_t(x);
                ASSERT_LE(closest(own[i], want), 1) << c.name << ", own pipeline at " << x << "," << y << ": " << std::hex << own[i] << " for "
                                                    << want[0];
                ASSERT_LE(closest(bridge[i], want), 3) << c.name << ", GDI+ at " << x << "," << y << ": " << std::hex << bridge[i] << " for "
                                                       << want[0];
                if (std::all_of(want.begin(), want.end(), [&](uint32_t w) { return w == want[0]; })) {
                    ASSERT_LE(maxDifference(own[i], bridge[i]), 4) << c.name << " at " << x << "," << y;
                }
            }
        EXPECT_GT(checked, kCanvasW * kCanvasH / 2) << c.name;
    }
}

// The vector blend gives the plain loop's very pixels, onto a DC (its own
// pixels, or a capture of them when a clip area with a hole cuts the rows)
// and into a host bitmap (alpha too), at full and partial opacity (near
// full too, where the translucent sums pass 16 bits): random pixels with
// colours above their alpha, and runs of clear, opaque and partial pixels
// that begin and end at every position of a vector step; every width up to
// a few vector lengths, odd starts and a target that cuts the picture.
TEST(Render, VectorBlendEqualsThePlainLoop)
{
    uint32_t seed = 77;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    const auto randomPixel = [&](uint32_t a) {
        const uint32_t r = next();
        return r % 4 == 0 ? bgra(r & 0xFF, (r >> 8) & 0xFF, (r >> 16) & 0xFF, a) // not premultiplied
                          : bgra((r & 0xFF) * a / 255, ((r >> 8) & 0xFF) * a / 255, ((r >> 16) & 0xFF) * a / 255, a);
    };
    const auto randomPicture = [&](int w, int h) {
        auto dib = makeDib(w, h, [&](int, int) {
            const uint32_t r = next(), a = r % 7 == 1 ? 0 : next() >> 24;
            return randomPixel(a);
        });
        dib->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
        dib->isAlphaBlendFriendly(false);
        return dib;
    };
    auto dib = randomPicture(70, 5);
    // Runs 1 to 9 pixels long, clear, opaque and partial in turn.
    int runs = 0, left = 0, run = 0;
    auto runDib = makeDib(70, 5, [&](int, int) {
        if (left == 0) {
            run = (run + 1) % 3;
            left = 1 + runs++ % 9;
        }
        --left;
        return randomPixel(run == 0 ? 0 : run == 1 ? 255 : 1 + next() % 254);
    });
    runDib->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
    runDib->isAlphaBlendFriendly(false);
    GdiPlusSwitch sw(false);
    for (c32bppDIB* picture : {dib.get(), runDib.get()})
        for (int kind : {0, 1, 2}) // onto a DC, onto a clipped DC, into a host
            for (int opacity : {100, 99, 37, 1})
                for (int w = 1; w <= 70; w += (w < 20 ? 1 : 9))
                    for (int x : {-2, 0, 3}) {
                        const bool host = kind == 2;
                        std::vector<uint32_t> results[2];
                        for (bool fast : {true, false}) {
                            plat::setFastPaths(fast);
                            auto target = makeDib(60, 8, [&](int px, int py) { return uint32_t(px * 2654435761u ^ py * 40503u); });
                            Canvas canvas(60, 8);
                            for (int i = 0; i < 60 * 8; ++i)
                                canvas.bits[i] = uint32_t(i * 2654435761u);
                            if (kind == 1) {
                                const plat::HRGN clip = plat::CreateRectRgn(0, 2, 58, 8);
                                const plat::HRGN hole = plat::CreateRectRgn(5, 3, 11, 5);
                                plat::CombineRgn(clip, clip, hole, plat::RGN_DIFF);
                                plat::SelectClipRgn(canvas.dc, clip);
                                plat::DeleteObject(clip);
                                plat::DeleteObject(hole);
                            }
                            // Nothing of the picture on the target: nothing drawn.
                            EXPECT_EQ(picture->Render(host ? 0 : canvas.dc, x, 1, w, 5, 0, 0, w, 5, opacity, true, true, host ? target.get() : nullptr),
                                      x + w > 0);
                            const uint32_t* px = host ? reinterpret_cast<const uint32_t*>(target->BitsPointer()) : canvas.bits;
                            results[fast ? 0 : 1].assign(px, px + 60 * 8);
                        }
                        plat::setFastPaths(true);
                        ASSERT_EQ(results[0], results[1]) << (picture == dib.get() ? "random" : "runs") << ", kind " << kind << ", opacity " << opacity
                                                          << ", width " << w << ", at " << x;
                    }
    // A picture drawn onto its own DC or into itself as a host, over itself
    // shifted: the blend reads the pixels it writes, which a capture keeps
    // apart, and the rows go in the plain loop's order.
    for (bool host : {false, true})
        for (int opacity : {100, 37}) {
            std::vector<uint32_t> results[2];
            for (bool fast : {true, false}) {
                plat::setFastPaths(fast);
                auto self = makeDib(40, 6, [&](int px, int py) { return bgra(px * 5, py * 30, 90, uint8_t(40 + px * 4)); });
                self->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
                self->isAlphaBlendFriendly(false);
                const plat::HDC dc = host ? 0 : self->LoadDIBinDC(true);
                EXPECT_TRUE(self->Render(dc, 3, 1, 30, 4, 0, 0, 30, 4, opacity, true, true, host ? self.get() : nullptr));
                self->LoadDIBinDC(false);
                const auto* px = reinterpret_cast<const uint32_t*>(self->BitsPointer());
                results[fast ? 0 : 1].assign(px, px + 40 * 6);
            }
            plat::setFastPaths(true);
            EXPECT_EQ(results[0], results[1]) << "onto itself, " << (host ? "as a host" : "on its DC") << ", opacity " << opacity;
        }
    // Onto a bitmap's own DC, whose rows run bottom-up, with more rows than
    // the blend holds pieces of at once, clipped whole or with a hole (two
    // pieces a row), and into a host bitmap of that height.
    auto tall = randomPicture(45, 150);
    for (int kind : {0, 1, 2}) // onto a DC, onto a DC with a hole in its clip area, into a host
        for (int opacity : {100, 37}) {
            std::vector<uint32_t> results[2];
            for (bool fast : {true, false}) {
                plat::setFastPaths(fast);
                auto target = makeDib(50, 160, [&](int px, int py) { return uint32_t(px * 2654435761u ^ py * 40503u); });
                const plat::HDC dc = kind == 2 ? 0 : target->LoadDIBinDC(true);
                if (kind == 1) {
                    const plat::HRGN clip = plat::CreateRectRgn(0, 3, 47, 158);
                    const plat::HRGN hole = plat::CreateRectRgn(10, 20, 30, 90);
                    plat::CombineRgn(clip, clip, hole, plat::RGN_DIFF);
                    plat::SelectClipRgn(dc, clip);
                    plat::DeleteObject(clip);
                    plat::DeleteObject(hole);
                }
                EXPECT_TRUE(tall->Render(dc, 3, -4, 45, 150, 0, 0, 45, 150, opacity, true, true, kind == 2 ? target.get() : nullptr));
                if (dc)
                    plat::SelectClipRgn(dc, 0);
                target->LoadDIBinDC(false);
                const auto* px = reinterpret_cast<const uint32_t*>(target->BitsPointer());
                results[fast ? 0 : 1].assign(px, px + 50 * 160);
            }
            plat::setFastPaths(true);
            ASSERT_EQ(results[0], results[1]) << "tall picture, kind " << kind << ", opacity " << opacity;
        }
}

// A picture of random premultiplied pixels, a fifth of them clear and a
// fifth opaque, drawn by the alpha blend's own rules.
static std::unique_ptr<c32bppDIB> randomAlphaDib(int w, int h, uint32_t& seed)
{
    auto dib = makeDib(w, h, [&](int, int) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t a = seed % 5 == 0 ? 0 : seed % 5 == 1 ? 255 : seed >> 24;
        return bgra(((seed >> 8) & 0xFF) * a / 255, ((seed >> 16) & 0xFF) * a / 255, (seed & 0xFF) * a / 255, a);
    });
    dib->Alpha(ENUM_ALPHA_TYPE::AlphaComplex);
    dib->isAlphaBlendFriendly(false);
    return dib;
}

// Turned pictures made a block of rows at a time, with vectors and threads,
// give the very pixels of the whole square made first by the plain loop:
// nearest and bilinear, odd sizes, several angles (a fraction of a degree
// too), onto a DC, a clipped DC and into a host bitmap, partly off the
// target, at full and partial opacity, grey, and a picture large enough to
// take several blocks and threads.
TEST(Render, TurnedPicturesEqualThePlainLoop)
{
    uint32_t seed = 5;
    auto randomDib = [&](int w, int h) { return randomAlphaDib(w, h, seed); };
    GdiPlusSwitch sw(false);
    struct Picture {
        int w, h, x, y, canvasW, canvasH;
    };
    const Picture pictures[] = {{37, 23, 5, 4, 60, 50}, {1, 5, 9, 9, 20, 20}, {40, 40, -13, -6, 50, 45}, {420, 380, -30, 10, 520, 470}};
    for (const Picture& pic : pictures) {
        auto dib = randomDib(pic.w, pic.h);
        for (bool bilinear : {false, true}) {
            dib->HighQualityInterpolation(bilinear);
            for (float angle : {30.0f, 45.0f, -60.0f, 200.0f, 7.5f})
                for (int kind : {0, 1, 2}) // onto a DC, onto a clipped DC, into a host
                    for (int opacity : {100, 50}) {
                        const bool grey = pic.w == 37 && opacity == 50;
                        if (pic.w == 420 && (angle != 30.0f || opacity != 100))
                            continue;
                        std::vector<uint32_t> results[2];
                        for (bool fast : {true, false}) {
                            plat::setFastPaths(fast);
                            auto host = makeDib(pic.canvasW, pic.canvasH, [&](int px, int py) { return uint32_t(px * 2654435761u ^ py * 40503u); });
                            Canvas canvas(pic.canvasW, pic.canvasH);
                            for (int i = 0; i < pic.canvasW * pic.canvasH; ++i)
                                canvas.bits[i] = uint32_t(i * 2654435761u);
                            if (kind == 1) {
                                const plat::HRGN clip = plat::CreateRectRgn(2, 1, pic.canvasW - 3, pic.canvasH);
                                const plat::HRGN hole = plat::CreateRectRgn(pic.canvasW / 3, 5, pic.canvasW / 3 + 9, 12);
                                plat::CombineRgn(clip, clip, hole, plat::RGN_DIFF);
                                plat::SelectClipRgn(canvas.dc, clip);
                                plat::DeleteObject(clip);
                                plat::DeleteObject(hole);
                            }
                            dib->Render(kind == 2 ? 0 : canvas.dc, pic.x, pic.y, 0, 0, 0, 0, 0, 0, opacity, true, true, kind == 2 ? host.get() : nullptr,
                                        grey ? ENUM_GRAY_SCALE_FORMULAS::GrayScaleNTSCPAL : ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, angle);
                            const uint32_t* px = kind == 2 ? reinterpret_cast<const uint32_t*>(host->BitsPointer()) : canvas.bits;
                            results[fast ? 0 : 1].assign(px, px + pic.canvasW * pic.canvasH);
                        }
                        plat::setFastPaths(true);
                        ASSERT_EQ(results[0], results[1]) << pic.w << " x " << pic.h << (bilinear ? " bilinear" : " nearest") << ", angle " << angle
                                                          << ", kind " << kind << ", opacity " << opacity;
                    }
        }
    }
}

// The vector loops read each bilinear pixel with the one right of it and
// take the column before the last at weight 0 for a point clamped to the
// last column; they give the plain loop's pixels wherever the source
// rectangle lies in the picture (a part of it, whose right neighbours are
// not its own, or a picture one column wide), stretched or shrunk, mirrored,
// at whole and quarter turns (where points fall on pixel edges) and near 45
// degrees, partly off the target, onto a DC and into a host bitmap (the
// only place alpha can be seen).
TEST(Render, TurnedPartsStretchedAndMirroredEqualThePlainLoop)
{
    uint32_t seed = 23;
    auto dib = randomAlphaDib(23, 17, seed);
    GdiPlusSwitch sw(false);
    constexpr int kCanvasW = 71, kCanvasH = 63;
    struct Case {
        float angle;
        int destX, destY, destW, destH, srcX, srcY, srcW, srcH;
    };
    const Case cases[] = {
        {0.4f, 20, 20, 0, 0, 0, 0, 0, 0},      // rounds to no turn, but turned: points on pixel edges
        {90.0f, 20, 20, 0, 0, 0, 0, 0, 0},     {-90.0f, 20, 20, 0, 0, 0, 0, 0, 0}, {1.0f, 20, 20, 0, 0, 0, 0, 0, 0},
        {44.6f, 20, 20, 0, 0, 0, 0, 0, 0},     {-133.0f, 20, 20, 0, 0, 0, 0, 0, 0},
        {30.0f, 5, 3, 61, 45, 0, 0, 0, 0},     // stretched
        {-20.0f, 30, 25, 11, 9, 0, 0, 0, 0},   // shrunk
        {30.0f, 20, 20, 0, 0, 3, 2, 15, 11},   // a part of the picture
        {90.0f, 20, 20, 0, 0, 3, 2, 15, 11},   // a part, a quarter turn
        {0.4f, 20, 20, 37, 29, 3, 2, 15, 11},  // a stretched part on pixel edges
        {30.0f, 20, 20, -23, 17, 0, 0, 0, 0},  // mirrored
        {200.0f, 20, 20, 0, 0, 22, 0, 1, 17},  // one column wide
        {30.0f, -14, -9, 0, 0, 0, 0, 0, 0},    // partly off the top left
        {-60.0f, 58, 50, 29, 21, 0, 0, 0, 0},  // partly off the bottom right
    };
    for (const Case& c : cases)
        for (bool bilinear : {false, true}) {
            dib->HighQualityInterpolation(bilinear);
            for (bool host : {false, true}) {
                std::vector<uint32_t> results[2];
                for (bool fast : {true, false}) {
                    plat::setFastPaths(fast);
                    auto target = makeDib(kCanvasW, kCanvasH, [&](int px, int py) { return uint32_t(px * 2654435761u ^ py * 40503u); });
                    Canvas canvas(kCanvasW, kCanvasH);
                    for (int i = 0; i < kCanvasW * kCanvasH; ++i)
                        canvas.bits[i] = uint32_t(i * 2654435761u);
                    EXPECT_TRUE(dib->Render(host ? 0 : canvas.dc, c.destX, c.destY, c.destW, c.destH, c.srcX, c.srcY, c.srcW, c.srcH, 100, true, true,
                                            host ? target.get() : nullptr, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, c.angle));
                    const uint32_t* px = host ? reinterpret_cast<const uint32_t*>(target->BitsPointer()) : canvas.bits;
                    results[fast ? 0 : 1].assign(px, px + kCanvasW * kCanvasH);
                }
                plat::setFastPaths(true);
                EXPECT_EQ(results[0], results[1]) << "angle " << c.angle << ", at " << c.destX << ", " << c.destY << " size " << c.destW << " x "
                                                  << c.destH << ", from " << c.srcX << ", " << c.srcY << " size " << c.srcW << " x " << c.srcH
                                                  << (bilinear ? " bilinear" : " nearest") << (host ? " into a host" : " onto a DC");
            }
        }
}

// The turned square's rows go four at a time in tiles of sixteen, the rows
// left over one by one, in blocks of 256 that may be shared among threads:
// every side from 1 to past two tiles, every side from one block to a tile
// past it (a last block of each length, the one before it starting at each
// row modulo four) and a last block long enough to share out (where the
// processor has more than one core) give the plain loop's pixels. Odd
// destination widths, nearest and bilinear, the whole square on a DC and on
// a DC whose clip area, with a hole, starts a few rows into the square.
TEST(Render, TurnedPicturesEqualThePlainLoopForEveryRowRemainder)
{
    uint32_t seed = 11;
    auto dib = randomAlphaDib(7, 5, seed);
    GdiPlusSwitch sw(false);
    // The square's side is the destination's diagonal, rounded.
    auto side = [](int w, int h) { return int(std::lround(std::sqrt(double(w) * w + double(h) * h))); };
    struct Sweep {
        int w, fromH, toH;
        std::vector<float> angles;
        std::vector<bool> bilinear, clipped;
    };
    const Sweep sweeps[] = {
        {1, 1, 34, {30.0f, -97.5f}, {false, true}, {false, true}}, // sides 1 to 34
        {9, 1, 31, {30.0f, -97.5f}, {false, true}, {false, true}}, // sides 9 to 32
        {63, 248, 266, {30.0f}, {false, true}, {false}},           // sides 256 to 273
        {45, 451, 451, {200.0f}, {true}, {true}},                  // side 453: a last block of 194 rows, shared out
    };
    std::vector<bool> sideSeen(17), pastBlockSeen(17);
    for (const Sweep& s : sweeps)
        for (int h = s.fromH; h <= s.toH; ++h) {
            const int d = side(s.w, h), canvasSide = d + 4;
            if (d <= 16)
                sideSeen[size_t(d)] = true;
            else if (d > 256 && d <= 256 + 16)
                pastBlockSeen[size_t(d - 256)] = true;
            for (bool bilinear : s.bilinear) {
                dib->HighQualityInterpolation(bilinear);
                for (float angle : s.angles)
                    for (bool clipped : s.clipped) {
                        std::vector<uint32_t> results[2];
                        for (bool fast : {true, false}) {
                            plat::setFastPaths(fast);
                            Canvas canvas(canvasSide, canvasSide);
                            for (int i = 0; i < canvasSide * canvasSide; ++i)
                                canvas.bits[i] = uint32_t(i * 2654435761u);
                            if (clipped) {
                                const plat::HRGN clip = plat::CreateRectRgn(1, 2 + h % 7 % d, canvasSide - 2, canvasSide - 1);
                                const plat::HRGN hole = plat::CreateRectRgn(canvasSide / 3, canvasSide * 2 / 3, canvasSide / 3 + 3, canvasSide * 2 / 3 + 2);
                                plat::CombineRgn(clip, clip, hole, plat::RGN_DIFF);
                                plat::SelectClipRgn(canvas.dc, clip);
                                plat::DeleteObject(clip);
                                plat::DeleteObject(hole);
                            }
                            // Centred on the canvas: the whole square lies on it.
                            EXPECT_TRUE(dib->Render(canvas.dc, canvasSide / 2, canvasSide / 2, s.w, h, 0, 0, 0, 0, 100, true, true, nullptr,
                                                    ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, angle, true))
                                << s.w << " x " << h << ", angle " << angle << (fast ? " fast" : " plain") << (clipped ? ", clipped" : "");
                            results[fast ? 0 : 1].assign(canvas.bits, canvas.bits + canvasSide * canvasSide);
                        }
                        plat::setFastPaths(true);
                        ASSERT_EQ(results[0], results[1]) << s.w << " x " << h << " (side " << d << ")" << (bilinear ? " bilinear" : " nearest")
                                                          << ", angle " << angle << (clipped ? ", clipped" : "");
                    }
            }
        }
    for (int n = 1; n <= 16; ++n) {
        EXPECT_TRUE(sideSeen[size_t(n)]) << "no square of side " << n;
        EXPECT_TRUE(pastBlockSeen[size_t(n)]) << "no square of side 256 + " << n;
    }
}

// The pixel stages that prepare pixels before they are blended: mirrored
// copies, resampling (nearest or bilinear) and the light adjustment.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

namespace {

// Whether the rectangle (top-down) lies inside a width x height picture.
bool insidePicture(int64_t x, int64_t y, int64_t w, int64_t h, int64_t width, int64_t height)
{
    // The 64-bit parameters keep x + w and y + h from overflowing for extreme int32_t input. An
    // empty rectangle counts as outside.
    return x >= 0 && y >= 0 && w >= 1 && h >= 1 && x + w <= width && y + h <= height;
}

// Rows of 4-byte pixels, storage row 0 the bottom one.
struct Rows {
    // A borrowed pointer: the array or bitmap behind it must outlive this view and must not be
    // reallocated meanwhile.
    uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    // No range check is made, so callers keep y within 0 to height - 1. The picture's top row is
    // height - 1.
    uint8_t* row(int y) const { return bits + size_t(y) * stride; }
};

Rows rowsOf(PixelArray& a) { return {a.bits(), a.width(), a.height(), size_t(a.rowBytes())}; }
Rows rowsOf(const c32bppDIB& d) { return {d.BitsPointer(), d.Width(), d.Height(), size_t(d.scanWidth())}; }

} // namespace

// Copies a rectangle at its own size, mirrored as the signs of mirrorWidth and mirrorHeight ask.
// Sizes that are both positive ask for no mirroring and return false without a copy. On success
// the in-out arguments describe the copy, so the next stage can go on with them.
bool c32bppDIB::MirrorCopy(int32_t& SrcX, int32_t& SrcY, int32_t SrcWidth, int32_t SrcHeight, int32_t& mirrorWidth, int32_t& mirrorHeight,
                           PixelArray& destArray, c32bppDIB* destDIB, float& LightAdjustment) const
{
    if (mirrorWidth >= 1 && mirrorHeight >= 1)
        return false;
    if (!m_Handle || !insidePicture(SrcX, SrcY, SrcWidth, SrcHeight, m_Width, m_Height))
        return false;
    Rows dest;
    if (destDIB) {
        // A larger bitmap is accepted; the copy then fills its bottom left corner, as rows are
        // counted from storage row 0.
        if (!destDIB->Handle() || destDIB->Width() < SrcWidth || destDIB->Height() < SrcHeight)
            return false;
        dest = rowsOf(*destDIB);
    } else {
        if (!destArray.allocate(SrcWidth, SrcHeight))
            return false;
        dest = rowsOf(destArray);
    }
    const Rows src = rowsOf(*this);
    const bool topToBottom = mirrorHeight < 0;
    // Since both sizes cannot be positive here, no vertical mirror means a horizontal one: (-10,
    // 10) flips left to right, (10, -10) top to bottom and (-10, -10) both ways.
    const bool leftToRight = !topToBottom || mirrorWidth <= 0;
    // SrcY counts from the top but storage from the bottom: in a picture 100 high, SrcY 10 and
    // SrcHeight 30 give storage row 60.
    const int bottom = m_Height - SrcY - SrcHeight; // storage row of the rectangle's bottom edge
    for (int a = SrcHeight - 1; a >= 0; --a) {
        // Left to right alone keeps the rows; a vertical mirror reverses them.
        const int srcRow = topToBottom ? bottom + (SrcHeight - 1 - a) : bottom + a;
        const uint8_t* s = src.row(srcRow) + size_t(SrcX) * 4;
        uint8_t* d = dest.row(a);
        if (!leftToRight) {
            std::memcpy(d, s, size_t(SrcWidth) * 4);
            continue;
        }
        // A pixel moves as one 32-bit unit, so the order of its four bytes is kept while the
        // columns are reversed.
        const auto* sp = reinterpret_cast<const uint32_t*>(s);
        auto* dp = reinterpret_cast<uint32_t*>(d);
        for (int x = 0; x < SrcWidth; ++x)
            dp[x] = sp[SrcWidth - 1 - x];
    }
    // The copy holds just the rectangle, so its origin is 0, 0, and positive sizes keep a later
    // stage from mirroring a second time.
    SrcX = 0;
    SrcY = 0;
    mirrorWidth = std::abs(mirrorWidth);
    mirrorHeight = std::abs(mirrorHeight);
    // Setting the adjustment to 0 tells the caller that it has been applied. With a destination
    // bitmap it is not applied and keeps its value.
    if (LightAdjustment != 0 && !destDIB) {
        int32_t x = 0, y = 0;
        ApplyLightAdjustment(nullptr, LightAdjustment, destArray, x, y, 0, 0);
        LightAdjustment = 0;
    }
    return true;
}

// Walks the destination pixels and maps each one back to a source position, taking the nearest
// lower pixel or blending four, as m_HighQuality decides. The source is srcArray if that holds
// pixels, else this picture. The size actually produced comes back in destWidth and destHeight.
bool c32bppDIB::ResampleImage(PixelArray& destArray, PixelArray* srcArray, c32bppDIB* destDIB, int32_t SrcX, int32_t SrcY, int32_t SrcWidth,
                              int32_t SrcHeight, int32_t destX, int32_t destY, int32_t& destWidth, int32_t& destHeight,
                              float& LightAdjustment) const
{
    if (SrcWidth == 0)
        SrcWidth = m_Width;
    if (SrcHeight == 0)
        SrcHeight = m_Height;
    int64_t W, H;
    int64_t skipX = 0;
    double xRatio, yRatio;
    // A destination bitmap is filled completely: destX, destY and the incoming sizes play no part.
    if (destDIB) {
        W = destDIB->Width();
        H = destDIB->Height();
        xRatio = double(SrcWidth) / double(W);
        yRatio = double(SrcHeight) / double(H);
    } else {
        // The ratios come from the full size, before the clipping. With SrcWidth 50, destWidth 100
        // and destX -20, the ratio is 0.5, W becomes 80 and skipX 20, so the first column made
        // reads source column 10.
        W = std::abs(int64_t(destWidth));
        H = std::abs(int64_t(destHeight));
        xRatio = double(SrcWidth) / double(W);
        yRatio = double(SrcHeight) / double(H);
        if (destX < 0) {
            W += destX;
            skipX = -int64_t(destX);
        }
        // Rows are bottom-up: the rows left out are the top ones, no skip needed.
        if (destY < 0)
            H += destY;
    }
    // A destination side of 0 has made a ratio useless by now, but it is refused here before that
    // ratio is used. The product is 64-bit, so the limit test itself cannot overflow.
    if (W < 1 || H < 1 || W * H > PixelArray::kMaxPixels)
        return false;

    // The source: the array given, else this picture.
    const bool fromArray = srcArray && !srcArray->isEmpty();
    if (!fromArray && !m_Handle)
        return false;
    const Rows src = fromArray ? rowsOf(*srcArray) : rowsOf(*this);
    if (!insidePicture(SrcX, SrcY, SrcWidth, SrcHeight, src.width, src.height))
        return false;
    Rows dest;
    if (destDIB) {
        if (!destDIB->Handle())
            return false;
        dest = rowsOf(*destDIB);
    } else {
        if (!destArray.allocate(int(W), int(H)))
            return false;
        dest = rowsOf(destArray);
    }
    const int row0 = src.height - SrcY - SrcHeight; // storage row of the source's bottom edge
    // The last column and the top row of the source rectangle, not of the picture; both samplers
    // stop there so that no neighbouring pixels are read.
    const int lastCol = SrcX + SrcWidth - 1;
    const int topRow = row0 + SrcHeight - 1;

    if (!m_HighQuality) {
        // Source offsets are the same for every row, so they are worked out once. Going from 10
        // columns to 4, the ratio 2.5 picks columns 0, 2, 5 and 7.
        std::vector<int> colByte(static_cast<size_t>(W));
        for (int64_t x = 0; x < W; ++x)
            colByte[size_t(x)] = std::min(int(std::floor(double(x + skipX) * xRatio + SrcX)), lastCol) * 4;
        for (int64_t y = H - 1; y >= 0; --y) {
            const int srcRow = std::min(int(std::floor(double(y) * yRatio)) + row0, topRow);
            const uint8_t* s = src.row(srcRow);
            auto* d = reinterpret_cast<uint32_t*>(dest.row(int(y)));
            for (int64_t x = 0; x < W; ++x)
                std::memcpy(&d[x], s + colByte[size_t(x)], 4);
        }
    } else {
        // Here the fraction is kept as the blend weight. Going from 2 columns to 4, the positions
        // are 0, 0.5, 1 and 1.5: the second is half of each pixel, and the fourth repeats the last
        // pixel.
        std::vector<double> sxs(static_cast<size_t>(W));
        for (int64_t x = 0; x < W; ++x)
            sxs[size_t(x)] = double(x + skipX) * xRatio + SrcX;
        for (int64_t y = H - 1; y >= 0; --y) {
            const double sy = double(y) * yRatio + row0;
            int iy = int(std::floor(sy));
            double fy = sy - iy;
            // There is no row above the top one to blend with, so the fraction is dropped.
            if (iy >= topRow) {
                iy = topRow;
                fy = 0;
            }
            const uint8_t* r0 = src.row(iy);
            // A fraction other than 0 means iy is below topRow, so row iy + 1 exists.
            const uint8_t* r1 = fy != 0 ? src.row(iy + 1) : r0;
            uint8_t* d = dest.row(int(y));
            for (int64_t x = 0; x < W; ++x, d += 4) {
                int ix = int(std::floor(sxs[size_t(x)]));
                double fx = sxs[size_t(x)] - ix;
                if (ix >= lastCol) {
                    ix = lastCol;
                    fx = 0;
                }
                // The four weights add up to 1: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375 and
                // 0.125.
                const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
                const uint8_t* p00 = r0 + size_t(ix) * 4;
                for (int c = 0; c < 4; ++c) {
                    double sum = w00 * p00[c];
                    // Testing the weight also guards the read: in the last column fx is 0, and the
                    // pixel to the right would lie outside the source rectangle.
                    if (w10 != 0)
                        sum += w10 * p00[4 + c];
                    if (w01 != 0)
                        sum += w01 * r1[size_t(ix) * 4 + c];
                    if (w11 != 0)
                        sum += w11 * r1[size_t(ix) * 4 + 4 + c];
                    d[c] = uint8_t(std::min(std::floor(sum), 255.0));
                }
            }
        }
    }

    destWidth = int32_t(W);
    destHeight = int32_t(H);
    // The source array is used up by a success; the earlier failures leave it with its pixels.
    if (srcArray)
        srcArray->release();
    if (LightAdjustment != 0 && !destDIB) {
        int32_t x = 0, y = 0;
        ApplyLightAdjustment(nullptr, LightAdjustment, destArray, x, y, 0, 0);
        LightAdjustment = 0;
    }
    return true;
}

// Brightens or darkens by a percentage in one of two forms: with sourceDIB, a rectangle of it is
// copied into a newly allocated pixelArray; without, pixelArray is changed in place. There is no
// return value, and a refused call leaves x and y unchanged.
void c32bppDIB::ApplyLightAdjustment(const c32bppDIB* sourceDIB, float LightAdjustment, PixelArray& pixelArray, int32_t& x, int32_t& y,
                                     int32_t Width, int32_t Height) const
{
    if (LightAdjustment == 0)
        return;
    if (sourceDIB && !sourceDIB->Handle())
        return;
    // The step for each alpha: (a * f rounded half to even) \ 255.
    const float f = LightAdjustment / 100.0f * 255.0f;
    // The step shrinks with alpha: at 20 percent f is 51, so alpha 255 gets a step of 51 and alpha
    // 128 gets 6528 / 255, cut to 25.
    int adjust[256];
    for (int a = 0; a < 256; ++a)
        adjust[a] = int(plat::roundHalfEven(double(float(a) * f))) / 255;
    const bool brighten = f > 0;

    Rows src, dest;
    if (sourceDIB) {
        if (!insidePicture(x, y, Width, Height, sourceDIB->Width(), sourceDIB->Height()) || !pixelArray.allocate(Width, Height))
            return;
        src = rowsOf(*sourceDIB);
        dest = rowsOf(pixelArray);
    } else {
        if (pixelArray.isEmpty())
            return;
        // In place, the passed rectangle is ignored and the whole array is taken. This makes
        // bottom 0 below, so one loop serves both forms.
        src = dest = rowsOf(pixelArray);
        x = y = 0;
        Width = pixelArray.width();
        Height = pixelArray.height();
    }
    const int bottom = src.height - y - Height;
    for (int r = 0; r < Height; ++r) {
        const uint8_t* s = src.row(bottom + r) + size_t(x) * 4;
        uint8_t* d = dest.row(r);
        for (int c = 0; c < Width; ++c, s += 4, d += 4) {
            const int a = s[3];
            // A fully transparent pixel is not written at all, so in the copying form its place
            // keeps what allocate left there.
            if (a == 0)
                continue;
            const int adj = adjust[a];
            for (int k = 0; k < 3; ++k) {
                int v = s[k] + adj;
                // A premultiplied colour must not exceed its alpha: with alpha 128, a value of 120
                // plus the step 25 is held at 128.
                if (brighten && v > a)
                    v = a;
                else if (!brighten && v < 0)
                    v = 0;
                d[k] = uint8_t(std::clamp(v, 0, 255));
            }
            d[3] = uint8_t(a);
        }
    }
    x = 0;
    y = 0;
}

} // namespace vellumark

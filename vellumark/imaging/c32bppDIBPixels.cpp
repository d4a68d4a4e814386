// Pixel access: single pixels, rectangles copied out and in in the layouts
// callers ask for, alpha masks and regions from the alpha channel.
#include <algorithm>
#include <cstring>

#include "vellumark/imaging/AlphaRegion.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

namespace {

// The rectangle rule shared by the block members: false for no image or a
// negative origin; 0 sizes reach the edge; the rest is cut to the picture.
bool fitRectangle(const c32bppDIB& dib, int32_t x, int32_t y, int32_t& w, int32_t& h)
{
    if (!dib.Handle() || x < 0 || y < 0 || w < 0 || h < 0)
        return false;
    // The full width is put in first and cut afterwards: in a picture 100 wide, x = 90 with w = 0
    // becomes 100 and then 10. With x = 100 nothing is left and the last test returns false.
    if (w == 0)
        w = dib.Width();
    if (h == 0)
        h = dib.Height();
    // Added in 64 bits, since x + w may pass the int range.
    if (int64_t(x) + w > dib.Width())
        w = dib.Width() - x;
    if (int64_t(y) + h > dib.Height())
        h = dib.Height() - y;
    return w > 0 && h > 0;
}

// Image row y (from the top) of the picture.
uint8_t* imageRow(const c32bppDIB& dib, int32_t y) { return dib.BitsPointer() + size_t(dib.Height() - 1 - y) * size_t(dib.scanWidth()); }

} // namespace

// Returns the colour with red in the low byte. -1 means outside the picture and cannot be a
// colour, as the top byte of a real result is 0. AlphaValue is 0 in that case too, so callers must
// look at the result.
int32_t c32bppDIB::GetPixel(int32_t x, int32_t y, int32_t& AlphaValue, bool asPreMultiplied) const
{
    AlphaValue = 0;
    if (x < 0 || y < 0 || x > m_Width - 1 || y > m_Height - 1)
        return -1;
    const uint8_t* p = imageRow(*this, y) + size_t(x) * 4;
    const uint32_t a = p[3];
    uint32_t c[3] = {p[0], p[1], p[2]};
    // Divides alpha out, truncating: 64 at alpha 128 gives 127. Alpha 0 must be skipped to avoid a
    // division by zero, and a channel above its alpha is capped at 255.
    if (!asPreMultiplied && a != 0 && a != 255)
        for (uint32_t& v : c)
            v = std::min<uint32_t>(v * 255 / a, 255);
    AlphaValue = int32_t(a);
    return int32_t(c[2] + c[1] * 256 + c[0] * 65536);
}

// Returns the address of the written pixel inside the image's own bits, so it is good only while
// those bits live, or null when an argument is out of range.
uint8_t* c32bppDIB::SetPixel(int32_t x, int32_t y, plat::COLORREF Color, int32_t AlphaValue, bool isPreMultiplied)
{
    if (!m_Handle || AlphaValue < 0 || AlphaValue > 255 || x < 0 || x > m_Width - 1 || y < 0 || y > m_Height - 1)
        return nullptr;
    uint8_t* p = imageRow(*this, y) + size_t(x) * 4;
    const uint32_t a = uint32_t(AlphaValue);
    uint32_t c[3] = {uint32_t(plat::GetBValue(Color)), uint32_t(plat::GetGValue(Color)), uint32_t(plat::GetRValue(Color))};
    uint32_t pixel = 0;
    if (a != 0) {
        // Straight colours are multiplied by alpha. A channel passed as premultiplied but above
        // its alpha cannot be so and is scaled as well: at alpha 128, 200 becomes 100 while 100
        // stays. Alpha 0 stores an all-zero pixel whatever the colour.
        for (uint32_t& v : c)
            if (!(isPreMultiplied || a == 255) || v > a)
                v = v * a / 255;
        pixel = c[0] | (c[1] << 8) | (c[2] << 16) | (a << 24);
    }
    // The picture is not scanned again: a pixel that is not opaque marks it as complex, and an
    // opaque one leaves the type alone.
    if (a != 255)
        m_AlphaType = ENUM_ALPHA_TYPE::AlphaComplex;
    std::memcpy(p, &pixel, 4);
    return p;
}

// Copies a rectangle out in the layout asked for. outStream is assigned only on success.
bool c32bppDIB::GetDIBbits(QByteArray& outStream, bool, bool asBGRformat, bool as32bpp, bool asWordAligned, bool asBottomUp, int32_t x, int32_t y,
                           int32_t Width, int32_t Height, bool asPreMultiplied) const
{
    if (!fitRectangle(*this, x, y, Width, Height))
        return false;
    // One array in memory order serves both shapes: the first index runs along a row.
    const int bpp = as32bpp ? 4 : 3;
    const int64_t rowBytes = as32bpp ? int64_t(Width) * 4 : (asWordAligned ? modParsers::RowByteWidth(24, Width) : int64_t(Width) * 3);
    if (rowBytes <= 0)
        return false;
    // Filled with zeros so that the padding at the ends of aligned rows has a fixed value.
    QByteArray out(qsizetype(rowBytes * Height), '\0');
    const bool whole = x == 0 && y == 0 && Width == m_Width && Height == m_Height;
    // The layout asked for is the storage layout, so one copy does for all rows.
    if (as32bpp && asBGRformat && asBottomUp && asPreMultiplied && whole) {
        std::memcpy(out.data(), m_Pointer, size_t(out.size()));
        outStream = out;
        return true;
    }
    for (int32_t i = 0; i < Height; ++i) {
        const uint8_t* s = imageRow(*this, y + i) + size_t(x) * 4;
        // Source rows are taken from the top, and a bottom-up result mirrors them: of three rows,
        // the first goes to row 2.
        auto* d = reinterpret_cast<uint8_t*>(out.data()) + size_t(asBottomUp ? Height - 1 - i : i) * size_t(rowBytes);
        for (int32_t c = 0; c < Width; ++c, s += 4, d += bpp) {
            const uint32_t a = s[3];
            uint32_t v[3] = {s[0], s[1], s[2]}; // blue, green, red
            if (!asPreMultiplied && a != 255) {
                for (uint32_t& k : v)
                    k = a == 0 ? 0 : k * 255 / a;
                // Unlike GetPixel, which caps such a channel at 255, this drops it: 120 at alpha
                // 100 gives 306 and so 0.
                for (uint32_t& k : v)
                    if (k > 255)
                        k = 0; // a colour above its alpha has no straight form
            }
            d[0] = uint8_t(asBGRformat ? v[0] : v[2]);
            d[1] = uint8_t(v[1]);
            d[2] = uint8_t(asBGRformat ? v[2] : v[0]);
            if (bpp == 4)
                d[3] = uint8_t(a);
        }
    }
    outStream = out;
    return true;
}

// Writes a rectangle into the picture. The loop stores colours as they come, without multiplying
// by alpha, and 24-bit input does not touch the alpha bytes.
bool c32bppDIB::SetDIBbits(std::span<const uint8_t> inStream, bool isBGRformat, bool is32bpp, bool isWordAligned, bool isBottomUp, int32_t dstX,
                           int32_t dstY, int32_t dstWidth, int32_t dstHeight)
{
    if (inStream.empty() || !fitRectangle(*this, dstX, dstY, dstWidth, dstHeight))
        return false;
    const int bpp = is32bpp ? 4 : 3;
    const int64_t rowBytes = is32bpp ? int64_t(dstWidth) * 4 : (isWordAligned ? modParsers::RowByteWidth(24, dstWidth) : int64_t(dstWidth) * 3);
    // The array must hold rows for the picture's whole height.
    if (rowBytes <= 0 || int64_t(inStream.size()) < rowBytes * m_Height)
        return false;
    for (int32_t i = 0; i < dstHeight; ++i) {
        const uint8_t* s = inStream.data() + size_t(isBottomUp ? dstHeight - 1 - i : i) * size_t(rowBytes);
        uint8_t* d = imageRow(*this, dstY + i) + size_t(dstX) * 4;
        for (int32_t c = 0; c < dstWidth; ++c, s += bpp, d += 4) {
            d[0] = isBGRformat ? s[0] : s[2];
            d[1] = s[1];
            d[2] = isBGRformat ? s[2] : s[0];
            if (bpp == 4)
                d[3] = s[3];
        }
    }
    // The new pixels may have changed the kind of alpha, so the whole picture is classified again.
    // The reported format is dropped and m_ImageType stays.
    ENUM_ALPHA_TYPE kind;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(modParsers::OverlayDIBBits(*this), true, kind, type);
    m_AlphaType = kind;
    return true;
}

// Gives one byte per pixel, the alpha, under the same rectangle and row order rules as GetDIBbits.
bool c32bppDIB::GetAlphaMask(QByteArray& outStream, bool, bool asWordAligned, bool asBottomUp, int32_t x, int32_t y, int32_t Width,
                             int32_t Height) const
{
    if (!fitRectangle(*this, x, y, Width, Height))
        return false;
    const int64_t rowBytes = asWordAligned ? modParsers::RowByteWidth(8, Width) : Width;
    if (rowBytes <= 0)
        return false;
    QByteArray out(qsizetype(rowBytes * Height), '\0');
    for (int32_t i = 0; i < Height; ++i) {
        const uint8_t* s = imageRow(*this, y + i) + size_t(x) * 4;
        auto* d = reinterpret_cast<uint8_t*>(out.data()) + size_t(asBottomUp ? Height - 1 - i : i) * size_t(rowBytes);
        for (int32_t c = 0; c < Width; ++c)
            d[c] = s[size_t(c) * 4 + 3];
    }
    outStream = out;
    return true;
}

// The region belongs to the caller; 0 means there is none.
plat::HRGN c32bppDIB::CreateRegion(ENUM_REGION_STYLES Style, int32_t xOffset, int32_t yOffset) const
{
    // An enum can carry a number outside its named values, so the range is tested before the style
    // is used.
    const int style = static_cast<int>(Style);
    if (!m_Handle || style < 0 || style > 2)
        return 0;
    const plat::HRGN region = CreateRegionFromAlpha(*this, Style);
    if (region && (xOffset != 0 || yOffset != 0))
        plat::OffsetRgn(region, xOffset, yOffset);
    return region;
}

} // namespace vellumark

// Bitmap calls: creation, description, and copying packed rows in and out.
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/GdiInternal.h"

namespace plat {

using namespace gdi;

namespace {

// A negative height is valid and means top-down rows. The smallest int32_t is refused because its
// absolute value does not fit, and createSection takes std::abs of the height.
bool validHeader(const BITMAPINFOHEADER& h)
{
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<int32_t>::min())
        return false;
    if (h.biCompression != BI_RGB)
        return false;
    return h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8 || h.biBitCount == 24 || h.biBitCount == 32;
}

// A zero or oversized biClrUsed means the full table. At 4 bits, 10 gives 10 entries, while 0 or
// 300 gives 16.
size_t paletteCount(const BITMAPINFOHEADER& h)
{
    if (h.biBitCount > 8)
        return 0;
    const size_t full = size_t(1) << h.biBitCount;
    return h.biClrUsed && h.biClrUsed < full ? h.biClrUsed : full;
}

// Blue goes in the low byte and the reserved byte is dropped: red 1, green 2, blue 3 become
// 0x010203.
uint32_t quadToPixel(const RGBQUAD& q)
{
    return uint32_t(q.rgbBlue) | (uint32_t(q.rgbGreen) << 8) | (uint32_t(q.rgbRed) << 16);
}

RGBQUAD pixelToQuad(uint32_t p)
{
    return RGBQUAD{uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 0};
}

// Gives null unless the DC has a section as its target, which makes both colour table calls return
// 0 for device bitmaps.
std::shared_ptr<Bitmap> selectedSection(HDC dc)
{
    auto d = findDc(dc);
    if (!d || !d->target || !d->target->isSection())
        return nullptr;
    return d->target;
}

// The top row of a band `height` rows high whose bottom row lies `fromBottom`
// rows above the image's last row; nothing when the caller's numbers put it
// beyond any coordinate.
std::optional<int> topFromBottom(int imageHeight, int fromBottom, int height)
{
    // Worked out in 64 bits, since extreme arguments would overflow int. An image of 100 rows with
    // a band of 20 starting 10 rows up gives 100 - 10 - 20 = 70.
    const int64_t top = int64_t(imageHeight) - fromBottom - height;
    if (top < std::numeric_limits<int>::min() || top > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(top);
}

// Rows of a DIB as a bitmap read from the top: the caller's own rows when
// they are plain 32-bit and all there, else a 32-bit copy of the scans
// a call hands over (every scan of compressed rows), the rest left 0.
struct DibBand {
    std::shared_ptr<Bitmap> bitmap;
    // Number of the first scan handed over, counted in buffer order. It is not a row of the
    // bitmap: for bottom-up data scan 0 is the bottom row.
    uint32_t first = 0;
    uint32_t count = 0;
    // Callers need this to turn scan numbers into rows, since the bitmap itself is read from the
    // top either way.
    bool bottomUp = true;
};

// Callers recognise failure by a null bitmap alone. In the direct case the result points into the
// caller's buffer, so it must not be kept beyond the call.
DibBand bitmapFromDib(const void* bits, const BITMAPINFO* info, unsigned startScan, unsigned lines)
{
    if (!bits || !info)
        return {};
    const auto& h = info->bmiHeader;
    const auto table = std::span(reinterpret_cast<const uint8_t*>(info->bmiColors.data()), sizeof(info->bmiColors));
    const auto format = describeDib(h, table);
    if (!format)
        return {};
    DibBand band;
    // Compressed rows have no fixed length, so a later scan cannot be found by its offset; they
    // are decoded from scan 0 whatever the caller asked for.
    band.first = format->isRle() ? 0 : startScan;
    if (int64_t(band.first) >= format->height || lines == 0)
        return {};
    // Limits the request to the rows that exist: 20 lines from scan 90 of a 100-row image become
    // 10.
    band.count = static_cast<uint32_t>(format->isRle() ? format->height : std::min<int64_t>(lines, int64_t(format->height) - band.first));
    // The caller's buffer has no length of its own: compressed rows are as
    // long as the header says, and a size given for plain rows must hold them.
    size_t length = format->rowsBytes(band.count);
    // Without a stated size nothing bounds the compressed data, so zero is refused.
    if (format->isRle()) {
        if (h.biSizeImage == 0)
            return {};
        length = h.biSizeImage;
    } else if (h.biSizeImage != 0 && h.biSizeImage < length) {
        return {};
    }
    band.bottomUp = !format->topDown;
    // A partial band cannot take this path, because a view spans the full height and would reach
    // rows the caller did not supply.
    if (format->compression == BI_RGB && format->bitCount == 32 && band.first == 0 && int64_t(band.count) == format->height &&
        reinterpret_cast<uintptr_t>(bits) % alignof(uint32_t) == 0) {
        // Every row is there, in the layout of the blits' fast paths (whole
        // pixels: bytes at an odd place in a file's bytes are copied).
        band.bitmap = Bitmap::view(static_cast<const uint8_t*>(bits), format->width, format->height, format->bitCount, band.bottomUp);
        return band;
    }
    // Made top-down at 32 bits, where rows need no padding, so row32(0) starts one contiguous
    // block for the decoder to fill.
    auto bmp = Bitmap::create(format->width, format->height, 32, false, false);
    if (!bmp)
        return {};
    if (!decodeDibRows(*format, std::span(static_cast<const uint8_t*>(bits), length), band.first, band.count, bmp->row32(0)))
        return {};
    // Handed over only after decoding succeeded, so a failed decode never reaches the callers as a
    // partial image.
    band.bitmap = std::move(bmp);
    return band;
}

} // namespace

} // namespace plat


namespace plat {

// Accepts a single plane only; size and depth are checked by Bitmap::create. The rows are copied,
// so the caller keeps its buffer.
HBITMAP CreateBitmap(int width, int height, unsigned planes, unsigned bitCount, const void* bits)
{
    if (planes != 1)
        return 0;
    auto bmp = Bitmap::create(width, height, static_cast<int>(bitCount), false, false);
    if (!bmp)
        return 0;
    // The two row lengths can differ, so rows are copied one at a time. A 1-bit row of 10 pixels
    // takes 2 bytes in the caller's buffer and 4 in the bitmap.
    if (bits) {
        // Rows of the caller's buffer are padded to 2 bytes.
        const int srcRow = ((width * static_cast<int>(bitCount) + 15) / 16) * 2;
        const auto* src = static_cast<const uint8_t*>(bits);
        for (int y = 0; y < height; ++y)
            std::memcpy(bmp->row(y), src + static_cast<size_t>(y) * srcRow, static_cast<size_t>(srcRow));
    }
    return addObject(bmp);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    auto d = findDc(dc);
    if (!d)
        return 0;
    // A zero extent yields a 1 by 1 monochrome bitmap instead of a failure. Negative extents go on
    // to Bitmap::create, which refuses them.
    if (width == 0 || height == 0)
        return CreateBitmap(1, 1, 1, 1, nullptr);
    const int bpp = d->isMono() ? 1 : 32;
    auto bmp = Bitmap::create(width, height, bpp, false, false);
    return bmp ? addObject(bmp) : 0;
}

namespace {

// Shared by both section calls, which differ only in whether the pixels start zeroed. The out
// pointer is cleared first, so each failure leaves it null.
HBITMAP createSection(const BITMAPINFO* info, unsigned usage, void** bits, bool blank)
{
    if (bits)
        *bits = nullptr;
    if (!info || !validHeader(info->bmiHeader) || usage != DIB_RGB_COLORS)
        return 0;
    const auto& h = info->bmiHeader;
    // The sign of the height chooses the row order and its magnitude the size; validHeader has
    // already ruled out the one value std::abs cannot handle.
    auto bmp = Bitmap::create(h.biWidth, std::abs(h.biHeight), h.biBitCount, true, h.biHeight > 0, blank);
    if (!bmp)
        return 0;
    // Entries the header does not supply keep the values Bitmap::create gave them.
    for (size_t i = 0; i < paletteCount(h) && i < bmp->palette.size(); ++i)
        bmp->palette[i] = quadToPixel(info->bmiColors[i]);
    // The caller gets the bitmap's own memory, so writes there change the bitmap and the pointer
    // is not the caller's to free.
    if (bits)
        *bits = bmp->memory();
    return addObject(bmp);
}

} // namespace

// The pixels start zeroed. The DC, the section handle and the offset are ignored.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, unsigned usage, void** bits, void*, uint32_t)
{
    return createSection(info, usage, bits, true);
}

// The pixels start indeterminate, so the caller must write them all before anything reads them.
HBITMAP CreateDIBSectionForOverwrite(HDC, const BITMAPINFO* info, unsigned usage, void** bits)
{
    return createSection(info, usage, bits, false);
}

// The header supplies only the size; the depth comes from the DC, or from the screen when none is
// given. The rows are described separately by info.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, uint32_t init, const void* bits, const BITMAPINFO* info, unsigned usage)
{
    if (!header || header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == std::numeric_limits<int32_t>::min())
        return 0;
    // A bitmap compatible with the DC, whatever the rows' depth: two-colour
    // rows keep their colours.
    HBITMAP bmp = CreateCompatibleBitmap(dc ? dc : GetScreenDC(), header->biWidth, std::abs(header->biHeight));
    // Rows are read only when CBM_INIT is set. If they cannot be used, the new bitmap is deleted
    // so that its handle does not leak.
    if (bmp && (init & CBM_INIT) && SetDIBits(dc, bmp, 0, static_cast<unsigned>(std::abs(header->biHeight)), bits, info, usage) == 0) {
        DeleteObject(bmp);
        return 0;
    }
    return bmp;
}

// Works in three ways: without a buffer and with depth 0 it describes the bitmap; without a buffer
// but with a depth it completes the header and colour table; with a buffer it also converts rows.
// The first two return the height, the last the number of rows written.
int GetDIBits(HDC, HBITMAP bitmap, unsigned start, unsigned lines, void* bits, BITMAPINFO* info, unsigned usage)
{
    auto bmp = find<Bitmap>(bitmap);
    if (!bmp || !info || usage != DIB_RGB_COLORS)
        return 0;
    auto& h = info->bmiHeader;
    if (!bits && h.biBitCount == 0) {
        // Describe the bitmap.
        h.biWidth = bmp->width();
        h.biHeight = bmp->height();
        h.biPlanes = 1;
        h.biBitCount = static_cast<uint16_t>(bmp->bpp());
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<uint32_t>(dibRowBytes(bmp->width(), bmp->bpp()) * bmp->height());
        h.biClrUsed = 0;
        return bmp->height();
    }
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32)
        return 0;
    // Rows are never scaled, so another width is refused; 0 is accepted and filled in.
    if (h.biWidth != bmp->width() && h.biWidth != 0)
        return 0;
    h.biWidth = bmp->width();
    if (h.biHeight == 0)
        h.biHeight = bmp->height();
    const bool bottomUp = h.biHeight > 0;
    const int height = bmp->height();
    h.biSizeImage = static_cast<uint32_t>(dibRowBytes(bmp->width(), h.biBitCount) * height);
    // The colour table: the bitmap's own for the same depth, else black and
    // white for 1 bit and a grey ramp for 4 and 8 bits.
    std::vector<uint32_t> pal;
    if (h.biBitCount <= 8) {
        if (bmp->bpp() == h.biBitCount) {
            pal = bmp->palette;
        } else {
            const size_t n = size_t(1) << h.biBitCount;
            for (size_t i = 0; i < n; ++i) {
                // Spreads the entries evenly from black to white. At 4 bits the step is 255 / 15 =
                // 17, so entry 5 is 85, or 0x555555; at 1 bit the values are 0 and 255.
                const uint32_t v = static_cast<uint32_t>(i * 255 / (n - 1));
                pal.push_back(v | (v << 8) | (v << 16));
            }
        }
        h.biClrUsed = 0;
        // The table goes into the caller's structure, which needs room for 2, 16 or 256 entries
        // even when no rows are requested.
        for (size_t i = 0; i < pal.size(); ++i)
            info->bmiColors[i] = pixelToQuad(pal[i]);
    }
    if (!bits)
        return height;
    // Uses 64 bits so that a start past the end turns negative instead of wrapping. With 10 rows,
    // start 8 and 5 lines give 2.
    const int64_t count = std::min<int64_t>(lines, int64_t(height) - start);
    if (count <= 0)
        return 0;
    Bitmap scratch; // nearest-colour lookups against the output palette
    scratch.palette = pal;
    const int rowBytes = dibRowBytes(bmp->width(), h.biBitCount);
    auto* base = static_cast<uint8_t*>(bits);
    for (int64_t n = 0; n < count; ++n) {
        const int64_t scan = start + n;
        // Scan 0 is the bottom row for bottom-up output: with 10 rows it reads y = 9.
        const int y = static_cast<int>(bottomUp ? height - 1 - scan : scan);
        // The first requested scan goes to the start of the buffer, whatever its number.
        uint8_t* out = base + n * rowBytes;
        // The 1-bit and 4-bit cases below only OR bits in, so old contents would show through
        // without this. It also zeroes the row padding.
        std::memset(out, 0, static_cast<size_t>(rowBytes));
        for (int x = 0; x < bmp->width(); ++x) {
            const uint32_t p = bmp->getPixel(x, y);
            switch (h.biBitCount) {
            case 32:
                // Copied as bytes because the caller's buffer need not be aligned for uint32_t.
                std::memcpy(out + 4 * x, &p, 4);
                break;
            case 24:
                out[3 * x] = uint8_t(p);
                out[3 * x + 1] = uint8_t(p >> 8);
                out[3 * x + 2] = uint8_t(p >> 16);
                break;
            default: {
                // At equal depth the index is passed on unchanged, since the table written above
                // is the bitmap's own; duplicate colours therefore keep their separate indices.
                const int idx = bmp->bpp() == h.biBitCount ? bmp->index(x, y) : scratch.nearestIndex(p & 0xFFFFFF);
                if (h.biBitCount == 8)
                    out[x] = uint8_t(idx);
                else if (h.biBitCount == 4)
                    out[x >> 1] |= uint8_t((x & 1) ? (idx & 0x0F) : ((idx & 0x0F) << 4));
                else if (idx & 1)
                    out[x >> 3] |= uint8_t(0x80 >> (x & 7));
                break;
            }
            }
        }
    }
    return static_cast<int>(count);
}

// Converts each pixel to the bitmap's depth through setPixel. The result is the number of scans in
// the band, including any that fell outside the bitmap.
int SetDIBits(HDC, HBITMAP bitmap, unsigned start, unsigned lines, const void* bits, const BITMAPINFO* info, unsigned usage)
{
    auto bmp = find<Bitmap>(bitmap);
    if (!bmp || usage != DIB_RGB_COLORS)
        return 0;
    const auto band = bitmapFromDib(bits, info, start, lines);
    if (!band.bitmap)
        return 0;
    std::shared_ptr<Bitmap> own;
    // A section's pixels can be passed back as the source. Without the copy, rows already written
    // would be read again as input.
    if (band.bitmap->overlaps(*bmp))
        own = Bitmap::copyOf(*band.bitmap, false); // the caller's bytes are the bitmap's
    const Bitmap* src = own ? own.get() : band.bitmap.get();
    if (!src)
        return 0;
    const int height = src->height();
    const bool bottomUp = band.bottomUp;
    const int64_t count = band.count;
    const int w = std::min(bmp->width(), src->width());
    for (int64_t n = 0; n < count; ++n) {
        const int64_t scan = int64_t(band.first) + n;
        const int y = static_cast<int>(bottomUp ? height - 1 - scan : scan);
        // The bitmap's rows line up with the image's rows from the same end.
        const int by = static_cast<int>(bottomUp ? bmp->height() - 1 - scan : scan);
        // Images of different heights are allowed. For bottom-up data with 8 source rows and 10
        // bitmap rows, scan 0 goes from y = 7 to by = 9; rows with no counterpart are skipped.
        if (by < 0 || by >= bmp->height())
            continue;
        for (int x = 0; x < w; ++x)
            bmp->setPixel(x, by, src->getPixel(x, y));
    }
    return static_cast<int>(count);
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, uint32_t width, uint32_t height, int xSrc, int ySrc, unsigned startScan, unsigned lines,
                      const void* bits, const BITMAPINFO* info, unsigned usage)
{
    auto d = findDc(dc);
    // The sizes arrive unsigned and are cast to int below, so larger values are refused first.
    if (!d || usage != DIB_RGB_COLORS || width > INT32_MAX || height > INT32_MAX)
        return 0;
    const auto band = bitmapFromDib(bits, info, startScan, lines);
    if (!band.bitmap)
        return 0;
    const Bitmap* src = band.bitmap.get();
    // For a bottom-up image ySrc counts from the bottom row.
    const std::optional<int> top = band.bottomUp ? topFromBottom(src->height(), ySrc, static_cast<int>(height)) : ySrc;
    if (!top)
        return 0;
    BlitSource bs{src, 0xFFFFFF, {}};
    // Source and destination sizes are equal, so nothing is scaled and the DC's own stretch mode
    // plays no part.
    if (!stretchBlit(*d, xDest, yDest, int(width), int(height), bs, xSrc, *top, int(width), int(height), SRCCOPY, COLORONCOLOR))
        return 0;
    // Reports the scans taken from the buffer, not the rows that were visible after clipping.
    return static_cast<int>(band.count);
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth, int srcHeight, const void* bits,
                  const BITMAPINFO* info, unsigned usage, uint32_t rop)
{
    auto d = findDc(dc);
    if (!d || usage != DIB_RGB_COLORS)
        return 0;
    // There is no scan range here, so the largest count is passed and bitmapFromDib cuts it to the
    // image height.
    const auto band = bitmapFromDib(bits, info, 0, std::numeric_limits<unsigned>::max());
    if (!band.bitmap)
        return 0;
    const Bitmap* src = band.bitmap.get();
    const std::optional<int> top = band.bottomUp ? topFromBottom(src->height(), ySrc, srcHeight) : ySrc;
    if (!top)
        return 0;
    BlitSource bs{src, 0xFFFFFF, {}};
    // Unlike SetDIBitsToDevice, this takes the raster operation from the caller and the stretch
    // mode from the DC.
    if (!stretchBlit(*d, xDest, yDest, destWidth, destHeight, bs, xSrc, *top, srcWidth, srcHeight, rop, d->s.stretchMode))
        return 0;
    // The source height may be negative, and the result is its magnitude.
    return std::abs(srcHeight);
}

// Changes only the palette. The stored indices stay as they are, so existing pixels take on the
// new colours.
unsigned SetDIBColorTable(HDC dc, unsigned start, unsigned count, const RGBQUAD* colors)
{
    auto bmp = selectedSection(dc);
    if (!bmp || !colors || start >= bmp->palette.size())
        return 0;
    // The check on start keeps this subtraction from wrapping. With 256 entries, start 250 and
    // count 10 give 6.
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(bmp->palette.size()) - start);
    for (unsigned i = 0; i < n; ++i)
        bmp->palette[start + i] = quadToPixel(colors[i]);
    return n;
}

// Counterpart of SetDIBColorTable with the same limits; the reserved byte of each entry is written
// as 0.
unsigned GetDIBColorTable(HDC dc, unsigned start, unsigned count, RGBQUAD* colors)
{
    auto bmp = selectedSection(dc);
    if (!bmp || !colors || start >= bmp->palette.size())
        return 0;
    const unsigned n = std::min<unsigned>(count, static_cast<unsigned>(bmp->palette.size()) - start);
    for (unsigned i = 0; i < n; ++i)
        colors[i] = pixelToQuad(bmp->palette[start + i]);
    return n;
}

int GetObject(HGDIOBJ obj, BITMAP* out)
{
    auto bmp = find<Bitmap>(obj);
    if (!bmp || !out)
        return 0;
    out->bmType = 0;
    out->bmWidth = bmp->width();
    out->bmHeight = bmp->height();
    // Sections report rows padded to 4 bytes, device bitmaps rows padded to 2, although both are
    // stored with 4. A 1-bit bitmap 10 pixels wide reports 4 or 2.
    out->bmWidthBytes = bmp->isSection() ? dibRowBytes(bmp->width(), bmp->bpp()) : ((bmp->width() * bmp->bpp() + 15) / 16) * 2;
    out->bmPlanes = 1;
    out->bmBitsPixel = static_cast<uint16_t>(bmp->bpp());
    // Only sections expose their pixels; for a device bitmap the pointer is null.
    out->bmBits = bmp->isSection() ? bmp->memory() : nullptr;
    return 24;
}

// Copies the pixels, so the surface can change or go away afterwards. An empty surface gives 0.
HBITMAP CreateBitmapFromSurface(const Surface& surface)
{
    auto bmp = Bitmap::create(surface.width(), surface.height(), 32, false, false);
    if (!bmp)
        return 0;
    for (int y = 0; y < surface.height(); ++y)
        std::memcpy(bmp->row32(y), surface.row(y), static_cast<size_t>(surface.width()) * 4);
    return addObject(bmp);
}

// Reads through getPixel, so palette and 24-bit bitmaps come out as 32-bit pixels. An unknown
// handle gives no surface.
std::optional<Surface> GetBitmapSurface(HBITMAP bitmap)
{
    auto bmp = find<Bitmap>(bitmap);
    if (!bmp)
        return std::nullopt;
    Surface s(bmp->width(), bmp->height());
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x)
            s.setPixel(x, y, bmp->getPixel(x, y));
    return s;
}

// Lets draw write straight into a 32-bit target, one clipped run at a time. It receives the run's
// first pixel, its x and y offset inside the requested block and its length, and may be called
// several times for one row. The result is true even when clipping leaves nothing to draw.
bool DrawDcPixels(HDC dc, int x, int y, int width, int height, const std::function<void(uint32_t*, int, int, int)>& draw, const void* apart,
                  size_t apartBytes)
{
    auto d = findDc(dc);
    if (!d || !d->target || d->target->bpp() != 32 || width <= 0 || height <= 0 || !draw)
        return false;
    gdi::Bitmap& t = *d->target;
    // When the caller names memory that draw reads from, the call is refused if it overlaps the
    // target's rows, since drawing would then change its own input.
    if (apart && apartBytes > 0 && t.height() > 0) {
        // The rows' memory, whichever way they run.
        const uint8_t* a = std::min(t.row(0), t.row(t.height() - 1));
        const uint8_t* b = std::max(t.row(0), t.row(t.height() - 1)) + t.rowBytes();
        const auto* p = static_cast<const uint8_t*>(apart);
        if (p < b && a < p + apartBytes)
            return false;
    }
    // The block's origin in device coordinates, kept in 64 bits so that adding the offset cannot
    // overflow.
    const int64_t ox = int64_t(x) + d->deviceOffsetX(), oy = int64_t(y) + d->deviceOffsetY();
    const Region area = Region::combine(Region::fromRect(d->deviceBox(x, y, width, height)), d->drawable(), RegionOp::And);
    for (const auto& band : area.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            uint32_t* row = t.row32(d->ty(yy));
            // Offsets are taken from the unclipped origin, so clipping does not shift the picture:
            // with ox = 10 and a span from 14 to 20, draw gets x offset 4 and length 6.
            for (const auto& span : band.spans)
                draw(row + d->tx(span.left), int(span.left - ox), int(yy - oy), span.right - span.left);
        }
    return true;
}

} // namespace plat

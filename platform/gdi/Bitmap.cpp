// Bitmaps: device bitmaps, sections with caller-addressable pixels, and the
// transfers between packed rows and bitmaps.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/GdiInternal.h"

namespace plat::gdi {

namespace {

// Larger bitmaps are refused rather than risking exhausted memory.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 31;

// Squared distance over the three low bytes; the top byte is ignored. The largest result is 3 *
// 255 * 255 = 195075, well within int. For 0x000000 and 0x010203 it is 9 + 4 + 1 = 14.
int colorDistance(uint32_t a, uint32_t b)
{
    const int db = int(a & 0xFF) - int(b & 0xFF);
    const int dg = int((a >> 8) & 0xFF) - int((b >> 8) & 0xFF);
    const int dr = int((a >> 16) & 0xFF) - int((b >> 16) & 0xFF);
    return db * db + dg * dg + dr * dr;
}

} // namespace

// Returns null for an empty or negative size, an unsupported depth or too many bytes. Row 0 is the
// top of the image in either memory order; only the base and step differ.
std::shared_ptr<Bitmap> Bitmap::create(int width, int height, int bpp, bool section, bool bottomUp, bool blank)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
        return nullptr;
    // Device bitmaps pad rows to 2 bytes in their description; we keep 4 for all.
    const int64_t rowBytes = dibRowBytes(width, bpp);
    if (rowBytes * height > kMaxBitmapBytes)
        return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->m_width = width;
    b->m_height = height;
    b->m_bpp = bpp;
    b->m_section = section;
    b->m_bottomUp = bottomUp;
    b->m_rowBytes = static_cast<int>(rowBytes);
    const auto bytes = static_cast<size_t>(rowBytes * height);
    // The plain form zeroes the pixels. The overwrite form leaves them indeterminate, so whoever
    // asks for it must write them before reading.
    b->m_storage = blank ? std::make_unique<uint8_t[]>(bytes) : std::make_unique_for_overwrite<uint8_t[]>(bytes);
    if (bottomUp) {
        // The top row lies last in memory and the step runs backwards. With 3 rows of 8 bytes the
        // base is at offset 16 and the step is -8, so row 2 lands at offset 0.
        b->m_base = b->m_storage.get() + (height - 1) * rowBytes;
        b->m_step = -rowBytes;
    } else {
        b->m_base = b->m_storage.get();
        b->m_step = rowBytes;
    }
    if (bpp <= 8) {
        // One entry for each possible index, 2, 16 or 256, all black at first; a 1-bit bitmap gets
        // white as entry 1.
        b->palette.assign(size_t(1) << bpp, 0);
        if (bpp == 1)
            b->palette[1] = 0xFFFFFF;
    }
    return b;
}

// Borrows the surface's pixels without owning them, so the surface must outlive the result. A null
// or empty surface gives an empty bitmap, not a null pointer.
std::shared_ptr<Bitmap> Bitmap::wrap(Surface* surface)
{
    auto b = std::make_shared<Bitmap>();
    if (!surface || surface->isNull())
        return b;
    b->m_width = surface->width();
    b->m_height = surface->height();
    b->m_bpp = 32;
    b->m_rowBytes = surface->width() * 4;
    b->m_base = reinterpret_cast<uint8_t*>(surface->bits());
    b->m_step = b->m_rowBytes;
    return b;
}

// Borrows the caller's rows, which must stay valid while the view is used. The address must be
// aligned for uint32_t, since 32-bit pixels are read as whole words.
std::shared_ptr<Bitmap> Bitmap::view(const uint8_t* memory, int width, int height, int bpp, bool bottomUp)
{
    if (!memory || width <= 0 || height <= 0 || (bpp != 24 && bpp != 32) || reinterpret_cast<uintptr_t>(memory) % alignof(uint32_t) != 0)
        return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->m_width = width;
    b->m_height = height;
    b->m_bpp = bpp;
    b->m_bottomUp = bottomUp;
    b->m_rowBytes = dibRowBytes(width, bpp);
    // Read only: nothing writes through a view.
    auto* base = const_cast<uint8_t*>(memory);
    b->m_base = bottomUp ? base + ptrdiff_t(height - 1) * b->m_rowBytes : base;
    b->m_step = bottomUp ? -ptrdiff_t(b->m_rowBytes) : ptrdiff_t(b->m_rowBytes);
    return b;
}

// Compares address ranges, so two bitmaps sharing memory are found even when their rows run in
// opposite directions.
bool Bitmap::overlaps(const Bitmap& other) const
{
    if (!m_base || !other.m_base || m_height <= 0 || other.m_height <= 0)
        return false;
    auto range = [](const Bitmap& b) {
        const auto top = reinterpret_cast<uintptr_t>(b.m_base);
        // With a negative step the last row has the lower address, hence the min and max. Top
        // 1016, step -8 and 3 rows give last 1000 and the range 1000 up to, but not including,
        // 1024.
        const uintptr_t last = top + uintptr_t(ptrdiff_t(b.m_height - 1) * b.m_step);
        return std::pair(std::min(top, last), std::max(top, last) + uintptr_t(b.m_rowBytes));
    };
    const auto [a0, a1] = range(*this);
    const auto [b0, b1] = range(other);
    return a0 < b1 && b0 < a1;
}

// Copies row by row because the source may be bottom-up while the copy runs top-down. Depth and
// palette stay the same, so indices keep their meaning.
std::shared_ptr<Bitmap> Bitmap::copyOf(const Bitmap& src, bool section)
{
    auto copy = create(src.width(), src.height(), src.bpp(), section, false);
    if (!copy)
        return nullptr;
    copy->palette = src.palette;
    for (int y = 0; y < src.height(); ++y)
        std::copy(src.row(y), src.row(y) + src.rowBytes(), copy->row(y));
    return copy;
}

// The leftmost pixel sits in the highest bits. At 1 bit, x = 10 is byte 1 shifted right by 5; at 4
// bits an even x is the high half. Depths without a palette give 0.
int Bitmap::index(int x, int y) const
{
    const uint8_t* r = row(y);
    switch (m_bpp) {
    case 1:
        return (r[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (r[x >> 1] & 0x0F) : (r[x >> 1] >> 4);
    case 8:
        return r[x];
    default:
        return 0;
    }
}

// Packed depths change only their own bits and keep the neighbours in the same byte. At 1 bit, x =
// 10 touches mask 0x20 of byte 1.
void Bitmap::setIndex(int x, int y, int idx)
{
    uint8_t* r = row(y);
    switch (m_bpp) {
    case 1: {
        const uint8_t bit = uint8_t(0x80 >> (x & 7));
        if (idx & 1)
            r[x >> 3] |= bit;
        else
            r[x >> 3] &= uint8_t(~bit);
        break;
    }
    case 4:
        if (x & 1)
            r[x >> 1] = uint8_t((r[x >> 1] & 0xF0) | (idx & 0x0F));
        else
            r[x >> 1] = uint8_t((r[x >> 1] & 0x0F) | ((idx & 0x0F) << 4));
        break;
    case 8:
        r[x] = uint8_t(idx);
        break;
    default:
        break;
    }
}

// The strict comparison makes the lowest index win a tie, and an exact match ends the search. An
// empty palette gives 0.
int Bitmap::nearestIndex(uint32_t pixel) const
{
    int best = 0, bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const int d = colorDistance(pixel, palette[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    return best;
}

uint32_t Bitmap::getPixel(int x, int y) const
{
    switch (m_bpp) {
    case 32:
        return row32(y)[x];
    case 24: {
        const uint8_t* p = row(y) + 3 * x;
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
    }
    default: {
        // An index past the end of the palette reads as black instead of reaching outside it.
        const size_t i = static_cast<size_t>(index(x, y));
        return i < palette.size() ? palette[i] : 0;
    }
    }
}

// Below 24 bits the colour is replaced by its nearest palette entry, so the palette must be in
// place before pixels are written.
void Bitmap::setPixel(int x, int y, uint32_t pixel)
{
    switch (m_bpp) {
    case 32:
        row32(y)[x] = pixel;
        break;
    case 24: {
        uint8_t* p = row(y) + 3 * x;
        p[0] = uint8_t(pixel);
        p[1] = uint8_t(pixel >> 8);
        p[2] = uint8_t(pixel >> 16);
        break;
    }
    default:
        setIndex(x, y, nearestIndex(pixel & 0xFFFFFF));
        break;
    }
}

} // namespace plat::gdi


// Icons and cursors from an icon resource held in memory: a 40-byte bitmap
// header whose height counts the colour rows and the mask rows together, a
// colour table for 1, 4 and 8 bits, the colour rows (bottom row first) and
// the AND mask (1 = see-through). A cursor resource starts with its hot
// spot. Every length is checked against the bytes given.
#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiInternal.h"

namespace plat {

using namespace gdi;

namespace {

constexpr int kHeaderSize = 40;
// Far beyond any icon; keeps the work on a damaged header bounded.
constexpr int kMaxIconSide = 4096;

int32_t readInt32(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

uint16_t readUInt16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

int64_t rowBytesOf(int width, int bits)
{
    return ((int64_t(width) * bits + 31) / 32) * 4;
}

// The palette index (or, above 8 bits, the BGRA value) of pixel x of a row.
uint32_t sampleRow(const uint8_t* row, int x, int bits)
{
    switch (bits) {
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 24:
        return uint32_t(row[3 * x]) | (uint32_t(row[3 * x + 1]) << 8) | (uint32_t(row[3 * x + 2]) << 16);
    default:
        return uint32_t(row[4 * x]) | (uint32_t(row[4 * x + 1]) << 8) | (uint32_t(row[4 * x + 2]) << 16) | (uint32_t(row[4 * x + 3]) << 24);
    }
}

} // namespace

HICON CreateIconFromResourceEx(const uint8_t* bits, uint32_t size, bool icon, uint32_t version, int cxDesired, int cyDesired, unsigned flags)
{
    (void)flags; // colours are always kept as they are: the screen has 32 bits
    if (!bits || version != 0x00030000u)
        return 0;
    const uint8_t* p = bits;
    int64_t left = size;
    uint32_t hotX = 0, hotY = 0;
    if (!icon) {
        if (left < 4)
            return 0;
        hotX = readUInt16(p);
        hotY = readUInt16(p + 2);
        p += 4;
        left -= 4;
    }
    if (left < kHeaderSize)
        return 0;
    const int64_t headerSize = static_cast<uint32_t>(readInt32(p));
    const int32_t width = readInt32(p + 4);
    const int32_t doubleHeight = readInt32(p + 8);
    const int planes = readUInt16(p + 12);
    const int bitCount = readUInt16(p + 14);
    const int32_t compression = readInt32(p + 16);
    const uint32_t coloursUsed = static_cast<uint32_t>(readInt32(p + 32));
    if (headerSize < kHeaderSize || headerSize > left || planes != 1 || compression != 0)
        return 0;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return 0;
    if (width <= 0 || width > kMaxIconSide || doubleHeight <= 0 || (doubleHeight & 1) || doubleHeight / 2 > kMaxIconSide)
        return 0;
    const int height = doubleHeight / 2;
    int64_t tableEntries = 0;
    if (bitCount <= 8) {
        tableEntries = int64_t(1) << bitCount;
        if (coloursUsed != 0 && coloursUsed < tableEntries)
            tableEntries = coloursUsed;
    }
    const int64_t colourRow = rowBytesOf(width, bitCount);
    const int64_t maskRow = rowBytesOf(width, 1);
    const int64_t needed = headerSize + 4 * tableEntries + (colourRow + maskRow) * height;
    if (needed > left)
        return 0;
    const uint8_t* table = p + headerSize;
    const uint8_t* colourRows = table + 4 * tableEntries;
    const uint8_t* maskRows = colourRows + colourRow * height;

    const int outWidth = cxDesired > 0 ? cxDesired : width;
    const int outHeight = cyDesired > 0 ? cyDesired : height;
    if (outWidth > kMaxIconSide || outHeight > kMaxIconSide)
        return 0;
    auto mask = Bitmap::create(outWidth, outHeight, 1, false, false);
    auto colour = Bitmap::create(outWidth, outHeight, 32, false, false);
    if (!mask || !colour)
        return 0;
    for (int y = 0; y < outHeight; ++y) {
        // Rows are stored bottom row first; a desired size other than the
        // resource's own picks the nearest source pixel.
        const int sy = static_cast<int>((int64_t(y) * height) / outHeight);
        const uint8_t* crow = colourRows + colourRow * (height - 1 - sy);
        const uint8_t* mrow = maskRows + maskRow * (height - 1 - sy);
        uint32_t* out = colour->row32(y);
        for (int x = 0; x < outWidth; ++x) {
            const int sx = static_cast<int>((int64_t(x) * width) / outWidth);
            uint32_t v = sampleRow(crow, sx, bitCount);
            if (bitCount <= 8) {
                const uint8_t* entry = table + 4 * int64_t(v);
                v = v < tableEntries ? (uint32_t(entry[0]) | (uint32_t(entry[1]) << 8) | (uint32_t(entry[2]) << 16)) : 0;
            }
            // Only 32-bit colours carry an alpha byte of their own.
            out[x] = bitCount == 32 ? v : (v & 0xFFFFFF);
            mask->setIndex(x, y, static_cast<int>(sampleRow(mrow, sx, 1)));
        }
    }
    auto result = std::make_shared<Icon>();
    result->info.fIcon = icon;
    result->info.xHotspot = icon ? static_cast<uint32_t>(outWidth / 2) : hotX;
    result->info.yHotspot = icon ? static_cast<uint32_t>(outHeight / 2) : hotY;
    result->mask = std::move(mask);
    result->color = std::move(colour);
    return addObject(result);
}

} // namespace plat

#pragma once
// Device-independent bitmap rows and BMP files into 32-bit pixels: 1, 4, 8,
// 16, 24 and 32 bits a pixel, colour tables, bit fields, RLE8 and RLE4, rows
// stored bottom row first or top row first. Byte-level only (no handles, no
// Qt Gui): the DIB calls, the picture loader and icon entries all decode
// through here.
//
// Every size is checked against the bytes present and against a pixel cap
// before anything is allocated; data that breaks a rule is refused whole
// (nothing), never read past its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace plat::gdi {

// The most pixels one decoded picture may have.
constexpr int64_t kMaxDibPixels = int64_t(1) << 28;

struct DibLimits {
    int64_t maxPixels = kMaxDibPixels;
};

// Top-down rows of 32-bit pixels, blue in the low byte. The high byte holds
// the alpha the data carries (the fourth byte of 32-bit BI_RGB rows, an alpha
// bit field); 0 for every other format, as GDI leaves its colours.
struct DibPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// An info header made whole: what decoding the rows needs.
struct DibFormat {
    int32_t width = 0;
    int32_t height = 0; // rows, always positive
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t sizeImage = 0;          // as the header gives it
    std::array<uint32_t, 4> masks{}; // red, green, blue, alpha: 16 and 32 bits
    std::vector<uint32_t> palette;   // 1 to 8 bits: pixels, high byte 0
    size_t headerBytes = 0;          // the info header itself
    size_t tableBytes = 0;           // what follows it: masks, colour table
    size_t rowBytes = 0;             // one uncompressed row, padded to 4 bytes

    bool isRle() const { return compression == BI_RLE8 || compression == BI_RLE4; }
    // Bytes of `rows` uncompressed rows.
    size_t rowsBytes(size_t rows) const { return rows * rowBytes; }
};

// The info header at the start of `bytes` (the 12-byte core header, or the
// 40, 52, 56, 108 and 124-byte ones) and the masks and colour table after it.
// Palette entries are biClrUsed when it is not 0, else 2^bits.
std::optional<DibFormat> parseDibInfo(std::span<const uint8_t> bytes, const DibLimits& limits = {});

// The same from a header record and the masks or colour table that follow
// it in memory (what the DIB calls are given).
std::optional<DibFormat> describeDib(const BITMAPINFOHEADER& header, std::span<const uint8_t> after, const DibLimits& limits = {});

// Decodes stored scans [firstScan, firstScan + scanCount) into `out`, which
// holds width x height top-down pixels; rows outside the band are left as
// they are. Uncompressed data: `bits` holds exactly the band's rows, and must
// hold all of them. RLE data: `bits` is the whole stream (the band is
// ignored); pixels the stream skips take colour 0 of the table, and the
// stream may end early. False when the rows do not fit in `bits`.
bool decodeDibRows(const DibFormat& format, std::span<const uint8_t> bits, uint32_t firstScan, uint32_t scanCount, uint32_t* out);

// Every row of a DIB.
std::optional<DibPixels> decodeDib(const DibFormat& format, std::span<const uint8_t> bits);

// A BMP file: the 14-byte file header ("BM", the offset of the rows), the
// info header, the colour table and the rows at the file header's offset.
std::optional<DibPixels> decodeBmpFile(std::span<const uint8_t> file, const DibLimits& limits = {});

// `n` pixels of blue, green, red bytes as 32-bit pixels, `high` in their
// high byte (0, or 0xFF000000 for opaque ones).
void bgrToPixels(const uint8_t* bgr, uint32_t* out, size_t n, uint32_t high);

// Little-endian fields of outside data; the caller has checked the range.
inline uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t readI32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }

} // namespace plat::gdi

/*
 * Turns an info header and its tables into a DibFormat, then uses that format to turn stored rows
 * into top-down 32-bit pixels. parseDibInfo and describeDib fill the same HeaderFields from raw
 * bytes or from a record, and complete() checks them and builds the masks, palette and row size.
 * decodeDibRows sends RLE data to decodeRle and other data row by row to RowDecoder; both look
 * colours up the same way. decodeBmpFile chains these steps for a file in memory. The row code
 * relies on the checks in complete(), so the format has to pass through there first.
 */
#include "platform/gdi/BmpDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/runtime/FastPaths.h"

namespace plat::gdi {

namespace {

constexpr size_t kCoreHeaderBytes = 12;
constexpr size_t kFileHeaderBytes = 14;
// Also bounds the size arithmetic in complete(): 256 entries of 4 bytes make 1024 bytes, so a huge
// count cannot overflow the product.
constexpr uint32_t kMaxTableEntries = 256;

// What the different info headers say, before it is checked.
struct HeaderFields {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    size_t headerBytes = 0;
    bool core = false;                                // colour table of 3-byte entries
    std::optional<std::array<uint32_t, 4>> headerMasks; // bit fields inside the header
};

// RLE is refused for top-down pictures because decodeRle puts scan 0 in the bottom row and knows
// no other order.
bool validDepth(uint16_t bits, uint32_t compression, bool topDown)
{
    switch (compression) {
    case BI_RGB:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:
        return bits == 8 && !topDown;
    case BI_RLE4:
        return bits == 4 && !topDown;
    case BI_BITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false; // embedded JPEG or PNG, and whatever else
    }
}

std::optional<DibFormat> complete(const HeaderFields& f, std::span<const uint8_t> after, const DibLimits& limits)
{
    // The smallest int32 has no positive counterpart, so it must go before the negation below. A
    // zero width would give empty rows, and decodeDibRows divides by rowBytes.
    if (f.width <= 0 || f.height == 0 || f.height == std::numeric_limits<int32_t>::min())
        return std::nullopt;
    DibFormat d;
    d.width = f.width;
    d.height = f.height < 0 ? -f.height : f.height;
    d.topDown = f.height < 0;
    // Multiplied in 64 bits: 65536 x 65536 is 2^32, which an int cannot hold.
    if (int64_t(d.width) * d.height > limits.maxPixels)
        return std::nullopt;
    if (!validDepth(f.bitCount, f.compression, d.topDown))
        return std::nullopt;
    d.bitCount = f.bitCount;
    d.compression = f.compression;
    d.sizeImage = f.sizeImage;
    d.headerBytes = f.headerBytes;
    d.rowBytes = static_cast<size_t>(dibRowBytes(d.width, d.bitCount));

    // Counts the bytes taken from `after`, and ends as tableBytes. Masks inside the header leave
    // it at 0; three masks behind the header move it to 12.
    size_t pos = 0;
    if (f.compression == BI_BITFIELDS) {
        if (f.headerMasks) {
            d.masks = *f.headerMasks;
        } else {
            if (after.size() < 12)
                return std::nullopt;
            d.masks = {readU32(after.data()), readU32(after.data() + 4), readU32(after.data() + 8), 0};
            pos = 12;
        }
    } else if (f.bitCount == 16) {
        // Red is bits 10 to 14, green 5 to 9, blue 0 to 4. The top bit is in no mask, so alpha
        // comes out 0.
        d.masks = {0x7C00, 0x03E0, 0x001F, 0};
    } else if (f.bitCount == 32) {
        d.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    }

    if (f.bitCount <= 8) {
        const uint32_t full = 1u << f.bitCount;
        const uint32_t stored = f.core || f.clrUsed == 0 ? full : f.clrUsed;
        if (stored > kMaxTableEntries)
            return std::nullopt;
        const size_t entryBytes = f.core ? 3 : 4;
        if (after.size() - pos < stored * entryBytes)
            return std::nullopt;
        // A table longer than the depth can address keeps only what it can.
        const uint32_t used = std::min(stored, full);
        d.palette.resize(used);
        for (uint32_t i = 0; i < used; ++i) {
            const uint8_t* q = after.data() + pos + i * entryBytes;
            d.palette[i] = uint32_t(q[0]) | (uint32_t(q[1]) << 8) | (uint32_t(q[2]) << 16);
        }
        // Steps over the stored entries, not just the kept ones: a 4-bit picture with 200
        // four-byte entries keeps 16, but its table still takes 800 bytes.
        pos += stored * entryBytes;
    }
    d.tableBytes = pos;
    return d;
}

// One bit field scaled to 8 bits: wide fields keep their top bits, narrow
// ones repeat their bits (5 bits 10110 give 10110101).
class Channel {
public:
    explicit Channel(uint32_t mask)
    {
        if (!mask)
            return;
        // For 0x7C00 there are 10 zero bits below the field and 17 above, so the shift is 10 and
        // the width 32 - 17 - 10 = 5.
        m_shift = std::countr_zero(mask);
        m_mask = mask;
        m_width = 32 - std::countl_zero(mask) - m_shift;
        if (m_width < 8) {
            for (uint32_t v = 0; v < (1u << m_width); ++v) {
                uint32_t r = 0;
                int filled = 0;
                // Appends v to itself until 8 bits or more are there, then drops the surplus at
                // the bottom. The 3 bits 101 become 101101101 after three rounds, and shifting by
                // 9 - 8 leaves 10110110. A field of all ones thus reaches 255.
                while (filled < 8) {
                    r = (r << m_width) | v;
                    filled += m_width;
                }
                m_table[v] = static_cast<uint8_t>(r >> (filled - 8));
            }
        }
    }
    uint32_t operator()(uint32_t p) const
    {
        if (!m_mask)
            return 0;
        const uint32_t v = (p & m_mask) >> m_shift;
        return m_width >= 8 ? (v >> (m_width - 8)) & 0xFF : m_table[v];
    }

private:
    uint32_t m_mask = 0;
    int m_shift = 0;
    int m_width = 0;
    std::array<uint8_t, 256> m_table{};
};

#if defined(__x86_64__)
// Four pixels a step from 16-byte loads that stay inside the `n` pixels;
// returns the pixels done.
__attribute__((target("ssse3"))) size_t bgrToPixelsSsse3(const uint8_t* bgr, uint32_t* out, size_t n, uint32_t high)
{
    // An index of -1 makes the shuffle write a zero byte, which leaves the fourth byte of each
    // pixel free for `top` to be ORed in.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i top = _mm_set1_epi32(static_cast<int>(high));
    size_t x = 0;
    // A step loads 16 bytes but uses 12, so the test is on the load. With 6 pixels (18 bytes) one
    // step runs and 2 pixels remain for the caller; with 5 (15 bytes) none runs.
    for (; 3 * x + 16 <= 3 * n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bgr + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(v, spread), top));
    }
    return x;
}
#endif

} // namespace

void bgrToPixels(const uint8_t* bgr, uint32_t* out, size_t n, uint32_t high)
{
    size_t x = 0;
#if defined(__x86_64__)
    // The SSSE3 function is compiled for that instruction set whatever the build targets, so the
    // processor must be asked first. The plain loop below finishes from x.
    if (fastPaths() && cpuHasSsse3())
        x = bgrToPixelsSsse3(bgr, out, n, high);
#endif
    for (; x < n; ++x)
        out[x] = uint32_t(bgr[3 * x]) | (uint32_t(bgr[3 * x + 1]) << 8) | (uint32_t(bgr[3 * x + 2]) << 16) | high;
}

namespace {

// Keeps a reference, so the format must outlive the decoder. `f` is declared before the channels
// because their initialisers read it.
struct RowDecoder {
    const DibFormat& f;
    Channel red{f.masks[0]}, green{f.masks[1]}, blue{f.masks[2]}, alpha{f.masks[3]};

    // The palette may be shorter than the depth can address, when the header gives a smaller
    // count; indexes beyond it give 0.
    uint32_t color(size_t index) const { return index < f.palette.size() ? f.palette[index] : 0; }
    uint32_t fields(uint32_t p) const { return blue(p) | (green(p) << 8) | (red(p) << 16) | (alpha(p) << 24); }

    void decode(const uint8_t* row, uint32_t* out) const
    {
        const int w = f.width;
        switch (f.bitCount) {
        case 1:
            // The leftmost pixel is the top bit of its byte: x = 10 reads row[1] shifted right by
            // 5.
            for (int x = 0; x < w; ++x)
                out[x] = color((row[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < w; ++x)
                out[x] = color((x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4));
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                out[x] = color(row[x]);
            break;
        case 16:
            for (int x = 0; x < w; ++x)
                out[x] = fields(readU16(row + 2 * x));
            break;
        case 24:
            bgrToPixels(row, out, static_cast<size_t>(w), 0);
            break;
        case 32:
            // The stored bytes already have the pixel layout on a little-endian machine, so the
            // row is copied with its fourth byte and the masks are not used.
            if (f.compression == BI_RGB) {
                std::memcpy(out, row, static_cast<size_t>(w) * 4);
            } else {
                for (int x = 0; x < w; ++x)
                    out[x] = fields(readU32(row + 4 * x));
            }
            break;
        default:
            break;
        }
    }
};

// RLE8 and RLE4: runs of one index (two alternating ones for 4 bits), and
// escapes for end of row, end of picture, a jump, and literal indexes.
void decodeRle(const DibFormat& f, std::span<const uint8_t> s, uint32_t* out)
{
    const RowDecoder d{f};
    const size_t w = static_cast<size_t>(f.width);
    const size_t h = static_cast<size_t>(f.height);
    // Filled first, because jumps, short rows and an early end leave pixels that no run writes.
    std::fill(out, out + w * h, d.color(0));
    const bool four = f.compression == BI_RLE4;
    size_t x = 0, scan = 0, pos = 0;
    // Past the right edge x still advances but nothing is written, so a long run is cut off and
    // does not spill into the next row. The loop test keeps scan below h whenever this is called.
    auto put = [&](size_t index) {
        if (x < w)
            out[(h - 1 - scan) * w + x] = d.color(index);
        ++x;
    };
    while (scan < h && s.size() - pos >= 2) {
        const uint8_t n = s[pos], v = s[pos + 1];
        pos += 2;
        if (n > 0) {
            for (unsigned i = 0; i < n; ++i)
                put(four ? ((i & 1) ? (v & 0x0F) : (v >> 4)) : v);
            continue;
        }
        if (v == 0) { // end of row
            x = 0;
            ++scan;
        } else if (v == 1) { // end of picture
            break;
        } else if (v == 2) { // jump right and up
            if (s.size() - pos < 2)
                break;
            // The jump is relative and may leave the picture: scan past the top ends the loop, and
            // x past the edge makes put() write nothing.
            x += s[pos];
            scan += s[pos + 1];
            pos += 2;
        } else { // v literal indexes, padded to a 16-bit boundary
            // For v = 5, RLE4 stores 3 bytes and RLE8 stores 5; with padding the stream moves on
            // by 4 and 6. If the data ends early, the indexes present are still drawn.
            const size_t bytes = four ? (v + 1u) / 2 : v;
            const size_t avail = std::min(bytes, s.size() - pos);
            const size_t count = four ? std::min<size_t>(v, avail * 2) : avail;
            for (size_t i = 0; i < count; ++i)
                put(four ? ((i & 1) ? (s[pos + i / 2] & 0x0F) : (s[pos + i / 2] >> 4)) : s[pos + i]);
            if (avail < bytes)
                break;
            pos += bytes + (bytes & 1);
            // The padding byte may be absent at the end. Without this, pos could pass s.size() and
            // the subtraction in the loop test would wrap.
            pos = std::min(pos, s.size());
        }
    }
}

} // namespace

std::optional<DibFormat> parseDibInfo(std::span<const uint8_t> bytes, const DibLimits& limits)
{
    if (bytes.size() < 4)
        return std::nullopt;
    const uint32_t size = readU32(bytes.data());
    HeaderFields f;
    if (size == kCoreHeaderBytes) {
        if (bytes.size() < kCoreHeaderBytes)
            return std::nullopt;
        const uint8_t* p = bytes.data();
        // The core header has unsigned 16-bit sizes, so height cannot be negative and these
        // pictures are bottom-up.
        f.width = readU16(p + 4);
        f.height = readU16(p + 6);
        f.bitCount = readU16(p + 10);
        f.core = true;
    } else if (size == 40 || size == 52 || size == 56 || size == 108 || size == 124) {
        if (bytes.size() < size)
            return std::nullopt;
        const uint8_t* p = bytes.data();
        f.width = readI32(p + 4);
        f.height = readI32(p + 8);
        f.bitCount = readU16(p + 14);
        f.compression = readU32(p + 16);
        f.sizeImage = readU32(p + 20);
        f.clrUsed = readU32(p + 32);
        if (size >= 52)
            f.headerMasks = std::array<uint32_t, 4>{readU32(p + 40), readU32(p + 44), readU32(p + 48), size >= 56 ? readU32(p + 52) : 0};
    } else {
        return std::nullopt;
    }
    f.headerBytes = size;
    // Both branches have checked that `size` bytes are present, which subspan requires.
    return complete(f, bytes.subspan(size), limits);
}

std::optional<DibFormat> describeDib(const BITMAPINFOHEADER& h, std::span<const uint8_t> after, const DibLimits& limits)
{
    // headerMasks stays empty here, so for bit fields complete() takes the masks from the start of
    // `after`.
    HeaderFields f;
    f.width = h.biWidth;
    f.height = h.biHeight;
    f.bitCount = h.biBitCount;
    f.compression = h.biCompression;
    f.sizeImage = h.biSizeImage;
    f.clrUsed = h.biClrUsed;
    f.headerBytes = sizeof(BITMAPINFOHEADER);
    return complete(f, after, limits);
}

bool decodeDibRows(const DibFormat& f, std::span<const uint8_t> bits, uint32_t firstScan, uint32_t scanCount, uint32_t* out)
{
    if (f.isRle()) {
        decodeRle(f, bits, out);
        return true;
    }
    const size_t height = static_cast<size_t>(f.height);
    if (firstScan >= height)
        return true;
    const size_t count = std::min<size_t>(scanCount, height - firstScan);
    // Divides, so that no product of rows and row size can overflow.
    if (bits.size() / f.rowBytes < count)
        return false;
    const RowDecoder d{f};
    const size_t w = static_cast<size_t>(f.width);
    for (size_t n = 0; n < count; ++n) {
        const size_t scan = firstScan + n;
        // `bits` begins at the band's first row, while y counts in the whole picture. With height
        // 10, firstScan 8 and scanCount 5, two rows are decoded, and bottom-up they land in y = 1
        // and y = 0.
        const size_t y = f.topDown ? scan : height - 1 - scan;
        d.decode(bits.data() + n * f.rowBytes, out + y * w);
    }
    return true;
}

std::optional<DibPixels> decodeDib(const DibFormat& f, std::span<const uint8_t> bits)
{
    // The default pixel cap still allows 2^28 pixels, 1 GiB, so a failed allocation is reported as
    // nothing.
    try {
        DibPixels p;
        p.width = f.width;
        p.height = f.height;
        p.pixels.assign(static_cast<size_t>(f.width) * static_cast<size_t>(f.height), 0);
        if (!decodeDibRows(f, bits, 0, static_cast<uint32_t>(f.height), p.pixels.data()))
            return std::nullopt;
        return p;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<DibPixels> decodeBmpFile(std::span<const uint8_t> file, const DibLimits& limits)
{
    if (file.size() < kFileHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    auto f = parseDibInfo(file.subspan(kFileHeaderBytes), limits);
    if (!f)
        return std::nullopt;
    // Rows start where the file header says; 0 means right after the table.
    size_t offset = readU32(file.data() + 10);
    // An 8-bit picture with a 40-byte header and a full table has its rows at 14 + 40 + 1024 =
    // 1078.
    if (offset == 0)
        offset = kFileHeaderBytes + f->headerBytes + f->tableBytes;
    if (offset > file.size())
        return std::nullopt;
    auto bits = file.subspan(offset);
    // A stated RLE size keeps bytes after the picture out of the stream; 0 or a size too large
    // means the rest of the file. Uncompressed rows are counted here, before decodeDib allocates
    // pixels.
    if (f->isRle()) {
        if (f->sizeImage > 0 && f->sizeImage < bits.size())
            bits = bits.first(f->sizeImage);
    } else if (bits.size() / f->rowBytes < static_cast<size_t>(f->height)) {
        return std::nullopt; // rows missing
    }
    return decodeDib(*f, bits);
}

} // namespace plat::gdi

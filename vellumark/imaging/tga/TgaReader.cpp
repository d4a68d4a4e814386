// The TGA reader of cTGAparser.
#include <cstring>

#include "vellumark/imaging/tga/cTGAparser.h"

namespace vellumark {

// Widens a 5-bit channel to 8 bits so that both ends are reached: 0 gives 0, 16 gives 128 + 0 =
// 128 and 31 gives 248 + 7 = 255.
const std::array<uint8_t, 32> cTGAparser::Scale5To8 = [] {
    std::array<uint8_t, 32> t{};
    for (int v = 0; v < 32; ++v)
        t[size_t(v)] = uint8_t(v * 8 + v % 8);
    return t;
}();

namespace {

// Little-endian 16-bit read without a bounds check; the caller must know that pos + 1 lies inside
// the data.
inline uint16_t word(std::span<const uint8_t> s, size_t pos)
{
    return uint16_t(s[pos] | s[pos + 1] << 8);
}

// 15 and 16 bits both take two bytes. 0 marks a depth that ValidateTGAHeader refuses, so the
// decoders don't meet it.
int bytesForBits(int bits)
{
    switch (bits) {
    case 8:
        return 1;
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Where the signature starts within the last `window` bytes, or -1.
int64_t findSignature(std::span<const uint8_t> s, size_t window)
{
    // The last byte of the signature array is left out of the comparison.
    const size_t n = sizeof tga::kSignature - 1;
    if (s.size() < window || window < n)
        return -1;
    // The result counts from here, not from the start of the file, so callers must add s.size() -
    // window to get a file position.
    const size_t from = s.size() - window;
    for (size_t i = from; i + n <= s.size(); ++i)
        if (std::memcmp(s.data() + i, tga::kSignature, n) == 0)
            return int64_t(i - from);
    return -1;
}

// One value of 1 to 4 bytes into blue, green, red, alpha. Alpha is written
// only by 32-bit values (when `alpha` or `direct32`) and by 16-bit values
// with `alpha`: a set attribute bit is opaque.
inline void decodeValue(const uint8_t* v, int bytes, bool alpha, bool direct32, uint8_t* out)
{
    switch (bytes) {
    // The alpha byte of `out` is left as it was, as it is for 3-byte values, so the caller's
    // buffer decides what it holds.
    case 1:
        out[0] = out[1] = out[2] = v[0];
        break;
    case 2: {
        // The top bit is masked off before the three 5-bit channels are split. The bytes 00 7C
        // give 0x7C00: red 31 becomes 255, green and blue 0.
        const uint32_t w = uint32_t(v[1] & 127) << 8 | v[0];
        out[0] = cTGAparser::Scale5To8[w & 31];
        out[1] = cTGAparser::Scale5To8[(w >> 5) & 31];
        out[2] = cTGAparser::Scale5To8[(w >> 10) & 31];
        if (alpha)
            out[3] = (v[1] & 0x80) ? 255 : 0;
        break;
    }
    case 3:
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        break;
    default:
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        // True-colour pixels pass direct32 and keep their fourth byte whatever `alpha` says;
        // colour map entries keep it only with `alpha`.
        if (direct32 || alpha)
            out[3] = v[3];
        break;
    }
}

} // namespace

// What ParseTGA takes from the header and the two row readers share. Positions count from the
// start of the file, and the sizes have already passed ValidateTGAHeader.
struct cTGAparser::Image {
    uint8_t type = 0;          // without the run-length bit
    bool packed = false;
    int32_t width = 0, height = 0;
    int bytesPerPixel = 0;     // B
    int entryBytes = 0;        // E
    size_t colorMap = 0;       // position of the stored entries
    int32_t firstEntry = 0;
    int32_t entries = 0;
    size_t data = 0;           // position of the image data
    bool topFirst = false;     // descriptor bit 5
    bool rightToLeft = false;  // descriptor bit 4
    bool alpha = false;        // the attribute bit / fourth byte of colour map entries counts
};

// Checks the header and that the file is long enough for what it announces. ParseTGA reads the
// header and the colour map without further bounds checks, so a new format accepted here needs its
// size counted here too.
bool cTGAparser::ValidateTGAHeader(std::span<const uint8_t> s)
{
    const size_t length = s.size();
    const bool footer = length >= 24 && findSignature(s, 22) >= 0;
    if (length <= tga::kHeaderSize)
        return false;
    const uint8_t type = s[2];
    if (type != 1 && type != 2 && type != 3 && type != 9 && type != 10 && type != 11)
        return false;
    const int64_t width = word(s, 12), height = word(s, 14);
    if (width < 1 || height < 1)
        return false;
    const int b = bytesForBits(s[16]);
    // Colour-mapped images must use 8-bit indexes, because ReadColorMappedTGA takes one byte per
    // pixel and looks it up in 256 slots.
    if (b == 0 || ((type & 7) == tga::kColorMapped && s[16] != 8))
        return false;
    if ((type & 7) == tga::kColorMapped && s[1] != 1)
        return false;
    int64_t m = 0;
    // A map may also accompany a true-colour or grey image. It isn't used then, but its bytes
    // still stand before the pixels and have to be counted.
    if (s[1] == 1) {
        const int e = bytesForBits(s[7]);
        if (word(s, 5) < 1 || e == 0)
            return false;
        m = int64_t(word(s, 5)) * e;
    }
    // 64-bit sums are needed: 65535 x 65535 pixels of 4 bytes is about 17 billion. s[0] is the
    // length of the field between header and colour map.
    int64_t need = int64_t(tga::kHeaderSize) + s[0] + m;
    // The packed size isn't known before decoding, so run-length data is left out here and
    // unpackRow checks each packet against the end instead.
    if (!(type & tga::kRunLength))
        need += width * height * b;
    if (footer)
        need += int64_t(tga::kFooterSize);
    return int64_t(length) >= need;
}

// Tells whether stored alpha should count. The answer is yes unless a footer leads to an extension
// area of the expected size whose byte 494 is 2 or less; a missing or unusable footer or area
// therefore leaves alpha on.
bool cTGAparser::CheckExtensionAlpha(std::span<const uint8_t> s)
{
    const size_t length = s.size();
    if (length < 44)
        return true;
    const int64_t at = findSignature(s, 29);
    // The footer begins 8 bytes before its signature, and those bytes must lie in the window too.
    // This also catches the -1 of a failed search.
    if (at < 8)
        return true;
    // With a signature 18 bytes before the end, `at` is 11 and the footer starts at length - 29 +
    // 11 - 8 = length - 26.
    const size_t footer = length - 29 + size_t(at) - 8;
    const int32_t x = int32_t(uint32_t(s[footer]) | uint32_t(s[footer + 1]) << 8 | uint32_t(s[footer + 2]) << 16 | uint32_t(s[footer + 3]) << 24);
    // Offsets of 2^31 and up turn negative in the cast and drop out with x < 1. The sum is done in
    // 64 bits so it can't overflow, and it guarantees that byte x + 494 exists.
    if (x < 1 || int64_t(x) + 495 >= int64_t(length))
        return true;
    if (word(s, size_t(x)) != tga::kExtensionSize)
        return true;
    return s[size_t(x) + 494] > 2;
}

// Validation has to come first, since everything after it indexes the header directly. Grey images
// take the true-colour path as 1-byte pixels.
bool cTGAparser::ParseTGA(std::span<const uint8_t> s, DecodeTarget& target)
{
    if (!ValidateTGAHeader(s))
        return false;
    Image image;
    // The low three bits give the kind and the run-length bit is kept apart: type 10 becomes kind
    // 2, packed.
    image.type = s[2] & 7;
    image.packed = (s[2] & tga::kRunLength) != 0;
    image.width = word(s, 12);
    image.height = word(s, 14);
    image.bytesPerPixel = bytesForBits(s[16]);
    image.topFirst = (s[17] & 0x20) != 0;
    image.rightToLeft = (s[17] & 0x10) != 0;
    image.colorMap = tga::kHeaderSize + s[0];
    size_t mapBytes = 0;
    if (s[1] == 1) {
        image.entryBytes = bytesForBits(s[7]);
        image.firstEntry = word(s, 3);
        image.entries = word(s, 5);
        mapBytes = size_t(image.entries) * size_t(image.entryBytes);
    }
    image.data = image.colorMap + mapBytes;
    if (image.type == tga::kColorMapped) {
        image.alpha = (s[7] == 16 || s[7] == 32) && CheckExtensionAlpha(s);
        return ReadColorMappedTGA(s, image, target);
    }
    // Only 16-bit pixels need this flag, and only when the low four descriptor bits announce
    // attribute bits. 32-bit pixels keep their alpha through direct32 in ReadTrueColorTGA.
    image.alpha = s[16] == 16 && (s[17] & 0x0F) != 0 && CheckExtensionAlpha(s);
    return ReadTrueColorTGA(s, image, target);
}

namespace {

// Stored row r (in file order) lands at this memory row.
inline int32_t memoryRow(int32_t r, int32_t height, bool topFirst)
{
    // Bitmap memory is bottom-up. In a top-first file of height 5, stored row 0 goes to memory row
    // 4; a bottom-first file keeps its order.
    return topFirst ? height - 1 - r : r;
}

// The decoded row (4 bytes a pixel, left to right as stored) into the bitmap row.
inline void placeRow(const uint8_t* decoded, uint8_t* row, int32_t width, bool rightToLeft)
{
    if (!rightToLeft) {
        std::memcpy(row, decoded, size_t(width) * 4);
        return;
    }
    // Whole pixels are mirrored, not bytes: at width 3, stored pixel 0 goes to place 2.
    for (int32_t k = 0; k < width; ++k)
        std::memcpy(row + size_t(width - 1 - k) * 4, decoded + size_t(k) * 4, 4);
}

// One run-length row: `value(pos, out)` decodes the value at `pos` into
// `out` and says how many bytes it took (0: past the end of the data).
template <typename Value>
bool unpackRow(std::span<const uint8_t> s, size_t& pos, uint8_t* row, int32_t width, size_t valueBytes, Value&& value)
{
    int32_t c = 0;
    while (c < width) {
        if (pos >= s.size())
            return false;
        const uint8_t header = s[pos];
        // The low seven bits hold the count less one, so a packet covers 1 to 128 pixels: 0x82 is
        // a run of 3.
        const int32_t n = (header & 127) + 1;
        // A packet may not cross the end of a row; this also keeps the writes inside the row
        // buffer.
        if (c + n > width)
            return false;
        ++pos;
        // The whole packet is checked before any value is read: one value for a run, n values for
        // a raw packet.
        if (pos + (header & 0x80 ? 1 : size_t(n)) * valueBytes > s.size())
            return false;
        if (header & 0x80) {
            value(pos, row + size_t(c) * 4);
            pos += valueBytes;
            // Doubling copies repeat the pixel.
            uint8_t* first = row + size_t(c) * 4;
            // For n = 5 the filled bytes grow 4, 8, 16, 20. A chunk is never larger than what is
            // already filled, so source and target don't overlap.
            size_t have = 4;
            const size_t want = size_t(n) * 4;
            while (have < want) {
                const size_t chunk = std::min(have, want - have);
                std::memcpy(first + have, first, chunk);
                have += chunk;
            }
        } else {
            for (int32_t k = 0; k < n; ++k, pos += valueBytes)
                value(pos, row + size_t(c + k) * 4);
        }
        c += n;
    }
    // `pos` now stands at the next packet, where the caller's next row goes on.
    return true;
}

} // namespace

bool cTGAparser::ReadTrueColorTGA(std::span<const uint8_t> s, const Image& image, DecodeTarget& target)
{
    uint8_t* bits = target.InitializeDIB(image.width, image.height);
    if (!bits)
        return false;
    const size_t rowBytes = size_t(image.width) * 4;
    const int b = image.bytesPerPixel;
    const bool alpha = image.alpha;
    auto value = [&](size_t pos, uint8_t* out) { decodeValue(s.data() + pos, b, alpha, true, out); };
    if (!image.packed) {
        const size_t storedRow = size_t(image.width) * size_t(b);
        // Here the file has the bitmap's own layout, so one copy does for the whole image.
        if (b == 4 && !image.rightToLeft && !image.topFirst) {
            std::memcpy(bits, s.data() + image.data, rowBytes * size_t(image.height));
        } else {
            for (int32_t r = 0; r < image.height; ++r) {
                uint8_t* row = bits + size_t(memoryRow(r, image.height, image.topFirst)) * rowBytes;
                const size_t from = image.data + size_t(r) * storedRow;
                if (b == 4 && !image.rightToLeft) {
                    std::memcpy(row, s.data() + from, rowBytes);
                    continue;
                }
                for (int32_t k = 0; k < image.width; ++k) {
                    const int32_t x = image.rightToLeft ? image.width - 1 - k : k;
                    value(from + size_t(k) * size_t(b), row + size_t(x) * 4);
                }
            }
        }
        return finish(image, bits, target);
    }
    // One row is unpacked at a time and then placed, because packets come in stored order and the
    // row may need mirroring. The zero fill gives alpha 0 where decodeValue doesn't write it.
    std::vector<uint8_t> decoded(rowBytes, 0);
    size_t pos = image.data;
    for (int32_t r = 0; r < image.height; ++r) {
        if (!unpackRow(s, pos, decoded.data(), image.width, size_t(b), value)) {
            // Some rows may already be filled, so the bitmap is dropped rather than left half
            // decoded.
            target.DestroyDIB();
            return false;
        }
        placeRow(decoded.data(), bits + size_t(memoryRow(r, image.height, image.topFirst)) * rowBytes, image.width, image.rightToLeft);
    }
    return finish(image, bits, target);
}

bool cTGAparser::ReadColorMappedTGA(std::span<const uint8_t> s, const Image& image, DecodeTarget& target)
{
    uint8_t* bits = target.InitializeDIB(image.width, image.height);
    if (!bits)
        return false;
    // Slots no stored entry fills stay 0, 0, 0, 0.
    std::array<uint8_t, 256 * 4> palette{};
    // Entry k fills slot firstEntry + k; entries that would land past slot 255 are dropped, as no
    // 8-bit index could reach them.
    for (int32_t k = 0; k < image.entries && image.firstEntry + k < 256; ++k)
        decodeValue(s.data() + image.colorMap + size_t(k) * size_t(image.entryBytes), image.entryBytes, image.alpha, false,
                    &palette[size_t(image.firstEntry + k) * 4]);
    const size_t rowBytes = size_t(image.width) * 4;
    // No range check is needed: an index byte is at most 255 and the palette has 256 slots.
    auto value = [&](size_t pos, uint8_t* out) { std::memcpy(out, &palette[size_t(s[pos]) * 4], 4); };
    if (!image.packed) {
        for (int32_t r = 0; r < image.height; ++r) {
            uint8_t* row = bits + size_t(memoryRow(r, image.height, image.topFirst)) * rowBytes;
            const size_t from = image.data + size_t(r) * size_t(image.width);
            for (int32_t k = 0; k < image.width; ++k)
                value(from + size_t(k), row + size_t(image.rightToLeft ? image.width - 1 - k : k) * 4);
        }
        return finish(image, bits, target);
    }
    std::vector<uint8_t> decoded(rowBytes, 0);
    size_t pos = image.data;
    for (int32_t r = 0; r < image.height; ++r) {
        if (!unpackRow(s, pos, decoded.data(), image.width, 1, value)) {
            target.DestroyDIB();
            return false;
        }
        placeRow(decoded.data(), bits + size_t(memoryRow(r, image.height, image.topFirst)) * rowBytes, image.width, image.rightToLeft);
    }
    return finish(image, bits, target);
}

// Last step of both readers, run once all pixels are in place: the alpha kind is judged from the
// finished bitmap and handed to the target. `type` is filled by the call but not passed on.
bool cTGAparser::finish(const Image& image, uint8_t* bits, DecodeTarget& target)
{
    ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel({bits, image.width, image.height, image.width * 4}, true, kind, type);
    target.SetDecoded(static_cast<int32_t>(kind));
    return true;
}

} // namespace vellumark

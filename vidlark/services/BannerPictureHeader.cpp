#include "vidlark/services/BannerPictureHeader.h"

#include <algorithm>
#include <climits>

#include "vellumark/imaging/tga/cTGAparser.h"

namespace vidlark {

namespace {

// The bytes of a header, every read checked against their end.
class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    bool has(size_t at, size_t n) const { return at <= m_bytes.size() && n <= m_bytes.size() - at; }
    // The `n` bytes from `at`, which has() vouched for.
    Bytes part(size_t at, size_t n) const { return Bytes(m_bytes.subspan(at, n)); }
    uint8_t at(size_t i) const { return m_bytes[i]; }
    uint32_t bigEndian16(size_t i) const { return uint32_t(m_bytes[i]) << 8 | m_bytes[i + 1]; }
    uint32_t bigEndian32(size_t i) const { return bigEndian16(i) << 16 | bigEndian16(i + 2); }
    uint32_t littleEndian16(size_t i) const { return uint32_t(m_bytes[i + 1]) << 8 | m_bytes[i]; }
    uint32_t littleEndian32(size_t i) const { return littleEndian16(i + 2) << 16 | littleEndian16(i); }
    bool startsWith(const char* text, size_t n) const
    {
        if (!has(0, n))
            return false;
        for (size_t i = 0; i < n; ++i)
            if (m_bytes[i] != uint8_t(text[i]))
                return false;
        return true;
    }

private:
    std::span<const uint8_t> m_bytes;
};

std::optional<BannerPictureHeader> sized(BannerPictureFormat format, int64_t width, int64_t height)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    return BannerPictureHeader{format, width, height};
}

// The chunk right after the signature is IHDR, which opens with the size.
std::optional<BannerPictureHeader> pngHeader(const Bytes& b)
{
    if (!b.has(0, 24) || b.bigEndian32(8) != 13 || !b.startsWith("\x89PNG\r\n\x1a\n", 8) || b.at(12) != 'I' || b.at(13) != 'H'
        || b.at(14) != 'D' || b.at(15) != 'R')
        return std::nullopt;
    // Sizes of 2^31 or more are no PNG's.
    const uint32_t width = b.bigEndian32(16), height = b.bigEndian32(20);
    if (width > INT32_MAX || height > INT32_MAX)
        return std::nullopt;
    return sized(BannerPictureFormat::Png, width, height);
}

// The logical screen, and the first image, which the reader decodes at its
// own size: the larger of the two in each direction.
std::optional<BannerPictureHeader> gifHeader(const Bytes& b)
{
    if (!b.has(0, 13))
        return std::nullopt;
    size_t at = 13;
    if (b.at(10) & 0x80)
        at += 3 * (size_t(1) << ((b.at(10) & 7) + 1));
    // Blocks before the first image: zero bytes and extensions, each
    // extension's data a run of sub-blocks ended by an empty one.
    while (b.has(at, 1) && b.at(at) != 0x2C) {
        if (b.at(at) == 0x00) {
            ++at;
            continue;
        }
        if (b.at(at) != 0x21)
            return std::nullopt; // the trailer, or no block at all
        at += 2;
        while (b.has(at, 1) && b.at(at) != 0)
            at += 1 + size_t(b.at(at));
        ++at;
    }
    if (!b.has(at, 10))
        return std::nullopt;
    return sized(BannerPictureFormat::Gif, std::max(b.littleEndian16(6), b.littleEndian16(at + 5)),
                 std::max(b.littleEndian16(8), b.littleEndian16(at + 7)));
}

// The first start-of-frame, found segment by segment.
std::optional<BannerPictureHeader> jpegHeader(const Bytes& b)
{
    size_t at = 2;
    while (b.has(at, 2)) {
        if (b.at(at) != 0xFF)
            return std::nullopt;
        const uint8_t marker = b.at(at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { // segments without a length
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA || !b.has(at + 2, 2))
            return std::nullopt; // the image's end or its data before any frame
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (!b.has(at, 9))
                return std::nullopt;
            return sized(BannerPictureFormat::Jpeg, b.bigEndian16(at + 7), b.bigEndian16(at + 5));
        }
        const uint32_t length = b.bigEndian16(at + 2);
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

// The info header after the 14-byte file header: the core header's 16-bit
// size, or the 32-bit signed one of the others (rows from the top when the
// height is negative).
std::optional<BannerPictureHeader> bmpHeader(const Bytes& b)
{
    if (!b.has(0, 18))
        return std::nullopt;
    const uint32_t infoSize = b.littleEndian32(14);
    if (infoSize == 12 && b.has(18, 4))
        return sized(BannerPictureFormat::Bmp, b.littleEndian16(18), b.littleEndian16(20));
    if (infoSize < 40 || !b.has(18, 8))
        return std::nullopt;
    const auto width = int64_t(int32_t(b.littleEndian32(18)));
    const auto height = int64_t(int32_t(b.littleEndian32(22)));
    if (height == INT32_MIN)
        return std::nullopt; // no row count: its negation is none
    return sized(BannerPictureFormat::Bmp, width, height < 0 ? -height : height);
}

// The directory of an icon or cursor file: every entry's data inside the
// bytes. The loader decodes one entry, chosen by its size; the largest
// (a size byte of 0 stands for 256) bounds them all. An entry that is a
// PNG (where a bitmap header holds its bit count, "DR" of "IHDR") is
// decoded at the size its own header states, whatever the directory says.
std::optional<BannerPictureHeader> icoHeader(const Bytes& b)
{
    if (!b.has(0, 6) || b.littleEndian16(0) != 0 || (b.littleEndian16(2) != 1 && b.littleEndian16(2) != 2))
        return std::nullopt;
    const size_t count = b.littleEndian16(4);
    if (count == 0 || !b.has(6, 16 * count))
        return std::nullopt;
    int64_t width = 0, height = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * i;
        const size_t offset = b.littleEndian32(entry + 12), length = b.littleEndian32(entry + 8);
        if (!b.has(offset, length))
            return std::nullopt;
        const Bytes data = b.part(offset, length);
        int64_t w = b.at(entry) ? b.at(entry) : 256, h = b.at(entry + 1) ? b.at(entry + 1) : 256;
        if (data.has(14, 2) && data.at(14) == 'D' && data.at(15) == 'R') {
            const auto png = pngHeader(data);
            if (!png)
                return std::nullopt;
            w = png->width;
            h = png->height;
        }
        if (w * h > width * height) {
            width = w;
            height = h;
        }
    }
    return sized(BannerPictureFormat::Ico, width, height);
}

// The header as the TGA reader checks it (type, depth, colour map, the
// data's length); the size at bytes 12 and 14.
std::optional<BannerPictureHeader> tgaHeader(std::span<const uint8_t> bytes, const Bytes& b)
{
    if (!vellumark::cTGAparser::ValidateTGAHeader(bytes))
        return std::nullopt;
    return sized(BannerPictureFormat::Tga, b.littleEndian16(12), b.littleEndian16(14));
}

} // namespace

std::optional<BannerPictureHeader> readBannerPictureHeader(std::span<const uint8_t> bytes)
{
    const Bytes b(bytes);
    std::optional<BannerPictureHeader> header;
    if (b.startsWith("\x89PNG", 4))
        header = pngHeader(b);
    else if (b.startsWith("GIF87a", 6) || b.startsWith("GIF89a", 6))
        header = gifHeader(b);
    else if (b.startsWith("\xFF\xD8", 2))
        header = jpegHeader(b);
    else if (b.startsWith("BM", 2))
        header = bmpHeader(b);
    else
        header = icoHeader(b);
    return header ? header : tgaHeader(bytes, b);
}

} // namespace vidlark

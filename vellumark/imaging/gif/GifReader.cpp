// The GIF reader of cGIFparser: the first image, decoded into the picture.
#include <cstring>

#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"

namespace vellumark {

namespace {

// Reads past the end of the data end the scan as a fault.
struct Truncated {};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> data) : m_data(data) {}
    uint8_t at(size_t pos) const
    {
        if (pos >= m_data.size())
            throw Truncated{};
        return m_data[pos];
    }
    uint16_t word(size_t pos) const { return uint16_t(at(pos) | at(pos + 1) << 8); }
    // The position just past a chain of data sub-blocks starting at `pos`.
    size_t skipSubBlocks(size_t pos) const
    {
        for (uint8_t n; (n = at(pos)) != 0;)
            pos += size_t(n) + 1;
        return pos + 1;
    }
    std::span<const uint8_t> span(size_t pos, size_t n) const
    {
        if (pos > m_data.size() || n > m_data.size() - pos)
            throw Truncated{};
        return m_data.subspan(pos, n);
    }

private:
    std::span<const uint8_t> m_data;
};

} // namespace

bool cGIFparser::ParseGIF(std::span<const uint8_t> gif, DecodeTarget& target)
{
    if (gif.size() < 6)
        return false;
    char signature[7] = {};
    for (int i = 0; i < 6; ++i) {
        const uint8_t c = gif[size_t(i)];
        signature[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    if (std::strcmp(signature, "gif89a") != 0 && std::strcmp(signature, "gif87a") != 0)
        return false;

    const Reader in(gif);
    size_t descriptor = 0, dataStart = 0, end = 0;
    size_t table = 0;
    int32_t entries = 0;
    bool transparent = false;
    int32_t transparentIndex = -1;
    int32_t width = 0, height = 0;
    bool interlaced = false;
    try {
        const uint8_t screen = in.at(10);
        size_t pos = 13;
        if (screen & 0x80) {
            table = 13;
            entries = 1 << ((screen & 7) + 1);
            pos += size_t(3 * entries);
        }
        for (bool scanning = true; scanning;) {
            switch (in.at(pos)) {
            case 0x00:
                ++pos;
                break;
            case 0x21: {
                const uint8_t label = in.at(pos + 1);
                if (label == 0xF9) {
                    // Graphic control: its own size says where the fields end.
                    const uint8_t size = in.at(pos + 2);
                    const bool flag = size >= 1 && (in.at(pos + 3) & 1);
                    transparent = flag && size >= 4;
                    if (transparent)
                        transparentIndex = in.at(pos + 6);
                    pos = in.skipSubBlocks(pos + 3 + size);
                } else if (label == 0xFF) {
                    pos = in.skipSubBlocks(pos + 3 + in.at(pos + 2));
                } else {
                    pos = in.skipSubBlocks(pos + 2);
                }
                break;
            }
            case 0x2C:
                descriptor = pos;
                scanning = false;
                break;
            default:
                return false; // the trailer, or no block at all
            }
        }
        width = in.word(descriptor + 5);
        height = in.word(descriptor + 7);
        const uint8_t packed = in.at(descriptor + 9);
        interlaced = (packed & 0x40) != 0;
        size_t at = descriptor + 10;
        if (packed & 0x80) {
            table = at;
            entries = 1 << ((packed & 7) + 1);
            at += size_t(3 * entries);
        }
        in.span(0, at + 1); // the code size byte
        dataStart = at + 1;
        end = in.skipSubBlocks(dataStart);
        if (end - 1 - descriptor < 3 || entries == 0)
            return false;
        in.span(table, size_t(3 * entries));
    } catch (const Truncated&) {
        // The data is a GIF that ends too early.
        target.DestroyDIB();
        return true;
    }
    if (width == 0 || height == 0)
        return false;

    uint8_t* bits = target.InitializeDIB(width, height);
    if (!bits)
        return false;
    // The indexes go into the last quarter of each bitmap row, which the
    // expansion below then fills from the left: a pixel's four bytes never
    // reach an index not yet read.
    const ptrdiff_t rowBytes = ptrdiff_t(width) * 4;
    const GifIndexCell cell{bits + (height - 1) * rowBytes + 3 * width, -rowBytes, width, height};
    GifLzwDecoder decoder(gif[dataStart - 1], cell, interlaced);
    decoder.feedSubBlocks(gif.subspan(dataStart, end - dataStart));
    if (decoder.state() == GifLzwDecoder::State::Corrupt) {
        target.DestroyDIB();
        return false;
    }

    // Blue, green, red, alpha of each index; indexes beyond the table are opaque black.
    uint32_t colors[256];
    for (int32_t i = 0; i < 256; ++i) {
        uint32_t bgra = 0xFF000000u;
        if (i < entries) {
            const uint8_t* rgb = &gif[table + size_t(3 * i)];
            bgra |= uint32_t(rgb[2]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[0]) << 16;
        }
        colors[i] = transparent && i == transparentIndex ? 0 : bgra;
    }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = bits + y * rowBytes;
        const uint8_t* indexes = row + 3 * width;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = colors[indexes[x]];
            std::memcpy(row + 4 * x, &c, 4);
        }
    }
    target.SetDecoded(transparent ? 1 : 0);
    return true;
}

} // namespace vellumark

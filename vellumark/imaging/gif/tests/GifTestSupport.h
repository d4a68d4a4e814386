#pragma once
// Helpers of the GIF tests: pictures in the bitmap's memory layout, GIF
// files built block by block, and decoding with our reader.

#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "testing/ImageTools.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"

namespace gif_test {

// Premultiplied BGRA, bottom row first, from straight 0xAARRGGBB values given top-down.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> bits;
    vellumark::modParsers::PixelView source() const { return {const_cast<uint8_t*>(bits.data()), width, height, 4 * width}; }
};

inline Picture makePicture(int w, int h, const std::function<uint32_t(int, int)>& argb)
{
    Picture p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = argb(x, y), a = c >> 24;
            uint8_t* o = &p.bits[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            o[0] = uint8_t((c & 255) * a / 255);
            o[1] = uint8_t((c >> 8 & 255) * a / 255);
            o[2] = uint8_t((c >> 16 & 255) * a / 255);
            o[3] = uint8_t(a);
        }
    return p;
}

// A decoded picture, top-down, as 0xAARRGGBB with straight colours; 0 for transparent.
struct Decoded {
    bool answer = false;
    bool picture = false;
    int width = 0, height = 0;
    int alphaKind = -1;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const { return argb[size_t(y) * size_t(width) + size_t(x)]; }
};

inline Decoded decodeOurs(const std::vector<uint8_t>& gif)
{
    vellumark::cGIFparser parser;
    vellumark::MemoryDecodeTarget target;
    Decoded d;
    d.answer = parser.ParseGIF(gif, target);
    d.picture = target.hasPicture();
    if (!d.picture)
        return d;
    d.width = target.width();
    d.height = target.height();
    d.alphaKind = target.alphaKind();
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const uint8_t* p = &target.pixels()[(size_t(d.height - 1 - y) * size_t(d.width) + size_t(x)) * 4];
            d.argb.push_back(p[3] == 0 ? 0 : uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        }
    return d;
}

// ImageMagick's decoding in the same form (transparent pixels 0).
inline std::vector<uint32_t> normalised(const testing_support::ToolImage& image)
{
    std::vector<uint32_t> v;
    for (uint32_t px : image.pixels)
        v.push_back((px >> 24) == 0 ? 0 : px);
    return v;
}

// A GIF put together block by block.
class GifBuilder {
public:
    GifBuilder(const char* signature, int screenWidth, int screenHeight, std::vector<uint32_t> globalTable = {})
    {
        for (int i = 0; i < 6; ++i)
            bytes.push_back(uint8_t(signature[i]));
        word(screenWidth);
        word(screenHeight);
        bytes.push_back(globalTable.empty() ? 0 : uint8_t(0x80 | tableBits(globalTable.size())));
        bytes.push_back(0);
        bytes.push_back(0);
        table(globalTable);
    }
    GifBuilder& raw(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    GifBuilder& transparency(int index, bool flag = true) { return raw({0x21, 0xF9, 0x04, uint8_t(flag ? 1 : 0), 0, 0, uint8_t(index), 0}); }
    // `indexes` top-down, `width` x `height`, stored interlaced when asked.
    GifBuilder& image(int left, int top, int width, int height, const std::vector<uint8_t>& indexes, std::vector<uint32_t> localTable = {},
                      bool interlaced = false, int codeSize = 2)
    {
        bytes.push_back(0x2C);
        word(left);
        word(top);
        word(width);
        word(height);
        bytes.push_back(uint8_t((localTable.empty() ? 0 : 0x80 | tableBits(localTable.size())) | (interlaced ? 0x40 : 0)));
        table(localTable);
        bytes.push_back(uint8_t(codeSize));
        vellumark::GifLzwEncoder encoder(bytes, codeSize);
        std::vector<int> order;
        if (interlaced) {
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < height; ++y)
                order.push_back(y);
        }
        for (int y : order)
            encoder.add(std::span<const uint8_t>(indexes.data() + size_t(y) * size_t(width), size_t(width)));
        encoder.finish();
        return *this;
    }
    std::vector<uint8_t> done()
    {
        bytes.push_back(0x3B);
        return bytes;
    }
    std::vector<uint8_t> bytes;

private:
    static int tableBits(size_t entries)
    {
        int s = 0;
        while ((size_t(2) << s) < entries)
            ++s;
        return s;
    }
    void word(int v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    void table(std::vector<uint32_t> t)
    {
        if (t.empty())
            return;
        t.resize(size_t(2) << tableBits(t.size()), 0);
        for (uint32_t rgb : t) {
            bytes.push_back(uint8_t(rgb >> 16));
            bytes.push_back(uint8_t(rgb >> 8));
            bytes.push_back(uint8_t(rgb));
        }
    }
};

inline QString writeFile(const QString& path, const std::vector<uint8_t>& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path;
}

inline std::vector<uint8_t> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

} // namespace gif_test

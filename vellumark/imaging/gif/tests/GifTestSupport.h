/*
 * Gives the reader and writer tests a common ground for their pictures. GifBuilder appends header,
 * blocks and image data to one byte vector in call order, and done() closes the file. decodeOurs
 * turns such bytes into a picture that the tests read from the top left, and normalised brings
 * ImageMagick's pixels into a form that can be compared with it. The builder does not check what
 * it is given, so that tests can also make damaged files.
 */
#pragma once
// Helpers of the GIF tests: pictures in the bitmap's memory layout, GIF
// files built block by block, and decoding with our reader.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "testing/ImageTools.h"
#include "vellumark/imaging/tests/CodecPictures.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"

namespace gif_test {

using codec_test::Decoded;
using codec_test::makePicture;
using codec_test::Picture;

// Parser and target are new for each call, so nothing carries over from one file to the next.
inline Decoded decodeOurs(const std::vector<uint8_t>& gif)
{
    vellumark::cGIFparser parser;
    vellumark::MemoryDecodeTarget target;
    const bool answer = parser.ParseGIF(gif, target);
    return codec_test::topDown(answer, target);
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
        // Exactly six characters are read, so the signature must have at least that many.
        for (int i = 0; i < 6; ++i)
            bytes.push_back(uint8_t(signature[i]));
        word(screenWidth);
        word(screenHeight);
        // Without a table the flag byte is 0 and no entries follow; four colours give 0x81.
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
    // With the flag clear the index is still written, which lets a test show that it is then
    // ignored.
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
        // Bit 7 announces a local table and bit 6 interlacing: four local colours in an interlaced
        // image give 0xC1.
        bytes.push_back(uint8_t((localTable.empty() ? 0 : 0x80 | tableBits(localTable.size())) | (interlaced ? 0x40 : 0)));
        table(localTable);
        bytes.push_back(uint8_t(codeSize));
        // The encoder appends to the same vector, so the code size byte has to be there first, and
        // nothing else may be pushed before finish().
        vellumark::GifLzwEncoder encoder(bytes, codeSize);
        std::vector<int> order;
        if (interlaced) {
            // The four interlace passes as first row and step. For a height of 10 they give the
            // rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < height; ++y)
                order.push_back(y);
        }
        // The rows run on in a single code stream; `indexes` must hold at least width x height
        // values.
        for (int y : order)
            encoder.add(std::span<const uint8_t>(indexes.data() + size_t(y) * size_t(width), size_t(width)));
        encoder.finish();
        return *this;
    }
    std::vector<uint8_t> done()
    {
        // Each call adds a trailer, so call it once, at the end.
        bytes.push_back(0x3B);
        return bytes;
    }
    std::vector<uint8_t> bytes;

private:
    static int tableBits(size_t entries)
    {
        // Finds the size field of a colour table, where s stands for 2^(s + 1) entries: 2 give 0,
        // 4 give 1 and 5 give 2.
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
        // The format knows only table sizes that are powers of two, so the rest is filled with
        // black: three colours become four entries.
        t.resize(size_t(2) << tableBits(t.size()), 0);
        for (uint32_t rgb : t) {
            // Entries come as 0xRRGGBB and are stored red first.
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
    // Handing the path back lets a test write the file and name it in one expression.
    return path;
}

inline std::vector<uint8_t> readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty vector.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return {b.begin(), b.end()};
}

} // namespace gif_test

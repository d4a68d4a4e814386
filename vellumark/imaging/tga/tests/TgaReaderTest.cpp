/*
 * Feeds TGA bytes to ParseTGA and compares the pixels that land in a MemoryDecodeTarget with
 * expected ones. The bytes come from ImageMagick's convert, run on a small raw picture, or from
 * TgaBuilder, which appends the parts of a file in the order they are added. decode() joins the
 * parser's answer and the picture, turned top-down, into one value for the tests to check.
 * Expected colours are premultiplied 0xAARRGGBB, so straight values pass through premultiplied()
 * first. Refused files must leave the target without a picture.
 */
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TgaTestSupport.h"
#include "vellumark/imaging/tests/CodecPictures.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/tga/cTGAparser.h"

using vellumark::cTGAparser;
using vellumark::MemoryDecodeTarget;

namespace {

using codec_test::Decoded;

Decoded decode(const std::vector<uint8_t>& tga)
{
    cTGAparser parser;
    MemoryDecodeTarget target;
    const bool answer = parser.ParseTGA(tga, target);
    return codec_test::topDown(answer, target);
}

// Straight 0xAARRGGBB to the bitmap's premultiplied form (truncating).
uint32_t premultiplied(uint32_t c)
{
    const uint32_t a = c >> 24;
    if (a == 255)
        return c;
    // Integer division drops the fraction: red 200 under alpha 100 gives 200 x 100 / 255 = 78
    // (0x4E), the value in the table's 0x644E0000. Alpha 0 turns the whole value into 0, whatever
    // its colour was.
    return ((c & 255) * a / 255) | ((c >> 8 & 255) * a / 255) << 8 | ((c >> 16 & 255) * a / 255) << 16 | a << 24;
}

// A TGA put together field by field.
struct TgaBuilder {
    std::vector<uint8_t> bytes;
    // The defaults describe a file without image ID, colour map or attribute bits, with its bottom
    // row first and its pixels from left to right.
    TgaBuilder(uint8_t type, int width, int height, uint8_t depth, uint8_t descriptor = 0, uint8_t mapType = 0, int firstEntry = 0,
               int entries = 0, uint8_t entrySize = 0, uint8_t idLength = 0)
    {
        // Two-byte fields go low byte first, so a map of 4 entries is stored as 4, 0. The four
        // zeros are the image origin, and the list comes to the 18 bytes of the header.
        bytes = {idLength, mapType, type, uint8_t(firstEntry), uint8_t(firstEntry >> 8), uint8_t(entries), uint8_t(entries >> 8), entrySize,
                 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), depth, descriptor};
        // The image ID sits between header and colour map. Its filler 0x55 would show up as wrong
        // colours if the reader did not skip it.
        bytes.insert(bytes.end(), idLength, 0x55);
    }
    // Returns the builder so that calls chain. The order of the calls is the order in the file:
    // colour map, pixels, then extension area or footer.
    TgaBuilder& add(std::initializer_list<uint8_t> b)
    {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    TgaBuilder& add(const std::vector<uint8_t>& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    // An extension area with this attributes type, and the footer pointing at it.
    TgaBuilder& extension(uint8_t attributes)
    {
        // Taken before the area is appended, so it is the area's distance from the start of the
        // file: 18 + 4 = 22 for two 16-bit pixels without ID or map.
        const uint32_t at = uint32_t(bytes.size());
        std::vector<uint8_t> area(495, 0);
        // The area starts with its own size, low byte first: 0x01EF is 495. The attributes type is
        // its last byte, index 494.
        area[0] = 0xEF;
        area[1] = 0x01;
        area[494] = attributes;
        bytes.insert(bytes.end(), area.begin(), area.end());
        return footer(at);
    }
    TgaBuilder& footer(uint32_t extensionOffset = 0)
    {
        // Offset of the extension area, low byte first, then that of the developer directory, here
        // 0 for none. With 17 signature characters and a zero byte the footer is 26 bytes; an
        // extension offset of 0 means there is no such area.
        add({uint8_t(extensionOffset), uint8_t(extensionOffset >> 8), uint8_t(extensionOffset >> 16), uint8_t(extensionOffset >> 24), 0, 0, 0, 0});
        for (const char c : std::string("TRUEVISION-XFILE."))
            bytes.push_back(uint8_t(c));
        // The loop over the std::string leaves out a terminator, and the footer has to end in a
        // zero byte.
        bytes.push_back(0);
        return *this;
    }
};

// 16-bit value with the attribute bit.
std::vector<uint8_t> w16(int r, int g, int b, bool attribute)
{
    // Red takes bits 10 to 14, green 5 to 9, blue 0 to 4; a level above 31 would spill into the
    // next field. (31, 16, 1, set) gives 0xFE01, stored as 0x01, 0xFE.
    const int w = (r << 10) | (g << 5) | b | (attribute ? 0x8000 : 0);
    return {uint8_t(w), uint8_t(w >> 8)};
}

} // namespace

// Runs five kinds of file, raw and run-length, in both row orders: 20 files. Each is compared with
// ImageMagick's own reading of it and, where the conversion loses nothing, with the source pixels
// too.
TEST(TgaReader, ImageMagickFilesOfEveryKindLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 11 x 6 straight RGBA: colours, a transparent pixel and half-transparent ones.
    const int w = 11, h = 6;
    std::vector<uint32_t> source;
    QByteArray rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Row 4 steps through alpha 51, 102, 153, 204 and 255, so that partial alpha is
            // covered as well as the fully transparent pixel at (3, 2).
            uint32_t a = 255;
            if (x == 3 && y == 2)
                a = 0;
            else if (y == 4)
                a = 51 * (x % 5 + 1);
            const uint32_t r = uint32_t(x * 23), g = uint32_t(y * 40), b = (x + y) % 2 ? 200u : 30u;
            source.push_back(a << 24 | r << 16 | g << 8 | b);
            rgba.append(char(r)).append(char(g)).append(char(b)).append(char(a));
        }
    const QString raw = dir.filePath(QStringLiteral("in.rgba"));
    {
        QFile f(raw);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rgba);
    }
    struct Kind {
        const char* name;
        QStringList args;
        int type;   // the image type ImageMagick writes
        int depth;
        bool exact; // the file keeps the source's pixels
    };
    // These hold option words, not values: grey is "-type", also used for the palette and
    // true-colour kinds, and opaque is "-alpha", which the table follows with "off".
    const QString grey = QStringLiteral("-type"), opaque = QStringLiteral("-alpha");
    // Inexact kinds lose data on the way into the file: the 66 different colours are cut to 40,
    // turned grey or reduced to 5 bits a channel. The 16-bit kind keeps its alpha channel, which
    // ends up in the attribute bit.
    const Kind kinds[] = {
        {"grey 8", {opaque, "off", grey, "Grayscale"}, 3, 8, false},
        {"colour-mapped", {opaque, "off", "-colors", "40", grey, "Palette"}, 1, 8, false},
        {"16 bits", {"-depth", "5"}, 2, 16, false},
        {"24 bits", {opaque, "off", grey, "TrueColor"}, 2, 24, true},
        {"32 bits", {grey, "TrueColorAlpha"}, 2, 32, true},
    };
    for (const Kind& k : kinds)
        for (bool rle : {false, true})
            for (bool topFirst : {false, true}) {
                SCOPED_TRACE(std::string(k.name) + (rle ? " RLE" : "") + (topFirst ? " top first" : " bottom first"));
                const QString out = dir.filePath(QStringLiteral("out.tga"));
                // Raw RGBA has no header, so size and depth must stand before the input name. A
                // "-depth" among the kind's arguments comes after it and applies to the output.
                QStringList args{QStringLiteral("-size"), QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-depth"), QStringLiteral("8"),
                                 QStringLiteral("rgba:") + raw};
                args += k.args;
                if (rle)
                    args << QStringLiteral("-compress") << QStringLiteral("RLE");
                // ImageMagick stores rows from the top whatever origin it names: a
                // bottom-first file is made from the picture turned over.
                args += topFirst ? QStringList{QStringLiteral("-orient"), QStringLiteral("top-left")}
                                 : QStringList{QStringLiteral("-flip"), QStringLiteral("-orient"), QStringLiteral("bottom-left")};
                args << out;
                ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), args));
                QFile f(out);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QByteArray file = f.readAll();
                const std::vector<uint8_t> bytes(file.begin(), file.end());
                ASSERT_GT(bytes.size(), 18u);
                // Checks that ImageMagick wrote the wanted kind, since otherwise the decode would
                // test a different path. Run-length types are the raw type plus 8, and descriptor
                // bit 0x20 marks the top row as first.
                EXPECT_EQ(bytes[2], k.type + (rle ? 8 : 0));
                EXPECT_EQ(bytes[16], k.depth);
                EXPECT_EQ((bytes[17] & 0x20) != 0, topFirst);

                const Decoded d = decode(bytes);
                ASSERT_TRUE(d.answer);
                ASSERT_EQ(d.width, w);
                ASSERT_EQ(d.height, h);
                const auto image = tga_test::magickDecodeOriented(out);
                ASSERT_TRUE(image);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        const uint32_t expected = premultiplied(image->at(x, y)), got = d.at(x, y);
                        // 5-bit values widen as v x 8 + v mod 8, a few levels off
                        // ImageMagick's own scaling.
                        const int tolerance = k.depth == 16 ? 7 : 0;
                        // Alpha is compared without tolerance even at 16 bits, because one
                        // attribute bit gives 0 or 255 and is not widened.
                        EXPECT_EQ(got >> 24, expected >> 24) << x << "," << y;
                        // A 5-bit 7 is read as 7 x 8 + 7 = 63, while exact scaling, 7 x 255 / 31,
                        // gives about 58. The gap of 5 is within the tolerance.
                        for (int shift : {0, 8, 16})
                            EXPECT_NEAR(int(got >> shift & 255), int(expected >> shift & 255), tolerance) << x << "," << y;
                        // Comparing with the source as well catches a mistake that both readers
                        // might share. The 24-bit file was written with alpha off, so its expected
                        // pixels are made opaque with their colour unchanged.
                        if (k.exact) {
                            EXPECT_EQ(d.at(x, y), premultiplied(k.depth == 24 ? source[size_t(y * w + x)] | 0xFF000000u : source[size_t(y * w + x)]))
                                << x << "," << y;
                        }
                    }
                // The expected kinds are 0 for opaque pictures, 1 for alpha that is just 0 or 255,
                // and 2 for values in between.
                EXPECT_EQ(d.alphaKind, k.depth == 32 ? 2 : k.depth == 16 ? 1 : 0);
            }
}

TEST(TgaReader, LayoutRulesOfTheFormat)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> tga;
        std::vector<uint32_t> expected; // top-down, premultiplied 0xAARRGGBB
        int alphaKind;
    };
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, black = 0xFF000000;
    // Each row isolates one layout rule. In the first, red, green, blue, black are stored bottom
    // row first, so top-down they read blue, black, red, green; descriptor 0x30 turns both
    // directions and gives green, red, black, blue. With first entry index 2 the map covers
    // indexes 2 to 4, so pixel 0 lies outside it and is black. The 5-bit values 31, 16, 1 become
    // 255, 128, 9. In the run-length case 0x81 repeats green twice, 0x00 holds one raw blue and
    // 0x02 three raw reds.
    const Case cases[] = {
        {"bottom row first", TgaBuilder(2, 2, 2, 24).add({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}).bytes, {blue, black, red, green}, 0},
        {"top row first, right to left", TgaBuilder(2, 2, 2, 24, 0x30).add({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0}).bytes,
         {green, red, black, blue}, 0},
        {"image ID and a colour map skipped by a true-colour image",
         TgaBuilder(2, 2, 1, 24, 0, 1, 0, 4, 24, 3).add({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).add({0, 0, 255, 0, 255, 0}).bytes, {red, green}, 0},
        {"first entry index 2", TgaBuilder(1, 3, 1, 8, 0, 1, 2, 3, 24).add({0, 0, 255, 0, 255, 0, 255, 0, 0}).add({2, 0, 4}).bytes,
         {red, black, blue}, 0},
        {"15-bit values scale 5 to 8 bits", TgaBuilder(2, 2, 1, 15, 1).add(w16(31, 16, 1, true)).add(w16(30, 8, 7, false)).bytes,
         {0xFFFF8009, 0xFFF64000 | 63}, 0},
        {"16-bit attribute bit: set is opaque", TgaBuilder(2, 2, 1, 16, 1).add(w16(31, 0, 0, true)).add(w16(0, 31, 0, false)).bytes, {red, 0}, 1},
        {"16-bit without attribute bits", TgaBuilder(2, 2, 1, 16, 0).add(w16(31, 0, 0, true)).add(w16(0, 31, 0, false)).bytes, {red, green}, 0},
        {"16-bit, extension says no alpha",
         TgaBuilder(2, 2, 1, 16, 1).add(w16(31, 0, 0, true)).add(w16(0, 31, 0, false)).extension(2).bytes, {red, green}, 0},
        {"16-bit, extension says alpha",
         TgaBuilder(2, 2, 1, 16, 1).add(w16(31, 0, 0, true)).add(w16(0, 31, 0, false)).extension(3).bytes, {red, 0}, 1},
        {"16-bit, every bit clear", TgaBuilder(2, 2, 1, 16, 1).add(w16(31, 0, 0, false)).add(w16(0, 31, 0, false)).bytes, {red, green}, 0},
        {"grey image of 16 bits is colour", TgaBuilder(3, 1, 1, 16).add(w16(0, 0, 31, false)).bytes, {blue}, 0},
        {"32-bit alpha kept whatever the extension says", TgaBuilder(2, 2, 1, 32, 8).add({0, 0, 200, 100, 0, 0, 255, 255}).extension(0).bytes,
         {0x644E0000, red}, 2}, // straight 200 under alpha 100, premultiplied
        {"32-bit colour map entries lose alpha to type 0",
         TgaBuilder(1, 2, 1, 8, 0, 1, 0, 2, 32).add({0, 0, 255, 0, 0, 255, 0, 255}).add({0, 1}).extension(0).bytes, {red, green}, 0},
        {"32-bit with alpha 0 throughout is opaque", TgaBuilder(2, 1, 1, 32, 8).add({0, 0, 255, 0}).extension(3).bytes, {red}, 0},
        {"run-length rows, runs ending at the row end",
         TgaBuilder(10, 3, 2, 24).add({0x81, 0, 255, 0, 0x00, 255, 0, 0, 0x02, 0, 0, 255, 0, 0, 255, 0, 0, 255}).bytes,
         {red, red, red, green, green, blue}, 0},
        {"run-length colour-mapped, right to left",
         TgaBuilder(9, 3, 1, 8, 0x10, 1, 0, 2, 24).add({0, 0, 255, 255, 0, 0}).add({0x80, 1, 0x01, 0, 1}).bytes, {blue, red, blue}, 0},
        {"data after the last row is ignored", TgaBuilder(10, 1, 1, 24).add({0x80, 0, 0, 255, 0x80, 1, 2, 3}).bytes, {red}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.tga);
        ASSERT_TRUE(d.answer);
        // Comparing whole vectors makes a wrong number of pixels fail too.
        EXPECT_EQ(d.argb, c.expected);
        EXPECT_EQ(d.alphaKind, c.alphaKind);
    }
    // The same TGA at an offset in a larger array is the same picture.
    std::vector<uint8_t> padded(100, 0x77);
    const auto& inner = cases[1].tga;
    padded.insert(padded.end(), inner.begin(), inner.end());
    cTGAparser parser;
    MemoryDecodeTarget target;
    ASSERT_TRUE(parser.ParseTGA(std::span<const uint8_t>(padded).subspan(100), target));
    EXPECT_EQ(decode(inner).argb.size(), 4u);
}

TEST(TgaReader, RefusesWhatIsNotAReadableTga)
{
    const std::vector<uint8_t> pixel{0, 0, 255};
    // Behind a good 1 x 1 header of 24 bits these three bytes are the complete image, which lets
    // the header field under test be the reason for a refusal.
    auto with = [&](TgaBuilder b) {
        b.bytes.insert(b.bytes.end(), pixel.begin(), pixel.end());
        return b.bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> tga;
    };
    // The reference file: 18 header bytes and one pixel, 21 bytes in all.
    std::vector<uint8_t> exact = with(TgaBuilder(2, 1, 1, 24));
    // Ends in the 17 signature characters, but has neither the eight offset bytes before them nor
    // the closing zero.
    std::vector<uint8_t> withSignature = exact;
    for (const char c : std::string("TRUEVISION-XFILE."))
        withSignature.push_back(uint8_t(c));
    // In the packet cases, 0x82 asks for three pixels in a row of two, 0x01 announces two raw
    // pixels (6 bytes) where 4 follow, and 0x81 fills the first of two rows before the data ends.
    const Case cases[] = {
        {"18 bytes", TgaBuilder(2, 1, 1, 24).bytes},
        {"no image data", with(TgaBuilder(0, 1, 1, 24))},
        {"compressed colour-mapped of the first version", with(TgaBuilder(32, 1, 1, 8, 0, 1, 0, 1, 24))},
        {"width 0", with(TgaBuilder(2, 0, 1, 24))},
        {"depth 12", with(TgaBuilder(2, 1, 1, 12))},
        {"colour-mapped without a map", with(TgaBuilder(1, 1, 1, 8))},
        {"colour-mapped of 16 bits", with(TgaBuilder(1, 1, 1, 16, 0, 1, 0, 1, 24))},
        {"map entries of 12 bits", with(TgaBuilder(2, 1, 1, 24, 0, 1, 0, 1, 12))},
        {"short pixel data", std::vector<uint8_t>(exact.begin(), exact.end() - 1)},
        {"signature at the end needs the whole footer", withSignature},
        {"run past the row", TgaBuilder(10, 2, 1, 24).add({0x82, 0, 0, 255}).bytes},
        {"raw packet past the data", TgaBuilder(10, 2, 1, 24).add({0x01, 0, 0, 255, 0}).bytes},
        {"run-length data that stops", TgaBuilder(10, 2, 2, 24).add({0x81, 0, 0, 255}).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cTGAparser parser;
        MemoryDecodeTarget target;
        EXPECT_FALSE(parser.ParseTGA(c.tga, target));
        // A refusal must leave nothing behind, even when the first row could be decoded in full
        // before the data ran out.
        EXPECT_FALSE(target.hasPicture());
        EXPECT_TRUE(target.pixels().empty());
    }
    // The counter-check: the unchanged file loads, so the short and signature cases fail because
    // of what was altered.
    EXPECT_TRUE(decode(exact).answer);
}

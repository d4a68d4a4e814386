/*
 * Checks GIF writing from single steps up to whole files. Pictures go through write(), which calls
 * EncodeGIF and reads the code size and the transparent index back from the bytes, and the result
 * is decoded again with our reader. The palette steps are also called directly on a parser whose
 * pixel map is filled by hand. Finally ImageMagick and giflib read the same files, so that a
 * mistake shared by our writer and reader cannot hide.
 */
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GifTestSupport.h"

using namespace gif_test;
using vellumark::cGIFparser;

namespace {

// What one save gave, together with the two header values that the tests compare. The last two
// fields keep their defaults when the save fails.
struct Written {
    bool ok = false;
    bool reduced = false;
    std::vector<uint8_t> gif;
    int bits = 0;           // S, from the screen descriptor
    int transparent = -1;   // index of the graphic control extension
};

Written write(const Picture& p, bool adaptive = true, uint8_t tolerance = 0)
{
    cGIFparser parser;
    Written w;
    // EncodeGIF takes the wish for an adaptive palette and returns through the same variable
    // whether the colours were reduced.
    w.reduced = adaptive;
    w.ok = parser.EncodeGIF(p.view(), w.reduced, tolerance, w.gif);
    if (w.ok) {
        // Byte 10 holds the screen flags, whose low three bits are S - 1: 0x81 gives 2.
        w.bits = (w.gif[10] & 7) + 1;
        // The header's 13 bytes are followed by 2^S entries of three bytes, so for S = 2 the next
        // block starts at 25.
        const size_t gce = 13 + size_t(3 << w.bits);
        // 0x21 here means the writer put a control block before the image; its index is the
        // seventh byte. Otherwise the image follows at once and the index stays -1.
        if (w.gif[gce] == 0x21)
            w.transparent = w.gif[gce + 6];
    }
    return w;
}

// n distinct opaque colours in a row, then one transparent pixel or one
// more of the first colour.
Picture distinct(int n, bool withTransparent)
{
    // An odd factor keeps the colours apart and distinct.
    return makePicture(n + 1, 1,
                       [=](int x, int) { return x == n ? (withTransparent ? 0u : 0xFF000000u) : 0xFF000000u | (uint32_t(x) * 0x9E3779B1u & 0xFFFFFF); });
}

// giflib's view of our file: the colour of each pixel (0 where transparent).
std::vector<uint32_t> giflibColours(const QString& path)
{
    // The tool runs twice: -r gives the bare pixel indexes and -c the colour table as text.
    const auto raw = testing_support::runImageTool(QStringLiteral("giftext"), {QStringLiteral("-r"), path});
    const auto text = testing_support::runImageTool(QStringLiteral("giftext"), {QStringLiteral("-c"), path});
    // If either run fails the result is empty, so the comparison in the test fails instead of
    // passing unnoticed.
    if (!raw || !text)
        return {};
    std::vector<uint32_t> map(256, 0);
    static const QRegularExpression entry(QStringLiteral("(\\d+): ([0-9a-f]{2})h ([0-9a-f]{2})h ([0-9a-f]{2})h"));
    for (auto it = entry.globalMatch(QString::fromLatin1(*text)); it.hasNext();) {
        const auto m = it.next();
        // The mask keeps the number from the text within the 256 places of the map.
        map[size_t(m.captured(1).toInt()) & 255] =
            0xFF000000u | m.captured(2).toUInt(nullptr, 16) << 16 | m.captured(3).toUInt(nullptr, 16) << 8 | m.captured(4).toUInt(nullptr, 16);
    }
    static const QRegularExpression trans(QStringLiteral("Transparent Index: (\\d+)"));
    const auto t = trans.match(QString::fromLatin1(*text));
    std::vector<uint32_t> out;
    for (const char c : *raw) {
        // char may be signed, so without the cast an index above 127 would turn negative.
        const int index = uint8_t(c);
        // An index counts as transparent only if the text also says that transparency is on.
        out.push_back(t.hasMatch() && QString::fromLatin1(*text).contains(QStringLiteral("Transparency on: yes")) && index == t.captured(1).toInt()
                          ? 0
                          : map[size_t(index)]);
    }
    return out;
}

} // namespace

TEST(GifWriter, OnePixelGivesTheWorkedBytes)
{
    const Written w = write(makePicture(1, 1, [](int, int) { return 0xFF336699u; }));
    ASSERT_TRUE(w.ok);
    // One colour still gives S = 2, so the flag byte is 0x81 and three black entries follow 0x33,
    // 0x66, 0x99. The codes 4, 0, 5 at 3 bits make 4 + (0 << 3) + (5 << 6) = 0x144, stored as
    // 0x44, 0x01.
    const std::vector<uint8_t> expected{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x81, 0, 0, 0x33, 0x66, 0x99, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    EXPECT_EQ(w.gif, expected);
    EXPECT_FALSE(w.reduced);
}

TEST(GifWriter, PaletteChoiceAndTransparentEntry)
{
    struct Case {
        const char* name;
        Picture picture;
        bool adaptive;
        bool reduced;
        int bits;
        int transparent; // -2: some index (after a reduction)
    };
    // Three colours and one transparent pixel at (1, 1) make four entries, which just fit S = 2
    // with the transparent one at index 3.
    const Picture fourWithHole = makePicture(2, 2, [](int x, int y) { return x + y == 2 ? 0u : 0xFF000000u | uint32_t(x * 100 + y * 50); });
    // The first four cases stand on both sides of the limit: 256 colours fit alone, but only 255
    // fit beside a transparent entry. In distinct(256, false) the extra last pixel repeats the
    // first colour and adds none. When every pixel has alpha 0, the transparent entry is the only
    // one and gets index 0.
    const Case cases[] = {
        {"256 opaque colours", distinct(256, false), true, false, 8, -1},
        {"257 opaque colours", distinct(257, false), true, true, 8, -1},
        {"255 colours and transparency", distinct(255, true), true, false, 8, 255},
        {"256 colours and transparency", distinct(256, true), true, true, 8, -2},
        {"fixed palette asked for", distinct(300, false), false, true, 8, -1},
        {"fixed palette with transparency", distinct(300, true), false, true, 8, 247},
        {"four entries with the transparent one", fourWithHole, true, false, 2, 3},
        {"alpha 0 throughout", makePicture(3, 2, [](int, int) { return 0u; }), true, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = write(c.picture, c.adaptive);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.reduced, c.reduced);
        EXPECT_EQ(w.bits, c.bits);
        // How many colours the octree leaves is not fixed, so only a lower bound is checked for
        // its transparent index.
        if (c.transparent == -2)
            EXPECT_GE(w.transparent, 200);
        else
            EXPECT_EQ(w.transparent, c.transparent);
        const Decoded d = decodeOurs(w.gif);
        ASSERT_TRUE(d.picture);
        // Only pictures that kept their own colours can be compared exactly; the top row is enough
        // for that here.
        if (!c.reduced) {
            for (int x = 0; x < c.picture.width; ++x) {
                // The top row is the last one in memory, because the picture is stored bottom row
                // first.
                const uint8_t* p = &c.picture.bits[size_t(c.picture.height - 1) * size_t(c.picture.width) * 4 + size_t(x) * 4];
                // Alpha is 0 or 255 in all these pictures, so the stored bytes are already the
                // plain colours.
                const uint32_t expected = p[3] == 0 ? 0 : 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                EXPECT_EQ(d.at(x, 0), expected) << x;
            }
        }
    }
}

TEST(GifWriter, PixelMapOctreeAndFixedPalette)
{
    cGIFparser parser;
    // Premultiplied 64 under alpha 128 is red 127; below the tolerance is transparent.
    Picture p = makePicture(4, 1, [](int, int) { return 0u; });
    // Bytes are blue, green, red, alpha. The second pixel lies just under the tolerance of 128
    // used first, and the last is transparent although its colour bytes are set.
    const uint8_t px[4][4] = {{0, 0, 64, 128}, {0, 0, 60, 127}, {1, 2, 3, 255}, {9, 9, 9, 0}};
    std::memcpy(p.bits.data(), px, sizeof px);
    parser.BuildPixelMap(p.view(), 128);
    // 64 * 255 / 128 is 127 after cutting the fraction. Red takes the low byte of a cell, so blue
    // 1, green 2, red 3 become 0x010203.
    EXPECT_EQ(parser.PixelMap, (std::vector<int32_t>{127, -1, 3 | 2 << 8 | 1 << 16, -1}));
    parser.BuildPixelMap(p.view(), 255);
    EXPECT_EQ(parser.PixelMap[2], 3 | 2 << 8 | 1 << 16); // alpha 255 is always a colour
    parser.BuildPixelMap(p.view(), 0);
    // With tolerance 0 the pixel of alpha 127 is kept, with red 60 * 255 / 127 = 120.
    EXPECT_EQ(parser.PixelMap[1], 60 * 255 / 127);

    // The first split of 0..255 is at 128: 128 goes low, 129 high.
    parser.AlphaKind = 0;
    // The map is filled directly, so only the palette step is tested. A depth of 1 allows a single
    // split, and the two reds fall on either side of it.
    parser.PixelMap = {128, 129};
    ASSERT_TRUE(parser.BuildAdaptivePalette(1));
    EXPECT_EQ(parser.ColorCount, 2);
    // All three values belong to the low half and share one leaf, whose colour is their mean with
    // the fraction cut.
    parser.PixelMap = {127, 128, 128};
    ASSERT_TRUE(parser.BuildAdaptivePalette(1));
    EXPECT_EQ(parser.ColorCount, 1);
    EXPECT_EQ(parser.ColorList[0], 127); // (127 + 128 + 128) / 3
    // Many colours come down to at most 255 leaves and the transparent entry.
    parser.AlphaKind = 1;
    parser.PixelMap.clear();
    for (int i = 0; i < 5000; ++i)
        parser.PixelMap.push_back(int32_t(uint32_t(i) * 0x9E3779B1u & 0xFFFFFF));
    ASSERT_TRUE(parser.BuildAdaptivePalette(6));
    EXPECT_LE(parser.ColorCount, 256);
    EXPECT_GT(parser.ColorCount, 200);

    // Entries 0 to 215 are a 6 x 6 x 6 colour cube with steps of 51, blue changing fastest, so
    // entry 1 is blue 51 and entry 215 is white. The other 32 begin with the grey 0x080808.
    // AlphaKind is still 1, and the count is 248 all the same, which puts the transparent entry at
    // 247 in the test above.
    parser.BuildFixedPalette();
    EXPECT_EQ(parser.ColorCount, 248);
    EXPECT_EQ(parser.ColorList[215], 0xFFFFFF);
    EXPECT_EQ(parser.ColorList[216], 0x080808);
    EXPECT_EQ(parser.ColorList[1], 51 << 16);
}

TEST(GifWriter, ImageMagickAndGiflibReadOurFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        Picture picture;
        bool exact;
    };
    uint32_t seed = 7;
    auto rnd = [&] { return seed = seed * 1664525u + 1013904223u; };
    std::vector<uint32_t> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(0xFF000000u | (rnd() >> 8));
    std::vector<uint32_t> noise;
    // Every fifth pixel draws from the first 7 colours only, the others from all 256. The noise
    // compresses badly, so the code table fills up again and again over the 51000 pixels.
    for (int i = 0; i < 300 * 170; ++i)
        noise.push_back(palette[(rnd() >> 20) % (i % 5 ? 256 : 7)]);
    // The disc spans 17 columns and its colour depends on x alone, so it fits an exact palette.
    // Each gradient has thousands of colours and must be reduced.
    const Case cases[] = {
        {"transparent shapes",
         makePicture(33, 21, [](int x, int y) { return (x - 16) * (x - 16) + (y - 10) * (y - 10) < 80 ? 0xFF20A0E0u - uint32_t(x) : 0u; }), true},
        {"256 colours, many table clears", makePicture(300, 170, [&](int x, int y) { return noise[size_t(y * 300 + x)]; }), true},
        {"gradient reduced", makePicture(120, 90, [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40; }), false},
        {"half-transparent gradient reduced",
         makePicture(64, 64, [](int x, int y) { return uint32_t(x < 32 ? 0xFF : 0x90) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4); }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = write(c.picture);
        ASSERT_TRUE(w.ok);
        const QString path = writeFile(dir.filePath(QStringLiteral("out.gif")), w.gif);
        const Decoded ours = decodeOurs(w.gif);
        ASSERT_TRUE(ours.picture);
        const auto magick = testing_support::magickDecode(path);
        ASSERT_TRUE(magick);
        // Both outside readers must agree with ours pixel by pixel, also for reduced palettes,
        // since all three read the same file.
        EXPECT_EQ(normalised(*magick), ours.argb);
        EXPECT_EQ(giflibColours(path), ours.argb);
        // Exact palettes keep every colour; reduced ones stay close.
        int worst = 0;
        for (int y = 0; y < c.picture.height; ++y)
            for (int x = 0; x < c.picture.width; ++x) {
                // The decoded picture counts rows from the top and the source from the bottom,
                // hence height - 1 - y.
                const uint8_t* p = &c.picture.bits[(size_t(c.picture.height - 1 - y) * size_t(c.picture.width) + size_t(x)) * 4];
                const uint32_t got = ours.at(x, y);
                // At tolerance 0 a pixel of alpha 0 must come back transparent; it has no colour
                // to measure and would divide by zero below.
                if (p[3] == 0) {
                    EXPECT_EQ(got, 0u);
                    continue;
                }
                // Source bytes are premultiplied, so the colour is recovered first: 72 under alpha
                // 144 gives 127.
                const int r = p[2] * 255 / p[3], g = p[1] * 255 / p[3], b = p[0] * 255 / p[3];
                worst = std::max({worst, std::abs(r - int(got >> 16 & 255)), std::abs(g - int(got >> 8 & 255)), std::abs(b - int(got & 255))});
            }
        // The bound holds for the worst single channel of any pixel, not for an average.
        EXPECT_LE(worst, c.exact ? 0 : 16);
    }
}

TEST(GifWriter, SizesBeyondSixteenBitsAreRefused)
{
    cGIFparser parser;
    // One more than a 16-bit field can hold; 65536 would be written as 0.
    const Picture wide = makePicture(65536, 1, [](int, int) { return 0xFF000000u; });
    bool adaptive = true;
    // Starts with a byte in it to show that a refused save also empties the output.
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(parser.EncodeGIF(wide.view(), adaptive, 0, out));
    EXPECT_TRUE(out.empty());
}

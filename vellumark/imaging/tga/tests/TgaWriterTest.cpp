/*
 * Builds small pictures in memory, saves them with BuildTGAStream and checks the bytes: header
 * fields, colour map, pixels, extension area and footer. The results are then read back, by
 * ParseTGA in one test and by ImageMagick in another, while PackRLERows is also tested directly
 * through its packet headers. Pictures are described top-down but hold premultiplied blue, green,
 * red, alpha with the bottom row first. The fixed offsets rely on map or pixels starting right
 * after the 18-byte header, as the writer stores no image ID.
 */
#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TgaTestSupport.h"
#include "vellumark/imaging/tests/CodecPictures.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/tga/cTGAparser.h"

using vellumark::cTGAparser;

namespace {

using codec_test::Picture;

// From premultiplied 0xAARRGGBB values given top-down.
template <typename F>
Picture makePicture(int w, int h, F argb)
{
    return codec_test::makePicture(w, h, argb, true);
}

std::vector<uint8_t> build(const Picture& p, bool premultiplied, bool compress, bool reduce)
{
    cTGAparser parser;
    std::vector<uint8_t> out;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
    // function has to return one.
    EXPECT_TRUE(parser.BuildTGAStream(out, p.view(), premultiplied, compress, reduce));
    return out;
}

// Treats the whole vector as one row of 4-byte pixels; the values serve just as patterns that are
// equal or different.
std::vector<uint8_t> packed(std::vector<uint32_t> row)
{
    std::vector<uint8_t> out;
    cTGAparser::PackRLERows(out, reinterpret_cast<const uint8_t*>(row.data()), 4, int32_t(row.size()), 1);
    return out;
}

// The packet headers of a packed row of 4-byte pixels.
std::vector<int> headers(const std::vector<uint8_t>& p)
{
    std::vector<int> h;
    for (size_t i = 0; i < p.size();) {
        h.push_back(p[i]);
        // Steps over a packet: a run holds one pixel, so 1 + 4 bytes; a raw packet holds its low
        // seven bits plus one pixels, so header 2 means 1 + 3 x 4 = 13 bytes.
        i += 1 + 4 * size_t(p[i] & 0x80 ? 1 : (p[i] & 127) + 1);
    }
    return h;
}

uint32_t footerOffset(const std::vector<uint8_t>& f)
{
    // The footer is the last 26 bytes and opens with the extension area's offset, low byte first;
    // 0 means there is none.
    const size_t at = f.size() - 26;
    return uint32_t(f[at]) | uint32_t(f[at + 1]) << 8 | uint32_t(f[at + 2]) << 16 | uint32_t(f[at + 3]) << 24;
}

} // namespace

TEST(TgaWriter, RunLengthPacketsStayWithinTheirRow)
{
    const uint32_t A = 1, B = 2, C = 3;
    // One raw pixel (0), a run of two (128 + 1 = 129), one raw pixel (0).
    EXPECT_EQ(headers(packed({A, B, B, C})), (std::vector<int>{0, 129, 0}));
    // A packet holds at most 128 pixels, so 130 equal ones split into 255 (a run of 128) and 129
    // (a run of 2). With 129 the pixel left over becomes a raw packet, 0.
    EXPECT_EQ(headers(packed(std::vector<uint32_t>(130, A))), (std::vector<int>{255, 129}));
    EXPECT_EQ(headers(packed(std::vector<uint32_t>(129, A))), (std::vector<int>{255, 0}));
    std::vector<uint32_t> different(130);
    for (size_t i = 0; i < different.size(); ++i)
        different[i] = uint32_t(i);
    EXPECT_EQ(headers(packed(different)), (std::vector<int>{127, 1}));
    // Two rows never share a packet.
    const std::vector<uint32_t> rows{A, A, A, A};
    std::vector<uint8_t> out;
    // Four equal pixels as two rows of two: a packer that ignored the row end would give a single
    // header, 131.
    cTGAparser::PackRLERows(out, reinterpret_cast<const uint8_t*>(rows.data()), 4, 2, 2);
    EXPECT_EQ(headers(out), (std::vector<int>{129, 129}));
}

TEST(TgaWriter, OutputKindsFollowThePicture)
{
    const uint32_t white = 0xFFFFFFFF, black = 0xFF000000;
    struct Case {
        const char* name;
        Picture picture;
        bool premultiplied, compress, reduce;
        int type, depth, descriptor, mapLength;
    };
    // Multiplying by an odd number is one-to-one modulo 2^24, so the n pixels have n different
    // colours.
    auto distinct = [](int n) {
        return makePicture(n, 1, [](int x, int) { return 0xFF000000u | uint32_t(x * 0x9E3779B1u & 0xFFFFFF); });
    };
    // Packing has to save bytes. Three different 24-bit pixels take 1 + 9 = 10 bytes against 9 raw
    // and stay raw; two equal and one other take 4 + 4 = 8 and are packed. Rows of two pixels stay
    // raw although a run would need 4 bytes instead of 6.
    const Case cases[] = {
        {"black and white reduced is grey", makePicture(4, 3, [&](int x, int y) { return (x + y) % 2 ? white : black; }), false, false, true, 3, 8, 0, 0},
        {"256 colours reduced", distinct(256), false, false, true, 1, 8, 0, 256},
        {"257 colours stay true colour", distinct(257), false, false, true, 2, 24, 0, 0},
        {"alpha ignores the reduction", makePicture(3, 1, [](int x, int) { return x ? 0xFF112233u : 0u; }), false, false, true, 2, 32, 8, 0},
        {"opaque with premultiplied allowed", distinct(5), true, false, false, 2, 24, 0, 0},
        {"one or two pixels wide never packed", makePicture(2, 4, [&](int, int) { return white; }), false, true, false, 2, 24, 0, 0},
        {"three different pixels do not pay", distinct(3), false, true, false, 2, 24, 0, 0},
        {"two equal pixels pay", makePicture(3, 1, [&](int x, int) { return x < 2 ? white : black; }), false, true, false, 10, 24, 0, 0},
        {"packed colour-mapped", makePicture(6, 2, [](int x, int) { return x < 3 ? 0xFF102030u : 0xFF405060u; }), false, true, true, 9, 8, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> f = build(c.picture, c.premultiplied, c.compress, c.reduce);
        EXPECT_EQ(f[2], c.type);
        EXPECT_EQ(f[16], c.depth);
        EXPECT_EQ(f[17], c.descriptor);
        EXPECT_EQ(f[1], c.mapLength ? 1 : 0);
        // The entry count takes two bytes, since a full map of 256 is stored as 0, 1.
        EXPECT_EQ(f[5] | f[6] << 8, c.mapLength);
        EXPECT_EQ(f[7], c.mapLength ? 24 : 0);
        // No picture here has both alpha and leave to stay premultiplied, so none gets an
        // extension area.
        EXPECT_EQ(footerOffset(f), 0u);
        EXPECT_EQ(std::string(f.end() - 18, f.end() - 1), "TRUEVISION-XFILE.");
        // What we write, we read back.
        cTGAparser parser;
        vellumark::MemoryDecodeTarget target;
        ASSERT_TRUE(parser.ParseTGA(f, target));
        // An exact match is possible because the pixels are opaque or all zero, so converting to
        // straight alpha and back rounds nothing.
        EXPECT_EQ(target.pixels(), c.picture.bits);
    }
    // The colour map is sorted by blue + 256 green + 65536 red.
    const std::vector<uint8_t> mapped = build(makePicture(3, 1, [](int x, int) { return (std::vector<uint32_t>{0xFF0000FF, 0xFF010000, 0xFF000100})[size_t(x)]; }),
                                              false, false, true);
    // The sort keys are 255 for the first pixel, 65536 for the second and 256 for the third, so
    // the map order is first, third, second and the indexes read 0, 2, 1.
    EXPECT_EQ(std::vector<uint8_t>(mapped.begin() + 18, mapped.begin() + 27), (std::vector<uint8_t>{255, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(std::vector<uint8_t>(mapped.begin() + 27, mapped.begin() + 30), (std::vector<uint8_t>{0, 2, 1}));
}

TEST(TgaWriter, AlphaStraightOrPremultiplied)
{
    // Stored as blue 64, green 32, red 16, alpha 128; then a transparent pixel.
    const Picture p = makePicture(2, 1, [](int x, int) { return x ? 0x00000000u : 0x80102040u; });
    const std::vector<uint8_t> straight = build(p, false, false, false);
    EXPECT_EQ(straight[17], 8);
    // Straight values are c x 255 / alpha, truncated: 64 x 255 / 128 = 127, 32 gives 63 and 16
    // gives 31.
    EXPECT_EQ(std::vector<uint8_t>(straight.begin() + 18, straight.begin() + 26), (std::vector<uint8_t>{127, 63, 31, 128, 0, 0, 0, 0}));
    EXPECT_EQ(straight.size(), 18u + 8 + 26);
    EXPECT_EQ(footerOffset(straight), 0u);

    const std::vector<uint8_t> kept = build(p, true, false, false);
    EXPECT_EQ(std::vector<uint8_t>(kept.begin() + 18, kept.begin() + 26), p.bits);
    ASSERT_EQ(kept.size(), 18u + 8 + 495 + 26);
    // The area follows the header and two 4-byte pixels, at 18 + 8 = 26, which is why it is read
    // from there below.
    EXPECT_EQ(footerOffset(kept), 18u + 8);
    const uint8_t* area = &kept[26];
    EXPECT_EQ(area[0] | area[1] << 8, 495);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(area + 426)), "Tessvan r32ivaVOD Uvore");
    EXPECT_EQ(area[467] | area[468] << 8, 3);
    EXPECT_EQ(area[469], 1);
    // Attributes type 4 marks premultiplied alpha in TGA 2.0.
    EXPECT_EQ(area[494], 4);
    // The stamp comes from the clock, so it can be checked for plausible ranges but not for exact
    // values.
    const int month = area[367], year = area[371] | area[372] << 8;
    EXPECT_GE(month, 1);
    EXPECT_LE(month, 12);
    EXPECT_GE(year, 2024);

    // Too wide for the format.
    cTGAparser parser;
    // Starts with one byte in it, so that an empty vector afterwards shows the refusal cleared it.
    std::vector<uint8_t> out{1};
    const Picture wide = makePicture(65536, 1, [](int, int) { return 0xFF000000u; });
    EXPECT_FALSE(parser.BuildTGAStream(out, wide.view(), false, false, false));
    EXPECT_TRUE(out.empty());
}

TEST(TgaWriter, ImageMagickReadsOurFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Colours repeat in groups of three across a row so that packing pays, and 3 reds by 5 greens
    // make 15 colours, well within a map.
    const Picture colours = makePicture(9, 5, [](int x, int y) { return 0xFF000000u | uint32_t(x / 3 % 3 * 100) << 16 | uint32_t(y * 60) << 8 | 0x33; });
    const Picture greys = makePicture(9, 5, [](int x, int y) { return 0xFF000000u | uint32_t(x / 3 * 60 + y) * 0x010101u; });
    const Picture photo = makePicture(40, 7, [](int x, int y) { return 0xFF000000u | uint32_t(x / 4 * 24) << 16 | uint32_t(y * 36) << 8 | uint32_t(x / 4 ^ y); });
    const Picture translucent = makePicture(9, 5, [](int x, int y) {
        // Row 2 is fully transparent; elsewhere the first four columns are opaque and the rest
        // have alpha 128. The channels below are scaled by this alpha, as premultiplied input
        // requires.
        const uint32_t a = y == 2 ? 0 : x < 4 ? 255 : 128;
        return a << 24 | (a * (x / 2 * 40) / 255) << 16 | (a * (y * 50) / 255) << 8 | a / 2;
    });
    struct Case {
        const char* name;
        const Picture& picture;
        bool reduce;
        int type;
    };
    const Case cases[] = {
        {"grey", greys, true, 3},
        {"colour-mapped", colours, true, 1},
        {"24 bits", photo, false, 2},
        {"32 bits straight", translucent, false, 2},
    };
    for (const Case& c : cases)
        for (bool rle : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (rle ? " RLE" : ""));
            const std::vector<uint8_t> f = build(c.picture, false, rle, c.reduce);
            // The low three bits are the type without the run-length flag 8, so 9, 10 and 11 count
            // as 1, 2 and 3.
            EXPECT_EQ(f[2] & 7, c.type);
            EXPECT_EQ((f[2] & 8) != 0, rle);
            const QString path = dir.filePath(QStringLiteral("ours.tga"));
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(reinterpret_cast<const char*>(f.data()), qint64(f.size()));
            // Closing flushes the data to disk before ImageMagick, a separate process, opens the
            // file.
            out.close();
            const auto image = tga_test::magickDecodeOriented(path);
            ASSERT_TRUE(image);
            ASSERT_EQ(image->width, c.picture.width);
            for (int y = 0; y < c.picture.height; ++y)
                for (int x = 0; x < c.picture.width; ++x) {
                    // The picture is stored bottom row first while y counts from the top, so in a
                    // height of 5, y = 0 reads stored row 4.
                    const uint8_t* p = &c.picture.bits[(size_t(c.picture.height - 1 - y) * size_t(c.picture.width) + size_t(x)) * 4];
                    const uint32_t a = p[3];
                    // Repeats the truncating division to get straight values; alpha 0 is handled
                    // apart because it cannot be a divisor.
                    const uint32_t expected = a == 0 ? 0 : a << 24 | (p[2] * 255 / a) << 16 | (p[1] * 255 / a) << 8 | (p[0] * 255 / a);
                    const uint32_t got = image->at(x, y);
                    // A fully transparent pixel has no visible colour, so whatever colour
                    // ImageMagick reports for it is ignored.
                    EXPECT_EQ((got >> 24) == 0 ? 0 : got, expected) << x << "," << y;
                }
        }
}

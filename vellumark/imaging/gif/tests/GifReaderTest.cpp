/*
 * Checks GIF reading from two sides. Whole files, made by ImageMagick or put together with
 * GifBuilder, go through decodeOurs, and the answer, the picture and its pixels are compared with
 * ImageMagick's decoding or with values worked out by hand. The LZW encoder and decoder are then
 * run against each other without a file around them, and against a few known bytes. GifBuilder
 * uses the same encoder, so the hand-written codes and the ImageMagick files are what tie the
 * decoder to the format itself.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GifTestSupport.h"

using namespace gif_test;

namespace {

// The order matters: the expected colours below take index 0 as red, 1 as green, 2 as blue and 3
// as white.
const std::vector<uint32_t> kRgbw{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

std::vector<uint8_t> stripes(int w, int h)
{
    // Neighbours differ both along a row and between rows: row 0 starts 0, 1, 2, 3 and row 1
    // starts 2, 3, 0, 1. A shifted or flipped picture therefore shows at pixels (0, 0) and (1, 0).
    std::vector<uint8_t> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v.push_back(uint8_t((x + 2 * y) % 4));
    return v;
}

} // namespace

// ImageMagick both writes the files and serves as the reference decoder, so the test needs its
// convert tool and fails without it.
TEST(GifReader, ImageMagickFilesLoadWithTheirPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* name;
        QStringList args; // convert arguments before the output file
        int width, height, alphaKind;
    };
    const QString gradient = QStringLiteral("gradient:red-blue");
    // The expected size is that of the frame, not of the screen: the offset frame sits on a 30 x
    // 20 page but must load as 10 x 6. The alpha kind is 1 where some pixels are transparent and 0
    // elsewhere.
    const Case cases[] = {
        {"interlaced", {"-size", "37x23", gradient, "-colors", "50", "-interlace", "GIF"}, 37, 23, 0},
        {"transparent", {"-size", "20x11", "xc:none", "-fill", "red", "-draw", "rectangle 2,2 10,7", "-fill", "#3366cc", "-draw", "point 15,9"}, 20, 11, 1},
        {"frames", {"-size", "12x9", "xc:#00aa44", "-fill", "yellow", "-draw", "point 3,4", "(", "-size", "12x9", "xc:#ff00ff", ")"}, 12, 9, 0},
        {"offset frame", {"-size", "10x6", "plasma:fractal", "-colors", "16", "-page", "30x20+5+7"}, 10, 6, 0},
        {"interlaced transparent", {"-size", "17x19", "radial-gradient:white-none", "-channel", "A", "-threshold", "50%", "+channel",
                                    "-colors", "8", "-interlace", "GIF"}, 17, 19, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces in the case name become underscores, so the path handed to the tool has none from
        // it.
        const QString path = dir.filePath(QString::fromLatin1(c.name).replace(' ', '_') + QStringLiteral(".gif"));
        QStringList args = c.args;
        args << path;
        ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), args));
        const Decoded d = decodeOurs(readFile(path));
        ASSERT_TRUE(d.answer);
        ASSERT_TRUE(d.picture);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.alphaKind, c.alphaKind);
        // The [0] picks the first frame, the only one our reader loads; without it the two-frame
        // file would offer more than one picture to compare.
        const auto theirs = testing_support::magickDecode(path + QStringLiteral("[0]"));
        ASSERT_TRUE(theirs);
        ASSERT_EQ(theirs->width, c.width);
        // Transparent pixels are set to 0 on the reference side, because their hidden colour
        // carries no meaning and may differ.
        EXPECT_EQ(d.argb, normalised(*theirs));
    }
}

TEST(GifReader, BlocksBeforeTheImageAndItsTables)
{
    // The answer and the picture are expected separately, since data may be accepted as a GIF and
    // still give no picture. The colours are looked at only when a picture is expected and found.
    struct Case {
        const char* name;
        std::vector<uint8_t> gif;
        bool answer, picture;
        int alphaKind = 0;
        uint32_t topLeft = 0; // 0xAARRGGBB of pixel (0, 0)
        uint32_t next = 0xFF00FF00; // and of pixel (1, 0)
    };
    // Pixel (0, 0) has index 0 and pixel (1, 0) index 1, hence red and the default green unless a
    // case changes the table or the transparency.
    const std::vector<uint8_t> idx = stripes(5, 4);
    auto plain = [&](const char* sig) { return GifBuilder(sig, 5, 4, kRgbw).image(0, 0, 5, 4, idx).done(); };
    // Each case changes one thing about the plain file. In the control block of six bytes the
    // flags and the index keep their usual places, so index 0 is still transparent. With a table
    // of two entries and index 3 throughout, both pixels must come out opaque black.
    const Case cases[] = {
        {"GIF89a", plain("GIF89a"), true, true, 0, 0xFFFF0000},
        {"GIF87a", plain("GIF87a"), true, true, 0, 0xFFFF0000},
        {"gif89A", plain("gif89A"), true, true, 0, 0xFFFF0000},
        {"GIF90a", plain("GIF90a"), false, false},
        {"only the trailer", GifBuilder("GIF89a", 5, 4, kRgbw).done(), false, false},
        {"extensions and zeros skipped",
         GifBuilder("GIF89a", 5, 4, kRgbw)
             .raw({0x00, 0x21, 0xFE, 0x03, 'a', 'b', 'c', 0x00})                                   // comment
             .raw({0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0x00, 0x00, 0x00}) // application
             .raw({0x21, 0x01, 0x0C, 0, 0, 0, 0, 5, 0, 4, 0, 8, 8, 1, 0, 0x02, 'h', 'i', 0x00})  // plain text
             .image(0, 0, 5, 4, idx)
             .done(),
         true, true, 0, 0xFFFF0000},
        {"transparent index",
         GifBuilder("GIF89a", 5, 4, kRgbw).transparency(0).image(0, 0, 5, 4, idx).done(), true, true, 1, 0},
        {"flag clear stays opaque",
         GifBuilder("GIF89a", 5, 4, kRgbw).transparency(0, false).image(0, 0, 5, 4, idx).done(), true, true, 0, 0xFFFF0000},
        {"the last control block counts",
         GifBuilder("GIF89a", 5, 4, kRgbw).transparency(0).transparency(1, false).image(0, 0, 5, 4, idx).done(), true, true, 0, 0xFFFF0000},
        {"control block of another size",
         GifBuilder("GIF89a", 5, 4, kRgbw).raw({0x21, 0xF9, 0x06, 0x01, 0, 0, 0x00, 0xAA, 0xBB, 0x00}).image(0, 0, 5, 4, idx).done(), true, true,
         1, 0},
        {"local table wins", GifBuilder("GIF89a", 5, 4, kRgbw).image(0, 0, 5, 4, idx, {0x123456, 0, 0, 0}).done(), true, true, 0, 0xFF123456,
         0xFF000000},
        {"no colour table", GifBuilder("GIF89a", 5, 4).image(0, 0, 5, 4, idx).done(), false, false},
        {"index beyond the table is black",
         GifBuilder("GIF89a", 5, 4, {0xFF0000, 0x00FF00}).image(0, 0, 5, 4, std::vector<uint8_t>(20, 3)).done(), true, true, 0, 0xFF000000,
         0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decodeOurs(c.gif);
        EXPECT_EQ(d.answer, c.answer);
        EXPECT_EQ(d.picture, c.picture);
        // Without a picture there are no pixels to read, so the checks below would have nothing to
        // look at.
        if (!d.picture)
            continue;
        EXPECT_EQ(d.alphaKind, c.alphaKind);
        EXPECT_EQ(d.at(0, 0), c.topLeft);
        EXPECT_EQ(d.at(1, 0), c.next);
    }
}

// The second frame is a trap: it fills the whole screen with blue, and its own control block
// clears the transparency. Size, colours and alpha kind must all stay those of the first frame.
TEST(GifReader, FirstFrameOnlyAtItsOwnSizeUprightAndDeinterlaced)
{
    std::vector<uint8_t> idx(10 * 10);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = uint8_t((i / 10) % 4); // row y has index y mod 4
    // The interlaced file stores its rows in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9. If the order
    // were not undone, row 1 would show row 8, which is red, instead of green.
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const std::vector<uint8_t> gif = GifBuilder("GIF89a", 20, 20, kRgbw)
                                             .transparency(3)
                                             .image(5, 5, 10, 10, idx, {}, interlaced)
                                             .raw({0x21, 0xF9, 0x04, 0x00, 0, 0, 0, 0})
                                             .image(0, 0, 20, 20, std::vector<uint8_t>(400, 2))
                                             .done();
        const Decoded d = decodeOurs(gif);
        ASSERT_TRUE(d.picture);
        EXPECT_EQ(d.width, 10);
        EXPECT_EQ(d.height, 10);
        EXPECT_EQ(d.alphaKind, 1);
        // Index 3 is the transparent one, so rows 3 and 7 read as 0 instead of white.
        for (int y = 0; y < 10; ++y)
            EXPECT_EQ(d.at(4, y), (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0})[size_t(y % 4)]) << y;
    }
}

TEST(GifReader, DataEndingEarlyIsAGifWithoutPicture)
{
    // The header takes 13 bytes, the four-entry table ends at 25 and the image descriptor at 35.
    // The cuts thus fall inside the screen descriptor, right after it, inside the table, inside
    // the image descriptor, and one byte before the end of the pixel data.
    const std::vector<uint8_t> whole = GifBuilder("GIF89a", 40, 30, kRgbw).image(0, 0, 40, 30, stripes(40, 30)).done();
    // Cut anywhere after the signature: the data is a GIF, and the picture is gone.
    for (size_t cut : {size_t(8), size_t(13), size_t(20), size_t(30), whole.size() - 3}) {
        SCOPED_TRACE(cut);
        const Decoded d = decodeOurs({whole.begin(), whole.begin() + ptrdiff_t(cut)});
        EXPECT_TRUE(d.answer);
        EXPECT_FALSE(d.picture);
    }
    // Five bytes are less than the six of the signature, so this cannot be told to be a GIF at
    // all.
    EXPECT_FALSE(decodeOurs({whole.begin(), whole.begin() + 5}).answer);

    // LZW data that stops before the last pixel leaves the rest at index 0;
    // a code that names no string is no picture.
    GifBuilder early("GIF89a", 4, 2, kRgbw);
    // Codes are packed from the low bit up: 4 + (1 << 3) + (5 << 6) = 0x14C, stored as 0x4C, 0x01.
    // Code 4 clears the table and 5 ends the data after one pixel of index 1.
    early.raw({0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00}); // codes 4, 1, 5 at 3 bits
    const Decoded partial = decodeOurs(early.done());
    ASSERT_TRUE(partial.picture);
    EXPECT_EQ(partial.at(0, 0), 0xFF00FF00u);
    // No code covered this pixel, so it shows index 0, red.
    EXPECT_EQ(partial.at(1, 0), 0xFFFF0000u);
    GifBuilder bad("GIF89a", 4, 2, kRgbw);
    // 4 + (7 << 3) = 0x3C. Right after a clear only the codes 0 to 3 name strings, so 7 has
    // nothing to stand for.
    bad.raw({0x2C, 0, 0, 0, 0, 4, 0, 2, 0, 0, 0x02, 0x01, 0x3C, 0x00}); // codes 4, 7: 7 is not in the table yet
    const Decoded corrupt = decodeOurs(bad.done());
    EXPECT_FALSE(corrupt.answer);
    EXPECT_FALSE(corrupt.picture);
}

TEST(GifLzw, RoundTripsThroughTableClearsAndEverySize)
{
    // Random indexes of 2 to 8 bits: enough codes to fill the table many times.
    uint32_t seed = 12345;
    // A fixed seed and wrapping 32-bit arithmetic give the same indexes on every run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int bits = 2; bits <= 8; ++bits) {
        SCOPED_TRACE(bits);
        const int w = 211, h = 97;
        std::vector<uint8_t> indexes(size_t(w * h));
        // Of every 17 indexes, 9 are random and 8 come from i / 7, which changes slowly. The mix
        // gives the encoder both new strings and repeated ones; the mask keeps each index within
        // the code size.
        for (size_t i = 0; i < indexes.size(); ++i)
            indexes[i] = uint8_t((i % 17 < 9 ? next() >> 16 : i / 7) & ((1u << bits) - 1));
        std::vector<uint8_t> data;
        vellumark::GifLzwEncoder encoder(data, bits);
        encoder.add(indexes);
        encoder.finish();
        // Sub-blocks of 254 bytes but the last, then the terminator.
        size_t pos = 0;
        // A full block takes 255 bytes, one for its length and 254 of data, so this steps from
        // length byte to length byte until the shorter last block.
        while (data[pos] == 254)
            pos += 255;
        // The last block's length byte, its data and the terminator must end exactly where the
        // data ends; the assertion keeps the position within bounds before the equality is
        // checked.
        ASSERT_LT(pos + data[pos] + 2, data.size() + 1);
        EXPECT_EQ(pos + data[pos] + 2, data.size());
        EXPECT_EQ(data.back(), 0);

        // The filler lies above the index range for every size but 8, so a cell the decoder leaves
        // out stands out.
        std::vector<uint8_t> out(indexes.size(), 0xEE);
        vellumark::GifLzwDecoder decoder(bits, {out.data(), w, w, h}, false);
        // The count takes in the length bytes and the terminator, which is why it equals the whole
        // size.
        EXPECT_EQ(decoder.feedSubBlocks(data), data.size());
        EXPECT_EQ(decoder.state(), vellumark::GifLzwDecoder::State::Complete);
        EXPECT_EQ(out, indexes);
    }
    // One index at 8 bits: the codes 256, 5, 257 at 9 bits.
    std::vector<uint8_t> data;
    vellumark::GifLzwEncoder encoder(data, 8);
    const uint8_t five = 5;
    encoder.add({&five, 1});
    encoder.finish();
    // 256 + (5 << 9) + (257 << 18) = 0x04040B00, 27 bits in four bytes with the low byte first,
    // between the length 4 and the terminator.
    EXPECT_EQ(data, (std::vector<uint8_t>{0x04, 0x00, 0x0B, 0x04, 0x04, 0x00}));

    // A cell of a wider strip, filled bottom-up through a negative stride.
    std::vector<uint8_t> strip(3 * 8, 0);
    // Writing starts at column 5 of the last of three 8-byte rows, and the stride of -8 moves each
    // following row up by one.
    vellumark::GifLzwDecoder into(8, {strip.data() + 2 * 8 + 5, -8, 3, 3}, false);
    const std::vector<uint8_t> nine{1, 2, 3, 4, 5, 6, 7, 8, 9};
    data.clear();
    vellumark::GifLzwEncoder e9(data, 8);
    e9.add(nine);
    e9.finish();
    into.feedSubBlocks(data);
    // The first decoded row lies in the last strip row and the third in the first. Columns 0 to 4
    // must stay 0, because they belong to the neighbouring cells.
    EXPECT_EQ(std::vector<uint8_t>(strip.begin() + 16, strip.end()), (std::vector<uint8_t>{0, 0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(std::vector<uint8_t>(strip.begin(), strip.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 0, 0, 7, 8, 9}));
}

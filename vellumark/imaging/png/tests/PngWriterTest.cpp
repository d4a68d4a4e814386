/*
 * Checks the PNG writer from its stored properties to the finished bytes. Small pictures are built
 * in the writer's own memory layout, encoded, and split into chunks, so that colour type, palette,
 * key, filter bytes and text order can be compared exactly. Larger ones go back through the
 * reader, or through pngcheck and ImageMagick, to show that others see the same pixels. Property
 * ids are plain numbers throughout, and their meaning shows in the chunks they produce. The switch
 * that hides zlib is shared by the tests, so the fixture resets it after each one.
 */
#include <gtest/gtest.h>

#include <ctime>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "PngTestFiles.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/png/cPNGwriter.h"

using namespace pngtest;
using vellumark::cPNGparser;
using vellumark::cPNGwriter;
using vellumark::PngMemoryPicture;
using vellumark::PngSourceImage;
using vellumark::ZlibBinding;

namespace {

// A picture as the writer takes it: premultiplied BGRA, bottom row first.
struct Picture {
    int width, height;
    // Passed to the writer as it is. The tests use 0 for pictures without alpha, and 1 or 2 where
    // pixels may be transparent.
    int alphaKind;
    std::vector<uint8_t> bits;
    Picture(int w, int h, int kind = 0) : width(w), height(h), alphaKind(kind), bits(size_t(w) * size_t(h) * 4, 0) {}
    // Turns a top-first row number into the bottom-first storage. In a picture 3 wide and 2 high,
    // at(0, 0) is byte (2 - 1 - 0) * 3 * 4 = 12, the start of the second stored row.
    uint8_t* at(int x, int y) { return bits.data() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4; }
    // Straight colour, stored premultiplied.
    void set(int x, int y, int r, int g, int b, int a = 255)
    {
        uint8_t* p = at(x, y);
        p[0] = uint8_t(b * a / 255);
        p[1] = uint8_t(g * a / 255);
        p[2] = uint8_t(r * a / 255);
        p[3] = uint8_t(a);
    }
    // Hands over a pointer into bits, so the picture must outlive the use of the result.
    PngSourceImage source() const { return {bits.data(), width, height, alphaKind}; }
};

// Noise over smooth gradients, like a photograph.
Picture photoLike(int w, int h, int kind, uint32_t seed)
{
    // The seed fixes the noise, so each run encodes the same picture. Red and green can pass 255
    // by a little near the far edges and wrap to small values, which adds some hard jumps. Kind 2
    // spreads alpha over the whole range, 0 included.
    Picture p(w, h, kind);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.set(x, y, (x * 255 / w + int(random.bounded(9))) % 256, (y * 255 / h + int(random.bounded(9))) % 256, ((x + y) * 3) % 256,
                  kind == 2 ? int((x * 7 + y * 3) % 256) : 255);
    return p;
}

// Takes a writer that the test has prepared, so its properties reach the stream. A failed encoding
// is recorded but does not stop the test.
QByteArray encode(cPNGwriter& writer, const Picture& p)
{
    QByteArray out;
    EXPECT_TRUE(writer.EncodePNG(p.source(), out));
    return out;
}

// Uses a fresh writer, so no property from an earlier picture can leak in. With 0 the filter
// property is left unset, which tests the default.
QByteArray encode(const Picture& p, int filterMethod = 0)
{
    cPNGwriter writer;
    if (filterMethod)
        writer.SetPngProperty(8192, filterMethod, {});
    return encode(writer, p);
}

// The colour type is byte 25: 8 of signature, 8 of length and type, 4 each of width and height,
// and 1 of depth come before it. A shorter stream gives -1, which is no colour type.
int colorType(const QByteArray& png)
{
    return png.size() > 25 ? uint8_t(png[25]) : -1;
}

// The marker text keeps a missing chunk apart from one that is present but empty. The data is
// returned by value because the list it sits in ends with this function.
QByteArray chunkData(const QByteArray& png, const char* type)
{
    const auto list = chunks(png);
    const Chunk* c = find(list, type);
    return c ? c->data : QByteArray("<none>");
}

// The filtered scanlines of the single IDAT.
QByteArray scanlines(const QByteArray& png)
{
    // Rows may take up to 16 MiB unpacked; more would come back empty. A missing IDAT gives an
    // empty result too, since the marker text is no zlib stream.
    return zlibUncompress(chunkData(png, "IDAT"), 1 << 24);
}

std::vector<std::string> types(const QByteArray& png)
{
    std::vector<std::string> t;
    for (const Chunk& c : chunks(png))
        t.push_back(c.type);
    return t;
}

class PngWriter : public ::testing::Test {
protected:
    // Runs even when an assertion ends a test early, so a hidden zlib cannot make later tests
    // fail.
    void TearDown() override { ZlibBinding::setAbsentForTests(false); }
};

} // namespace

TEST_F(PngWriter, KeepsPropertiesByTheKeywordRules)
{
    // The ids used here: 1 title, 2 author, 4 description, 256 source, 512 comment, 1024 an own
    // keyword named in the third argument, 2048 the time, 4096 the background colour and 8192 the
    // filter method.
    cPNGwriter w;
    EXPECT_TRUE(w.SetPngProperty(1, QStringLiteral("A title"), {}));
    EXPECT_TRUE(w.SetPngProperty(2, QStringLiteral("Someone"), {}));
    EXPECT_EQ(w.GetPngProperty(1, {}).toString(), QStringLiteral("A title"));
    EXPECT_EQ(w.GetPngProperty(2, {}).toString(), QStringLiteral("Someone"));

    // Own keywords: cut to 79 characters, trimmed, single spaces; refused
    // with a character outside 32-126 and 161-255.
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("value"), QStringLiteral("  my   key ")));
    // Found under the tidied form of the keyword: outer blanks gone, inner runs reduced to one
    // space.
    EXPECT_EQ(w.GetPngProperty(1024, QStringLiteral("my key")).toString(), QStringLiteral("value"));
    QString keyword = QString(100, QLatin1Char('k'));
    // The keyword is edited in place, from 100 characters down to 79. It matches no standard
    // keyword, and the result for it is -1.
    EXPECT_EQ(cPNGwriter::ValidateKeyword(keyword), -1);
    EXPECT_EQ(keyword.size(), 79);
    EXPECT_FALSE(w.SetPngProperty(1024, QStringLiteral("x"), QStringLiteral("price \u20AC")));
    // The accented letter is 233, inside the upper range; the euro sign in the line before is
    // 8364, far outside it.
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("x"), QStringLiteral("caf\u00E9")));
    // Trimming leaves nothing of a keyword made of blanks, and an empty keyword is refused.
    EXPECT_FALSE(w.SetPngProperty(1024, QStringLiteral("x"), QStringLiteral("   ")));

    // A standard keyword given as own keyword is that property.
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("Source text"), QStringLiteral("SOURCE")));
    EXPECT_EQ(w.GetPngProperty(256, {}).toString(), QStringLiteral("Source text"));
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("New title"), QStringLiteral("TITLE")));
    EXPECT_EQ(w.GetPngProperty(1024, QStringLiteral("title")).toString(), QStringLiteral("New title"));

    // Texts: CR LF and CR become LF; other control characters are refused
    // and the property keeps its text; 32700 characters at most.
    EXPECT_TRUE(w.SetPngProperty(4, QStringLiteral("a\r\nb\rc"), {}));
    EXPECT_EQ(w.GetPngProperty(4, {}).toString(), QStringLiteral("a\nb\nc"));
    EXPECT_FALSE(w.SetPngProperty(4, QStringLiteral("bell\a"), {}));
    EXPECT_EQ(w.GetPngProperty(4, {}).toString(), QStringLiteral("a\nb\nc"));
    EXPECT_TRUE(w.SetPngProperty(8, QString(40000, QLatin1Char('c')), {}));
    // A text that is too long is cut, not refused: the call above returned true for 40000
    // characters.
    EXPECT_EQ(w.GetPngProperty(8, {}).toString().size(), 32700);

    // Own keywords match without regard to case when set and read, exactly
    // when removed.
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("first"), QStringLiteral("Key")));
    EXPECT_TRUE(w.SetPngProperty(1024, QStringLiteral("second"), QStringLiteral("KEY")));
    EXPECT_EQ(w.GetPngProperty(1024, QStringLiteral("key")).toString(), QStringLiteral("second"));
    // The second call replaced the spelling together with the value, so the entry is now called
    // KEY, and only that spelling removes it.
    EXPECT_FALSE(w.RemovePngProperty(1024, QStringLiteral("key")));
    EXPECT_TRUE(w.RemovePngProperty(1024, QStringLiteral("KEY")));
    EXPECT_EQ(w.GetPngProperty(1024, QStringLiteral("key")).toString(), QString());

    // Background colour, filter method, ids.
    EXPECT_EQ(w.GetPngProperty(4096, {}).toInt(), -1);
    EXPECT_TRUE(w.SetPngProperty(4096, 0x12345678, {}));
    // Only the low 24 bits are kept; the top byte 0x12 is dropped.
    EXPECT_EQ(w.GetPngProperty(4096, {}).toInt(), 0x345678);
    EXPECT_EQ(w.GetPngProperty(8192, {}).toInt(), 0);
    EXPECT_TRUE(w.SetPngProperty(8192, 6, {}));
    EXPECT_TRUE(w.RemovePngProperty(8192, {}));
    EXPECT_EQ(w.GetPngProperty(8192, {}).toInt(), 0);
    // 3 would be the title and author ids combined: ids name one property at a time and cannot be
    // joined like flags.
    for (int id : {0, 3, -1})
        EXPECT_FALSE(w.SetPngProperty(id, QStringLiteral("x"), {})) << id;
    EXPECT_FALSE(w.SetPngProperty(1, QVariant::fromValue(nullptr), {}));
    EXPECT_FALSE(w.SetPngProperty(4096, QStringLiteral("blue"), {}));

    // The time: a date or a text that reads as one, back to the second.
    EXPECT_EQ(w.GetPngProperty(2048, {}).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_FALSE(w.SetPngProperty(2048, QStringLiteral("no date"), {}));
    const QDateTime when(QDate(2013, 5, 4), QTime(6, 7, 8, 900));
    EXPECT_TRUE(w.SetPngProperty(2048, when, {}));
    // The 900 milliseconds are dropped, not rounded up to the next second.
    EXPECT_EQ(w.GetPngProperty(2048, {}).toDateTime(), QDateTime(QDate(2013, 5, 4), QTime(6, 7, 8)));
    EXPECT_TRUE(w.SetPngProperty(2048, QStringLiteral("2014-01-02 03:04:05"), {}));
    EXPECT_EQ(w.GetPngProperty(2048, {}).toDateTime(), QDateTime(QDate(2014, 1, 2), QTime(3, 4, 5)));
}

TEST_F(PngWriter, WritesTheChunksInOrder)
{
    // Local time three hours behind UTC: tIME must carry UTC.
    qputenv("TZ", "BRT3");
    // The C library must be told to read the changed zone; setting the variable alone may leave
    // the old one in use.
    tzset();
    cPNGwriter w;
    // The properties are set in another order than their chunks appear, so the order checked below
    // is the writer's own.
    w.SetPngProperty(4, QStringLiteral("a description"), {});
    w.SetPngProperty(1, QString(), {});
    w.SetPngProperty(2, QStringLiteral("Author"), {});
    w.SetPngProperty(512, QStringLiteral("note"), {});
    w.SetPngProperty(2048, QDateTime(QDate(2013, 5, 4), QTime(6, 7, 8)), {});
    w.SetPngProperty(4096, 0x0000FF, {});
    // 1024 characters are the longest text that stays a plain tEXt; the next line, with 1025,
    // crosses over to a compressed zTXt.
    w.SetPngProperty(1024, QString(1024, QLatin1Char('p')), QStringLiteral("Plain"));
    w.SetPngProperty(1024, QString(1025, QLatin1Char('z')), QStringLiteral("Packed"));
    w.SetPngProperty(1024, QStringLiteral("c"), QStringLiteral("C"));
    w.SetPngProperty(1024, QStringLiteral("b"), QStringLiteral("B"));
    w.RemovePngProperty(1024, QStringLiteral("Plain")); // the last own entry moves into its place
    // The own entries were Plain, Packed, C, B. Removing Plain moves B to the front, and setting
    // it anew appends it, which gives B, Packed, C, Plain in the stream.
    w.SetPngProperty(1024, QString(1024, QLatin1Char('p')), QStringLiteral("Plain"));

    // One red pixel and one left at zero, which is transparent: the palette form with a tRNS
    // chunk.
    Picture p(2, 1, 1);
    p.set(0, 0, 255, 0, 0);
    const QByteArray png = encode(w, p);
    // The zone is put back right after encoding, the one step that needs it, so the other tests
    // run in the usual one.
    qunsetenv("TZ");
    tzset();
    const auto list = chunks(png);
    EXPECT_EQ(types(png), (std::vector<std::string>{"IHDR", "tEXt", "tEXt", "PLTE", "bKGD", "tRNS", "IDAT", "tIME", "tEXt", "tEXt", "tEXt", "zTXt",
                                                    "tEXt", "tEXt", "IEND"}));
    // Lengths are spelled out because a byte array made from a bare literal would stop at the
    // first zero.
    EXPECT_EQ(list[1].data, QByteArray("Title\0", 6)); // an empty text: keyword and 0
    EXPECT_EQ(list[2].data, QByteArray("Author\0Author", 13));
    // Year 2013 is 07DD, then month 5 and day 4. The hour is 9 because 06:07:08 local time plus
    // three hours is 09:07:08 UTC.
    EXPECT_EQ(list[7].data, QByteArray::fromHex("07DD0504090708"));
    EXPECT_EQ(list[8].data, QByteArray("Description\0a description", 25));
    EXPECT_EQ(list[9].data, QByteArray("Comment\0note", 12));
    EXPECT_EQ(list[10].data.left(3), QByteArray("B\0b", 3));
    // The second zero is the compression method. The zlib stream therefore starts after 6 + 2 = 8
    // bytes, where the next line unpacks it.
    EXPECT_TRUE(list[11].data.startsWith(QByteArray("Packed\0\0", 8)));
    EXPECT_EQ(zlibUncompress(list[11].data.mid(8), 2000), QByteArray(1025, 'z'));
    EXPECT_EQ(list[12].data, QByteArray("C\0c", 3));
    EXPECT_EQ(list[13].data, QByteArray("Plain\0", 6) + QByteArray(1024, 'p'));
    EXPECT_EQ(png.right(12), QByteArray::fromHex("0000000049454E44AE426082"));

    // Width 2, height 1, depth 8 and colour type 3, then zeros for compression, filter and
    // interlace. Even a palette this small is written with 8 bits for each pixel.
    EXPECT_EQ(list[0].data, QByteArray::fromHex("00000002000000010803000000"));
}

TEST_F(PngWriter, ChoosesTheColourTypeFromThePixels)
{
    // One opaque red: a palette of one entry, pixels 0, no tRNS.
    Picture red(3, 2, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            red.set(x, y, 255, 0, 0);
    QByteArray png = encode(red);
    EXPECT_EQ(colorType(png), 3);
    EXPECT_EQ(chunkData(png, "PLTE"), QByteArray::fromHex("FF0000"));
    EXPECT_EQ(chunkData(png, "tRNS"), "<none>");
    // Two rows of one filter byte and three pixel bytes make 8, all zero: filter None and palette
    // index 0.
    EXPECT_EQ(scanlines(png), QByteArray(8, '\0'));

    // 256 colours: palette; 257: RGB without key (no alpha).
    Picture many(257, 1, 0);
    // Red runs through 0 to 255 and the last pixel is (0, 1, 0), which makes 257 colours. Turning
    // that pixel black below repeats pixel 0 and brings the count to 256.
    for (int x = 0; x < 257; ++x)
        many.set(x, 0, x % 256, x / 256, 0);
    EXPECT_EQ(colorType(encode(many)), 2);
    many.set(256, 0, 0, 0, 0);
    EXPECT_EQ(colorType(encode(many)), 3);

    // Opaque grey: the grey form, pixel bytes the levels.
    Picture grey(3, 1, 0);
    grey.set(0, 0, 9, 9, 9);
    grey.set(1, 0, 200, 200, 200);
    grey.set(2, 0, 9, 9, 9);
    png = encode(grey);
    EXPECT_EQ(colorType(png), 0);
    // Filter byte 0, then the levels 9, 200 and 9.
    EXPECT_EQ(scanlines(png), QByteArray::fromHex("0009C809"));

    // Grey with transparent pixels: key 0 unless opaque black is used, then
    // the lowest free level.
    grey.alphaKind = 1;
    grey.set(2, 0, 0, 0, 0, 0);
    png = encode(grey);
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("0000"));
    // Black is now in use by an opaque pixel, so key 0 would make it vanish. Level 1 is free and
    // becomes the key, and the transparent pixel is written as 01.
    grey.set(0, 0, 0, 0, 0);
    png = encode(grey);
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("0001"));
    EXPECT_EQ(scanlines(png), QByteArray::fromHex("0000C801"));

    // Grey with one partly transparent colour keeps its alpha: palette and tRNS.
    Picture soft(2, 1, 2);
    soft.set(0, 0, 100, 100, 100);
    soft.set(1, 0, 200, 200, 200, 128);
    png = encode(soft);
    EXPECT_EQ(colorType(png), 3);
    // One byte is enough: entries beyond the end of tRNS count as opaque, and the entry with alpha
    // stands first.
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("80"));

    // Black, red, white and transparent: the transparent entry first, then
    // the opaque ones in descending value.
    Picture four(4, 1, 1);
    four.set(0, 0, 0, 0, 0);
    four.set(1, 0, 255, 0, 0);
    four.set(2, 0, 255, 255, 255);
    four.set(3, 0, 0, 0, 0, 0);
    png = encode(four);
    // Black appears twice, once as the transparent entry and once as the opaque one. They must
    // stay separate although their colours are equal.
    EXPECT_EQ(chunkData(png, "PLTE"), QByteArray::fromHex("000000 FFFFFF FF0000 000000"));
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("00"));
    four.set(3, 0, 0, 0, 0);
    four.alphaKind = 0;
    png = encode(four);
    // Without alpha the entries run upward in value instead, and the repeated black takes a single
    // entry.
    EXPECT_EQ(chunkData(png, "PLTE"), QByteArray::fromHex("000000 FF0000 FFFFFF"));
    EXPECT_EQ(chunkData(png, "tRNS"), "<none>");

    // A half-transparent grey among colours: straight 127 with alpha 128.
    Picture half(2, 1, 2);
    half.set(0, 0, 255, 0, 0);
    uint8_t* px = half.at(1, 0);
    // Written directly, because set() would store 127 * 128 / 255 = 63. From 64 the straight value
    // is 64 * 255 / 128 = 127, which is 7F.
    px[0] = px[1] = px[2] = 64;
    px[3] = 128;
    png = encode(half);
    EXPECT_EQ(chunkData(png, "PLTE"), QByteArray::fromHex("7F7F7F FF0000"));
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("80"));

    // More than 256 colours: RGBA with partial alpha; else RGB with the
    // lowest value a channel leaves free as key (here green 7).
    Picture wide(300, 2, 1);
    // Blue takes all 256 values here, so the transparent pixels below bring the count to 257 and
    // rule out a palette. Green skips 7, so no opaque pixel can equal a key of 7, 7, 7.
    for (int x = 0; x < 300; ++x)
        wide.set(x, 0, 0, x % 256 == 7 ? 8 : x % 256, x % 256);
    for (int x = 0; x < 300; ++x)
        wide.set(x, 1, 0, 0, 0, 0);
    png = encode(wide);
    EXPECT_EQ(colorType(png), 2);
    EXPECT_EQ(chunkData(png, "tRNS"), QByteArray::fromHex("000700070007"));
    // Two rows, each with one filter byte and 300 pixels of three bytes.
    EXPECT_EQ(scanlines(png).size(), 2 * (1 + 900));
    // A colour key can only show or hide a pixel, so a single pixel with alpha 100 forces the RGBA
    // form.
    wide.set(5, 1, 1, 2, 3, 100);
    EXPECT_EQ(colorType(encode(wide)), 6);
}

TEST_F(PngWriter, FiltersRowsAsAsked)
{
    // Reads the first byte of each row as a digit, one per row. The row length excludes the filter
    // byte, and a wrong one would pick up pixel data instead.
    const auto filterBytes = [](const QByteArray& png, int rowBytes) {
        const QByteArray rows = scanlines(png);
        QByteArray t;
        for (qsizetype i = 0; i < rows.size(); i += rowBytes + 1)
            t.append(char('0' + rows[i]));
        return t;
    };
    const Picture photo = photoLike(100, 4, 0, 1);
    // Stops the test if the picture is not RGB, because the 300 bytes per row used below depend on
    // it.
    ASSERT_EQ(colorType(encode(photo)), 2);
    EXPECT_EQ(filterBytes(encode(photo), 300), "4444");
    // 7 and -1 are outside the methods and act like the default, which is Paeth for this RGB
    // picture and None for the grey one below.
    EXPECT_EQ(filterBytes(encode(photo, 7), 300), "4444");
    EXPECT_EQ(filterBytes(encode(photo, -1), 300), "4444");
    // The property counts from 1 where PNG counts from 0: 3 asks for filter type 2, Up.
    EXPECT_EQ(filterBytes(encode(photo, 3), 300), "2222");
    Picture grey(4, 3, 0);
    EXPECT_EQ(filterBytes(encode(grey), 4), "000");
    // Adaptive: an all-zero top row ties None and Sub (the later wins); below
    // a zero row every filter ties and Paeth wins.
    EXPECT_EQ(filterBytes(encode(grey, 6), 4), "144");
    Picture bright(1, 1, 0);
    bright.set(0, 0, 255, 255, 255);
    EXPECT_EQ(filterBytes(encode(bright, 6), 1), "0");

    // Every method round-trips through the reader.
    for (int kind : {0, 2}) {
        const Picture p = photoLike(37, 23, kind, 2);
        for (int method = 0; method <= 6; ++method) {
            const QByteArray png = encode(p, method);
            cPNGparser parser;
            PngMemoryPicture back;
            ASSERT_TRUE(parser.ParsePNG({reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())}, back));
            ASSERT_TRUE(back.hasPicture()) << method;
            // Partial alpha goes out straight and comes back premultiplied again.
            std::vector<uint8_t> expected = p.bits;
            // Repeats both truncating steps, since one pass through the straight form can lose a
            // unit: 64 at alpha 128 goes out as 127 and returns as 127 * 128 / 255 = 63. Alpha 0
            // is skipped to avoid dividing by it; such pixels are all zero already.
            for (size_t i = 0; i < expected.size(); i += 4)
                for (size_t c = 0; c < 3 && expected[i + 3]; ++c)
                    expected[i + c] = uint8_t(expected[i + c] * 255 / expected[i + 3] * expected[i + 3] / 255);
            EXPECT_EQ(back.pixels(), expected) << method;
        }
    }
}

TEST_F(PngWriter, WritesWhatPngcheckAndImageMagickAccept)
{
    QTemporaryDir dir;
    // The pictures differ in colour count and alpha, so that the tools get to see several of the
    // writer's output forms.
    std::vector<std::pair<std::string, Picture>> pictures;
    pictures.emplace_back("photo", photoLike(64, 48, 0, 3));
    pictures.emplace_back("photo-alpha", photoLike(64, 48, 2, 4));
    Picture keyed = photoLike(300, 3, 1, 5);
    // One transparent pixel in an otherwise opaque picture.
    keyed.set(1, 1, 0, 0, 0, 0);
    pictures.emplace_back("keyed", keyed);
    Picture palette(20, 10, 2);
    // At most 200 colours, since there are 200 pixels. Where x + y divides by 3 the alpha varies,
    // and at x = 0 it is 0.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            palette.set(x, y, x * 12, y * 25, 77, (x + y) % 3 ? 255 : (x * 20) % 256);
    pictures.emplace_back("palette", palette);
    Picture grey(9, 5, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x)
            grey.set(x, y, x * 30, x * 30, x * 30, y == 2 ? 0 : 255);
    pictures.emplace_back("grey", grey);

    for (auto& [name, picture] : pictures) {
        SCOPED_TRACE(name);
        cPNGwriter writer;
        writer.SetPngProperty(1, QStringLiteral("T\u00EDtulo"), {});
        // The time makes the bytes differ from run to run, so only the tools' verdict and the
        // pixels are compared.
        writer.SetPngProperty(2048, QDateTime::currentDateTime(), {});
        writer.SetPngProperty(4096, 0x336699, {});
        writer.SetPngProperty(8192, 6, {});
        writer.SetPngProperty(1024, QString(3000, QLatin1Char('q')), QStringLiteral("Long"));
        const QByteArray png = encode(writer, picture);
        const QString path = dir.filePath(QString::fromStdString(name) + QStringLiteral(".png"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
        // Closing writes out what is still buffered before another process opens the file.
        f.close();
        int exitCode = -1;
        const QByteArray report = run(QStringLiteral("pngcheck"), {QStringLiteral("-v"), path}, &exitCode);
        EXPECT_EQ(exitCode, 0) << report.toStdString();

        const QByteArray rgba = run(QStringLiteral("convert"), {path, QStringLiteral("-depth"), QStringLiteral("8"), QStringLiteral("rgba:-")});
        // Also catches a tool that is missing or failed, whose output is empty, before the loops
        // below read from it.
        ASSERT_EQ(rgba.size(), picture.width * picture.height * 4);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = picture.at(x, y);
                const auto* m = reinterpret_cast<const uint8_t*>(rgba.constData()) + (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
                // With kind 0 the file must be opaque whatever the fourth byte holds.
                const int a = picture.alphaKind ? p[3] : 255;
                ASSERT_EQ(m[3], a) << x << "," << y;
                // The colour beneath a fully transparent pixel is free, as the writer may put a
                // key there, and the division below needs an alpha above 0.
                if (a == 0)
                    continue;
                // Our bytes run blue, green, red and the tool's red, green, blue, hence the index
                // 2 - c. Stored values are made straight with the same truncation the writer is
                // held to.
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(m[c], p[2 - c] * 255 / a) << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST_F(PngWriter, WritesNothingWithoutZlibOrPixels)
{
    const Picture p = photoLike(4, 4, 0, 6);
    cPNGwriter writer;
    // Starts with old content to show that a failed encoding clears the output instead of leaving
    // it.
    QByteArray out("old");
    ZlibBinding::setAbsentForTests(true);
    EXPECT_FALSE(writer.EncodePNG(p.source(), out));
    EXPECT_TRUE(out.isEmpty());
    ZlibBinding::setAbsentForTests(false);
    EXPECT_FALSE(writer.EncodePNG({}, out));
    // The two failures leave the writer usable: the same object encodes the same picture
    // afterwards.
    EXPECT_TRUE(writer.EncodePNG(p.source(), out));
}

TEST_F(PngWriter, PlacesTheBackgroundColour)
{
    Picture p(3, 1, 0);
    p.set(0, 0, 1, 2, 3);
    p.set(1, 0, 4, 5, 6);
    p.set(2, 0, 7, 8, 9);
    cPNGwriter writer;
    // The colour has red in its low byte, so 0x060504 is the pixel (4, 5, 6). The palette runs
    // upward, which puts it at index 1.
    writer.SetPngProperty(4096, 0x060504, {}); // already in the palette
    QByteArray png = encode(writer, p);
    EXPECT_EQ(chunkData(png, "bKGD"), QByteArray::fromHex("01"));
    writer.SetPngProperty(4096, 0xFFFFFF, {}); // a new last entry
    png = encode(writer, p);
    // Four entries of three bytes: the three pixel colours and the white added for the background.
    EXPECT_EQ(chunkData(png, "PLTE").size(), 12);
    EXPECT_EQ(chunkData(png, "bKGD"), QByteArray::fromHex("03"));
    EXPECT_EQ(writer.GetPngProperty(4096, {}).toInt(), 0xFFFFFF);

    Picture full(256, 1, 0);
    // 256 different colours, none of them white, so the background would need a 257th entry.
    for (int x = 0; x < 256; ++x)
        full.set(x, 0, x, 1, 2);
    png = encode(writer, full);
    EXPECT_EQ(colorType(png), 3);
    EXPECT_EQ(chunkData(png, "bKGD"), "<none>"); // no room in a full palette

    Picture grey(1, 1, 0);
    grey.set(0, 0, 50, 50, 50);
    writer.SetPngProperty(4096, 0x0000FF, {});
    // A grey picture has a single 16-bit sample here. The level expected is 255, the low byte of
    // the property, not a weighted brightness of pure red.
    EXPECT_EQ(chunkData(encode(writer, grey), "bKGD"), QByteArray::fromHex("00FF"));
    // In the RGB form each channel takes 16 bits: red 00FF, then green and blue 0.
    EXPECT_EQ(chunkData(encode(writer, photoLike(300, 2, 0, 7)), "bKGD"), QByteArray::fromHex("00FF00000000"));
}

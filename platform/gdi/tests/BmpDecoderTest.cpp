// BMP rows and files against ImageMagick's own decoding of the files it
// writes, hand-made RLE streams, data that breaks the rules, and the DIB
// calls that decode through the same code.
#include <climits>

#include "testing/MagickFixture.h"
#include "testing/GdiCanvas.h"

using namespace plat;
using namespace plat::gdi;
using namespace testing_support;

namespace {

// The same file with its rows stored top row first (a negative height).
QByteArray topDown(QByteArray file)
{
    const int offset = int(get32(file, 10));
    const int width = int(get32(file, 18));
    const int height = int(get32(file, 22));
    const int row = dibRowBytes(width, get16(file, 28));
    QByteArray flipped = file;
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + offset + y * row, file.constData() + offset + (height - 1 - y) * row, size_t(row));
    put32(flipped, 22, uint32_t(-height));
    return flipped;
}

// A BMP file of a 40-byte header, `colors` table entries (entry i is
// B = i, G = 2i, R = 3i) and the given rows or stream.
QByteArray makeBmp(int width, int height, int bits, uint32_t compression, int colors, const QByteArray& data)
{
    QByteArray b(54 + 4 * colors, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, uint32_t(b.size() + data.size()));
    put32(b, 10, uint32_t(b.size()));
    put32(b, 14, 40);
    put32(b, 18, uint32_t(width));
    put32(b, 22, uint32_t(height));
    b[26] = 1;
    b[28] = char(bits);
    put32(b, 30, compression);
    put32(b, 34, uint32_t(data.size()));
    put32(b, 46, uint32_t(colors));
    for (int i = 0; i < colors; ++i) {
        b[54 + 4 * i] = char(i);
        b[55 + 4 * i] = char(2 * i);
        b[56 + 4 * i] = char(3 * i);
    }
    return b + data;
}

uint32_t tableColor(int i) { return uint32_t(i) | (uint32_t(2 * i) << 8) | (uint32_t(3 * i) << 16); }

// Pixels as one hexadecimal digit of table index a pixel, rows top first.
std::string indexes(const DibPixels& p)
{
    std::string s;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            int i = 0;
            while (i < 16 && tableColor(i) != p.at(x, y))
                ++i;
            s += "0123456789ABCDEF?"[i];
        }
        s += '\n';
    }
    return s;
}

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

} // namespace

TEST_F(ImageMagickFiles, BmpOfEveryDepthDecodesAsImageMagickReadsIt)
{
    const QStringList opaque{QStringLiteral("-alpha"), QStringLiteral("off")};
    const QStringList palette4 = opaque + QStringList{QStringLiteral("-colors"), QStringLiteral("16"), QStringLiteral("-type"), QStringLiteral("Palette")};
    const QStringList palette8 = opaque + QStringList{QStringLiteral("-colors"), QStringLiteral("200"), QStringLiteral("-type"), QStringLiteral("Palette")};
    const QStringList plain{QStringLiteral("-compress"), QStringLiteral("None")};
    const QStringList rle{QStringLiteral("-compress"), QStringLiteral("RLE")};
    const QStringList trueColor = opaque + QStringList{QStringLiteral("-type"), QStringLiteral("TrueColor")};
    const QStringList rgb565 = opaque + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB565")};
    const QStringList rgb555 = opaque + QStringList{QStringLiteral("-define"), QStringLiteral("bmp:subtype=RGB555")};
    const QStringList alpha32{QStringLiteral("-define"), QStringLiteral("bmp3:alpha=true")};
    const QString v3 = QStringLiteral("BMP3:"), v5 = QStringLiteral("BMP:"), core = QStringLiteral("BMP2:");
    auto plainRgb16 = [](QByteArray b) {
        put32(b, 30, BI_RGB); // 5-5-5 is also what BI_RGB means for 16 bits
        return b;
    };
    struct Case {
        const char* name;
        QStringList options;
        QString format;
        int bits;
        uint32_t compression;
        bool alpha;
        QByteArray (*edit)(QByteArray);
    };
    const Case cases[] = {
        {"1", opaque + QStringList{QStringLiteral("-monochrome")}, v3, 1, BI_RGB, false, nullptr},
        {"4", palette4 + plain, v3, 4, BI_RGB, false, nullptr},
        {"8", palette8 + plain, v3, 8, BI_RGB, false, nullptr},
        {"8-top-down", palette8 + plain, v3, 8, BI_RGB, false, topDown},
        {"rle8", palette8 + rle, v3, 8, BI_RLE8, false, nullptr},
        {"565", rgb565, v5, 16, BI_BITFIELDS, false, nullptr},
        {"555", rgb555, v5, 16, BI_BITFIELDS, false, nullptr},
        {"16-plain", rgb555, v5, 16, BI_RGB, false, plainRgb16},
        {"24", trueColor, v3, 24, BI_RGB, false, nullptr},
        {"24-top-down", trueColor, v3, 24, BI_RGB, false, topDown},
        {"24-core-header", trueColor, core, 24, BI_RGB, false, nullptr},
        {"32", alpha32, v3, 32, BI_RGB, true, nullptr},
        {"32-top-down", alpha32, v3, 32, BI_RGB, true, topDown},
        {"32-fields", {}, v5, 32, BI_BITFIELDS, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QLatin1String(c.name) + QStringLiteral(".bmp");
        QByteArray file = make(name, c.options, c.format);
        ASSERT_GT(file.size(), 54);
        if (c.edit)
            file = c.edit(file);
        const bool coreHeader = get32(file, 14) == 12;
        ASSERT_EQ(get16(file, coreHeader ? 24 : 28), c.bits);
        ASSERT_EQ(coreHeader ? BI_RGB : get32(file, 30), c.compression);
        const auto theirs = testing_support::magickDecode(save(name, file));
        ASSERT_TRUE(theirs);
        const auto ours = decodeBmpFile(bytesOf(file));
        ASSERT_TRUE(ours);
        ASSERT_EQ(ours->width, theirs->width);
        ASSERT_EQ(ours->height, theirs->height);
        int wrong = 0;
        for (int y = 0; y < ours->height; ++y)
            for (int x = 0; x < ours->width; ++x) {
                // Without alpha in the file our high byte stays 0, as GDI leaves it.
                const uint32_t want = c.alpha ? theirs->at(x, y) : (theirs->at(x, y) & 0xFFFFFF);
                if (ours->at(x, y) != want && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << ours->at(x, y) << " != " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(BmpDecoder, RleStreamsWithRunsLiteralsJumpsAndEarlyEnds)
{
    struct Case {
        const char* name;
        int bits, width, height;
        const char* stream;
        const char* rows; // table indexes, top row first
    };
    const Case cases[] = {
        // bottom row: run 1,2,1,2 then literal 3,4,5 (the 5 beyond the row is
        // dropped); end of row; jump 2 right, 1 up; run 7,7; end of picture.
        {"rle4", 4, 6, 3, "0412" "00033450" "0000" "00020201" "0277" "0001", "007700\n000000\n121234\n"},
        // odd literal padded to 16 bits; a run past the row's end is cut;
        // the stream ends without an end of picture.
        {"rle8", 8, 4, 2, "000305060700" "0A09" "0000" "020F", "FF00\n5679\n"},
        // a literal cut short by the end of the data keeps what is there.
        {"rle8 literal cut", 8, 4, 1, "00040102", "1200\n"},
        {"rle4 literal cut", 4, 4, 1, "000412", "1200\n"},
        // a jump beyond the last row ends the picture.
        {"rle8 jump out", 8, 2, 2, "0105" "00020009" "0106", "00\n50\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = decodeBmpFile(bytesOf(makeBmp(c.width, c.height, c.bits, c.bits == 4 ? BI_RLE4 : BI_RLE8, 16, hex(c.stream))));
        ASSERT_TRUE(p);
        EXPECT_EQ(indexes(*p), c.rows);
    }
}

TEST(BmpDecoder, DataThatBreaksARuleIsRefusedWhole)
{
    const QByteArray rgb24 = makeBmp(2, 2, 24, BI_RGB, 0, QByteArray(16, '\x40'));
    ASSERT_TRUE(decodeBmpFile(bytesOf(rgb24)));
    auto with = [](QByteArray b, int at, uint32_t v) {
        put32(b, at, v);
        return b;
    };
    auto bitCount = [](QByteArray b, uint16_t bits) {
        put16(b, 28, bits);
        return b;
    };
    const QByteArray pal8 = makeBmp(2, 2, 8, BI_RGB, 4, QByteArray(8, '\x01'));
    ASSERT_TRUE(decodeBmpFile(bytesOf(pal8)));
    const QByteArray rle = makeBmp(2, 2, 8, BI_RLE8, 4, hex("0001"));
    ASSERT_TRUE(decodeBmpFile(bytesOf(rle)));
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"no signature", with(rgb24, 0, 0x4D42 << 8)},
        {"width 0", with(rgb24, 18, 0)},
        {"negative width", with(rgb24, 18, uint32_t(-2))},
        {"height 0", with(rgb24, 22, 0)},
        {"most negative height", with(rgb24, 22, uint32_t(INT_MIN))},
        {"depth 7", bitCount(rgb24, 7)},
        {"depth 64", bitCount(rgb24, 64)},
        {"embedded JPEG", with(rgb24, 30, 4)},
        {"unknown header size", with(rgb24, 14, 20)},
        {"rows cut short", rgb24.chopped(1)},
        {"rows offset past the end", with(rgb24, 10, uint32_t(rgb24.size() + 1))},
        {"height beyond the rows", with(rgb24, 22, 3)},
        {"width beyond the rows", with(rgb24, 18, 3)},
        {"table longer than any depth has", with(pal8, 46, 257)},
        {"table past the end", with(pal8, 46, 200)},
        {"bit fields without their masks", makeBmp(1, 1, 16, BI_BITFIELDS, 0, QByteArray(4, '\0'))},
        {"top-down RLE", with(rle, 22, uint32_t(-2))},
        {"RLE of 4 bits at 8", with(rle, 30, BI_RLE4)},
        {"more pixels than the cap", makeBmp(65536, 65536, 8, BI_RLE8, 4, hex("0001"))},
        {"header only", rgb24.left(30)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(decodeBmpFile(bytesOf(c.file))) << c.name;

    // The cap counts pixels: 64 x 64 passes a cap of 4096, not one of 4095.
    const QByteArray big = makeBmp(64, 64, 8, BI_RLE8, 4, hex("0001"));
    EXPECT_TRUE(decodeBmpFile(bytesOf(big), DibLimits{4096}));
    EXPECT_FALSE(decodeBmpFile(bytesOf(big), DibLimits{4095}));
}

// The DIB calls take 16-bit, bit-field and RLE rows through the same decoding.
TEST(BmpDecoder, DibCallsTakeBitFieldsAndRleRows)
{
    // 5-6-5 bit fields, top-down: red, blue.
    BITMAPINFO fields;
    fields.bmiHeader.biWidth = 2;
    fields.bmiHeader.biHeight = -1;
    fields.bmiHeader.biBitCount = 16;
    fields.bmiHeader.biCompression = BI_BITFIELDS;
    const uint32_t masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(fields.bmiColors.data(), masks, sizeof(masks));
    const uint16_t rgb565[2] = {0xF800, 0x001F};
    Canvas c(2, 1, 0x00ABCDEF);
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 1, 0, 0, 2, 1, rgb565, &fields, DIB_RGB_COLORS, SRCCOPY), 1);
    EXPECT_EQ(c.px(0, 0), 0x00FF0000u);
    EXPECT_EQ(c.px(1, 0), 0x000000FFu);

    // RLE8, bottom-up: three of index 1 below three of index 2.
    BITMAPINFO rle8;
    rle8.bmiHeader.biWidth = 3;
    rle8.bmiHeader.biHeight = 2;
    rle8.bmiHeader.biBitCount = 8;
    rle8.bmiHeader.biCompression = BI_RLE8;
    rle8.bmiColors[1] = RGBQUAD{0, 0, 255, 0};
    rle8.bmiColors[2] = RGBQUAD{255, 0, 0, 0};
    const QByteArray stream = hex("03010000" "03020001");
    Canvas d(3, 2, 0x00ABCDEF);
    // Compressed rows need their length in the header.
    EXPECT_EQ(SetDIBitsToDevice(d.dc, 0, 0, 3, 2, 0, 0, 0, 2, stream.constData(), &rle8, DIB_RGB_COLORS), 0);
    EXPECT_EQ(d.mask(0x00ABCDEF), "###\n###\n");
    rle8.bmiHeader.biSizeImage = uint32_t(stream.size());
    EXPECT_EQ(SetDIBitsToDevice(d.dc, 0, 0, 3, 2, 0, 0, 0, 2, stream.constData(), &rle8, DIB_RGB_COLORS), 2);
    EXPECT_EQ(d.mask(0x000000FF), "###\n...\n");
    EXPECT_EQ(d.mask(0x00FF0000), "...\n###\n");

    // RLE4 into a bitmap and back out as 32-bit rows.
    BITMAPINFO rle4;
    rle4.bmiHeader.biWidth = 4;
    rle4.bmiHeader.biHeight = 1;
    rle4.bmiHeader.biBitCount = 4;
    rle4.bmiHeader.biCompression = BI_RLE4;
    rle4.bmiColors[1] = RGBQUAD{10, 20, 30, 0};
    rle4.bmiColors[2] = RGBQUAD{40, 50, 60, 0};
    const QByteArray stream4 = hex("04120001");
    rle4.bmiHeader.biSizeImage = uint32_t(stream4.size());
    HBITMAP bmp = CreateDIBitmap(c.dc, &rle4.bmiHeader, CBM_INIT, stream4.constData(), &rle4, DIB_RGB_COLORS);
    ASSERT_NE(bmp, 0u);
    BITMAPINFO out;
    out.bmiHeader.biWidth = 4;
    out.bmiHeader.biHeight = 1;
    out.bmiHeader.biBitCount = 32;
    uint32_t px[4] = {};
    EXPECT_EQ(GetDIBits(c.dc, bmp, 0, 1, px, &out, DIB_RGB_COLORS), 1);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x1E140Au);
    EXPECT_EQ(px[1] & 0xFFFFFF, 0x3C3228u);
    EXPECT_EQ(px[2] & 0xFFFFFF, 0x1E140Au);
    DeleteObject(bmp);

    // A size that cannot hold the plain rows it describes is refused.
    BITMAPINFO rgb;
    rgb.bmiHeader.biWidth = 2;
    rgb.bmiHeader.biHeight = 2;
    rgb.bmiHeader.biBitCount = 24;
    rgb.bmiHeader.biSizeImage = 8;
    const uint8_t rows[16] = {};
    EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, &rgb, DIB_RGB_COLORS, SRCCOPY), 0);
}

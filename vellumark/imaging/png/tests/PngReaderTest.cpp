/*
 * Checks cPNGparser against pixels that come from another source or are worked out by hand. Input
 * is made by a Python script, by ImageMagick's convert or byte by byte with PngBuilder; decode
 * runs it through a new parser and gathers the outcome in a Decoded, which the tests compare. Two
 * switches outlive a single decode and must be set before it: ZlibBinding::setAbsentForTests
 * chooses between zlib and the own inflate, and plat::setFastPaths chooses how rows are
 * premultiplied. The fixture puts the first back after each test, and the last test puts back the
 * second itself. One test reads through a file descriptor and expects the pixels that the same
 * bytes give from memory.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "PngTestFiles.h"
#include "platform/runtime/FastPaths.h"
#include "vellumark/imaging/ZlibBinding.h"
#include "vellumark/imaging/png/cPNGparser.h"

using namespace pngtest;
using vellumark::cPNGparser;
using vellumark::PngMemoryPicture;
using vellumark::ZlibBinding;

namespace {

// The outcome of one decode, copied out so that it outlives the parser and the picture. recognised
// and picture are separate answers: a PNG of width 0 is recognised as a PNG but yields no picture.
struct Decoded {
    bool recognised = false;
    bool picture = false;
    // The tests expect alphaKind 0 for an image without transparency, 1 where a tRNS chunk
    // supplies it and 2 for colour types 4 and 6, which store an alpha per pixel.
    int32_t width = 0, height = 0, alphaKind = -1;
    std::vector<uint8_t> pixels;
};

// Parser and picture are new for each call, so no palette, key or pixel of an earlier image can
// reach a later one. The parser only gets a pointer and a length into png, which stays alive for
// the whole call.
Decoded decode(const QByteArray& png)
{
    cPNGparser parser;
    PngMemoryPicture picture;
    Decoded d;
    d.recognised = parser.ParsePNG({reinterpret_cast<const uint8_t*>(png.constData()), size_t(png.size())}, picture);
    d.picture = picture.hasPicture();
    d.width = picture.width();
    d.height = picture.height();
    d.alphaKind = picture.alphaKind();
    d.pixels = picture.pixels();
    return d;
}

// A file that cannot be opened gives an empty array instead of an error; the callers notice it
// through their own size or picture checks.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The row must already start with its filter byte, since the rows are joined unchanged into the
// data to be compressed: two rows of 00 10 20 give the six bytes 00 10 20 00 10 20.
QByteArray scanlines(int rows, const QByteArray& row)
{
    QByteArray out;
    for (int i = 0; i < rows; ++i)
        out += row;
    return out;
}

class PngReader : public ::testing::Test {
protected:
    // The zlib switch is static and the loops below end with zlib absent, so without this reset
    // the next test would start without zlib. TearDown also runs after a failed ASSERT has left
    // the test early.
    void TearDown() override { ZlibBinding::setAbsentForTests(false); }
};

// Every colour type and bit depth, interlaced and not, with tRNS, gAMA and
// text chunks and image data split over several IDAT chunks, written by
// Python's zlib: the pixels its writer meant, with zlib and without.
TEST_F(PngReader, LoadsThePngSuiteKindsWithAndWithoutZlib)
{
    QTemporaryDir dir;
    // The environment variable must name the root of the source tree. If it is unset the path
    // points nowhere, and the exit code check below stops the test.
    const QString script = qEnvironmentVariable("VIDLARK_SOURCE_DIR") + QStringLiteral("/vellumark/imaging/png/tests/make_png_suite.py");
    int exitCode = -1;
    run(QStringLiteral("python3"), {script, dir.path()}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.png")});
    // Keeps the test from passing on an empty or half-written directory, where the loop would
    // compare little or nothing.
    ASSERT_GE(files.size(), 50);
    for (const QString& file : files) {
        const QString name = file.chopped(4);
        const QByteArray png = readFile(dir.filePath(file));
        // Beside each PNG the script leaves a file of the same base name with the intended RGBA
        // samples; chopped(4) takes off ".png" to find it. Each image of the set is 13 x 11.
        const auto expected = premultipliedBottomUp(readFile(dir.filePath(name + QStringLiteral(".rgba"))), 13, 11);
        // The expected alpha kind is read from the file name, so the names in the script and these
        // prefixes must change together. The first test wins: a name starting with t6 gives 2
        // whatever else it contains.
        const int32_t alphaKind = name.startsWith(QStringLiteral("t4")) || name.startsWith(QStringLiteral("t6")) ? 2
            : name.contains(QStringLiteral("trns"))                                                            ? 1
                                                                                                                : 0;
        for (bool zlib : {true, false}) {
            SCOPED_TRACE(name.toStdString() + (zlib ? " with zlib" : " without zlib"));
            ZlibBinding::setAbsentForTests(!zlib);
            const Decoded d = decode(png);
            EXPECT_TRUE(d.recognised);
            ASSERT_TRUE(d.picture);
            EXPECT_EQ(d.width, 13);
            EXPECT_EQ(d.height, 11);
            EXPECT_EQ(d.alphaKind, alphaKind);
            EXPECT_EQ(d.pixels, expected);
        }
    }
}

// PNG kinds as ImageMagick writes them (with its gAMA, cHRM, bKGD, tIME and
// text chunks), compared with ImageMagick's own reading of them.
TEST_F(PngReader, LoadsWhatImageMagickWritesAsImageMagickReadsIt)
{
    QTemporaryDir dir;
    const int w = 19, h = 13;
    QByteArray raw;
    // The alpha formula mixes three cases: 0 where x + y is a multiple of 7, 255 where x * y is
    // not a multiple of 3, and a varying value elsewhere. So (0, 0) gets 0, (1, 1) gets 255 and
    // (3, 1) gets 39 + 7 = 46.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            raw.append(char(x * 29)).append(char(y * 41)).append(char((x + y) * 17)).append(char((x + y) % 7 == 0 ? 0 : (x * y) % 3 ? 255 : (x * 13 + y * 7) % 256));
    const QString in = dir.filePath(QStringLiteral("in.raw"));
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(raw);
    f.close();

    const QString opaque = QStringLiteral("-alpha off");
    // Ends in an equals sign on purpose: each grey entry below appends its bit depth first and any
    // further options after it.
    const QString grey = QStringLiteral("-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=");
    // depth, colorType and interlace are the values the written file must show in its IHDR; they
    // do not steer convert, which only sees the arguments.
    const struct {
        const char* name;
        QString arguments;
        int depth, colorType, interlace;
    } kinds[] = {
        {"rgba8", QStringLiteral("-define png:color-type=6"), 8, 6, 0},
        {"rgba16", QStringLiteral("-define png:color-type=6 -define png:bit-depth=16"), 16, 6, 0},
        {"rgba8i", QStringLiteral("-define png:color-type=6 -interlace PNG"), 8, 6, 1},
        {"rgb8", opaque + QStringLiteral(" -define png:color-type=2"), 8, 2, 0},
        {"rgb16i", opaque + QStringLiteral(" -define png:color-type=2 -define png:bit-depth=16 -interlace PNG"), 16, 2, 1},
        {"grey1", grey + QStringLiteral("1"), 1, 0, 0},
        {"grey2i", grey + QStringLiteral("2 -interlace PNG"), 2, 0, 1},
        {"grey4", grey + QStringLiteral("4"), 4, 0, 0},
        {"grey8", grey + QStringLiteral("8"), 8, 0, 0},
        {"grey16", grey + QStringLiteral("16"), 16, 0, 0},
        {"greyalpha8", QStringLiteral("-colorspace Gray -define png:color-type=4"), 8, 4, 0},
        {"greyalpha16i", QStringLiteral("-colorspace Gray -define png:color-type=4 -define png:bit-depth=16 -interlace PNG"), 16, 4, 1},
        {"palette8", opaque + QStringLiteral(" -colors 50 -define png:color-type=3"), 8, 3, 0},
        {"palette4", opaque + QStringLiteral(" -colors 12 -define png:color-type=3 -define png:bit-depth=4"), 4, 3, 0},
        {"palettetrns", QStringLiteral("-channel A -threshold 50% +channel -colors 40 -define png:color-type=3"), 8, 3, 0},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString out = dir.filePath(QString::fromLatin1(kind.name) + QStringLiteral(".png"));
        // Raw RGBA data has no header, so the size and depth have to come before the input name
        // for convert to know how to read it.
        QStringList args{QStringLiteral("-size"), QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-depth"), QStringLiteral("8"),
                         QStringLiteral("rgba:") + in};
        // Splitting at single spaces means that no argument in the table may itself contain a
        // space, and a doubled space would add an empty argument.
        args += kind.arguments.split(QLatin1Char(' '));
        args += out;
        int exitCode = -1;
        run(QStringLiteral("convert"), args, &exitCode);
        ASSERT_EQ(exitCode, 0);
        const QByteArray png = readFile(out);
        // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk, so the header bytes
        // read below exist.
        ASSERT_GT(png.size(), 33);
        // IHDR data starts at byte 16, after the signature, the chunk length and the type. Width
        // and height take 16 to 23, then follow depth at 24, colour type at 25 and interlace at
        // 28. This proves that convert wrote the kind asked for, as otherwise an entry could test
        // another format than its name says.
        EXPECT_EQ(int(uint8_t(png[24])), kind.depth);
        EXPECT_EQ(int(uint8_t(png[25])), kind.colorType);
        EXPECT_EQ(int(uint8_t(png[28])), kind.interlace);

        // ImageMagick reads its own file back at 16 bits per sample so that the reduction to 8
        // bits happens here, by keeping the high byte as the parser does. A sample of 0x12ff must
        // become 0x12, while rounding would make it 0x13.
        const QByteArray wide = run(QStringLiteral("convert"), {out, QStringLiteral("-depth"), QStringLiteral("16"), QStringLiteral("rgba:-")});
        ASSERT_EQ(wide.size(), w * h * 8);
        QByteArray rgba;
        for (qsizetype i = 0; i < wide.size(); i += 2)
            rgba.append(wide[i]); // the high byte of each big-endian sample
        const auto expected = premultipliedBottomUp(rgba, w, h);
        for (bool zlib : {true, false}) {
            ZlibBinding::setAbsentForTests(!zlib);
            const Decoded d = decode(png);
            ASSERT_TRUE(d.picture) << (zlib ? "with zlib" : "without zlib");
            EXPECT_EQ(d.pixels, expected) << (zlib ? "with zlib" : "without zlib");
        }
    }
}

// The chunk walk: what is recognised, what yields a picture.
TEST_F(PngReader, WalksTheChunksByItsRules)
{
    // The explicit length is needed because the row starts with a zero byte, which would otherwise
    // end the string. Each row is filter type 0 and the grey values 0x10 and 0x20.
    const QByteArray grey2x2 = scanlines(2, QByteArray("\0\x10\x20", 3));
    // Gives a new builder on each call, so chunks added for one case do not end up in the next.
    const auto good = [&] { return PngBuilder().ihdr(2, 2, 8, 0); };
    // Each case states both answers. A damaged PNG is normally still recognised and only loses its
    // picture; recognition itself fails for a missing or cut signature and for a chunk length with
    // the top bit set. The two cases with a wrong IDAT CRC hold the same bytes and differ only in
    // withZlib, as the CRC is checked only when zlib is there. The case cut by one byte loses the
    // end of the IEND CRC, which is enough to lose the picture although the image data is
    // complete.
    const struct {
        const char* what;
        QByteArray png;
        bool withZlib, recognised, picture;
    } cases[] = {
        {"a plain PNG", good().idat(grey2x2).iend().bytes(), true, true, true},
        {"a wrong IDAT CRC, zlib present", good().idat(grey2x2, Crc::Wrong).iend().bytes(), true, true, false},
        {"a wrong IDAT CRC, zlib absent", good().idat(grey2x2, Crc::Wrong).iend().bytes(), false, true, true},
        {"a wrong IHDR CRC", PngBuilder().ihdr(2, 2, 8, 0, 0, Crc::Wrong).idat(grey2x2).iend().bytes(), true, true, false},
        {"a zero CRC field is not checked", PngBuilder().ihdr(2, 2, 8, 0, 0, Crc::Zero).idat(grey2x2, Crc::Zero).iend().bytes(), true, true, true},
        {"colour type 5", PngBuilder().ihdr(2, 2, 8, 5).idat(grey2x2).iend().bytes(), true, true, false},
        {"no IEND", good().idat(grey2x2).bytes(), true, true, false},
        {"no IDAT", good().iend().bytes(), true, true, false},
        {"width 0", PngBuilder().ihdr(0, 2, 8, 0).idat(grey2x2).iend().bytes(), true, true, false},
        {"height with the top bit", PngBuilder().ihdr(2, int32_t(0x80000002u), 8, 0).idat(grey2x2).iend().bytes(), true, true, false},
        {"8192 x 8192 is too large", PngBuilder().ihdr(8192, 8192, 8, 0).idat(grey2x2).iend().bytes(), true, true, false},
        {"an IHDR of 12 bytes", PngBuilder().chunk("IHDR", good().bytes().mid(16, 12)).idat(grey2x2).iend().bytes(), true, true, false},
        {"bit depth 3", PngBuilder().ihdr(2, 2, 3, 0).idat(grey2x2).iend().bytes(), true, true, false},
        {"colour type 2 at 4 bits", PngBuilder().ihdr(2, 2, 4, 2).idat(grey2x2).iend().bytes(), true, true, false},
        {"image data split, other chunks between",
         good().chunk("IDAT", zlibCompress(grey2x2).left(5)).chunk("teST", "x").chunk("IDAT", zlibCompress(grey2x2).mid(5)).iend().bytes(), true, true, true},
        {"an unknown critical chunk is skipped", good().chunk("ABCD", "data").idat(grey2x2).iend().bytes(), true, true, true},
        {"an empty chunk of any type is skipped", good().chunk("IHDR", {}).idat(grey2x2).iend().bytes(), true, true, true},
        {"bytes after IEND are never read", good().idat(grey2x2).iend().bytes() + QByteArray(3, 'x'), true, true, true},
        {"a chunk running past the end", good().idat(grey2x2).iend().bytes().chopped(1), true, true, false},
        {"a length of 2^31 gives up", good().bytes() + QByteArray("\x80\0\0\0IDAT", 8) + QByteArray(8, '\0'), true, false, false},
        {"seven bytes", good().bytes().left(7), true, false, false},
        {"no signature", QByteArray("GIF89a") + good().idat(grey2x2).iend().bytes().mid(6), true, false, false},
    };
    for (const auto& c : cases) {
        ZlibBinding::setAbsentForTests(!c.withZlib);
        const Decoded d = decode(c.png);
        EXPECT_EQ(d.recognised, c.recognised) << c.what;
        EXPECT_EQ(d.picture, c.picture) << c.what;
    }
}

TEST_F(PngReader, ResolvesPalettesKeysAndFiltersByItsRules)
{
    // Takes y from the top, while the pixels are stored bottom row first. In a 2 x 2 picture (1,
    // 0) starts at byte (1 * 2 + 1) * 4 = 12 and (1, 1) at byte 4.
    const auto bgra = [](const Decoded& d, int x, int y) {
        const size_t at = (size_t(d.height - 1 - y) * size_t(d.width) + size_t(x)) * 4;
        return std::vector<uint8_t>(d.pixels.begin() + long(at), d.pixels.begin() + long(at) + 4);
    };
    using Px = std::vector<uint8_t>;

    // A palette tRNS shorter than the palette leaves the rest opaque; alpha
    // 128 premultiplies; an index past the palette fails the picture.
    const QByteArray plte("\xff\0\0\0\xff\0\0\0\xff\x80\x40\x20", 12);
    // The row is filter 0 and the indices 0, 1 and 3 into a palette of four. The single tRNS byte
    // belongs to entry 0, so its red 255 becomes 128 at alpha 128, and entries 1 and 3 stay
    // opaque.
    Decoded d = decode(PngBuilder().ihdr(3, 1, 8, 3).chunk("PLTE", plte).chunk("tRNS", QByteArray("\x80", 1)).idat(QByteArray("\0\0\1\3", 4)).iend().bytes());
    ASSERT_TRUE(d.picture);
    EXPECT_EQ(d.alphaKind, 1);
    EXPECT_EQ(bgra(d, 0, 0), (Px{0, 0, 128, 128}));
    EXPECT_EQ(bgra(d, 1, 0), (Px{0, 255, 0, 255}));
    EXPECT_EQ(bgra(d, 2, 0), (Px{0x20, 0x40, 0x80, 255}));
    EXPECT_FALSE(decode(PngBuilder().ihdr(1, 1, 8, 3).chunk("PLTE", plte).idat(QByteArray("\0\7", 2)).iend().bytes()).picture);

    // Without PLTE a 1-bit palette image is black and white.
    d = decode(PngBuilder().ihdr(2, 1, 1, 3).idat(QByteArray("\0\x40", 2)).iend().bytes());
    // The row byte 0x40 is 01 in its top two bits, and the leftmost pixel sits in the highest bit:
    // index 0 is black, index 1 white.
    EXPECT_EQ(bgra(d, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(bgra(d, 1, 0), (Px{255, 255, 255, 255}));

    // A 16-bit palette image loads fully transparent at its size.
    d = decode(PngBuilder().ihdr(2, 2, 16, 3).chunk("PLTE", plte).idat(scanlines(2, QByteArray(5, '\1'))).iend().bytes());
    ASSERT_TRUE(d.picture);
    EXPECT_EQ(d.pixels, std::vector<uint8_t>(16, 0));

    // An RGB tRNS of 4 bytes is ignored.
    d = decode(PngBuilder().ihdr(1, 1, 8, 2).chunk("tRNS", QByteArray(4, '\0')).idat(QByteArray(4, '\0')).iend().bytes());
    // A key for RGB takes six bytes. Had these four zero bytes been used as a key, the black pixel
    // would match it and come out transparent.
    EXPECT_EQ(d.alphaKind, 0);
    EXPECT_EQ(bgra(d, 0, 0), (Px{0, 0, 0, 255}));

    // 16-bit RGB with a key: the high bytes decide.
    QByteArray row16("\0", 1);
    // The first pixel equals the key, the second differs from it only in low bytes, and the third
    // has a red high byte of 0x13 instead of 0x12. So the first two turn transparent and the third
    // stays opaque.
    row16 += QByteArray("\x12\x00\x34\x00\x56\x00", 6) + QByteArray("\x12\xff\x34\x01\x56\x80", 6) + QByteArray("\x13\x00\x34\x00\x56\x00", 6);
    d = decode(PngBuilder().ihdr(3, 1, 16, 2).chunk("tRNS", QByteArray("\x12\x00\x34\x00\x56\x00", 6)).idat(row16).iend().bytes());
    EXPECT_EQ(bgra(d, 0, 0)[3], 0);
    EXPECT_EQ(bgra(d, 1, 0)[3], 0);
    EXPECT_EQ(bgra(d, 2, 0), (Px{0x56, 0x34, 0x13, 255}));

    // Filter type 5: a non-interlaced row stays as stored (the row below
    // builds on it); an interlaced image fails.
    const QByteArray rows = QByteArray("\5\x10\x20", 3) + QByteArray("\2\x01\x01", 3);
    d = decode(PngBuilder().ihdr(2, 2, 8, 0).idat(rows).iend().bytes());
    ASSERT_TRUE(d.picture);
    EXPECT_EQ(bgra(d, 1, 0), (Px{0x20, 0x20, 0x20, 255}));
    // The second row uses filter 2, which adds the byte above: 0x20 + 0x01 = 0x21. This holds only
    // if the row of type 5 was kept as stored.
    EXPECT_EQ(bgra(d, 1, 1), (Px{0x21, 0x21, 0x21, 255}));
    EXPECT_FALSE(decode(PngBuilder().ihdr(1, 1, 8, 0, 1).idat(QByteArray("\5\x10", 2)).iend().bytes()).picture);

    // An RGBA image whose alphas are all 255 is still of complex alpha.
    d = decode(PngBuilder().ihdr(1, 1, 8, 6).idat(QByteArray("\0\1\2\3\xff", 5)).iend().bytes());
    EXPECT_EQ(d.alphaKind, 2);
    EXPECT_EQ(bgra(d, 0, 0), (Px{3, 2, 1, 255}));
}

TEST_F(PngReader, ReadsFilesChunkByChunkAndTestsShortFilesForTheSignature)
{
    QTemporaryDir dir;
    // The file is closed when f goes out of scope, so its bytes are written out before the caller
    // opens the returned path.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(name);
    };
    const auto decodeFile = [](const QString& path, bool& recognised) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        cPNGparser parser;
        PngMemoryPicture picture;
        recognised = parser.ParsePNGFile(fd, picture);
        ::close(fd);
        return picture.pixels();
    };
    // Filter type 1 adds the pixel to the left, so the stored 1 2 3, 4 5 6, 7 8 9 decode to 1 2 3,
    // 5 7 9, 12 15 18.
    const QByteArray png = PngBuilder().ihdr(3, 2, 8, 2).idat(scanlines(2, QByteArray("\1\1\2\3\4\5\6\7\x08\x09", 10))).iend().bytes();
    bool recognised = false;
    EXPECT_EQ(decodeFile(write(QStringLiteral("a.png"), png), recognised), decode(png).pixels);
    EXPECT_TRUE(recognised);
    // Two empty results would also compare equal above, so the picture has to be shown to exist.
    EXPECT_FALSE(decode(png).pixels.empty());

    // Short files: a signature is recognised however short the file, and
    // anything else is not.
    EXPECT_TRUE(decodeFile(write(QStringLiteral("b.png"), png.left(20)), recognised).empty());
    // Twenty bytes end after the width in IHDR: the signature is whole, but there is nothing to
    // make pixels from.
    EXPECT_TRUE(recognised);
    decodeFile(write(QStringLiteral("c.bin"), QByteArray(40, 'x')), recognised);
    EXPECT_FALSE(recognised);
}

} // namespace

// Whole rows of RGBA samples are premultiplied many pixels at a time: the
// very pixels of the pixel-by-pixel loop for every width up to a few vector
// lengths (every tail), alphas of 0, 255 and between, and interlaced
// pictures (which keep the plain loop) beside them.
TEST_F(PngReader, RgbaRowsPremultiplyAsThePlainLoop)
{
    uint32_t seed = 3;
    for (int interlace : {0, 1})
        for (int width = 1; width <= 21; ++width) {
            // Interlacing splits three rows into up to seven pass rows, each with its own filter
            // byte, so that stream needs up to four bytes more than raw holds. The 64 added zeros
            // cover this.
            QByteArray raw;
            for (int y = 0; y < 3; ++y) {
                raw.append('\0');
                for (int x = 0; x < 4 * width; ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    // The value comes from the top bits of the generator, whose low bits repeat
                    // after few steps. Bits 8 and 9 choose about a quarter of the alphas for
                    // replacement and bit 10 picks 255 or 0, so the choice does not reuse the bits
                    // of the value.
                    const uint8_t v = uint8_t(seed >> 24);
                    // Alphas of 0 and 255 among the others.
                    raw.append(char(x % 4 == 3 && (seed & 0x300) == 0 ? ((seed & 0x400) ? 255 : 0) : v));
                }
            }
            // Interlaced data of the same samples is another stream: only its size matters here.
            const QByteArray png = PngBuilder().ihdr(width, 3, 8, 6, interlace).idat(interlace ? QByteArray(raw.size() + 64, '\0') : raw).iend().bytes();
            plat::setFastPaths(true);
            const Decoded fast = decode(png);
            plat::setFastPaths(false);
            const Decoded plain = decode(png);
            // Put back before the checks, because a failing ASSERT returns at once and would leave
            // the fast paths off for later tests.
            plat::setFastPaths(true);
            ASSERT_EQ(fast.picture, plain.picture) << width;
            ASSERT_EQ(fast.pixels, plain.pixels) << "width " << width << (interlace ? ", interlaced" : "");
        }
}

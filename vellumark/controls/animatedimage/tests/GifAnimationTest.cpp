// The animated image's GIF work against independent readers: ImageMagick
// makes the files and tells the frame table and the composed frames,
// giflib decodes the indexes and reads back what the encoder writes.

#include <gtest/gtest.h>

#include <gif_lib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "testing/GdiCanvas.h"
#include "testing/ImageTools.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"
#include "vellumark/imaging/gif/tests/GifTestSupport.h"

using vellumark::GifAnimation;
using vellumark::GifDrawSettings;

namespace {

std::vector<uint8_t> readAll(const QString& path)
{
    return gif_test::readFile(path);
}

// giflib's view of a file.
struct Slurped {
    GifFileType* gif = nullptr;
    // Opens and reads the whole file at once. A failed open or read leaves gif null, so each test
    // asserts it before use.
    explicit Slurped(const QString& path)
    {
        int error = 0;
        gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
        if (gif && DGifSlurp(gif) != GIF_OK) {
            // The handle is closed and nulled here so that the destructor does not close it a
            // second time.
            DGifCloseFile(gif, &error);
            gif = nullptr;
        }
    }
    ~Slurped()
    {
        int error = 0;
        if (gif)
            DGifCloseFile(gif, &error);
    }
};

// The animation ImageMagick makes for these tests: every disposal, page
// offsets, transparency, local colour tables (frames of their own colours),
// an interlaced variant and a loop count.
QString makeAnimation(const QTemporaryDir& dir, bool interlaced)
{
    const QString out = dir.filePath(interlaced ? QStringLiteral("anim-i.gif") : QStringLiteral("anim.gif"));
    // Spaces separate the arguments and an underscore stands for a space inside one, so
    // "rectangle_2,2_15,9" reaches the tool as a single argument. The replacement must therefore
    // come after the split.
    const QString spec = QStringLiteral(
        "-respect-parentheses -loop 3 -dispose None -delay 7 ( -page 48x36+0+0 -size 48x36 gradient:red-yellow ) "
        "-dispose Background -delay 20 ( -page +5+4 -size 20x12 xc:none -fill blue -draw rectangle_2,2_15,9 ) "
        "-dispose Previous -delay 0 ( -page +25+15 -size 17x17 xc:none -fill #30c040 -draw circle_8,8_8,2 ) "
        "-dispose None -delay 10 ( -page +30+3 -size 9x30 gradient:white-purple )");
    QStringList args;
    for (const QString& word : spec.split(QLatin1Char(' ')))
        args << QString(word).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (interlaced)
        args << QStringLiteral("-interlace") << QStringLiteral("GIF");
    args << out;
    // EXPECT is used because ASSERT can only return from a void function, and this one returns the
    // path.
    EXPECT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), args).has_value());
    return out;
}

// Frame n's cell of the strip, top-down.
// The stream's frames walked and decoded, as the control loads them.
void decodeAll(GifAnimation& a, const std::vector<uint8_t>& bytes, int32_t frames)
{
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(a.ParseGifStream(bytes), frames);
    ASSERT_TRUE(a.BeginDecoding(bytes, false));
    // BeginDecoding has already decoded frame 1, so the range starts at 2.
    a.DecodeFrames(bytes, 2, frames);
}

// Copies the colour indexes of frame n, counted from 1, out of the shared strip so they can be
// compared with another decoder's raster.
std::vector<uint8_t> cell(const GifAnimation& a, int n)
{
    const auto& f = a.Frames[size_t(n - 1)];
    const int stride = vellumark::DibStride(8, a.StripWidth);
    std::vector<uint8_t> v;
    for (int y = 0; y < f.Height; ++y) {
        // The strip is stored bottom-up and the cells are aligned at its top: with a strip 30
        // high, picture row 0 is stored as row 29, whatever the frame's height. At 8 bits a pixel,
        // StripX is also the byte offset.
        const uint8_t* row = a.Strip.Bits + size_t(a.StripHeight - 1 - y) * size_t(stride) + size_t(f.StripX);
        v.insert(v.end(), row, row + f.Width);
    }
    return v;
}

// A view into giflib's own memory with one byte for each pixel; it is valid only while the Slurped
// object lives.
std::span<const uint8_t> raster(const SavedImage& image)
{
    return {image.RasterBits, size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height)};
}

class GifAnimationTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(GifAnimationTest, FrameTableAndIndexesMatchImageMagickAndGiflib)
{
    // giflib puts interlaced rows back in order when it reads a file, so both variants are held to
    // the same top-down raster.
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const QString path = makeAnimation(dir, interlaced);
        const std::vector<uint8_t> bytes = readAll(path);
        GifAnimation a;
        ASSERT_EQ(a.ParseGifStream(bytes), 4);
        const auto built = testing_support::runImageTool(QStringLiteral("gifbuild"), {QStringLiteral("-d"), path});
        ASSERT_TRUE(built);
        // gifbuild dumps the loop extension as a text line, which gives a second reading of the
        // loop count.
        EXPECT_TRUE(built->contains(QStringLiteral("netscape loop %1\n").arg(a.LogicalScreen.Loops).toLatin1()));
        // One line is printed for each frame: offsets, size, delay and disposal. The doubled
        // backslash leaves the newline escape for identify to expand.
        const auto described = testing_support::runImageTool(
            QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%X %Y %w %h %T %D\\n"), path});
        ASSERT_TRUE(described);
        const QStringList lines = QString::fromLatin1(*described).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The line count is asserted because the loop below indexes the list directly.
        ASSERT_EQ(lines.size(), 4);
        // The names stand in the order of the GIF disposal codes 0 to 3, so the stored code serves
        // as the index. A code out of range yields an empty string and fails the comparison.
        const QStringList disposals{QStringLiteral("Undefined"), QStringLiteral("None"), QStringLiteral("Background"),
                                    QStringLiteral("Previous")};
        for (int k = 0; k < 4; ++k) {
            const QStringList f = lines[k].split(QLatin1Char(' '));
            const auto& ours = a.Frames[size_t(k)];
            EXPECT_EQ(ours.Left, f[0].toInt());
            EXPECT_EQ(ours.Top, f[1].toInt());
            EXPECT_EQ(ours.Width, f[2].toInt());
            EXPECT_EQ(ours.Height, f[3].toInt());
            // identify reports hundredths of a second and the frame table holds milliseconds, so a
            // delay of 7 must be stored as 70.
            EXPECT_EQ(ours.Delay, f[4].toInt() * 10);
            EXPECT_EQ(disposals.value(ours.Disposal), f[5]) << k;
        }
        ASSERT_TRUE(a.BeginDecoding(bytes, false));
        a.DecodeFrames(bytes, 2, 4);
        Slurped g(path);
        ASSERT_TRUE(g.gif);
        ASSERT_EQ(g.gif->ImageCount, 4);
        for (int k = 1; k <= 4; ++k) {
            const auto expected = raster(g.gif->SavedImages[k - 1]);
            EXPECT_EQ(cell(a, k), std::vector<uint8_t>(expected.begin(), expected.end())) << "frame " << k;
        }
        // Decoding for run time creates the canvas bitmap and its mask; the strip test below
        // checks that design time creates no bitmap.
        EXPECT_TRUE(a.Canvas.hBitmap);
        EXPECT_TRUE(a.Canvas.hMask);
    }
}

// Each composed canvas (and its mirror images) equals ImageMagick's
// coalesced frame: opaque pixels by colour, transparent ones against the
// magenta key the target was filled with.
TEST_F(GifAnimationTest, ComposedFramesMatchCoalesceAlsoMirrored)
{
    const QString path = makeAnimation(dir, false);
    const std::vector<uint8_t> bytes = readAll(path);
    // Pairs each mirror code with the ImageMagick operation that must give the same picture: 1 is
    // left to right, 2 is top to bottom, and 3 is both, which equals a turn by 180 degrees.
    const struct {
        int mirror;
        const char* flag;
    } cases[] = {{0, nullptr}, {1, "-flop"}, {2, "-flip"}, {3, "-rotate"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mirror);
        // Each case parses and decodes afresh, so one case's mirroring cannot carry over into the
        // next.
        GifAnimation a;
        ASSERT_EQ(a.ParseGifStream(bytes), 4);
        ASSERT_TRUE(a.BeginDecoding(bytes, false));
        a.DecodeFrames(bytes, 2, 4);
        int32_t stored = 0;
        a.MirrorGifFrames(stored, c.mirror, false, true);
        // A zoom of 1 and an inner size equal to the GIF screen draw one target pixel for each GIF
        // pixel, which the exact comparison depends on.
        a.LogicalScreen.ZoomX = a.LogicalScreen.ZoomY = 1;
        // The flag follows -coalesce, so whole composed canvases are mirrored and not the small
        // frame pieces at their offsets.
        QStringList args{path, QStringLiteral("-coalesce")};
        if (c.flag)
            args << QString::fromLatin1(c.flag);
        if (c.mirror == 3)
            args << QStringLiteral("180");
        // The %d writes one file for each frame counting from 0, so frame k is read back from
        // number k - 1.
        args << dir.filePath(QStringLiteral("c_%d.pam"));
        ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"), args));
        GifDrawSettings s;
        s.InnerWidth = a.LogicalScreen.Width;
        s.InnerHeight = a.LogicalScreen.Height;
        for (int k = 1; k <= 4; ++k) {
            // Magenta has equal red and blue bytes, so the key reads the same in either byte
            // order.
            Canvas target(s.InnerWidth, s.InnerHeight, 0x00FF00FF);
            ASSERT_TRUE(a.DrawFrame(k, target.dc, s));
            QFile f(dir.filePath(QStringLiteral("c_%1.pam").arg(k - 1)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const auto expected = testing_support::parseNetpbm(f.readAll());
            ASSERT_TRUE(expected);
            // Mismatches are summed so that a bad frame reports one failure with a count and not
            // one for each pixel.
            int wrong = 0;
            for (int y = 0; y < target.h; ++y)
                for (int x = 0; x < target.w; ++x) {
                    const uint32_t e = expected->at(x, y);
                    const uint32_t ours = target.px(x, y) & 0xFFFFFF;
                    // An alpha of 0 means ImageMagick left the pixel clear, so our drawing must
                    // have left the magenta untouched there.
                    const uint32_t want = (e >> 24) == 0 ? 0xFF00FF : (e & 0xFFFFFF);
                    wrong += ours != want;
                }
            EXPECT_EQ(wrong, 0) << "frame " << k;
        }
    }
}

TEST_F(GifAnimationTest, StreamRulesOfTheBlockWalk)
{
    using gif_test::GifBuilder;
    const std::vector<uint32_t> table{0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
    // Four pixels of index 1 fill one 2 x 2 image, the only size used in this test.
    const std::vector<uint8_t> px(4, 1);
    GifAnimation a;
    // Case of the signature; a claimed screen larger than the frames.
    for (const char* sig : {"GIF89a", "gif87a", "GiF89A"}) {
        GifBuilder b(sig, 500, 400, table);
        // The stream claims 500 x 400 but its one frame ends at column 2, so the parsed width must
        // shrink to 2.
        EXPECT_EQ(a.ParseGifStream(b.image(0, 0, 2, 2, px).done()), 1) << sig;
        EXPECT_EQ(a.LogicalScreen.Width, 2);
    }
    EXPECT_EQ(a.ParseGifStream(GifBuilder("GIF88a", 2, 2, table).image(0, 0, 2, 2, px).done()), 0);
    EXPECT_EQ(a.ParseGifStream(std::vector<uint8_t>{'G', 'I', 'F', '8'}), 0);
    // Cut in the last image's data: kept; cut in its descriptor: dropped.
    std::vector<uint8_t> three = GifBuilder("GIF89a", 2, 2, table).image(0, 0, 2, 2, px).image(0, 0, 2, 2, px).image(0, 0, 2, 2, px).bytes;
    // The last image takes 16 bytes and its descriptor is the first 10 of them. Cutting 2 bytes
    // off the end therefore hits its data, while keeping only 4 of the 16 cuts inside the
    // descriptor.
    const size_t lastImage = three.size() - 16;
    EXPECT_EQ(a.ParseGifStream(std::span(three).first(three.size() - 2)), 3);
    EXPECT_EQ(a.ParseGifStream(std::span(three).first(lastImage + 4)), 2);
    // Disposal 3 before the first image and values above 3 store 0; a delay
    // of 7 hundredths is 70 ms; a lower-case application name counts.
    GifBuilder d("GIF89a", 2, 2, table);
    // An application extension: 11 is the length of the name, then a block of 3 bytes holds the id
    // 1 and the loop count 5, low byte first, and a 0 closes it.
    d.raw({0x21, 0xFF, 11, 'n', 'e', 't', 's', 'c', 'a', 'p', 'e', '2', '.', '0', 3, 1, 5, 0, 0});
    // In a graphic control block the disposal sits above the two lowest flag bits, hence the shift
    // by 2. The next two bytes are the delay, low byte first.
    d.raw({0x21, 0xF9, 4, 3 << 2, 7, 0, 0, 0}).image(0, 0, 2, 2, px);
    d.raw({0x21, 0xF9, 4, 3 << 2, 0, 0, 0, 0}).image(0, 0, 2, 2, px);
    d.raw({0x21, 0xF9, 4, 6 << 2, 0, 0, 0, 0}).image(0, 0, 2, 2, px);
    ASSERT_EQ(a.ParseGifStream(d.done()), 3);
    EXPECT_EQ(a.LogicalScreen.Loops, 5);
    EXPECT_EQ(a.Frames[0].Disposal, 0);
    EXPECT_EQ(a.Frames[0].Delay, 70);
    EXPECT_EQ(a.Frames[1].Disposal, 3);
    EXPECT_EQ(a.Frames[2].Disposal, 0);
    // No global table: a second image without a local one voids the stream;
    // local tables take columns 1 and 2.
    GifBuilder n("GIF89a", 2, 2);
    n.image(0, 0, 2, 2, px, table).image(0, 0, 2, 2, px, table);
    // The bytes are taken without finishing the builder, because a third image is appended to the
    // same stream below.
    EXPECT_EQ(a.ParseGifStream(n.bytes), 2);
    EXPECT_EQ(a.Frames[1].ColorTable, 2);
    EXPECT_EQ(a.ParseGifStream(n.image(0, 0, 2, 2, px).done()), 0);
    // A stray byte between blocks ends the walk with the frames so far.
    EXPECT_EQ(a.ParseGifStream(GifBuilder("GIF89a", 2, 2, table).image(0, 0, 2, 2, px).raw({0x99}).image(0, 0, 2, 2, px).done()), 1);
}

// A frame of no width with disposal 3 has no area under it to keep: the
// frames around it compose as if it were not there.
TEST_F(GifAnimationTest, AFrameOfNoWidthKeepsNothingUnderIt)
{
    using gif_test::GifBuilder;
    const std::vector<uint32_t> table{0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00};
    GifBuilder b("GIF89a", 4, 4, table);
    // The first frame fills the whole screen with index 2, red; the last covers only the lower
    // right quarter with index 3, green.
    b.image(0, 0, 4, 4, std::vector<uint8_t>(16, 2));
    b.raw({0x21, 0xF9, 4, 3 << 2, 0, 0, 0, 0}).image(1, 1, 0, 3, {});
    b.image(2, 2, 2, 2, std::vector<uint8_t>(4, 3));
    GifAnimation a;
    ASSERT_NO_FATAL_FAILURE(decodeAll(a, b.done(), 3));
    GifDrawSettings s;
    s.InnerWidth = s.InnerHeight = 4;
    // The target starts black, a colour neither frame uses, so a pixel that was never drawn shows
    // up as wrong.
    Canvas target(4, 4, 0);
    for (int k = 1; k <= 3; ++k)
        ASSERT_TRUE(a.DrawFrame(k, target.dc, s));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(target.px(x, y) & 0xFFFFFF, x >= 2 && y >= 2 ? 0x00FF00u : 0xFF0000u) << x << "," << y;
}

// The strip is as wide as all frames together and as high as the tallest: 10 + 20 + 5 gives 35,
// and the largest of 10, 15 and 30 gives 30. Each StripX is the sum of the widths before it.
TEST_F(GifAnimationTest, StripCellsSitSideBySide)
{
    using gif_test::GifBuilder;
    GifBuilder b("GIF89a", 40, 40, {0, 0xFFFFFF});
    b.image(0, 0, 10, 10, std::vector<uint8_t>(100, 1)).image(0, 0, 20, 15, std::vector<uint8_t>(300, 0));
    b.image(0, 0, 5, 30, std::vector<uint8_t>(150, 1));
    const std::vector<uint8_t> bytes = b.done();
    GifAnimation a;
    ASSERT_NO_FATAL_FAILURE(decodeAll(a, bytes, 3));
    EXPECT_EQ(a.StripWidth, 35);
    EXPECT_EQ(a.StripHeight, 30);
    EXPECT_EQ(a.Frames[1].StripX, 10);
    EXPECT_EQ(a.Frames[2].StripX, 30);
    // Rows are padded to whole groups of 4 bytes: 35 bytes become 36, ten 24-bit pixels take 30
    // bytes and become 32, and 33 single bits need 5 bytes and become 8.
    EXPECT_EQ(vellumark::DibStride(8, 35), 36);
    EXPECT_EQ(vellumark::DibStride(24, 10), 32);
    EXPECT_EQ(vellumark::DibStride(1, 33), 8);
    // Design time: the strip holds frame 1 alone, no canvas.
    GifAnimation d;
    d.ParseGifStream(bytes);
    ASSERT_TRUE(d.BeginDecoding(bytes, true));
    EXPECT_EQ(d.StripWidth, 10);
    EXPECT_FALSE(d.Canvas.hBitmap);
}

// Wraps one pixel in a GIF of 8 colours, of which only entry 5 is not black, and returns what the
// encoder makes of that frame.
std::vector<uint8_t> encodeOne(uint8_t index, bool transparent)
{
    using gif_test::GifBuilder;
    std::vector<uint32_t> table(8);
    table[5] = 0x112233;
    GifBuilder b("GIF89a", 1, 1, table);
    if (transparent)
        b.transparency(5);
    const std::vector<uint8_t> bytes = b.image(0, 0, 1, 1, {index}, {}, false, 8).done();
    GifAnimation a;
    EXPECT_EQ(a.ParseGifStream(bytes), 1);
    EXPECT_TRUE(a.BeginDecoding(bytes, false));
    return a.EncodeFrameAsGif(1);
}

TEST_F(GifAnimationTest, EncoderWritesTheOneByOneStreams)
{
    const std::vector<uint8_t> plain = encodeOne(5, false);
    // The total is 13 header bytes, 768 for 256 colours, 10 for the image descriptor and 8 for the
    // data and trailer. The image separator thus falls at 13 + 768 = 781, and the data starts at
    // 791.
    ASSERT_EQ(plain.size(), 799u);
    // The flag byte 0x87 announces a global table of 256 entries, although the source table has
    // only 8.
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 13),
              (std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0}));
    // Entry 5 starts 5 x 3 = 15 bytes into the table and is written red, green, blue.
    EXPECT_EQ(plain[13 + 15], 0x11);
    EXPECT_EQ(plain[13 + 16], 0x22);
    EXPECT_EQ(plain[13 + 17], 0x33);
    EXPECT_EQ(plain[13 + 3 * 8], 0); // entries past the table's 8 colours are zero
    EXPECT_EQ(plain[781], 0x2C);
    // Code size 8 gives codes of 9 bits, packed from the lowest bit. The four data bytes hold 256
    // (clear), 5 (the pixel) and 257 (end), 27 bits in all; a 0 closes the blocks and 0x3B ends
    // the file.
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 791, plain.end()), (std::vector<uint8_t>{8, 4, 0, 0x0B, 4, 4, 0, 0x3B}));
    const std::vector<uint8_t> clear = encodeOne(5, true);
    // Transparency adds one graphic control block of 8 bytes between the table and the image, so
    // 799 becomes 807 and the separator moves from 781 to 789.
    ASSERT_EQ(clear.size(), 807u);
    EXPECT_EQ(std::vector<uint8_t>(clear.begin() + 781, clear.begin() + 789), (std::vector<uint8_t>{0x21, 0xF9, 4, 1, 0, 0, 5, 0}));
    EXPECT_EQ(clear[789], 0x2C);
}

// A frame of noise needs more than the 3838 codes before the table fills:
// the written GIF holds a clear code and reads back equal through giflib
// and giftext.
TEST_F(GifAnimationTest, EncodedFrameWithAClearCodeReadsBack)
{
    using gif_test::GifBuilder;
    std::vector<uint32_t> table(256);
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint32_t(i * 0x010203);
    // The 10800 pixels are far more than the code table can take in without being cleared when
    // they hardly repeat.
    std::vector<uint8_t> indexes(120 * 90);
    // A fixed seed makes the noise the same on every run, so a failure can be repeated.
    uint32_t seed = 7;
    for (auto& v : indexes) {
        seed = seed * 1103515245u + 12345u;
        // The index comes from bits 23 to 30, because the low bits of such a generator repeat
        // after short periods and would compress too well.
        v = static_cast<uint8_t>(seed >> 23);
    }
    const std::vector<uint8_t> source = GifBuilder("GIF89a", 140, 100, table).image(10, 20, 120, 90, indexes, {}, false, 8).done();
    GifAnimation a;
    ASSERT_EQ(a.ParseGifStream(source), 1);
    ASSERT_TRUE(a.BeginDecoding(source, false));
    const std::vector<uint8_t> out = a.EncodeFrameAsGif(1);
    ASSERT_FALSE(out.empty());
    const QString path = gif_test::writeFile(dir.filePath(QStringLiteral("frame.gif")), out);
    Slurped g(path);
    ASSERT_TRUE(g.gif);
    // The written file holds the frame alone: its screen is the frame's 120 pixels wide and the
    // offset 10, 20 is gone.
    EXPECT_EQ(g.gif->SWidth, 120);
    EXPECT_EQ(g.gif->SavedImages[0].ImageDesc.Left, 0);
    const auto back = raster(g.gif->SavedImages[0]);
    // Comparing indexes and not colours also proves that the encoder does not renumber the
    // palette.
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), indexes);
    EXPECT_TRUE(testing_support::runImageTool(QStringLiteral("giftext"), {path}).has_value());
}

// Narrow means that every character fits in one byte: U+00E9 passes, U+0141 does not, and empty
// text counts as narrow.
TEST(GifTextTest, NarrowTextIsLatinOne)
{
    EXPECT_TRUE(vellumark::IsNarrowText(u""));
    EXPECT_TRUE(vellumark::IsNarrowText(u"caf\u00e9"));
    EXPECT_FALSE(vellumark::IsNarrowText(u"\u0141"));
}

} // namespace

/*
 * Checks how images kept side by side in a list's strip are drawn onto device contexts and turned
 * into icons. The tests fill lists with computed pixels or plain tones and compare what arrives on
 * a Canvas, in an ICO file or in an icon's bitmap with the values expected from them. One test
 * instead runs every drawing twice, with the fast paths on and off, and demands equal pixels and
 * return values; it has to switch them back on afterwards. Error numbers are read from plat::Err,
 * which is cleared before the calls whose error is checked.
 */
#include "ImageListsFixture.h"

#include <functional>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/runtime/ErrorRecord.h"
#include "platform/runtime/FastPaths.h"
#include "testing/GdiCanvas.h"
#include "testing/ImageTools.h"
#include "testing/ScopedEnv.h"
#include "vellumark/controls/imagelists/IconResourceWriter.h"
#include "vellumark/controls/imagelists/ImageListStream.h"

using namespace imagelists_test;

namespace {

// An opaque 4 x 4 picture whose pixels all differ: blue = x, green = y.
uint32_t gridPixel(int x, int y) { return 0xFF000000u | uint32_t(x) | (uint32_t(y) << 8) | 0x800000u; }

// The picture under test is image 2. With the tone image in front of it, a source rectangle
// measured from the strip's left edge instead of the cell's would give wrong pixels.
struct Grid {
    std::shared_ptr<cImageLists> lists = cImageLists::create();
    // Borrowed from the list that `lists` keeps alive, so it must not be used after the Grid is
    // gone.
    cListImages* images;
    Grid()
    {
        auto list = lists->Add(4, 4, QStringLiteral("g"));
        images = list->Images().get();
        addTone(*images, 0x11);
        // Pixel (1, 2), for instance, is 0xFF800201.
        auto pic = makeDib(4, 4, gridPixel);
        images->AddImageEntry(*pic, {}, QStringLiteral("grid"), {}, false, 1);
    }
};

} // namespace

TEST(ImageDrawing, RenderMirrorsAndCutsBySourcePixels)
{
    Grid g;
    struct Case {
        const char* what;
        int srcX, srcY, srcW, srcH, destW;
        // Source pixel drawn at destination (dx, 0) and (0, dy).
        std::function<uint32_t(int dx, int dy)> expected;
        // How many columns to compare; the drawing that is two pixels wide leaves the other two
        // untouched.
        int checkW;
    };
    // A zero size means the natural one, and a negative source size mirrors: at width -4, column 0
    // shows source column 3. For the right half, SrcX 2 with no width takes the remaining two
    // columns and stretches them over the cell's four, so columns 0 and 1 show source 2, and
    // columns 2 and 3 show source 3.
    const Case cases[] = {
        {"whole", 0, 0, 0, 0, 0, [](int x, int y) { return gridPixel(x, y); }, 4},
        {"mirrored left to right", 0, 0, -4, 0, 0, [](int x, int y) { return gridPixel(3 - x, y); }, 4},
        {"upside down", 0, 0, 0, -4, 0, [](int x, int y) { return gridPixel(x, 3 - y); }, 4},
        {"turned 180", 0, 0, -4, -4, 0, [](int x, int y) { return gridPixel(3 - x, 3 - y); }, 4},
        {"right half over 4 pixels", 2, 0, 0, 0, 0, [](int x, int y) { return gridPixel(2 + x / 2, y); }, 4},
        {"negative SrcX is 0", -3, 0, 2, 0, 2, [](int x, int y) { return gridPixel(x, y); }, 2},
    };
    for (const Case& c : cases) {
        Canvas dst(8, 8, 0);
        // The key is given in capitals to show that lookup ignores case, and the target starts at
        // (2, 3) so that an ignored offset would be noticed.
        ASSERT_TRUE(g.images->Render(QStringLiteral("GRID"), dst.dc, 2, 3, c.destW, 0, c.srcX, c.srcY, c.srcW, c.srcH)) << c.what;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < c.checkW; ++x)
                EXPECT_EQ(dst.px(2 + x, 3 + y) & 0xFFFFFF, c.expected(x, y) & 0xFFFFFF) << c.what << " at " << x << "," << y;
        // The column just left of the target must stay black.
        EXPECT_EQ(dst.px(1, 3) & 0xFFFFFF, 0u) << c.what;
    }
    Canvas dst(8, 8, 0);
    plat::Err::Clear();
    EXPECT_FALSE(g.images->Render(QStringLiteral("none"), dst.dc, 0, 0));
    EXPECT_EQ(plat::Err::Number(), 1962);
    // Images count from 1, so number 0 names none.
    EXPECT_FALSE(g.images->Render(0, dst.dc, 0, 0));
}

namespace {

// Premultiplied pixels of every kind of alpha, different in each image.
uint32_t cellPixel(int n, int x, int y)
{
    // The index moves on by one with each image number, so the same place in neighbouring images
    // takes a different alpha from the table.
    static constexpr uint32_t kAlphas[] = {0, 0x40, 0xFF, 0x80, 0x01, 0xFF};
    const uint32_t a = kAlphas[(x + 3 * y + n) % 6];
    const uint32_t c = uint32_t(x * 37 + y * 11 + n * 53) % 256;
    // Each channel is scaled by a / 255, so none exceeds its alpha. For n = 1 at (0, 0), a is 0x40
    // and c is 53: red 53 * 64 / 255 = 13, green 202 * 64 / 255 = 50, blue 26 * 64 / 255 = 6,
    // which gives 0x400D3206.
    return (a << 24) | (c * a / 255) << 16 | ((255 - c) * a / 255) << 8 | (c / 2 * a / 255);
}

} // namespace

// A drawing at the cell's own scale blends straight from the strip, where the
// plain way copies the cell into a buffer and draws that: the same pixels
// and answers wherever the target cuts the drawing, at odd sizes, for a piece
// of a cell, every strength, centred, through a clip, and after the strip
// was drawn a run from or grew. Stretched and mirrored drawings stand beside.
TEST(ImageDrawing, DrawingFromTheStripEqualsDrawingACopyOfTheCell)
{
    struct Call {
        const char* what;
        int x, y, w, h, sx, sy, sw, sh, opacity;
        bool centre;
        int clip; // 1: a rectangle, 2: a rectangle with a hole
    };
    for (const auto& size : {std::pair{7, 5}, {1, 1}, {17, 3}, {32, 32}}) {
        const int w = size.first, h = size.second;
        // The target is a little larger than the cell, so a drawing near the origin fits whole
        // while the shifted ones are cut.
        const int cw = w + 6, ch = h + 4;
        // For a 7 x 5 cell the target is 13 x 9. The cut at the left and top starts at (-4, -2)
        // and leaves 3 columns and 3 rows; the cut at the right and bottom starts at (9, 6) and
        // leaves 4 columns and 3 rows. A 1 x 1 cell in the first of these starts at column -1 and
        // falls outside altogether.
        const Call calls[] = {
            {"whole", 2, 1, 0, 0, 0, 0, 0, 0, 100, false, 0},
            {"cut at the left and top", -w / 2 - 1, -h / 2, 0, 0, 0, 0, 0, 0, 100, false, 0},
            {"cut at the right and bottom", cw - w / 2 - 1, ch - h / 2 - 1, 0, 0, 0, 0, 0, 0, 100, false, 0},
            {"wholly outside", cw, 0, 0, 0, 0, 0, 0, 0, 100, false, 0},
            {"a piece of the cell", 1, 2, w - w / 3, h - h / 2, w / 3, h / 2, w - w / 3, h - h / 2, 100, false, 0},
            {"source past the cell's edge", 0, 0, w, h, 2, 1, w, h, 100, false, 0},
            {"at half strength", 3, 1, 0, 0, 0, 0, 0, 0, 50, false, 0},
            {"at one percent", 3, 1, 0, 0, 0, 0, 0, 0, 1, false, 0},
            {"at no strength", 3, 1, 0, 0, 0, 0, 0, 0, 0, false, 0},
            {"above full strength", 3, 1, 0, 0, 0, 0, 0, 0, 250, false, 0},
            {"centred", cw / 2, ch / 2, 0, 0, 0, 0, 0, 0, 100, true, 0},
            {"clipped to a rectangle", 1, 1, 0, 0, 0, 0, 0, 0, 100, false, 1},
            {"clipped around a hole", 1, 1, 0, 0, 0, 0, 0, 0, 70, false, 2},
            {"stretched", 0, 0, 2 * w + 1, h + 2, 0, 0, 0, 0, 100, false, 0},
            {"mirrored", 2, 1, 0, 0, 0, 0, -w, 0, 100, false, 0},
        };
        for (const Call& c : calls) {
            // Both arrays are indexed by the flag: 0 holds the plain way, 1 the fast one.
            std::vector<uint32_t> pixels[2];
            std::vector<bool> answers[2];
            for (const bool fast : {true, false}) {
                // Set before the list is created, so adding, drawing and growing all run in the
                // same mode.
                plat::setFastPaths(fast);
                auto lists = cImageLists::create();
                cListImages& im = *lists->Add(w, h, QStringLiteral("d"))->Images();
                const auto add = [&](int n) {
                    auto pic = makeDib(w, h, [&](int x, int y) { return cellPixel(n, x, y); });
                    // A fatal assertion inside a lambda leaves only the lambda; the test itself
                    // carries on.
                    ASSERT_TRUE(im.AddImageEntry(*pic, {}, {}, {}, false, 1));
                };
                for (int n = 1; n <= 6; ++n)
                    add(n);
                Canvas dst(cw, ch, 0);
                // A varied background makes wrong blending visible as well as pixels written where
                // nothing should be drawn. The OR keeps its alpha at 0x20 or more.
                for (int y = 0; y < ch; ++y)
                    for (int x = 0; x < cw; ++x)
                        dst.px(x, y) = cellPixel(9, x, y) | 0x20000000u;
                // Both kinds of clip start from the rectangle; kind 2 then loses pixels 3 and 4 of
                // row 2, since the right and bottom edges are exclusive.
                if (c.clip)
                    plat::IntersectClipRect(dst.dc, 1, 1, cw - 1, ch - 1);
                if (c.clip == 2)
                    plat::ExcludeClipRect(dst.dc, 3, 2, 5, 3);
                const auto draw = [&](int n) {
                    answers[fast].push_back(im.Render(n, dst.dc, c.x, c.y, c.w, c.h, c.sx, c.sy, c.sw, c.sh, c.opacity,
                                                      ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 0, c.centre));
                };
                // All six go to the same place without clearing, so each blends over the result of
                // those before it.
                for (int n = 1; n <= 6; ++n)
                    draw(n);
                // A run drawn from the strip, then a seventh image grows it.
                Canvas run(6 * w, h, 0);
                im.RenderRange(1, 6, run.dc, 0, 0, w, h);
                // Growing the strip after it was drawn from would expose anything still tied to
                // its earlier state. Image 7 tests the new cell and image 1 an old one.
                add(7);
                for (const int n : {7, 1})
                    draw(n);
                // The whole target is kept, followed by the run, and both are later compared with
                // their top bytes included.
                pixels[fast].assign(dst.bits, dst.bits + cw * ch);
                pixels[fast].insert(pixels[fast].end(), run.bits, run.bits + 6 * w * h);
            }
            // Restores the fast paths for whatever runs next.
            plat::setFastPaths(true);
            EXPECT_EQ(answers[0], answers[1]) << c.what << ", " << w << " x " << h;
            EXPECT_TRUE(pixels[0] == pixels[1]) << c.what << ", " << w << " x " << h;
        }
    }
}

TEST(ImageDrawing, RenderRangeCentresSmallImagesInBoxes)
{
    auto lists = cImageLists::create();
    cListImages& im = *lists->Add(16, 16, QStringLiteral("r"))->Images();
    for (int t = 1; t <= 10; ++t)
        addTone(im, uint8_t(20 * t));
    Canvas dst(9 * 32, 40, 0);
    // The end of 100 lies beyond the ten images, and the canvas has room for nine boxes of 32
    // pixels.
    im.RenderRange(1, 100, dst.dc, 0, 0, 32, 32);
    for (int n = 0; n < 9; ++n) {
        // A 16-pixel image in a 32-pixel box is inset by (32 - 16) / 2 = 8, so image n + 1 covers
        // columns 8 + 32n to 23 + 32n. The checks below look one pixel outside it to the left, to
        // the right and above.
        EXPECT_EQ(dst.px(8 + 32 * n, 8) & 0xFF, uint32_t(20 * (n + 1))) << n;
        EXPECT_EQ(dst.px(7 + 32 * n, 8) & 0xFFFFFF, 0u) << n;
        EXPECT_EQ(dst.px(24 + 32 * n, 8) & 0xFFFFFF, 0u) << n;
        EXPECT_EQ(dst.px(8 + 32 * n, 7) & 0xFFFFFF, 0u) << n;
    }
    // Stop before start draws nothing; a start naming no image neither.
    Canvas none(64, 32, 0);
    im.RenderRange(5, 3, none.dc, 0, 0, 32, 32);
    im.RenderRange(QStringLiteral("x"), 3, none.dc, 0, 0, 32, 32);
    // Row 16 crosses the middle of both boxes, so an image drawn in either would be met.
    for (int x = 0; x < 64; ++x)
        EXPECT_EQ(none.px(x, 16), 0u);
}

// Icons of every depth, written as ICO files, decode in ImageMagick to the
// cell's pixels.
TEST(ImageDrawing, ExtractIconDepthFollowsContent)
{
    auto lists = cImageLists::create();
    cListImages& im = *lists->Add(32, 32, QStringLiteral("i"))->Images();
    // The opaque pictures step through the limits of the depths: x / 2 gives 16 values, x / 2 * 16
    // + y / 2 gives 256, and x * 32 + y gives a different value for every pixel. In the last, a
    // single pixel of alpha 0x80 is enough to demand 32 bits, although there are only two values.
    const std::function<uint32_t(int, int)> pictures[] = {
        [](int x, int y) { return (x + y) % 2 ? 0xFF000000u : 0u; },                         // two values
        [](int x, int) { return 0xFF000000u | uint32_t(x / 2 * 0x10); },                     // 16 colours
        [](int x, int y) { return 0xFF000000u | uint32_t(x / 2 * 16 + y / 2); },             // 256
        [](int x, int y) { return 0xFF000000u | uint32_t(x * 32 + y); },                     // 1024
        [](int x, int y) { return x == 3 && y == 3 ? 0x80402010u : 0xFF0000FFu; },           // partial alpha
    };
    const int depths[] = {1, 4, 8, 24, 32};
    QTemporaryDir dir;
    for (int i = 0; i < 5; ++i) {
        auto pic = makeDib(32, 32, pictures[i]);
        ASSERT_TRUE(im.AddImageEntry(*pic, {}, {}, {}, false, 1));
        int32_t bits = 0;
        const plat::HICON icon = im.ExtractIcon(i + 1, &bits);
        ASSERT_NE(icon, 0u) << i;
        EXPECT_EQ(bits, depths[i]);
        plat::DestroyIcon(icon);

        int32_t resBits = 0;
        // ExtractIcon yields only a handle, so the same cell is encoded again here to get bytes
        // that can be put in a file.
        const std::vector<uint8_t> res = imagelists::iconResourceOfCell(im.strip(), i + 1, 32, 32, resBits);
        ASSERT_EQ(resBits, depths[i]);
        // The 6-byte ICO header (type 1, one image) and the first 8 bytes of its entry: 32 x 32,
        // no palette count, one plane, and the bit depth filled in below. The explicit length is
        // needed because the text starts with zero bytes.
        QByteArray ico("\0\0\1\0\1\0\x20\x20\0\0\1\0\0\0", 14);
        ico[12] = char(resBits);
        QByteArray size(4, '\0'), offset(4, '\0');
        imagelists::writeInt32(size, 0, int32_t(res.size()));
        // The image data follows the 6-byte header and the single 16-byte entry, hence 22.
        imagelists::writeInt32(offset, 0, 22);
        ico += size + offset;
        ico.append(reinterpret_cast<const char*>(res.data()), qsizetype(res.size()));
        const QString file = dir.filePath(QStringLiteral("d%1.ico").arg(depths[i]));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ico);
        f.close();
        auto img = testing_support::magickDecode(file);
        ASSERT_TRUE(img) << depths[i];
        ASSERT_EQ(img->width, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t ours = px(im.strip(), 32 * i + x, y);
                const uint32_t a = ours >> 24;
                uint32_t straight = ours;
                // The strip holds premultiplied colour while the decoded file holds straight
                // colour, so the scaling is undone first. 0x80402010 becomes 0x807F3F1F: 64 * 255
                // / 128 = 127, 32 * 255 / 128 = 63 and 16 * 255 / 128 = 31.
                if (a && a != 255) {
                    straight = a << 24;
                    for (int c = 0; c < 24; c += 8)
                        straight |= (((ours >> c) & 0xFF) * 255 / a) << c;
                }
                // Where nothing shows, only the alpha is compared; the colour behind it is left
                // open.
                if (a == 0)
                    EXPECT_EQ(img->at(x, y) >> 24, 0u) << depths[i] << " at " << x << "," << y;
                else
                    EXPECT_EQ(img->at(x, y), straight) << depths[i] << " at " << x << "," << y;
            }
    }
    plat::Err::Clear();
    // For an unknown key ExtractIcon returns 0 without an error, while ExtractIconEx also reports
    // 1962.
    EXPECT_EQ(im.ExtractIcon(QStringLiteral("none")), 0u);
    EXPECT_EQ(plat::Err::Number(), 0);
    EXPECT_EQ(im.ExtractIconEx(QStringLiteral("none")), 0u);
    EXPECT_EQ(plat::Err::Number(), 1962);
}

TEST(ImageDrawing, ExtractIconExSizesByAngle)
{
    auto lists = cImageLists::create();
    cListImages& im = *lists->Add(16, 16, QStringLiteral("a"))->Images();
    addTone(im, 0x40);
    cListImages& wide = *lists->Add(32, 16, QStringLiteral("w"))->Images();
    addTone(wide, 0x40);
    struct Case {
        cListImages* images;
        float angle;
        int w, h;
    };
    // Multiples of 90 degrees keep or swap the sides. Any other angle here gives the cell's
    // diagonal, sqrt(16 * 16 + 16 * 16) = 22.6, as 23 pixels. That 90.5 degrees gives 23 too shows
    // that the size is not fitted to the turned cell, which would need only about 17.
    for (const Case& c : {Case{&im, 45, 23, 23}, Case{&wide, 90, 16, 32}, Case{&wide, -90, 16, 32}, Case{&im, 360, 16, 16},
                          Case{&wide, 180, 32, 16}, Case{&im, 90.5f, 23, 23}}) {
        int32_t w = 0, h = 0, bits = 0;
        const plat::HICON icon = c.images->ExtractIconEx(1, false, false, 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, c.angle, &w, &h, &bits);
        ASSERT_NE(icon, 0u) << c.angle;
        EXPECT_EQ(w, c.w) << c.angle;
        EXPECT_EQ(h, c.h) << c.angle;
        plat::DestroyIcon(icon);
    }
    // Opacity 0: one see-through value, 1 bit.
    int32_t bits = 0;
    // The size outputs may be null when the caller wants only the depth.
    const plat::HICON clear = im.ExtractIconEx(1, false, false, 0, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 0, nullptr, nullptr, &bits);
    EXPECT_EQ(bits, 1);
    plat::DestroyIcon(clear);
}

// Icons mirrored through the GDI+ stand-in keep every colour of the cell:
// a one-to-one copy, mirrored or not, is no place for interpolation.
TEST(ImageDrawing, MirroredIconsKeepTheCellsColours)
{
    testing_support::ScopedEnv gdiplus("VIDLARK_GDIPLUS", QStringLiteral("on"));
    auto lists = cImageLists::create();
    cListImages& im = *lists->Add(8, 8, QStringLiteral("m"))->Images();
    // Neighbours differ by one level of red: any blending between them shows.
    const auto cell = [](int x, int y) { return 0xFF000000u | uint32_t(200 - x - y) << 16 | uint32_t(y * 30) << 8 | uint32_t(x * 30); };
    auto pic = makeDib(8, 8, cell);
    ASSERT_TRUE(im.AddImageEntry(*pic, {}, {}, {}, false, 1));
    for (const auto& [mirrorX, mirrorY] : {std::pair{true, false}, {false, true}, {true, true}}) {
        const plat::HICON icon = im.ExtractIconEx(1, mirrorX, mirrorY, 100, ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone, 0, 0, nullptr, nullptr, nullptr);
        ASSERT_NE(icon, 0u);
        plat::ICONINFO info;
        // GetIconInfo hands out bitmaps of its own for colour and mask, which the caller has to
        // delete apart from the icon.
        ASSERT_TRUE(plat::GetIconInfo(icon, &info));
        plat::BITMAPINFO bi;
        bi.bmiHeader.biWidth = 8;
        bi.bmiHeader.biHeight = -8; // top row first
        bi.bmiHeader.biBitCount = 32;
        std::vector<uint32_t> pixels(64);
        const plat::HDC dc = plat::CreateCompatibleDC(0);
        // The return value is the number of rows copied, so 8 means the whole picture arrived. At
        // 32 bits a pixel the rows have no padding, which lets the buffer be indexed by 8 * y + x.
        ASSERT_EQ(plat::GetDIBits(dc, info.hbmColor, 0, 8, pixels.data(), &bi, plat::DIB_RGB_COLORS), 8);
        plat::DeleteDC(dc);
        plat::DeleteObject(info.hbmColor);
        plat::DeleteObject(info.hbmMask);
        plat::DestroyIcon(icon);
        // Mismatches are counted, so a failure gives one line for each way of mirroring instead of
        // up to 64.
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += (pixels[size_t(8 * y + x)] & 0xFFFFFF) != (cell(mirrorX ? 7 - x : x, mirrorY ? 7 - y : y) & 0xFFFFFF);
        EXPECT_EQ(wrong, 0) << mirrorX << mirrorY;
    }
}

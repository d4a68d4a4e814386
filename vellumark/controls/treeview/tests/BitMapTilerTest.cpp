/*
 * Checks the picture tiler by comparing its output with an outside renderer and by probing single
 * pixels. The first test draws one tile twice, through TileArea and through ImageMagick's convert,
 * and counts the pixels that differ between the two saved images. The second walks one tiler
 * through an empty picture, a real one, null, a file and a missing file, so its steps must stay in
 * order: later expectations rest on what earlier ones left behind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/forms/StdPicture.h"
#include "testing/GdiCanvas.h"
#include "testing/ImageTools.h"
#include "vellumark/controls/treeview/IAPP_BitMapTiler.h"

using namespace vellumark;
using plat::forms::PictureRef;
using plat::forms::StdPicture;

namespace tilertest {

// A 10 x 10 picture whose every pixel differs.
PictureRef distinctTile()
{
    plat::Surface s(10, 10);
    // Red and green reach at most 9 * 25 = 225 and blue 9 * 7 + 9 * 11 = 162, so no channel
    // carries into the next, and red with green alone tells the pixels apart.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            s.setPixel(x, y, 0xFF000000u | uint32_t(x * 25) << 16 | uint32_t(y * 25) << 8 | uint32_t(x * 7 + y * 11));
    return StdPicture::fromSurface(std::move(s));
}

bool savePng(const Canvas& c, const QString& path)
{
    // The alpha byte is forced to 0xFF for each pixel, so what the canvas keeps in its top byte
    // can't count as a difference.
    QImage image(c.w, c.h, QImage::Format_RGB32);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            image.setPixel(x, y, c.px(x, y) | 0xFF000000u);
    return image.save(path);
}

} // namespace tilertest

// The tiling agrees pixel for pixel with ImageMagick's, also for shifted and
// negative origins (which start inside the copy).
TEST(BitMapTilerTest, TilingMatchesImageMagick)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PictureRef tile = tilertest::distinctTile();
    const QString tilePath = dir.filePath(QStringLiteral("tile.png"));
    {
        // The inner scope closes the file, which flushes it, before convert reads it.
        QFile f(tilePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tile->toPng());
    }
    IAPP_BitMapTiler tiler;
    tiler.setPicture(tile);
    ASSERT_NE(tiler.PicturehDc(), 0u);
    EXPECT_EQ(tiler.BitmapWidth(), 10);
    EXPECT_EQ(tiler.FileName(), QStringLiteral("PICTURE"));
    struct Case {
        int dx, dy;
        const char* offset;
    };
    // The area of 25 x 15 is no multiple of the 10 x 10 tile, so the last column and row of copies
    // are cut to 5 pixels. The offsets cover a shift inside one tile, a negative one and one
    // longer than the tile (14).
    for (const Case& c : {Case{0, 0, "+0+0"}, Case{3, 0, "+3+0"}, Case{-3, 14, "-3+14"}}) {
        tiler.setXOriginOffset(c.dx);
        tiler.setYOriginOffset(c.dy);
        // The magenta ground occurs nowhere in the tile, whose red stops at 225, so a pixel left
        // unpainted shows up as a difference.
        Canvas canvas(25, 15, 0x00FF00FF);
        plat::HDC dc = canvas.dc;
        tiler.TileArea(dc, 0, 0, 25, 15);
        const QString ours = dir.filePath(QStringLiteral("ours%1.png").arg(c.offset));
        const QString ref = dir.filePath(QStringLiteral("ref%1.png").arg(c.offset));
        ASSERT_TRUE(tilertest::savePng(canvas, ours));
        ASSERT_TRUE(testing_support::runImageTool(QStringLiteral("convert"),
                                                  {QStringLiteral("-size"), QStringLiteral("25x15"), QStringLiteral("-tile-offset"),
                                                   QString::fromLatin1(c.offset), QStringLiteral("tile:") + tilePath, ref}));
        EXPECT_EQ(testing_support::magickDifferentPixels(ours, ref), std::optional<long>(0)) << c.offset;
    }
    // A part of the target: cut at its edges, the rest untouched.
    tiler.setXOriginOffset(0);
    tiler.setYOriginOffset(0);
    Canvas canvas(12, 12, 0x00FF00FF);
    plat::HDC dc = canvas.dc;
    // The area covers x 2 to 6 and y 3 to 6; the probes at x 1, x 7 and y 7 lie just outside it.
    // Pixel (2, 3) shows the tile's own (2, 3), so the pattern starts at the canvas origin and not
    // at the corner of the area.
    tiler.TileArea(dc, 2, 3, 5, 4);
    EXPECT_EQ(canvas.px(1, 3) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(canvas.px(7, 3) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(canvas.px(2, 7) & 0xFFFFFF, 0xFF00FFu);
    EXPECT_EQ(canvas.px(2, 3) & 0xFFFFFF, tile->pixels().pixel(2, 3) & 0xFFFFFF);
}

TEST(BitMapTilerTest, PicturesFilesAndReleases)
{
    IAPP_BitMapTiler tiler;
    tiler.setPicture(StdPicture::empty());
    EXPECT_EQ(tiler.BitmapWidth(), 0);
    EXPECT_EQ(tiler.BitmapHeight(), 0);
    Canvas canvas(4, 4, 0x00123456);
    plat::HDC dc = canvas.dc;
    tiler.TileArea(dc, 0, 0, 4, 4);
    EXPECT_EQ(canvas.px(0, 0), 0x00123456u) << "a 0 x 0 copy draws nothing";

    const PictureRef tile = tilertest::distinctTile();
    tiler.setPicture(tile);
    // Null drops the handle and the name, while the picture, palette and size of the last tile can
    // still be read.
    tiler.setPicture(nullptr);
    EXPECT_EQ(tiler.PicturehDc(), 0u);
    EXPECT_EQ(tiler.Picture(), tile) << "the former picture stays";
    EXPECT_EQ(tiler.Palette(), tile);
    EXPECT_EQ(tiler.BitmapWidth(), 10);
    EXPECT_TRUE(tiler.FileName().isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.png"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tile->toPng());
    }
    tiler.setFileName(path);
    EXPECT_EQ(tiler.FileName(), path);
    const plat::HDC loaded = tiler.PicturehDc();
    EXPECT_NE(loaded, 0u);
    // The unchanged handle is the evidence that the second assignment did not load the file again.
    tiler.setFileName(path);
    EXPECT_EQ(tiler.PicturehDc(), loaded) << "the same name loads nothing again";
    // Kept for comparison: a file that can't be loaded clears name and handle as null does, and
    // also leaves the former picture.
    const PictureRef before = tiler.Picture();
    tiler.setFileName(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_TRUE(tiler.FileName().isEmpty());
    EXPECT_EQ(tiler.PicturehDc(), 0u);
    EXPECT_EQ(tiler.Picture(), before);
}

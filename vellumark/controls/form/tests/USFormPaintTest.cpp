// The frame on a shown host: the edges of both families, the corner stair
// of the bitmap themes and the caption looks (screenshots to look at).

#include "FrameFixture.h"

#include <set>

#include <QPainter>

#include "platform/forms/Image.h"
#include "platform/gdi/Region.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"

using namespace vellumark;
using namespace frametest;

TEST_F(FrameTest, FlatEdgesAreBandsWithBorderLinesInside)
{
    auto form = framedForm(400, 300, QStringLiteral(R"({ "BorderWidth": 8 })"));
    show(*form);
    ASSERT_TRUE(form->frame()->FrameBuilt());
    const QImage image = shot(*form, QStringLiteral("flat-edges-400x300"));
    const uint32_t border = 0x5284BC; // BorderColor 12354642 as RGB
    const uint32_t fill = 0x6BADF6;   // BackColor 16166251 as RGB
    for (int y = 40; y < 300; y += 37) {
        EXPECT_EQ(rgbAt(image, 0, y), border) << y;
        EXPECT_EQ(rgbAt(image, 399, y), border) << y;
        if (y < 292) {
            EXPECT_EQ(rgbAt(image, 7, y), border) << y;
            EXPECT_EQ(rgbAt(image, 392, y), border) << y;
            EXPECT_EQ(rgbAt(image, 3, y), fill) << y;
            EXPECT_EQ(rgbAt(image, 396, y), fill) << y;
            EXPECT_EQ(rgbAt(image, 8, y), 0xFFFFFFu) << y; // the host's own white
        }
    }
    for (int x = 1; x <= 398; x += 33)
        EXPECT_EQ(rgbAt(image, x, 299), border) << x;
    for (int x = 7; x <= 392; x += 35)
        EXPECT_EQ(rgbAt(image, x, 292), border) << x;
    EXPECT_EQ(rgbAt(image, 3, 295), fill);
    EXPECT_EQ(rgbAt(image, 200, 295), fill);
}

TEST_F(FrameTest, BitmapThemeCutsAStairAtTheTopCornersOnly)
{
    auto form = framedForm(300, 200, QStringLiteral(R"({ "Theme": 0 })"));
    show(*form);
    ASSERT_EQ(form->frame()->Theme(), 0);
    ASSERT_EQ(form->frame()->captionPicture()->surface().heightPixels(), 28);
    plat::Region region;
    ASSERT_TRUE(plat::GetWindowRgn(form->hWnd(), &region));
    std::set<std::pair<int, int>> outside;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (!region.contains(x, y))
                outside.insert({x, y});
    const std::set<std::pair<int, int>> stair = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {0, 2}, {0, 3},
                                                 {296, 0}, {297, 0}, {298, 0}, {299, 0}, {298, 1}, {299, 1}, {299, 2}, {299, 3}};
    EXPECT_EQ(outside, stair);
    EXPECT_FALSE(region.contains(300, 10));
    EXPECT_FALSE(region.contains(10, 200));

    // Bitmap edges: three pixels of the active piece, outer colour first.
    const QImage image = shot(*form, QStringLiteral("bitmap-theme0-300x200"));
    EXPECT_EQ(rgbAt(image, 0, 100), 0x3B5A82u);
    EXPECT_EQ(rgbAt(image, 1, 100), 0xB1C6E1u);
    EXPECT_EQ(rgbAt(image, 299, 100), 0x3B5A82u);
    EXPECT_EQ(rgbAt(image, 150, 199), 0x3B5A82u);
    // The bar between its ends is column 9 of piece 111.
    EXPECT_EQ(rgbAt(image, 100, 0), 0x3B5A82u);
    EXPECT_EQ(rgbAt(image, 100, 1), 0xE4EBF6u);
    EXPECT_EQ(rgbAt(image, 100, 27), 0xB0CFF7u);

    // Switching to a flat theme leaves the region as it is.
    form->frame()->setTheme(2);
    plat::DoEvents();
    plat::Region after;
    ASSERT_TRUE(plat::GetWindowRgn(form->hWnd(), &after));
    EXPECT_EQ(after, region);
}

TEST_F(FrameTest, CaptionLooksInEachThemeActiveInactiveNormalMaximised)
{
    // One sheet: per theme four bars (active, inactive; normal, maximised).
    const int themes[] = {0, 1, 2, 6};
    QImage sheet(420, 4 * 4 * 34, QImage::Format_RGB32);
    // Left and right ends of each bar, 20 pixels apart.
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int row = 0;
    for (int theme : themes) {
        auto form = framedForm(420, 200, QStringLiteral(R"({ "Caption": "Arquivo - Tema %1" })").arg(theme));
        show(*form);
        form->frame()->setTheme(theme);
        for (int maximised = 0; maximised < 2; ++maximised) {
            form->setWindowState(maximised ? 2 : 0);
            plat::DoEvents();
            for (int active = 1; active >= 0; --active) {
                plat::SendMessage(form->hWnd(), plat::WM_ACTIVATEAPP, active, 0);
                plat::DoEvents();
                const QImage image = display->windowImage(form->hWnd());
                // The left and the right end of the bar (a maximised bar is wider).
                painter.drawImage(QPoint(0, row * 34), image.copy(0, 0, 200, 32));
                painter.drawImage(QPoint(220, row * 34), image.copy(image.width() - 200, 0, 200, 32));
                ++row;
                // Bar colours by family and activity.
                if (theme == 2) {
                    EXPECT_EQ(rgbAt(image, 150, 12), active ? 0x6BADF6u : 0xEBEBEBu);
                } else if (theme == 6) {
                    EXPECT_EQ(rgbAt(image, 150, 12), active ? 0x000000u : 0xEBEBEBu);
                }
            }
        }
        form->Unload();
        plat::DoEvents();
    }
    painter.end();
    sheet.save(QDir(QStringLiteral(FRAME_SHOTS)).filePath(QStringLiteral("captions.png")));
}

TEST_F(FrameTest, FlatButtonsKeepTheirPlacesWhateverIsHidden)
{
    auto form = framedForm(500, 200, QStringLiteral(R"({ "Caption": "" })"));
    show(*form);
    USForm* f = form->frame();
    const auto* sprite = f->control<plat::forms::Image>(QStringLiteral("imgB"), 0);
    ASSERT_TRUE(sprite && sprite->Picture());
    const plat::Surface& cells = sprite->Picture()->pixels();
    const int sw = f->captionPicture()->surface().widthPixels();
    ASSERT_EQ(sw, 500);
    // Which sprite columns land where (source x, width, drawn at x).
    struct Part {
        int sx, width, x;
    };
    const struct {
        bool minimise, maximise, close;
        std::vector<Part> parts;
    } rows[] = {
        {true, true, true, {{0, 97, sw - 104}}},
        {false, true, true, {{26, 71, sw - 78}}},
        {true, true, false, {{0, 52, sw - 104}}},
        {true, false, true, {{0, 26, sw - 104}, {52, 45, sw - 52}}},
        {false, false, true, {{52, 45, sw - 52}}},
        {false, true, false, {{26, 26, sw - 78}}},
        {true, false, false, {{0, 26, sw - 104}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.minimise << row.maximise << row.close);
        f->setShowMinimize(row.minimise);
        f->setShowMaximize(row.maximise);
        f->setShowClose(row.close);
        int16_t state = 0;
        f->PaintCaptionBar(state);
        const plat::Surface& bar = f->captionPicture()->surface().Image();
        // Rows 1 to 19 (row 0 carries the bar's outline); elsewhere the bar's own colour.
        int glyphPixels = 0;
        for (int y = 1; y < 20; ++y) {
            const uint32_t plain = bar.pixel(sw - 110, y) & 0xFFFFFFu;
            for (int x = sw - 104; x < sw - 7; ++x) {
                uint32_t expected = plain;
                for (const Part& p : row.parts)
                    if (x >= p.x && x < p.x + p.width)
                        expected = cells.pixel(p.sx + x - p.x, y) & 0xFFFFFFu;
                ASSERT_EQ(bar.pixel(x, y) & 0xFFFFFFu, expected) << x << "," << y;
                glyphPixels += expected != plain;
            }
        }
        // Every shown button brings pixels of its own.
        EXPECT_GE(glyphPixels, 12 * static_cast<int>(row.parts.size()));
    }
}

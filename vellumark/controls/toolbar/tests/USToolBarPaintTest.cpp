// The toolbar's looks: theme presets, the gripper, the end panel, every face
// by state and style, the drop-down arrow, disabled icons, masked icons and
// the placement of icon and caption; screenshots of three themes.

#include "ToolBarFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "platform/forms/StdFont.h"
#include "platform/runtime/FastPaths.h"
#include "platform/win/Painting.h"

using namespace vellumark;
using namespace toolbartest;

namespace toolbarpaint {

constexpr uint32_t Magenta = 0xFFFF00FFu, Red = 0xFFFF0000u, White = 0xFFFFFFFFu;

TEST_F(ToolBars, ThemePresetsSetEveryColourAndNotifyOnlyTheTheme)
{
    open();
    QStringList changes;
    bar->PropertyChangedEvent.connect([&](const QString& name) { changes << name; });
    struct Row {
        int32_t theme;
        uint32_t gradient1, gradient2, down1, over2;
    };
    const Row rows[] = {
        {0, 0xFFEFE3, 0xFFE3CE, 0xA4D6FF, 0xBBF2FF}, {1, 0xFFFFFF, 0xE0E0E0, 0xA4D6FF, 0xBBF2FF}, {2, 0xFFFFFF, 0xE5E5E5, 0xFBF0DD, 0xFCEDDD},
        {3, 0x4BB062, 0x4BB062, 0x008000, 0x00C000},           {4, 0x5050C7, 0x5050C7, 0x3D3D99, 0x4343E0}, {5, 0x119CF3, 0x119CF3, 0x0040C0, 0x80C0FF},
        {6, 0x000000, 0x000000, 0x404040, 0x808080},
    };
    for (const Row& r : rows) {
        bar->setGripperColor(0x123456);
        bar->setTheme(r.theme);
        EXPECT_EQ(bar->GradientColor1(), r.gradient1) << r.theme;
        EXPECT_EQ(bar->RightColor1(), r.gradient1) << r.theme;
        EXPECT_EQ(bar->RightColor2(), r.gradient2) << r.theme;
        EXPECT_EQ(bar->GradientColorDown1(), r.down1) << r.theme;
        EXPECT_EQ(bar->GradientColorDownRight1(), r.down1) << r.theme;
        EXPECT_EQ(bar->GradientColorOver2(), r.over2) << r.theme;
        EXPECT_EQ(bar->GradientColorOverRight2(), r.over2) << r.theme;
        EXPECT_EQ(bar->GripperColor(), 0xFFFFFFu) << r.theme;
        EXPECT_EQ(bar->BackColor(), r.gradient2) << r.theme;
        EXPECT_EQ(strip(0, 0), r.gradient1) << r.theme;
    }
    bar->setGradientColor1(0x0000FF);
    bar->setTheme(9);
    EXPECT_EQ(bar->Theme(), 9);
    EXPECT_EQ(bar->GradientColor1(), 0x0000FFu);
    bar->setTheme(9); // a colour let set the same value still notifies
    bar->setGradientColor1(0x0000FF);
    EXPECT_EQ(changes.count(QStringLiteral("GradientColor1")), 2);
    EXPECT_TRUE(changes.contains(QStringLiteral("GripperColor")));
    bar->setGradientColorDownRight1(1);
    bar->setGradientColorDownRight2(1);
    EXPECT_TRUE(changes.contains(QStringLiteral("GradientColorDownRight1")));
    EXPECT_TRUE(changes.contains(QStringLiteral("GradientColorDownRight2")));
}

TEST(ToolBarColours, MixColorsRoundsHalvesToEven)
{
    struct Row {
        uint32_t a, b, mixed;
    };
    for (const Row& r : {Row{0xFFFFFF, 0x000000, 0x808080}, Row{0x030303, 0x020202, 0x020202}, Row{0x0000FF, 0x000001, 0x000080}})
        EXPECT_EQ(USToolBar::MixColors(r.a, r.b), r.mixed) << std::hex << r.a;
    // A system colour is mixed as the colour it stands for.
    const uint32_t face = plat::forms::paint::rgb(0x8000000Fu);
    EXPECT_EQ(USToolBar::MixColors(0x8000000Fu, face), face);
}

TEST_F(ToolBars, GripperDotsAndEndPanel)
{
    open();
    bar->setGripperColor(0x0000FF);
    plat::forms::PictureBox* left = bar->PicLeft();
    ASSERT_EQ(left->surface().heightPixels(), 27);
    for (int row : {7, 11, 15, 19}) {
        EXPECT_EQ(at(left, 6, row + 1), 0xFFFFFFu) << row;
        EXPECT_EQ(at(left, 4, row - 1), 0x0000FFu) << row;
        EXPECT_EQ(at(left, 5, row), 0x0000FFu) << row;
    }
    EXPECT_NE(at(left, 4, 23), 0x0000FFu);
    bar->setShowGripper(false);
    EXPECT_NE(at(left, 4, 6), 0x0000FFu);

    plat::forms::PictureBox* right = bar->PicRight();
    const int h = right->surface().heightPixels();
    EXPECT_EQ(at(right, 6, h - 8), 0u) << "the black arrow";
    EXPECT_EQ(at(right, 9, h - 7), 0xFFFFFFu) << "its white copy";
    EXPECT_EQ(at(right, 4, h - 11), 0u) << "the bar";
    EXPECT_EQ(at(right, 1, 0), bar->RightColor2());
    EXPECT_NE(at(right, 4, 6), 0u) << "no chevrons";
    bar->setIsStrech(true);
    EXPECT_EQ(at(right, 4, 6), 0u);
    EXPECT_EQ(at(right, 9, 7), 0xFFFFFFu);
    bar->setShowEndPanel(false);
    EXPECT_NE(at(right, 4, 6), 0u) << "chevrons only with the end panel";
    EXPECT_EQ(at(right, 6, 0), bar->GradientColor1());
}

TEST_F(ToolBars, FacesFollowStateAndStyle)
{
    open();
    bar->setGradientColor1(0x00FF00);
    bar->setGradientColor2(0x00FF00);
    bar->setGradientColorDown1(0x0000FF);
    bar->setGradientColorDown2(0x0000FF);
    constexpr uint32_t None = 0xFFFFFFFF;
    struct Row {
        int16_t state;
        int32_t style;
        uint32_t outline, face;
    };
    const Row rows[] = {
        {1, NormalButton, 0x78A8C1, 0xC8F7FE},   {1, CheckButton, 0x78A8C1, 0xC8F7FE},  {2, DropdownButton, 0x78A8C1, 0x79C0FF},
        {3, DropdownButton, 0xC49979, 0x80FF80}, {3, CheckButton, 0x78A8C1, 0x0000FF},  {3, NormalButton, None, 0x00FF00},
        {4, DropdownButton, 0xC49979, 0x00FF00}, {4, CheckButton, 0x78A8C1, 0x0000FF},  {4, NormalButton, None, 0x00FF00},
        {0, CheckButton, None, 0x00FF00},        {5, DropdownButton, None, 0x00FF00},   {6, CheckButton, None, 0x00FF00},
        {-1, NormalButton, None, 0x00FF00},
    };
    bar->AddButton();
    bar->AddButton();
    pump();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.state << " " << r.style);
        bar->setButtonState(2, 0);
        bar->setButtonStyle(2, r.style);
        bar->setButtonState(2, r.state);
        const int l = bar->ButtonLeft(2), t = bar->ButtonTop(2);
        EXPECT_EQ(strip(l, t + 1), r.outline == None ? 0x00FF00u : r.outline);
        EXPECT_EQ(strip(l + 2, t + 3), r.face);
    }
    // Drawing a check button at rest clears its toggled flag.
    bar->setButtonStyle(2, CheckButton);
    bar->setButtonValue(2, true);
    EXPECT_TRUE(bar->buttonState(2)->Toggled);
    bar->setButtonState(2, 0);
    EXPECT_FALSE(bar->buttonState(2)->Toggled);
}

TEST_F(ToolBars, TheDropDownArrowSitsInItsArea)
{
    open();
    bar->AddButton(opt([](ButtonOptions& o) { o.StyleAdd = DropdownButton; }));
    bar->setWidth(6000);
    pump();
    // The box (10, 2, 40, 24), kept until the next measure.
    bar->setButtonLeft(1, 10);
    bar->setButtonWidth(1, 40);
    bar->setButtonRHeight(1, 24);
    bar->setButtonForeColor(1, 0x0000FF);
    for (auto [x, y] : {std::pair{39, 13}, {45, 13}, {42, 16}, {42, 14}})
        EXPECT_EQ(strip(x, y), 0u) << x << "," << y;
    EXPECT_NE(strip(38, 13), 0u);
    EXPECT_NE(strip(46, 13), 0u);
    EXPECT_NE(strip(42, 17), 0u);
}

TEST_F(ToolBars, DisabledIconsAreGreyWithTheMaskColourLeftOut)
{
    open();
    // 18 px: rows padded to 56 bytes; a diagonal shows any skew.
    plat::Surface pixels(18, 18, White);
    for (int i = 0; i < 18; ++i)
        pixels.setPixel(i, i, Red);
    pixels.setPixel(17, 0, Magenta);
    pixels.setPixel(0, 17, 0xFF808080u);
    const auto picture = plat::forms::StdPicture::fromSurface(pixels, plat::forms::PictureType::Icon);
    bar->setGradientColor1(0x00FF00);
    bar->setGradientColor2(0x00FF00);
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = picture, o.IconSizeAdd = 18, o.StateAdd = StateButtonDisabled; }));
    pump();
    // The icon is centred in the drawn box.
    ASSERT_EQ(bar->ButtonWidth(1), 26);
    const int x = bar->ButtonLeft(1) + 4, y = bar->ButtonTop(1) + static_cast<int>(std::nearbyint((bar->ButtonRHeight(1) - 18) / 2.0));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(strip(x + i, y + i), 0x4C4C4Cu) << "red becomes 76 at " << i;
    EXPECT_EQ(strip(x + 3, y + 1), 0xFEFEFEu) << "white becomes 254";
    EXPECT_EQ(strip(x, y + 17), 0x808080u) << "mid grey stays";
    EXPECT_EQ(strip(x + 17, y), 0x00FF00u) << "the mask colour leaves the background";
    bar->setButtonUseMaskColor(1, false);
    EXPECT_EQ(strip(x + 17, y), 0x686868u) << "without UseMaskColor magenta is painted (grey 104)";
    bar->setButtonState(1, StateNormal);
    EXPECT_EQ(strip(x + 1, y + 1), 0x0000FFu) << "enabled: its own colours";
}

// 13 x 7 pixels, odd both ways, white with a red zigzag (any skew shows) and
// a magenta corner (the usual mask colour).
plat::Surface markedPixels()
{
    plat::Surface pixels(13, 7, White);
    for (int x = 0; x < 13; ++x)
        pixels.setPixel(x, x % 7, Red);
    pixels.setPixel(12, 0, Magenta);
    return pixels;
}

// A redraw takes the pictures as drawn before: the strip equals the one
// drawn afresh, over odd sizes, an icon and a bitmap of the same pixels, one
// picture under two mask colours, a grey one, and a mask colour changed
// after the pictures were kept.
TEST_F(ToolBars, RedrawnPicturesEqualPicturesDrawnAfresh)
{
    open();
    plat::Surface pixels = markedPixels();
    pixels.setPixel(0, 6, 0x80FFFFFFu);
    const auto icon = plat::forms::StdPicture::fromSurface(pixels, plat::forms::PictureType::Icon);
    const auto bitmap = plat::forms::StdPicture::fromSurface(pixels);
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = icon, o.IconSizeAdd = 13; }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = icon, o.IconSizeAdd = 13, o.MaskColorAdd = 0xFFFFFF, o.StateAdd = StateButtonDisabled; }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = bitmap, o.IconSizeAdd = 13, o.CaptionAdd = QStringLiteral("Abrir"); }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = icon, o.IconSizeAdd = 18, o.UseMaskColorAdd = false; }));
    pump();
    const auto drawn = [&](bool fast) {
        plat::setFastPaths(fast);
        bar->setGradientColor1(0xFFFFFF);
        pump();
        const plat::Surface& image = bar->PicCenter()->surface().Image();
        plat::setFastPaths(true);
        return std::vector<uint32_t>(image.bits(), image.bits() + image.pixelCount());
    };
    const std::vector<uint32_t> afresh = drawn(false);
    EXPECT_EQ(drawn(true), afresh) << "the pictures kept";
    EXPECT_EQ(drawn(true), afresh) << "the pictures taken again";
    bar->setButtonMaskColor(1, 0x0000FF);
    const std::vector<uint32_t> remasked = drawn(false);
    EXPECT_NE(remasked, afresh);
    EXPECT_EQ(drawn(true), remasked) << "a new mask colour";
}

// A redraw leaves the strip's picture as drawn, gradient and buttons: a
// strip cleared afterwards shows it again.
TEST_F(ToolBars, AStripClearedAfterARedrawShowsTheRedraw)
{
    open();
    bar->AddButton(opt([&](ButtonOptions& o) { o.IconAdd = solidPicture(16, 16, Red), o.CaptionAdd = QStringLiteral("Abrir"); }));
    pump();
    bar->setGradientColor1(0x00FF00);
    pump();
    const auto pixels = [&] {
        const plat::Surface& image = bar->PicCenter()->surface().Image();
        return std::vector<uint32_t>(image.bits(), image.bits() + image.pixelCount());
    };
    const std::vector<uint32_t> drawn = pixels();
    EXPECT_EQ(strip(1, 0), 0x00FF00u);
    bar->PicCenter()->Cls();
    EXPECT_EQ(pixels(), drawn);
}

// A row of buttons wider than any window surface keeps its drawing: the
// window shows the first buttons as it did before the row grew, and the
// strip holds the last button as it holds the first (same caption, same look).
TEST_F(ToolBars, ARowWiderThanAWindowSurfaceShowsItsButtons)
{
    // All but the last loaded, the last added: the toolbar widens to them all.
    const QString caption = QStringLiteral("Abrir o arquivo");
    const auto openWith = [&](int count) {
        QString properties = QStringLiteral("{ \"ButtonCount\": %1").arg(count - 1);
        for (int i = 1; i < count; ++i)
            properties += QStringLiteral(", \"ButtonCaption%1\": \"%2\"").arg(i).arg(caption);
        open(properties + QLatin1Char('}'));
        bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = caption; }));
        pump();
    };
    // The first three buttons as the window shows them.
    const auto shown = [&] {
        const QImage window = display->windowImage(form->hWnd());
        plat::forms::PictureBox* center = bar->PicCenter();
        const plat::forms::paint::Box b = bar->pixelBox();
        const int right = bar->button(3)->Left + bar->button(3)->Width;
        return window.copy(b.left + center->Left() / 15, b.top + center->Top() / 15, right, center->surface().heightPixels());
    };
    openWith(3);
    const QImage few = shown();
    openWith(400);
    const int wide = bar->PicCenter()->surface().widthPixels();
    ASSERT_GT(wide, plat::MaxSurfaceSide);
    ASSERT_EQ(bar->PicCenter()->surface().Image().width(), wide);
    EXPECT_EQ(shown(), few);

    const ToolbarButton &first = *bar->button(1), &last = *bar->button(400);
    ASSERT_EQ(last.Width, first.Width);
    ASSERT_LE(last.Left + last.Width, wide);
    bool ink = false;
    for (int y = 0; y < bar->PicCenter()->surface().heightPixels(); ++y)
        for (int x = 0; x < first.Width; ++x) {
            ASSERT_EQ(strip(last.Left + x, y), strip(first.Left + x, y)) << x << "," << y;
            ink = ink || strip(first.Left + x, y) != strip(first.Left - 1, y);
        }
    EXPECT_TRUE(ink) << "the caption is drawn";
}

// A picture worked on the DC's pixels in place gives the pixels of the copy
// read back, worked on and written back: every way of painting, the mask
// colour kept or not, places partly off the surface and a clipped DC, over
// back pixels whose alpha bytes are not zero.
TEST_F(ToolBars, PicturesPaintedInPlaceEqualPicturesPaintedThroughACopy)
{
    open();
    plat::Surface pixels = markedPixels();
    pixels.setPixel(3, 4, 0xFF404040u);
    const auto icon = plat::forms::StdPicture::fromSurface(pixels, plat::forms::PictureType::Icon);
    plat::Surface back(29, 17, 0);
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x)
            back.setPixel(x, y, (uint32_t(x * 37 + y) << 24) | uint32_t(x * 9) << 16 | uint32_t(y * 13) << 8 | uint32_t(x * y));
    struct Way {
        int32_t brush;
        bool mono, grey, blend;
    };
    const Way ways[] = {{-1, false, false, false}, {-1, false, true, false}, {-1, false, false, true}, {0x3080C0, false, false, false}, {0x3080C0, true, false, false}};
    const plat::POINT places[] = {{5, 3}, {-4, -2}, {20, 13}, {0, 12}};
    for (const bool clipped : {false, true})
        for (const bool useMask : {true, false})
            for (const Way& w : ways)
                for (const plat::POINT& at : places) {
                    const auto painted = [&](bool fast) {
                        plat::Surface s = back;
                        const plat::HDC dc = clipped ? plat::CreateSurfaceDC(&s, {2, 1}, plat::Region::fromRect({3, 2, 26, 16})) : plat::CreateSurfaceDC(&s);
                        plat::setFastPaths(fast);
                        bar->setIconUseMaskColor(useMask);
                        bar->PaintButtonPicture(dc, at.x, at.y, 13, 7, icon, 0xFF00FF, w.brush, w.mono, w.grey, w.blend);
                        plat::setFastPaths(true);
                        plat::DeleteDC(dc);
                        return std::vector<uint32_t>(s.bits(), s.bits() + s.pixelCount());
                    };
                    const std::vector<uint32_t> copied = painted(false);
                    const std::string which = testing::PrintToString(std::tuple(clipped, useMask, w.brush, w.mono, w.grey, w.blend, at.x, at.y));
                    EXPECT_FALSE(std::equal(copied.begin(), copied.end(), back.bits())) << which;
                    EXPECT_TRUE(painted(true) == copied) << which;
                }
}

TEST(ToolBarIcons, CreateMaskedIconKeysOnTheTopLeftPixel)
{
    testing_support::guiApplication();
    plat::Surface pixels(4, 4, Magenta);
    pixels.setPixel(1, 1, Red);
    pixels.setPixel(2, 2, 0xFF0000FFu);
    const plat::HBITMAP bitmap = plat::CreateBitmapFromSurface(pixels);
    const plat::HDC screen = plat::GetScreenDC();
    const plat::HICON icon = USToolBar::CreateMaskedIcon(screen, bitmap, -1);
    ASSERT_NE(icon, 0u);
    plat::ICONINFO info;
    ASSERT_TRUE(plat::GetIconInfo(icon, &info));
    const auto colour = plat::GetBitmapSurface(info.hbmColor);
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->pixel(0, 0) & 0xFFFFFF, 0u) << "magenta turns black";
    EXPECT_EQ(colour->pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    const plat::Surface shown = plat::GetIconPicture(icon);
    EXPECT_EQ(shown.pixel(3, 3) >> 24, 0u) << "magenta is transparent";
    EXPECT_EQ(shown.pixel(2, 2) >> 24, 0xFFu);
    EXPECT_EQ(pixels.pixel(0, 0), Magenta) << "the bitmap stays the caller's";
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);
    plat::DestroyIcon(icon);
    plat::DeleteObject(bitmap);
}

TEST_F(ToolBars, PlaceButtonContentByAlignment)
{
    open();
    const auto font = form->Font();
    const QString caption = QStringLiteral("Abrir");
    const int tw = plat::forms::paint::textWidth(*font, caption), th = plat::forms::paint::lineHeight(*font);
    const auto icon = solidPicture(16, 16, Red);
    struct Row {
        int32_t alignment;
        bool withIcon, withCaption;
        int16_t iconX, iconY;
        plat::RECT caption;
    };
    const double top = 2 + (23 - 16 - th - 4) / 2.0;
    const auto r = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    const Row rows[] = {
        {0, true, true, 14, 6, {34, 6, 66, 21}},
        {1, true, true, int16_t(tw + 18), 6, {14, 6, 46, 21}},
        {2, true, true, 32, int16_t(r(top)), {14, 26, 66, 21}},
        {3, true, true, 32, int16_t(r(top + th + 4)), {14, r(top), 66, r(top + th)}},
        {2, false, true, -1, -1, {14, 6, 66, 21}},
        {0, true, false, 32, 6, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.alignment << row.withIcon << row.withCaption);
        while (bar->ButtonCount())
            bar->DeleteButton(1);
        bar->AddButton(opt([&](ButtonOptions& o) {
            o.ButtonAlignmentAdd = row.alignment;
            o.IconAdd = row.withIcon ? icon : nullptr;
            o.CaptionAdd = row.withCaption ? caption : QString();
        }));
        int16_t x = -1, y = -1;
        const plat::RECT got = bar->PlaceButtonContent(1, {10, 2, 60, 23}, x, y);
        EXPECT_EQ(x, row.iconX);
        EXPECT_EQ(y, row.iconY);
        if (row.withCaption) {
            EXPECT_EQ(got.left, row.caption.left);
            EXPECT_EQ(got.top, row.caption.top);
            EXPECT_EQ(got.right, row.caption.right);
            EXPECT_EQ(got.bottom, row.caption.bottom);
        }
    }
}

TEST_F(ToolBars, ScreenshotsOfThreeThemes)
{
    open(QStringLiteral("{}"), 800);
    const auto icon = [](uint32_t bgra) {
        plat::Surface s(16, 16, bgra);
        for (int i = 0; i < 16; ++i)
            s.setPixel(i, 0, Magenta), s.setPixel(0, i, Magenta);
        return plat::forms::StdPicture::fromSurface(s);
    };
    bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Novo"), o.IconAdd = icon(0xFF2060E0u); }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Abrir"), o.IconAdd = icon(0xFFE0A020u), o.StyleAdd = DropdownButton; }));
    bar->AddButton(opt([](ButtonOptions& o) { o.TypeAdd = TypeSeparator; }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Marcar"), o.IconAdd = icon(0xFF20A040u), o.StyleAdd = CheckButton; }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Parado"), o.IconAdd = icon(0xFFC02020u), o.StateAdd = StateButtonDisabled; }));
    bar->AddButton(opt([&](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Acima"), o.IconAdd = icon(0xFF8020C0u), o.ButtonAlignmentAdd = 2; }));
    bar->setButtonValue(4, true);
    bar->setIsStrech(true);
    for (int theme : {0, 2, 6}) {
        bar->setTheme(theme);
        bar->Refresh();
        pump();
        shot(QStringLiteral("toolbar-theme%1").arg(theme));
    }
    EXPECT_EQ(strip(1, 1), bar->GradientColor1());
}

// What a redraw leaves: the gripper's, the strip's and the end panel's
// drawings, the strip's picture, and the bar as its window shows it after
// the paint that follows.
struct Drawn {
    std::vector<uint32_t> left, center, right, picture;
    QImage shown;
    bool operator==(const Drawn&) const = default;
};

std::vector<uint32_t> pixelsOf(const plat::Surface& s) { return std::vector<uint32_t>(s.bits(), s.bits() + s.pixelCount()); }

class ToolBarRedraws : public ToolBars {
protected:
    Drawn now() const
    {
        Drawn d;
        d.left = pixelsOf(bar->PicLeft()->surface().Image());
        d.center = pixelsOf(bar->PicCenter()->surface().Image());
        d.right = pixelsOf(bar->PicRight()->surface().Image());
        if (const auto picture = bar->PicCenter()->Picture())
            d.picture = pixelsOf(picture->pixels());
        const plat::forms::paint::Box b = bar->pixelBox();
        d.shown = display->windowImage(form->hWnd()).copy(b.left, b.top, b.width(), b.height());
        return d;
    }
    // Whether the bar's window shows the three strips' drawings where they
    // lie (the end panel over the strip's end).
    bool showsItsStrips(const Drawn& d) const
    {
        const auto strips = {std::pair{bar->PicCenter(), &d.center}, {bar->PicLeft(), &d.left}, {bar->PicRight(), &d.right}};
        const int endPanel = bar->PicRight()->Left() / 15;
        for (const auto& [box, pixels] : strips) {
            const int w = box->surface().widthPixels(), h = box->surface().heightPixels(), x0 = box->Left() / 15, y0 = box->Top() / 15;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if ((box == bar->PicRight() || x0 + x < endPanel) &&
                        (d.shown.pixel(x0 + x, y0 + y) & 0xFFFFFFu) != ((*pixels)[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu))
                        return false;
        }
        return true;
    }
    // The three strips drawn over in black and shown so, as a look drawn over
    // them would be; then the bar redrawn (its colour set again) and shown,
    // `fast` or the plain way.
    Drawn redrawn(bool fast)
    {
        for (plat::forms::PictureBox* box : {bar->PicLeft(), bar->PicCenter(), bar->PicRight()}) {
            const plat::RECT all{0, 0, box->surface().widthPixels(), box->surface().heightPixels()};
            plat::FillRect(box->hDC(), &all, plat::GetStockObject(plat::BLACK_BRUSH));
            box->Refresh();
        }
        pump();
        plat::setFastPaths(fast);
        bar->setGradientColor1(bar->GradientColor1());
        pump();
        plat::setFastPaths(true);
        return now();
    }
};

// A redraw that puts back the strip's gradient, the gripper and the end
// panel as kept leaves what one drawing them afresh leaves, the window
// showing it, over odd sizes, buttons or none, every end panel and gripper
// look, system colours, themes, and strips whose DCs may draw on part of
// them only.
TEST_F(ToolBarRedraws, RedrawsEqualRedrawsDrawnAfresh)
{
    struct Setup {
        const char* name;
        std::function<void(USToolBar&)> apply;
        bool clipped = false;
    };
    const Setup setups[] = {
        {"empty", [](USToolBar&) {}},
        {"odd width", [](USToolBar& b) { b.setWidth(613 * 15); }},
        {"odd height", [](USToolBar& b) { b.setHeight(41 * 15); }},
        {"even height", [](USToolBar& b) { b.setHeight(36 * 15); }},
        {"buttons",
         [](USToolBar& b) {
             b.AddButton(opt([](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Abrir"), o.IconAdd = solidPicture(16, 16, Red); }));
             b.AddButton(opt([](ButtonOptions& o) { o.TypeAdd = TypeSeparator; }));
             b.AddButton(opt([](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Marcar"), o.StyleAdd = CheckButton; }));
         }},
        {"no end panel, no gripper",
         [](USToolBar& b) {
             b.setShowEndPanel(false);
             b.setShowGripper(false);
         }},
        {"stretch marks", [](USToolBar& b) { b.setIsStrech(true); }},
        {"system colours",
         [](USToolBar& b) {
             b.setGradientColor2(0x8000000Fu);
             b.setRightColor1(0x80000010u);
             b.setGripperColor(0x80000012u);
         }},
        {"theme 0", [](USToolBar& b) { b.setTheme(0); }},
        {"theme 6", [](USToolBar& b) { b.setTheme(6); }},
        {"clipped", [](USToolBar&) {}, true},
        {"clipped with a button", [](USToolBar& b) { b.AddButton(opt([](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Abrir"); })); }, true},
    };
    for (const Setup& setup : setups) {
        SCOPED_TRACE(setup.name);
        open(QStringLiteral("{}"), 800);
        setup.apply(*bar);
        bar->Refresh();
        pump();
        if (setup.clipped)
            for (plat::forms::PictureBox* box : {bar->PicLeft(), bar->PicCenter(), bar->PicRight()}) {
                const plat::HRGN inner = plat::CreateRectRgn(3, 2, box->surface().widthPixels() - 4, box->surface().heightPixels() - 5);
                plat::SelectClipRgn(box->hDC(), inner);
                plat::DeleteObject(inner);
            }
        const Drawn afresh = redrawn(false);
        EXPECT_EQ(afresh.picture, afresh.center) << "the strip is kept as its picture";
        EXPECT_TRUE(showsItsStrips(afresh)) << "the paint after the redraw shows it";
        EXPECT_TRUE(redrawn(true) == afresh) << "drawn and kept";
        EXPECT_TRUE(redrawn(true) == afresh) << "put back as kept";
        if (setup.clipped) {
            // What was drawn through a clip area is not kept as the whole.
            for (plat::forms::PictureBox* box : {bar->PicLeft(), bar->PicCenter(), bar->PicRight()})
                plat::SelectClipRgn(box->hDC(), 0);
            const Drawn whole = redrawn(false);
            EXPECT_TRUE(redrawn(true) == whole) << "the clip area gone";
        }
        form.reset();
        pump();
    }
}

// What is kept follows every change of size, theme and colour (and back):
// the bar after each change equals the bar drawn afresh.
TEST_F(ToolBarRedraws, KeptDrawingsFollowSizeThemeAndColours)
{
    struct Change {
        const char* name;
        std::function<void(USToolBar&)> apply;
    };
    const Change changes[] = {
        {"wider", [](USToolBar& b) { b.setWidth(517 * 15); }},
        {"narrower", [](USToolBar& b) { b.setWidth(431 * 15); }},
        {"taller", [](USToolBar& b) { b.setHeight(39 * 15); }},
        {"theme 0", [](USToolBar& b) { b.setTheme(0); }},
        {"theme 2 again", [](USToolBar& b) { b.setTheme(2); }},
        {"GradientColor1", [](USToolBar& b) { b.setGradientColor1(0x00FF00); }},
        {"GradientColor2", [](USToolBar& b) { b.setGradientColor2(0x0000FF); }},
        {"RightColor1", [](USToolBar& b) { b.setRightColor1(0x123456); }},
        {"RightColor2", [](USToolBar& b) { b.setRightColor2(0x654321); }},
        {"GripperColor", [](USToolBar& b) { b.setGripperColor(0xFF0000); }},
        {"ShowGripper off", [](USToolBar& b) { b.setShowGripper(false); }},
        {"ShowEndPanel off", [](USToolBar& b) { b.setShowEndPanel(false); }},
        {"ShowEndPanel on", [](USToolBar& b) { b.setShowEndPanel(true); }},
        {"IsStrech", [](USToolBar& b) { b.setIsStrech(true); }},
        {"the face colour as such", [](USToolBar& b) { b.setGradientColor1(plat::forms::paint::rgb(0x8000000Fu)); }},
        {"a system colour", [](USToolBar& b) { b.setGradientColor1(0x8000000Fu); }},
        {"back to the theme", [](USToolBar& b) { b.setTheme(2); }},
    };
    for (const bool buttons : {false, true}) {
        open(QStringLiteral("{}"), 800);
        if (buttons)
            bar->AddButton(opt([](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("Abrir"); }));
        bar->Refresh();
        pump();
        redrawn(true);
        for (const Change& change : changes) {
            SCOPED_TRACE(testing::Message() << change.name << (buttons ? " with a button" : ""));
            change.apply(*bar);
            pump();
            const Drawn changed = now();
            const Drawn afresh = redrawn(false);
            EXPECT_TRUE(changed == afresh) << "as the change drew it";
            EXPECT_TRUE(redrawn(true) == afresh) << "redrawn after it";
        }
        form.reset();
        pump();
    }
}

// The strip's gradient equals rows filled one by one with a brush of their
// own, step i of n at row i (n the strip's height), the kept gradient too;
// the DC's own brush colour is given back.
TEST_F(ToolBars, StripGradientRowsEqualRowsFilledWithABrushEach)
{
    open(QStringLiteral("{}"), 800);
    bar->setWidth(613 * 15);
    pump();
    plat::forms::PictureBox* center = bar->PicCenter();
    const int w = center->surface().widthPixels(), h = center->surface().heightPixels();
    ASSERT_EQ(h % 2, 1) << "no step falls half way";
    struct Row {
        uint32_t top, bottom;
    };
    for (const Row& r : {Row{0xFFFFFF, 0xE5E5E5}, Row{0x00FF00, 0x0000FF}, Row{0x000000, 0xFFFFFF}, Row{0xFFFFFF, 0x000000}, Row{0x123456, 0x123456}})
        for (const bool fast : {true, false}) {
            SCOPED_TRACE(testing::Message() << std::hex << r.top << " " << r.bottom << (fast ? " fast" : " plain"));
            plat::Surface rows(w, h, 0);
            const plat::HDC plain = plat::CreateSurfaceDC(&rows);
            for (int i = 0; i < h; ++i) {
                uint32_t colour = 0;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const double a = (r.top >> shift) & 0xFF, b = (r.bottom >> shift) & 0xFF;
                    colour |= uint32_t(std::lround(a + (b - a) * i / h)) << shift;
                }
                const plat::HBRUSH brush = plat::CreateSolidBrush(colour);
                const plat::RECT row{0, i, w, i + 1};
                plat::FillRect(plain, &row, brush);
                plat::DeleteObject(brush);
            }
            plat::DeleteDC(plain);
            const plat::HDC dc = center->hDC();
            plat::SetDCBrushColor(dc, 0x5A5A5A);
            plat::setFastPaths(fast);
            bar->setGradientColor1(r.top);
            bar->setGradientColor2(r.bottom);
            EXPECT_EQ(pixelsOf(center->surface().Image()), pixelsOf(rows)) << "drawn";
            bar->setGradientColor1(r.top);
            plat::setFastPaths(true);
            EXPECT_EQ(pixelsOf(center->surface().Image()), pixelsOf(rows)) << "again";
            EXPECT_EQ(plat::SetDCBrushColor(center->hDC(), 0), 0x5A5A5Au);
        }
}

// A picture of many colours (far more than the kept nearest colours hold,
// and many of them kept in the mask colour's place) shows every pixel but
// those whose device colour is the mask colour, as asking the device for
// each pixel says; painted afresh and from the kept drawing.
TEST_F(ToolBars, EveryPictureColourButTheMaskColourIsPainted)
{
    open();
    constexpr int Size = 48;
    constexpr uint32_t Mask = 0xFF00FF;
    const auto slot = [](uint32_t colour) { return (colour * 0x9E3779B1u) >> 24; };
    std::vector<uint32_t> sameSlot;
    for (uint32_t c = 0; sameSlot.size() < 300; ++c)
        if (c != Mask && slot(c) == slot(Mask))
            sameSlot.push_back(c);
    // COLORREFs (red lowest) at each pixel, then the picture's pixels.
    std::vector<uint32_t> colours(Size * Size);
    for (int i = 0; i < Size * Size; ++i)
        colours[size_t(i)] = i % 7 == 0 ? Mask : i % 3 == 0 ? sameSlot[size_t(i / 3) % sameSlot.size()] : (uint32_t(i) * 2654435761u) & 0xFFFFFF;
    plat::Surface pixels(Size, Size, 0);
    for (int i = 0; i < Size * Size; ++i)
        pixels.setPixel(i % Size, i / Size, 0xFF000000u | ole(colours[size_t(i)]));
    const auto picture = plat::forms::StdPicture::fromSurface(pixels);
    constexpr uint32_t Back = 0x102030;
    for (const bool fast : {false, true, true}) {
        plat::Surface target(Size, Size, Back);
        const plat::HDC dc = plat::CreateSurfaceDC(&target);
        plat::setFastPaths(fast);
        bar->setIconUseMaskColor(true);
        bar->PaintButtonPicture(dc, 0, 0, Size, Size, picture, int32_t(Mask), -1, false, false, false);
        plat::setFastPaths(true);
        plat::DeleteDC(dc);
        int masked = 0;
        for (int i = 0; i < Size * Size; ++i) {
            const uint32_t c = colours[size_t(i)];
            const bool leftOut = plat::GetNearestColor(bar->hDC(), c) == Mask;
            masked += leftOut;
            ASSERT_EQ(target.pixel(i % Size, i / Size) & 0xFFFFFF, leftOut ? Back : ole(c)) << i << (fast ? " fast" : " plain");
        }
        EXPECT_EQ(masked, (Size * Size + 6) / 7);
    }
}

} // namespace toolbarpaint

#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace toolbarpaint {

TEST_F(ToolBars, DrawButtonsExGivesEachButtonItsImageOverTheBackground)
{
    open();
    auto* images = form->control<USImageList>(QStringLiteral("USImageList1"));
    ASSERT_TRUE(images);
    auto list = images->ImageLists()->Add(16, 16, QStringLiteral("icons"));
    for (uint32_t colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        c32bppDIB dib;
        ASSERT_TRUE(dib.LoadPicture_StdPicture(solidPicture(16, 16, colour)));
        list->Images()->AddImageEntry(dib, {}, {}, {}, true, 1);
    }
    for (int i = 0; i < 5; ++i)
        bar->AddButton();
    // Without a list nothing happens; a fresh control hands out its scratch picture.
    bar->DrawButtonsEx(nullptr);
    EXPECT_FALSE(bar->ButtonIcon(1));
    bar->DrawButtonsEx(images, QStringLiteral("icons"), 8, true);
    EXPECT_EQ(bar->ButtonIconSize(1), 16);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_TRUE(bar->ButtonIcon(i)) << i;
        EXPECT_EQ(bar->buttonState(i)->Picture, bar->ButtonIcon(i)) << i;
    }
    const auto pixel = [&](int i) { return ole(bar->ButtonIcon(i)->pixels().pixel(8, 8)); };
    EXPECT_EQ(pixel(1), 0x0000FFu);
    EXPECT_EQ(pixel(3), 0xFF0000u);
    EXPECT_EQ(pixel(4), pixel(5)) << "beyond the list: the background alone";
    EXPECT_NE(pixel(4), 0x0000FFu);
    bar->DrawButtonsEx(images, QStringLiteral("icons"), 64, true);
    EXPECT_EQ(bar->ButtonIconSize(1), 48);
    bar->Refresh();
    EXPECT_EQ(bar->ButtonWidth(1), 56);
}

// The strips are found by name once and again after a constituent comes or
// goes: a strip removed is no longer found (and the bar redraws without
// it), one added under its name is found.
TEST_F(ToolBars, StripsAreFoundAgainAfterConstituentsComeOrGo)
{
    open();
    plat::forms::PictureBox* left = bar->PicLeft();
    ASSERT_TRUE(left && bar->PicCenter() && bar->PicRight() && bar->PictureX());
    EXPECT_EQ(bar->PicLeft(), left);
    ASSERT_TRUE(bar->ControlsRemove(QStringLiteral("PicRight")));
    EXPECT_EQ(bar->PicRight(), nullptr);
    EXPECT_EQ(bar->PicLeft(), left);
    bar->setGradientColor1(0x00FF00);
    pump();
    plat::forms::Control* added = bar->ControlsAdd(QStringLiteral("VB.PictureBox"), QStringLiteral("PicRight"));
    ASSERT_TRUE(added);
    EXPECT_EQ(bar->PicRight(), added);
    ASSERT_TRUE(bar->ControlsRemove(QStringLiteral("PicLeft")));
    EXPECT_EQ(bar->PicLeft(), nullptr);
    EXPECT_EQ(bar->PicRight(), added);
}

// A redraw that finds the gripper's and end panel's pixels as kept leaves
// their repaint out only where the window already shows them: with nothing
// in between, after their drawings were drawn over but not shown, and after
// they were shown drawn over and given their pixels back, waiting for a
// paint or not, the window shows what a redraw drawn afresh shows.
TEST_F(ToolBarRedraws, UnchangedGripperAndEndPanelShowWhatRedrawsDrawnAfreshShow)
{
    const auto boxes = [&] { return std::array{bar->PicLeft(), bar->PicRight()}; };
    const auto blacken = [&](bool show) {
        for (plat::forms::PictureBox* box : boxes()) {
            const plat::RECT all{0, 0, box->surface().widthPixels(), box->surface().heightPixels()};
            plat::FillRect(box->hDC(), &all, plat::GetStockObject(plat::BLACK_BRUSH));
            if (show)
                box->Refresh();
        }
    };
    // Shown black, then their pixels written back without a paint.
    const auto shownBlackThenRestored = [&](bool invalidate) {
        std::vector<plat::Surface> kept;
        for (plat::forms::PictureBox* box : boxes())
            kept.push_back(box->surface().Image());
        blacken(true);
        size_t i = 0;
        for (plat::forms::PictureBox* box : boxes()) {
            const plat::Surface& pixels = kept[i++];
            plat::DrawDcPixels(box->hDC(), 0, 0, pixels.width(), pixels.height(), [&](uint32_t* out, int column, int row, int count) {
                std::copy_n(pixels.row(row) + column, count, out);
            });
            if (invalidate)
                plat::InvalidateRect(box->hWnd(), nullptr, false);
        }
    };
    const struct {
        const char* name;
        std::function<void()> between;
    } cases[] = {
        {"nothing", [] {}},
        {"drawn over, not shown", [&] { blacken(false); }},
        {"shown drawn over, pixels back, a paint due", [&] { shownBlackThenRestored(true); }},
        {"shown drawn over, pixels back", [&] { shownBlackThenRestored(false); }},
    };
    for (const bool endPanel : {true, false}) {
        open(QStringLiteral("{}"), 800);
        bar->setShowEndPanel(endPanel);
        bar->Refresh();
        pump();
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (endPanel ? "" : ", no end panel"));
            const auto again = [&](bool fast) {
                plat::setFastPaths(fast);
                bar->setGradientColor1(bar->GradientColor1());
                plat::setFastPaths(true);
                bar->setGradientColor1(bar->GradientColor1()); // kept now
                c.between();
                plat::setFastPaths(fast);
                bar->setGradientColor1(bar->GradientColor1());
                pump();
                plat::setFastPaths(true);
                return now();
            };
            const Drawn afresh = again(false);
            EXPECT_TRUE(showsItsStrips(afresh));
            EXPECT_TRUE(again(true) == afresh);
        }
        form.reset();
        pump();
    }
}

// A redraw leaves the strip's gradient where the last one put it back while
// nothing drew on the strip since: after each way of drawing on the strip
// (through its DC, through the box, by changing where its DC may draw, by
// resizing it or dropping its persistent image and back), shown or not, and
// after the strip was only read from, the bar equals the bar redrawn the
// plain way.
TEST_F(ToolBarRedraws, StripDrawnOnBetweenRedrawsShowsWhatRedrawsDrawnAfreshShow)
{
    using plat::forms::PictureBox;
    const struct {
        const char* name;
        std::function<void(PictureBox*)> between;
    } cases[] = {
        {"nothing", [](PictureBox*) {}},
        {"FillRect, not shown", [](PictureBox* c) { const plat::RECT r{5, 3, 60, 9}; plat::FillRect(c->hDC(), &r, plat::GetStockObject(plat::BLACK_BRUSH)); }},
        {"FillRect, shown", [](PictureBox* c) { const plat::RECT r{5, 3, 60, 9}; plat::FillRect(c->hDC(), &r, plat::GetStockObject(plat::BLACK_BRUSH)); c->Refresh(); }},
        {"SetPixelV", [](PictureBox* c) { plat::SetPixelV(c->hDC(), 7, 4, 0x0000FF); }},
        {"BitBlt into it", [](PictureBox* c) {
             plat::Surface red(9, 5, Red);
             const plat::HDC source = plat::CreateSurfaceDC(&red);
             plat::BitBlt(c->hDC(), 11, 2, 9, 5, source, 0, 0, plat::SRCCOPY);
             plat::DeleteDC(source);
         }},
        {"DrawDcPixels", [](PictureBox* c) { plat::DrawDcPixels(c->hDC(), 3, 1, 4, 4, [](uint32_t* out, int, int, int n) { std::fill_n(out, n, Magenta); }); }},
        {"PSet", [](PictureBox* c) { c->surface().PSet(6, 4, 0xFF0000); }},
        {"Line", [](PictureBox* c) { c->surface().Line(0, 0, 40, 20, 0x00FF00, false, false); }},
        {"Cls over a dropped picture", [](PictureBox* c) { c->setPicture(nullptr); }},
        {"a clip area on its DC", [](PictureBox* c) {
             const plat::HRGN inner = plat::CreateRectRgn(3, 2, 40, 10);
             plat::SelectClipRgn(c->hDC(), inner);
             plat::DeleteObject(inner);
         }},
        {"its DC's origin moved", [](PictureBox* c) { plat::SetViewportOrgEx(c->hDC(), 4, 2, nullptr); }},
        {"resized", [](PictureBox* c) { c->Move(c->Left(), c->Top(), c->Width() - 15 * 7, c->Height()); }},
        {"persistent image off and on", [](PictureBox* c) {
             c->surface().setAutoRedraw(false);
             c->surface().setAutoRedraw(true);
         }},
        {"read from only", [](PictureBox* c) {
             plat::Surface copy(40, 10);
             const plat::HDC target = plat::CreateSurfaceDC(&copy);
             plat::BitBlt(target, 0, 0, 40, 10, c->hDC(), 0, 0, plat::SRCCOPY);
             plat::DeleteDC(target);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto again = [&](bool fast) {
            open(QStringLiteral("{}"), 800);
            bar->setGradientColor1(bar->GradientColor1());
            bar->setGradientColor1(bar->GradientColor1()); // put back from the kept gradient
            pump();
            c.between(bar->PicCenter());
            plat::setFastPaths(fast);
            bar->setGradientColor1(bar->GradientColor1());
            pump();
            plat::setFastPaths(true);
            const Drawn drawn = now();
            form.reset();
            pump();
            return drawn;
        };
        const Drawn afresh = again(false);
        EXPECT_TRUE(again(true) == afresh);
    }
}

} // namespace toolbarpaint

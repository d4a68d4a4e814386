#include "FormFixture.h"

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/runtime/FastPaths.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

const char* const DrawForm = R"({
  "name": "FrmDesenho",
  "properties": { "Width": 3000, "Height": 2250, "BackColor": 16777215 },
  "controls": [
    { "class": "VB.PictureBox", "name": "picDesenho", "left": 0, "top": 0, "width": 1500, "height": 1500,
      "properties": { "AutoRedraw": true, "ScaleMode": 3, "BorderStyle": 0, "BackColor": 16777215 } },
    { "class": "VB.Label", "name": "lblClique", "left": 1800, "top": 150, "width": 900, "height": 300,
      "properties": { "Caption": "Clique", "BackColor": 65280 } }
  ] })";

struct Surfaces : formtest::FormTest {
    // The drawing form, shown.
    std::unique_ptr<Form> showDrawForm() const
    {
        auto def = FormFile::parse(DrawForm, dir.path());
        if (!def)
            return nullptr;
        auto form = std::make_unique<Form>(def.value());
        form->Show();
        return form;
    }
};

QRgb at(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xFFFFFF;
}

} // namespace

TEST_F(Surfaces, PersistentDrawingWindowlessMouseAndPointers)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    auto* label = form->control<Label>(QStringLiteral("lblClique"));
    ASSERT_TRUE(pic && label);
    EXPECT_FLOAT_EQ(pic->surface().ScaleWidth(), 100.0f);

    // AutoRedraw: drawn once, kept through repaints.
    pic->surface().Line(10, 10, 29, 19, 0x0000FF, true, true);
    pic->surface().PSet(50, 50, 0xFF0000);
    pic->surface().Line(60, 0, 60, 40, 0x00FF00);
    pic->Refresh();
    plat::InvalidateRect(form->hWnd(), nullptr, true);
    plat::DoEvents();
    QImage image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 10, 10), 0xFF0000u); // RGB red (OLE 0x0000FF)
    EXPECT_EQ(at(image, 29, 19), 0xFF0000u); // a filled box includes its far corner
    EXPECT_EQ(at(image, 30, 20), 0xFFFFFFu);
    EXPECT_EQ(at(image, 50, 50), 0x0000FFu);
    EXPECT_EQ(at(image, 60, 20), 0x00FF00u);
    EXPECT_EQ(at(image, 60, 40), 0xFFFFFFu); // a line leaves out its end point
    EXPECT_EQ(at(image, 170, 27), 0x00FF00u); // the label's opaque back colour
    pic->Cls();
    plat::DoEvents();
    image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 10, 10), 0xFFFFFFu);

    // A windowless label gets its clicks from the form's window.
    int clicks = 0;
    label->Click.connect([&] { ++clicks; });
    display->click(form->hWnd(), {130, 15});
    plat::DoEvents();
    EXPECT_EQ(clicks, 1);
    label->setVisible(false);
    display->click(form->hWnd(), {130, 15});
    plat::DoEvents();
    EXPECT_EQ(clicks, 1);

    // Screen.MousePointer puts the busy pointer above every window.
    Screen().setMousePointer(11);
    EXPECT_EQ(plat::GetOverrideCursor(), plat::HCURSOR(plat::IDC_WAIT));
    Screen().setMousePointer(0);
    EXPECT_EQ(plat::GetOverrideCursor(), 0u);
    EXPECT_EQ(Screen().TwipsPerPixelX(), 15);
    EXPECT_EQ(Screen().Width(), 1366 * 15);
    form->Unload();
}

TEST_F(Surfaces, PicturesLieUnderTheDrawingAndPictureBoxesShowTheirPointers)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);

    // A picture under the persistent drawing: drawing covers it, Cls brings it back.
    plat::Surface blue(20, 10, 0x000000FFu); // GDI-made pixels: no alpha, copied as they are
    pic->setPicture(StdPicture::fromSurface(blue));
    pic->surface().Line(0, 0, 4, 4, 0x00FF00, true, true);
    plat::DoEvents();
    QImage image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 2, 2), 0x00FF00u);
    EXPECT_EQ(at(image, 10, 5), 0x0000FFu);
    EXPECT_EQ(at(image, 30, 5), 0xFFFFFFu);
    pic->Cls();
    plat::DoEvents();
    image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 2, 2), 0x0000FFu);

    // The box's Image becomes the form's Picture, under the form's controls.
    pic->surface().Line(0, 0, 0, 9, 0x0000FF);
    form->setPicture(pic->Image());
    plat::DoEvents();
    image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 120, 5), 0xFFFFFFu);
    pic->setVisible(false);
    plat::DoEvents();
    image = display->windowImage(form->hWnd());
    EXPECT_EQ(at(image, 0, 5), 0xFF0000u);
    EXPECT_EQ(at(image, 10, 5), 0x0000FFu);
    EXPECT_EQ(at(image, 25, 5), 0xFFFFFFu);
    pic->setVisible(true);

    // MousePointer: 0 leaves the class arrow, 6 to 9 are the sizing arrows.
    const struct {
        int16_t pointer;
        plat::HCURSOR cursor;
    } pointers[] = {{0, plat::IDC_ARROW}, {6, plat::IDC_SIZENESW}, {7, plat::IDC_SIZENS}, {8, plat::IDC_SIZENWSE}, {9, plat::IDC_SIZEWE}};
    for (const auto& p : pointers) {
        pic->setMousePointer(p.pointer);
        display->mouseMove({40, 40 + p.pointer});
        plat::DoEvents();
        EXPECT_EQ(plat::GetCursor(), p.cursor) << p.pointer;
    }
    form->Unload();
}

// Cls over a picture gives the same pixels whether an opaque picture is
// copied straight over or the back colour is filled and the picture drawn
// on it: pictures larger, as large and smaller than the box, with alpha, an
// icon, and the box's DC clipped or its origin moved.
TEST_F(Surfaces, ClearingOverAPictureCopiesOpaquePicturesAsDrawingThemDoes)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->surface().Image().width(), 100);
    const auto pattern = [](int w, int h, uint32_t alpha) {
        plat::Surface s(w, h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.setPixel(x, y, alpha | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x * y) & 0xFF) << 8 | uint32_t((y * 5 + 1) & 0xFF));
        // The last pixel without alpha, even in a picture with alpha.
        s.setPixel(w - 1, h - 1, s.pixel(w - 1, h - 1) & 0xFFFFFF);
        return s;
    };
    struct Case {
        const char* name;
        PictureRef picture;
        int dcState; // 0 as made, 1 a clip area, 2 the viewport moved
    };
    const Case cases[] = {
        {"larger", StdPicture::fromSurface(pattern(131, 117, 0)), 0},
        {"as large", StdPicture::fromSurface(pattern(100, 100, 0)), 0},
        {"narrower", StdPicture::fromSurface(pattern(99, 100, 0)), 0},
        {"lower", StdPicture::fromSurface(pattern(100, 63, 0)), 0},
        {"with alpha", StdPicture::fromSurface(pattern(100, 100, 0xFF000000u)), 0},
        {"alpha in one pixel", [&] {
             plat::Surface s = pattern(100, 100, 0);
             s.setPixel(37, 30, s.pixel(37, 30) | 0x40000000u);
             return StdPicture::fromSurface(s);
         }(),
         0},
        {"an icon", StdPicture::fromSurface(pattern(100, 100, 0xFF000000u), PictureType::Icon), 0},
        {"clipped", StdPicture::fromSurface(pattern(100, 100, 0)), 1},
        {"viewport moved", StdPicture::fromSurface(pattern(100, 100, 0)), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cleared = [&](bool fast) {
            plat::setFastPaths(fast);
            pic->setPicture(nullptr);
            pic->surface().Line(3, 3, 90, 50, 0x00FF00, true, true);
            pic->setPicture(c.picture);
            const plat::HDC dc = pic->hDC();
            if (c.dcState == 1)
                plat::IntersectClipRect(dc, 10, 5, 70, 40);
            if (c.dcState == 2)
                plat::SetViewportOrgEx(dc, 7, 3, nullptr);
            pic->surface().Line(0, 0, 20, 20, 0xFF0000, true, true);
            pic->Cls();
            plat::SelectClipRgn(dc, 0);
            plat::SetViewportOrgEx(dc, 0, 0, nullptr);
            plat::setFastPaths(true);
            const plat::Surface& image = pic->surface().Image();
            return std::vector<uint32_t>(image.bits(), image.bits() + image.pixelCount());
        };
        const std::vector<uint32_t> drawn = cleared(false);
        EXPECT_NE(drawn[30 * 100 + 37], 0xFFFFFFu) << "the picture shows";
        EXPECT_TRUE(cleared(true) == drawn);
    }
    form->Unload();
}

// The copy over an opaque picture looks for alpha sixteen and eight pixels a
// round, then two at a time, then at the one left over: boxes of every width
// up to a few rounds (so every tail), the picture's only pixel with alpha
// (the faintest) first, in a round, in the tail, last or nowhere, clear as
// the plain way does; so do boxes whose DC is clipped to odd spans (copied in
// part, then cleared the plain way).
TEST_F(Surfaces, ClearingOverAPictureEqualsThePlainClearingAtEveryWidth)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    constexpr int kRows = 4;
    for (int w = 1; w <= 41; ++w) {
        pic->Move(0, 0, w * 15, kRows * 15);
        ASSERT_EQ(pic->surface().Image().width(), w);
        ASSERT_EQ(pic->surface().Image().height(), kRows);
        for (int alphaAt : {-1, 0, 9, 17, w - 1})
            for (int clip = 0; clip < 3; ++clip) {
                if (alphaAt >= w || (clip == 2 && w < 7))
                    continue;
                plat::Surface pixels(w, kRows, 0);
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < w; ++x)
                        pixels.setPixel(x, y, uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x * 29 + 3) & 0xFF) << 8 | uint32_t(y * 5 + 1));
                if (alphaAt >= 0)
                    pixels.setPixel(alphaAt, 2, pixels.pixel(alphaAt, 2) | 0x01000000u);
                const PictureRef picture = StdPicture::fromSurface(pixels);
                const auto cleared = [&](bool fast) {
                    plat::setFastPaths(fast);
                    pic->setPicture(nullptr);
                    pic->surface().Line(0, 0, float(w), 2, 0x00FF00, true, true);
                    pic->setPicture(picture);
                    const plat::HDC dc = pic->hDC();
                    if (clip == 1)
                        plat::IntersectClipRect(dc, 1, 1, w, kRows);
                    else if (clip == 2)
                        plat::IntersectClipRect(dc, 3, 0, w - 2, kRows);
                    pic->Cls();
                    plat::SelectClipRgn(dc, 0);
                    plat::setFastPaths(true);
                    const plat::Surface& image = pic->surface().Image();
                    return std::vector<uint32_t>(image.bits(), image.bits() + image.pixelCount());
                };
                const std::vector<uint32_t> drawn = cleared(false);
                ASSERT_EQ(cleared(true), drawn) << "width " << w << ", alpha at " << alphaAt << ", clip " << clip;
            }
    }
    form->Unload();
}

TEST_F(Surfaces, FormsAndBoxesBeyondTheSurfaceCapHaveEmptySurfaces)
{
    for (const int32_t twips : {INT32_MAX, 1000000, 300000}) {
        SCOPED_TRACE(twips);
        auto def = FormFile::parse(DrawForm, dir.path());
        ASSERT_TRUE(def);
        FormDefinition d = def.value();
        d.properties.WriteProperty(QStringLiteral("Width"), twips);
        d.properties.WriteProperty(QStringLiteral("Height"), twips);
        d.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
        d.controls[0].width = d.controls[0].height = twips;
        Form form(d);
        ASSERT_TRUE(form.Load());
        form.Show();
        auto* pic = form.control<PictureBox>(QStringLiteral("picDesenho"));
        ASSERT_TRUE(pic);
        EXPECT_TRUE(plat::GetWindowSurface(form.hWnd())->isNull());
        EXPECT_TRUE(form.surface().Image().isNull());
        EXPECT_TRUE(pic->surface().Image().isNull());
        EXPECT_EQ(pic->hDC(), 0u);
        // The sizes are what was asked; drawing goes nowhere and fails nothing.
        EXPECT_EQ(pic->Width(), twips);
        EXPECT_EQ(pic->surface().widthPixels(), twipsToPixels(twips));
        pic->surface().Line(0, 0, 5000, 5000, 0x0000FF, true, true);
        form.surface().Line(0, 0, 1e6f, 1e6f, 0x0000FF, true, true);
        pic->Cls();
        pic->Refresh();
        plat::DoEvents();

        // Back to a usual size, everything has its surface again.
        form.Move(0, 0, 3000, 2250);
        pic->Move(0, 0, 1500, 1500);
        EXPECT_EQ(plat::GetWindowSurface(form.hWnd())->width(), 200);
        EXPECT_EQ(pic->surface().Image().width(), 100);
        pic->surface().PSet(5, 5, 0xFF0000);
        pic->Refresh();
        plat::DoEvents();
        EXPECT_EQ(at(display->windowImage(form.hWnd()), 5, 5), 0x0000FFu);
        form.Unload();
        plat::DoEvents();
    }
}

// A persistent image is capped by its pixels, not its sides: a strip far
// wider than any window keeps its drawing and shows it where its window lies,
// while one of more pixels than the cap stays empty.
TEST_F(Surfaces, LongBoxesKeepTheirDrawingWithinThePixelCap)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    pic->Move(0, 0, 20000 * 15, 3 * 15);
    ASSERT_EQ(pic->surface().Image().width(), 20000);
    pic->surface().PSet(19999, 2, 0x0000FF);
    pic->surface().PSet(5, 1, 0xFF0000);
    pic->Refresh();
    plat::DoEvents();
    EXPECT_EQ(pic->surface().Image().pixel(19999, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(at(display->windowImage(form->hWnd()), 5, 1), 0x0000FFu);

    pic->Move(0, 0, 1000000 * 15, 300 * 15);
    EXPECT_TRUE(pic->surface().Image().isNull());
    EXPECT_EQ(pic->hDC(), 0u);
    pic->surface().PSet(5, 1, 0xFF0000);
    form->Unload();
}

TEST_F(Surfaces, PrintMovesTheCursorOnOrEndsTheLine)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    DrawingSurface& s = pic->surface();
    const float line = s.TextHeight(QStringLiteral("A"));
    const float ab = s.TextWidth(QStringLiteral("AB"));
    ASSERT_GT(line, 0);
    ASSERT_GT(ab, 0);
    const struct {
        const char* text;
        bool endLine;
        float x, y; // the cursor afterwards, from (5, 5)
    } cases[] = {
        {"AB", false, 5 + ab, 5},
        {"AB", true, 0, 5 + line},
        {"AB\r\nAB", false, ab, 5 + line},
        {"AB\r\n", false, 0, 5 + line},
        {"", true, 0, 5 + line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        s.CurrentX = 5;
        s.CurrentY = 5;
        s.Print(QString::fromLatin1(c.text), c.endLine);
        EXPECT_FLOAT_EQ(s.CurrentX, c.x);
        EXPECT_FLOAT_EQ(s.CurrentY, c.y);
    }
    // Glyphs in ForeColor at the cursor, nothing filled behind them.
    s.Cls();
    s.setForeColor(0x0000FF);
    s.CurrentX = 10;
    s.CurrentY = 10;
    s.Print(QStringLiteral("WWW"));
    pic->Refresh();
    plat::DoEvents();
    const QImage image = display->windowImage(form->hWnd());
    int red = 0, other = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const QRgb p = at(image, x, y);
            red += qRed(p) > qGreen(p) + 60 && qGreen(p) == qBlue(p);
            other += p != 0xFFFFFFu && (x < 9 || y < 9);
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(other, 0) << "nothing drawn above or left of the cursor";
    form->Unload();
}

// A font measured right after another, or changed in place, is measured in
// its own face, and a name in other capitals is the same font.
TEST_F(Surfaces, TextsAreMeasuredInTheFontAskedFor)
{
    const FontRef small = StdFont::create(QStringLiteral("Tahoma"), 8.25f), large = StdFont::create(QStringLiteral("Tahoma"), 20.0f);
    const QString text = QStringLiteral("Medida");
    const int narrow = paint::textWidth(*small, text), wide = paint::textWidth(*large, text);
    EXPECT_LT(narrow, wide);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(paint::textWidth(*small, text), narrow);
        EXPECT_EQ(paint::textWidth(*large, text), wide);
    }
    small->setSize(20.0f);
    EXPECT_EQ(paint::textWidth(*small, text), wide);
    small->setBold(true);
    EXPECT_GT(paint::textWidth(*small, text), wide);
    large->setName(QStringLiteral("TAHOMA"));
    EXPECT_EQ(paint::textWidth(*large, text), wide);
}

// A box's repaints read its drawing through a DC kept from one repaint to
// the next: the window shows what a repaint through a DC made for it shows,
// with alpha in the drawing, after the box grows and shrinks to odd sizes
// (its pixels moved), partly out of its form, and for a new box
// in place of a gone one.
TEST_F(Surfaces, RepaintsThroughAKeptDcShowWhatRepaintsThroughANewDcShow)
{
    const auto form = showDrawForm();
    ASSERT_TRUE(form);
    auto* pic = form->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    const auto shown = [&](bool fast) {
        plat::setFastPaths(fast);
        plat::InvalidateRect(form->hWnd(), nullptr, true);
        pic->Refresh();
        plat::DoEvents();
        plat::setFastPaths(true);
        return display->windowImage(form->hWnd());
    };
    const auto draw = [&] {
        const int w = pic->surface().widthPixels(), h = pic->surface().heightPixels();
        plat::Surface pattern(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pattern.setPixel(x, y, ((x * 37 + y) & 1 ? 0x80000000u : 0u) | uint32_t((x * 7 + y) & 0xFF) << 16 | uint32_t((x * y) & 0xFF) << 8 | uint32_t(y & 0xFF));
        const plat::HDC source = plat::CreateSurfaceDC(&pattern);
        plat::BitBlt(pic->hDC(), 0, 0, w, h, source, 0, 0, plat::SRCCOPY);
        plat::DeleteDC(source);
        // Alpha as the drawing holds it: a blit clears it, so write it back.
        plat::DrawDcPixels(pic->hDC(), 0, 0, w, h, [&](uint32_t* out, int column, int row, int count) {
            std::copy_n(pattern.row(row) + column, count, out);
        });
    };
    const struct {
        const char* name;
        int width, height; // twips (15 a pixel)
    } sizes[] = {{"as made", 1500, 1500}, {"odd, wider", 1515 + 15 * 30, 15 * 77}, {"narrower", 15 * 13, 15 * 101}, {"one pixel", 15, 15}, {"as made again", 1500, 1500}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        pic->Move(pic->Left(), pic->Top(), size.width, size.height);
        draw();
        const QImage plain = shown(false);
        EXPECT_EQ(shown(true), plain);
        EXPECT_EQ(shown(true), plain) << "the kept DC again";
    }
    // Partly out of the form: the repaint is clipped to what shows.
    pic->Move(-15 * 17, -15 * 9, 1500, 1500);
    draw();
    const QImage clipped = shown(false);
    EXPECT_EQ(shown(true), clipped);
    form->Unload();

    // A box made after the one kept is gone.
    const auto again = showDrawForm();
    ASSERT_TRUE(again);
    pic = again->control<PictureBox>(QStringLiteral("picDesenho"));
    ASSERT_TRUE(pic);
    draw();
    const auto shownAgain = [&](bool fast) {
        plat::setFastPaths(fast);
        pic->Refresh();
        plat::DoEvents();
        plat::setFastPaths(true);
        return display->windowImage(again->hWnd());
    };
    const QImage plain = shownAgain(false);
    EXPECT_EQ(shownAgain(true), plain);
    again->Unload();
}

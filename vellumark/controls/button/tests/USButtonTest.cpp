/*
 * Exercises the button on a form with three of them, judged by geometry, state, pixels and a log
 * of events. watch() adds each event and property notice to the log under the button's name
 * without "cmd", so comparing lists also checks the order. Input is sent through the display and
 * takes effect while DoEvents runs, which is why tests pump messages before they look. Colour
 * properties are written 0xBBGGRR but at() reads 0xRRGGBB: a border set to 0x0000FF is found as
 * 0xFF0000.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/controls/imagelists/IImageListIconSource.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::ControlDefinition;
using plat::forms::PropertyBag;
using Box = plat::forms::paint::Box;

namespace {

// The default size of 1125 x 345 twips underlies the expected columns and rows in the layout and
// pixel tests.
ControlDefinition button(const char* name, int left, int top, const char* caption, int width = 1125, int height = 345)
{
    ControlDefinition c;
    c.className = QString::fromLatin1(USButton::ClassName);
    c.name = QString::fromLatin1(name);
    c.left = left;
    c.top = top;
    c.width = width; // 75 x 23 pixels
    c.height = height;
    c.properties.WriteProperty(QStringLiteral("Caption"), QString::fromLatin1(caption));
    return c;
}

// A picture of one colour (0xRRGGBB), w x h pixels.
plat::forms::PictureRef plain(int w, int h, uint32_t rgb)
{
    return plat::forms::StdPicture::fromSurface(plat::Surface(w, h, 0xFF000000u | rgb));
}

// Holds the shown form, the buttons by name and the shared log; ok is a shortcut to cmdOK. The
// form owns the buttons, so the pointers are good only until it is reset.
class Buttons : public testing_support::WindowLayerFixture {
public:
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmButtons");
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(9000));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(6000));
        // The order of adding matters: the right arrow on cmdOK is expected to reach cmdCancel.
        d.controls.push_back(button("cmdOK", 150, 150, "OK"));
        auto cancel = button("cmdCancel", 1500, 150, "&Cancelar");
        d.controls.push_back(cancel);
        d.controls.push_back(button("cmdOther", 2850, 150, "&Outro"));
        form = std::make_unique<plat::forms::Form>(d);
        ASSERT_TRUE(form->Load());
        form->Show();
        plat::DoEvents();
        for (const char* name : {"cmdOK", "cmdCancel", "cmdOther"}) {
            auto* b = form->control<USButton>(QString::fromLatin1(name));
            ASSERT_TRUE(b) << name;
            watch(b, QString::fromLatin1(name).mid(3));
            buttons[QString::fromLatin1(name)] = b;
        }
        ok = buttons["cmdOK"];
        form->control(QStringLiteral("cmdOK"))->setDefault(true);
        form->control(QStringLiteral("cmdCancel"))->setCancel(true);
        plat::DoEvents();
        // Showing the form and setting Default and Cancel may have logged something; tests start
        // from an empty log.
        log.clear();
    }
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // The handlers write to the fixture's log through this, so the fixture has to outlive the
    // form's events; TearDown resets the form while the log still exists.
    void watch(USButton* b, const QString& n)
    {
        b->Click.connect([this, n] { log << n + QStringLiteral(":Click"); });
        b->DblClick.connect([this, n] { log << n + QStringLiteral(":DblClick"); });
        // The number is the mouse button: 1 for left, 2 for right.
        b->MouseDown.connect([this, n](int16_t& k, int16_t&, float&, float&) { log << n + QStringLiteral(":MouseDown %1").arg(k); });
        b->MouseUp.connect([this, n](int16_t& k, int16_t&, float&, float&) { log << n + QStringLiteral(":MouseUp %1").arg(k); });
        b->KeyDown.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyDown %1").arg(k); });
        b->KeyUp.connect([this, n](int16_t& k, int16_t&) { log << n + QStringLiteral(":KeyUp %1").arg(k); });
        b->PropertyChangedEvent.connect([this, n](const QString& p) { log << n + QStringLiteral(":notify ") + p; });
    }
    // A loaded form with one button "cmdCopy" restored from the bag.
    static std::unique_ptr<plat::forms::Form> restore(const PropertyBag& bag)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmCopy");
        ControlDefinition c = button("cmdCopy", 150, 150, "");
        // Replaces what button() wrote, its caption included, so the copy starts from the bag
        // alone.
        c.properties = bag;
        d.controls.push_back(c);
        auto f = std::make_unique<plat::forms::Form>(d);
        f->Load();
        return f;
    }
    // A click on the form, so that the next click makes no double click; the log emptied.
    void clickAway()
    {
        // An empty part of the form: the row of buttons ends at x 265 and y 33.
        display->click(form->hWnd(), {590, 380});
        plat::DoEvents();
        log.clear();
    }
    void clickOn(USButton* b)
    {
        display->click(b->hWnd(), {30, 10});
        plat::DoEvents();
    }
    // A button the running form adds (Controls.Add), shown below the others.
    USButton* addAtRunTime(const char* name, const QString& caption)
    {
        // Null when the form gives back no USButton; callers assert on it.
        auto* b = dynamic_cast<USButton*>(form->ControlsAdd(QString::fromLatin1(USButton::ClassName), QString::fromLatin1(name)));
        if (b) {
            // Top 1500 is pixel row 100, clear of the first row of buttons, which covers 10 to 32.
            b->Move(150, 1500, 1125, 345);
            b->setVisible(true);
            b->setCaption(caption);
        }
        return b;
    }
    // 0xRRGGBB of a pixel of the button's persistent image.
    static uint32_t at(USButton* b, int x, int y) { return b->surface().Image().pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<plat::forms::Form> form;
    std::map<QString, USButton*> buttons;
    USButton* ok = nullptr;
    QStringList log;
};

} // namespace

TEST_F(Buttons, PresetsReplaceTheTwentySixValuesAndNotifyOnlyTheme)
{
    // One preset per row, colours as 0xBBGGRR. fore is expected for both ForeColor and
    // ForeColorOver, disabled for all four disabled gradient colours.
    struct Row {
        int theme;
        int shape, colors;
        uint32_t fore, border, borderOver, borderDown, g1, g4, over1, down1, disabled;
    };
    const Row rows[] = {
        {0, 0, 1, 0x000000, 0xE2A981, 0x78A8C1, 0x78A8C1, 0xFFEFE3, 0xFFDABE, 0xDBFDFF, 0xA4D6FF, 0xD8E9EC},
        {1, 0, 1, 0x000000, 0x808080, 0x78A8C1, 0x78A8C1, 0xFFFFFF, 0xC0C0C0, 0xDBFDFF, 0xA4D6FF, 0xD8E9EC},
        {2, 3, 0, 0x000000, 0xDBC9BA, 0xEAB47E, 0xE59D56, 0xFFFFFF, 0xE5E5E5, 0xFFFFFF, 0xFBF0DD, 0xEFEFEF},
        {3, 3, 0, 0xFFFFFF, 0x4BB062, 0x00C000, 0x404040, 0x4BB062, 0x4BB062, 0x00C000, 0x008000, 0xD8E9EC},
        {4, 3, 0, 0xFFFFFF, 0x5050C7, 0x4343E0, 0x3D3D99, 0x5050C7, 0x5050C7, 0x4343E0, 0x3D3D99, 0xC8D0D4},
        {5, 3, 0, 0xFFFFFF, 0x119CF3, 0x80C0FF, 0x0040C0, 0x119CF3, 0x119CF3, 0x80C0FF, 0x0040C0, 0xD8E9EC},
        {6, 3, 0, 0xFFFFFF, 0x000000, 0x808080, 0x404040, 0x000000, 0x000000, 0x808080, 0x404040, 0xC8D0D4},
    };
    // An unusual value, so that a preset touching BackColor would show. Its own notice is then
    // cleared from the log.
    ok->setBackColor(0x123456);
    log.clear();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.theme);
        ok->setTheme(r.theme);
        EXPECT_EQ(ok->ButtonShape(), r.shape);
        EXPECT_EQ(ok->GradientColors(), r.colors);
        EXPECT_EQ(ok->ForeColor(), r.fore);
        EXPECT_EQ(ok->ForeColorOver(), r.fore);
        EXPECT_EQ(ok->ForeColorDisabled(), 0x80000011u);
        EXPECT_EQ(ok->BorderColor(), r.border);
        EXPECT_EQ(ok->BorderColorOver(), r.borderOver);
        EXPECT_EQ(ok->BorderColorDown(), r.borderDown);
        EXPECT_EQ(ok->GradientColor(1), r.g1);
        EXPECT_EQ(ok->GradientColor(4), r.g4);
        EXPECT_EQ(ok->GradientColorOver(1), r.over1);
        EXPECT_EQ(ok->GradientColorDown(1), r.down1);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(ok->GradientColorDisabled(i), r.disabled);
        EXPECT_EQ(ok->BackColor(), 0x123456u) << "a preset leaves BackColor";
    }
    // Seven themes, seven notices: the replaced values must not announce themselves one by one.
    EXPECT_EQ(log, QStringList(7, QStringLiteral("OK:notify Theme")));
    // Single values assigned after a theme override it; an unknown theme changes nothing.
    ok->setTheme(3);
    ok->setGradientColor(1, 0xFFFFFF);
    ok->setTheme(7);
    EXPECT_EQ(ok->Theme(), 7);
    EXPECT_EQ(ok->GradientColor(1), 0xFFFFFFu);
    // Still the green of theme 3: number 7 was stored, but no preset was applied.
    EXPECT_EQ(ok->GradientColor(2), 0x4BB062u);
}

TEST_F(Buttons, LayoutOfTheNinePictureAlignments)
{
    ok->setPicture(plain(16, 16, 0x0000FF));
    ASSERT_EQ(ok->PictureSizeX(), 16);
    ASSERT_EQ(ok->PictureSizeY(), 16);
    ok->Refresh();
    // The caption's size depends on the font, so it is measured once and the expected places below
    // are formulas over cw and ch.
    const Box caption0 = ok->CaptionRect();
    const int cw = caption0.right - caption0.left, ch = caption0.bottom - caption0.top;
    ASSERT_GT(cw, 5);
    ASSERT_GT(ch, 5);
    // 75 x 23: the caption's own centred place across the other axis.
    const int cx = (75 - cw) / 2, cy = (23 - ch) / 2;
    // Behind the text the picture is centred: (75 - 16) / 2 = 29 and (23 - 16) / 2 = 3. At the
    // left edge it has a margin of 4 and ends at 20; the caption is centred between 22 and 71,
    // after a gap of 2. The right edge mirrors this with 55 and 53. Number 9 is no known
    // alignment: the picture goes to the corner and the caption stays centred.
    const struct {
        int alignment;
        Box picture;
        int captionLeft, captionTop;
    } cases[] = {
        {PictureBehindText, {29, 3, 45, 19}, cx, cy},
        {PictureLeftEdge, {4, 3, 20, 19}, 22 + (71 - 22 - cw) / 2, cy},
        {PictureLeftOfCaption, {(75 - (16 + 2 + cw)) / 2, 3, (75 - (16 + 2 + cw)) / 2 + 16, 19}, (75 - (16 + 2 + cw)) / 2 + 18, cy},
        {PictureRightEdge, {55, 3, 71, 19}, 53 - cw - (49 - cw) / 2, cy},
        // Stacked, the pair is taller than 23 pixels: the caption ends on the
        // last row (or starts on the first), the picture is what the edge cuts.
        {PictureTopEdge, {29, 23 - ch - 16, 45, 23 - ch}, cx, 23 - ch},
        {PictureTopOfCaption, {29, 23 - ch - 16, 45, 23 - ch}, cx, 23 - ch},
        {PictureBottomEdge, {29, ch, 45, ch + 16}, cx, 0},
        {PictureBottomOfCaption, {29, ch, 45, ch + 16}, cx, 0},
        {9, {0, 0, 16, 16}, cx, cy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        ok->setPictureAlignment(c.alignment);
        const Box p = ok->PictureRect(), t = ok->CaptionRect();
        EXPECT_EQ(p.left, c.picture.left);
        EXPECT_EQ(p.top, c.picture.top);
        EXPECT_EQ(p.right, c.picture.right);
        EXPECT_EQ(p.bottom, c.picture.bottom);
        EXPECT_EQ(t.left, c.captionLeft);
        EXPECT_EQ(t.top, c.captionTop);
    }
    // 45 pixels high: the pair fits and keeps its place.
    ok->Move(150, 150, 1125, 45 * 15);
    // Stacked pairs have no gap. At the top edge the picture covers rows 4 to 19 and the caption
    // is centred between 20 and 41. With a caption 13 high it starts at 20 + (21 - 13) / 2 = 24.
    // Beside the caption the pair is centred as one block of 16 + ch rows.
    const struct {
        int alignment;
        int pictureTop, captionTop;
    } tall[] = {
        {PictureTopEdge, 4, 20 + (45 - 20 - ch - 4) / 2},
        {PictureTopOfCaption, (45 - 16 - ch) / 2, (45 - 16 - ch) / 2 + 16},
        {PictureBottomEdge, 45 - 4 - 16, (45 - 4 - 16 - ch) - (45 - 4 - 16 - ch - 4) / 2},
        {PictureBottomOfCaption, ch + (45 - 16 - ch) / 2, (45 - 16 - ch) / 2},
    };
    for (const auto& c : tall) {
        SCOPED_TRACE(c.alignment);
        ok->setPictureAlignment(c.alignment);
        EXPECT_EQ(ok->PictureRect().top, c.pictureTop);
        EXPECT_EQ(ok->CaptionRect().top, c.captionTop);
    }
    // Back to 23 rows, on which the centred place 29, 3 below depends.
    ok->Move(150, 150, 1125, 345);
    // An empty caption centres the box for the side-by-side alignments.
    ok->setCaption(QString());
    ok->setPictureAlignment(PictureLeftOfCaption);
    EXPECT_EQ(ok->PictureRect().left, 29);
    EXPECT_EQ(ok->PictureRect().top, 3);
    // PictureSizeX is the height, PictureSizeY the width.
    ok->setPictureSizeX(14);
    // Two different values, so that swapped sides would show: 15 wide and 14 high.
    ok->setPictureSizeY(15);
    EXPECT_EQ(ok->PictureRect().right - ok->PictureRect().left, 15);
    EXPECT_EQ(ok->PictureRect().bottom - ok->PictureRect().top, 14);
    EXPECT_EQ(ok->PictureSize(), PictureCustom);
}

TEST_F(Buttons, RegionsFacesCornersAndColourHelpers)
{
    // Cut Left squares the left half (75: columns 0-37; 73: 0-35).
    for (const auto& [width, half] : {std::pair{1125, 38}, {1095, 36}}) {
        // Half of 75 is 37.5 and half of 73 is 36.5; the expected 38 and 36 are the even
        // neighbours of the two.
        ok->Move(ok->Left(), ok->Top(), width, 345);
        ok->setButtonShape(CutLeft);
        plat::Region region;
        ASSERT_TRUE(plat::GetWindowRgn(ok->hWnd(), &region));
        EXPECT_TRUE(region.contains(0, 0)) << width;
        EXPECT_TRUE(region.contains(half - 1, 0)) << width;
    }
    ok->Move(ok->Left(), ok->Top(), 1125, 345);
    // A button neither focused nor default has BorderColor.
    ok = buttons["cmdOther"];
    ok->setButtonShape(CutSides);
    ok->setBorderColor(0x0000FF);
    // Two colours on 23 rows: row 0 FFFFFF, 11 the midpoint F2F2F2, 22 E6E6E6.
    EXPECT_EQ(at(ok, 10, 0), 0xFF0000u) << "the border";
    // One of eleven steps from 255 to 242: 255 - 13 / 11 = 253.8, so FE.
    EXPECT_EQ(at(ok, 10, 1), 0xFEFEFEu);
    EXPECT_EQ(at(ok, 10, 11), 0xF2F2F2u);
    // Ten of eleven steps from 242 to 230: 242 - 12 * 10 / 11 = 231.1, so E7.
    EXPECT_EQ(at(ok, 10, 21), 0xE7E7E7u);
    EXPECT_EQ(at(ok, 1, 1), 0xFEFEFEu) << "Cut Sides sets no corner pixel";
    ok->setButtonShape(CutNone);
    // The pixels one in from each corner of 75 x 23. With rounded corners they take the border's
    // colour, where Cut Sides left the face.
    for (const auto& [x, y] : {std::pair{1, 1}, {1, 21}, {73, 1}, {73, 21}})
        EXPECT_EQ(at(ok, x, y), 0xFF0000u) << x << "," << y;

    EXPECT_EQ(USButton::LightenColor(0xE5E5E5, 50), 0xEAEAEAu); // 229 -> 234
    // Both results fit a move of 50/255 of the way to white: 229 + 26 * 50 / 255 = 234.1 gives EA
    // above, and 0 + 255 * 50 / 255 = 50 gives 32 here, while the full green stays.
    EXPECT_EQ(USButton::LightenColor(0x00FF00, 50), 0x32FF32u);
    EXPECT_EQ(USButton::ShiftColor(0xFFFFFF, -0.1f), 0xE5E5E5u);
    // A tenth more than 240 is past 255, so the channel stops at FF; without the stop it would
    // spill into its neighbour.
    EXPECT_EQ(USButton::ShiftColor(0xF0F0F0, 0.1f), 0xFFFFFFu);
}

TEST_F(Buttons, PicturesBlendMaskAndFillTheirBox)
{
    // No caption and, with both gradient colours white, a plain white face: what differs from
    // white inside the border comes from the picture.
    ok->setCaption(QString());
    ok->setButtonShape(CutSides);
    ok->setGradientColor(1, 0xFFFFFF);
    ok->setGradientColor(2, 0xFFFFFF);
    // Black at 50 % over white gives 808080; the mask colour shows the face.
    plat::Surface pixels(16, 16, 0xFF000000u);
    // One pixel in the mask colour, the others black. C0C0C0 reads the same in either byte order.
    pixels.setPixel(0, 0, 0xFFC0C0C0u);
    ok->setMaskColor(0xC0C0C0);
    ok->setPicture(plat::forms::StdPicture::fromSurface(pixels));
    ok->setPictureOpacity(50);
    const Box p = ok->PictureRect();
    // Half of 255 is 127.5, which rounds to 128, or 80.
    EXPECT_EQ(at(ok, p.left + 5, p.top + 5), 0x808080u);
    EXPECT_EQ(at(ok, p.left, p.top), 0xFFFFFFu) << "the mask colour is the face";
    ok->setUseMaskColor(false);
    // Grey C0 is 192: (192 + 255) / 2 = 223.5, which rounds to 224, or E0.
    EXPECT_EQ(at(ok, p.left, p.top), 0xE0E0E0u) << "without the mask every pixel is drawn";
    for (const auto& [set, read] : {std::pair{5, 10}, {150, 100}, {55, 55}}) {
        ok->setPictureOpacity(set);
        EXPECT_EQ(ok->PictureOpacity(), read);
    }
    // Disabled: the picture at 20 %, the opacity kept.
    ok->setPictureOpacity(100);
    ok->setEnabled(false);
    EXPECT_EQ(ok->PictureOpacity(), 100);
    const uint32_t faded = at(ok, p.left + 5, p.top + 5);
    // Black at 20 % over white is about 204, or CC. The bound of B0 leaves room for rounding but
    // rules out the full picture.
    EXPECT_GT(faded & 0xFF, 0xB0u);
    ok->setEnabled(true);

    // A 32-bpp picture fills its box: PictureSizeY wide, PictureSizeX high.
    const QByteArray red = plain(8, 8, 0xFF0000)->toPng();
    ok->setPicture32Dib(red);
    ASSERT_TRUE(ok->DibLoaded());
    EXPECT_FALSE(ok->Picture()) << "a 32-bpp picture replaces Picture";
    ok->setPictureSizeX(10);
    ok->setPictureSizeY(20);
    const Box d = ok->PictureRect();
    EXPECT_EQ(d.right - d.left, 20);
    // Column 18 is red only if the picture is 20 wide; with the sides swapped it would end at
    // column 9.
    EXPECT_EQ(at(ok, d.left + 18, d.top + 2), 0xFF0000u) << "drawn 20 wide";
    // Row 12 lies below a picture 10 high, so the white face must show there.
    EXPECT_EQ(at(ok, d.left + 2, d.top + 12), 0xFFFFFFu) << "and 10 high";
    // The bytes come back as they were given, not as the stretched picture.
    EXPECT_EQ(ok->Picture32Dib(), red);

    // A failed load keeps the shown picture.
    EXPECT_FALSE(ok->LoadImage_FromArray(QByteArray(40, 'x')));
    EXPECT_TRUE(ok->DibLoaded());
    EXPECT_EQ(at(ok, d.left + 18, d.top + 2), 0xFF0000u);
    EXPECT_FALSE(ok->LoadImage_FromStdPicture(plat::forms::StdPicture::empty()));
    EXPECT_EQ(ok->Picture32Dib(), red);
    // A picture object loaded through the bitmap comes back as PNG bytes.
    ASSERT_TRUE(ok->LoadImage_FromStdPicture(plain(4, 4, 0x00FF00)));
    EXPECT_TRUE(ok->Picture32Dib().startsWith("\x89PNG"));
    // An unknown image list key loads nothing.
    struct NoList : IImageListIconSource {
        // Always answers with no icon, the same as a list that lacks the key.
        plat::HICON ExtractListIcon(const QVariant&, const QVariant&) override { return 0; }
    } none;
    EXPECT_FALSE(ok->LoadImage_FromUSImageList(&none, 1, QStringLiteral("nothing")));
    ok->ClearPicture32Dib();
    EXPECT_FALSE(ok->DibLoaded());
    EXPECT_TRUE(ok->Picture32Dib().isEmpty());

    // Picture sizes.
    ok->setPictureSize(Picture32x32);
    EXPECT_EQ(ok->PictureSizeX(), 32);
    ok->setPicture(plain(40, 20, 0));
    // The 40 x 20 picture arrived while Picture32x32 was in force, so the box takes its size only
    // now: X 20 is the height, Y 40 the width.
    ok->setPictureSize(PictureNormal);
    EXPECT_EQ(ok->PictureSizeX(), 20);
    EXPECT_EQ(ok->PictureSizeY(), 40);
    // Another size than the 40 x 20 Picture, so the button fixes the present box and switches to
    // PictureCustom.
    ok->setPictureOver(plain(10, 10, 0));
    EXPECT_EQ(ok->PictureSize(), PictureCustom);
    EXPECT_EQ(ok->PictureSizeY(), 40);
    auto* other = buttons["cmdOther"];
    // This button has no Picture yet, so the On picture becomes Picture and the On field stays
    // empty.
    other->setPictureOn(plain(4, 4, 0));
    EXPECT_TRUE(other->Picture());
    EXPECT_FALSE(other->PictureOn());
}

TEST_F(Buttons, CheckedFaceAndItsCaptionInANewButton)
{
    // Created at run time without saved properties: its derived colours are
    // built, so the checked face is not black.
    auto* fresh = addAtRunTime("cmdNew", QStringLiteral("MMMM"));
    ASSERT_TRUE(fresh);
    // Red, as the value is 0xBBGGRR; the caption's pixels are counted as FF0000 below.
    fresh->setForeColor(0x0000FF);
    fresh->setCheckBoxMode(true);
    fresh->setValue(true);
    EXPECT_TRUE(fresh->Value());
    // From BackColor less 10 % (E5E5E5) over the midpoint to F0C797 (red 0x97).
    EXPECT_EQ(at(fresh, 10, 1), 0xE1E4E5u);
    // The shift isolates red: ten of eleven steps from 190 to 151 give 154.5, so 9A.
    EXPECT_EQ(at(fresh, 10, 21) >> 16, 0x9Au);
    // Its caption is drawn in ForeColor.
    int red = 0;
    const Box c = fresh->CaptionRect();
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x)
            red += at(fresh, x, y) == 0xFF0000u;
    EXPECT_GT(red, 5);
    // A push button's Value goes back to False at once.
    fresh->setCheckBoxMode(false);
    EXPECT_FALSE(fresh->Value());
    fresh->setValue(true);
    EXPECT_FALSE(fresh->Value());
}

// The look under the pointer and back when it leaves, for a button of the
// form file and for one the running form adds (Controls.Add).
TEST_F(Buttons, HoverLookComesAndGoesWithThePointer)
{
    auto* added = addAtRunTime("cmdAdded", QStringLiteral("Novo"));
    ASSERT_TRUE(added);
    plat::DoEvents();
    for (USButton* b : {buttons["cmdOther"], added}) {
        SCOPED_TRACE(b == added ? "added at run time" : "from the form file");
        // Row 0 is the top border, which is where the hover colour is looked for.
        const uint32_t normal = at(b, 10, 0);
        plat::POINT over{30, 10};
        plat::ClientToScreen(b->hWnd(), &over);
        display->mouseMove(over);
        plat::DoEvents();
        // State is 1 with the pointer over the button and 0 once it has left.
        EXPECT_EQ(b->State(), 1);
        EXPECT_NE(at(b, 10, 0), normal) << "the border takes the hover colour";
        // Pixel 5, 5 of the form is outside the buttons, the first of which starts at 10, 10.
        plat::POINT away{5, 5};
        plat::ClientToScreen(form->hWnd(), &away);
        display->mouseMove(away);
        plat::DoEvents();
        plat::DoEvents();
        EXPECT_EQ(b->State(), 0);
        EXPECT_EQ(at(b, 10, 0), normal);
    }
}

// The checked face is pale in every theme: its caption must show on it,
// also where the theme's own caption colour is white.
TEST_F(Buttons, CheckedCaptionShowsInEveryTheme)
{
    // Weights that add up to 1000, so the result runs from 0 for black to 255 for white.
    const auto brightness = [](uint32_t rgb) { return (299 * int(rgb >> 16) + 587 * int((rgb >> 8) & 0xFF) + 114 * int(rgb & 0xFF)) / 1000; };
    auto* b = buttons["cmdOther"]; // no focus, no default look: nothing but face and caption
    // Wide letters with upright strokes give pixels of the full caption colour, not only smoothed
    // ones.
    b->setCaption(QStringLiteral("MMMM"));
    b->setCheckBoxMode(true);
    for (int theme = 0; theme < 7; ++theme) {
        SCOPED_TRACE(theme);
        b->setTheme(theme);
        b->setValue(true);
        b->Refresh();
        const Box c = b->CaptionRect();
        int strongest = 0;
        // Each caption pixel is compared with column 6 of its own row, left of the centred text.
        // The face changes from row to row, so one fixed reference colour would not do.
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                strongest = std::max(strongest, std::abs(brightness(at(b, x, y)) - brightness(at(b, 6, y))));
        EXPECT_GE(strongest, 125);
        // Unchecked again, so that the next theme goes through a true change to the checked state.
        b->setValue(false);
    }
}

TEST_F(Buttons, MouseKeysAndDefaultButtonsInOrder)
{
    auto* other = buttons["cmdOther"];
    // Each row acts on the fixture it is handed and lists the events expected in order, without
    // property notices.
    const struct {
        const char* what;
        std::function<void(Buttons&)> act;
        QStringList log;
    } cases[] = {
        {"click", [](Buttons& t) { t.display->click(t.ok->hWnd(), {30, 10}); }, {"OK:MouseDown 1", "OK:MouseUp 1", "OK:Click"}},
        {"right click: MouseDown only", [](Buttons& t) { t.display->click(t.ok->hWnd(), {30, 10}, plat::MouseButton::Right); },
         {"OK:MouseDown 2"}},
        {"double click", [](Buttons& t) {
             // Two clicks close together: the second press comes as DblClick in place of
             // MouseDown, yet its release still gives MouseUp and Click.
             t.display->click(t.ok->hWnd(), {30, 10});
             t.display->click(t.ok->hWnd(), {30, 10});
         },
         {"OK:MouseDown 1", "OK:MouseUp 1", "OK:Click", "OK:DblClick", "OK:MouseUp 1", "OK:Click"}},
        {"double click whose second press is released outside", [](Buttons& t) {
             t.display->click(t.ok->hWnd(), {30, 10});
             // Row 60 is below the 23 rows of the button. A release there still reports MouseUp,
             // but no Click may follow.
             plat::POINT in{30, 10}, out{30, 60};
             plat::ClientToScreen(t.ok->hWnd(), &in);
             plat::ClientToScreen(t.ok->hWnd(), &out);
             plat::DoEvents();
             t.display->mouseButton(plat::MouseButton::Left, true, in);
             plat::DoEvents();
             t.display->mouseMove(out);
             t.display->mouseButton(plat::MouseButton::Left, false, out);
         },
         {"OK:MouseDown 1", "OK:MouseUp 1", "OK:Click", "OK:DblClick", "OK:MouseUp 1"}},
        {"space clicks on its release", [](Buttons& t) {
             t.ok->SetFocus();
             plat::DoEvents();
             // Press and release in one call. Click must come with the release but ahead of KeyUp.
             t.display->typeKey(plat::VK_SPACE, QStringLiteral(" "));
         },
         {"OK:KeyDown 32", "OK:Click", "OK:KeyUp 32"}},
        {"space cancelled by another key", [](Buttons& t) {
             t.ok->SetFocus();
             plat::DoEvents();
             // Space is held down while X is typed; the other key calls the click off, so the
             // release gives KeyUp alone.
             t.display->key(plat::VK_SPACE, true, QStringLiteral(" "));
             t.display->typeKey('X', QStringLiteral("x"));
             t.display->key(plat::VK_SPACE, false);
         },
         {"OK:KeyDown 32", "OK:KeyDown 88", "OK:KeyUp 88", "OK:KeyUp 32"}},
        {"arrows move the focus, no KeyDown", [](Buttons& t) {
             t.ok->SetFocus();
             plat::DoEvents();
             t.display->typeKey(plat::VK_RIGHT);
             // Several passes, because the arrow is turned into a Tab that has to be handled in
             // its turn.
             for (int pass = 0; pass < 4; ++pass)
                 plat::DoEvents();
             EXPECT_EQ(t.form->ActiveControl(), t.buttons["cmdCancel"]);
         },
         // The Tab sent for the arrow moves the focus in its key-down: its
         // key-up reaches the button that has the focus by then.
         {"OK:KeyUp 39", "Cancel:KeyUp 9"}},
        {"Esc is the cancel button", [](Buttons& t) {
             t.ok->SetFocus();
             plat::DoEvents();
             // Cancel is clicked without taking the focus, so the key's release is still reported
             // by OK. The press gives no KeyDown.
             t.display->typeKey(plat::VK_ESCAPE, QStringLiteral("\x1b"));
         },
         {"Cancel:Click", "OK:KeyUp 27"}},
        {"Enter goes to the focused button", [](Buttons& t) {
             // cmdOK is the default button, yet Enter must click the button with the focus.
             t.buttons["cmdOther"]->SetFocus();
             plat::DoEvents();
             t.display->typeKey(plat::VK_RETURN, QStringLiteral("\r"));
         },
         {"Other:Click", "Other:KeyUp 13"}},
        {"access key", [](Buttons& t) {
             t.display->key(plat::VK_MENU, true);
             // With Alt held, O finds "&Outro". Only its Click may be logged, no key events.
             t.display->typeKey('O', QStringLiteral("o"));
             t.display->key(plat::VK_MENU, false);
         },
         {"Other:Click"}},
    };
    for (const auto& k : cases) {
        // Keeps the rows apart: without it the first click of a row could count as the second half
        // of a double click begun in the row before.
        clickAway();
        k.act(*this);
        for (int pass = 0; pass < 4; ++pass)
            plat::DoEvents();
        // The pattern drops entries containing "notify", so the rows need not list property
        // changes.
        EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("^(?!.*notify)"))), k.log) << k.what;
    }

    // Check mode: both presses of a double click toggle.
    other->setCheckBoxMode(true);
    // Starts a new pair of clicks, so that the first one below is a plain click and the second a
    // double click.
    clickAway();
    clickOn(other);
    EXPECT_TRUE(other->Value());
    clickOn(other);
    EXPECT_FALSE(other->Value());
    // Filtering on "Click" also keeps DblClick, which shows that the toggle back came from a
    // double click.
    EXPECT_EQ(log.filter(QStringLiteral("Click")), (QStringList{"Other:Click", "Other:DblClick", "Other:Click"}));

    // Check mode: clicks toggle, Locked only stops Click, Enter does not toggle.
    other->setLocked(true);
    clickAway();
    clickOn(other);
    // Locked stops the event only: the box has still changed.
    EXPECT_TRUE(other->Value());
    EXPECT_FALSE(log.contains(QStringLiteral("Other:Click")));
    other->setLocked(false);
    // Enter would click a default push button; in check mode it must neither toggle nor click.
    other->setDefault(true);
    log.clear();
    display->typeKey(plat::VK_RETURN, QStringLiteral("\r"));
    plat::DoEvents();
    EXPECT_TRUE(other->Value());
    EXPECT_FALSE(log.contains(QStringLiteral("Other:Click")));
    // Value from code: a push button clicks and reads False afterwards.
    log.clear();
    // Starts as false, so a Click that never came would fail as well. The handler keeps a
    // reference to it, so ok must not be clicked after this test's body.
    bool inside = false;
    ok->Click.connect([&] { inside = ok->Value(); });
    ok->setValue(true);
    EXPECT_TRUE(inside) << "True inside Click";
    EXPECT_FALSE(ok->Value());
    // The notice comes before the event, and the return to False sends none of its own.
    EXPECT_EQ(log, (QStringList{"OK:notify Value", "OK:Click"}));
}

TEST_F(Buttons, DefaultLookFollowsTheFocus)
{
    auto* other = buttons["cmdOther"];
    // SetUp made cmdOK the default button, and it gives the look up as soon as another button
    // takes the focus.
    EXPECT_TRUE(ok->DisplayAsDefault());
    other->SetFocus();
    plat::DoEvents();
    EXPECT_FALSE(ok->DisplayAsDefault());
    EXPECT_TRUE(other->DisplayAsDefault());
    // The border colour EAB47E of 0xBBGGRR, read back as 0xRRGGBB.
    EXPECT_EQ(at(other, 10, 0), 0x7EB4EAu) << "focused: BorderColorOver";
}

TEST_F(Buttons, SavedPropertiesRoundTripAndAccessKeys)
{
    PropertyBag fresh;
    // A caption equal to the control's own name counts as the default and is left out of the bag,
    // as is an unchanged border colour.
    ok->setCaption(QStringLiteral("cmdOK"));
    ok->WriteProperties(fresh);
    EXPECT_FALSE(fresh.contains(QStringLiteral("Caption"))) << "the display name";
    EXPECT_FALSE(fresh.contains(QStringLiteral("BorderColor")));

    ok->setTheme(5);
    // Zero is a valid colour and must not be taken for a missing value when the copy is read.
    ok->setBorderColorDown(0);
    ok->setPictureSizeX(20);
    ok->setPictureSizeY(30);
    ok->setPictureOpacity(50);
    ok->setCaption(QStringLiteral("Confirmar e &baixar"));
    ok->setToolTipTitle(QStringLiteral("Confirmar"));
    ok->setFontStrikeThru(true);
    ok->setPicture(plain(16, 16, 0x112233));
    // Set after the theme, so the copy has to bring back both the theme's colour 1 and this single
    // change.
    ok->setGradientColor(3, 0x010203);
    PropertyBag bag;
    ok->WriteProperties(bag);
    // PicSizeH holds PictureSizeX, the height; 20 and 30 differ so that a swap would show.
    EXPECT_EQ(bag.readLong(QStringLiteral("PicSizeH"), 0), 20);
    // The bag keeps the fraction, not the percentage.
    EXPECT_EQ(bag.readSingle(QStringLiteral("PicOpacity"), 0), 0.5f);
    EXPECT_TRUE(bag.contains(QStringLiteral("PicNormal")));
    // The notice is spelled FontStrikethru, unlike the setter; listeners compare the text.
    EXPECT_TRUE(log.contains(QStringLiteral("OK:notify FontStrikethru")));

    // copyForm owns the button that copy points to, so it has to stay alive through the checks.
    auto copyForm = restore(bag);
    auto* copy = copyForm->control<USButton>(QStringLiteral("cmdCopy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->BorderColorDown(), 0u);
    EXPECT_EQ(copy->PictureSizeX(), 20);
    EXPECT_EQ(copy->PictureSizeY(), 30);
    EXPECT_EQ(copy->PictureOpacity(), 50);
    EXPECT_EQ(copy->Caption(), QStringLiteral("Confirmar e &baixar"));
    EXPECT_EQ(copy->ToolTipTitle(), QStringLiteral("Confirmar"));
    EXPECT_EQ(copy->Theme(), 5);
    EXPECT_EQ(copy->GradientColor(1), 0x119CF3u);
    EXPECT_EQ(copy->GradientColor(3), 0x010203u);
    EXPECT_TRUE(copy->Picture());
    EXPECT_EQ(copy->AccessKeys(), QStringLiteral("b"));

    // Theme without colour keys restores the default colours.
    PropertyBag themed;
    // The third argument is the default; 3 differs from it, so the key is written.
    themed.WriteProperty(QStringLiteral("Theme"), int32_t(3), int32_t(2));
    auto themedForm = restore(themed);
    auto* restored = themedForm->control<USButton>(QStringLiteral("cmdCopy"));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->Theme(), 3);
    // White and not the theme's 4BB062: reading Theme stores the number and does not apply the
    // preset.
    EXPECT_EQ(restored->GradientColor(1), 0xFFFFFFu);

    // The letter after a single & is the key, in lower case. A doubled & stands for the sign
    // itself, so "a&&b" has no key, and an & at the end has nothing to mark.
    const struct {
        const char* caption;
        const char* key;
    } keys[] = {{"&Enviar", "e"}, {"Confirmar e &baixar", "b"}, {"a&&b", ""}, {"abc&", ""}, {"&", ""}, {"&&x", ""},
                {"&a&&b", "a"}, {"x&&&y", "&"}};
    for (const auto& k : keys)
        EXPECT_EQ(USButton::AccessKeyOf(QString::fromLatin1(k.caption)), QString::fromLatin1(k.key)) << k.caption;
}

TEST_F(Buttons, TipFollowsItsDescription)
{
    ok->setToolTipTitle(QStringLiteral("Confirmar"));
    ok->setToolTipDescription(QStringLiteral("Baixa o arquivo"));
    // The window exists once there is a description, and the empty one below must take it away
    // again.
    EXPECT_NE(ok->toolTipWindow(), 0u);
    // An empty description at run time leaves no tip with old texts.
    ok->setToolTipDescription(QString());
    EXPECT_EQ(ok->toolTipWindow(), 0u);
}

TEST_F(Buttons, LooksInEveryThemeWithAPicture)
{
    // One row per theme: normal, over, down, disabled, focused, checked;
    // the picture in a different alignment per column.
    plat::forms::FormDefinition d;
    // Draws 42 buttons on a second form and saves its picture. The assertions cover loading,
    // finding the buttons and saving; how the looks turn out is for the eye.
    d.name = QStringLiteral("FrmLooks");
    // Six columns of 1350 twips and seven rows of 600: the buttons are 1275 x 450, which leaves
    // gaps of 75 and 150.
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(6 * 1350 + 300));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(7 * 600 + 300));
    for (int theme = 0; theme < 7; ++theme)
        for (int look = 0; look < 6; ++look) {
            // Names are theme then look, so b24 is theme 2, look 4. The temporary behind
            // qPrintable lives until the call ends, and button() copies the text.
            ControlDefinition c = button(qPrintable(QStringLiteral("b%1%2").arg(theme).arg(look)), 150 + look * 1350, 150 + theme * 600,
                                         "Baixar", 1275, 450);
            c.properties.WriteProperty(QStringLiteral("Theme"), int32_t(theme), int32_t(2));
            if (const ButtonLook* p = ButtonPreset(theme)) {
                // Written beside Theme, since a saved Theme alone brings back the default colours.
                // A theme without a preset writes none of these.
                c.properties.WriteProperty(QStringLiteral("ButtonShape"), p->ButtonShape, int32_t(3));
                c.properties.WriteProperty(QStringLiteral("GradientColors"), p->GradientColors, int32_t(0));
                c.properties.WriteProperty(QStringLiteral("ForeColor"), p->ForeColor, 0u);
                c.properties.WriteProperty(QStringLiteral("BorderColor"), p->BorderColor, 0u);
            }
            // Looks 0 to 5 give alignments 1 to 6.
            c.properties.WriteProperty(QStringLiteral("PicAlign"), int32_t(look + 1), int32_t(4));
            d.controls.push_back(c);
        }
    plat::forms::Form looks(d);
    ASSERT_TRUE(looks.Load());
    looks.Show();
    plat::DoEvents();
    // Starts fully transparent; the loop fills a diamond. Row 8 covers columns 4 to 11, row 2 only
    // 7 and 8.
    plat::Surface arrow(16, 16, 0);
    for (int y = 2; y < 14; ++y)
        for (int x = 4 + std::abs(8 - y) / 2; x < 12 - std::abs(8 - y) / 2; ++x)
            arrow.setPixel(x, y, 0xFF2060C0u);
    for (int theme = 0; theme < 7; ++theme)
        for (int look = 0; look < 6; ++look) {
            auto* b = looks.control<USButton>(QStringLiteral("b%1%2").arg(theme).arg(look));
            ASSERT_TRUE(b);
            // Applied before the picture and the state, so these are laid over the theme's full
            // set of values.
            b->setTheme(theme);
            b->setPicture(plat::forms::StdPicture::fromSurface(arrow, plat::forms::PictureType::Icon));
            if (look == 3)
                b->setEnabled(false);
            if (look == 5) {
                b->setCheckBoxMode(true);
                b->setValue(true);
            }
        }
    // Only one control can have the focus, so the focused look is seen in the row of theme 2
    // alone.
    looks.control<USButton>(QStringLiteral("b24"))->SetFocus();
    plat::DoEvents();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("buttons.png"));
    ASSERT_TRUE(display->saveWindowPng(looks.hWnd(), png));
    // The temporary directory goes away with the test, so a picture to keep is copied to the
    // directory named in the variable.
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS")) {
        const QString kept = qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/buttons.png");
        // QFile::copy does not overwrite, so the picture of an earlier run has to be removed
        // first.
        QFile::remove(kept);
        QFile::copy(png, kept);
    }
    // This form is local to the test; TearDown resets only the fixture's own.
    looks.Unload();
}

TEST_F(Buttons, HandPointerPointsWithTheFingerTip)
{
    EXPECT_EQ(ok->MousePointer(), 99);
    plat::POINT at{30, 10};
    plat::ClientToScreen(ok->hWnd(), &at);
    // The cursor is read from the display, so the pointer must first be over the button and the
    // messages handled.
    display->mouseMove(at);
    plat::DoEvents();
    plat::Surface picture;
    plat::POINT hot{};
    ASSERT_TRUE(plat::GetCursorPicture(display->cursor(), &picture, &hot));
    EXPECT_EQ(picture.width(), 32);
    // The hot spot lies near the top of the picture, at column 12 and row 1; in the middle it
    // would be at 16, 16.
    EXPECT_EQ(hot.x, 12);
    EXPECT_EQ(hot.y, 1);
    // Another pointer switches the hand off.
    log.clear();
    ok->setMousePointer(2);
    EXPECT_FALSE(ok->HandPointer());
    // HandPointer is switched off and announced before the new pointer is, and a listener may rely
    // on that order.
    EXPECT_EQ(log, (QStringList{"OK:notify HandPointer", "OK:notify MousePointer"}));
}

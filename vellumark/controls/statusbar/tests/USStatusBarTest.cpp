// The status bar on a headless form: panel layout and separators, the index
// rules, themes and the grip, binding, Clear, the editor, the events, the
// size grip and the saved properties.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/TextBox.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "testing/GuiApp.h"
#include "testing/PaintCounter.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/statusbar/USStatusBar.h"

using namespace vellumark;
using plat::forms::PictureRef;
using plat::forms::PropertyBag;

namespace statusbartest {

// Builds a PanelOptions from its defaults and lets the callable overwrite single fields, so a test
// names only what it depends on. A field the callable leaves alone, such as lWidth when only
// sCaption is set, reaches AddPanel with its default.
template <typename Set>
PanelOptions opt(Set set)
{
    PanelOptions o;
    set(o);
    return o;
}

// Each test calls open() first: it builds the form from JSON, and until then bar is null and the
// helpers at(), sw(), sh() and screen() have no window to work on. Tests then add panels, pump the
// message loop and compare pixels or text rectangles.
class StatusBars : public testing_support::WindowLayerFixture {
protected:
    StatusBars() : WindowLayerFixture({.qtApplication = true}) {}
    // The form goes first and its last messages are drained while the display and window layer
    // still exist; the base class takes those down afterwards.
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // A 400 x 200 px form with a frame control, two picture boxes to bind and
    // the bar docked at the bottom (400 px of client width).
    void open(bool allowResize = true, const QString& barProperties = QStringLiteral("{}"))
    {
        // Form sizes are in twips at 15 to the pixel, so 6000 x 3000 is 400 x 200 px, and
        // BorderStyle 0 leaves the whole width to the client area. Both placeholders are filled by
        // one arg() call, so a percent sign inside barProperties is not expanded again.
        const QString json = QStringLiteral(R"({ "name": "FrmBar",
  "properties": { "Width": 6000, "Height": 3000, "BorderStyle": 0, "Font": { "font": { "Name": "Tahoma", "Size": 8.25 } } },
  "controls": [ { "class": "Vellumark2013.USForm", "name": "USForm1", "height": 465, "extender": { "Align": 1 },
                  "properties": { "AllowResize": %1 } },
                { "class": "VB.PictureBox", "name": "picA", "left": 150, "top": 900, "width": 900, "height": 300 },
                { "class": "VB.PictureBox", "name": "picB", "left": 1200, "top": 900, "width": 900, "height": 300 },
                { "class": "Vellumark2013.USStatusBar", "name": "USStatusBar1", "height": 400, "extender": { "Align": 2 },
                  "properties": %2 } ] })")
                                 .arg(allowResize ? QStringLiteral("true") : QStringLiteral("false"), barProperties);
        auto def = plat::forms::FormFile::parse(json.toUtf8(), dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<plat::forms::Form>(def.value());
        form->Show();
        // Several passes, because handling one message may post another; docking and the first
        // paint should have settled before a test reads sizes or pixels.
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
        bar = form->control<USStatusBar>(QStringLiteral("USStatusBar1"));
        ASSERT_TRUE(bar);
    }
    // As an OLE colour (&H00BBGGRR).
    uint32_t at(int x, int y) const
    {
        // The surface holds 0xAARRGGBB, so red and blue change places and alpha is dropped:
        // 0xFFFF0000 comes back as 0x0000FF, which is red as an OLE colour.
        const uint32_t p = bar->surface().Image().pixel(x, y);
        return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
    }
    int sw() const { return static_cast<int>(bar->ScaleWidth()); }
    int sh() const { return static_cast<int>(bar->ScaleHeight()); }
    // Needed for display->mouseMove and display->mouseButton, which take screen points;
    // display->click takes the window and a point in its client area instead.
    plat::POINT screen(int x, int y) const
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(bar->hWnd(), &p);
        return p;
    }
    void pump()
    {
        for (int i = 0; i < 5; ++i)
            plat::DoEvents();
    }
    // The bar alone, three times its size.
    void shot(const QString& name) const
    {
        // Copied pixel by pixel into an RGB32 image, which ignores alpha. The pictures are only
        // written, to the folder named by BAR_SHOTS; no expectation reads them back.
        const plat::Surface& s = bar->surface().Image();
        QImage image(s.width(), s.height(), QImage::Format_RGB32);
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                image.setPixel(x, y, s.pixel(x, y));
        image.scaled(s.width() * 3, s.height() * 3).save(QDir(QStringLiteral(BAR_SHOTS)).filePath(name + QStringLiteral(".png")));
    }

    QTemporaryDir dir;
    std::unique_ptr<plat::forms::Form> form;
    // Owned by the form, so it dangles after form.reset() until open() fetches it again.
    USStatusBar* bar = nullptr;
};

// OLE colours as at() returns them. Under the default theme a separator is a Dark column with a
// Light one to its right, and the grip shows the same pair; DarkBlue is the grip's dark colour
// under theme 0.
constexpr uint32_t Light = 0xFBEEE3, Dark = 0x917069, DarkBlue = 0xD5AC8C;

TEST_F(StatusBars, FixedPanelsLayOutWithSeparatorsAndTheLastOneOnRequest)
{
    open();
    ASSERT_EQ(sw(), 400);
    EXPECT_EQ(bar->Height(), 400);
    EXPECT_EQ(bar->Align(), plat::forms::AlignMode::Bottom);
    // A false result goes with success here: the count of 3 checked next shows that the panels
    // were added.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(bar->AddPanel(opt([i](PanelOptions& o) { o.sCaption = QStringLiteral("P%1").arg(i); })));
    ASSERT_EQ(bar->PanelCount(), 3);
    pump();
    // Panels without a width are 40 px wide, and the text starts 6 px after the panel's left edge
    // and ends 4 px before its right one. The second panel spans 40 to 80, hence 46 and 76.
    const int expected[3][2] = {{6, 36}, {46, 76}, {86, 116}};
    for (int i = 0; i < 3; ++i) {
        const plat::RECT r = bar->panel(i + 1)->TextRect;
        EXPECT_EQ(r.left, expected[i][0]);
        EXPECT_EQ(r.top, 4);
        EXPECT_EQ(r.right, expected[i][1]);
        EXPECT_EQ(r.bottom, sh() - 5);
    }
    // The separator stands on the panel's right edge, dark at 40 and light at 41. The edge at 120
    // belongs to the last panel and stays plain until ShowLastSeperators is on.
    const int mid = sh() / 2;
    EXPECT_EQ(at(40, mid), Dark);
    EXPECT_EQ(at(41, mid), Light);
    EXPECT_EQ(at(80, mid), Dark);
    EXPECT_EQ(at(81, mid), Light);
    EXPECT_NE(at(120, mid), Dark);
    // The setter changes only the stored flag: the old pixels remain until Refresh draws the bar
    // again, which is why both states are checked.
    bar->setShowLastSeperators(true);
    EXPECT_NE(at(120, mid), Dark) << "shows at the next repaint";
    bar->Refresh();
    EXPECT_EQ(at(120, mid), Dark);
    EXPECT_EQ(at(121, mid), Light);
    bar->setShowSeperators(false);
    bar->Refresh();
    EXPECT_NE(at(40, mid), Dark);

    // An empty auto-sized panel moves the edge by 20; a row past the grip is cut at Limit.
    bar->setShowSeperators(true);
    bar->AddPanel(opt([](PanelOptions& o) { o.bAutoSize = true; }));
    // This panel starts at 140 and would end at 640. The row stops 18 px before the right edge of
    // the 400 px bar, so its separator stands at 382 and its text ends at 378.
    bar->AddPanel(opt([](PanelOptions& o) { o.lWidth = 500; }));
    bar->AddPanel(opt([](PanelOptions& o) { o.sCaption = QStringLiteral("past"); }));
    pump();
    EXPECT_EQ(at(140, mid), Dark);
    EXPECT_EQ(bar->panel(5)->TextRect.right, 400 - 18 - 4);
    EXPECT_EQ(at(382, mid), Dark);
    // A panel with no room left stays in the list, but its text rectangle is inverted, with the
    // right side before the left. Code that uses TextRect has to cope with a negative width.
    EXPECT_LT(bar->panel(6)->TextRect.right, bar->panel(6)->TextRect.left);
    shot(QStringLiteral("statusbar-panels"));
}

TEST_F(StatusBars, PanelsAddedOneAtATimeAreDrawnOnceInTheNextPaintCycle)
{
    open();
    const int mid = sh() / 2;
    {
        // The inner scope ends the counting before the second half of the test, which clears the
        // bar and adds panels again.
        testing_support::PaintCounter counter(bar->hWnd());
        for (int i = 0; i < 50; ++i)
            bar->AddPanel(opt([i](PanelOptions& o) { o.sCaption = QStringLiteral("P%1").arg(i); }));
        // Adding must only invalidate the window. Fifty requests then merge into one paint at the
        // next pump; drawing inside AddPanel would show up here as a count above 0.
        EXPECT_EQ(counter.paints(), 0);
        pump();
        EXPECT_EQ(counter.paints(), 1);
    }
    EXPECT_EQ(bar->panel(1)->TextRect.left, 6);
    EXPECT_EQ(at(40, mid), Dark);
    // A press before the paint cycle still finds the panel under it.
    bar->Clear();
    QStringList pressed;
    bar->PanelMouseDown.connect([&](int32_t& index, int16_t&, int16_t&, float&, float&) { pressed << QString::number(index); });
    for (int i = 0; i < 2; ++i)
        bar->AddPanel(opt([](PanelOptions& o) { o.lWidth = 100; }));
    // With two panels of 100 px, x = 160 lies in the second. Nothing is pumped between AddPanel
    // and the click, so a hit test that relied on the layout made while painting would not find
    // it.
    display->click(bar->hWnd(), {160, mid});
    pump();
    EXPECT_EQ(pressed, QStringList{QStringLiteral("2")});
}

TEST_F(StatusBars, PanelPropertiesFollowTheIndexRules)
{
    open();
    // No panels: reads are empty, a write appends whatever the index.
    EXPECT_EQ(bar->PanelCaption(3), QString());
    EXPECT_EQ(bar->PanelForeColor(1), 0u);
    // The bar has no panels, so this write creates the first one, and what it does not set takes
    // the defaults checked below: width 40 and the form's font.
    bar->setPanelForeColor(1, 0x0000FF);
    ASSERT_EQ(bar->PanelCount(), 1);
    EXPECT_EQ(bar->PanelForeColor(1), 0x0000FFu);
    EXPECT_EQ(bar->PanelWidth(1), 40);
    EXPECT_EQ(bar->panel(1)->TextFormat, 0x40004);
    EXPECT_EQ(bar->panel(1)->Font, form->Font());
    bar->setPanelCaption(1, QStringLiteral("one"));

    struct Row {
        int32_t writeIndex;
        int32_t expectCount;
        int32_t readIndex;
        const char* read;
    };
    // The rows share one bar and build on each other, so their order matters. The count starts at
    // 1: writing 5 appends panel 2, 0 goes to panel 1, 9 is above 2 and appends panel 3, and -4
    // goes to panel 1 again.
    const Row rows[] = {
        {5, 2, 2, "new"},  // above the count: appends
        {0, 2, 1, "new"},  // below 1: panel 1
        {9, 3, 9, "new"},  // reads above the count read the last panel
        {-4, 3, 1, "new"},
    };
    for (const Row& r : rows) {
        bar->setPanelCaption(r.writeIndex, QStringLiteral("new"));
        EXPECT_EQ(bar->PanelCount(), r.expectCount) << r.writeIndex;
        EXPECT_EQ(bar->PanelCaption(r.readIndex), QString::fromLatin1(r.read)) << r.writeIndex;
    }

    // AddPanel replaces values out of range instead of refusing the panel: alignment 7 becomes 0
    // and width -5 becomes the default 40.
    bar->AddPanel(opt([](PanelOptions& o) { o.uTextAlign = 7, o.lWidth = -5; }));
    EXPECT_EQ(bar->PanelWidth(4), 40);
    EXPECT_EQ(bar->panel(4)->TextFormat, 0);
    EXPECT_EQ(bar->PanelAlignment(4), 0);
    // The property takes 0 as a real width; it is not replaced by 40.
    bar->setPanelWidth(4, 0);
    EXPECT_EQ(bar->PanelWidth(4), 0);
    bar->setPanelAlignment(4, 2);
    EXPECT_EQ(bar->PanelAlignment(4), 2);
    // An alignment out of range leaves the former value in place here, whereas AddPanel falls back
    // to 0.
    bar->setPanelAlignment(4, 5);
    EXPECT_EQ(bar->PanelAlignment(4), 2);
}

TEST_F(StatusBars, ThemesSetColoursAndGripOffsets)
{
    open();
    QStringList changes;
    // Collects the name of each property reported as changed; the whole list is compared after the
    // last theme.
    bar->PropertyChangedEvent.connect([&](const QString& name) { changes << name; });
    // The default grip is measured from a point 24 px in from the right and bottom edges. The
    // three pixels checked lie on one diagonal, two dark and then a light one.
    const int x0 = sw() - 24, y0 = sh() - 24;
    EXPECT_EQ(at(x0 + 11, y0 + 3), Dark);
    EXPECT_EQ(at(x0 + 12, y0 + 4), Dark);
    EXPECT_EQ(at(x0 + 13, y0 + 5), Light);
    shot(QStringLiteral("statusbar-theme2"));

    bar->setGripperPositionX(30);
    // Choosing a theme also resets the grip's offsets: the 30 set just before is replaced by 21,
    // so the next pixel is measured from 21 px inside both edges.
    bar->setTheme(0);
    EXPECT_EQ(bar->GripperPositionX(), 21);
    EXPECT_EQ(bar->GradientColor2(), 0xFFE3CEu);
    EXPECT_EQ(at(sw() - 21 + 3, sh() - 21 + 11), DarkBlue);
    EXPECT_EQ(at(0, 0), 0xFFEFE3u);
    shot(QStringLiteral("statusbar-theme0"));
    bar->setTheme(6);
    EXPECT_EQ(at(0, sh() - 1), 0u);
    shot(QStringLiteral("statusbar-theme6"));
    // The number is stored as given, with no limit to a range; the first gradient colour reads 0
    // afterwards.
    bar->setTheme(9);
    EXPECT_EQ(bar->Theme(), 9);
    EXPECT_EQ(bar->GradientColor1(), 0u);
    // One entry for the explicit grip change and one for each setTheme. The grip offset that theme
    // 0 resets from 30 to 21 is not reported separately.
    EXPECT_EQ(changes, (QStringList{QStringLiteral("GripperPositionX"), QStringLiteral("Theme"), QStringLiteral("Theme"), QStringLiteral("Theme")}));

    // The setter limits the offset to 21 to 30: 5 is raised to 21, 100 is lowered to 30, and 25
    // passes unchanged.
    for (auto [given, kept] : {std::pair<int16_t, int16_t>{5, 21}, {100, 30}, {25, 25}}) {
        bar->setGripperPositionY(given);
        EXPECT_EQ(bar->GripperPositionY(), kept);
    }
    bar->setShowGripper(false);
    EXPECT_EQ(at(sw() - 24 + 11, sh() - 25 + 3), 0u);
}

TEST_F(StatusBars, IconsAreKeyedAndGreyedWithoutChangingThePicture)
{
    open();
    plat::Surface icon(16, 16);
    const uint32_t face = plat::GetSysColor(plat::COLOR_BTNFACE);
    // GetSysColor gives 0x00BBGGRR while a surface pixel is 0xAARRGGBB, so red and blue are
    // swapped and alpha is made opaque. Without the swap the right half could miss the key colour.
    const uint32_t faceBgra = 0xFF000000u | ((face & 0xFF) << 16) | (face & 0xFF00) | ((face >> 16) & 0xFF);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            icon.setPixel(x, y, x < 8 ? 0xFFFF0000u : faceBgra); // left red, right the key colour
    const PictureRef picture = plat::forms::StdPicture::fromSurface(icon);
    bar->setTheme(6); // black background shows the keyed half
    bar->AddPanel(opt([&](PanelOptions& o) { o.sCaption = QStringLiteral("icon"), o.oIcon = picture; }));
    bar->AddPanel(opt([&](PanelOptions& o) { o.sCaption = QStringLiteral("grey"), o.oIcon = picture, o.bIconState = StateDisabled; }));
    pump();
    // Top row of a 16 px icon centred in the bar. The icon begins at x = 4, so its red half covers
    // 4 to 11 and the keyed half starts at 12.
    const int y = sh() / 2 - 8;
    EXPECT_EQ(at(4, y), 0x0000FFu) << "red, &H00BBGGRR";
    EXPECT_EQ(at(12, y), 0u) << "the key colour is left out";
    EXPECT_EQ(bar->panel(1)->TextRect.left, 22);
    // The text begins 18 px after the icon's left edge, 16 for the icon and 2 for the gap; in
    // panel 1 that is 4 + 18 = 22. Going back 18 finds the second icon.
    const int greyX = bar->panel(2)->TextRect.left - 18;
    const uint32_t grey = at(greyX, y);
    EXPECT_EQ(grey & 0xFF, (grey >> 8) & 0xFF);
    EXPECT_EQ(grey & 0xFF, (grey >> 16) & 0xFF);
    // Equal channels alone would also hold for the black background, so the pixel must be brighter
    // than 0 to prove that the icon was drawn.
    EXPECT_GT(grey & 0xFF, 0u);
    EXPECT_EQ(at(greyX + 9, y), 0u);
    // Both panels share this picture, so greying and keying have to work on a copy.
    EXPECT_EQ(picture->pixels().pixel(0, 0), 0xFFFF0000u);
    shot(QStringLiteral("statusbar-icons"));

    // A panel asking for its own mask colour keys on it.
    plat::Surface magenta(16, 16);
    magenta.fill(0xFFFF00FFu);
    magenta.setPixel(0, 0, 0xFF00FF00u);
    bar->Clear();
    // No mask colour is given, so the default one has to remove the magenta. The single green
    // pixel at the icon's corner shows that the rest of the picture was not lost for another
    // reason.
    bar->AddPanel(opt([&](PanelOptions& o) { o.oIcon = plat::forms::StdPicture::fromSurface(magenta), o.bUseMaskColor = true; }));
    pump();
    EXPECT_EQ(at(4, y), 0x00FF00u);
    EXPECT_EQ(at(5, y), 0u);
}

TEST_F(StatusBars, BindingGivesTheFormerControlBackFirst)
{
    open();
    auto* a = form->control<plat::forms::PictureBox>(QStringLiteral("picA"));
    auto* b = form->control<plat::forms::PictureBox>(QStringLiteral("picB"));
    // The parent window before any binding; each release below has to bring the control back to
    // it.
    const plat::HWND home = plat::GetParent(a->hWnd());
    bar->BoundControl(1, a, SizeAuto);
    EXPECT_EQ(plat::GetParent(a->hWnd()), home) << "no panels: nothing happens";
    bar->AddPanel(opt([](PanelOptions& o) { o.lWidth = 100; }));
    bar->AddPanel(opt([](PanelOptions& o) { o.lWidth = 100; }));
    bar->BoundControl(1, a, SizeAuto);
    EXPECT_EQ(plat::GetParent(a->hWnd()), bar->hWnd());
    const plat::RECT r = bar->panel(1)->TextRect;
    // TextRect is in pixels and control positions are in twips, hence the factor 15. SizeAuto also
    // takes the panel's text width and sets the height to 240 twips, or 16 px, in place of the 300
    // from the form.
    EXPECT_EQ(a->Left(), r.left * 15);
    EXPECT_EQ(a->Width(), (r.right - r.left) * 15);
    EXPECT_EQ(a->Height(), 240);
    EXPECT_TRUE(a->Visible());
    // The adopted window stands in the panel, in the bar's own pixels.
    plat::RECT placed;
    plat::GetWindowRect(a->hWnd(), &placed);
    plat::POINT corner{placed.left, placed.top};
    plat::ScreenToClient(bar->hWnd(), &corner);
    EXPECT_EQ(corner.x, r.left);
    EXPECT_TRUE(a->isEffectivelyVisible());
    // Binding over an occupied panel releases its former control first. With SizeNone the new one
    // is moved into the panel but keeps its own width of 900.
    bar->BoundControl(1, b, SizeNone);
    EXPECT_EQ(plat::GetParent(a->hWnd()), home);
    EXPECT_EQ(plat::GetParent(b->hWnd()), bar->hWnd());
    EXPECT_EQ(b->Top(), r.top * 15);
    EXPECT_EQ(b->Width(), 900);
    // An index above the count means the last panel, so the null control empties panel 2, which
    // was empty already, and picB stays in panel 1.
    bar->BoundControl(9, nullptr, SizeNone);
    EXPECT_EQ(plat::GetParent(b->hWnd()), bar->hWnd()) << "index 9 is panel 2";
    // A null control releases the bound one, yet the size method passed with it is still stored.
    bar->BoundControl(1, nullptr, SizeAuto);
    EXPECT_EQ(plat::GetParent(b->hWnd()), home);
    EXPECT_EQ(bar->panel(1)->SizeMethod, SizeAuto);

    // A control bound to one panel and then another moves; its home stays its form's.
    bar->BoundControl(1, a, SizeAuto);
    // While bound, picA has the bar as its parent. Recording that as its home on the second
    // binding would make Clear return it to the bar instead of the form.
    bar->BoundControl(2, a, SizeAuto);
    EXPECT_EQ(plat::GetParent(a->hWnd()), bar->hWnd());
    EXPECT_FALSE(bar->panel(1)->Control);
    EXPECT_EQ(bar->panel(2)->Control, a);
    // Clear gives bound controls back, as destruction does.
    bar->Clear();
    EXPECT_EQ(bar->PanelCount(), 0);
    EXPECT_EQ(plat::GetParent(a->hWnd()), home);
    // Clear leaves one flat colour, the same in opposite corners; only the Refresh that follows
    // paints the background, with white in the first row.
    EXPECT_EQ(at(0, 0), 0xFFD7B8u);
    EXPECT_EQ(at(sw() - 1, sh() - 1), 0xFFD7B8u);
    bar->Refresh();
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);
}

TEST_F(StatusBars, EventsComeControlFirstWithThePanelUnderTheCursor)
{
    open();
    bar->AddPanel(opt([](PanelOptions& o) { o.sCaption = QStringLiteral("one"), o.lWidth = 60; }));
    bar->AddPanel(opt([](PanelOptions& o) { o.sCaption = QStringLiteral("two"), o.lWidth = 60; }));
    QStringList log;
    bar->Click.connect([&] { log << QStringLiteral("Click"); });
    bar->DblClick.connect([&] { log << QStringLiteral("DblClick"); });
    bar->PanelClick.connect([&](int32_t i) { log << QStringLiteral("PanelClick %1").arg(i); });
    bar->PanelDblClick.connect([&](int32_t i) { log << QStringLiteral("PanelDblClick %1").arg(i); });
    bar->MouseDown.connect([&](int16_t& b, int16_t&, float&, float&) { log << QStringLiteral("MouseDown %1").arg(b); });
    bar->MouseUp.connect([&](int16_t& b, int16_t&, float&, float&) { log << QStringLiteral("MouseUp %1").arg(b); });
    bar->MouseMove.connect([&](int16_t&, int16_t&, float&, float&) { log << QStringLiteral("MouseMove"); });
    bar->PanelMouseDown.connect([&](int32_t& i, int16_t&, int16_t&, float&, float&) { log << QStringLiteral("PanelMouseDown %1").arg(i); });
    bar->PanelMouseUp.connect([&](int32_t& i, int16_t&, int16_t&, float&, float&) { log << QStringLiteral("PanelMouseUp %1").arg(i); });
    bar->PanelMouseMove.connect([&](int32_t& i, int16_t&, int16_t&, float&, float&) { log << QStringLiteral("PanelMouseMove %1").arg(i); });

    // Panels 60 px wide put x = 90 in the second. The click moves the pointer there first, so the
    // log opens with the move, and each control event is followed directly by its panel event.
    display->click(bar->hWnd(), {90, sh() / 2});
    pump();
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseMove"), QStringLiteral("PanelMouseMove 2"), QStringLiteral("MouseDown 1"),
                                QStringLiteral("PanelMouseDown 2"), QStringLiteral("MouseUp 1"), QStringLiteral("PanelMouseUp 2"),
                                QStringLiteral("Click"), QStringLiteral("PanelClick 2")}));
    log.clear();
    // Not editable: no editor, both events with the panel's number.
    const plat::POINT p = screen(20, sh() / 2);
    // Two press and release pairs at one point, with no movement between them, make the double
    // click.
    display->mouseMove(p);
    for (int i = 0; i < 2; ++i) {
        display->mouseButton(plat::MouseButton::Left, true, p);
        display->mouseButton(plat::MouseButton::Left, false, p);
    }
    pump();
    EXPECT_TRUE(log.contains(QStringLiteral("DblClick")));
    // The panel event must come directly after the control's own. The contains check above is
    // needed as well, because indexOf gives -1 for an entry that is missing.
    EXPECT_EQ(log.indexOf(QStringLiteral("PanelDblClick 1")), log.indexOf(QStringLiteral("DblClick")) + 1);
    EXPECT_FALSE(bar->txtEdit()->Visible());
    log.clear();
    // The panels end at 120 and this is x = 360: a click beside them still raises the panel
    // events, with panel number 0.
    display->click(bar->hWnd(), {sw() - 40, sh() / 2});
    pump();
    EXPECT_TRUE(log.contains(QStringLiteral("PanelClick 0")));
}

TEST_F(StatusBars, TheEditorStoresOnEnterDropsOnEscapeAndNeverOutlivesItsPanel)
{
    open();
    bar->AddPanel(opt([](PanelOptions& o) { o.sCaption = QStringLiteral("old"), o.bEditable = true, o.lWidth = 80; }));
    // Opens the editor on panel 1 through a real double click; x = 30 lies inside its 80 px.
    const auto dbl = [&] {
        const plat::POINT p = screen(30, sh() / 2);
        display->mouseMove(p);
        for (int i = 0; i < 2; ++i) {
            display->mouseButton(plat::MouseButton::Left, true, p);
            display->mouseButton(plat::MouseButton::Left, false, p);
        }
        pump();
    };
    dbl();
    plat::forms::TextBox* edit = bar->txtEdit();
    ASSERT_TRUE(edit->Visible());
    EXPECT_EQ(bar->EditIndex(), 1);
    EXPECT_EQ(edit->Text(), QStringLiteral("old"));
    // The whole caption is selected, so typing replaces it.
    EXPECT_EQ(edit->SelLength(), 3);
    EXPECT_EQ(edit->Left(), bar->panel(1)->TextRect.left * 15);
    // The box is placed 8 px above the middle of the bar, converted to twips like its left edge.
    EXPECT_EQ(edit->Top(), (sh() / 2 - 8) * 15);
    edit->setText(QString());
    display->typeKey(13);
    pump();
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(bar->PanelCaption(1), QString()) << "Enter stores an empty text too";

    dbl();
    edit->setText(QStringLiteral("dropped"));
    display->typeKey(27);
    pump();
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(bar->PanelCaption(1), QString());

    // Clear closes the editor without storing into the panel that follows.
    dbl();
    edit->setText(QStringLiteral("stale"));
    bar->Clear();
    EXPECT_FALSE(edit->Visible());
    bar->AddPanel(opt([](PanelOptions& o) { o.sCaption = QStringLiteral("fresh"); }));
    // Moving the focus to the closed editor and on to picA gives any lost-focus handling its
    // chance. If panel 1 still counted as being edited, "stale" would overwrite "fresh".
    edit->SetFocus();
    form->control<plat::forms::PictureBox>(QStringLiteral("picA"))->SetFocus();
    pump();
    EXPECT_EQ(bar->PanelCaption(1), QStringLiteral("fresh"));
}

TEST_F(StatusBars, TheGripSizesTheFormOnlyWhenTheFrameAllowsIt)
{
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow);
        // The grip is not drawn, but its rectangle of 15 px at the right edge still exists and
        // still reacts to the mouse.
        open(allow, QStringLiteral(R"({ "ShowGripper": false })"));
        EXPECT_EQ(bar->GripRect().right, sw());
        EXPECT_EQ(bar->GripRect().left, sw() - 15);
        plat::RECT before;
        plat::GetWindowRect(form->hWnd(), &before);
        const plat::POINT from = screen(sw() - 10, sh() - 10);
        display->mouseMove(from);
        pump();
        EXPECT_EQ(bar->MousePointer(), allow ? 8 : 0);
        QStringList log;
        bar->MouseDown.connect([&](int16_t&, int16_t&, float&, float&) { log << QStringLiteral("MouseDown"); });
        const plat::HWND top = form->hWnd();
        const plat::WNDPROC previous = plat::GetWindowProc(top);
        // Sizing runs a modal loop inside the handling of the button press, so the test cannot
        // feed it from outside. The move and the release are queued when the loop announces
        // itself; without that release it would not end.
        plat::SetWindowProc(top, plat::makeWindowProc([&, previous](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            if (m == plat::WM_ENTERSIZEMOVE) {
                display->queueMouseMove({from.x + 30, from.y + 20});
                display->queueMouseButton(plat::MouseButton::Left, false, {from.x + 30, from.y + 20});
            }
            return plat::CallWindowProc(previous, h, m, w, l);
        }));
        display->mouseButton(plat::MouseButton::Left, true, from);
        pump();
        // The replacement procedure refers to local variables of this round, so it has to come off
        // before they go out of scope.
        plat::SetWindowProc(top, previous);
        // When sizing is not allowed no modal loop runs and the queued release never exists, so
        // this one ends the press.
        display->mouseButton(plat::MouseButton::Left, false, from);
        pump();
        plat::RECT after;
        plat::GetWindowRect(form->hWnd(), &after);
        // The pointer travels 30 px right and 20 px down from where it was pressed, and the form
        // grows by just that, or not at all when AllowResize is false.
        EXPECT_EQ(after.width(), before.width() + (allow ? 30 : 0));
        EXPECT_EQ(after.height(), before.height() + (allow ? 20 : 0));
        EXPECT_EQ(log, QStringList{QStringLiteral("MouseDown")}) << "raised after the drag";
        EXPECT_EQ(bar->Height(), 400);
        // The form is destroyed and its messages are drained before the next round builds another
        // form with the same names.
        form.reset();
        pump();
    }
}

TEST_F(StatusBars, SavedPropertiesRoundTripAndAnEmptyBagGivesTheDefaults)
{
    // Theme 0 is loaded together with a colour of its own. Loading must not go through the theme
    // setter's preset, or the saved 255 would be lost.
    open(true, QStringLiteral(R"({ "Theme": 0, "GradientColor1": 255, "GripperPositionX": 40, "ShowLastSeperators": true })"));
    EXPECT_TRUE(bar->RunMode());
    EXPECT_EQ(bar->Theme(), 0);
    EXPECT_EQ(bar->GradientColor1(), 255u) << "no preset over the saved colours";
    EXPECT_EQ(bar->GripperPositionX(), 40) << "no 21 to 30 limit on load";
    PropertyBag saved;
    bar->WriteProperties(saved);
    PropertyBag expected;
    expected.WriteProperty(QStringLiteral("ShowLastSeperators"), true);
    expected.WriteProperty(QStringLiteral("Theme"), int32_t(0));
    expected.WriteProperty(QStringLiteral("GradientColor1"), plat::forms::OleColor(255));
    expected.WriteProperty(QStringLiteral("GripperPositionX"), int16_t(40));
    // Only names are compared. A property at its default must not be written; Theme has to appear
    // although its value is 0, because the default is 2.
    EXPECT_EQ(saved.keys(), expected.keys());

    form.reset();
    open();
    PropertyBag empty;
    bar->WriteProperties(empty);
    EXPECT_TRUE(empty.keys().isEmpty());
    EXPECT_EQ(bar->Theme(), 2);
    EXPECT_TRUE(bar->ShowGripper());
    EXPECT_TRUE(bar->ShowSeperators());
    EXPECT_FALSE(bar->ShowLastSeperators());
}

} // namespace statusbartest

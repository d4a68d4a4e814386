// The progress bar on a headless form: its three modes and both
// orientations pixel by pixel from worked positions, the value arithmetic,
// the themes, saving, and the task-bar mirror as the headless display
// records it.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/TaskbarButton.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/progressbar/USProgressBar.h"

using vellumark::USProgressBar;

namespace {

// An OLE colour keeps red in its low byte and a QImage pixel keeps it in the high one, so 0x4BB062
// (blue 4B, green B0, red 62) is compared as 0x62B04B. The two constants below read the same in
// either order because their three bytes are equal.
constexpr uint32_t kBar = 0x62B04B;   // &H4BB062 as the screen shows it (RGB)
constexpr uint32_t kBack = 0xE6E6E6;
constexpr uint32_t kWhite = 0xFFFFFF;

// Each test builds a form with place(), changes the bar, then takes a picture with shown() and
// reads pixels with at(). The bar sits at the form's origin, so image coordinates are also bar
// coordinates. The fixture owns the form, and a bar pointer must not be used after form.reset().
class ProgressBarTest : public testing_support::WindowLayerFixture {
protected:
    ProgressBarTest() : WindowLayerFixture({.qtApplication = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        // The update record is reached through static calls and can outlive a test, so it is
        // emptied here for tests that expect none or count them exactly.
        plat::forms::TaskbarButton::clearRecordedUpdates();
    }
    void TearDown() override
    {
        // The form goes first, while the base fixture's display and application still exist; the
        // pump then handles what its closing left in the queue.
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // A bar of w x h pixels at (0, 0) of a form, restored from `bag` (a new
    // bar when `bag` is empty).
    USProgressBar* place(int w, int h, const std::function<void(plat::forms::PropertyBag&)>& bag = {})
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBar");
        d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xFFFFFF));
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(3));
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(560 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(260 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USProgressBar::ClassName);
        c.name = QStringLiteral("bar");
        // Sizes are stored in units of which fifteen make a pixel: a bar 504 wide is 7560 here.
        // Move takes the same units.
        c.width = w * 15;
        c.height = h * 15;
        // With a bag the bar is part of the form's definition and is loaded from those properties;
        // without one it is added to the running form further down.
        if (bag) {
            bag(c.properties);
            d.controls.push_back(c);
        }
        // make_unique builds the new form before the assignment destroys the old one, so a test
        // that places a second bar resets form beforehand to keep the two from overlapping.
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        if (!bag) {
            plat::forms::Control* added = form->ControlsAdd(c.className, c.name);
            if (!added)
                return nullptr;
            added->Move(0, 0, c.width, c.height);
            added->setVisible(true);
        }
        plat::DoEvents();
        return form->control<USProgressBar>(QStringLiteral("bar"));
    }
    QImage shown(USProgressBar* bar, const QString& name = {})
    {
        // Forces any pending paint through now, so the image shows the latest property values and
        // not the previous frame.
        plat::UpdateWindow(form->hWnd());
        if (!name.isEmpty() && qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            display->saveWindowPng(form->hWnd(), qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + name);
        (void)bar;
        return display->windowImage(form->hWnd());
    }
    // Masks off the alpha byte, so a pixel compares directly with a plain RRGGBB constant.
    static uint32_t at(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<plat::forms::Form> form;
};

void noText(plat::forms::PropertyBag& b)
{
    // The percentage is written centred, around x = 252 on a 504-pixel bar, which is just where
    // the 50 % edge is probed; glyphs there would upset the exact colour checks.
    b.WriteProperty(QStringLiteral("ShowText"), false);
}

// A paint leaves nothing to paint: the bar does not ask for another paint
// from its own, at every pass of the loop.
TEST_F(ProgressBarTest, APaintAsksForNoOtherPaint)
{
    USProgressBar* bar = place(300, 20);
    ASSERT_TRUE(bar);
    bar->setValue(40);
    // Each pass lets a pending paint run. If painting invalidated the bar again, the update region
    // would be non-empty after a pass and the loop would never come to rest.
    for (int pass = 0; pass < 3; ++pass) {
        plat::DoEvents();
        plat::RECT update{};
        EXPECT_FALSE(plat::GetUpdateRect(static_cast<plat::HWND>(bar->hWnd()), &update)) << pass;
    }
}

TEST_F(ProgressBarTest, StandardModeBlocksAndGapsAtTheWorkedPositions)
{
    auto* bar = place(504, 19, [](auto& b) {
        noText(b);
        b.WriteProperty(QStringLiteral("Scrolling"), int32_t(0));
    });
    ASSERT_TRUE(bar);
    bar->setValue(50);
    QImage img = shown(bar, QStringLiteral("progress-standard-50.png"));
    EXPECT_EQ(at(img, 0, 9), 0xBCBCBCu); // the frame
    EXPECT_EQ(at(img, 9, 9), kBar);
    // Gaps are two pixels wide and repeat every eight from x = 10: 10, 18 and so on to 258, which
    // is 10 + 31 * 8. Rows 0 and 18 are probed too because the gaps cut through the frame as well.
    for (int x : {10, 11, 18, 19, 258, 259})
        for (int y : {0, 9, 18})
            EXPECT_EQ(at(img, x, y), kWhite) << x << "," << y;
    EXPECT_EQ(at(img, 257, 9), kBar);
    // The last gap covers 258 and 259, one column more than the smooth fill, which ends at 258 for
    // the same percentage; the empty part therefore starts at 260 here.
    EXPECT_EQ(at(img, 260, 9), kBack);
    bar->setValue(100);
    img = shown(bar, QStringLiteral("progress-standard-100.png"));
    EXPECT_EQ(at(img, 501, 9), kBar);
    EXPECT_EQ(at(img, 502, 9), kBack);
    // 498 is 10 + 61 * 8, so the gap pattern keeps its step up to the end of a full bar.
    EXPECT_EQ(at(img, 498, 9), kWhite);
    // Even 1 % shows one whole block, columns 1 to 9, followed by its gap.
    bar->setValue(1);
    img = shown(bar, QStringLiteral("progress-standard-1.png"));
    EXPECT_EQ(at(img, 1, 9), kBar);
    EXPECT_EQ(at(img, 9, 9), kBar);
    EXPECT_EQ(at(img, 10, 9), kWhite);
    EXPECT_EQ(at(img, 11, 9), kWhite);
    EXPECT_EQ(at(img, 12, 9), kBack);
}

TEST_F(ProgressBarTest, SmoothAndVerticalAndSearch)
{
    auto* bar = place(504, 19, noText);
    ASSERT_TRUE(bar);
    bar->setValue(50);
    QImage img = shown(bar, QStringLiteral("progress-smooth-50.png"));
    EXPECT_EQ(at(img, 258, 9), kBar);
    EXPECT_EQ(at(img, 259, 9), kBack);
    EXPECT_EQ(at(img, 18, 9), kBar);
    form.reset();
    bar = place(19, 200, [](auto& b) {
        noText(b);
        b.WriteProperty(QStringLiteral("Scrolling"), int32_t(0));
        b.WriteProperty(QStringLiteral("Orientation"), int32_t(1));
    });
    bar->setValue(50);
    img = shown(bar, QStringLiteral("progress-vertical-50.png"));
    // Vertical bars grow from the bottom, so large y values are filled: at 50 % of 200 rows the
    // edge lies between 101 and 103.
    EXPECT_EQ(at(img, 5, 153), kBar);
    EXPECT_EQ(at(img, 5, 150), kWhite);
    EXPECT_EQ(at(img, 5, 103), kBar);
    EXPECT_EQ(at(img, 5, 101), kBack);
    // The same bar is switched while live, so its layout has to follow the new mode, the new
    // orientation and then the new size.
    bar->setScrolling(2);
    bar->setOrientation(0);
    form->control(QStringLiteral("bar"))->Move(0, 0, 504 * 15, 19 * 15);
    bar->setValue(40);
    img = shown(bar, QStringLiteral("progress-search.png"));
    EXPECT_NE(at(img, 210, 9), kBack); // the first search block, at BarRect.Right 207
    // A normal fill at 40 % would cover x = 20; in search mode the part left of the blocks stays
    // empty.
    EXPECT_EQ(at(img, 20, 9), kBack);
}

TEST_F(ProgressBarTest, ValueArithmeticAndText)
{
    auto* bar = place(504, 19);
    ASSERT_TRUE(bar);
    bar->setMax(200);
    bar->setValue(100);
    EXPECT_EQ(bar->Percent(), 50);
    EXPECT_EQ(bar->Value(), 100);
    // 101 * 100 / 200 is 50.5. Since only the percentage is kept, the odd unit is lost.
    bar->setValue(101); // 50.5 rounds to even
    EXPECT_EQ(bar->Percent(), 50);
    // The setter has an empty body, so Percent can be changed only through Value.
    bar->setPercent(80);
    EXPECT_EQ(bar->Percent(), 50);
    // A hundredfold beyond 32 bits still gives a percentage (clamped when painted).
    bar->setMax(100);
    // 30,000,000 * 100 is 3,000,000,000, above the 32-bit limit of 2,147,483,647, so the product
    // must be formed in 64 bits before it is limited to 100.
    bar->setValue(30'000'000);
    EXPECT_EQ(bar->Percent(), 100);
    // Text colour: ForeColor1 up to 50 %, ForeColor2 above.
    bar->setForeColor1(0x0000FF);
    bar->setForeColor2(0xFF0000);
    bar->setValue(50);
    const QImage half = shown(bar, QStringLiteral("progress-text-50.png"));
    bar->setValue(51);
    const QImage more = shown(bar, QStringLiteral("progress-text-51.png"));
    // Glyph pixels are smoothed into the bar: count those where the text's
    // channel clearly leads.
    const auto leads = [](uint32_t px, int shift) {
        // The channel must exceed 150 and also the sum of the other two. The grey E6E6E6 fails
        // with 230 against 460, and the bar colour 62B04B fails because its red is 98 and its blue
        // 75, so neither background is counted as text.
        const int c = (px >> shift) & 0xFF, others = ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF) - c;
        return c > 150 && others < c;
    };
    int red = 0, blue = 0;
    for (int x = 200; x < 300; ++x)
        for (int y = 2; y < 17; ++y) {
            // Shift 16 picks red and shift 0 blue in the image, matching the OLE values 0x0000FF
            // and 0xFF0000 set above.
            red += leads(at(half, x, y), 16);
            blue += leads(at(more, x, y), 0);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(blue, 10);
}

TEST_F(ProgressBarTest, ThemesSaveAndSystemColoursStaySystemColours)
{
    auto* bar = place(200, 19);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Theme(), 2);
    bar->setTheme(4);
    EXPECT_EQ(bar->BarColor1(), 0x5050C7u);
    // Theme 7 is outside the 0 to 6 looped over below, and BarColor1 keeps the value theme 4 gave
    // it.
    bar->setTheme(7);
    EXPECT_EQ(bar->BarColor1(), 0x5050C7u);
    // Every theme at 70 %: the fill's first row is the theme's first bar
    // colour, and the fill stands out from the empty part (mean brightness
    // of a filled and an empty column).
    const auto columnBrightness = [](const QImage& img, int x) {
        int sum = 0;
        for (int y = 2; y < 17; ++y)
            sum += qGray(img.pixel(x, y));
        return sum / 15;
    };
    for (int32_t theme = 0; theme <= 6; ++theme) {
        bar->setTheme(theme);
        bar->setValue(70);
        const QImage img = shown(bar, QStringLiteral("progress-theme-%1.png").arg(theme));
        const uint32_t c = bar->BarColor1();
        // Swaps the red and blue bytes: 0x5050C7 becomes 0xC75050.
        EXPECT_EQ(at(img, 5, 1), ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)) << theme;
        // At 70 % of 200 pixels, column 60 is filled and column 180 empty, and both lie well away
        // from the centred text.
        EXPECT_GE(std::abs(columnBrightness(img, 60) - columnBrightness(img, 180)), 40) << theme;
    }
    // The high bit marks a system colour index, not an RGB value. Painting must resolve it without
    // storing the result, or the saved bar would no longer follow the system's colour.
    bar->setBarColor1(0x8000000Du);
    bar->setValue(60);
    shown(bar);
    EXPECT_EQ(bar->BarColor1(), 0x8000000Du);
    bar->setMax(200);
    bar->setValue(100);
    plat::forms::PropertyBag saved;
    bar->WriteProperties(saved);
    EXPECT_EQ(saved.readColor(QStringLiteral("BarColor1"), 0), 0x8000000Du);
    EXPECT_EQ(saved.readLong(QStringLiteral("Percent"), 0), 50);
    form.reset();
    bar = place(200, 19, [&](auto& b) { b = saved; });
    EXPECT_EQ(bar->Percent(), 50);
    // Value is worked out again from the restored Percent and Max, 50 % of 200, so both have to
    // survive saving.
    EXPECT_EQ(bar->Value(), 100);
}

TEST_F(ProgressBarTest, TaskBarMirrorHonoursShowInTaskBarAndClamps)
{
    using plat::forms::TaskbarButton;
    auto* bar = place(200, 19, [](auto& b) { b.WriteProperty(QStringLiteral("Percent"), int32_t(30)); });
    ASSERT_TRUE(bar);
    bar->setValue(40);
    EXPECT_TRUE(TaskbarButton::recordedUpdates().empty()); // neither at load nor on a value
    form.reset();
    bar = place(200, 19, [](auto& b) {
        b.WriteProperty(QStringLiteral("Percent"), int32_t(30));
        b.WriteProperty(QStringLiteral("ShowInTaskBar"), true);
    });
    auto updates = TaskbarButton::recordedUpdates();
    // Loading with ShowInTaskBar on mirrors the restored 30 % exactly once; the first bar, with it
    // off, has added nothing.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_DOUBLE_EQ(updates.back().properties.value(QStringLiteral("progress")).toDouble(), 0.3);
    bar->setValue(250);
    // The auto variable holds a copy, so it has to be fetched again after each change.
    updates = TaskbarButton::recordedUpdates();
    EXPECT_DOUBLE_EQ(updates.back().properties.value(QStringLiteral("progress")).toDouble(), 1.0);
    EXPECT_EQ(bar->Percent(), 100);
    bar->setValue(0);
    updates = TaskbarButton::recordedUpdates();
    // At zero the button's progress is hidden, not shown as an empty bar.
    EXPECT_FALSE(updates.back().properties.value(QStringLiteral("progress-visible")).toBool());
}

TEST_F(ProgressBarTest, FontStylesAndHandlesMarkTheirKeysAndLeaveTheFormsFont)
{
    auto* bar = place(200, 19);
    ASSERT_TRUE(bar);
    QStringList marked;
    // Connected after the bar is loaded, so the list holds only keys raised by the calls below.
    bar->PropertyChangedEvent.connect([&](const QString& key) { marked << key; });
    const plat::forms::FontRef formFont = bar->Ambient().Font;
    ASSERT_TRUE(formFont);
    bar->setFontBold(true);
    bar->setFontItalic(true);
    bar->setFontSize(14);
    bar->setFontStrikeThru(true);
    bar->setFontUnderline(true);
    EXPECT_TRUE(bar->FontBold() && bar->FontItalic() && bar->FontStrikeThru() && bar->FontUnderline());
    EXPECT_FLOAT_EQ(bar->FontSize(), 14);
    // The bar's text changed on a copy: the form's own font is as it was.
    EXPECT_FALSE(formFont->Bold() || formFont->Italic() || formFont->Underline() || formFont->Strikethrough());
    EXPECT_NE(bar->Font(), formFont);
    const uint64_t own = bar->hWnd();
    EXPECT_EQ(bar->PaintWindow(), own);
    bar->sethWnd(own + 1);
    EXPECT_EQ(bar->PaintWindow(), own + 1);
    EXPECT_EQ(bar->hWnd(), own); // the form still reaches the bar through its own window
    // The bar's own window is put back before sethDC lays the surface out anew, since the paint
    // window supplies the client rectangle.
    bar->sethWnd(own);
    bar->sethDC(0);
    // The 0 passed in is ignored: drawing still goes to the memory context.
    EXPECT_EQ(bar->hDC(), bar->memoryDC());
    // The comparison is exact in order and spelling, and some keys differ from their setters, as
    // FontStrikethru and hDc do. hWnd appears twice because setting it back is reported too.
    EXPECT_EQ(marked, (QStringList{QStringLiteral("FontBold"), QStringLiteral("FontItalic"), QStringLiteral("FontSize"),
                                   QStringLiteral("FontStrikethru"), QStringLiteral("FontUnderline"),
                                   QStringLiteral("hWnd"), QStringLiteral("hWnd"), QStringLiteral("hDc")}));
}

} // namespace

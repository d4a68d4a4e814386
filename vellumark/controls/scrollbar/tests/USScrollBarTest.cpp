// The skinned scroll bar from injected window messages: layout at the
// worked sizes, stepping with auto-repeat on the test clock, dragging with
// its tolerance, the events it raises, and the skins as they are drawn.

#include <gtest/gtest.h>

#include <QImage>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "testing/GdiCanvas.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"
#include "vellumark/controls/scrollbar/cScrollbarDraw.h"

using vellumark::USScrollBar;

namespace {

class ScrollBarTest : public testing_support::WindowLayerFixture {
protected:
    ScrollBarTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void TearDown() override
    {
        form.reset();
        plat::DoEvents();
        WindowLayerFixture::TearDown();
    }
    // A bar of w x h pixels restored from a bag (run mode), or a new one.
    USScrollBar* place(int w, int h, const std::function<void(plat::forms::PropertyBag&)>& bag = [](auto&) {}, bool fromBag = true)
    {
        plat::forms::FormDefinition d;
        d.name = QStringLiteral("FrmBar");
        d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(3));
        d.properties.WriteProperty(QStringLiteral("Width"), int32_t(400 * 15));
        d.properties.WriteProperty(QStringLiteral("Height"), int32_t(300 * 15));
        plat::forms::ControlDefinition c;
        c.className = QString::fromLatin1(USScrollBar::ClassName);
        c.name = QStringLiteral("bar");
        c.left = c.top = 10 * 15;
        c.width = w * 15;
        c.height = h * 15;
        bag(c.properties);
        if (fromBag)
            d.controls.push_back(c);
        form = std::make_unique<plat::forms::Form>(d);
        form->Show();
        if (!fromBag) {
            plat::forms::Control* added = form->ControlsAdd(c.className, c.name);
            added->Move(c.left, c.top, c.width, c.height);
            added->setVisible(true);
        }
        plat::DoEvents();
        auto* bar = form->control<USScrollBar>(QStringLiteral("bar"));
        if (bar) {
            bar->Change.connect([this] { ++changes; });
            bar->Scroll.connect([this] { ++scrolls; });
        }
        return bar;
    }
    void send(USScrollBar* bar, plat::UINT message, int x, int y, plat::WPARAM keys = plat::MK_LBUTTON)
    {
        plat::SendMessage(bar->hWnd(), message, keys, plat::MAKELPARAM(x, y));
    }
    void wait(int ms)
    {
        for (int t = 0; t < ms; t += 5) {
            clock->advance(5);
            plat::DoEvents();
        }
    }

    std::unique_ptr<plat::forms::Form> form;
    int changes = 0;
    int scrolls = 0;
};

TEST_F(ScrollBarTest, LayoutAtTheWorkedSizes)
{
    const struct {
        int length;
        bool buttons;
        bool track;
        plat::RECT first, second;
    } cases[] = {
        {44, true, true, {0, 0, 17, 18}, {0, 26, 17, 44}},  {43, true, false, {0, 0, 17, 18}, {0, 25, 17, 43}},
        {36, true, false, {0, 0, 17, 18}, {0, 18, 17, 36}}, {35, true, false, {0, 0, 17, 17}, {0, 18, 17, 35}},
        {8, false, true, {0, 0, 17, 0}, {0, 8, 17, 8}},     {7, false, false, {0, 0, 17, 0}, {0, 7, 17, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto* bar = place(17, c.length, [&](auto& b) { b.WriteProperty(QStringLiteral("ShowButtons"), c.buttons, true); });
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->trackVisible(), c.track);
        EXPECT_TRUE(bar->firstButton() == c.first);
        EXPECT_TRUE(bar->secondButton() == c.second);
        if (c.length == 8) {
            EXPECT_TRUE(bar->thumb() == (plat::RECT{0, 0, 17, 8}));
        }
    }
    // 200 pixels, defaults: a 14-pixel thumb, at 93 for Value 50; the
    // horizontal orientation (1) lays the same out along x.
    auto* bar = place(17, 200);
    bar->setValue(50);
    EXPECT_TRUE(bar->thumb() == (plat::RECT{0, 93, 17, 107}));
    bar->setOrientation(1);
    form->control(QStringLiteral("bar"))->Move(150, 150, 200 * 15, 17 * 15);
    plat::DoEvents();
    EXPECT_TRUE(bar->thumb() == (plat::RECT{93, 0, 107, 17}));
    bar->setLargeChange(500);
    EXPECT_TRUE(bar->thumb() == (plat::RECT{18, 0, 182, 17}));
}

TEST_F(ScrollBarTest, ArrowAndPageStepsWithAutoRepeat)
{
    auto* bar = place(17, 200);
    ASSERT_TRUE(bar);
    send(bar, plat::WM_LBUTTONDOWN, 8, 190); // second arrow
    EXPECT_EQ(bar->Value(), 1);
    wait(545);
    EXPECT_EQ(bar->Value(), 1);
    wait(10);
    EXPECT_EQ(bar->Value(), 2); // ChangeDelay + ChangeFrequency after the press
    wait(50);
    EXPECT_EQ(bar->Value(), 3);
    send(bar, plat::WM_MOUSEMOVE, 8, 100); // off the arrow: the repeat pauses
    wait(200);
    EXPECT_EQ(bar->Value(), 3);
    send(bar, plat::WM_LBUTTONUP, 8, 100, 0);
    EXPECT_EQ(changes, 3);
    // A double click on the arrow is a second press.
    send(bar, plat::WM_LBUTTONDOWN, 8, 190);
    send(bar, plat::WM_LBUTTONUP, 8, 190, 0);
    send(bar, plat::WM_LBUTTONDBLCLK, 8, 190);
    send(bar, plat::WM_LBUTTONUP, 8, 190, 0);
    EXPECT_EQ(bar->Value(), 5);
    // The page after the thumb steps by LargeChange until the thumb passes the cursor.
    send(bar, plat::WM_LBUTTONDOWN, 8, 150);
    EXPECT_EQ(bar->Value(), 15);
    wait(2000);
    EXPECT_GT(bar->thumb().bottom, 150);
    send(bar, plat::WM_LBUTTONUP, 8, 150, 0);
    const int stopped = bar->Value();
    wait(200);
    EXPECT_EQ(bar->Value(), stopped);
    // Holding the first arrow at Min steps nothing.
    bar->setValue(0);
    changes = 0;
    send(bar, plat::WM_LBUTTONDOWN, 8, 5);
    wait(700);
    send(bar, plat::WM_LBUTTONUP, 8, 5, 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(ScrollBarTest, DragScrollsWithinToleranceAndChangesOnceAtTheRelease)
{
    auto* bar = place(17, 200);
    ASSERT_TRUE(bar);
    const int grab = bar->thumb().top + 3;
    send(bar, plat::WM_LBUTTONDOWN, 8, grab);
    send(bar, plat::WM_MOUSEMOVE, 8, grab + 40);
    send(bar, plat::WM_MOUSEMOVE, 8, grab + 80);
    EXPECT_EQ(scrolls, 2);
    const int dragged = bar->Value();
    EXPECT_GT(dragged, 40);
    send(bar, plat::WM_MOUSEMOVE, 300, grab + 80); // more than 250 px sideways: back to the start
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(scrolls, 3);
    send(bar, plat::WM_MOUSEMOVE, 8, grab + 80);
    EXPECT_EQ(bar->Value(), dragged);
    EXPECT_EQ(changes, 0);
    send(bar, plat::WM_LBUTTONUP, 8, grab + 80, 0);
    EXPECT_EQ(changes, 1);
    // A thumb as long as its track: dragging leaves Value alone.
    bar->setLargeChange(1000);
    changes = scrolls = 0;
    send(bar, plat::WM_LBUTTONDOWN, 8, 100);
    send(bar, plat::WM_MOUSEMOVE, 8, 120);
    send(bar, plat::WM_LBUTTONUP, 8, 120, 0);
    EXPECT_EQ(bar->Value(), dragged);
    EXPECT_EQ(changes + scrolls, 0);
}

TEST_F(ScrollBarTest, SettersClampAndANewBarIgnoresTheMouse)
{
    auto* bar = place(17, 200);
    ASSERT_TRUE(bar);
    bar->setValue(150);
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(changes, 1);
    bar->setValue(100);
    EXPECT_EQ(changes, 1);
    bar->setMax(-5);
    EXPECT_EQ(bar->Max(), 0);
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(changes, 1);
    bar->setSmallChange(0);
    bar->setLargeChange(-3);
    bar->setChangeDelay(-1);
    bar->setChangeFrequency(10);
    bar->setOrientation(5);
    EXPECT_EQ(bar->SmallChange(), 1);
    EXPECT_EQ(bar->LargeChange(), 1);
    EXPECT_EQ(bar->ChangeDelay(), 0);
    EXPECT_EQ(bar->ChangeFrequency(), 25);
    EXPECT_EQ(bar->Orientation(), 1);
    plat::forms::PropertyBag saved;
    bar->WriteProperties(saved);
    EXPECT_EQ(saved.readLong(QStringLiteral("Max"), 100), 0);
    EXPECT_EQ(saved.readLong(QStringLiteral("Orientation"), 0), 1);

    auto* fresh = place(17, 200, [](auto&) {}, false);
    ASSERT_TRUE(fresh);
    send(fresh, plat::WM_LBUTTONDOWN, 8, 190);
    EXPECT_EQ(fresh->Value(), 0);
    EXPECT_TRUE(fresh->trackVisible());
}

// A new range or step repaints the bar only when a part moved: a thumb at
// its least size and at the start stays where it was.
TEST_F(ScrollBarTest, RangeChangesRepaintOnlyWhenAPartMoves)
{
    auto* bar = place(17, 200);
    ASSERT_TRUE(bar);
    bar->setMaxAndLargeChange(100000, 1);
    plat::DoEvents();
    EXPECT_FALSE(plat::GetUpdateRect(bar->hWnd(), nullptr));
    const plat::RECT thumb = bar->thumb();
    bar->setMaxAndLargeChange(100001, 1);
    bar->setMax(100002);
    bar->setLargeChange(2);
    EXPECT_TRUE(bar->thumb() == thumb);
    EXPECT_FALSE(plat::GetUpdateRect(bar->hWnd(), nullptr));
    bar->setLargeChange(50000);
    EXPECT_FALSE(bar->thumb() == thumb);
    EXPECT_TRUE(plat::GetUpdateRect(bar->hWnd(), nullptr));
    plat::DoEvents();
    bar->setValue(1);
    plat::DoEvents();
    bar->setMax(3);
    EXPECT_TRUE(plat::GetUpdateRect(bar->hWnd(), nullptr));
}

// A range set with its large step in one is laid out at the bar's next use
// or when the loop comes back: what is read, painted or hit is what the two
// plain setters make on a second bar beside it, after runs of ranges as a
// list sets them while it grows or shrinks.
TEST_F(ScrollBarTest, ARangeSetWithItsStepIsLaidOutAtItsNextUse)
{
    auto* bar = place(17, 200);
    ASSERT_TRUE(bar);
    auto* plain = dynamic_cast<USScrollBar*>(form->ControlsAdd(QString::fromLatin1(USScrollBar::ClassName), QStringLiteral("plain")));
    ASSERT_TRUE(plain);
    plain->Move(40 * 15, 10 * 15, 17 * 15, 200 * 15);
    plain->setVisible(true);
    plat::DoEvents();
    const auto pixels = [&](USScrollBar* b) {
        const auto r = b->pixelBox();
        return display->windowImage(form->hWnd()).copy(r.left, r.top, r.width(), r.height());
    };
    enum Read { Thumb, Paint, SetValue, Click };
    const struct {
        int value; // set on both, and painted, first
        std::vector<std::pair<int, int>> ranges;
        Read read;
    } cases[] = {
        {0, {{1000, 1}}, Thumb},
        {50, {{60, 5}, {80, 5}, {200, 5}}, Paint},
        {7, {{9, 9}, {10, 10}, {11, 11}, {5000, 5000}}, Paint},
        {40, {{30, 30}, {12, 12}, {5, 5}}, SetValue},
        {3, {{500, 20}, {400, 20}, {300, 20}}, Click},
        {299, {{301, 1}, {0, 1}, {50, 1}}, Paint},
        {25, {{60, 60}, {1, 1}}, Thumb},
        {0, {{INT32_MAX, 1}, {100, 10}}, Click},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ranges.back().first);
        bar->setValue(c.value);
        plain->setValue(c.value);
        plat::DoEvents();
        for (const auto& [max, step] : c.ranges) {
            bar->setMaxAndLargeChange(max, step);
            plain->setMax(max);
            plain->setLargeChange(step);
        }
        EXPECT_EQ(bar->Max(), plain->Max());
        EXPECT_EQ(bar->LargeChange(), plain->LargeChange());
        EXPECT_EQ(bar->Value(), plain->Value());
        switch (c.read) {
        case Thumb:
            break;
        case Paint:
            plat::DoEvents();
            EXPECT_FALSE(plat::GetUpdateRect(bar->hWnd(), nullptr));
            EXPECT_EQ(pixels(bar), pixels(plain));
            break;
        case SetValue:
            bar->setValue(1);
            plain->setValue(1);
            plat::DoEvents();
            EXPECT_EQ(pixels(bar), pixels(plain));
            break;
        case Click: {
            // 4 pixels into the page after the thumb, where the plain bar has it.
            const int y = plain->thumb().bottom + 4;
            send(bar, plat::WM_LBUTTONDOWN, 8, y);
            send(bar, plat::WM_LBUTTONUP, 8, y, 0);
            plain->setValue(int32_t(std::min<int64_t>(int64_t(plain->Value()) + plain->LargeChange(), plain->Max())));
            EXPECT_EQ(bar->Value(), plain->Value());
            break;
        }
        }
        EXPECT_TRUE(bar->thumb() == plain->thumb());
        EXPECT_EQ(bar->trackVisible(), plain->trackVisible());
    }
    // A bar that goes before its layout comes back leaves nothing behind.
    bar->setMaxAndLargeChange(77, 7);
    form.reset();
    plat::DoEvents();
}

TEST_F(ScrollBarTest, TheWholeThirtyTwoBitRangePlacesTheThumbEndToEnd)
{
    auto* bar = place(17, 200, [](plat::forms::PropertyBag& b) {
        b.WriteProperty(QStringLiteral("Min"), int32_t(INT32_MIN));
        b.WriteProperty(QStringLiteral("Max"), int32_t(INT32_MAX));
        b.WriteProperty(QStringLiteral("Value"), int32_t(INT32_MIN));
    });
    ASSERT_TRUE(bar);
    const int top = bar->firstButton().bottom, bottom = bar->secondButton().top;
    const int size = bar->thumb().bottom - bar->thumb().top;
    EXPECT_EQ(size, 8);
    EXPECT_EQ(bar->thumb().top, top);
    bar->setValue(INT32_MAX);
    EXPECT_EQ(bar->thumb().bottom, bottom);
    bar->setValue(0);
    EXPECT_NEAR(bar->thumb().top, (top + bottom - size) / 2, 1);
    // And set by code, from the other end.
    bar->setMin(0);
    bar->setMin(INT32_MIN);
    bar->setValue(INT32_MAX - 1);
    EXPECT_EQ(bar->thumb().bottom, bottom);
}

// Every skin state in both orientations, drawn by the painter at 17 pixels
// thick; the glyph and grip keys leave the background.
TEST_F(ScrollBarTest, SkinStatesInBothOrientations)
{
    vellumark::cScrollbarDraw painter;
    Canvas c(5 * 24 + 120, 2 * 100 + 10, 0xFF4080C0);
    // The painter's rectangles start at 0 across the bar, as the bar passes
    // them: each part is drawn at its place through the viewport origin.
    const auto at = [&](int x, int y, auto draw) {
        plat::SetViewportOrgEx(c.dc, x, y, nullptr);
        draw();
        plat::SetViewportOrgEx(c.dc, 0, 0, nullptr);
    };
    for (int16_t s = 0; s < 5; ++s) {
        const int x = 24 * s;
        at(x, 0, [&] { painter.DrawTopLeftButton(c.dc, 0, s, {0, 0, 17, 18}); });
        at(x, 20, [&] { painter.DrawBottomRightButton(c.dc, 0, s, {0, 0, 17, 18}); });
        if (s < 4)
            at(x, 40, [&] { painter.DrawBar(c.dc, 0, s, {0, 0, 17, 30}); });
        if (s < 2)
            at(x, 72, [&] { painter.DrawBack(c.dc, 0, s, {0, 0, 17, 26}); });
        at(x, 110, [&] { painter.DrawTopLeftButton(c.dc, 1, s, {0, 0, 18, 17}); });
        at(x, 130, [&] { painter.DrawBottomRightButton(c.dc, 1, s, {0, 0, 18, 17}); });
        if (s < 4)
            at(x, 150, [&] { painter.DrawBar(c.dc, 1, s, {0, 0, 22, 17}); });
        if (s < 2)
            at(x, 170, [&] { painter.DrawBack(c.dc, 1, s, {0, 0, 22, 17}); });
    }
    QImage img(reinterpret_cast<const uchar*>(c.bits), c.w, c.h, QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        img.scaled(img.size() * 3).save(qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/scrollbar-skins.png"));
    // Grip drawn on the thumb (16 pixels or more) at the centred place, key clear.
    EXPECT_NE(c.px(8, 55) & 0xFFFFFF, c.px(3, 55) & 0xFFFFFF);
    // No pixel of the key colour reaches the target.
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            ASSERT_NE(c.px(x, y) & 0xFFFFFF, 0xFF00FFu) << x << "," << y;
    // The up glyph at state 4 (disabled) differs from state 0.
    EXPECT_NE(c.px(8, 9), c.px(24 * 4 + 8, 9));
}

} // namespace

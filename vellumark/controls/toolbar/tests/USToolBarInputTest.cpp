// Scripted mouse over the toolbar: hover, press, toggle, the click event,
// the end panel, the gripper and leaving the strip.

#include "ToolBarFixture.h"

#include <algorithm>
#include <vector>

#include "platform/win/Input.h"
#include "testing/PaintCounter.h"

using namespace vellumark;
using namespace toolbartest;

namespace toolbarinput {

// Every helper takes pixels within one strip and turns them into a screen point through screenOf,
// because the display accepts screen positions. Each step ends with a pump, so the checks that
// follow see the handlers' results already painted.
class ToolBarMouse : public ToolBars {
protected:
    void move(plat::forms::PictureBox* box, int x, int y)
    {
        display->mouseMove(screenOf(box, x, y));
        pump();
    }
    void press(plat::forms::PictureBox* box, int x, int y, bool down, plat::MouseButton b = plat::MouseButton::Left)
    {
        display->mouseButton(b, down, screenOf(box, x, y));
        pump();
    }
    // The move comes first so that the strip has its hover button before the press arrives. Two
    // calls in a row on the same spot can count as a double click, which the toggle test relies
    // on.
    void click(plat::forms::PictureBox* box, int x, int y, plat::MouseButton b = plat::MouseButton::Left)
    {
        move(box, x, y);
        press(box, x, y, true, b);
        press(box, x, y, false, b);
    }
};

// OLE colours hold blue in the high byte: 0xC8F7FE is red FE, green F7, blue C8. They compare
// directly with strip(), which swaps the surface's red and blue.
constexpr uint32_t HoverFace = 0xC8F7FE, PressedFace = 0x79C0FF;

TEST_F(ToolBarMouse, ButtonsAddedOneAtATimeAreDrawnOnceInTheNextPaintCycle)
{
    open();
    // A click before the paint cycle meets the button just added.
    bar->AddButton(opt([](ButtonOptions& o) { o.KeyAdd = QStringLiteral("first"); }));
    QString clicked;
    bar->ButtonClick.connect([&](int16_t, const QString& key, int32_t, int32_t, int32_t, int32_t, bool) { clicked = key; });
    const plat::POINT p = screenOf(bar->PicCenter(), bar->ButtonLeft(1) + 5, bar->ButtonTop(1) + 5);
    // The display is driven directly here because move() and press() pump after each step, which
    // would let the paint cycle run before the click.
    display->mouseMove(p);
    display->mouseButton(plat::MouseButton::Left, true, p);
    display->mouseButton(plat::MouseButton::Left, false, p);
    pump();
    EXPECT_EQ(clicked, QStringLiteral("first"));

    std::vector<uint32_t> drawn;
    {
        // The counter watches the centre strip's window only, and its scope ends before the
        // Refresh below, so that forced drawing is not counted.
        testing_support::PaintCounter counter(bar->PicCenter()->hWnd());
        for (int i = 0; i < 30; ++i)
            bar->AddButton(opt([i](ButtonOptions& o) { o.CaptionAdd = QStringLiteral("B%1").arg(i); }));
        // Adding a button may only ask for a paint; nothing is drawn until messages are pumped.
        EXPECT_EQ(counter.paints(), 0);
        pump();
        EXPECT_LE(counter.paints(), 3) << "a few paints in all, not one per button";
        const plat::Surface& image = bar->PicCenter()->surface().Image();
        // The pixels are copied because Refresh draws the strip again, and a reference to the
        // surface would not keep the earlier picture.
        drawn.assign(image.bits(), image.bits() + size_t(image.width()) * size_t(image.height()));
    }
    EXPECT_EQ(bar->Width(), bar->PreferredWidth());
    bar->Refresh();
    const plat::Surface& again = bar->PicCenter()->surface().Image();
    EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), again.bits())) << "what drawing at once shows";
}

TEST_F(ToolBarMouse, HoverPressToggleAndClick)
{
    open();
    ASSERT_TRUE(bar->RunMode());
    bar->AddButton(opt([](ButtonOptions& o) { o.KeyAdd = QStringLiteral("normal"), o.ToolTipTextAdd = QStringLiteral("Dica"); }));
    bar->AddButton(opt([](ButtonOptions& o) { o.KeyAdd = QStringLiteral("check"), o.StyleAdd = CheckButton; }));
    bar->AddButton(opt([](ButtonOptions& o) { o.TypeAdd = TypeSeparator; }));
    bar->AddButton(opt([](ButtonOptions& o) { o.StateAdd = StateButtonDisabled; }));
    // Adding buttons fits the toolbar to its preferred width, as the test above checks, so the
    // width is set afterwards: 6000 twips at 15 per pixel are 400 px.
    bar->setWidth(6000);
    pump();
    QStringList clicks;
    bar->ButtonClick.connect([&](int16_t i, const QString& key, int32_t l, int32_t t, int32_t w, int32_t h, bool visible) {
        clicks << QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(i).arg(key).arg(l).arg(t).arg(w).arg(h).arg(visible);
    });
    plat::forms::PictureBox* center = bar->PicCenter();
    const int y = 10;

    // Button 1 covers x 2 to 25 of the strip, so 14 is inside it and 40 is beyond it. The face is
    // read at (4, 4), away from the pointer.
    move(center, 14, y);
    EXPECT_EQ(bar->HoverIndex(), 1);
    EXPECT_EQ(strip(4, 4), HoverFace);
    EXPECT_EQ(center->ToolTipText(), QStringLiteral("Dica"));
    press(center, 14, y, true);
    EXPECT_EQ(strip(4, 4), PressedFace);
    move(center, 40, y); // a held button freezes the hover
    EXPECT_EQ(bar->HoverIndex(), 1);
    press(center, 40, y, false);
    EXPECT_EQ(strip(4, 4), HoverFace);

    // The check button toggles on each click; its Value stays the host's.
    click(center, 40, y);
    EXPECT_TRUE(bar->buttonState(2)->Toggled);
    EXPECT_EQ(bar->buttonState(2)->DrawState, StateSelected);
    EXPECT_FALSE(bar->ButtonValue(2));
    move(center, 41, y);
    EXPECT_EQ(strip(bar->ButtonLeft(2) + 1, 2), 0x78A8C1u) << "hovered while on: OverDown";
    // Pressed again at once, the second click is a double click: it toggles
    // back and raises no second ButtonClick.
    click(center, 40, y);
    EXPECT_FALSE(bar->buttonState(2)->Toggled);
    EXPECT_EQ(bar->buttonState(2)->DrawState, StateNormal);

    // Separators and disabled buttons take neither hover nor clicks.
    const int sepX = bar->ButtonLeft(3) + 1, offX = bar->ButtonLeft(4) + 5;
    click(center, sepX, y);
    EXPECT_EQ(bar->HoverIndex(), -1);
    EXPECT_EQ(center->ToolTipText(), QString());
    click(center, offX, y);
    // HoverIndex still names a disabled button, while a separator gives -1. What the disabled
    // button lacks is the hover face, checked next.
    EXPECT_EQ(bar->HoverIndex(), 4);
    EXPECT_NE(strip(offX, 4), HoverFace);
    // The right button changes nothing.
    click(center, 14, y, plat::MouseButton::Right);

    // The event's left counts from 9 px before the strip's own zero, and all measures are in
    // twips: button 1 at x 2, 24 px wide, gives (2 + 9) * 15 = 165 and 24 * 15 = 360. The last 1
    // is the visible flag.
    const QString check = QStringLiteral("2 check %1 30 %2 330 1").arg((bar->ButtonLeft(2) + 9) * 15).arg(bar->ButtonWidth(2) * 15);
    // The single entry for button 1 comes from the press at x 14 that was released at x 40, so the
    // click belongs to the button that was pressed.
    EXPECT_EQ(clicks, (QStringList{QStringLiteral("1 normal 165 30 360 330 1"), check}));

    // Leaving the strip wipes the hover look; the persistent picture stays.
    move(center, 14, y);
    EXPECT_EQ(strip(4, 4), HoverFace);
    display->mouseMove({0, 400});
    pump();
    EXPECT_NE(strip(4, 4), HoverFace);
}

TEST_F(ToolBarMouse, ButtonClickCarriesTwipsInThirtyTwoBits)
{
    // The screen is widened before the form opens, so that a pointer position beyond x 2200 exists
    // on it.
    display->setScreenSize(3000, 800);
    open(QStringLiteral("{}"), 2600);
    bar->AddButton(opt([](ButtonOptions& o) { o.KeyAdd = QStringLiteral("far"); }));
    bar->setWidth(2600 * 15);
    pump();
    QList<int32_t> lefts;
    bar->ButtonClick.connect([&](int16_t, const QString&, int32_t l, int32_t t, int32_t w, int32_t h, bool) { lefts << l << t << w << h; });
    // At pixel (10, 2) of the strip, 24 x 22.
    bar->setButtonLeft(1, 10);
    click(bar->PicCenter(), 14, 10);
    EXPECT_EQ(lefts, (QList<int32_t>{285, 30, 360, 330}));
    lefts.clear();
    // Past 2184 px the twips no longer fit 16 bits: the click still comes.
    bar->setButtonLeft(1, 2200);
    click(bar->PicCenter(), 2205, 10);
    // The left is 2209 * 15 = 33135, above the 16-bit limit of 32767.
    EXPECT_EQ(lefts, (QList<int32_t>{(2200 + 9) * 15, 30, 360, 330}));
}

TEST_F(ToolBarMouse, EndPanelAndGripper)
{
    open();
    QStringList log;
    bar->EndPanelClick.connect([&] { log << QStringLiteral("EndPanelClick"); });
    bar->GripperClick.connect([&] { log << QStringLiteral("GripperClick"); });
    bar->MouseDown.connect([&](int16_t& b, int16_t&, float&, float&) { log << QStringLiteral("MouseDown %1").arg(b); });
    bar->MouseUp.connect([&](int16_t& b, int16_t&, float&, float&) { log << QStringLiteral("MouseUp %1").arg(b); });
    bar->MouseMove.connect([&](int16_t&, int16_t&, float&, float&) { log << QStringLiteral("MouseMove"); });
    // Both ends of each gradient get the same colour, so one pixel identifies the state: red at
    // rest, green hovered, blue pressed.
    bar->setRightColor1(0x0000FF);
    bar->setRightColor2(0x0000FF);
    bar->setGradientColorOverRight1(0x00FF00);
    bar->setGradientColorOverRight2(0x00FF00);
    bar->setGradientColorDownRight1(0xFF0000);
    bar->setGradientColorDownRight2(0xFF0000);
    plat::forms::PictureBox* right = bar->PicRight();
    const auto panel = [&] { return at(right, 6, 3); };
    EXPECT_EQ(panel(), 0x0000FFu);
    move(right, 6, 10);
    EXPECT_EQ(panel(), 0x00FF00u);
    press(right, 6, 10, true);
    EXPECT_EQ(panel(), 0xFF0000u);
    press(right, 6, 10, false);
    EXPECT_EQ(panel(), 0x00FF00u);
    display->mouseMove({0, 400});
    pump();
    EXPECT_EQ(panel(), 0x0000FFu) << "leaving brings the normal colours back";
    // The end panel reports EndPanelClick in place of MouseUp, and leaving the strip adds no
    // MouseMove.
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseMove"), QStringLiteral("MouseDown 1"), QStringLiteral("EndPanelClick")}));
    log.clear();
    click(right, 6, 10, plat::MouseButton::Right);
    EXPECT_EQ(log, QStringList{QStringLiteral("MouseMove")}) << "a right press raises nothing with the panel shown";
    log.clear();
    bar->setShowEndPanel(false);
    click(right, 6, 10);
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseMove"), QStringLiteral("MouseDown 1")}));
    EXPECT_EQ(panel(), bar->GradientColor1() == 0xFFFFFF ? at(right, 6, 3) : 0u);
    log.clear();

    click(bar->PicLeft(), 4, 10);
    // Unlike the end panel, the gripper strip raises MouseUp too, and before GripperClick.
    EXPECT_EQ(log, (QStringList{QStringLiteral("MouseMove"), QStringLiteral("MouseDown 1"), QStringLiteral("MouseUp 1"), QStringLiteral("GripperClick")}));
    log.clear();
    bar->setShowGripper(false);
    click(bar->PicLeft(), 4, 10);
    EXPECT_FALSE(log.contains(QStringLiteral("GripperClick")));
}

TEST_F(ToolBarMouse, InTheDesignerThereIsNoHover)
{
    // The width is repeated only to reach the design mode argument after it.
    open(QStringLiteral("{}"), 600, true);
    EXPECT_FALSE(bar->RunMode());
    bar->AddButton();
    bar->setWidth(6000);
    pump();
    // This is the same point that gives HoverIndex 1 in run mode.
    move(bar->PicCenter(), 14, 10);
    EXPECT_EQ(bar->HoverIndex(), -1);
    EXPECT_NE(strip(4, 4), HoverFace);
}

} // namespace toolbarinput

// Windowless user controls: painted by their container into its own surface
// (see-through where they paint nothing, clipped to their box and the invalid
// part), asked HitTest for every mouse point and given the mouse by their
// answer, told when the pointer has left them, and handed keys, drops and
// scale conversions.

#include "FormFixture.h"

#include <QDir>
#include <QFile>

#include "platform/forms/Form.h"
#include "platform/forms/WindowlessUserControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Messages.h"
#include "platform/win/Painting.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

QStringList g_windowlessLog;

// Paints one half blue (the right one for Spot(0), the left one for
// Spot(1)) and nothing on the other, where it also answers the hit test with
// 0 (see-through in both ways).
class HalfSpot : public WindowlessUserControl {
public:
    plat::RECT lastClip{};
    bool unloadOnClick = false;

protected:
    void note(const QString& what) { g_windowlessLog << QStringLiteral("%1:%2").arg(displayName(), what); }
    void UserControl_Initialize() override { note(QStringLiteral("Initialize")); }
    void UserControl_ReadProperties(const PropertyBag&) override { note(QStringLiteral("ReadProperties")); }
    void UserControl_Resize() override { note(QStringLiteral("Resize %1").arg(ScaleWidth())); }
    void UserControl_Show() override { note(QStringLiteral("Show")); }
    void UserControl_Hide() override { note(QStringLiteral("Hide")); }
    void UserControl_Terminate() override { note(QStringLiteral("Terminate")); }
    void UserControl_Paint() override
    {
        plat::GetClipBox(hDC(), &lastClip);
        // Far beyond the box on purpose: the container clips to it.
        const int half = static_cast<int>(ScaleWidth()) / 2;
        paint::fillRect(hDC(), paintsRight() ? paint::Box{half, -50, 900, 500} : paint::Box{-50, -50, half, 500}, 0xC00000u);
    }
    bool paintsRight() const { return Index() == 0; }
    void UserControl_HitTest(float X, float, int16_t& HitResult) override
    {
        if (HitResult != 0 && (X >= ScaleWidth() / 2) != paintsRight())
            HitResult = 0;
        note(QStringLiteral("HitTest %1").arg(HitResult));
    }
    void UserControl_MouseMove(int16_t&, int16_t&, float& X, float& Y) override { note(QStringLiteral("MouseMove %1 %2").arg(X).arg(Y)); }
    void UserControl_MouseDown(int16_t& B, int16_t&, float&, float&) override { note(QStringLiteral("MouseDown %1").arg(B)); }
    void UserControl_MouseUp(int16_t& B, int16_t&, float&, float&) override { note(QStringLiteral("MouseUp %1").arg(B)); }
    void UserControl_Click() override
    {
        note(QStringLiteral("Click"));
        if (unloadOnClick && Parent())
            Parent()->Unload();
    }
    void UserControl_KeyDown(int16_t& code, int16_t&) override { note(QStringLiteral("KeyDown %1").arg(code)); }
    void UserControl_KeyPress(int16_t& ascii) override { note(QStringLiteral("KeyPress %1").arg(ascii)); }
    void UserControl_OLEDragDrop(DataObject& data, int32_t&, int16_t&, int16_t&, float& X, float& Y) override
    {
        note(QStringLiteral("OLEDragDrop %1 at %2,%3").arg(data.Files().Item(1).section(QLatin1Char('/'), -1)).arg(X).arg(Y));
    }
    void UserControl_OLEDragOver(DataObject&, int32_t& Effect, int16_t& Button, int16_t&, float& X, float& Y, int16_t& State) override
    {
        note(QStringLiteral("OLEDragOver %1 at %2,%3 button %4").arg(State).arg(X).arg(Y).arg(Button));
        if (X > 150)
            Effect = 0; // the far end refuses
    }
};

// A form that tells the drags over it.
class DragForm : public Form {
public:
    using Form::Form;

protected:
    void Form_OLEDragOver(DataObject&, int32_t&, int16_t&, int16_t&, float& X, float& Y, int16_t& State) override
    {
        g_windowlessLog << QStringLiteral("Form:OLEDragOver %1 at %2,%3").arg(State).arg(X).arg(Y);
    }
};

FormDefinition spotForm(int scaleMode)
{
    FormDefinition d;
    d.name = QStringLiteral("FrmSpots");
    d.properties.WriteProperty(QStringLiteral("BackColor"), int32_t(0xE0E0E0));
    d.properties.WriteProperty(QStringLiteral("ScaleMode"), int32_t(scaleMode));
    d.properties.WriteProperty(QStringLiteral("Width"), int32_t(4500));
    d.properties.WriteProperty(QStringLiteral("Height"), int32_t(3000));
    // Spot(0) at 20,20 (200 x 60 pixels, right half painted); Spot(1) above
    // it at 70,40 (100 x 60, left half painted).
    for (int i = 0; i < 2; ++i) {
        ControlDefinition c;
        c.className = QStringLiteral("Test.HalfSpot");
        c.name = QStringLiteral("Spot");
        c.index = i;
        c.left = (20 + 50 * i) * 15;
        c.top = (20 + 20 * i) * 15;
        c.width = (i == 0 ? 200 : 100) * 15;
        c.height = 60 * 15;
        d.controls.push_back(c);
    }
    return d;
}

class WindowlessUserControls : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        registry.add(QStringLiteral("Test.HalfSpot"), [] { return std::make_unique<HalfSpot>(); });
        g_windowlessLog.clear();
    }
    plat::POINT screen(const Form& form, int x, int y)
    {
        plat::POINT p{x, y};
        plat::ClientToScreen(form.hWnd(), &p);
        return p;
    }
    void moveTo(const Form& form, int x, int y)
    {
        display->mouseMove(screen(form, x, y));
        plat::DoEvents();
    }

    ControlRegistry registry;
};

} // namespace

TEST_F(WindowlessUserControls, PaintSeeThroughClippedToTheBoxAndTheInvalidPart)
{
    Form form(spotForm(3), registry);
    ASSERT_TRUE(form.Load());
    auto* lower = form.control<HalfSpot>(QStringLiteral("Spot"), 0);
    auto* upper = form.control<HalfSpot>(QStringLiteral("Spot"), 1);
    ASSERT_TRUE(lower && upper);
    EXPECT_EQ(g_windowlessLog.mid(0, 3), (QStringList{QStringLiteral("Spot(0):Initialize"), QStringLiteral("Spot(0):ReadProperties"),
                                            QStringLiteral("Spot(0):Resize 200")}));
    form.Show();
    plat::DoEvents();
    EXPECT_TRUE(g_windowlessLog.contains(QStringLiteral("Spot(1):Show")));

    const QString path = dir.filePath(QStringLiteral("windowless-spots.png"));
    ASSERT_TRUE(display->saveWindowPng(form.hWnd(), path));
    if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
        QFile::copy(path, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QStringLiteral("/windowless-spots.png"));
    const QImage image = display->windowImage(form.hWnd());
    struct Probe {
        int x, y;
        QRgb rgb;
    };
    const Probe probes[] = {
        {10, 10, 0xE0E0E0},  // form, left of and above both
        {25, 25, 0xE0E0E0},  // lower's empty half: the form shows through
        {150, 25, 0x0000C0}, // lower's painted half
        {230, 30, 0xE0E0E0}, // right of lower's box: its fill did not spill
        {75, 45, 0x0000C0},  // upper's painted half over lower's empty half
        {140, 90, 0xE0E0E0}, // upper's empty half
        {60, 90, 0xE0E0E0},  // left of upper's box: its fill did not spill
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.x, p.y) & 0xFFFFFF, p.rgb) << p.x << "," << p.y;

    // A repaint of part of the box: the clip box is that part, in the control's pixels.
    plat::RECT part{30, 30, 40, 35};
    plat::InvalidateRect(form.hWnd(), &part, true);
    plat::UpdateWindow(form.hWnd());
    EXPECT_EQ(lower->lastClip.left, 10);
    EXPECT_EQ(lower->lastClip.top, 10);
    EXPECT_EQ(lower->lastClip.right, 20);
    EXPECT_EQ(lower->lastClip.bottom, 15);
}

TEST_F(WindowlessUserControls, MouseGoesByTheHitTestAnswerAndLeavingIsTold)
{
    Form form(spotForm(3), registry);
    ASSERT_TRUE(form.Load());
    form.Show();
    plat::DoEvents();

    struct Step {
        int x, y;
        QStringList expected;
    };
    const Step steps[] = {
        // Upper's painted half: upper takes it at once.
        {80, 45, {QStringLiteral("Spot(1):HitTest 3"), QStringLiteral("Spot(1):MouseMove 10 5")}},
        // Upper's empty half over lower's painted one: upper answers 0, lower is asked next.
        {140, 45, {QStringLiteral("Spot(1):HitTest 0"), QStringLiteral("Spot(0):HitTest 3"), QStringLiteral("Spot(0):MouseMove 120 25")}},
        // Lower's empty half: nobody takes it.
        {30, 30, {QStringLiteral("Spot(0):HitTest 0")}},
        {150, 30, {QStringLiteral("Spot(0):HitTest 3"), QStringLiteral("Spot(0):MouseMove 130 10")}},
        // Out of everything: lower, which had the mouse, hears 0 once.
        {5, 5, {QStringLiteral("Spot(0):HitTest 0")}},
        {6, 6, {}},
    };
    for (const Step& s : steps) {
        g_windowlessLog.clear();
        moveTo(form, s.x, s.y);
        EXPECT_EQ(g_windowlessLog, s.expected) << s.x << "," << s.y;
    }

    // A press gives the keys to it; the click comes after the release.
    g_windowlessLog.clear();
    display->click(form.hWnd(), {150, 30});
    display->typeKey('A', QStringLiteral("a"));
    plat::DoEvents();
    const QStringList expected{QStringLiteral("Spot(0):MouseDown 1"), QStringLiteral("Spot(0):MouseUp 1"), QStringLiteral("Spot(0):Click"),
                               QStringLiteral("Spot(0):KeyDown 65"), QStringLiteral("Spot(0):KeyPress 97")};
    g_windowlessLog.removeIf([](const QString& line) { return line.contains(QStringLiteral("HitTest")) || line.contains(QStringLiteral("MouseMove")); });
    EXPECT_EQ(g_windowlessLog, expected);
}

TEST_F(WindowlessUserControls, ScaleConversionsFollowTheContainer)
{
    struct Case {
        int formScale;
        ScaleMode to;
        float expected;
    };
    const Case cases[] = {
        {3, ScaleMode::ContainerPosition, 10}, {1, ScaleMode::ContainerPosition, 150}, {1, ScaleMode::User, 10},
        {3, ScaleMode::Twips, 150},            {6, ScaleMode::ContainerPosition, 2.6458333f},
    };
    for (const Case& c : cases) {
        Form form(spotForm(c.formScale), registry);
        ASSERT_TRUE(form.Load());
        auto* spot = form.control<HalfSpot>(QStringLiteral("Spot"), 0);
        EXPECT_EQ(static_cast<int>(spot->containerScaleMode()), c.formScale);
        EXPECT_NEAR(spot->ScaleX(10, ScaleMode::Pixels, c.to), c.expected, 1e-3) << c.formScale;
        EXPECT_NEAR(spot->ScaleY(10, ScaleMode::Pixels, c.to), c.expected, 1e-3) << c.formScale;
        form.Unload();
    }
}

TEST_F(WindowlessUserControls, DropsReachTheControlThatTakesThem)
{
    Form form(spotForm(3), registry);
    ASSERT_TRUE(form.Load());
    auto* lower = form.control<HalfSpot>(QStringLiteral("Spot"), 0);
    form.Show();
    plat::DoEvents();
    const QString file = dir.filePath(QStringLiteral("dropped.png"));
    QFile(file).open(QIODevice::WriteOnly);

    // Without OLEDropMode 1 the drop goes nowhere.
    g_windowlessLog.clear();
    plat::DeliverFileDrop(screen(form, 150, 30), {file});
    plat::DoEvents();
    EXPECT_FALSE(g_windowlessLog.join(QLatin1Char(' ')).contains(QStringLiteral("OLEDragDrop")));

    lower->setOLEDropMode(1);
    g_windowlessLog.clear();
    EXPECT_TRUE(plat::DeliverFileDrop(screen(form, 150, 30), {file}));
    plat::DoEvents();
    EXPECT_TRUE(g_windowlessLog.contains(QStringLiteral("Spot(0):OLEDragDrop dropped.png at 130,10"))) << g_windowlessLog.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowlessUserControls, DragsOverTheFormAndItsControlsEnterMoveAndLeave)
{
    DragForm form(spotForm(3), registry);
    ASSERT_TRUE(form.Load());
    form.setOLEDropMode(1);
    form.control<HalfSpot>(QStringLiteral("Spot"), 0)->setOLEDropMode(1);
    form.Show();
    plat::DoEvents();
    const QStringList files{dir.filePath(QStringLiteral("dragged.png"))};
    // Spot(0)'s painted right half spans x 120..220 of rows 20..80; Spot(1)
    // (no drops) lies over its lower part.
    const struct {
        int x, y;
        int effect;
        QStringList heard;
    } steps[] = {
        {5, 5, 1, {QStringLiteral("Form:OLEDragOver 0 at 5,5")}},
        {150, 30, 1, {QStringLiteral("Form:OLEDragOver 1 at 150,30"), QStringLiteral("Spot(0):OLEDragOver 0 at 130,10 button 1")}},
        {160, 30, 1, {QStringLiteral("Spot(0):OLEDragOver 2 at 140,10 button 1")}},
        {190, 30, 0, {QStringLiteral("Spot(0):OLEDragOver 2 at 170,10 button 1")}},
        {5, 5, 1, {QStringLiteral("Spot(0):OLEDragOver 1 at -15,-15 button 1"), QStringLiteral("Form:OLEDragOver 0 at 5,5")}},
        {150, 30, 1, {QStringLiteral("Form:OLEDragOver 1 at 150,30"), QStringLiteral("Spot(0):OLEDragOver 0 at 130,10 button 1")}},
    };
    for (const auto& s : steps) {
        g_windowlessLog.clear();
        EXPECT_EQ(plat::DeliverFileDragOver(screen(form, s.x, s.y), files), s.effect) << s.x;
        EXPECT_EQ(g_windowlessLog.filter(QStringLiteral("OLEDrag")), s.heard) << s.x << ": " << g_windowlessLog.join(QLatin1Char('\n')).toStdString();
    }
    // Leaving the window: the control under the drag hears it.
    g_windowlessLog.clear();
    plat::DeliverFileDragLeave();
    EXPECT_EQ(g_windowlessLog.filter(QStringLiteral("OLEDrag")), QStringList{QStringLiteral("Spot(0):OLEDragOver 1 at 130,10 button 1")});
    // A drop after a drag: the drop, no leave.
    plat::DeliverFileDragOver(screen(form, 150, 30), files);
    g_windowlessLog.clear();
    ASSERT_TRUE(plat::DeliverFileDrop(screen(form, 150, 30), files));
    plat::DoEvents();
    plat::DeliverFileDragLeave();
    EXPECT_EQ(g_windowlessLog.filter(QStringLiteral("OLEDrag")), QStringList{QStringLiteral("Spot(0):OLEDragDrop dragged.png at 130,10")});
    // A control that stops taking drops while the drag is over it hears it
    // leave, and the form takes over.
    plat::DeliverFileDragOver(screen(form, 150, 30), files);
    form.control<HalfSpot>(QStringLiteral("Spot"), 0)->setOLEDropMode(0);
    g_windowlessLog.clear();
    plat::DeliverFileDragOver(screen(form, 151, 30), files);
    EXPECT_EQ(g_windowlessLog.filter(QStringLiteral("OLEDrag")),
              (QStringList{QStringLiteral("Spot(0):OLEDragOver 1 at 131,10 button 1"), QStringLiteral("Form:OLEDragOver 0 at 151,30")}));
    plat::DeliverFileDragLeave();
}

TEST_F(WindowlessUserControls, EndedFromItsOwnClick)
{
    Form form(spotForm(3), registry);
    ASSERT_TRUE(form.Load());
    auto* lower = form.control<HalfSpot>(QStringLiteral("Spot"), 0);
    lower->unloadOnClick = true;
    const std::weak_ptr<void> life = lower->lifeToken();
    form.Show();
    plat::DoEvents();
    g_windowlessLog.clear();
    display->click(form.hWnd(), {150, 30});
    plat::DoEvents();
    EXPECT_TRUE(g_windowlessLog.contains(QStringLiteral("Spot(0):Hide")));
    EXPECT_TRUE(g_windowlessLog.contains(QStringLiteral("Spot(0):Terminate")));
    EXPECT_TRUE(life.expired());
}

/*
 * Checks two kinds of tooltip on a headless display: one that waits for the mouse to rest on a
 * control, and a balloon placed at a control by a direct call. The fixture shows a small form with
 * two picture boxes, and the tests then move a simulated mouse and step a manual clock through
 * wait(), so delays are checked to the millisecond. Results are read back from the window layer:
 * which tip windows exist, their style bits, region, owner and focus.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/ToolTipWindow.h"
#include "platform/gdi/Region.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Testing.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/dialogs/CTooltip.h"
#include "vellumark/dialogs/VL_TOOLTIP.h"
#include "testing/GuiApp.h"
#include "testing/WindowLayerFixture.h"

using namespace vellumark;
using plat::forms::Form;
using plat::forms::PictureBox;

namespace {

// At 15 twips to the pixel the form starts at (100, 100) on the screen and the boxes are 100 by 40
// pixels, so the client points used below lie inside them.
const char* const Fields = R"({
  "name": "FrmCampos",
  "properties": { "Width": 6000, "Height": 3000, "BorderStyle": 0, "Left": 1500, "Top": 1500 },
  "controls": [
    { "class": "VB.PictureBox", "name": "picNome", "left": 300, "top": 300, "width": 1500, "height": 600 },
    { "class": "VB.PictureBox", "name": "picLink", "left": 3000, "top": 300, "width": 1500, "height": 600 }
  ] })";

// Time stands still unless wait() moves the clock, so real running time cannot make a tip appear
// or vanish.
class ToolTipsTest : public testing_support::WindowLayerFixture {
protected:
    ToolTipsTest() : WindowLayerFixture({.qtApplication = true, .manualClock = true}) {}
    void SetUp() override
    {
        WindowLayerFixture::SetUp();
        auto def = plat::forms::FormFile::parse(Fields, dir.path());
        ASSERT_TRUE(def);
        form = std::make_unique<Form>(def.value());
        form->Show();
        nome = form->control<PictureBox>(QStringLiteral("picNome"));
        link = form->control<PictureBox>(QStringLiteral("picLink"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them.
        ASSERT_TRUE(nome && link);
    }
    void TearDown() override
    {
        // The form goes before the base class takes down the window layer it lives in. A test that
        // has already reset it is fine, as resetting an empty pointer does nothing.
        form.reset();
        WindowLayerFixture::TearDown();
    }
    // Moves the clock first and then handles what has come due. wait(0) handles pending input
    // without letting time pass.
    void wait(int ms)
    {
        clock->advance(ms);
        plat::DoEvents();
    }
    // Lists top-level tooltip windows, leaving out the form's own one, which has the same class
    // and would spoil the counts. Once the form is reset, the test of form comes first so that a
    // null pointer is not followed.
    std::vector<plat::HWND> tipWindows(bool visibleOnly)
    {
        std::vector<plat::HWND> out;
        for (plat::HWND top : plat::TopLevelWindows())
            if (plat::GetClassName(top) == plat::TOOLTIPS_CLASS && (!form || top != form->toolTipWindow())
                && (!visibleOnly || plat::IsWindowVisible(top)))
                out.push_back(top);
        return out;
    }
    plat::POINT screenOf(plat::HWND h, plat::POINT p)
    {
        plat::ClientToScreen(h, &p);
        return p;
    }
    // Writes a picture only when the environment variable names a folder; otherwise the tests
    // leave no files.
    void keep(plat::HWND h, const char* name)
    {
        if (qEnvironmentVariableIsSet("VIDLARK_KEEP_SCREENSHOTS"))
            display->saveWindowPng(h, qEnvironmentVariable("VIDLARK_KEEP_SCREENSHOTS") + QLatin1Char('/') + QLatin1String(name));
    }

    QTemporaryDir dir;
    std::unique_ptr<Form> form;
    // Borrowed from the form and not deleted here; do not use them after form has been reset.
    PictureBox* nome = nullptr;
    PictureBox* link = nullptr;
};

} // namespace

TEST_F(ToolTipsTest, AControlTipPopsUpAfterItsDelayAndGoesAfterItsVisibleTime)
{
    CTooltip tip;
    EXPECT_EQ(tip.VisibleTime(), 5000);
    EXPECT_EQ(tip.DelayTime(), 500);
    tip.setTitle(QStringLiteral("Salvar"));
    tip.setIcon(1);
    tip.setTipText(QStringLiteral("Grava a lista & as opções"));
    tip.setVisibleTime(3000);
    tip.Create(static_cast<plat::HWND>(link->hWnd()));
    tip.Create(static_cast<plat::HWND>(link->hWnd())); // again: still one tip window
    ASSERT_EQ(tipWindows(false).size(), 1u);
    const plat::HWND h = tip.tipWindow();
    // The mask keeps the tooltip's own style bits and drops the general window ones. 0x03 is
    // TTS_ALWAYSTIP (1) with TTS_NOPREFIX (2).
    EXPECT_EQ(plat::GetWindowLongPtr(h, plat::GWL_STYLE) & 0xFF, 0x03);
    EXPECT_EQ(plat::SendMessage(h, plat::TTM_GETTOOLCOUNT, 0, 0), 1);

    const plat::POINT over = screenOf(static_cast<plat::HWND>(link->hWnd()), {20, 20});
    display->mouseMove(over);
    // Handles the mouse move at the present time, so the delay starts here. Without it the clock
    // would move 499 ms before the move was seen, and the delay would end later than the test
    // expects.
    wait(0);
    wait(499);
    EXPECT_TRUE(tipWindows(true).empty());
    // 499 + 1 reaches the default delay of 500 ms; the check before it shows that the tip does not
    // come early.
    wait(1);
    ASSERT_EQ(tipWindows(true).size(), 1u);
    EXPECT_EQ(plat::GetWindowText(h), QStringLiteral("Grava a lista & as opções")); // no prefix: "&" as it stands
    EXPECT_NE(plat::GetActiveWindow(), h);
    keep(h, "dialogs-tip-standard.png");
    // The visible time was set to 3000 ms, so the tip must still be there at 2999 and be gone one
    // later.
    wait(2999);
    EXPECT_EQ(tipWindows(true).size(), 1u);
    wait(1);
    EXPECT_TRUE(tipWindows(true).empty());

    tip.Destroy();
    // A second call with no window left must do no harm. The title and text checked below outlive
    // the window.
    tip.Destroy();
    EXPECT_TRUE(tipWindows(false).empty());
    EXPECT_EQ(tip.Title(), QStringLiteral("Salvar"));
    EXPECT_EQ(tip.TipText(), QStringLiteral("Grava a lista & as opções"));
}

TEST_F(ToolTipsTest, ABalloonTipHasItsStyleAndRegion)
{
    CTooltip tip;
    // Style, text, title and icon are set before Create, so the window is made with them.
    tip.setStyle(1);
    tip.setTipText(QStringLiteral("Cole aqui o endereço do vídeo"));
    tip.setTitle(QStringLiteral("Endereço"));
    tip.setIcon(2);
    tip.Create(static_cast<plat::HWND>(nome->hWnd()));
    // The balloon bit TTS_BALLOON (0x40) is added to the 0x03 of the standard tip.
    EXPECT_EQ(plat::GetWindowLongPtr(tip.tipWindow(), plat::GWL_STYLE) & 0xFF, 0x43);
    display->mouseMove(screenOf(static_cast<plat::HWND>(nome->hWnd()), {10, 10}));
    wait(0);
    // No delay was set on this tip, so the default of 500 ms applies.
    wait(500);
    ASSERT_EQ(tipWindows(true).size(), 1u);
    plat::Region region;
    EXPECT_TRUE(plat::GetWindowRgn(tip.tipWindow(), &region));
    plat::RECT r;
    plat::GetWindowRect(tip.tipWindow(), &r);
    // Region points count from the window's own top left corner, not the screen's.
    EXPECT_FALSE(region.contains(0, 0)); // a rounded corner
    keep(tip.tipWindow(), "dialogs-tip-balloon-hover.png");
}

TEST_F(ToolTipsTest, ShowToolTipPointsOneBalloonAtTheLastControl)
{
    VL_TOOLTIP balloon;
    EXPECT_EQ(balloon.ToolhWnd(), 0);
    balloon.ShowToolTip(QStringLiteral("Ops!!!"), QStringLiteral("Informe o nome"), *nome, TTIconError);
    // A second call without a destroy in between must move the balloon to the new control, not
    // leave two on show.
    balloon.ShowToolTip(QStringLiteral("Atenção!"), QStringLiteral("Endereço inválido: a=1&b=2"), *link, TTIconWarning);
    plat::DoEvents();
    ASSERT_EQ(tipWindows(true).size(), 1u);
    const plat::HWND h = balloon.tipWindow();
    EXPECT_EQ(balloon.ToolhWnd(), static_cast<int64_t>(link->hWnd()));
    // Showing the balloon also gives the control the focus, while the balloon itself is never made
    // the active window.
    EXPECT_EQ(plat::GetFocus(), static_cast<plat::HWND>(link->hWnd()));
    EXPECT_EQ(plat::GetWindowLongPtr(h, plat::GWL_STYLE) & 0xFF, 0x40);
    // The stem touches the control's client point (1, 4); the mouse changes nothing.
    const plat::POINT stem = screenOf(static_cast<plat::HWND>(link->hWnd()), {1, 4});
    plat::RECT r;
    plat::GetWindowRect(h, &r);
    plat::Region region;
    ASSERT_TRUE(plat::GetWindowRgn(h, &region));
    // The balloon hangs below the point: its top edge is the stem's tip.
    EXPECT_EQ(r.top, stem.y);
    // Two pixels below the tip the stem must be part of the shape. The screen x is made relative
    // to the window by taking off r.left.
    EXPECT_TRUE(region.contains(stem.x - r.left, 2));
    // (5, 5) lies outside the form, which starts at (100, 100). Neither leaving the control nor
    // ten seconds on the clock may hide this balloon.
    display->mouseMove({5, 5});
    wait(10000);
    EXPECT_TRUE(plat::IsWindowVisible(h));
    EXPECT_NE(plat::GetActiveWindow(), h);
    keep(h, "dialogs-balloon.png");

    balloon.DestroyToolTip();
    balloon.DestroyToolTip();
    EXPECT_TRUE(tipWindows(false).empty());
    // The handle of the last control is kept after the balloon is gone.
    EXPECT_EQ(balloon.ToolhWnd(), static_cast<int64_t>(link->hWnd()));

    // A disabled control gets no focus but its balloon; the form's end takes the balloon.
    nome->setEnabled(false);
    // Also covers a balloon with no title and no icon, shown again from an object whose earlier
    // balloon was destroyed.
    balloon.ShowToolTip(QString(), QStringLiteral("Só texto"), *nome, TTNoIcon);
    EXPECT_NE(plat::GetFocus(), static_cast<plat::HWND>(nome->hWnd()));
    EXPECT_EQ(tipWindows(true).size(), 1u);
    // The form's window owns the balloon, and a window's owned windows are destroyed with it,
    // which the reset below relies on.
    EXPECT_EQ(plat::GetWindow(balloon.tipWindow(), plat::GW_OWNER), static_cast<plat::HWND>(form->hWnd()));
    form.reset();
    EXPECT_TRUE(tipWindows(false).empty());
    // The window has already gone with the form, so this call must cope with a balloon it did not
    // destroy itself.
    balloon.DestroyToolTip();
}

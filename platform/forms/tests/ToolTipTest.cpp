// The extender's ToolTipText through the form's tip window
// (tooltips_class32), and the menu loop around PopupMenu.

#include "FormFixture.h"

#include "platform/forms/Form.h"
#include "platform/forms/FormFile.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/forms/ToolTipWindow.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

using namespace plat::forms;

namespace {

// In pixels picA covers 0 to 100 and picB, which has no tip, begins at 150. Without a border the
// form's client area starts at its window's corner, so the tests can use plain positions such as
// 20 and 170.
const char* const TipForm = R"({
  "name": "FrmDicas",
  "properties": { "Width": 4500, "Height": 3000, "BorderStyle": 0 },
  "controls": [
    { "class": "VB.PictureBox", "name": "picA", "left": 0, "top": 0, "width": 1500, "height": 1500,
      "extender": { "ToolTipText": "Fechar" } },
    { "class": "VB.PictureBox", "name": "picB", "left": 2250, "top": 0, "width": 1500, "height": 1500 },
    { "class": "VB.Menu", "name": "mnuArquivo", "extender": { "Visible": false }, "properties": { "Caption": "&Arquivo" } },
    { "class": "VB.Menu", "name": "mnuSair", "container": "mnuArquivo", "properties": { "Caption": "&Sair" } }
  ] })";

class ToolTips : public formtest::FormTest {
protected:
    void SetUp() override
    {
        formtest::FormTest::SetUp();
        // Time stands still unless wait moves it, so the delays can be checked exactly and without
        // real waiting.
        useManualClock();
    }
    // The visible tip window's text, empty when none shows.
    QString shownTip() const
    {
        // Searches the top-level windows by class, as a tip is a window of its own and not a child
        // of the form.
        for (plat::HWND top : plat::TopLevelWindows())
            if (plat::GetClassName(top) == plat::TOOLTIPS_CLASS && plat::IsWindowVisible(top))
                return plat::GetWindowText(top);
        return {};
    }
    // Moves the clock first and then runs the queue, so timers that have fallen due are handled.
    // With 0 it only handles what is already waiting.
    void wait(int ms)
    {
        clock->advance(ms);
        plat::DoEvents();
    }
};

} // namespace

TEST_F(ToolTips, ShownAfterTheDelayFollowTheTextAndHideOnLeaveOrPress)
{
    auto def = FormFile::parse(TipForm, dir.path());
    ASSERT_TRUE(def);
    Form form(def.value());
    form.Show();
    auto* a = form.control<PictureBox>(QStringLiteral("picA"));
    auto* b = form.control<PictureBox>(QStringLiteral("picB"));
    ASSERT_TRUE(a && b && form.toolTipWindow());
    EXPECT_EQ(plat::GetClassName(form.toolTipWindow()), plat::TOOLTIPS_CLASS);

    display->mouseMove({20, 20});
    // Lets the form see the pointer before time passes, so the delay starts here: 400 ms are too
    // few, 500 are enough.
    wait(0);
    wait(400);
    EXPECT_EQ(shownTip(), QString());
    wait(100);
    EXPECT_EQ(shownTip(), QStringLiteral("Fechar"));
    plat::RECT r;
    plat::GetWindowRect(form.toolTipWindow(), &r);
    EXPECT_EQ(r.top, 40); // below the pointer

    // A new text shows at once; an empty one hides the tip.
    a->setToolTipText(QStringLiteral("Minimizar"));
    wait(0);
    EXPECT_EQ(shownTip(), QStringLiteral("Minimizar"));
    a->setToolTipText(QString());
    wait(0);
    EXPECT_EQ(shownTip(), QString());
    a->setToolTipText(QStringLiteral("Maximizar"));
    // The tip was taken away by the empty text, so the new one has to wait the full delay although
    // the pointer has not moved.
    wait(500);
    EXPECT_EQ(shownTip(), QStringLiteral("Maximizar"));

    // Leaving for a control without a tip hides it; coming back waits again.
    display->mouseMove({170, 20});
    wait(0);
    EXPECT_EQ(shownTip(), QString());
    display->mouseMove({20, 20});
    wait(0);
    wait(500);
    EXPECT_EQ(shownTip(), QStringLiteral("Maximizar"));
    // The auto-pop time ends it.
    wait(5000);
    EXPECT_EQ(shownTip(), QString());

    // A press hides it until the pointer has left the tool.
    display->mouseMove({170, 20});
    // Going out to picB and back starts the tool afresh after the tip has timed out.
    display->mouseMove({21, 21});
    wait(0);
    wait(500);
    EXPECT_EQ(shownTip(), QStringLiteral("Maximizar"));
    display->mouseButton(plat::MouseButton::Left, true, {21, 21});
    display->mouseButton(plat::MouseButton::Left, false, {21, 21});
    wait(0);
    EXPECT_EQ(shownTip(), QString());
    // Moves within the same tool and waits twice the delay: without leaving it, the tip must stay
    // away.
    display->mouseMove({22, 22});
    wait(1000);
    EXPECT_EQ(shownTip(), QString());
    form.Unload();
}

TEST_F(ToolTips, PopupMenusRunInsideAMenuLoopThatEndMenuCloses)
{
    auto def = FormFile::parse(TipForm, dir.path());
    ASSERT_TRUE(def);
    Form form(def.value());
    form.Show();
    // Makes the 20 and 30 passed to PopupMenu pixels, so they can be added to the window's corner
    // below.
    form.surface().setScaleMode(ScaleMode::Pixels);
    std::vector<plat::UINT> heard;
    plat::WNDPROC previous = plat::GetWindowProc(form.hWnd());
    // Listens in on the form's messages and passes each one on to the former procedure, so the
    // form goes on working as before.
    plat::SetWindowProc(form.hWnd(), plat::makeWindowProc([&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == plat::WM_ENTERMENULOOP || m == plat::WM_EXITMENULOOP)
            heard.push_back(m);
        return plat::CallWindowProc(previous, h, m, w, l);
    }));
    // The records are shared beyond this form, so they are emptied to make the count of 1 below
    // hold.
    clearPopupMenuRequests();
    form.PopupMenu(form.control<Menu>(QStringLiteral("mnuArquivo")), 0, 20, 30);
    // Both messages have arrived by the time PopupMenu returns, so the loop was entered and left
    // within the call.
    EXPECT_EQ(heard, (std::vector<plat::UINT>{plat::WM_ENTERMENULOOP, plat::WM_EXITMENULOOP}));
    ASSERT_EQ(popupMenuPlacements().size(), 1u);
    EXPECT_EQ(popupMenuPlacements()[0].menu, QStringLiteral("mnuArquivo"));
    EXPECT_FLOAT_EQ(popupMenuPlacements()[0].x, 20);
    plat::RECT r;
    plat::GetWindowRect(form.hWnd(), &r);
    EXPECT_EQ(popupMenuPlacements()[0].screenX, r.left + 20);
    EXPECT_EQ(popupMenuPlacements()[0].screenY, r.top + 30);
    EXPECT_FALSE(EndMenu()); // no menu is open
    // The former procedure is put back before the form unloads, as the listener uses local
    // variables of this test.
    plat::SetWindowProc(form.hWnd(), previous);
    form.Unload();
}

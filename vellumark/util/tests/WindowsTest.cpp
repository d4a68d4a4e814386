/*
 * Checks the VL window helpers against the platform's window layer: keeping a form on top,
 * dropping its taskbar style and flashing it. Style changes are read back from the window, while
 * flashes are read from the headless display, which records them in order. The helpers are then
 * called on a destroyed window, and the flashing one also on handle 0.
 */
#include "vellumark/util/VL.h"

#include "platform/display/Display.h"
#include "platform/display/HeadlessDisplay.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

#include <gtest/gtest.h>

using vellumark::VL;

namespace {

// Makes a window that just runs the default procedure; the extended style is the part that the
// caller varies.
plat::HWND topLevel(plat::DWORD exStyle)
{
    plat::CreateWindowOptions o;
    o.className = QStringLiteral("VLTestForm");
    o.exStyle = exStyle;
    o.width = 200;
    o.height = 100;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    return plat::CreateWindowEx(o);
}

} // namespace

TEST(VLWindows, TopmostAndTaskbarStyle)
{
    plat::testing::resetWindowLayer();
    VL vl;
    const plat::HWND form = topLevel(plat::WS_EX_APPWINDOW | plat::WS_EX_TOOLWINDOW);
    ASSERT_TRUE(plat::IsWindow(form));
    plat::RECT before{};
    plat::GetWindowRect(form, &before);

    vl.VL_FormularioSempreVisivel(form, true);
    EXPECT_TRUE(plat::GetWindowLong(form, plat::GWL_EXSTYLE) & plat::WS_EX_TOPMOST);
    vl.VL_FormularioSempreVisivel(form, false);
    EXPECT_FALSE(plat::GetWindowLong(form, plat::GWL_EXSTYLE) & plat::WS_EX_TOPMOST);
    plat::RECT after{};
    plat::GetWindowRect(form, &after);
    EXPECT_EQ(before, after); // neither moved nor resized

    vl.VL_FormularioNaBarraTarefas(form);
    // Equality, not a bit test: the app-window bit is removed and the tool-window bit is left.
    EXPECT_EQ(plat::GetWindowLong(form, plat::GWL_EXSTYLE), plat::LONG_PTR(plat::WS_EX_TOOLWINDOW));

    // Without the app-window bit the call changes nothing, so it clears the bit rather than
    // toggling it.
    const plat::HWND plain = topLevel(plat::WS_EX_TOOLWINDOW);
    vl.VL_FormularioNaBarraTarefas(plain);
    EXPECT_EQ(plat::GetWindowLong(plain, plat::GWL_EXSTYLE), plat::LONG_PTR(plat::WS_EX_TOOLWINDOW));

    // Flashing reaches the desktop for the form, also when asked through one of its children.
    auto display = std::dynamic_pointer_cast<plat::HeadlessDisplay>(plat::installDisplay(plat::DisplayKind::Headless));
    ASSERT_TRUE(display);
    plat::CreateWindowOptions o;
    o.className = QStringLiteral("VLTestForm");
    o.style = plat::WS_CHILD;
    o.parent = form;
    o.procedure = [](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) { return plat::DefWindowProc(h, m, w, l); };
    const plat::HWND child = plat::CreateWindowEx(o);
    ASSERT_TRUE(plat::IsWindow(child));
    vl.VL_FormularioPiscar(form, true);
    vl.VL_FormularioPiscar(child, false);
    // Stops here on a wrong count, since the entries are indexed next. Both report form, although
    // the second request named its child.
    ASSERT_EQ(display->flashes().size(), 2u);
    EXPECT_EQ(display->flashes()[0].window, form);
    EXPECT_TRUE(display->flashes()[0].invert);
    EXPECT_EQ(display->flashes()[1].window, form);
    EXPECT_FALSE(display->flashes()[1].invert);

    // Stale and missing windows are ignored.
    plat::DestroyWindow(form);
    vl.VL_FormularioSempreVisivel(form, true);
    vl.VL_FormularioNaBarraTarefas(form);
    vl.VL_FormularioPiscar(form, true);
    vl.VL_FormularioPiscar(0, false);
    // Still two: neither the destroyed form nor handle 0 reached the display.
    EXPECT_EQ(display->flashes().size(), 2u);
    plat::testing::resetWindowLayer();
}

// Runs under Xvfb with the qt display: what the desktop's window manager
// is told and tells back. A window state the manager reports reaches the
// layer as the window's own command; an owned window is the manager's
// transient window of its owner; a window the user cannot resize or
// maximise gives equal smallest and largest sizes. A window shown again
// after hiding is a new window to the manager.

#include <QDeadlineTimer>
#include <QWindowStateChangeEvent>
#include <QGuiApplication>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "platform/display/QtDisplay.h"
#include "platform/display/QtSurfaceWindow.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"
#include "platform/win/Testing.h"
#include "platform/win/Window.h"
#include "PumpUntil.h"

namespace {

class QtDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::testing::resetWindowLayer();
        display = std::dynamic_pointer_cast<plat::QtDisplay>(plat::installDisplay(plat::DisplayKind::Qt));
        ASSERT_TRUE(display) << "no Qt display (run under xvfb-run)";
    }
    void TearDown() override { plat::testing::resetWindowLayer(); }

    plat::HWND makeWindow(plat::DWORD style, plat::HWND owner = 0)
    {
        plat::CreateWindowOptions o;
        o.procedure = [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            if (m == plat::WM_SIZE)
                sizeKinds.push_back(w);
            return plat::DefWindowProc(h, m, w, l);
        };
        o.style = style;
        o.parent = owner;
        o.x = 100;
        o.y = 100;
        o.width = 300;
        o.height = 200;
        return plat::CreateWindowEx(o);
    }

    int argc = 1;
    char name[26] = "platform_display_qt_tests";
    char* argv[2] = {name, nullptr};
    QGuiApplication app{argc, argv};
    std::shared_ptr<plat::QtDisplay> display;
    std::vector<plat::WPARAM> sizeKinds;
};

// The manager's reports, as Qt hands them on: the new state, then its event.
void reportState(QWindow* window, Qt::WindowStates state)
{
    const Qt::WindowStates before = window->windowStates();
    window->setWindowStates(state);
    QWindowStateChangeEvent report(before);
    QCoreApplication::sendEvent(window, &report);
}

} // namespace

TEST_F(QtDesktop, TheManagersMinimiseAndRestoreAreTheWindowsOwn)
{
    const plat::HWND window = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE | plat::WS_MINIMIZEBOX);
    const plat::HWND other = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE);
    plat::QtSurfaceWindow* qt = display->qtWindow(window);
    ASSERT_TRUE(qt);
    ASSERT_TRUE(pumpUntil([&] { return qt->isExposed(); }));

    sizeKinds.clear();
    reportState(qt, Qt::WindowMinimized);
    EXPECT_TRUE(plat::IsIconic(window));
    EXPECT_EQ(sizeKinds, std::vector<plat::WPARAM>{plat::SIZE_MINIMIZED});

    plat::SetActiveWindow(other);
    sizeKinds.clear();
    reportState(qt, Qt::WindowNoState);
    EXPECT_FALSE(plat::IsIconic(window));
    EXPECT_EQ(sizeKinds, std::vector<plat::WPARAM>{plat::SIZE_RESTORED});
    EXPECT_EQ(plat::GetActiveWindow(), window);
    EXPECT_EQ(plat::WindowFromPoint({150, 150}), window);
}

TEST_F(QtDesktop, OwnedWindowsAreTransientAndFixedWindowsSayTheirSize)
{
    const plat::HWND owner = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE);
    const plat::HWND owned = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE, owner);
    ASSERT_TRUE(display->qtWindow(owner) && display->qtWindow(owned));
    EXPECT_EQ(display->qtWindow(owned)->transientParent(), display->qtWindow(owner));
    EXPECT_EQ(display->qtWindow(owned)->type(), Qt::Dialog) << "the window system names the owner of dialogs";
    EXPECT_EQ(display->qtWindow(owner)->transientParent(), nullptr);

    const struct {
        plat::DWORD style;
        bool fixed;
    } cases[] = {
        {plat::WS_POPUP, true},
        {plat::WS_POPUP | plat::WS_CAPTION | plat::WS_SYSMENU, true},
        {plat::WS_POPUP | plat::WS_THICKFRAME, false},
        {plat::WS_POPUP | plat::WS_MAXIMIZEBOX, false},
        {plat::WS_OVERLAPPEDWINDOW, false},
    };
    for (const auto& c : cases) {
        const plat::HWND window = makeWindow(c.style | plat::WS_VISIBLE);
        const QWindow* qt = display->qtWindow(window);
        ASSERT_TRUE(qt);
        EXPECT_EQ(qt->minimumSize() == QSize(300, 200), c.fixed) << std::hex << c.style;
        EXPECT_EQ(qt->maximumSize() == QSize(300, 200), c.fixed) << std::hex << c.style;
        // A fixed window moved to another size by the program says its new size.
        plat::MoveWindow(window, 100, 100, 320, 240, true);
        EXPECT_EQ(qt->maximumSize() == QSize(320, 240), c.fixed) << std::hex << c.style;
        plat::DestroyWindow(window);
    }
}

// The manager finishes with a hidden window in its own time; the same native
// window mapped again before it has may stay unmapped. So a window shown
// again shows in a native window of its own, unless a native child window
// (a player's picture) hangs on the one it has.
TEST_F(QtDesktop, AWindowShownAgainShowsInANewNativeWindow)
{
    const plat::HWND plain = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE);
    const plat::HWND host = makeWindow(plat::WS_POPUP | plat::WS_VISIBLE);
    const plat::HWND picture = makeWindow(plat::WS_CHILD | plat::WS_VISIBLE, host);
    const std::uint64_t player = display->placeNativeWindow(picture);
    ASSERT_NE(player, 0u);
    for (const auto& [window, keepsItsOwn] : {std::pair{plain, false}, std::pair{host, true}}) {
        plat::QtSurfaceWindow* qt = display->qtWindow(window);
        ASSERT_TRUE(qt);
        ASSERT_TRUE(pumpUntil([&] { return qt->isExposed(); }));
        const WId before = qt->winId();
        // Hidden and shown again at once, as a drop-down list closed and reopened.
        plat::ShowWindow(window, plat::SW_HIDE);
        plat::ShowWindow(window, plat::SW_SHOWNOACTIVATE);
        EXPECT_EQ(qt->winId() == before, keepsItsOwn) << keepsItsOwn;
        EXPECT_TRUE(pumpUntil([&] { return qt->isExposed(); })) << keepsItsOwn;
    }
    EXPECT_EQ(display->placeNativeWindow(picture), player);
}

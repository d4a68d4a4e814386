/*
 * Checks how a top-level window reacts to system commands, to state changes coming from the
 * desktop, and to the modal loop that moves or sizes it. That loop runs inside SendMessage and
 * returns when the drag is over, so a test cannot feed it input step by step. The events are
 * queued in ScriptedDisplay beforehand, and the loop draws them out through processEvents. The
 * outcome is then read from the window rectangle and from the messages the fixture logged.
 */
#include <deque>

#include "WindowFixture.h"

#include "platform/win/DisplayBackend.h"
#include "platform/win/Input.h"
#include "platform/win/SystemMoveSize.h"

using namespace plat;

namespace {

// Input that arrives while a loop runs, one event per pass.
class ScriptedDisplay : public DisplayBackend {
public:
    // With `button` false the event is a pointer move and `down` is ignored; otherwise `down`
    // tells a left press from a release. `at` is in screen coordinates.
    struct Event {
        bool button;
        bool down;
        POINT at;
    };
    void processEvents() override
    {
        if (events.empty())
            return;
        // Copied and removed before delivery: pop_front would leave a reference dangling, and a
        // nested call made during delivery must not see the same event again.
        const Event e = events.front();
        events.pop_front();
        if (e.button)
            DeliverMouseButton(MouseButton::Left, e.down, e.at);
        else
            DeliverMouseMove(e.at);
    }
    // Turns false once the script has run dry, the state in which the last test expects a loop to
    // end without a release.
    bool expectsInput() const override { return !events.empty(); }
    // Its height of 728 returns as the height of the maximised window below, where the handler
    // overrides just the width.
    RECT workArea() const override { return {0, 0, 1366, 728}; }
    std::deque<Event> events;
};

class MoveSizeTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        display = std::make_shared<ScriptedDisplay>();
        // Installed before the window is created, so that the window lives on this display from
        // the start.
        SetDisplayBackend(display);
        top = makeTopLevel(100, 100, 300, 200, WS_VISIBLE | WS_POPUP | WS_MAXIMIZEBOX);
        // Drops the messages of creation, so the counts in the tests start from zero.
        log.clear();
    }
    std::shared_ptr<ScriptedDisplay> display;
    HWND top = 0;
};

} // namespace

TEST_F(MoveSizeTest, SystemCommandsChangeTheWindowState)
{
    // Changes one field and returns false, so DefWindowProc still sees the message and the
    // prefilled height stands.
    handler = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(l)->ptMaxSize.x = 1000;
        return false;
    };
    SendMessage(top, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(top));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{0, 0, 1000, 728}));
    ASSERT_FALSE(only({WM_SIZE}).empty());
    EXPECT_EQ(only({WM_SIZE}).back().wParam, SIZE_MAXIMIZED);
    EXPECT_EQ(numbers({WM_GETMINMAXINFO}).size(), 1u);

    SendMessage(top, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_EQ(only({WM_SIZE}).back().wParam, SIZE_MINIMIZED);
    // Two restores are needed: the first returns to the maximised state, the second to the
    // original place, 100 + 300 = 400 across and 100 + 200 = 300 down.
    SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsZoomed(top)) << "restoring a window minimised from maximised maximises it again";
    SendMessage(top, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(top));
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
    EXPECT_EQ(only({WM_SIZE}).back().wParam, SIZE_RESTORED);

    log.clear();
    SendMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    // `numbers` keeps the order of the log, not of its argument, so this also proves that the
    // close came before the destroy.
    EXPECT_EQ(numbers({WM_CLOSE, WM_DESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY}));
    EXPECT_FALSE(IsWindow(top));
}

// The desktop minimises the window and brings it back (its taskbar): the
// window hears it as its own commands; minimised, it takes no pointer and
// the child under the pointer hears that it left; restored, it is active,
// hit again, and its focus is back.
TEST_F(MoveSizeTest, TheDesktopsMinimiseAndRestoreAreTheWindowsOwn)
{
    const HWND child = makeChild(top, 10, 10, 50, 50);
    const HWND other = makeTopLevel(600, 100, 100, 100);
    SetFocus(child);
    // The child covers 110..160 on screen in both directions, so this puts the pointer over it
    // before leave tracking is asked for.
    DeliverMouseMove({120, 120});
    DoEvents();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = child;
    ASSERT_TRUE(TrackMouseEvent(&track));
    log.clear();

    DeliverWindowState(top, SC_MINIMIZE);
    DoEvents();
    EXPECT_TRUE(IsIconic(top));
    EXPECT_EQ(only({WM_SIZE}).back().wParam, SIZE_MINIMIZED);
    EXPECT_EQ(only({WM_MOUSELEAVE}).size(), 1u) << "the child under the pointer hears it left";
    EXPECT_NE(GetActiveWindow(), top);
    EXPECT_EQ(WindowFromPoint({120, 120}), 0u);

    // Activates another window first, so that `top` being active afterwards can be put down to the
    // restore.
    SetActiveWindow(other);
    DeliverWindowState(top, SC_RESTORE);
    DoEvents();
    EXPECT_FALSE(IsIconic(top));
    EXPECT_EQ(only({WM_SIZE}).back().wParam, SIZE_RESTORED);
    EXPECT_EQ(GetActiveWindow(), top) << "a window brought back is the active one";
    EXPECT_EQ(GetFocus(), top);
    EXPECT_EQ(WindowFromPoint({120, 120}), child);
}

TEST_F(MoveSizeTest, CaptionDragRunsTheModalMoveLoop)
{
    // As a frameless form does it: on a press in its caption band it
    // releases the capture and hands the press to the system as HTCAPTION.
    bool loopSeenInside = false;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_LBUTTONDOWN && GET_Y_LPARAM(l) < 20) {
            // Queued at the last moment before the loop starts, so nothing pumped earlier can use
            // up an event.
            display->events = {{false, false, {160, 115}}, {false, false, {180, 130}}, {true, false, {180, 130}}};
            ReleaseCapture();
            // Returns after the whole drag. Meanwhile WM_MOVING re-enters this same handler, which
            // is how `loopSeenInside` gets set.
            SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, 0);
            return true;
        }
        if (m == WM_MOVING)
            loopSeenInside = IsInMoveSizeLoop();
        return false;
    };
    DeliverMouseButton(MouseButton::Left, true, {150, 110});
    DoEvents();
    EXPECT_TRUE(loopSeenInside);
    EXPECT_FALSE(IsInMoveSizeLoop());
    RECT r;
    GetWindowRect(top, &r);
    // The press was at (150, 110) and the last move at (180, 130), so the window shifts by (30,
    // 20). The lParam of 0 sent above plays no part in that.
    EXPECT_EQ(r, (RECT{130, 120, 430, 320}));
    EXPECT_EQ(numbers({WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}),
              (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_MOVING, WM_MOVING, WM_EXITSIZEMOVE}));
    EXPECT_TRUE(only({WM_LBUTTONUP, WM_NCLBUTTONUP}).empty()) << "the loop eats the release";
    // The release is kept from the window, but the key state must still follow it.
    EXPECT_FALSE(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
}

TEST_F(MoveSizeTest, BorderDragSizesWithinTheTrackingLimits)
{
    handler = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = {200, 150};
        return false;
    };
    // From the press at (399, 299) this is -109 and -59, which would leave 191 x 141; the limits
    // hold it at 200 x 150 with the top left corner fixed.
    display->events = {{false, false, {290, 240}}, {true, false, {290, 240}}};
    // Puts the button down first, since the loop does not start without it, as the next test
    // shows.
    DeliverMouseButton(MouseButton::Left, true, {399, 299});
    SendMessage(top, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(399, 299));
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{100, 100, 300, 250})) << "shrunk to the minimum tracking size";
    const auto sizing = only({WM_SIZING});
    ASSERT_EQ(sizing.size(), 1u);
    EXPECT_EQ(sizing[0].wParam, WMSZ_BOTTOMRIGHT);
}

TEST_F(MoveSizeTest, NoLoopWithoutAPressedButtonOrPendingInput)
{
    // No button is down here, so the message must not open a loop.
    SendMessage(top, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_TRUE(only({WM_ENTERSIZEMOVE}).empty());

    // Pressed, but the input runs out before the release: the loop ends.
    display->events = {{false, false, {110, 110}}};
    DeliverMouseButton(MouseButton::Left, true, {100, 100});
    SendMessage(top, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    EXPECT_EQ(numbers({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}), (std::vector<UINT>{WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}));
    RECT r;
    GetWindowRect(top, &r);
    // The one move was applied before the loop gave up, and ending without a release does not undo
    // it: 100 + 10 = 110.
    EXPECT_EQ(r.left, 110);
}

#include "WindowFixture.h"

#include "platform/gdi/Region.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemMoveSize.h"

using namespace plat;

namespace {

class InputTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        top = makeTopLevel(100, 100, 300, 200);
        left = makeChild(top, 10, 10, 100, 100);
        right = makeChild(top, 150, 10, 100, 100);
        DoEvents();
        log.clear();
    }

    std::vector<std::pair<HWND, UINT>> sequence(std::initializer_list<UINT> messages) const
    {
        std::vector<std::pair<HWND, UINT>> out;
        for (const Recorded& r : only(messages))
            out.emplace_back(r.hwnd, r.message);
        return out;
    }

    void click(POINT p)
    {
        DeliverMouseButton(MouseButton::Left, true, p);
        DeliverMouseButton(MouseButton::Left, false, p);
        DoEvents();
    }

    HWND top = 0, left = 0, right = 0;
};

} // namespace

TEST_F(InputTest, FocusAndActivationSequences)
{
    const HWND other = makeTopLevel(500, 100, 100, 100);
    EXPECT_EQ(GetActiveWindow(), other) << "showing a window activates it";
    DeliverActivation(0);
    log.clear();
    EXPECT_EQ(SetFocus(left), 0u);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(GetFocus(), left);
    // The application becomes active, the top-level window is activated (and
    // focused by default), then the focus moves on to the child.
    EXPECT_EQ(sequence({WM_ACTIVATEAPP, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
              (std::vector<std::pair<HWND, UINT>>{{other, WM_ACTIVATEAPP}, {top, WM_ACTIVATEAPP}, {top, WM_ACTIVATE},
                                                  {top, WM_SETFOCUS}, {top, WM_KILLFOCUS}, {left, WM_SETFOCUS}}));

    log.clear();
    EXPECT_EQ(SetFocus(right), left);
    const auto moves = only({WM_KILLFOCUS, WM_SETFOCUS});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, left);
    EXPECT_EQ(moves[0].wParam, right);
    EXPECT_EQ(moves[1].hwnd, right);
    EXPECT_EQ(moves[1].wParam, left);

    log.clear();
    SetActiveWindow(other);
    const auto activations = only({WM_ACTIVATE});
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[0].hwnd, top);
    EXPECT_EQ(activations[0].wParam, WA_INACTIVE);
    EXPECT_EQ(static_cast<HWND>(activations[0].lParam), other);
    EXPECT_EQ(activations[1].hwnd, other);
    EXPECT_EQ(activations[1].wParam, WA_ACTIVE);
    EXPECT_EQ(GetFocus(), other);

    log.clear();
    DeliverActivation(0); // the desktop switched to another program
    EXPECT_EQ(GetActiveWindow(), 0u);
    EXPECT_EQ(GetFocus(), 0u);
    for (const Recorded& r : only({WM_ACTIVATEAPP}))
        EXPECT_EQ(r.wParam, 0u);
    EXPECT_EQ(only({WM_ACTIVATEAPP}).size(), 2u);

    // Disabled and destroyed windows lose or never get the focus.
    EnableWindow(left, false);
    EXPECT_EQ(SetFocus(left), 0u);
    EXPECT_NE(GetFocus(), left);
    SetFocus(right);
    DestroyWindow(right);
    EXPECT_EQ(GetFocus(), 0u);
}

TEST_F(InputTest, CaptureRoutesEveryMouseMessageAndReportsItsLoss)
{
    SetCapture(left);
    log.clear();
    DeliverMouseMove({400, 300}); // outside every window of ours
    DoEvents();
    const auto moves = only({WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, left);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 400 - 110);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 300 - 110);

    click({260, 150}); // over the right child, still to the capture
    EXPECT_EQ(sequence({WM_LBUTTONDOWN, WM_LBUTTONUP}),
              (std::vector<std::pair<HWND, UINT>>{{left, WM_LBUTTONDOWN}, {left, WM_LBUTTONUP}}));

    log.clear();
    EXPECT_EQ(SetCapture(right), left);
    ASSERT_EQ(only({WM_CAPTURECHANGED}).size(), 1u);
    EXPECT_EQ(only({WM_CAPTURECHANGED})[0].hwnd, left);
    EXPECT_EQ(static_cast<HWND>(only({WM_CAPTURECHANGED})[0].lParam), right);
    ReleaseCapture();
    ASSERT_EQ(only({WM_CAPTURECHANGED}).size(), 2u);
    EXPECT_EQ(only({WM_CAPTURECHANGED})[1].hwnd, right);
    EXPECT_EQ(only({WM_CAPTURECHANGED})[1].lParam, 0);
    EXPECT_EQ(GetCapture(), 0u);

    SetCapture(left);
    DestroyWindow(left);
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(InputTest, MouseLeaveComesOncePerTracking)
{
    DeliverMouseMove({150, 150}); // over the left child
    DoEvents();
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = left;
    ASSERT_TRUE(TrackMouseEvent(&track));
    DeliverMouseMove({160, 150});
    DoEvents();
    EXPECT_TRUE(only({WM_MOUSELEAVE}).empty());
    DeliverMouseMove({300, 150}); // over the right child
    DeliverMouseMove({310, 150});
    DoEvents();
    ASSERT_EQ(only({WM_MOUSELEAVE}).size(), 1u);
    EXPECT_EQ(only({WM_MOUSELEAVE})[0].hwnd, left);

    // Tracking a window the pointer is not over reports the leave at once.
    TrackMouseEvent(&track);
    DoEvents();
    EXPECT_EQ(only({WM_MOUSELEAVE}).size(), 2u);

    // Cancelled tracking reports nothing.
    track.hwndTrack = right;
    TrackMouseEvent(&track);
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    TrackMouseEvent(&track);
    DeliverPointerLeft();
    DoEvents();
    EXPECT_EQ(only({WM_MOUSELEAVE}).size(), 2u);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndDistance)
{
    WindowClass cls;
    cls.name = QStringLiteral("DoubleClicks");
    cls.style = CS_DBLCLKS;
    RegisterClass(cls);
    CreateWindowOptions o;
    o.className = cls.name;
    o.style = WS_CHILD | WS_VISIBLE;
    o.parent = top;
    o.x = 10;
    o.y = 120;
    o.width = 100;
    o.height = 50;
    const HWND target = makeWindow(o);

    struct Case {
        const char* name;
        HWND window;
        int delayMs;
        int dx;
        UINT secondMessage;
    };
    const Case cases[] = {
        {"quick, same place", target, 100, 0, WM_LBUTTONDBLCLK},
        {"within two pixels", target, 0, 2, WM_LBUTTONDBLCLK},
        {"at the double-click time", target, static_cast<int>(GetDoubleClickTime()), 0, WM_LBUTTONDBLCLK},
        {"too slow", target, static_cast<int>(GetDoubleClickTime()) + 1, 0, WM_LBUTTONDOWN},
        {"too far", target, 0, 3, WM_LBUTTONDOWN},
        {"class without CS_DBLCLKS", left, 0, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        RECT r;
        GetWindowRect(c.window, &r);
        const POINT p{r.left + 20, r.top + 20};
        clock->advance(10000); // forget earlier clicks
        click(p);
        clock->advance(c.delayMs);
        log.clear();
        click({p.x + c.dx, p.y});
        const auto downs = only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(downs.size(), 1u) << c.name;
        EXPECT_EQ(downs[0].message, c.secondMessage) << c.name;
        EXPECT_EQ(downs[0].hwnd, c.window) << c.name;
    }
    // A third quick click starts over with a plain press.
    RECT r;
    GetWindowRect(target, &r);
    clock->advance(10000);
    click({r.left + 5, r.top + 5});
    click({r.left + 5, r.top + 5});
    log.clear();
    click({r.left + 5, r.top + 5});
    EXPECT_EQ(numbers({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), std::vector<UINT>{WM_LBUTTONDOWN});
    UnregisterClass(cls.name);
}

TEST_F(InputTest, HitTestingCursorsAndNonClientMessages)
{
    handler = [&](HWND h, UINT m, WPARAM, LPARAM l, LRESULT& result) {
        if (h == right && m == WM_NCHITTEST) {
            POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            ScreenToClient(right, &p);
            result = p.x < 10 ? HTLEFT : HTCLIENT;
            return true;
        }
        return false;
    };
    DeliverMouseMove({255, 150}); // left border zone of the right child
    DoEvents();
    const auto nc = only({WM_NCMOUSEMOVE});
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].hwnd, right);
    EXPECT_EQ(static_cast<LRESULT>(nc[0].wParam), HTLEFT);
    EXPECT_EQ(GET_X_LPARAM(nc[0].lParam), 255); // screen coordinates
    EXPECT_EQ(GetCursor(), IDC_SIZEWE);
    const auto setCursor = only({WM_SETCURSOR});
    ASSERT_FALSE(setCursor.empty());
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(setCursor[0].lParam)), HTLEFT);
    EXPECT_EQ(HIWORD(static_cast<std::uint64_t>(setCursor[0].lParam)), WM_MOUSEMOVE);

    DeliverMouseMove({300, 150});
    EXPECT_EQ(GetCursor(), IDC_ARROW);
    EXPECT_EQ(WindowFromPoint({300, 150}), right);
    EXPECT_EQ(WindowFromPoint({105, 105}), top);
    EXPECT_EQ(WindowFromPoint({5, 5}), 0u);

    SetOverrideCursor(IDC_WAIT);
    EXPECT_EQ(EffectiveCursor(), IDC_WAIT);
    DeliverMouseMove({301, 150});
    EXPECT_EQ(EffectiveCursor(), IDC_WAIT);
    SetOverrideCursor(0);
    EXPECT_EQ(EffectiveCursor(), IDC_ARROW);

    // A disabled child lets its parent take the click; a disabled top-level window takes none.
    EnableWindow(left, false);
    log.clear();
    click({150, 150});
    EXPECT_EQ(sequence({WM_LBUTTONDOWN}), (std::vector<std::pair<HWND, UINT>>{{top, WM_LBUTTONDOWN}}));
    EnableWindow(top, false);
    log.clear();
    click({300, 150});
    EXPECT_TRUE(only({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

// Keys reach the focus as it stands when they are taken from the queue: a
// click queued before them (it moves the focus) comes first. Activating
// another top-level window takes the focus out of the old one, also where
// the new one answers WM_ACTIVATE itself.
TEST_F(InputTest, KeysFollowTheFocusOfTheirTurnAndActivationTakesTheFocusAlong)
{
    SetFocus(left);
    log.clear();
    PostTask([&] { SetFocus(right); });
    DeliverKey('A', true, QStringLiteral("a"));
    DeliverText(QStringLiteral("?"));
    DeliverKey('A', false);
    DoEvents();
    for (const Recorded& r : only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}))
        EXPECT_EQ(r.hwnd, right) << r.message;
    EXPECT_EQ(only({WM_CHAR}).size(), 2u);

    const HWND form = makeTopLevel(500, 100, 100, 100);
    handler = [form](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
        result = 0;
        return h == form && m == WM_ACTIVATE; // a form places its focus itself
    };
    SetActiveWindow(top);
    SetFocus(right);
    log.clear();
    SetActiveWindow(form);
    EXPECT_EQ(GetFocus(), 0u);
    EXPECT_EQ(sequence({WM_KILLFOCUS}), (std::vector<std::pair<HWND, UINT>>{{right, WM_KILLFOCUS}}));
    DeliverKey('B', true, QStringLiteral("b"));
    DoEvents();
    EXPECT_EQ(only({WM_CHAR}).back().hwnd, form) << "the active window, while nothing has the focus";
}

TEST_F(InputTest, KeysGoToTheFocusWithState)
{
    SetFocus(left);
    log.clear();
    DeliverKey('A', true, QStringLiteral("a"));
    EXPECT_TRUE(GetKeyState('A') & 0x8000);
    DeliverKey('A', false);
    EXPECT_FALSE(GetKeyState('A') & 0x8000);
    DeliverKey(VK_MENU, true);
    DeliverKey('F', true, QStringLiteral("f"));
    DeliverKey('F', false);
    DeliverKey(VK_MENU, false);
    // A key without a code types its text alone.
    DeliverText(QStringLiteral("ç"));
    DeliverMouseWheel(-WHEEL_DELTA, {300, 150});
    DoEvents();
    EXPECT_EQ(numbers({WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP, WM_SYSKEYUP, WM_CHAR}));
    EXPECT_EQ(only({WM_CHAR}).back().wParam, static_cast<WPARAM>(u'ç'));
    const auto keys = only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(keys[1].wParam, static_cast<WPARAM>('a'));
    EXPECT_TRUE(keys[2].lParam & (LPARAM(1) << 31));
    for (const Recorded& r : keys)
        EXPECT_EQ(r.hwnd, left);
    const auto wheel = only({WM_MOUSEWHEEL});
    ASSERT_EQ(wheel.size(), 2u); // the child, then passed up to its parent by default
    EXPECT_EQ(wheel[0].hwnd, left);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(wheel[1].hwnd, top);

    // Toggle keys flip on each press.
    DeliverKey(VK_CAPITAL, true);
    DeliverKey(VK_CAPITAL, false);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

// Ctrl with a letter types its control character after the key-down, also
// where the display gives no text for the key; Ctrl with Alt types nothing.
TEST_F(InputTest, CtrlWithALetterTypesItsControlCharacter)
{
    SetFocus(left);
    DoEvents();
    log.clear();
    DeliverKey(VK_CONTROL, true);
    DeliverKey('C', true);
    DeliverKey('C', false);
    DeliverKey('V', true, QString(QChar(22)));
    DeliverKey('V', false);
    DeliverKey(VK_MENU, true);
    DeliverKey('X', true);
    DeliverKey('X', false);
    DeliverKey(VK_MENU, false);
    DeliverKey('1', true);
    DeliverKey('1', false);
    DeliverKey(VK_CONTROL, false);
    DoEvents();
    std::vector<WPARAM> typed;
    for (const Recorded& r : only({WM_CHAR}))
        typed.push_back(r.wParam);
    EXPECT_EQ(typed, (std::vector<WPARAM>{3, 22}));
}

TEST_F(InputTest, FileDropsReachOnlyWindowsThatAcceptThem)
{
    EXPECT_FALSE(DeliverFileDrop({150, 150}, {QStringLiteral("/tmp/a.flv")}));
    DragAcceptFiles(top, true);
    ASSERT_TRUE(DeliverFileDrop({150, 150}, {QStringLiteral("/tmp/a.flv"), QStringLiteral("/tmp/b c.mp3")}));
    DoEvents();
    const auto dropped = only({WM_DROPFILES});
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0].hwnd, top) << "the child passes the drop to its accepting parent";
    const HDROP drop = dropped[0].wParam;
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr), 2u);
    QString name;
    EXPECT_EQ(DragQueryFile(drop, 1, &name), 12u);
    EXPECT_EQ(name, QStringLiteral("/tmp/b c.mp3"));
    EXPECT_EQ(DragQueryFile(drop, 2, &name), 0u);
    POINT p;
    ASSERT_TRUE(DragQueryPoint(drop, &p));
    EXPECT_EQ(p, (POINT{50, 50}));
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFFFFFFu, nullptr), 0u);
}

TEST_F(InputTest, AChildMadeAFloatingOwnedPopUpHearsOfPressesOutsideIt)
{
    // A child turned into a top-level window owned by the form after
    // creation, taking no activation.
    const HWND list = makeChild(left, 5, 5, 40, 40);
    const HWND row = makeChild(list, 0, 0, 40, 20);
    ASSERT_NE(SetParent(list, 0), 0u);
    SetWindowLongPtr(list, GWL_EXSTYLE, GetWindowLongPtr(list, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
    EXPECT_EQ(SetWindowLongPtr(list, GWL_HWNDPARENT, static_cast<LONG_PTR>(right)), 0);
    EXPECT_EQ(GetParent(list), top) << "the owner is the child's top-level window";
    EXPECT_EQ(SetWindowLongPtr(top, GWL_HWNDPARENT, static_cast<LONG_PTR>(list)), 0) << "no owner cycle";
    EXPECT_EQ(GetParent(top), 0u);
    SetWindowPos(list, HWND_TOPMOST, 600, 400, 40, 40, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    DoEvents();
    SetActiveWindow(top);
    SetFocus(right);

    std::vector<HWND> reports;
    const int id = WatchOutsidePress(list, [&](HWND pressed) { reports.push_back(pressed); });
    ASSERT_NE(id, 0);
    EXPECT_EQ(WatchOutsidePress(row, [](HWND) {}), 0) << "children cannot be watched";
    click({605, 405}); // on the list's row: not outside, and no activation
    EXPECT_EQ(GetActiveWindow(), top);
    click({265, 115}); // on another window of the application
    DeliverActivation(0); // a press in another program
    EXPECT_EQ(reports, (std::vector<HWND>{right, 0u}));
    UnwatchOutsidePress(id);
    click({265, 115});
    EXPECT_EQ(reports.size(), 2u);
    // The watch ends with its window.
    const int again = WatchOutsidePress(list, [&](HWND pressed) { reports.push_back(pressed); });
    EXPECT_NE(again, 0);
    DestroyWindow(list);
    click({265, 115});
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(InputTest, FilesDraggedOverWindowsHearEnterOverAndLeaveAndAnswerTheEffect)
{
    // The window a drag is over answers the effect it would take; what it
    // heard is logged with the state, point and first file.
    std::vector<QString> heard;
    handler = [&](HWND h, UINT m, WPARAM w, LPARAM, LRESULT& result) {
        if (m != WM_DRAGFILES)
            return false;
        POINT p{};
        QString first;
        DragQueryPoint(w, &p);
        DragQueryFile(w, 0, &first);
        heard.push_back(QStringLiteral("%1 %2 %3,%4 %5").arg(h == top ? "top" : "left").arg(DragQueryState(w)).arg(p.x).arg(p.y).arg(first));
        result = h == top ? 1 : 0; // the child refuses
        return true;
    };
    const QStringList files{QStringLiteral("/tmp/a.flv")};
    EXPECT_EQ(DeliverFileDragOver({150, 150}, files), 0) << "no window takes files yet";
    DragAcceptFiles(top, true);
    DragAcceptFiles(left, true);
    const struct {
        POINT at;
        int effect;
        std::vector<QString> heard;
    } steps[] = {
        {{150, 150}, 0, {QStringLiteral("left 0 40,40 /tmp/a.flv")}},
        {{151, 150}, 0, {QStringLiteral("left 2 41,40 /tmp/a.flv")}},
        {{300, 150}, 1, {QStringLiteral("left 1 41,40 /tmp/a.flv"), QStringLiteral("top 0 200,50 /tmp/a.flv")}},
        {{300, 160}, 1, {QStringLiteral("top 2 200,60 /tmp/a.flv")}},
        {{900, 900}, 0, {QStringLiteral("top 1 200,60 /tmp/a.flv")}},
    };
    for (const auto& s : steps) {
        heard.clear();
        EXPECT_EQ(DeliverFileDragOver(s.at, files), s.effect) << s.at.x;
        EXPECT_EQ(heard, s.heard) << s.at.x;
    }
    // Given up over a window: it hears the leave, once.
    DeliverFileDragOver({300, 150}, files);
    heard.clear();
    DeliverFileDragLeave();
    DeliverFileDragLeave();
    EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("top 1 200,50 /tmp/a.flv")}));
    // A drop ends the drag without a leave.
    DeliverFileDragOver({300, 150}, files);
    ASSERT_TRUE(DeliverFileDrop({300, 150}, files));
    heard.clear();
    DeliverFileDragLeave();
    EXPECT_TRUE(heard.empty());
    // The handles of a drag are gone once it was heard.
    EXPECT_EQ(DragQueryState(0x30000), -1);
}

// A window held off by its modal pop-up (owned by it, enabled, shown last)
// passes every activation on to the pop-up, whoever asks (the display, a
// click, code, the desktop's close button), and takes no key or click.
TEST_F(InputTest, AWindowHeldOffByItsPopUpPassesActivationOnAndTakesNoInput)
{
    auto recording = std::make_shared<RecordingDisplay>();
    SetDisplayBackend(recording);
    CreateWindowOptions o;
    o.style = WS_VISIBLE | WS_POPUP;
    o.parent = top;
    o.x = 500;
    o.y = 100;
    o.width = 100;
    o.height = 100;
    const HWND popup = makeWindow(o);
    ASSERT_EQ(GetWindow(popup, GW_OWNER), top);
    ASSERT_EQ(GetActiveWindow(), popup);
    EnableWindow(top, false);
    const HWND elsewhere = makeTopLevel(700, 100, 50, 50);

    const struct {
        const char* who;
        std::function<void()> asks;
    } ways[] = {
        {"the display", [&] { DeliverActivation(top); }},
        {"a click", [&] { click({150, 250}); }},
        {"code", [&] { SetActiveWindow(top); }},
        {"the desktop's close button", [&] { DeliverCloseRequest(top); }},
    };
    for (const bool fromPopup : {false, true})
        for (const auto& way : ways) {
            SetActiveWindow(fromPopup ? popup : elsewhere);
            log.clear();
            recording->changes.clear();
            way.asks();
            DoEvents();
            EXPECT_EQ(GetActiveWindow(), popup) << way.who;
            ASSERT_TRUE(IsWindow(top)) << way.who;
            // The display may show the held-off window in front: it hears again which one is active.
            EXPECT_TRUE(recording->told(popup, WindowChange::Activation)) << way.who;
            for (const Recorded& r : only({WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_CLOSE}))
                EXPECT_NE(GetAncestor(r.hwnd, GA_ROOT), top) << way.who << " reached the window: " << r.message;
        }

    // Disabled while it was the active window, it takes no key either.
    EnableWindow(top, true);
    SetActiveWindow(top);
    SetFocus(left);
    EnableWindow(top, false);
    ASSERT_EQ(GetActiveWindow(), top);
    log.clear();
    DeliverKey(VK_RETURN, true, QStringLiteral("\r"));
    DeliverKey(VK_RETURN, false);
    DoEvents();
    EXPECT_TRUE(only({WM_KEYDOWN, WM_CHAR, WM_KEYUP}).empty());
}

// An activation the display reports is not asked of it again (it would
// answer with a report of its own, and two windows would trade the
// activation for ever); the layer's own activations are asked.
TEST_F(InputTest, AnActivationTheDisplayReportsIsNotAskedOfItAgain)
{
    auto recording = std::make_shared<RecordingDisplay>();
    SetDisplayBackend(recording);
    const HWND other = makeTopLevel(500, 100, 100, 100);
    ASSERT_EQ(GetActiveWindow(), other);
    recording->changes.clear();
    DeliverActivation(top);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_FALSE(recording->told(top, WindowChange::Activation));
    SetActiveWindow(other);
    EXPECT_TRUE(recording->told(other, WindowChange::Activation));
}

// A modifier let go while another window had the keyboard: the display's
// word that it is up keeps the next key from typing as if it were held.
TEST_F(InputTest, AModifierReleaseTheApplicationMissedIsForgotten)
{
    SetFocus(left);
    DeliverKey(VK_MENU, true);
    DoEvents();
    DeliverModifiers(false, false, false);
    EXPECT_FALSE(GetKeyState(VK_MENU) & 0x8000);
    log.clear();
    DeliverKey('A', true, QStringLiteral("a"));
    DoEvents();
    EXPECT_EQ(numbers({WM_KEYDOWN, WM_CHAR, WM_SYSKEYDOWN, WM_SYSCHAR}), (std::vector<UINT>{WM_KEYDOWN, WM_CHAR}));
    DeliverModifiers(true, false, false);
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
}

// A key's repeats (with what they type) and its release go only to the
// top-level window that took its press: along with the focus inside it, and
// nowhere when the focus went to another window (a box closed on the press,
// or opened by it); there the next press is that window's own. The display
// says which presses are repeats: one after a release, or a new one while
// the layer still holds the key.
TEST_F(InputTest, ARepeatOrReleaseReachesOnlyTheWindowThatTookThePress)
{
    const HWND other = makeTopLevel(500, 100, 100, 100);
    SetActiveWindow(top);
    SetFocus(left);
    DoEvents();
    log.clear();
    auto keys = [this] {
        std::vector<std::pair<HWND, UINT>> out = sequence({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
        log.clear();
        return out;
    };
    using Keys = std::vector<std::pair<HWND, UINT>>;

    DeliverKey(VK_RETURN, true, QStringLiteral("\r"));
    DoEvents();
    SetFocus(right);
    DeliverKey(VK_RETURN, true, QStringLiteral("\r"));
    // A repeat the display tells as a release and a press.
    DeliverKey(VK_RETURN, false);
    DeliverKey(VK_RETURN, true, QStringLiteral("\r"), true);
    DeliverKey(VK_RETURN, false);
    DoEvents();
    EXPECT_EQ(keys(), (Keys{{left, WM_KEYDOWN}, {left, WM_CHAR}, {right, WM_KEYDOWN}, {right, WM_CHAR}, {right, WM_KEYUP}, {right, WM_KEYDOWN},
                            {right, WM_CHAR}, {right, WM_KEYUP}}));

    DeliverKey(VK_ESCAPE, true, QStringLiteral("\x1b"));
    DoEvents();
    SetActiveWindow(other);
    DeliverKey(VK_ESCAPE, true, QStringLiteral("\x1b"));
    DeliverKey(VK_ESCAPE, false);
    DeliverKey('Q', false); // pressed before any window of ours
    MSG looked{};
    EXPECT_FALSE(PeekMessage(&looked, 0, WM_KEYDOWN, WM_SYSCHAR, PM_NOREMOVE)) << "a look passes over them";
    DoEvents();
    EXPECT_EQ(keys(), (Keys{{right, WM_KEYDOWN}, {right, WM_CHAR}}));
    DeliverKey(VK_ESCAPE, true, QStringLiteral("\x1b"));
    DeliverKey(VK_ESCAPE, false);
    DoEvents();
    EXPECT_EQ(keys(), (Keys{{other, WM_KEYDOWN}, {other, WM_CHAR}, {other, WM_KEYUP}}));

    DeliverKey('Z', true, QStringLiteral("z"));
    DoEvents();
    SetActiveWindow(top);
    DeliverKey('Z', true, QStringLiteral("z"), false); // its release went to another program
    DeliverKey('Z', false);
    DoEvents();
    EXPECT_EQ(keys(), (Keys{{other, WM_KEYDOWN}, {other, WM_CHAR}, {top, WM_KEYDOWN}, {top, WM_CHAR}, {top, WM_KEYUP}}));
}

// A shaped window takes the pointer where its hit region says, which may
// cover the holes of its shape.
TEST_F(InputTest, AShapedWindowTakesThePointerWhereItsHitRegionSays)
{
    const Region ring = Region::combine(Region::fromRect(0, 0, 100, 100), Region::fromRect(30, 30, 70, 70), RegionOp::Diff);
    SetWindowRgn(left, &ring, false);
    const POINT hole{160, 160}, onRing{115, 115};
    EXPECT_EQ(WindowFromPoint(hole), top);
    EXPECT_EQ(WindowFromPoint(onRing), left);
    const Region whole = Region::fromRect(0, 0, 100, 100);
    SetWindowHitRgn(left, &whole);
    EXPECT_EQ(WindowFromPoint(hole), left);
    SetWindowHitRgn(left, nullptr);
    EXPECT_EQ(WindowFromPoint(hole), top);
}

// A top-level window that answers HTTRANSPARENT (a tip) lets the pointer
// through to the window under it: a click on a tip lying over a button is
// the button's.
TEST_F(InputTest, ATransparentTopLevelWindowLetsTheClickThrough)
{
    CreateWindowOptions o;
    o.style = WS_VISIBLE | WS_POPUP;
    o.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    o.x = 100;
    o.y = 100;
    o.width = 150;
    o.height = 60;
    const HWND tip = makeWindow(o);
    handler = [tip](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
        if (h != tip || m != WM_NCHITTEST)
            return false;
        result = HTTRANSPARENT;
        return true;
    };
    EXPECT_EQ(WindowFromPoint({130, 130}), left);
    log.clear();
    click({130, 130});
    EXPECT_EQ(sequence({WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<std::pair<HWND, UINT>>{{left, WM_LBUTTONDOWN}, {left, WM_LBUTTONUP}}));
}

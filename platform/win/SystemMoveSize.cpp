/*
 * Carries out a top-level window's minimize, maximize and restore commands and runs the loop in
 * which the user drags or resizes it. Requests from the display become window messages or position
 * changes, so the window's procedure can step in before the default handling acts. A drag is first
 * offered to the display; if it declines, a modal loop runs while the mouse functions move the
 * window from one shared state and end the loop on release. Any message sent here may destroy the
 * window, so handles are checked again afterwards.
 */
#include "platform/win/SystemMoveSize.h"

#include <algorithm>

#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

namespace {

struct MoveSizeState {
    bool active = false;
    HWND hwnd = 0;
    LRESULT hitTest = HTNOWHERE;
    POINT start;
    RECT startRect;
    POINT minTrack;
    POINT maxTrack;
};

MoveSizeState g_loop;

MINMAXINFO queryMinMax(HWND hwnd)
{
    const RECT work = display().workArea();
    const RECT screen = display().screenRect();
    // The defaults are filled in before the message, so a handler changes only the limits it cares
    // about. The structure is a local: its address is good only during the send.
    MINMAXINFO info;
    info.ptMaxSize = {work.width(), work.height()};
    info.ptMaxPosition = {work.left, work.top};
    info.ptMinTrackSize = {1, 1};
    info.ptMaxTrackSize = {screen.width() * 2, screen.height() * 2};
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info;
}

// Moves a top-level window and sends WM_SIZE even when only its state changed.
// The rectangle is a copy: callers pass the window's own, which a procedure
// run meanwhile may free.
void placeWithState(HWND hwnd, RECT rect, WPARAM sizeKind)
{
    RECT before;
    GetWindowRect(hwnd, &before);
    SetWindowPos(hwnd, 0, rect.left, rect.top, rect.width(), rect.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Position does not count here: a window maximized to the size it already had is still told of
    // the new state, even if it also moved.
    if (IsWindow(hwnd) && before.width() == rect.width() && before.height() == rect.height())
        SendMessage(hwnd, WM_SIZE, sizeKind, MAKELPARAM(rect.width(), rect.height()));
}

void minimize(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w || (w->style & WS_MINIMIZE))
        return;
    // Remembers whether to come back maximized. In that case restoreRect is left alone, as it
    // holds the normal rectangle and the current one is the maximized one.
    w->restoreToMaximized = (w->style & WS_MAXIMIZE) != 0;
    if (!w->restoreToMaximized)
        w->restoreRect = w->rect;
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    notifyDisplay(hwnd, WindowChange::State);
    inputWindowHidden(hwnd);
    SendMessage(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

void maximize(HWND hwnd, bool keepRestoreRect = false)
{
    WindowData* w = find(hwnd);
    if (!w || (w->style & WS_MAXIMIZE))
        return;
    // A minimized window saved its rectangle when it was minimized. restore passes keepRestoreRect
    // because it has already cleared WS_MINIMIZE while rect still holds the maximized bounds,
    // which would overwrite the normal ones.
    if (!(w->style & WS_MINIMIZE) && !keepRestoreRect)
        w->restoreRect = w->rect;
    const MINMAXINFO info = queryMinMax(hwnd);
    // The query ran the window's procedure, so the earlier pointer may no longer be good.
    w = find(hwnd);
    if (!w)
        return;
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    w->restoreToMaximized = false;
    notifyDisplay(hwnd, WindowChange::State);
    placeWithState(hwnd, RECT{info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                              info.ptMaxPosition.y + info.ptMaxSize.y},
                   SIZE_MAXIMIZED);
}

void restore(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w)
        return;
    if (w->style & WS_MINIMIZE) {
        w->style &= ~WS_MINIMIZE;
        // The flag is used up here, and maximize then asks for the limits afresh, so the window
        // fits a work area that changed while it was minimized.
        if (w->restoreToMaximized) {
            w->restoreToMaximized = false;
            notifyDisplay(hwnd, WindowChange::State);
            maximize(hwnd, true);
        } else {
            notifyDisplay(hwnd, WindowChange::State);
            placeWithState(hwnd, w->restoreRect, SIZE_RESTORED);
        }
        // A window brought back from the taskbar is the one the user works in.
        if (IsWindow(hwnd) && IsWindowVisible(hwnd))
            SetActiveWindow(hwnd);
        return;
    }
    if (w->style & WS_MAXIMIZE) {
        w->style &= ~WS_MAXIMIZE;
        notifyDisplay(hwnd, WindowChange::State);
        placeWithState(hwnd, w->restoreRect, SIZE_RESTORED);
    }
}

// Works from the rectangle and pointer at the start of the drag, not from the last step, so
// clamped moves do not add up to a drift and the edge meets the pointer again when it comes back.
RECT proposedRect(POINT pointer)
{
    const int dx = pointer.x - g_loop.start.x;
    const int dy = pointer.y - g_loop.start.y;
    RECT r = g_loop.startRect;
    if (g_loop.hitTest == HTCAPTION)
        return r.translated(dx, dy);
    const LRESULT ht = g_loop.hitTest;
    const bool left = ht == HTLEFT || ht == HTTOPLEFT || ht == HTBOTTOMLEFT;
    const bool right = ht == HTRIGHT || ht == HTTOPRIGHT || ht == HTBOTTOMRIGHT;
    const bool top = ht == HTTOP || ht == HTTOPLEFT || ht == HTTOPRIGHT;
    const bool bottom = ht == HTBOTTOM || ht == HTBOTTOMLEFT || ht == HTBOTTOMRIGHT;
    // Clamp to the tracking limits, keeping the opposite edge where it is.
    auto clampSpan = [](int span, int lo, int hi) { return std::clamp(span, std::max(lo, 0), std::max(hi, lo)); };
    // The span is clamped and the moving edge derived from the fixed one. With left 100, right
    // 400, dx 250 and a minimum of 200, the span of 50 becomes 200 and left stops at 200.
    if (left)
        r.left = r.right - clampSpan(r.right - (r.left + dx), g_loop.minTrack.x, g_loop.maxTrack.x);
    if (right)
        r.right = r.left + clampSpan(r.right + dx - r.left, g_loop.minTrack.x, g_loop.maxTrack.x);
    if (top)
        r.top = r.bottom - clampSpan(r.bottom - (r.top + dy), g_loop.minTrack.y, g_loop.maxTrack.y);
    if (bottom)
        r.bottom = r.top + clampSpan(r.bottom + dy - r.top, g_loop.minTrack.y, g_loop.maxTrack.y);
    return r;
}

} // namespace

bool IsInMoveSizeLoop() { return g_loop.active; }

void DeliverWindowRect(HWND topLevel, const RECT& rect)
{
    WindowData* w = find(topLevel);
    // A report of the rectangle the window already has ends here and causes no further messages.
    if (!w || !isTopLevel(*w) || w->rect == rect)
        return;
    SetWindowPos(topLevel, 0, rect.left, rect.top, rect.width(), rect.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void DeliverCloseRequest(HWND topLevel)
{
    if (!IsWindow(topLevel))
        return;
    // A window a modal box holds off does not close under it: the box comes forward.
    if (!IsWindowEnabled(topLevel)) {
        SetActiveWindow(topLevel);
        return;
    }
    // Sent as a system command so the procedure can intercept it; defaultSysCommand turns it into
    // WM_CLOSE.
    SendMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void DeliverWindowState(HWND topLevel, WPARAM systemCommand)
{
    if (IsWindow(topLevel))
        SendMessage(topLevel, WM_SYSCOMMAND, systemCommand, 0);
}

namespace detail {

LRESULT defaultSysCommand(HWND hwnd, WPARAM command, LPARAM)
{
    const HWND top = rootOf(hwnd);
    if (!top)
        return 0;
    // The low four bits of a system command are reserved for the system's own use, so they are
    // masked off: 0xF032 is handled as SC_MAXIMIZE, 0xF030.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessage(top, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        minimize(top);
        break;
    case SC_MAXIMIZE:
        maximize(top);
        break;
    case SC_RESTORE:
        restore(top);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT defaultNcLButtonDown(HWND hwnd, WPARAM hitTest, LPARAM)
{
    const LRESULT ht = static_cast<LRESULT>(hitTest);
    const bool sizing = ht >= HTLEFT && ht <= HTBOTTOMRIGHT;
    if (ht != HTCAPTION && !sizing)
        return 0;
    const HWND top = rootOf(hwnd);
    WindowData* w = find(top);
    // Maximized and minimized windows are not dragged, and a second drag cannot start inside a
    // running one.
    if (!w || g_loop.active || (w->style & (WS_MAXIMIZE | WS_MINIMIZE)))
        return 0;
    // With the button already up no release would come to end the loop.
    if (!(GetAsyncKeyState(VK_LBUTTON) & 0x8000))
        return 0;
    // When the display takes over the drag, neither the loop nor the enter and exit messages below
    // happen here.
    if (display().startSystemMoveSize(top, static_cast<int>(ht)))
        return 0;

    SendMessage(top, WM_ENTERSIZEMOVE, 0, 0);
    const MINMAXINFO info = queryMinMax(top);
    if (!IsWindow(top))
        return 0;
    g_loop = MoveSizeState();
    g_loop.active = true;
    g_loop.hwnd = top;
    g_loop.hitTest = ht;
    // Taken after the messages above, so time spent in their handlers does not show up as a jump
    // on the first move.
    GetCursorPos(&g_loop.start);
    GetWindowRect(top, &g_loop.startRect);
    g_loop.minTrack = info.ptMinTrackSize;
    g_loop.maxTrack = info.ptMaxTrackSize;
    ModalLoopOptions options;
    // The release clears active in moveSizeMouseButton; the other two conditions end the loop when
    // the window is gone or the display expects no more input.
    options.done = [] { return !g_loop.active || !IsWindow(g_loop.hwnd) || !display().expectsInput(); };
    options.pollMilliseconds = 10;
    RunModalLoop(options);
    // Needed when one of the other conditions ended the loop: a flag left set would block the next
    // drag.
    g_loop.active = false;
    if (IsWindow(top))
        SendMessage(top, WM_EXITSIZEMOVE, 0, 0);
    return 0;
}

bool moveSizeMouseMove(POINT screenPoint)
{
    if (!g_loop.active)
        return false;
    const HWND hwnd = g_loop.hwnd;
    if (!IsWindow(hwnd)) {
        g_loop.active = false;
        return true;
    }
    RECT r = proposedRect(screenPoint);
    if (g_loop.hitTest == HTCAPTION)
        SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    else
        SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(g_loop.hitTest - 9), reinterpret_cast<LPARAM>(&r));
    if (IsWindow(hwnd))
        SetWindowPos(hwnd, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool moveSizeMouseButton(MouseButton button, bool down)
{
    if (!g_loop.active)
        return false;
    // Only clears the flag; the loop notices it and defaultNcLButtonDown then sends
    // WM_EXITSIZEMOVE. Other buttons are swallowed during the drag.
    if (button == MouseButton::Left && !down)
        g_loop.active = false;
    return true;
}

void resetMoveSizeForTesting() { g_loop = MoveSizeState(); }

} // namespace detail

} // namespace plat

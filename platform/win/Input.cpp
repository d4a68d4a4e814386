/*
 * Turns the display's pointer, key and activation events into window messages, and keeps the
 * focus, activation, capture, cursor and key table they depend on in one shared InputState. The
 * Deliver functions record the event, find the target by capture, hit test or focus, and post the
 * input message, so it waits its turn in the queue. Changes of focus, activation and capture are
 * sent instead and run window code at once, which is why handles and state are checked again after
 * them. A running system move or scroll-bar track can take mouse events before the windows do.
 */
#include "platform/win/Input.h"

#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/SystemMoveSize.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

namespace {

struct CursorPicture {
    Surface picture;
    POINT hotSpot;
};

struct InputState {
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    // Whether one of the application's windows is active; a change of it is what sends
    // WM_ACTIVATEAPP.
    bool appActive = false;
    POINT cursorPos;
    HWND hover = 0;          // window whose client area is under the pointer
    HWND trackLeave = 0;     // TME_LEAVE tracking
    HCURSOR cursor = IDC_ARROW;
    HCURSOR overrideCursor = 0;
    // The shape last given to the display, kept so that an unchanged one is not sent again.
    HCURSOR shown = 0;
    std::array<std::uint8_t, 256> keys{}; // 0x80 pressed, 0x01 toggled
    // Double clicks
    HWND lastClickWindow = 0;
    int lastClickButton = -1;
    std::int64_t lastClickTime = 0;
    POINT lastClickPos;
    // Keeps a third quick press from counting as a second double click.
    bool lastWasDouble = false;
    UINT doubleClickTime = 500;
    std::map<HCURSOR, CursorPicture> cursors;
    HCURSOR nextCursor = 0x20000;
    struct OutsideWatch {
        HWND popup;
        std::function<void(HWND)> notify;
    };
    std::map<int, OutsideWatch> outsideWatches;
    int lastOutsideWatch = 0;
    std::uint64_t keyGroups = 0; // the last key whose messages were queued
    std::uint64_t activations = 0; // the activations so far (WindowData::activatedAt)
};

InputState& state()
{
    // Never destroyed: objects that outlive main (a static, a task left in
    // the queue) still release their cursors and capture into it at exit.
    static InputState* const s = new InputState;
    return *s;
}

// Called after each change to the cursor or its override; the display hears of it only when the
// resulting shape differs from the last one.
void updateShownCursor()
{
    InputState& s = state();
    const HCURSOR wanted = EffectiveCursor();
    if (wanted != s.shown) {
        s.shown = wanted;
        display().setCursor(wanted);
    }
}

// Reads the key table at the moment of posting. Button events update the table first, so a left
// press carries MK_LBUTTON and its release does not.
WPARAM mouseKeys()
{
    const auto& k = state().keys;
    WPARAM keys = 0;
    if (k[VK_LBUTTON] & 0x80)
        keys |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80)
        keys |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80)
        keys |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80)
        keys |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80)
        keys |= MK_CONTROL;
    return keys;
}

// True when neither the window nor an ancestor up to its top-level window is disabled. An unknown
// handle, or a chain that breaks before a top-level window, gives false.
bool enabledChain(HWND hwnd)
{
    for (WindowData* w = find(hwnd); w; w = isTopLevel(*w) ? nullptr : find(w->parent)) {
        if (w->style & WS_DISABLED)
            return false;
        if (isTopLevel(*w))
            return true;
    }
    return false;
}

// A hit region, where set, decides alone and the ordinary region is not looked at. A window with
// neither takes points anywhere in its rectangle.
bool regionAllows(const WindowData& w, POINT windowPoint)
{
    if (w.hasHitRegion)
        return w.hitRegion.contains(windowPoint.x, windowPoint.y);
    return !w.hasRegion || w.region.contains(windowPoint.x, windowPoint.y);
}

// The deepest visible, enabled window at the point inside `hwnd` (client point).
HWND deepestAt(HWND hwnd, POINT clientPoint)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    // Children show only inside the client area, not over the scroll-bar strips.
    if (!clientRectOf(*w).contains(clientPoint))
        return hwnd;
    // The first child that fits wins, so the order of the list settles overlaps. Hidden and
    // disabled children are passed over, and the point then falls to a sibling behind them or to
    // the parent.
    for (HWND child : w->children) {
        WindowData* c = find(child);
        if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || !c->rect.contains(clientPoint))
            continue;
        // For a child at (10, 20) the parent's point (15, 25) becomes (5, 5).
        const POINT inner{clientPoint.x - c->rect.left, clientPoint.y - c->rect.top};
        if (!regionAllows(*c, inner))
            continue;
        return deepestAt(child, inner);
    }
    return hwnd;
}

// The visible top-level window shows at the point.
bool topLevelCovers(const WindowData& w, POINT screenPoint)
{
    return (w.style & WS_VISIBLE) && !(w.style & WS_MINIMIZE) && w.rect.contains(screenPoint)
        && regionAllows(w, {screenPoint.x - w.rect.left, screenPoint.y - w.rect.top});
}

// Hit testing with WM_NCHITTEST: a window answering HTTRANSPARENT passes the
// point to its parent, and a top-level one to the window under it (a tip
// lying over a button lets its click through).
HWND hitTest(POINT screenPoint, LRESULT* code)
{
    *code = HTNOWHERE;
    // A copy: a window's answer may create or destroy windows.
    const std::vector<HWND> tops = table().topLevels;
    for (HWND top : tops) {
        const WindowData* t = find(top);
        // Looked up afresh for each handle, since an answer to an earlier WM_NCHITTEST may have
        // destroyed the window.
        if (!t || !topLevelCovers(*t, screenPoint))
            continue;
        const POINT origin = clientOrigin(top);
        HWND h = deepestAt(top, {screenPoint.x - origin.x, screenPoint.y - origin.y});
        while (h) {
            const LRESULT ht = SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(screenPoint.x, screenPoint.y));
            // A window that destroyed itself while answering ends the search with 0; the windows
            // behind it are not asked.
            if (ht != HTTRANSPARENT || !IsWindow(h)) {
                *code = ht;
                return IsWindow(h) ? h : 0;
            }
            WindowData* w = find(h);
            // A transparent child hands the question to its parent. After a transparent top-level
            // window this is 0, and the outer loop goes on to the next one.
            h = (w && !isTopLevel(*w)) ? w->parent : 0;
        }
    }
    return 0;
}

// Posts the client form with client coordinates and the key flags, or the non-client form with the
// hit code and screen coordinates. An `ncMessage` of 0 forces the client form, as moves under
// capture need.
void postMouse(HWND target, UINT clientMessage, UINT ncMessage, LRESULT ht, POINT screenPoint, WPARAM extra = 0)
{
    if (ht == HTCLIENT || ncMessage == 0) {
        POINT p = screenPoint;
        ScreenToClient(target, &p);
        PostMessage(target, clientMessage, mouseKeys() | extra, MAKELPARAM(p.x, p.y));
    } else {
        PostMessage(target, ncMessage, static_cast<WPARAM>(ht), MAKELPARAM(screenPoint.x, screenPoint.y));
    }
}

// Tracking ends with a single WM_MOUSELEAVE: the record is cleared as the message is posted, and
// the window has to ask again for the next one.
void endLeaveTracking(HWND stillOver)
{
    InputState& s = state();
    if (s.trackLeave && s.trackLeave != stillOver) {
        const HWND tracked = s.trackLeave;
        s.trackLeave = 0;
        PostMessage(tracked, WM_MOUSELEAVE, 0, 0);
    }
}

// The order left, right, middle matches the order of the button messages, which DeliverMouseButton
// relies on to compute their ids.
int buttonIndex(MouseButton b) { return b == MouseButton::Left ? 0 : b == MouseButton::Right ? 1 : 2; }

int buttonKey(MouseButton b) { return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON; }

// The toggle bit flips only when a key goes from up to down, so auto-repeat leaves it alone. From
// 0x00, a press gives 0x81, the release 0x01, the next press 0x80 and its release 0x00.
void setKey(int vk, bool down)
{
    auto& k = state().keys[static_cast<std::size_t>(vk & 0xFF)];
    if (down && !(k & 0x80))
        k ^= 0x01;
    k = static_cast<std::uint8_t>(down ? (k | 0x80) : (k & ~0x80));
}

// Moves the focus and activation off a window that goes away or hides (or
// is minimised).
void leaveWindow(HWND hwnd, bool destroyed)
{
    InputState& s = state();
    // IsChild covers the windows inside the one that goes, so a captured or focused control is let
    // go together with its top-level window.
    if (s.capture && (s.capture == hwnd || IsChild(hwnd, s.capture)))
        ReleaseCapture();
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus)))
        SetFocus(0);
    if (s.active == hwnd) {
        // A visible owner comes first, so closing a dialog returns to the window it belongs to.
        // Otherwise the first other visible and enabled top-level window in the table takes over.
        WindowData* w = find(hwnd);
        HWND next = (w && w->owner && IsWindowVisible(w->owner)) ? w->owner : 0;
        if (!next)
            for (HWND top : table().topLevels)
                if (top != hwnd && IsWindowVisible(top) && IsWindowEnabled(top)) {
                    next = top;
                    break;
                }
        if (next) {
            SetActiveWindow(next);
        } else {
            // No window is left to activate, so just the record is cleared and no activation
            // messages are sent.
            s.active = 0;
        }
    }
    if (s.trackLeave == hwnd || IsChild(hwnd, s.trackLeave)) {
        // The pointer is no longer over a window that hides: a window that
        // stays is told so (a button drawn hot looks normal again).
        const HWND tracked = s.trackLeave;
        s.trackLeave = 0;
        // A window being destroyed gets no leave message; its tracking simply ends.
        if (!destroyed)
            PostMessage(tracked, WM_MOUSELEAVE, 0, 0);
    }
    if (s.hover == hwnd || IsChild(hwnd, s.hover))
        s.hover = 0;
    if (s.lastClickWindow == hwnd)
        s.lastClickWindow = 0;
}

} // namespace

namespace detail {

void inputWindowDestroyed(HWND hwnd) { leaveWindow(hwnd, true); }

void inputWindowHidden(HWND hwnd) { leaveWindow(hwnd, false); }

// Replaces the whole state at once and sends no messages, so windows do not hear that they lost
// focus, activation or capture.
void resetInputForTesting()
{
    state() = InputState();
}

HWND keyboardTarget()
{
    const InputState& s = state();
    const HWND target = s.focus ? s.focus : s.active;
    // A disabled window takes no keys (a window a modal box holds off).
    return target && IsWindow(target) && enabledChain(target) ? target : 0;
}

} // namespace detail

// Returns the window that had the focus before the call, or 0 when the new one is unknown, being
// destroyed or held off by a disabled ancestor. A `hwnd` of 0 takes the focus away without giving
// it to another window.
HWND SetFocus(HWND hwnd)
{
    InputState& s = state();
    if (hwnd && (!find(hwnd) || !enabledChain(hwnd) || find(hwnd)->destroying))
        return 0;
    const HWND old = s.focus;
    if (hwnd == old)
        return old;
    if (hwnd) {
        const HWND top = rootOf(hwnd);
        if (top != s.active) {
            // Activation comes first because the focus belongs in the active window. Its handlers
            // may already have set the focus to `hwnd`, and then nothing is left to do.
            SetActiveWindow(top);
            if (s.focus == hwnd)
                return old;
        }
    }
    // Read again, since the activation may have moved the focus away from `old`.
    const HWND previous = s.focus;
    if (previous && IsWindow(previous)) {
        // The record still names the losing window while it handles this, so a different value
        // afterwards shows that the handler chose another focus, which then stands.
        SendMessage(previous, WM_KILLFOCUS, hwnd, 0);
        if (s.focus != previous)
            return old; // a handler moved the focus elsewhere
    }
    // The handler of WM_KILLFOCUS may have destroyed the window that was to get the focus.
    if (hwnd && !IsWindow(hwnd)) {
        s.focus = 0;
        return old;
    }
    // Stored before the message, so that GetFocus called in the handler already gives the new
    // window.
    s.focus = hwnd;
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, previous, 0);
    return old;
}

HWND GetFocus() { return state().focus; }

namespace {

// The window that takes an activation meant for the disabled top-level
// window `top`, as the desktop passes it on: of the windows it owns (at any
// depth), the visible, enabled one that was active last (the box that holds
// it off); else the active window, when it can keep the activation; else none.
HWND activationHeir(HWND top)
{
    HWND heir = 0;
    std::uint64_t latest = 0;
    // `latest` starts at 0, so a window whose activation count is still 0 is never chosen. Of two
    // owned boxes with counts 4 and 7, the second wins.
    for (HWND other : table().topLevels) {
        const WindowData* o = find(other);
        if (!o || o->activatedAt <= latest || !(o->style & WS_VISIBLE) || (o->style & (WS_DISABLED | WS_MINIMIZE)))
            continue;
        // Follows the owners upwards, so a box opened by another box still counts as belonging to
        // `top`.
        for (const WindowData* up = find(o->owner); up; up = find(up->owner))
            if (up->handle == top) {
                heir = other;
                latest = o->activatedAt;
                break;
            }
    }
    if (heir)
        return heir;
    const HWND active = state().active;
    return active != top && IsWindowVisible(active) && IsWindowEnabled(active) ? active : 0;
}

// Activates the top-level window of `hwnd` (0: none of the application's).
// `tellDisplay` false: the display itself reported the activation, and is
// not asked for it again (it would answer with a report of its own).
HWND activate(HWND hwnd, WPARAM how, bool tellDisplay = true)
{
    InputState& s = state();
    if (hwnd)
        hwnd = rootOf(hwnd);
    // Tested after the step to the root, so a child of a top-level window that is being destroyed
    // is refused as well.
    if (hwnd && (!find(hwnd) || find(hwnd)->destroying))
        return 0;
    const HWND old = s.active;
    if (hwnd && (find(hwnd)->style & WS_DISABLED)) {
        hwnd = activationHeir(hwnd);
        if (!hwnd)
            return old;
        // The display may show the disabled window in front: it hears again
        // which window is active, even when that one is already.
        tellDisplay = true;
        if (hwnd == old) {
            notifyDisplay(hwnd, WindowChange::Activation);
            return old;
        }
    }
    if (hwnd == old)
        return old;
    // Set before the messages, so handlers see the new active window, and a handler that activates
    // another one can be noticed further down.
    s.active = hwnd;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, 0, 0);
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
    }
    const bool appWasActive = s.appActive;
    s.appActive = hwnd != 0;
    if (appWasActive != s.appActive) {
        // When the application as a whole goes inactive, no window keeps the focus. It is cleared
        // before WM_KILLFOCUS, so the handler already finds none.
        if (!s.appActive && s.focus) {
            const HWND f = s.focus;
            s.focus = 0;
            if (IsWindow(f))
                SendMessage(f, WM_KILLFOCUS, 0, 0);
        }
        for (HWND top : TopLevelWindows())
            SendMessage(top, WM_ACTIVATEAPP, s.appActive ? 1 : 0, 0);
    }
    if (hwnd && s.focus && (!IsWindow(s.focus) || rootOf(s.focus) != hwnd)) {
        // The focus is always in the active window: it leaves the window
        // that lost the activation, and the new one (or its form) takes it.
        const HWND f = s.focus;
        s.focus = 0;
        if (IsWindow(f))
            SendMessage(f, WM_KILLFOCUS, 0, 0);
    }
    // The messages above may have destroyed the window or activated another. The nested call has
    // then done its own raising and notifying, and doing it here too would put the wrong window in
    // front.
    if (hwnd && IsWindow(hwnd) && s.active == hwnd) {
        // A running count instead of a time, so two activations never tie; activationHeir picks
        // the highest.
        find(hwnd)->activatedAt = ++s.activations;
        raiseTopLevel(hwnd);
        if (tellDisplay)
            notifyDisplay(hwnd, WindowChange::Activation);
        SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
        SendMessage(hwnd, WM_ACTIVATE, how, static_cast<LPARAM>(old));
    }
    return old;
}

} // namespace

HWND SetActiveWindow(HWND hwnd) { return activate(hwnd, WA_ACTIVE); }

HWND GetActiveWindow() { return state().active; }

HWND GetForegroundWindow() { return state().active; }

bool SetForegroundWindow(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return false;
    activate(hwnd, WA_ACTIVE);
    // Needed as well, because activate returns early, without raising, for a window that is
    // already active. The result is true even when a disabled window passed its activation on.
    BringWindowToTop(rootOf(hwnd));
    return true;
}

// Returns the previous holder, or 0 when there was none or the handle is bad. The new holder is
// stored before the old one hears WM_CAPTURECHANGED, and capturing the same window again sends
// nothing.
HWND SetCapture(HWND hwnd)
{
    InputState& s = state();
    if (hwnd && !IsWindow(hwnd))
        return 0;
    const HWND old = s.capture;
    s.capture = hwnd;
    if (old && old != hwnd && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
    return old;
}

bool ReleaseCapture()
{
    InputState& s = state();
    const HWND old = s.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no holder and
    // the calls do not go round in a circle.
    s.capture = 0;
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture() { return state().capture; }

bool TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || !IsWindow(track->hwndTrack))
        return false;
    InputState& s = state();
    if (track->dwFlags & TME_CANCEL) {
        if ((track->dwFlags & TME_LEAVE) && s.trackLeave == track->hwndTrack)
            s.trackLeave = 0;
        return true;
    }
    if (track->dwFlags & TME_LEAVE) {
        // The pointer is not over this window's client area, so there is no later leave to wait
        // for: the message is posted at once.
        if (s.hover != track->hwndTrack) {
            if (s.trackLeave == track->hwndTrack)
                s.trackLeave = 0;
            PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        } else {
            s.trackLeave = track->hwndTrack;
        }
    }
    return true;
}

// Nothing is loaded: a known standard shape is its own handle, and other values give 0.
HCURSOR LoadCursor(HCURSOR standard)
{
    switch (standard) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING:
    case IDC_HELP:
        return standard;
    default:
        return 0;
    }
}

// Gives 0 for an empty picture. The entry stays until DestroyCursor is called with the handle.
HCURSOR CreateCursor(const Surface& picture, int hotX, int hotY)
{
    if (picture.isNull())
        return 0;
    InputState& s = state();
    const HCURSOR handle = s.nextCursor++;
    s.cursors[handle] = {picture, {hotX, hotY}};
    return handle;
}

// Standard shapes have no entry in the table, so they are refused with false. A cursor still in
// use is replaced by the arrow, or the override lifted, before the display is told, so it is not
// left with a dead handle.
bool DestroyCursor(HCURSOR cursor)
{
    InputState& s = state();
    if (!s.cursors.erase(cursor))
        return false;
    if (s.cursor == cursor)
        s.cursor = IDC_ARROW;
    if (s.overrideCursor == cursor)
        s.overrideCursor = 0;
    updateShownCursor();
    return true;
}

// Also false for standard shapes, as pictures are kept just for cursors made by CreateCursor.
bool GetCursorPicture(HCURSOR cursor, Surface* picture, POINT* hotSpot)
{
    const auto it = state().cursors.find(cursor);
    if (it == state().cursors.end())
        return false;
    if (picture)
        *picture = it->second.picture;
    if (hotSpot)
        *hotSpot = it->second.hotSpot;
    return true;
}

// While an override is set this changes what GetCursor returns, but not the shape on screen.
HCURSOR SetCursor(HCURSOR cursor)
{
    InputState& s = state();
    const HCURSOR old = s.cursor;
    s.cursor = cursor;
    updateShownCursor();
    return old;
}

HCURSOR GetCursor() { return state().cursor; }

// The override wins over SetCursor until it is set to 0; the cursor set in the meantime then
// shows.
void SetOverrideCursor(HCURSOR cursor)
{
    state().overrideCursor = cursor;
    updateShownCursor();
}

HCURSOR GetOverrideCursor() { return state().overrideCursor; }

HCURSOR EffectiveCursor()
{
    const InputState& s = state();
    return s.overrideCursor ? s.overrideCursor : s.cursor;
}

bool GetCursorPos(POINT* point)
{
    if (!point)
        return false;
    *point = state().cursorPos;
    return true;
}

// Runs as a full mouse move, so hover, leave tracking and the move messages follow. The display is
// not asked to move its own pointer.
bool SetCursorPos(int x, int y)
{
    DeliverMouseMove({x, y});
    return true;
}

HWND WindowFromPoint(POINT screenPoint)
{
    LRESULT code = HTNOWHERE;
    return hitTest(screenPoint, &code);
}

// Unlike WindowFromPoint this sends no messages, looks at direct children only, and finds hidden
// and disabled ones too. A point outside the parent gives 0; one on its scroll-bar strips, or on
// no child, gives the parent.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint)
{
    WindowData* w = find(parent);
    if (!w)
        return 0;
    if (!RECT{0, 0, w->rect.width(), w->rect.height()}.contains(clientPoint))
        return 0;
    if (!clientRectOf(*w).contains(clientPoint))
        return parent;
    for (HWND child : w->children) {
        WindowData* c = find(child);
        if (c && c->rect.contains(clientPoint))
            return child;
    }
    return parent;
}

// A key held after its first press is 0x81 in the table and comes back as 0x8001, which is
// negative as a short, so callers can test the sign for "down" and bit 0 for "toggled".
short GetKeyState(int virtualKey)
{
    const std::uint8_t k = state().keys[static_cast<std::size_t>(virtualKey & 0xFF)];
    return static_cast<short>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the same table as GetKeyState, without the toggle bit.
short GetAsyncKeyState(int virtualKey)
{
    const std::uint8_t k = state().keys[static_cast<std::size_t>(virtualKey & 0xFF)];
    return static_cast<short>((k & 0x80) ? 0x8000 : 0);
}

UINT GetDoubleClickTime() { return state().doubleClickTime; }

bool SetDoubleClickTime(UINT milliseconds)
{
    // Zero restores the default of 500 milliseconds.
    state().doubleClickTime = milliseconds ? milliseconds : 500;
    return true;
}

void DeliverMouseMove(POINT screenPoint)
{
    InputState& s = state();
    // Recorded before the move loop or scroll track may take the event, so GetCursorPos stays
    // right while they run.
    s.cursorPos = screenPoint;
    if (detail::moveSizeMouseMove(screenPoint) || detail::scrollTrackMouseMove(screenPoint))
        return;
    LRESULT ht = HTNOWHERE;
    const HWND under = hitTest(screenPoint, &ht);
    // Hover means the client area alone; over a frame or title it is 0, so a tracked window hears
    // its leave there.
    s.hover = (under && ht == HTCLIENT) ? under : 0;
    endLeaveTracking(s.hover);
    // The holder gets the move in its own client coordinates, which may be negative or beyond its
    // size. WM_SETCURSOR is not sent, so the shape stays as it is during a drag.
    if (s.capture) {
        postMouse(s.capture, WM_MOUSEMOVE, 0, HTCLIENT, screenPoint);
        return;
    }
    if (!under)
        return;
    // Sent, so the shape is settled before the move is queued. A disabled window hears this too
    // but gets no move, and the handler may destroy the window, hence the check after it.
    SendMessage(under, WM_SETCURSOR, under, MAKELPARAM(static_cast<int>(ht), WM_MOUSEMOVE));
    if (IsWindow(under) && enabledChain(under))
        postMouse(under, WM_MOUSEMOVE, WM_NCMOUSEMOVE, ht, screenPoint);
}

namespace {

// Tells the watches whose pop-up does not hold `pressed` (0: another program).
void reportOutsidePress(HWND pressed)
{
    InputState& s = state();
    if (s.outsideWatches.empty())
        return;
    const HWND root = pressed ? rootOf(pressed) : 0;
    // The watches to tell are gathered first, because a callback may change the map while it is
    // being walked.
    std::vector<std::pair<int, HWND>> due;
    for (auto it = s.outsideWatches.begin(); it != s.outsideWatches.end();) {
        if (!IsWindow(it->second.popup)) {
            it = s.outsideWatches.erase(it);
            continue;
        }
        if (it->second.popup != root)
            due.emplace_back(it->first, it->second.popup);
        ++it;
    }
    // A report may end watches or start new ones: each is looked up afresh.
    for (const auto& [id, popup] : due) {
        auto it = s.outsideWatches.find(id);
        if (it == s.outsideWatches.end() || it->second.popup != popup)
            continue;
        // A copy, so that a callback which ends its own watch does not destroy the function it is
        // running in.
        const auto notify = it->second.notify;
        notify(pressed);
    }
}

} // namespace

// Takes top-level pop-ups only, since presses are compared by their root window. Ids start at 1,
// so 0 can stand for failure.
int WatchOutsidePress(HWND popup, std::function<void(HWND pressed)> notify)
{
    if (!notify || !IsWindow(popup) || rootOf(popup) != popup)
        return 0;
    InputState& s = state();
    const int id = ++s.lastOutsideWatch;
    s.outsideWatches[id] = {popup, std::move(notify)};
    return id;
}

void UnwatchOutsidePress(int id)
{
    state().outsideWatches.erase(id);
}

void DeliverMouseButton(MouseButton button, bool down, POINT screenPoint)
{
    InputState& s = state();
    s.cursorPos = screenPoint;
    // Done before the move loop or scroll track can take the event; otherwise a button released
    // during one would stay pressed in the table.
    setKey(buttonKey(button), down);
    if (detail::moveSizeMouseButton(button, down) || detail::scrollTrackMouseButton(button == MouseButton::Left, down, screenPoint))
        return;
    const int index = buttonIndex(button);
    // The ids run in threes (press, release, double click) for left, right and middle. The right
    // button's press is thus WM_LBUTTONDOWN + 3, its release + 4 and its double click + 5.
    const UINT clientDown = WM_LBUTTONDOWN + 3 * static_cast<UINT>(index);
    const UINT ncDown = WM_NCLBUTTONDOWN + 3 * static_cast<UINT>(index);

    if (down && !s.outsideWatches.empty()) {
        LRESULT code = HTCLIENT;
        const HWND under = s.capture ? s.capture : hitTest(screenPoint, &code);
        // Told before the press is delivered, so a pop-up can close first. The callbacks may
        // change capture and windows, so the target is worked out again below.
        reportOutsidePress(under);
    }
    HWND target = s.capture;
    LRESULT ht = HTCLIENT;
    if (!target) {
        target = hitTest(screenPoint, &ht);
        if (!target)
            return;
        if (down) {
            SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(static_cast<int>(ht), static_cast<int>(ht == HTCLIENT ? clientDown : ncDown)));
            if (!IsWindow(target))
                return;
            const HWND top = rootOf(target);
            // A disabled child was already skipped by the hit test, but a disabled top-level
            // window is still found, and its press ends here.
            if (!enabledChain(target)) {
                // A press on a window a modal box holds off brings the box forward.
                if (!IsWindowEnabled(top))
                    activate(top, WA_CLICKACTIVE);
                return;
            }
            if (top != s.active && !(find(top)->exStyle & WS_EX_NOACTIVATE)) {
                // The window under the pointer decides: MA_NOACTIVATE lets the click through
                // without activation, and the two "eat" answers drop the click, with or without
                // activating.
                const LRESULT how = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELPARAM(static_cast<int>(ht), static_cast<int>(clientDown)));
                if (how == MA_ACTIVATE || how == MA_ACTIVATEANDEAT)
                    activate(top, WA_CLICKACTIVE);
                if (how == MA_ACTIVATEANDEAT || how == MA_NOACTIVATEANDEAT)
                    return;
                // The activation ran handlers that may have closed the window.
                if (!IsWindow(target))
                    return;
            }
        } else if (!enabledChain(target)) {
            return;
        }
    }

    if (!down) {
        // Without capture a release goes to the window under the pointer, even if the press went
        // to another one. A control that must see both has to capture on the press.
        postMouse(target, clientDown + 1, ncDown + 1, ht, screenPoint);
        return;
    }
    // A second press close enough in time and place is a double click.
    bool isDouble = false;
    WindowData* w = find(target);
    // Four quick presses on one spot give press, double click, press, double click. Classes
    // without CS_DBLCLKS get plain presses throughout.
    if (w && (w->classStyle & CS_DBLCLKS) && !s.lastWasDouble && s.lastClickWindow == target && s.lastClickButton == index) {
        const std::int64_t elapsed = ClockMilliseconds() - s.lastClickTime;
        const int dx = std::abs(screenPoint.x - s.lastClickPos.x);
        const int dy = std::abs(screenPoint.y - s.lastClickPos.y);
        // The metric is the full width of the area, so half of it is allowed to each side: a width
        // of 4 accepts up to 2 pixels left or right.
        isDouble = elapsed >= 0 && elapsed <= static_cast<std::int64_t>(s.doubleClickTime) && dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
            && dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    }
    s.lastWasDouble = isDouble;
    s.lastClickWindow = target;
    s.lastClickButton = index;
    s.lastClickTime = ClockMilliseconds();
    s.lastClickPos = screenPoint;
    postMouse(target, isDouble ? clientDown + 2 : clientDown, isDouble ? ncDown + 2 : ncDown, ht, screenPoint);
}

void DeliverMouseWheel(int delta, POINT screenPoint)
{
    InputState& s = state();
    s.cursorPos = screenPoint;
    // The wheel goes to the focus wherever the pointer is; the window under the pointer gets it
    // only when nothing has the focus.
    HWND target = s.focus;
    if (!target) {
        LRESULT ht = HTNOWHERE;
        target = hitTest(screenPoint, &ht);
    }
    if (!target || !enabledChain(target))
        return;
    PostMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(mouseKeys()), delta), MAKELPARAM(screenPoint.x, screenPoint.y));
}

void DeliverKey(int virtualKey, bool down, const QString& text, std::optional<bool> repeat)
{
    InputState& s = state();
    // The display's own word on repeats wins; without it, a key already down in the table counts
    // as repeating.
    const bool wasDown = repeat.value_or((s.keys[static_cast<std::size_t>(virtualKey & 0xFF)] & 0x80) != 0);
    // A new press of a key still held here: its release went elsewhere.
    if (down && !wasDown)
        setKey(virtualKey, false);
    setKey(virtualKey, down);
    // The left and right variants also set the general code, which is the one the tests for Shift,
    // Ctrl and Alt here and in mouseKeys read.
    if (virtualKey == VK_SHIFT || virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
        setKey(VK_SHIFT, down);
    if (virtualKey == VK_CONTROL || virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
        setKey(VK_CONTROL, down);
    if (virtualKey == VK_MENU || virtualKey == VK_LMENU || virtualKey == VK_RMENU)
        setKey(VK_MENU, down);
    // The window is the focus when the message is taken from the queue: a
    // click queued before the key moves the focus first.
    const bool alt = (s.keys[VK_MENU] & 0x80) != 0 && !(s.keys[VK_CONTROL] & 0x80);
    // When Alt itself is released the table already shows it up, so `alt` is false; the second
    // test still makes the message WM_SYSKEYUP.
    const bool sys = alt || (virtualKey == VK_MENU && !down);
    // The low bits hold a repeat count of 1. Bit 29 says Alt is held, bit 30 that the key was down
    // before, and bit 31 that it is being released; a release sets both 30 and 31.
    LPARAM flags = 1;
    if (wasDown)
        flags |= LPARAM(1) << 30;
    if (!down)
        flags |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
    if (alt)
        flags |= LPARAM(1) << 29;
    if (down) {
        // One number for the key-down and the characters it types, which marks them as belonging
        // together.
        const std::uint64_t key = ++s.keyGroups;
        detail::postToKeyboardFocus(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(virtualKey), flags, key);
        // Ctrl with a letter types its control character (Ctrl+C 3, Ctrl+V
        // 22) where the display gave no text for it.
        const bool ctrl = (s.keys[VK_CONTROL] & 0x80) != 0 && !(s.keys[VK_MENU] & 0x80);
        if (text.isEmpty() && ctrl && virtualKey >= 'A' && virtualKey <= 'Z')
            detail::postToKeyboardFocus(WM_CHAR, static_cast<WPARAM>(virtualKey - 'A' + 1), flags, key);
        // One message for each UTF-16 unit, so a character beyond the basic plane arrives as two.
        for (const QChar c : text)
            detail::postToKeyboardFocus(sys ? WM_SYSCHAR : WM_CHAR, c.unicode(), flags, key);
    } else {
        detail::postToKeyboardFocus(sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(virtualKey), flags);
    }
}

// For text that comes without a key: only character messages are posted, and the key table stays
// as it was. All characters of one call share a key number.
void DeliverText(const QString& text)
{
    InputState& s = state();
    const std::uint64_t key = ++s.keyGroups;
    const bool alt = (s.keys[VK_MENU] & 0x80) != 0 && !(s.keys[VK_CONTROL] & 0x80);
    LPARAM flags = 1;
    if (alt)
        flags |= LPARAM(1) << 29;
    for (const QChar c : text)
        detail::postToKeyboardFocus(alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), flags, key);
}

// Brings the table in line with the modifiers the display reports, without posting messages or
// touching the toggle bits.
void DeliverModifiers(bool shift, bool control, bool alt)
{
    const struct {
        bool down;
        int keys[3];
    } modifiers[] = {{shift, {VK_SHIFT, VK_LSHIFT, VK_RSHIFT}}, {control, {VK_CONTROL, VK_LCONTROL, VK_RCONTROL}}, {alt, {VK_MENU, VK_LMENU, VK_RMENU}}};
    auto& keys = state().keys;
    for (const auto& m : modifiers) {
        if (m.down) {
            // The report does not say which side is held, so just the general code is set; a
            // modifier that is up clears all three codes.
            keys[m.keys[0]] |= 0x80;
            continue;
        }
        for (const int vk : m.keys)
            keys[static_cast<std::size_t>(vk)] &= static_cast<std::uint8_t>(~0x80);
    }
}

void DeliverActivation(HWND topLevel)
{
    if (topLevel && !IsWindow(topLevel))
        return;
    // Another program became active, which counts as a press outside each watched pop-up. It is
    // reported before the activation changes.
    if (!topLevel)
        reportOutsidePress(0);
    activate(topLevel, WA_ACTIVE, false);
}

// With nothing hovered, a window that asked for leave tracking hears WM_MOUSELEAVE now.
void DeliverPointerLeft()
{
    InputState& s = state();
    s.hover = 0;
    endLeaveTracking(0);
}

// Keeps GetCursorPos right while the pointer is away from the application's windows, and ends
// hovering as above.
void DeliverPointerElsewhere(POINT screenPoint)
{
    state().cursorPos = screenPoint;
    DeliverPointerLeft();
}

} // namespace plat

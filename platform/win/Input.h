#pragma once
// Input: focus and activation, mouse capture, mouse-leave tracking, cursors,
// the keyboard state, hit testing, and the entry points through which a
// display delivers pointer and key events.
//
// A delivered event becomes posted messages, as the system does it: the
// target window is found at delivery (capture first, then hit testing with
// WM_NCHITTEST), WM_SETCURSOR is sent at once, and the mouse or key message
// is posted. Double clicks need the class style CS_DBLCLKS: a second press of
// the same button on the same window within GetDoubleClickTime() and within
// SM_CXDOUBLECLK x SM_CYDOUBLECLK pixels becomes WM_xBUTTONDBLCLK.

#include <functional>
#include <optional>
#include <QString>

#include "platform/win/Types.h"

namespace plat {

class Surface;

// Focus: WM_KILLFOCUS to the old window (wParam: the new one), then
// WM_SETFOCUS to the new one (wParam: the old one). Focusing a window
// activates its top-level window first. Returns the previous focus window.
// A disabled or stale window cannot take the focus (0 returned, no change).
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Activation of top-level windows: WM_ACTIVATE (WA_INACTIVE to the old one,
// WA_ACTIVE or WA_CLICKACTIVE to the new one; lParam: the other window) and
// WM_ACTIVATEAPP when the application as a whole gains or loses activation.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
bool SetForegroundWindow(HWND hwnd);

// Capture: every mouse message goes to the capturing window.
// WM_CAPTURECHANGED goes to the window that loses it (lParam: the new one).
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

// Mouse-leave tracking: TME_LEAVE posts one WM_MOUSELEAVE when the pointer
// leaves the window (at once when it is not over it now); TME_CANCEL ends it.
struct TRACKMOUSEEVENT {
    DWORD dwFlags = 0;
    HWND hwndTrack = 0;
    DWORD dwHoverTime = 0;
};
bool TrackMouseEvent(TRACKMOUSEEVENT* track);

// Cursors: the standard shapes are their IDC_* numbers; CreateCursor makes
// one from a premultiplied BGRA picture with its hot spot.
HCURSOR LoadCursor(HCURSOR standard);
HCURSOR CreateCursor(const Surface& picture, int hotX, int hotY);
bool DestroyCursor(HCURSOR cursor);
// The picture and hot spot of a cursor made by CreateCursor (false for a standard shape).
bool GetCursorPicture(HCURSOR cursor, Surface* picture, POINT* hotSpot);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous one
HCURSOR GetCursor();
// One application-wide cursor above every window's own (the busy pointer of
// long operations); 0 removes it.
void SetOverrideCursor(HCURSOR cursor);
HCURSOR GetOverrideCursor();
// What the display should show now: the override cursor, else the current one.
HCURSOR EffectiveCursor();

bool GetCursorPos(POINT* point);
bool SetCursorPos(int x, int y);
// The deepest visible window at the screen point, after WM_NCHITTEST:
// disabled children and windows answering HTTRANSPARENT give the point to
// their parent; window regions count. 0 over no window.
HWND WindowFromPoint(POINT screenPoint);
// The direct child of `parent` at the client point, or `parent` itself.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// Keyboard state: bit 0x8000 pressed, bit 1 toggled.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);

// Double-click rules.
UINT GetDoubleClickTime();
bool SetDoubleClickTime(UINT milliseconds);

// ---- Presses outside a pop-up ----

// Reports every button press that lands outside the top-level window
// `popup`: on another window of the application (`pressed`, told before that
// window gets the press) or, when the application loses the activation (a
// press in another program on a real desktop), with `pressed` 0. A press on
// the pop-up itself or on its children is not reported. The watch ends with
// UnwatchOutsidePress or when the pop-up goes. Returns its id (0 for a window
// that is not top-level).
int WatchOutsidePress(HWND popup, std::function<void(HWND pressed)> notify);
void UnwatchOutsidePress(int id);

// ---- Delivery from a display (and from tests through the headless one) ----

enum class MouseButton { Left, Right, Middle };

// The pointer moved to the screen point.
void DeliverMouseMove(POINT screenPoint);
void DeliverMouseButton(MouseButton button, bool down, POINT screenPoint);
// One notch is WHEEL_DELTA; positive turns away from the user. Goes to the
// focus window (the window under the pointer when nothing has the focus).
void DeliverMouseWheel(int delta, POINT screenPoint);
// A key went down (repeats allowed) or up; `text` is what it types (WM_CHAR
// per UTF-16 unit, after WM_KEYDOWN). Goes to the focus window, else to the
// active window; with Alt held, WM_SYSKEYDOWN / WM_SYSCHAR / WM_SYSKEYUP.
// A down while the layer holds the key is a repeat unless the display says
// (`repeat`): the key's last release may have gone to a window that is not
// the layer's. A repeat and the release reach only the top-level window that
// took the key's press.
void DeliverKey(int virtualKey, bool down, const QString& text = QString(), std::optional<bool> repeat = std::nullopt);
// Text typed by a key that has no virtual-key code (".", "?", "ç" on most
// keyboards): WM_CHAR per UTF-16 unit (WM_SYSCHAR with Alt held) to the same
// window as DeliverKey, with no key-down or key-up.
void DeliverText(const QString& text);
// Which modifier keys (Shift, Ctrl, Alt) the display says are down now. A
// release the application never saw (let go while the keyboard was with
// another window, or with a window that was just destroyed) is forgotten,
// so later keys do not type as if the key were held. No message is sent.
void DeliverModifiers(bool shift, bool control, bool alt);
// The display activated or deactivated one of the application's top-level
// windows (0: the application lost activation). A disabled window passes
// the activation on to the window that holds it off.
void DeliverActivation(HWND topLevel);
// The pointer left every window of the application.
void DeliverPointerLeft();
// The pointer is at the screen point over none of the application's windows
// (on the tray icon, which the desktop draws): GetCursorPos tells it.
void DeliverPointerElsewhere(POINT screenPoint);

} // namespace plat

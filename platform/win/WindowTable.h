#pragma once
// Private to platform/win: the table of windows and the state the window
// layer's files share. Nothing outside this folder includes it.
//
// Rule for every file here: never keep a WindowData pointer across a call
// that can run a window procedure (SendMessage, a hook, a timer): the
// procedure may destroy the window. Look the handle up again afterwards.

#include <memory>
#include <map>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/gdi/Surface.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/Window.h"
#include "platform/gdi/Region.h"
#include "platform/win/RegionOps.h"
#include "platform/win/ScrollBars.h"

namespace plat::detail {

// One window scroll bar: its SCROLLINFO values. Shown while the window has
// its style bit (WS_HSCROLL / WS_VSCROLL).
struct ScrollBarData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    // Set while SIF_DISABLENOSCROLL keeps an unneeded bar shown (drawn disabled).
    bool disabled = false;
    // EnableScrollBar's ESB_DISABLE_* bits (3: both arrows off, the bar takes no presses).
    UINT arrowsDisabled = 0;
};

struct WindowData {
    HWND handle = 0;
    QString className;
    QString text;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT classStyle = 0;
    HCURSOR classCursor = 0;
    std::int64_t classBackground = -1;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    bool unicode = true;
    WNDPROC procedure;

    HWND parent = 0;             // WS_CHILD windows
    HWND owner = 0;              // top-level windows
    std::vector<HWND> children;  // top of the z-order first

    RECT rect;                   // parent client coordinates, or screen for top-level windows
    RECT restoreRect;            // before maximise or minimise
    bool restoreToMaximized = false; // minimised from the maximised state

    std::uint8_t alpha = 255;
    DWORD layeredFlags = 0;
    DWORD colorKey = 0;
    bool hasRegion = false;
    Region region;         // window coordinates
    bool hasHitRegion = false;
    Region hitRegion;      // where the pointer hits it, when not `region`

    // Painting: the part that needs WM_PAINT, client coordinates.
    Region updateRegion;
    bool eraseNeeded = false;
    bool redrawOff = false;      // WM_SETREDRAW FALSE: no painting until switched on
    std::uint64_t paintGeneration = 0;

    Surface surface;             // top-level windows only
    Surface icon;                // what the desktop shows for the window (null: none)
    std::uint64_t bigIcon = 0;   // HICONs of WM_SETICON, owned by whoever set them
    std::uint64_t smallIcon = 0;
    RECT surfaceDirty;           // drawn since the last present

    ScrollBarData scrollBars[2]; // SB_HORZ, SB_VERT
    // Draws the scroll-bar strips in place of the layer's look (empty: the layer's own).
    ScrollBarPainter scrollBarPainter;
    // SetProp's list, gone with the window.
    std::map<QString, LONG_PTR> properties;

    bool destroying = false;
    bool created = false;        // WM_CREATE has returned
    // When the window was last activated (a count; 0: never): of a disabled
    // window's owned windows, the last one active takes its activation.
    std::uint64_t activatedAt = 0;
};

struct WindowTable {
    std::unordered_map<HWND, std::unique_ptr<WindowData>> windows;
    std::vector<HWND> topLevels; // top of the z-order first
    std::map<QString, WindowClass> classes;
    HWND nextHandle = 0x10010;
};

WindowTable& table();
WindowData* find(HWND hwnd);
bool isTopLevel(const WindowData& w);
HWND rootOf(HWND hwnd);
// The client area in window coordinates: the window less its scroll-bar
// strips (right and bottom), so client (0, 0) is still the window's corner.
RECT clientRectOf(const WindowData& w);
// Screen position of the window's client (0, 0).
POINT clientOrigin(HWND hwnd);
// The window's client rectangle (or its whole rectangle, scroll-bar strips
// included) in its top-level window's coordinates, clipped by every
// ancestor's client area; empty when hidden.
RECT visibleRectInRoot(HWND hwnd, POINT* originInRoot, bool wholeWindow = false);
bool isOnUiThread();

// The live handles, readable from any thread (PostMessage checks them).
void markLive(HWND hwnd, bool live);
bool isLive(HWND hwnd);

// Keyboard messages are queued for the keyboard focus and reach the window
// that has it when they are taken from the queue (a click queued before them
// moves the focus first), as a thread's input queue is read. Messages of one
// `keyGroup` (not 0: a key-down and the characters it types) all go where
// the first of them goes, as translated characters follow their key-down.
void postToKeyboardFocus(UINT message, WPARAM wParam, LPARAM lParam, std::uint64_t keyGroup = 0);
// Where keyboard input goes now: the focus window, else the active window;
// 0 when there is neither (Input.cpp).
HWND keyboardTarget();

// Queue housekeeping done by the other files when a window goes away.
void dropPostedMessagesFor(HWND hwnd);
void killTimersOf(HWND hwnd);
void inputWindowDestroyed(HWND hwnd);
void inputWindowHidden(HWND hwnd);
void paintWindowDestroyed(HWND hwnd);
void setRedraw(HWND hwnd, bool on);

// Window scroll bars (ScrollBars.cpp): the strips drawn into the top-level
// surface, hit codes, the tracking of a press on a strip (fed by the input
// functions first, like the move/size loop), and the client size changing
// with the style bits.
void drawScrollBars(HWND hwnd);
LRESULT scrollBarHitTest(HWND hwnd, POINT screenPoint);
void scrollBarPressed(HWND hwnd, LRESULT hitCode, POINT screenPoint);
bool scrollTrackMouseMove(POINT screenPoint);
bool scrollTrackMouseButton(bool left, bool down, POINT screenPoint);
void scrollTrackReset();
// After a change of style bits: WM_SIZE with the new client size, repaint.
void scrollStripsChanged(HWND hwnd, DWORD oldStyle);

// Called by the loop: deliver due timers; deliver pending paints.
bool takeDueTimer(MSG* msg, HWND filter, bool remove);
bool takePendingPaint(MSG* msg, HWND filter, bool remove);
std::vector<HWND> pendingPaints();
void dispatchTimer(const MSG& msg);
// False once the timer of a taken WM_TIMER was killed.
bool timerStillSet(const MSG& msg);
LRESULT dispatchPaint(HWND hwnd);
void presentDirtySurfaces();

DisplayBackend& display();
// Keeps the display alive across a call that may run for long (its events).
std::shared_ptr<DisplayBackend> displayRef();
void notifyDisplay(HWND hwnd, WindowChange what);
// Puts a top-level window at the top of the z-order (below topmost windows
// when it is not one; its owned windows above it), telling nobody: the
// activation does so, as the desktop raises the window it activates.
void raiseTopLevel(HWND hwnd);

} // namespace plat::detail

#pragma once
// Windows as handles: creation and destruction, the parent/child tree in
// z-order, styles, fields, text, visibility and enabling, geometry, window
// procedures and synchronous messages.
//
// Every function here belongs to the one user-interface thread (only the
// posting functions of MessageLoop.h may be called from other threads). A
// handle that is 0, stale or unknown makes every function fail cleanly with
// its documented failure value (false, 0, an empty text or rectangle).
//
// Geometry: a child's position is in its parent's client coordinates, a
// top-level window's in screen coordinates. The layer draws no frames: a
// window's client area is the whole window (client (0,0) is the window's
// top-left corner); the qt display may add the desktop's own frame outside.

#include <vector>

#include <QString>

#include "platform/gdi/Surface.h"
#include "platform/win/Messages.h"
#include "platform/win/Types.h"
#include "platform/win/WindowStyles.h"

namespace plat {

// A window class: registered once by name, used by CreateWindowEx.
struct WindowClass {
    QString name;
    WindowProcFunction procedure;      // empty: DefWindowProc
    UINT style = 0;                    // CS_*: CS_DBLCLKS enables double clicks
    HCURSOR cursor = IDC_ARROW;        // set by DefWindowProc on WM_SETCURSOR; 0 = leave the cursor alone
    std::int64_t background = -1;      // 0x00BBGGRR filled by DefWindowProc on WM_ERASEBKGND; -1 = none
};

// Registers (or replaces) a class. False for an empty name.
bool RegisterClass(const WindowClass& windowClass);
bool UnregisterClass(const QString& name);
bool IsClassRegistered(const QString& name);

struct CreateWindowOptions {
    QString className;                 // must be registered unless `procedure` is given
    QString text;
    DWORD style = 0;                   // WS_CHILD windows need a parent
    DWORD exStyle = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    HWND parent = 0;                   // parent (WS_CHILD) or owner (top-level)
    LONG_PTR id = 0;                   // GWL_ID of a child
    WindowProcFunction procedure;      // replaces the class's procedure for this window
    void* createParams = nullptr;      // CREATESTRUCT::lpCreateParams
    bool unicode = true;               // IsWindowUnicode
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HWND hwndParent = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    QString name;
    QString className;
};

// lParam of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED.
struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

// lParam of WM_GETMINMAXINFO: a handler may change the maximised size and
// position and the tracking limits.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Sends WM_NCCREATE (false result: the window is destroyed, 0 returned) and
// WM_CREATE (-1: likewise), then WM_SIZE and WM_MOVE; a WS_VISIBLE window is
// then shown (WM_SHOWWINDOW, WM_WINDOWPOSCHANGED; a top-level window is
// activated). Returns the new handle or 0.
HWND CreateWindowEx(const CreateWindowOptions& options);

// Destroys the window, its owned windows and its children: WM_DESTROY goes to
// a window before its children, WM_NCDESTROY after them (the last message a
// window gets). Releases the capture and the focus held inside, kills its
// timers and drops its posted messages. False for a stale handle or a window
// already being destroyed.
bool DestroyWindow(HWND hwnd);

bool IsWindow(HWND hwnd);
bool IsWindowUnicode(HWND hwnd);
// The process id of the window's owner (always this process) and its thread.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
QString GetClassName(HWND hwnd);

// Tree and z-order: children are kept top first.
HWND GetParent(HWND hwnd);          // parent of a child, owner of a top-level window
// Returns the previous parent (GetDesktopWindow() for a top-level window), 0 on failure.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);    // GA_PARENT, GA_ROOT, GA_ROOTOWNER
HWND GetWindow(HWND hwnd, UINT command);    // GW_*
bool IsChild(HWND parent, HWND hwnd);       // any depth
// Top-level windows, top of the z-order first.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND parent); // direct children, top first
HWND GetDesktopWindow();                    // a fixed pseudo handle standing for the screen

// Fields: GWL_STYLE, GWL_EXSTYLE, GWL_ID, GWL_USERDATA. Setting returns the
// previous value (0 on failure). Style changes send WM_STYLECHANGING and
// WM_STYLECHANGED and are shown by the display.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLong(HWND hwnd, int index) { return GetWindowLongPtr(hwnd, index); }
inline LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) { return SetWindowLongPtr(hwnd, index, value); }

// The window procedure (the GWL_WNDPROC field). SetWindowProc installs a new
// procedure and returns the previous one (null on failure, and then nothing
// changes); the new procedure passes messages on with CallWindowProc. This is
// the one subclassing primitive of the layer.
WNDPROC GetWindowProc(HWND hwnd);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure);
// Calls `procedure` (a previous procedure); a null procedure gives DefWindowProc.
LRESULT CallWindowProc(const WNDPROC& procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default handling of every message (see the .cpp for the list).
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends a message straight to the window procedure and returns its result
// (0 for a stale handle). Re-entrant: a procedure may send again. From a
// thread other than the user-interface thread nothing is done and 0 returned.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Text (WM_SETTEXT / WM_GETTEXT through the procedure).
bool SetWindowText(HWND hwnd, const QString& text);
QString GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// Visibility and enabling.
bool ShowWindow(HWND hwnd, int command);    // returns whether it was visible before
bool IsWindowVisible(HWND hwnd);            // the window and all its ancestors
bool EnableWindow(HWND hwnd, bool enable);  // returns whether it was disabled before
bool IsWindowEnabled(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);

// Geometry.
bool GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
bool GetClientRect(HWND hwnd, RECT* rect);  // (0, 0, width, height)
bool ClientToScreen(HWND hwnd, POINT* point);
bool ScreenToClient(HWND hwnd, POINT* point);
// Maps points from one window's client coordinates to another's (0 = screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, int count);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
// Moves, sizes, reorders, shows or hides in one step: WM_WINDOWPOSCHANGING
// (may change the values), then WM_WINDOWPOSCHANGED, whose default handling
// sends WM_MOVE and WM_SIZE. HWND_TOPMOST / HWND_NOTOPMOST set and clear
// WS_EX_TOPMOST of a top-level window.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
bool BringWindowToTop(HWND hwnd);

// Layered windows: opacity 0-255 (LWA_ALPHA) of a WS_EX_LAYERED window.
bool SetLayeredWindowAttributes(HWND hwnd, DWORD colorKey, std::uint8_t alpha, DWORD flags);
bool GetLayeredWindowAttributes(HWND hwnd, DWORD* colorKey, std::uint8_t* alpha, DWORD* flags);

// The picture the desktop shows for a window in its title and task bar
// (a null surface: none). Kept on any window; only a top-level one's shows.
bool SetWindowIcon(HWND hwnd, const Surface& icon);
Surface GetWindowIcon(HWND hwnd);   // null for an unknown window or none set

// Asks the desktop to draw the user's attention to the window's top-level
// window (`invert` false: to stop). Returns whether it was the active window.
bool FlashWindow(HWND hwnd, bool invert);

// The menu bar of a window: the runtime's forms have none, so always 0.
inline std::uint64_t GetMenu(HWND) { return 0; }

// Screen facts from the display (headless: the default screen of
// platform/gdi/Screen.h unless a test sets another).
int GetSystemMetrics(int index);
// SPI_GETWORKAREA with a RECT* in `data`, SPI_GETNONCLIENTMETRICS with a
// NONCLIENTMETRICS* and SPI_GETWHEELSCROLLLINES with a UINT*
// (SystemParameters.h). False for anything else.
bool SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

} // namespace plat

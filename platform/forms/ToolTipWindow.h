#pragma once
// The layer's tool-tip window class, "tooltips_class32": a topmost popup
// that shows the text of the tool under the pointer once the pointer has
// rested there for the initial delay, and hides it after the auto-pop time,
// when the pointer leaves the tool, when a button is pressed over it or when
// the tool's text becomes empty. After a press the tip stays away until the
// pointer has left the tool.
//
// Tools are windows (TTF_IDISHWND): the tip learns where the pointer is from
// the tools' mouse messages, relayed by their owner (TTM_RELAYEVENT) or seen
// by subclassing the tool (TTF_SUBCLASS). A tracked tool (TTF_TRACK) takes
// no notice of the mouse: it shows at the point given with
// TTM_TRACKPOSITION from TTM_TRACKACTIVATE on, until deactivated or
// destroyed. TTS_BALLOON tips are balloons (a window region: a rounded body
// and a stem touching the point); a tip can carry a bold title with an icon
// (1 information, 2 warning, 3 error) and colours of its own. Tips never
// take the activation. A tip owned by a window (made with it as parent) is
// destroyed with that window's form.
//
// The forms runtime gives every form one such window for the extender's
// ToolTipText of its windowed controls (Form::toolTipTextChanged).

#include <cstdint>

#include <QString>

#include "platform/win/Messages.h"
#include "platform/win/Types.h"

namespace plat {

inline const QString TOOLTIPS_CLASS = QStringLiteral("tooltips_class32");

// Styles
constexpr DWORD TTS_ALWAYSTIP = 0x01;  // also over inactive windows (always so here)
constexpr DWORD TTS_NOPREFIX = 0x02;   // "&" is shown as it stands
constexpr DWORD TTS_BALLOON = 0x40;    // a balloon with a stem
// Tool flags
constexpr UINT TTF_IDISHWND = 0x0001;  // uId is the tool's window (the only kind here)
constexpr UINT TTF_CENTERTIP = 0x0002; // the tip centred under the tool
constexpr UINT TTF_SUBCLASS = 0x0010;  // the tip watches the tool's mouse messages itself
constexpr UINT TTF_TRACK = 0x0020;     // shown where and while the owner says (TTM_TRACK*)
constexpr UINT TTF_TRANSPARENT = 0x0100; // the mouse goes through the tip
// Messages
constexpr UINT TTM_ACTIVATE = WM_USER + 1;       // wParam: active
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;   // wParam: TTDT_*, lParam: milliseconds (-1: default)
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;     // lParam: const MSG*
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17; // wParam: on, lParam: const TOOLINFO* (hwnd, uId)
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18; // lParam: screen x in the low word, y in the high word (signed)
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19; // wParam: 0x00BBGGRR
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20; // wParam: 0x00BBGGRR
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_POP = WM_USER + 28;           // hides the tip now
constexpr UINT TTM_SETTITLE = WM_USER + 33;      // wParam: icon 0 to 3, lParam: const QString* (null: none)
constexpr UINT TTM_ADDTOOL = WM_USER + 50;       // lParam: const TOOLINFO*; an existing tool is replaced
constexpr UINT TTM_DELTOOL = WM_USER + 51;       // lParam: const TOOLINFO* (hwnd, uId)
constexpr UINT TTM_GETTEXT = WM_USER + 56;       // lParam: TOOLINFO* receiving the text
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57; // lParam: const TOOLINFO*
// Delay kinds
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

struct TOOLINFO {
    UINT uFlags = TTF_IDISHWND;
    HWND hwnd = 0;     // the window that owns the tool
    UINT_PTR uId = 0;  // the tool's window
    QString text;
};

// Registers the class (once); CreateWindowEx with TOOLTIPS_CLASS then makes
// a tip window, hidden until it has something to show.
void RegisterToolTipClass();

} // namespace plat

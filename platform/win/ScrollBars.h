#pragma once
// Window scroll bars: the strips a window with WS_VSCROLL or WS_HSCROLL has
// outside its client area (SM_CXVSCROLL / SM_CYHSCROLL = 17 pixels wide, at
// the right and the bottom; the client area shrinks by them). Each keeps a
// range, a page and a position. Pressing an arrow, a page area or the thumb
// sends WM_VSCROLL / WM_HSCROLL to the window (LOWORD of wParam the SB_*
// code, HIWORD the position for SB_THUMBTRACK and SB_THUMBPOSITION, lParam
// 0); arrows and page areas repeat on the layer's timers while held (first
// after 400 ms, then every 50 ms) and SB_ENDSCROLL closes every press. The
// window moves its own position with SetScrollInfo; the bar only reports.

#include <functional>

#include "platform/win/Painting.h"
#include "platform/win/Types.h"

namespace plat {

constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr int SB_LINEUP = 0;
constexpr int SB_LINELEFT = 0;
constexpr int SB_LINEDOWN = 1;
constexpr int SB_LINERIGHT = 1;
constexpr int SB_PAGEUP = 2;
constexpr int SB_PAGELEFT = 2;
constexpr int SB_PAGEDOWN = 3;
constexpr int SB_PAGERIGHT = 3;
constexpr int SB_THUMBPOSITION = 4;
constexpr int SB_THUMBTRACK = 5;
constexpr int SB_TOP = 6;
constexpr int SB_LEFT = 6;
constexpr int SB_BOTTOM = 7;
constexpr int SB_RIGHT = 7;
constexpr int SB_ENDSCROLL = 8;

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;

// Width of a vertical strip, height of a horizontal one.
constexpr int ScrollBarSize = 17;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// Sets the parts the mask names: the page is kept within 0..max-min+1 and
// the position within min..max-(page-1). A bar that is no longer needed
// (its page covers the range) is hidden, one needed again shown, unless
// SIF_DISABLENOSCROLL keeps it shown disabled; the window then hears
// WM_SIZE. Returns the position (0 for an unknown window or bar).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
// Fills the parts the mask names; SIF_TRACKPOS is the thumb's place while
// dragged (else the position). False for an unknown window or bar.
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
// Shows or hides SB_HORZ, SB_VERT or SB_BOTH (the style bits).
bool ShowScrollBar(HWND hwnd, int bar, bool show);

// EnableScrollBar: which arrows of SB_HORZ, SB_VERT or SB_BOTH take presses.
// A bar with both arrows off is drawn disabled and ignores presses.
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_LTUP = 1;
constexpr UINT ESB_DISABLE_RTDN = 2;
constexpr UINT ESB_DISABLE_BOTH = 3;
bool EnableScrollBar(HWND hwnd, int bar, UINT arrows);

// The flat scroll-bar functions of the common controls: the layer has one
// kind of window scroll bar, so these drive the same bars.
bool InitializeFlatSB(HWND hwnd);
bool FlatSB_ShowScrollBar(HWND hwnd, int bar, bool show);

// A window may draw its own bars: the layer then calls the painter for each
// shown strip, with the parts laid out in window coordinates (a bar without
// room for its thumb has empty page and thumb rectangles), in place of its
// own look. Hit testing and tracking stay the layer's.
enum class ScrollBarPart { None, ArrowBack, PageBack, Thumb, PageForward, ArrowForward };
struct ScrollBarLook {
    int bar = SB_VERT;
    bool enabled = false;
    ScrollBarPart pressed = ScrollBarPart::None;
    RECT strip, arrowBack, arrowForward, pageBack, pageForward, thumb;
};
using ScrollBarPainter = std::function<void(const PaintTarget& target, const ScrollBarLook& look)>;
// An empty painter gives the window the layer's look again. False for an unknown window.
bool SetScrollBarPainter(HWND hwnd, ScrollBarPainter painter);

} // namespace plat

#include "platform/win/Window.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/Gdi.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemMoveSize.h"
#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

namespace {

HCURSOR borderCursor(LRESULT hitTest)
{
    switch (hitTest) {
    case HTLEFT:
    case HTRIGHT:
        return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
        return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return IDC_SIZENESW;
    default:
        return IDC_ARROW;
    }
}

// Fills the pending update area with the class background, as GDI would
// (alpha byte 0).
bool eraseBackground(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w || w->classBackground < 0)
        return false;
    const auto c = static_cast<std::uint32_t>(w->classBackground);
    const std::uint32_t pixel = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    const Region area = w->updateRegion;
    PaintTarget target = GetWindowPaintTarget(hwnd);
    if (!target.surface)
        return true;
    for (const RECT& r : area.rects()) {
        Region piece = target.clip;
        regionIntersect(piece, r.translated(target.origin.x, target.origin.y));
        for (const RECT& p : piece.rects())
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x)
                    target.surface->setPixel(x, y, pixel);
    }
    return true;
}

} // namespace

// The default handling of messages:
// WM_NCCREATE, WM_NCACTIVATE, WM_QUERYENDSESSION and WM_QUERYOPEN true;
// WM_NCHITTEST HTCLIENT inside the window; WM_SETCURSOR
// asks the parent first, then sets the class cursor in the client area and
// the sizing shapes on borders; WM_MOUSEACTIVATE MA_ACTIVATE; WM_MOUSEWHEEL
// and WM_CONTEXTMENU go up to the parent; WM_CLOSE destroys the window;
// WM_SETREDRAW switches the collection of invalid areas off and on;
// WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH keep the text; WM_PAINT
// validates; WM_ERASEBKGND fills with the class background; WM_ACTIVATE
// focuses the activated window; WM_WINDOWPOSCHANGED sends WM_MOVE and
// WM_SIZE; WM_SYSCOMMAND and WM_NCLBUTTONDOWN / WM_NCLBUTTONDBLCLK on the
// caption or borders run the window states and the move/size loop;
// WM_SETICON keeps a large (ICON_BIG) and a small icon, returns the one it
// replaces and shows the large one as the window's picture; WM_GETICON
// gives them back (ICON_SMALL2: the small one, else the large one).
// Everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    switch (message) {
    case WM_NCCREATE:
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return 1;
    case WM_NCHITTEST: {
        RECT r;
        GetWindowRect(hwnd, &r);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!r.contains(p))
            return HTNOWHERE;
        return (w->style & (WS_VSCROLL | WS_HSCROLL)) ? scrollBarHitTest(hwnd, p) : HTCLIENT;
    }
    case WM_SETCURSOR: {
        if (!isTopLevel(*w) && w->parent) {
            if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam))
                return 1;
            w = find(hwnd);
            if (!w)
                return 0;
        }
        const LRESULT ht = static_cast<std::int16_t>(LOWORD(static_cast<std::uint64_t>(lParam)));
        if (ht == HTCLIENT) {
            if (w->classCursor)
                SetCursor(w->classCursor);
            return w->classCursor ? 1 : 0;
        }
        SetCursor(borderCursor(ht));
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        if (!isTopLevel(*w) && w->parent)
            return SendMessage(w->parent, message, wParam == 0 && message == WM_CONTEXTMENU ? hwnd : wParam, lParam);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SETREDRAW:
        setRedraw(hwnd, wParam != 0);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        notifyDisplay(hwnd, WindowChange::Text);
        return 1;
    case WM_GETTEXT:
        if (lParam)
            *reinterpret_cast<QString*>(lParam) = w->text;
        return w->text.size();
    case WM_GETTEXTLENGTH:
        return w->text.size();
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return eraseBackground(hwnd) ? 1 : 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) {
            const HWND focus = GetFocus();
            if (focus != hwnd && !IsChild(hwnd, focus))
                SetFocus(hwnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!pos)
            return 0;
        const DWORD style = w->style;
        if (!(pos->flags & SWP_NOMOVE))
            SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
        if (!(pos->flags & SWP_NOSIZE) && IsWindow(hwnd)) {
            const WPARAM kind = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
            // The client size: less the scroll-bar strips.
            const int v = (style & WS_VSCROLL) ? ScrollBarSize : 0, h = (style & WS_HSCROLL) ? ScrollBarSize : 0;
            SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(std::max(0, pos->cx - v), std::max(0, pos->cy - h)));
        }
        return 0;
    }
    case WM_SETICON: {
        const auto icon = static_cast<std::uint64_t>(lParam);
        std::uint64_t& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
        const std::uint64_t previous = slot;
        slot = icon;
        if (wParam == ICON_BIG)
            SetWindowIcon(hwnd, icon ? GetIconPicture(icon) : Surface());
        return static_cast<LRESULT>(previous);
    }
    case WM_GETICON:
        if (wParam == ICON_BIG)
            return static_cast<LRESULT>(w->bigIcon);
        if (wParam == ICON_SMALL2 && !w->smallIcon)
            return static_cast<LRESULT>(w->bigIcon);
        return static_cast<LRESULT>(w->smallIcon);
    case WM_SYSCOMMAND:
        return defaultSysCommand(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (static_cast<LRESULT>(wParam) == HTVSCROLL || static_cast<LRESULT>(wParam) == HTHSCROLL) {
            scrollBarPressed(hwnd, static_cast<LRESULT>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        return defaultNcLButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        // On a scroll bar a second click is one more press.
        if (static_cast<LRESULT>(wParam) == HTVSCROLL || static_cast<LRESULT>(wParam) == HTHSCROLL) {
            scrollBarPressed(hwnd, static_cast<LRESULT>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        }
        if (static_cast<LRESULT>(wParam) == HTCAPTION && isTopLevel(*w) && (w->style & WS_MAXIMIZEBOX))
            return defaultSysCommand(hwnd, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, 0);
        return 0;
    default:
        return 0;
    }
}

} // namespace plat

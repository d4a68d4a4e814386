#include "platform/forms/ToolTipWindow.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/forms/Control.h"
#include "platform/forms/Painter.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace plat {

namespace {

constexpr UINT_PTR InitialTimer = 1;
constexpr UINT_PTR AutoPopTimer = 2;
constexpr UINT_PTR WatchTimer = 3;
constexpr int WatchMilliseconds = 100;
constexpr int Padding = 4;

struct Tool {
    UINT flags = 0;
    QString text;
    WNDPROC previous; // set while the tip subclasses the tool
};

struct TipState {
    std::map<HWND, Tool> tools; // by the tool's window
    bool active = true;
    bool noPrefix = false;
    int initial = 500;
    int autoPop = 5000;
    HWND current = 0;    // relayed window under the pointer (a tool or not)
    bool shown = false;
    bool pressed = false; // a button went down over the current tool
    QString shownText;
    forms::FontRef font = forms::StdFont::create(QStringLiteral("Tahoma"), 8.25f);
};

std::map<HWND, std::shared_ptr<TipState>>& tips()
{
    static std::map<HWND, std::shared_ptr<TipState>> all;
    return all;
}

std::shared_ptr<TipState> stateOf(HWND tip)
{
    const auto it = tips().find(tip);
    return it == tips().end() ? nullptr : it->second;
}

void hide(HWND tip, TipState& s)
{
    KillTimer(tip, InitialTimer);
    KillTimer(tip, AutoPopTimer);
    if (!s.shown)
        return;
    s.shown = false;
    KillTimer(tip, WatchTimer);
    ShowWindow(tip, SW_HIDE);
}

void show(HWND tip, TipState& s)
{
    const auto it = s.tools.find(s.current);
    if (!s.active || it == s.tools.end() || it->second.text.isEmpty() || !IsWindowVisible(s.current))
        return;
    s.shownText = it->second.text;
    const QString shown = s.noPrefix ? s.shownText : forms::captionWithoutPrefix(s.shownText);
    const int width = forms::paint::textWidth(*s.font, shown) + 2 * Padding;
    const int height = forms::paint::lineHeight(*s.font) + 2 * Padding - 2;
    POINT at;
    GetCursorPos(&at);
    int x = at.x;
    int y = at.y + 20;
    if (it->second.flags & TTF_CENTERTIP) {
        RECT r;
        GetWindowRect(s.current, &r);
        x = r.left + (r.width() - width) / 2;
        y = r.bottom;
    }
    // Kept on the screen.
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    x = std::clamp(x, 0, std::max(0, screenW - width));
    if (y + height > screenH)
        y = std::max(0, at.y - height - 2);
    SetWindowPos(tip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    ShowWindow(tip, SW_SHOWNA);
    InvalidateRect(tip, nullptr, false);
    s.shown = true;
    SetTimer(tip, AutoPopTimer, static_cast<UINT>(s.autoPop));
    SetTimer(tip, WatchTimer, WatchMilliseconds);
}

// The pointer is over `tool` now (0: over no tool).
void pointerAt(HWND tip, TipState& s, HWND tool)
{
    if (tool == s.current)
        return;
    hide(tip, s);
    s.current = tool;
    s.pressed = false;
    const auto it = s.tools.find(tool);
    if (tool && it != s.tools.end() && !it->second.text.isEmpty() && s.active)
        SetTimer(tip, InitialTimer, static_cast<UINT>(s.initial));
}

void relay(HWND tip, TipState& s, const MSG& msg)
{
    const HWND tool = msg.hwnd;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (tool != s.current)
            pointerAt(tip, s, tool);
        break;
    case WM_MOUSELEAVE:
        if (msg.hwnd == s.current)
            pointerAt(tip, s, 0);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pointerAt(tip, s, tool);
        hide(tip, s);
        s.pressed = true;
        break;
    default:
        break;
    }
}

void subclassTool(HWND tip, HWND toolWindow, Tool& tool)
{
    if (!(tool.flags & TTF_SUBCLASS) || tool.previous)
        return;
    std::weak_ptr<TipState> weak = stateOf(tip);
    auto previous = std::make_shared<WNDPROC>();
    *previous = SetWindowProc(toolWindow, makeWindowProc([tip, weak, previous](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || m == WM_MOUSELEAVE) {
            if (auto s = weak.lock()) {
                MSG msg;
                msg.hwnd = h;
                msg.message = m;
                msg.wParam = w;
                msg.lParam = l;
                relay(tip, *s, msg);
            }
        }
        return CallWindowProc(*previous, h, m, w, l);
    }));
    tool.previous = *previous;
}

void unsubclassTool(HWND toolWindow, Tool& tool)
{
    if (tool.previous && IsWindow(toolWindow))
        SetWindowProc(toolWindow, tool.previous);
    tool.previous = {};
}

LRESULT tipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto s = std::make_shared<TipState>();
        if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam))
            s->noPrefix = (cs->style & TTS_NOPREFIX) != 0;
        tips()[hwnd] = s;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const std::shared_ptr<TipState> s = stateOf(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        for (auto& [window, tool] : s->tools)
            unsubclassTool(window, tool);
        tips().erase(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        forms::paint::paintWindow(hwnd, [&](forms::paint::Dc dc) {
            RECT r;
            GetClientRect(hwnd, &r);
            const forms::paint::Box all{0, 0, r.width(), r.height()};
            forms::paint::fillRect(dc, all, 0x80000000u | COLOR_INFOBK);
            forms::paint::frameRect(dc, all, 0x80000000u | COLOR_INFOTEXT);
            forms::paint::Box text{Padding, Padding - 1, r.width() - Padding, r.height() - 1};
            forms::paint::drawText(dc, s->shownText, text, forms::paint::DrawSingleLine | (s->noPrefix ? forms::paint::DrawNoPrefix : 0u),
                                   *s->font, 0x80000000u | COLOR_INFOTEXT);
        });
        return 0;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == InitialTimer) {
            KillTimer(hwnd, InitialTimer);
            POINT at;
            GetCursorPos(&at);
            if (!s->pressed && s->current && WindowFromPoint(at) == s->current)
                show(hwnd, *s);
        } else if (wParam == AutoPopTimer) {
            hide(hwnd, *s);
        } else if (wParam == WatchTimer) {
            POINT at;
            GetCursorPos(&at);
            if (WindowFromPoint(at) != s->current)
                pointerAt(hwnd, *s, 0);
        }
        return 0;
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active)
            hide(hwnd, *s);
        return 0;
    case TTM_SETDELAYTIME: {
        const int ms = static_cast<int>(static_cast<int16_t>(LOWORD(static_cast<uint64_t>(lParam))));
        const bool reset = ms < 0;
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC)
            s->initial = reset ? 500 : ms;
        if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC)
            s->autoPop = reset ? 5000 : (wParam == TTDT_AUTOMATIC ? ms * 10 : ms);
        return 0;
    }
    case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam))
            relay(hwnd, *s, *msg);
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s->tools.size());
    case TTM_POP:
        hide(hwnd, *s);
        return 0;
    case TTM_ADDTOOL:
    case TTM_UPDATETIPTEXT: {
        const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!info || !IsWindow(static_cast<HWND>(info->uId)))
            return 0;
        const HWND window = static_cast<HWND>(info->uId);
        const auto it = s->tools.find(window);
        if (message == TTM_UPDATETIPTEXT && it == s->tools.end())
            return 0;
        Tool& tool = s->tools[window];
        if (message == TTM_ADDTOOL) {
            if (tool.flags & TTF_SUBCLASS && !(info->uFlags & TTF_SUBCLASS))
                unsubclassTool(window, tool);
            tool.flags = info->uFlags;
            subclassTool(hwnd, window, tool);
        }
        tool.text = info->text;
        if (window == s->current) {
            if (tool.text.isEmpty()) {
                hide(hwnd, *s);
            } else if (s->shown) {
                show(hwnd, *s);
            } else if (!s->pressed) {
                SetTimer(hwnd, InitialTimer, static_cast<UINT>(s->initial));
            }
        }
        return 1;
    }
    case TTM_DELTOOL: {
        const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!info)
            return 0;
        const HWND window = static_cast<HWND>(info->uId);
        const auto it = s->tools.find(window);
        if (it == s->tools.end())
            return 0;
        unsubclassTool(window, it->second);
        s->tools.erase(it);
        if (window == s->current)
            hide(hwnd, *s);
        return 0;
    }
    case TTM_GETTEXT: {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        if (!info)
            return 0;
        const auto it = s->tools.find(static_cast<HWND>(info->uId));
        info->text = it == s->tools.end() ? QString() : it->second.text;
        return 0;
    }
    case WM_GETTEXT:
        if (auto* out = reinterpret_cast<QString*>(lParam))
            *out = s->shown ? s->shownText : QString();
        return s->shown ? s->shownText.size() : 0;
    case WM_GETTEXTLENGTH:
        return s->shown ? s->shownText.size() : 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

void RegisterToolTipClass()
{
    if (IsClassRegistered(TOOLTIPS_CLASS))
        return;
    WindowClass c;
    c.name = TOOLTIPS_CLASS;
    c.procedure = tipProcedure;
    c.cursor = 0;
    RegisterClass(c);
}

} // namespace plat

/*
 * Implements the tip window as a window procedure working on a TipState kept for each tip handle.
 * Mouse messages, relayed by the owner or caught by a subclassed tool, reach relay and pointerAt,
 * which note the window under the pointer and start the initial timer. When that fires, show lays
 * out, places and reveals the tip, and painting repeats the same layout. The auto-pop and watch
 * timers lead back to hide, while tracking shows and hides without the mouse path. The state lives
 * from WM_NCCREATE to WM_NCDESTROY.
 */
#include "platform/forms/ToolTipWindow.h"

#include <algorithm>
#include <map>
#include <memory>

#include "platform/forms/Control.h"
#include "platform/forms/ToolTipLook.h"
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
constexpr int BalloonPadding = 8;
constexpr int TitleGap = 4; // between the icon and the title, and under the title
// The high bit marks the low part as a system colour index rather than a colour, so the default
// look follows the system's tip colours.
constexpr uint32_t InfoText = 0x80000000u | COLOR_INFOTEXT;
constexpr uint32_t InfoBack = 0x80000000u | COLOR_INFOBK;

struct Tool {
    UINT flags = 0;
    QString text;
    WNDPROC previous; // set while the tip subclasses the tool
};

// Held by shared pointer: a message being handled keeps its own reference, while the procedures
// put on tools hold weak ones.
struct TipState {
    std::map<HWND, Tool> tools; // by the tool's window
    bool active = true;
    bool noPrefix = false;
    bool balloon = false;
    QString title;
    int titleIcon = 0;
    uint32_t textColour = InfoText;
    uint32_t backColour = InfoBack;
    // The tracked tool while TTM_TRACKACTIVATE has it shown; the mouse is
    // then of no concern.
    bool tracking = false;
    POINT trackAt{};
    // Set by show for balloons; painting reads the body's offset from it.
    tooltip::BalloonShape shape;
    int initial = 500;
    int autoPop = 5000;
    HWND current = 0;    // relayed window under the pointer (a tool or not)
    bool shown = false;
    bool pressed = false; // a button went down over the current tool
    QString shownText;
    forms::FontRef font = forms::StdFont::create(QStringLiteral("Tahoma"), 8.25f);
    forms::FontRef titleFont = boldFont();

    static forms::FontRef boldFont()
    {
        forms::FontRef f = forms::StdFont::create(QStringLiteral("Tahoma"), 8.25f);
        f->setBold(true);
        return f;
    }
    bool hasTitle() const { return !title.isEmpty() || (titleIcon >= 1 && titleIcon <= 3); }
};

// What a tip shows, laid out: the text's lines under the title line.
struct Content {
    QStringList lines;
    int width = 0;
    int textHeight = 0;
    int titleHeight = 0; // with the gap under it
};

// Measures shownText, so show has to set that first. Sizing and painting both call this, which
// keeps the window's size and the drawn lines in step.
Content layOut(const TipState& s)
{
    Content c;
    const QString shown = s.noPrefix ? s.shownText : forms::captionWithoutPrefix(s.shownText);
    c.lines = shown.split(QLatin1Char('\n'));
    const int lh = forms::paint::lineHeight(*s.font);
    for (const QString& line : c.lines)
        c.width = std::max(c.width, forms::paint::textWidth(*s.font, line));
    c.textHeight = lh * static_cast<int>(c.lines.size());
    if (s.hasTitle()) {
        const bool icon = s.titleIcon >= 1 && s.titleIcon <= 3;
        const int w = (icon ? tooltip::TitleIconSize + TitleGap : 0) + forms::paint::textWidth(*s.titleFont, s.title);
        c.width = std::max(c.width, w);
        // The taller of title and icon counts: a bold line of 13 beside a 16 pixel icon gives 16 +
        // 4 = 20.
        c.titleHeight = std::max(forms::paint::lineHeight(*s.titleFont), icon ? tooltip::TitleIconSize : 0) + TitleGap;
    }
    return c;
}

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
    // Both timers go even when nothing is shown, since a tip may still be waiting out its initial
    // delay. current and pressed stay as they are, so further moves over the same window do not
    // bring the tip back.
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
    // Also called for a tip already up, to lay it out anew after a change of text, title or
    // position. If a condition fails here, the window is left as it was.
    const auto it = s.tools.find(s.current);
    if (!s.active || it == s.tools.end() || it->second.text.isEmpty() || !IsWindowVisible(s.current))
        return;
    s.shownText = it->second.text;
    const Content c = layOut(s);
    const bool centred = (it->second.flags & TTF_CENTERTIP) != 0;
    POINT at;
    if (s.tracking) {
        at = s.trackAt;
    } else if (centred) {
        RECT r;
        GetWindowRect(s.current, &r);
        at = POINT{r.left + r.width() / 2, r.bottom};
    } else {
        GetCursorPos(&at);
        // Moves the tip below the cursor's hot spot; the upward placement further down takes the
        // 20 off again.
        at.y += 20;
    }
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (s.balloon) {
        s.shape = tooltip::placeBalloon(at, c.width + 2 * BalloonPadding, c.titleHeight + c.textHeight + 2 * BalloonPadding, screen,
                                        centred);
        const RECT& w = s.shape.window;
        SetWindowPos(tip, HWND_TOPMOST, w.left, w.top, w.width(), w.height(), SWP_NOACTIVATE);
        const Region outline = tooltip::balloonRegion(s.shape);
        SetWindowRgn(tip, &outline, false);
    } else {
        const int width = c.width + 2 * Padding;
        const int height = c.titleHeight + c.textHeight + 2 * Padding - 2;
        int x = centred && !s.tracking ? at.x - width / 2 : at.x;
        int y = at.y;
        // Kept on the screen.
        x = std::clamp(x, 0, std::max(0, screen.right - width));
        // No room below, so the tip goes above. With the cursor at y 750, at.y is 770; a height of
        // 19 on a screen 768 high gives y 729, ending 2 pixels above the cursor.
        if (y + height > screen.bottom)
            y = std::max(0, at.y - (s.tracking ? 0 : 20) - height - 2);
        SetWindowPos(tip, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE);
    }
    ShowWindow(tip, SW_SHOWNA);
    InvalidateRect(tip, nullptr, false);
    s.shown = true;
    // A tracked tip gets neither timer, as its owner decides when it goes.
    if (!s.tracking) {
        SetTimer(tip, AutoPopTimer, static_cast<UINT>(s.autoPop));
        SetTimer(tip, WatchTimer, WatchMilliseconds);
    }
}

void paintTip(HWND hwnd, TipState& s, forms::paint::Dc dc)
{
    RECT r;
    GetClientRect(hwnd, &r);
    const forms::paint::Box all{0, 0, r.width(), r.height()};
    forms::paint::fillRect(dc, all, s.backColour);
    const Content c = layOut(s);
    int x = Padding, y = Padding - 1;
    if (s.balloon) {
        // The border follows the window's own outline, just inside the
        // pixels the window clips its drawing to.
        Region outline;
        // A pixel is inside when it and its four neighbours belong to the region; the border is
        // the inside pixels that touch one that is not. On a straight left edge at x 0, pixel 0
        // fails because -1 is outside, so the line is drawn at x 1.
        if (GetWindowRgn(hwnd, &outline)) {
            auto inside = [&](int px, int py) {
                return outline.contains(px, py) && outline.contains(px - 1, py) && outline.contains(px + 1, py)
                    && outline.contains(px, py - 1) && outline.contains(px, py + 1);
            };
            for (int py = 0; py < r.height(); ++py)
                for (int px = 0; px < r.width(); ++px)
                    if (inside(px, py) && (!inside(px - 1, py) || !inside(px + 1, py) || !inside(px, py - 1) || !inside(px, py + 1)))
                        forms::paint::setPixel(dc, px, py, s.textColour);
        }
        // Counted from the body, not the window, so the stem's strip stays free: with the stem up
        // the body begins at 14 and the text at y 22.
        x = s.shape.body.left + BalloonPadding;
        y = s.shape.body.top + BalloonPadding;
    } else {
        forms::paint::frameRect(dc, all, s.textColour);
    }
    const unsigned prefix = s.noPrefix ? forms::paint::DrawNoPrefix : 0u;
    if (s.hasTitle()) {
        int tx = x;
        if (s.titleIcon >= 1 && s.titleIcon <= 3) {
            tooltip::drawTitleIcon(static_cast<HDC>(dc), x, y, s.titleIcon);
            tx += tooltip::TitleIconSize + TitleGap;
        }
        forms::paint::Box titleBox{tx, y, r.width() - Padding, y + c.titleHeight};
        forms::paint::drawText(dc, s.title, titleBox, forms::paint::DrawSingleLine | forms::paint::DrawNoPrefix, *s.titleFont,
                               s.textColour);
        y += c.titleHeight;
    }
    const int lh = forms::paint::lineHeight(*s.font);
    for (const QString& line : c.lines) {
        forms::paint::Box box{x, y, r.width() - x, y + lh + 1};
        // layOut has already taken out the prefix marks where they count, so any "&" left is drawn
        // as it stands.
        forms::paint::drawText(dc, line, box, forms::paint::DrawSingleLine | forms::paint::DrawNoPrefix | prefix, *s.font, s.textColour);
        y += lh;
    }
}

// The pointer is over `tool` now (0: over no tool).
void pointerAt(HWND tip, TipState& s, HWND tool)
{
    // Moves within the same window end here, so the delay runs from entering it and is not
    // restarted by each move.
    if (tool == s.current || s.tracking)
        return;
    hide(tip, s);
    // Noted even when the window is no tool, so that a return to the tool counts as entering it
    // again.
    s.current = tool;
    // The only place the press is forgotten, which keeps a clicked tool quiet until the pointer
    // has been elsewhere.
    s.pressed = false;
    const auto it = s.tools.find(tool);
    if (tool && it != s.tools.end() && !it->second.text.isEmpty() && s.active)
        SetTimer(tip, InitialTimer, static_cast<UINT>(s.initial));
}

void relay(HWND tip, TipState& s, const MSG& msg)
{
    if (s.tracking)
        return;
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
        // Must come first: for a window not yet current it clears pressed and may start the delay,
        // and the two lines after it undo both.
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
    // A tool that already has a saved procedure is not wrapped again; a second layer would relay
    // each mouse message twice.
    if (!(tool.flags & TTF_SUBCLASS) || tool.previous)
        return;
    // Weak, so the procedure left on the tool does not keep the tip's state alive; once the state
    // is gone, messages are just passed on.
    std::weak_ptr<TipState> weak = stateOf(tip);
    // The old procedure is known only when SetWindowProc returns, after the lambda is made. Both
    // share this cell, which is filled by the assignment.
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
        // Passed on whatever the relay did, so the tool still handles its own mouse messages.
        return CallWindowProc(*previous, h, m, w, l);
    }));
    tool.previous = *previous;
}

void unsubclassTool(HWND toolWindow, Tool& tool)
{
    // A tool's window may have been destroyed before the tip; then there is nothing to restore and
    // only the saved procedure is dropped.
    if (tool.previous && IsWindow(toolWindow))
        SetWindowProc(toolWindow, tool.previous);
    tool.previous = {};
}

LRESULT tipProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto s = std::make_shared<TipState>();
        if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam))
        {
            // The styles are read here once; changing them on a living tip has no effect on its
            // state.
            s->noPrefix = (cs->style & TTS_NOPREFIX) != 0;
            s->balloon = (cs->style & TTS_BALLOON) != 0;
        }
        tips()[hwnd] = s;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    // This copy keeps the state alive to the end of the call, even when WM_NCDESTROY erases the
    // map's entry.
    const std::shared_ptr<TipState> s = stateOf(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY:
        // The tools outlive the tip in general, so each gets its own procedure back before the
        // state goes.
        for (auto& [window, tool] : s->tools)
            unsubclassTool(window, tool);
        tips().erase(hwnd);
        return 0;
    case WM_ERASEBKGND:
        // Reported as erased, because painting fills the whole client area itself.
        return 1;
    case WM_PAINT:
        forms::paint::paintWindow(hwnd, [&](forms::paint::Dc dc) { paintTip(hwnd, *s, dc); });
        return 0;
    case WM_NCHITTEST:
        // Lets hit testing look through the tip to the window beneath; a tip that caught the
        // pointer would seem like a move off the tool.
        return HTTRANSPARENT;
    case WM_TIMER:
        if (wParam == InitialTimer) {
            // Window timers repeat, so this one is ended by hand to fire once.
            KillTimer(hwnd, InitialTimer);
            POINT at;
            GetCursorPos(&at);
            // The pointer may have moved off during the delay without a message reaching the tip,
            // so its position is checked again.
            if (!s->pressed && s->current && WindowFromPoint(at) == s->current)
                show(hwnd, *s);
        } else if (wParam == AutoPopTimer) {
            hide(hwnd, *s);
        } else if (wParam == WatchTimer) {
            POINT at;
            GetCursorPos(&at);
            // Catches a pointer that left without WM_MOUSELEAVE or a move relayed from another
            // window, within about 100 milliseconds.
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
        // Only the signed low word counts, so the longest delay is 32767 and a negative value
        // restores the default. TTDT_AUTOMATIC with 500 sets 500 for the initial delay and 5000
        // for auto-pop.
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
    case TTM_SETTITLE:
        s->titleIcon = static_cast<int>(wParam);
        // The string is copied, so the sender's may go after the call. A visible tip is shown
        // again because the title changes its size.
        s->title = lParam ? *reinterpret_cast<const QString*>(lParam) : QString();
        if (s->shown)
            show(hwnd, *s);
        return 1;
    // The mask drops the high byte, so a value set here is taken as a plain colour and never as a
    // system colour index.
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR:
        (message == TTM_SETTIPBKCOLOR ? s->backColour : s->textColour) = static_cast<uint32_t>(wParam) & 0x00FFFFFFu;
        InvalidateRect(hwnd, nullptr, false);
        return 0;
    case TTM_TRACKPOSITION:
        s->trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (s->tracking && s->shown)
            show(hwnd, *s);
        return 0;
    case TTM_TRACKACTIVATE: {
        const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!info)
            return 0;
        const HWND window = static_cast<HWND>(info->uId);
        const auto it = s->tools.find(window);
        if (it == s->tools.end() || !(it->second.flags & TTF_TRACK))
            return 0;
        if (wParam) {
            // Ends a tip the mouse brought up, along with its timers, which would otherwise hide
            // the tracked one.
            hide(hwnd, *s);
            s->tracking = true;
            s->current = window;
            show(hwnd, *s);
        } else if (s->tracking && s->current == window) {
            // Reached only for the tool being tracked; switching off another one changes nothing.
            // With current at 0, the next mouse move over a tool counts as entering it.
            hide(hwnd, *s);
            s->tracking = false;
            s->current = 0;
        }
        return 0;
    }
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
        // An update needs a known tool, while adding makes the entry or overwrites the one there.
        if (message == TTM_UPDATETIPTEXT && it == s->tools.end())
            return 0;
        Tool& tool = s->tools[window];
        if (message == TTM_ADDTOOL) {
            // Compared before the flags are overwritten: a tool added again without TTF_SUBCLASS
            // gets its procedure back. One that keeps the flag stays wrapped as it is.
            if (tool.flags & TTF_SUBCLASS && !(info->uFlags & TTF_SUBCLASS))
                unsubclassTool(window, tool);
            tool.flags = info->uFlags;
            subclassTool(hwnd, window, tool);
        }
        tool.text = info->text;
        // The pointer may already rest on this tool, and then no entering will start the delay. So
        // empty text hides the tip, a visible tip is laid out anew, and otherwise the delay starts
        // here unless a button was pressed.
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
        // Before the erase, which would destroy the saved procedure.
        unsubclassTool(window, it->second);
        s->tools.erase(it);
        // current keeps the window, so adding the tool again meets the check for the current tool
        // above.
        if (window == s->current) {
            hide(hwnd, *s);
            s->tracking = false;
        }
        return 0;
    }
    case TTM_GETTEXT: {
        auto* info = reinterpret_cast<TOOLINFO*>(lParam);
        if (!info)
            return 0;
        const auto it = s->tools.find(static_cast<HWND>(info->uId));
        // An unknown tool yields an empty text; the result is 0 in either case.
        info->text = it == s->tools.end() ? QString() : it->second.text;
        return 0;
    }
    case WM_GETTEXT:
        // lParam points to a QString here, not to a character buffer. A hidden tip reports empty
        // text, and a visible one its text with the "&" marks still in it.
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
    // Makes repeated calls harmless, so callers need not keep track of the registration.
    if (IsClassRegistered(TOOLTIPS_CLASS))
        return;
    WindowClass c;
    c.name = TOOLTIPS_CLASS;
    c.procedure = tipProcedure;
    c.cursor = 0;
    RegisterClass(c);
}

} // namespace plat

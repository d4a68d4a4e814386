/*
 * Lays out, paints and tracks the scroll bars that lie along a window's right and bottom edges,
 * and keeps the range, page and position behind them. Painting, hit testing and dragging work from
 * the same computed layout, so what is drawn is also what takes the press. A press fills one
 * shared tracking state; later pointer moves, repeat ticks and the button release read it until
 * the press ends. Handlers and custom painters run in the middle of these steps and may destroy
 * the window, so the code looks the window up again before going on. Changes that show or hide a
 * bar go through one routine that resizes the client area and repaints.
 */
#include "platform/win/ScrollBars.h"

#include <algorithm>

#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

namespace {

// A timer id of the layer's own on the tracked window.
constexpr UINT_PTR RepeatTimerId = 0x5C0110u;
constexpr UINT FirstRepeatMs = 400;
constexpr UINT RepeatMs = 50;
// Keeps the thumb large enough to grab when the page is tiny beside the range: a page of 10 in
// 0..10000 on a 200 pixel track rounds to 0 and becomes 8.
constexpr int MinThumb = 8;

using Part = ScrollBarPart;

DWORD styleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

bool shown(const WindowData& w, int bar) { return (w.style & styleBit(bar)) != 0; }

// Positions the bar can take: min .. max-(page-1); none beyond min when 0.
int spanOf(const ScrollBarData& s)
{
    // A page of 0 and a page of 1 both leave max reachable. With 0..99 and a page of 20 the last
    // position is 99 - 19 = 80. The sums are 64-bit because max - min can exceed an int.
    const long long last = static_cast<long long>(s.max) - std::max<long long>(static_cast<long long>(s.page) - 1, 0);
    return static_cast<int>(std::clamp<long long>(last - s.min, 0, INT32_MAX));
}

int lastPos(const ScrollBarData& s) { return s.min + spanOf(s); }

// Scales a by b/c, rounding to nearest for values that are not negative; a zero divisor gives 0.
// The product is formed in 64 bits before the division.
int mulDiv(long long a, long long b, long long c) { return c == 0 ? 0 : static_cast<int>((a * b + c / 2) / c); }

// A bar's layout along its length, in window coordinates.
struct Geometry {
    // The strip is in window coordinates, while the offsets below run from the strip's start, so
    // one set of numbers serves both directions.
    RECT strip;
    bool vertical = true;
    int length = 0;      // of the strip
    int arrow = 0;       // each arrow box
    int trackLength = 0; // between the arrows
    bool enabled = false;
    bool hasThumb = false;
    int thumbStart = 0;  // from the strip's start
    int thumbLength = 0;
};

RECT stripRect(const WindowData& w, int bar)
{
    // Where both bars are shown each strip stops short of the other, which leaves a corner square
    // belonging to neither; drawScrollBars fills it. The max calls keep a window smaller than a
    // strip from giving negative sides.
    const int width = w.rect.width(), height = w.rect.height();
    const int v = shown(w, SB_VERT) ? ScrollBarSize : 0;
    const int h = shown(w, SB_HORZ) ? ScrollBarSize : 0;
    if (bar == SB_VERT)
        return RECT{std::max(0, width - ScrollBarSize), 0, width, std::max(0, height - h)};
    return RECT{0, std::max(0, height - ScrollBarSize), std::max(0, width - v), height};
}

// Computes the whole layout for a given position. The caller passes the position because a dragged
// thumb is drawn at trackPos while the stored pos waits for the window to change it. Example: a
// 234 pixel strip has 17 pixel arrows and a 200 pixel track; with 0..99, page 20 and position 40
// the thumb is 200 * 20 / 100 = 40 long and starts at 17 + 40 * 160 / 80 = 97.
Geometry geometry(const WindowData& w, int bar, int positionShown)
{
    const ScrollBarData& s = w.scrollBars[bar];
    Geometry g;
    g.strip = stripRect(w, bar);
    g.vertical = bar == SB_VERT;
    g.length = g.vertical ? g.strip.height() : g.strip.width();
    // On a strip shorter than two full arrows they share the length: 20 pixels give two arrows of
    // 10 and no track.
    g.arrow = std::min(ScrollBarSize, g.length / 2);
    g.trackLength = std::max(0, g.length - 2 * g.arrow);
    const int span = spanOf(s);
    g.enabled = span > 0 && !s.disabled && (s.arrowsDisabled & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
    if (!g.enabled)
        return g;
    // The thumb takes the page's share of the range; without a page it has a fixed length.
    g.thumbLength = s.page ? mulDiv(g.trackLength, s.page, static_cast<long long>(s.max) - s.min + 1) : ScrollBarSize;
    g.thumbLength = std::max(g.thumbLength, MinThumb);
    // A track too short for the thumb has none, and partAt then finds nothing between the arrows.
    g.hasThumb = g.thumbLength <= g.trackLength;
    // The thumb's start can move only over the track less its own length, so the last position
    // puts its end exactly against the forward arrow. The divisor span is above 0 here, since an
    // enabled bar needs that.
    if (g.hasThumb)
        g.thumbStart = g.arrow + mulDiv(std::clamp(positionShown, s.min, s.min + span) - s.min, g.trackLength - g.thumbLength, span);
    return g;
}

// Maps an offset along the strip to a part. Each part includes its first pixel and excludes its
// end, so neighbours never overlap: with a thumb at 97 of length 40, 96 is PageBack, 97 and 136
// are Thumb, 137 is PageForward. The arrows are tested before the thumb, so they are found even
// when there is no room for one.
Part partAt(const Geometry& g, int along)
{
    if (along < 0 || along >= g.length)
        return Part::None;
    if (along < g.arrow)
        return Part::ArrowBack;
    if (along >= g.length - g.arrow)
        return Part::ArrowForward;
    if (!g.hasThumb)
        return Part::None;
    if (along < g.thumbStart)
        return Part::PageBack;
    if (along >= g.thumbStart + g.thumbLength)
        return Part::PageForward;
    return Part::Thumb;
}

// The line and page codes have the same values for left and right as for up and down, so one
// mapping serves both bars. Callers pass arrows and page areas; the thumb sends its own codes.
int codeOf(Part part)
{
    switch (part) {
    case Part::ArrowBack: return SB_LINEUP;
    case Part::ArrowForward: return SB_LINEDOWN;
    case Part::PageBack: return SB_PAGEUP;
    case Part::PageForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

struct TrackState {
    bool active = false;
    HWND hwnd = 0;
    int bar = SB_VERT;
    Part part = Part::None;
    // Kept constant through a drag so that the thumb does not jump to put its start under the
    // pointer.
    int grab = 0;        // pointer offset into the thumb
    POINT point;         // last pointer position, screen
};

// One state for all windows: while it is active a press on another bar is refused, and the window
// it names may already be gone, so users check the handle first.
TrackState g_track;

bool tracking(HWND hwnd, int bar) { return g_track.active && g_track.hwnd == hwnd && g_track.bar == bar; }

// Pointer position along the bar, from the strip's start.
int alongBar(HWND hwnd, const Geometry& g, POINT screenPoint)
{
    POINT p = screenPoint;
    ScreenToClient(hwnd, &p);
    return g.vertical ? p.y - g.strip.top : p.x - g.strip.left;
}

void sendScroll(HWND hwnd, int bar, int code, int position = 0)
{
    SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position), 0);
}

// ---- Drawing ----

constexpr uint32_t TrackColor = 0xF0F0F0;
constexpr uint32_t PressedColor = 0xDADADA;
constexpr uint32_t ThumbColor = 0xCDCDCD;
constexpr uint32_t ThumbPressedColor = 0xA6A6A6;
constexpr uint32_t GlyphColor = 0x606060;
constexpr uint32_t GlyphDisabledColor = 0xBFBFBF;

class StripPainter {
public:
    StripPainter(const PaintTarget& target) : m_target(target) {}

    // Window coordinates.
    void fill(RECT r, uint32_t color)
    {
        // Cutting the shape to the target's clip keeps the strips off child windows and covering
        // siblings, and limits setPixel to the area the window may draw on.
        Region area = m_target.clip;
        regionIntersect(area, r.translated(m_target.origin.x, m_target.origin.y));
        for (const RECT& p : area.rects())
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x)
                    m_target.surface->setPixel(x, y, color);
    }

    // A small triangle pointing back (up or left) or forward in the box.
    void arrow(RECT box, bool vertical, bool forward, uint32_t color)
    {
        const int cx = box.left + box.width() / 2, cy = box.top + box.height() / 2;
        for (int i = 0; i < 4; ++i) {
            // Row i is 2 * i + 1 pixels wide, so the rows measure 1, 3, 5 and 7. Forward places
            // them at offsets 1, 0, -1, -2 from the centre and back at -2, -1, 0, 1, which puts
            // the single-pixel tip on the side the arrow points to.
            const int row = forward ? 1 - i : i - 2; // offset of this row from the centre
            const int half = i;
            if (vertical)
                fill(RECT{cx - half, cy + row, cx + half + 1, cy + row + 1}, color);
            else
                fill(RECT{cx + row, cy - half, cx + row + 1, cy + half + 1}, color);
        }
    }

private:
    // Held by reference: the target must outlive the painter.
    const PaintTarget& m_target;
};

// The parts of a shown bar as a window's own painter gets them.
ScrollBarLook lookOf(const WindowData& w, int bar)
{
    const ScrollBarData& s = w.scrollBars[bar];
    // While the thumb is dragged it is shown where the pointer has taken it, even if the window
    // ignores SB_THUMBTRACK and leaves pos alone.
    const bool dragging = tracking(w.handle, bar) && g_track.part == Part::Thumb;
    const Geometry g = geometry(w, bar, dragging ? s.trackPos : s.pos);
    auto span = [&](int from, int to) {
        return g.vertical ? RECT{g.strip.left, g.strip.top + from, g.strip.right, g.strip.top + to}
                          : RECT{g.strip.left + from, g.strip.top, g.strip.left + to, g.strip.bottom};
    };
    ScrollBarLook look;
    look.bar = bar;
    look.enabled = g.enabled;
    look.pressed = tracking(w.handle, bar) ? g_track.part : Part::None;
    look.strip = g.strip;
    look.arrowBack = span(0, g.arrow);
    look.arrowForward = span(g.length - g.arrow, g.length);
    if (g.hasThumb) {
        look.pageBack = span(g.arrow, g.thumbStart);
        look.thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
        look.pageForward = span(g.thumbStart + g.thumbLength, g.length - g.arrow);
    }
    return look;
}

void drawBar(StripPainter& painter, const WindowData& w, int bar)
{
    const ScrollBarData& s = w.scrollBars[bar];
    const bool dragging = tracking(w.handle, bar) && g_track.part == Part::Thumb;
    const Geometry g = geometry(w, bar, dragging ? s.trackPos : s.pos);
    if (g.strip.isEmpty())
        return;
    painter.fill(g.strip, TrackColor);
    auto span = [&](int from, int to) {
        return g.vertical ? RECT{g.strip.left, g.strip.top + from, g.strip.right, g.strip.top + to}
                          : RECT{g.strip.left + from, g.strip.top, g.strip.left + to, g.strip.bottom};
    };
    const Part pressed = tracking(w.handle, bar) ? g_track.part : Part::None;
    const RECT back = span(0, g.arrow), forward = span(g.length - g.arrow, g.length);
    if (pressed == Part::ArrowBack)
        painter.fill(back, PressedColor);
    if (pressed == Part::ArrowForward)
        painter.fill(forward, PressedColor);
    if (g.hasThumb) {
        if (pressed == Part::PageBack)
            painter.fill(span(g.arrow, g.thumbStart), PressedColor);
        if (pressed == Part::PageForward)
            painter.fill(span(g.thumbStart + g.thumbLength, g.length - g.arrow), PressedColor);
        RECT thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
        // The thumb is inset by 2 pixels on each side across the bar, 13 of 17 pixels wide, but
        // not along it, so its painted ends agree with those partAt tests.
        thumb = g.vertical ? RECT{thumb.left + 2, thumb.top, thumb.right - 2, thumb.bottom}
                           : RECT{thumb.left, thumb.top + 2, thumb.right, thumb.bottom - 2};
        painter.fill(thumb, pressed == Part::Thumb ? ThumbPressedColor : ThumbColor);
    }
    const uint32_t glyph = g.enabled ? GlyphColor : GlyphDisabledColor;
    painter.arrow(back, g.vertical, false, glyph);
    painter.arrow(forward, g.vertical, true, glyph);
}

void repeatTick(HWND hwnd);

void armRepeat(HWND hwnd, UINT ms)
{
    SetTimer(hwnd, RepeatTimerId, ms, [](HWND h, UINT, UINT_PTR, DWORD) { repeatTick(h); });
}

void endTracking()
{
    // The handle is copied before the state is cleared, and the state is cleared before the
    // redraw, so the bar is drawn without a pressed part.
    const HWND hwnd = g_track.hwnd;
    g_track = TrackState();
    if (IsWindow(hwnd)) {
        KillTimer(hwnd, RepeatTimerId);
        drawScrollBars(hwnd);
    }
}

// Arrows repeat while the pointer stays on them; a page area repeats until
// the thumb reaches the pointer.
void repeatTick(HWND hwnd)
{
    if (!g_track.active || g_track.hwnd != hwnd || g_track.part == Part::Thumb)
        return;
    WindowData* w = find(hwnd);
    if (!w || !shown(*w, g_track.bar)) {
        endTracking();
        return;
    }
    const int bar = g_track.bar;
    const Geometry g = geometry(*w, bar, w->scrollBars[bar].pos);
    // Armed before the message goes out: if the handler ends the tracking, endTracking kills this
    // timer, whereas arming afterwards would start it again. It also keeps ticking while the
    // pointer is off the part, so the repeat resumes when the pointer returns.
    armRepeat(hwnd, RepeatMs);
    // The layout uses the current pos, so once paging has brought the thumb under the pointer the
    // part is Thumb, no longer the page area, and the sending stops.
    if (partAt(g, alongBar(hwnd, g, g_track.point)) != g_track.part)
        return;
    sendScroll(hwnd, bar, codeOf(g_track.part));
    drawScrollBars(hwnd);
}

} // namespace

// ---- Shared with the other files of the layer ----

RECT detail::clientRectOf(const WindowData& w)
{
    // Each shown strip takes its width from the opposite dimension: a 300 x 200 window with both
    // bars has a 283 x 183 client area, and one smaller than its strips has an empty one.
    const int v = shown(w, SB_VERT) ? ScrollBarSize : 0;
    const int h = shown(w, SB_HORZ) ? ScrollBarSize : 0;
    return RECT{0, 0, std::max(0, w.rect.width() - v), std::max(0, w.rect.height() - h)};
}

void detail::drawScrollBars(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w || !(w->style & (WS_VSCROLL | WS_HSCROLL)))
        return;
    const PaintTarget target = GetWindowFrameTarget(hwnd);
    if (!target.surface)
        return;
    StripPainter painter(target);
    RECT drawn;
    // A copy, so the function being called stays alive if it sets another painter on the window.
    const ScrollBarPainter own = w->scrollBarPainter;
    for (int bar : {SB_HORZ, SB_VERT}) {
        if (!shown(*w, bar))
            continue;
        drawn = drawn.united(stripRect(*w, bar));
        if (!own) {
            drawBar(painter, *w, bar);
            continue;
        }
        const ScrollBarLook look = lookOf(*w, bar);
        if (!look.strip.isEmpty())
            own(target, look);
        // The painter may have ended the window.
        w = find(hwnd);
        if (!w)
            return;
    }
    if (shown(*w, SB_HORZ) && shown(*w, SB_VERT)) {
        const RECT corner{std::max(0, w->rect.width() - ScrollBarSize), std::max(0, w->rect.height() - ScrollBarSize),
                          w->rect.width(), w->rect.height()};
        painter.fill(corner, TrackColor);
        drawn = drawn.united(corner);
    }
    // The strips were drawn into the top-level window's surface, so the changed area is recorded
    // there, shifted from window to surface coordinates.
    if (WindowData* root = find(rootOf(hwnd)))
        root->surfaceDirty = root->surfaceDirty.united(drawn.translated(target.origin.x, target.origin.y));
}

LRESULT detail::scrollBarHitTest(HWND hwnd, POINT screenPoint)
{
    WindowData* w = find(hwnd);
    if (!w)
        return HTNOWHERE;
    POINT p = screenPoint;
    ScreenToClient(hwnd, &p);
    if (shown(*w, SB_VERT) && stripRect(*w, SB_VERT).contains(p))
        return HTVSCROLL;
    if (shown(*w, SB_HORZ) && stripRect(*w, SB_HORZ).contains(p))
        return HTHSCROLL;
    // The corner between two strips is in neither strip nor the client area and gives HTNOWHERE.
    return clientRectOf(*w).contains(p) ? HTCLIENT : HTNOWHERE;
}

void detail::scrollBarPressed(HWND hwnd, LRESULT hitCode, POINT screenPoint)
{
    WindowData* w = find(hwnd);
    const int bar = hitCode == HTVSCROLL ? SB_VERT : SB_HORZ;
    if (!w || !shown(*w, bar) || g_track.active)
        return;
    const Geometry g = geometry(*w, bar, w->scrollBars[bar].pos);
    // A disabled bar takes no part at all, so the press ends here without a message.
    const Part part = g.enabled ? partAt(g, alongBar(hwnd, g, screenPoint)) : Part::None;
    if (part == Part::None)
        return;
    // A button already released (both input events came before this one)
    // gives a single step.
    const bool held = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    if (part == Part::Thumb) {
        if (!held)
            return;
        // The grab is the pointer's distance into the thumb: pressed at 107 on a thumb starting at
        // 97, it is 10. trackPos starts from pos, so a press without movement reports the
        // unchanged position on release.
        g_track = {true, hwnd, bar, part, alongBar(hwnd, g, screenPoint) - g.thumbStart, screenPoint};
        w->scrollBars[bar].trackPos = w->scrollBars[bar].pos;
        drawScrollBars(hwnd);
        return;
    }
    // The state is set before the first message, so that a release handled while the window's
    // procedure runs can end the press.
    if (held) {
        g_track = {true, hwnd, bar, part, 0, screenPoint};
        drawScrollBars(hwnd);
    }
    sendScroll(hwnd, bar, codeOf(part));
    if (!IsWindow(hwnd))
        return;
    if (!held) {
        sendScroll(hwnd, bar, SB_ENDSCROLL);
        return;
    }
    // The handler may have ended the press or begun something else; the repeat timer starts only
    // if this bar is still the one tracked.
    if (tracking(hwnd, bar)) {
        armRepeat(hwnd, FirstRepeatMs);
        drawScrollBars(hwnd);
    }
}

bool detail::scrollTrackMouseMove(POINT screenPoint)
{
    if (!g_track.active)
        return false;
    const HWND hwnd = g_track.hwnd;
    WindowData* w = find(hwnd);
    if (!w || !shown(*w, g_track.bar)) {
        g_track = TrackState();
        return false;
    }
    g_track.point = screenPoint;
    if (g_track.part != Part::Thumb)
        return true;
    const int bar = g_track.bar;
    ScrollBarData& s = w->scrollBars[bar];
    const Geometry g = geometry(*w, bar, s.pos);
    const int room = g.trackLength - g.thumbLength;
    // The grab is taken off to get the thumb's start, which is held within the track. With grab 10
    // and the pointer at 107 the start is 97, and (97 - 17) * 80 / 160 gives position 40, the
    // reverse of the placing in geometry.
    const int start = std::clamp(alongBar(hwnd, g, screenPoint) - g_track.grab, g.arrow, g.arrow + std::max(room, 0));
    const int position = s.min + (room > 0 ? mulDiv(start - g.arrow, spanOf(s), room) : 0);
    if (position != s.trackPos) {
        // Stored before the redraw and the message, since both the drawing and a handler that asks
        // GetScrollInfo for SIF_TRACKPOS read it. Moves that round to the same position send
        // nothing.
        s.trackPos = position;
        drawScrollBars(hwnd);
        sendScroll(hwnd, bar, SB_THUMBTRACK, position);
    }
    return true;
}

bool detail::scrollTrackMouseButton(bool left, bool down, POINT screenPoint)
{
    if (!g_track.active)
        return false;
    // Other buttons and repeated presses are swallowed while a bar is tracked; only the left
    // button's release ends it.
    if (!left || down)
        return true;
    g_track.point = screenPoint;
    const HWND hwnd = g_track.hwnd;
    const int bar = g_track.bar;
    const bool thumb = g_track.part == Part::Thumb;
    WindowData* w = find(hwnd);
    // Read before endTracking, whose redraw can run a custom painter that destroys the window.
    const int position = w ? w->scrollBars[bar].trackPos : 0;
    endTracking();
    if (!IsWindow(hwnd))
        return true;
    // A thumb reports its final place first and SB_ENDSCROLL comes last; the window is checked
    // again between the two, as the first handler may destroy it.
    if (thumb)
        sendScroll(hwnd, bar, SB_THUMBPOSITION, position);
    if (IsWindow(hwnd))
        sendScroll(hwnd, bar, SB_ENDSCROLL);
    return true;
}

// Forgets the press without a redraw or a message. A repeat tick that still arrives finds no
// active state and returns.
void detail::scrollTrackReset() { g_track = TrackState(); }

void detail::scrollStripsChanged(HWND hwnd, DWORD oldStyle)
{
    WindowData* w = find(hwnd);
    if (!w || ((w->style ^ oldStyle) & (WS_VSCROLL | WS_HSCROLL)) == 0)
        return;
    // A bar hidden in the middle of a press can no longer be tracked, so the press ends before the
    // window hears of its new size.
    if (g_track.active && g_track.hwnd == hwnd && !shown(*w, g_track.bar))
        endTracking();
    w = find(hwnd);
    if (!w)
        return;
    const RECT client = clientRectOf(*w);
    // The strips lie outside the client area, so showing or hiding one changes the client size; a
    // window still being created is not told here.
    if (w->created)
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    InvalidateRect(hwnd, nullptr, true);
    drawScrollBars(hwnd);
}

// ---- Public ----

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw)
{
    WindowData* w = find(hwnd);
    if (!w || !info || (bar != SB_HORZ && bar != SB_VERT))
        return 0;
    ScrollBarData& s = w->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        s.min = info->nMin;
        // A maximum below the minimum collapses to it, so the range counts at least one position.
        s.max = std::max(info->nMin, info->nMax);
    }
    const long long range = static_cast<long long>(s.max) - s.min + 1;
    if (info->fMask & SIF_PAGE)
        s.page = static_cast<UINT>(std::min<long long>(info->nPage, range));
    else
        s.page = static_cast<UINT>(std::min<long long>(s.page, range));
    if (info->fMask & SIF_POS)
        s.pos = info->nPos;
    // Runs after range and page are settled, whatever the mask: with 0..99 and page 20 a requested
    // 95 becomes 80.
    s.pos = std::clamp(s.pos, s.min, lastPos(s));
    // Copied now because the calls below send messages that may destroy the window, and s with it.
    const int position = s.pos;
    const DWORD oldStyle = w->style;
    // Only a new range or page decides whether the bar shows, so setting just the position does
    // not bring back a bar hidden with ShowScrollBar.
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
        const bool needed = spanOf(s) > 0;
        const bool keep = (info->fMask & SIF_DISABLENOSCROLL) != 0;
        s.disabled = keep && !needed;
        if (needed || keep)
            w->style |= styleBit(bar);
        else
            w->style &= ~styleBit(bar);
    }
    if (w->style != oldStyle)
        scrollStripsChanged(hwnd, oldStyle);
    else if (redraw)
        drawScrollBars(hwnd);
    return position;
}

bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    WindowData* w = find(hwnd);
    if (!w || !info || (bar != SB_HORZ && bar != SB_VERT))
        return false;
    const ScrollBarData& s = w->scrollBars[bar];
    if (info->fMask & SIF_RANGE) {
        info->nMin = s.min;
        info->nMax = s.max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = s.page;
    if (info->fMask & SIF_POS)
        info->nPos = s.pos;
    if (info->fMask & SIF_TRACKPOS)
        info->nTrackPos = tracking(hwnd, bar) && g_track.part == Part::Thumb ? s.trackPos : s.pos;
    return true;
}

bool ShowScrollBar(HWND hwnd, int bar, bool show)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    // SB_CTL and unknown values name no strip and are refused.
    if (!bits)
        return false;
    const DWORD oldStyle = w->style;
    w->style = show ? (w->style | bits) : (w->style & ~bits);
    scrollStripsChanged(hwnd, oldStyle);
    return true;
}

bool EnableScrollBar(HWND hwnd, int bar, UINT arrows)
{
    WindowData* w = find(hwnd);
    if (!w || bar < SB_HORZ || bar > SB_BOTH || bar == SB_CTL)
        return false;
    for (int b : {SB_HORZ, SB_VERT})
        if (bar == b || bar == SB_BOTH)
            w->scrollBars[b].arrowsDisabled = arrows & ESB_DISABLE_BOTH;
    drawScrollBars(hwnd);
    return true;
}

bool InitializeFlatSB(HWND hwnd) { return IsWindow(hwnd); }

bool FlatSB_ShowScrollBar(HWND hwnd, int bar, bool show) { return ShowScrollBar(hwnd, bar, show); }

bool SetScrollBarPainter(HWND hwnd, ScrollBarPainter painter)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    w->scrollBarPainter = std::move(painter);
    drawScrollBars(hwnd);
    return true;
}

} // namespace plat

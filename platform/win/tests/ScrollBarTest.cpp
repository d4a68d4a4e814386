/*
 * Checks the scroll bars that a window carries in its own frame: their layout, their value rules,
 * the messages that presses produce and how they are drawn. The tests press at points of `box`,
 * pump the loop, and compare the (code, position) pairs heard. The pixel positions depend on the
 * size set up here: `box` is 200 x 100 with strips of 17, so the vertical strip is 83 high. The
 * bar reports what the user does but does not move its position; that is left to the window.
 */
#include "WindowFixture.h"

#include "platform/win/Input.h"
#include "platform/win/Painting.h"
#include "platform/win/ScrollBars.h"

using namespace plat;

namespace {

class ScrollBarTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        top = makeTopLevel(100, 100, 300, 200);
        // Its screen origin is (110, 110), the offset that `at` adds. On the surface of `top` it
        // starts at (10, 10), hence the 10 + in the pixel checks.
        box = makeChild(top, 10, 10, 200, 100, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL);
        DoEvents();
        log.clear();
    }

    // (code, position) of the WM_VSCROLL / WM_HSCROLL messages heard, in order.
    std::vector<std::pair<int, int>> scrolls(UINT message = WM_VSCROLL) const
    {
        std::vector<std::pair<int, int>> out;
        for (const Recorded& r : only({message}))
            out.emplace_back(LOWORD(r.wParam), static_cast<std::int16_t>(HIWORD(r.wParam)));
        return out;
    }
    // A point of the box, in screen coordinates.
    POINT at(int x, int y) const { return {110 + x, 110 + y}; }
    void press(POINT p)
    {
        DeliverMouseButton(MouseButton::Left, true, p);
        DoEvents();
    }
    void release(POINT p)
    {
        DeliverMouseButton(MouseButton::Left, false, p);
        DoEvents();
    }
    // Sets the vertical bar. Fields left out of `mask` are ignored, so their arguments may be
    // anything; a range that the page covers can also hide the bar.
    void setInfo(UINT mask, int min, int max, UINT page, int pos)
    {
        SCROLLINFO si;
        si.fMask = mask;
        si.nMin = min;
        si.nMax = max;
        si.nPage = page;
        si.nPos = pos;
        SetScrollInfo(box, SB_VERT, &si, true);
    }
    SCROLLINFO info(int bar = SB_VERT) const
    {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        GetScrollInfo(box, bar, &si);
        return si;
    }

    HWND top = 0, box = 0;
    // -1 until a thumb message has been heard, which sets it apart from a real track position of
    // 0.
    int trackSeen = -1;
};

using Scrolls = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(ScrollBarTest, StripsLieOutsideTheShrunkenClientArea)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    RECT client;
    GetClientRect(box, &client);
    // 200 - 17 across and 100 - 17 down.
    EXPECT_EQ(client.width(), 183);
    EXPECT_EQ(client.height(), 83);

    ShowScrollBar(box, SB_VERT, false);
    const auto sizes = only({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    // Without the vertical strip the client area gets the full 200 back, while the horizontal one
    // still takes 17 of the height.
    EXPECT_EQ(LOWORD(static_cast<WPARAM>(sizes[0].lParam)), 200);
    EXPECT_EQ(HIWORD(static_cast<WPARAM>(sizes[0].lParam)), 83);
    EXPECT_FALSE(GetWindowLong(box, GWL_STYLE) & WS_VSCROLL);

    // Resizing reports the client size too.
    log.clear();
    MoveWindow(box, 10, 10, 150, 60, true);
    const auto resized = only({WM_SIZE});
    ASSERT_EQ(resized.size(), 1u);
    // 60 - 17 = 43: lParam carries the client size, not the size passed to MoveWindow.
    EXPECT_EQ(resized[0].lParam, MAKELPARAM(150, 43));
}

TEST_F(ScrollBarTest, HitCodesAndChildrenStayInTheClientArea)
{
    // Reaches past the client area of 183 x 83 on purpose, so the points on the strips would hit
    // it if it were not clipped.
    const HWND inner = makeChild(box, 150, 50, 100, 100);
    DoEvents();
    // The third point is the corner where the strips meet: it belongs to the box but to neither
    // bar.
    const struct {
        POINT point;
        LRESULT code;
        HWND window;
    } cases[] = {
        {at(190, 40), HTVSCROLL, box},
        {at(40, 90), HTHSCROLL, box},
        {at(190, 90), HTNOWHERE, box},
        {at(170, 70), HTCLIENT, inner},
        {at(20, 20), HTCLIENT, box},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowFromPoint(c.point), c.window) << c.point.x << "," << c.point.y;
        EXPECT_EQ(SendMessage(box, WM_NCHITTEST, 0, MAKELPARAM(c.point.x, c.point.y)),
                  c.window == box ? c.code : HTCLIENT) << c.point.x << "," << c.point.y;
    }
}

TEST_F(ScrollBarTest, InfoIsKeptInRange)
{
    // The highest position is max - (page - 1), so 95 becomes 100 - 9 = 91. A page is cut to the
    // number of positions, 101 for 0..100, and a page of 0 allows max itself. The rows run on the
    // same window, so a bar hidden by one row has to come back in the next.
    const struct {
        UINT mask;
        int min, max;
        UINT page;
        int pos;
        int wantPos;
        UINT wantPage;
        bool shown;
    } cases[] = {
        {SIF_ALL, 0, 100, 10, 50, 50, 10, true},
        {SIF_ALL, 0, 100, 10, 95, 91, 10, true},      // position within min..max-(page-1)
        {SIF_ALL, 0, 100, 10, -5, 0, 10, true},
        {SIF_ALL, 0, 100, 500, 7, 0, 101, false},     // the page covers the range: hidden
        {SIF_ALL | SIF_DISABLENOSCROLL, 0, 100, 500, 7, 0, 101, true},
        {SIF_ALL, 10, 20, 0, 30, 20, 0, true},
        {SIF_ALL, 5, 5, 0, 0, 5, 0, false},           // one position only
    };
    for (const auto& c : cases) {
        setInfo(c.mask, c.min, c.max, c.page, c.pos);
        const SCROLLINFO si = info();
        EXPECT_EQ(si.nPos, c.wantPos) << c.max << "/" << c.page << "/" << c.pos;
        EXPECT_EQ(si.nPage, c.wantPage) << c.max << "/" << c.page << "/" << c.pos;
        EXPECT_EQ((GetWindowLong(box, GWL_STYLE) & WS_VSCROLL) != 0, c.shown) << c.max << "/" << c.page << "/" << c.pos;
    }
    // Only the masked parts change.
    setInfo(SIF_ALL, 0, 100, 10, 40);
    setInfo(SIF_POS, 0, 0, 0, 60);
    EXPECT_EQ(info().nMax, 100);
    EXPECT_EQ(info().nPos, 60);
    // SB_CTL names no bar of the window itself, so the query fails.
    EXPECT_FALSE(GetScrollInfo(box, SB_CTL, nullptr));
    EXPECT_EQ(SetScrollInfo(0, SB_VERT, nullptr, true), 0);
}

TEST_F(ScrollBarTest, ArrowsAndPagesSendCodesAndRepeatWhileHeld)
{
    setInfo(SIF_ALL, 0, 100, 10, 0);
    log.clear();
    // A click on the lower arrow: one step, then the end.
    press(at(190, 75));
    release(at(190, 75));
    EXPECT_EQ(scrolls(), (Scrolls{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    // Held: first repeat after 400 ms, then every 50 ms; not while the
    // pointer is off the arrow.
    log.clear();
    press(at(190, 5));
    // 399 and then 1 pin the first repeat to exactly 400 ms. The clock is manual, so DoEvents must
    // follow each advance for the timer to be noticed.
    clock->advance(399);
    DoEvents();
    EXPECT_EQ(scrolls().size(), 1u);
    clock->advance(1);
    DoEvents();
    clock->advance(50);
    DoEvents();
    // The codes keep coming although the position is already at its minimum; the bar leaves it to
    // the window to ignore them.
    EXPECT_EQ(scrolls(), (Scrolls{{SB_LINEUP, 0}, {SB_LINEUP, 0}, {SB_LINEUP, 0}}));
    DeliverMouseMove(at(100, 40));
    clock->advance(50);
    DoEvents();
    EXPECT_EQ(scrolls().size(), 3u);
    EXPECT_TRUE(only({WM_MOUSEMOVE}).empty()) << "the bar keeps the pointer while pressed";
    // Let go away from the arrow, yet the scroll must still be closed with SB_ENDSCROLL.
    release(at(100, 40));
    EXPECT_EQ(scrolls().back(), (std::pair<int, int>{SB_ENDSCROLL, 0}));

    // Page areas: above and below the thumb (at the top, 17..).
    log.clear();
    press(at(190, 60));
    release(at(190, 60));
    EXPECT_EQ(scrolls(), (Scrolls{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));

    // The horizontal bar: left arrow.
    log.clear();
    SCROLLINFO h;
    h.fMask = SIF_ALL;
    h.nMax = 50;
    SetScrollInfo(box, SB_HORZ, &h, true);
    press(at(5, 90));
    release(at(5, 90));
    EXPECT_EQ(scrolls(WM_HSCROLL), (Scrolls{{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, ThumbTracksAndEndsAtItsPosition)
{
    // Vertical strip 83 high: arrows 17, track 49, thumb 49*10/101 = 5 -> 8.
    setInfo(SIF_ALL, 0, 100, 10, 0);
    // Reads nTrackPos while the message is being handled, since it differs from nPos just during
    // the drag.
    handler = [this](HWND h, UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (h == box && m == WM_VSCROLL && LOWORD(w) == SB_THUMBTRACK)
            trackSeen = info().nTrackPos;
        return false;
    };
    log.clear();
    // The thumb covers 17..25, so this takes hold of it without moving it.
    press(at(190, 19));
    // 1820 / 41 is 44.4, hence 44. The room of 41 is the track of 49 less the thumb of 8, and 91
    // is the highest position.
    DeliverMouseMove(at(190, 39)); // 20 px down of 41 px of room: 91 * 20 / 41
    DoEvents();
    EXPECT_EQ(trackSeen, 44);
    EXPECT_EQ(info().nPos, 0) << "the window moves its own position";
    DeliverMouseMove(at(190, 300)); // far below: the end
    release(at(190, 300));
    EXPECT_EQ(scrolls(), (Scrolls{{SB_THUMBTRACK, 44}, {SB_THUMBTRACK, 91}, {SB_THUMBPOSITION, 91}, {SB_ENDSCROLL, 0}}));
    // With the drag over, nTrackPos falls back to nPos, still 0 because this window never moved
    // it.
    EXPECT_EQ(info().nTrackPos, info().nPos);
}

TEST_F(ScrollBarTest, DisabledBarsAndDestroyedWindowsEndQuietly)
{
    // A page of 10 covers the range 0..5, and SIF_DISABLENOSCROLL keeps such a bar visible but
    // disabled.
    setInfo(SIF_ALL | SIF_DISABLENOSCROLL, 0, 5, 10, 0);
    log.clear();
    press(at(190, 75));
    release(at(190, 75));
    EXPECT_TRUE(scrolls().empty());

    setInfo(SIF_ALL, 0, 100, 10, 0);
    // Destroys the window from inside the first scroll message, while the arrow is still held
    // down.
    handler = [](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_VSCROLL)
            DestroyWindow(h);
        return false;
    };
    press(at(190, 75));
    EXPECT_FALSE(IsWindow(box));
    // Well past the 400 ms of the first repeat; neither the timer nor the release and move after
    // it may reach the destroyed window.
    clock->advance(1000);
    DoEvents();
    release(at(190, 75));
    DeliverMouseMove(at(10, 10));
    DoEvents();
}

TEST_F(ScrollBarTest, StripsAreDrawnBesideTheClientPainting)
{
    // Fills whatever the clip allows, so a clip that included the strips would paint over them.
    // Returning false leaves it to DefWindowProc to finish the paint.
    handler = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        if (h == box && m == WM_PAINT) {
            PaintTarget target = GetWindowPaintTarget(box);
            for (const RECT& r : target.clip.rects())
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        target.surface->setPixel(x, y, 0x0000FF);
        }
        return false;
    };
    setInfo(SIF_ALL, 0, 100, 10, 0);
    InvalidateRect(box, nullptr, true);
    DoEvents();
    const Surface* s = GetWindowSurface(top);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(10 + 100, 10 + 40) & 0xFFFFFF, 0x0000FFu);  // client
    EXPECT_EQ(s->pixel(10 + 185, 10 + 50) & 0xFFFFFF, 0xF0F0F0u);  // track below the thumb
    EXPECT_EQ(s->pixel(10 + 191, 10 + 20) & 0xFFFFFF, 0xCDCDCDu);  // thumb at the top
    EXPECT_EQ(s->pixel(10 + 191, 10 + 8) & 0xFFFFFF, 0x606060u);   // up arrow's point
    EXPECT_EQ(s->pixel(10 + 40, 10 + 91) & 0xFFFFFF, 0xF0F0F0u);   // horizontal strip
    EXPECT_EQ(s->pixel(10 + 190, 10 + 90) & 0xFFFFFF, 0xF0F0F0u);  // corner
    EXPECT_EQ(s->pixel(10 + 185, 10 + 50) >> 24, 0u) << "drawn as GDI draws: alpha 0";
}

TEST_F(ScrollBarTest, DisabledArrowsTakeNoPressesUntilEnabled)
{
    setInfo(SIF_ALL, 0, 100, 10, 0);
    EXPECT_TRUE(EnableScrollBar(box, SB_VERT, ESB_DISABLE_BOTH));
    log.clear();
    press(at(190, 75));
    release(at(190, 75));
    EXPECT_TRUE(scrolls().empty());
    // SB_BOTH includes the vertical bar that was disabled alone.
    EXPECT_TRUE(EnableScrollBar(box, SB_BOTH, ESB_ENABLE_BOTH));
    press(at(190, 75));
    release(at(190, 75));
    EXPECT_EQ(scrolls(), (Scrolls{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
    EXPECT_FALSE(EnableScrollBar(box, SB_CTL, ESB_ENABLE_BOTH));
    EXPECT_FALSE(EnableScrollBar(0, SB_VERT, ESB_ENABLE_BOTH));
}

TEST_F(ScrollBarTest, FlatBarsAreTheSameBars)
{
    // The flat functions change the same WS_VSCROLL style bit as the plain ones, which is what the
    // checks look at.
    EXPECT_TRUE(InitializeFlatSB(box));
    EXPECT_TRUE(FlatSB_ShowScrollBar(box, SB_VERT, false));
    EXPECT_FALSE(GetWindowLongPtr(box, GWL_STYLE) & WS_VSCROLL);
    EXPECT_TRUE(FlatSB_ShowScrollBar(box, SB_VERT, true));
    EXPECT_TRUE(GetWindowLongPtr(box, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(InitializeFlatSB(0));
}

TEST_F(ScrollBarTest, AWindowsOwnPainterGetsTheLaidOutParts)
{
    setInfo(SIF_ALL, 0, 100, 10, 0);
    std::vector<ScrollBarLook> looks;
    // Setting a painter draws both bars at once, the horizontal one first, so `looks` is filled
    // before the call returns. Parts are relative to the window, and `target.origin` moves them
    // onto the surface.
    ASSERT_TRUE(SetScrollBarPainter(box, [&](const PaintTarget& target, const ScrollBarLook& look) {
        looks.push_back(look);
        for (int y = look.strip.top; y < look.strip.bottom; ++y)
            for (int x = look.strip.left; x < look.strip.right; ++x)
                target.surface->setPixel(target.origin.x + x, target.origin.y + y, 0x00FF00);
    }));
    ASSERT_EQ(looks.size(), 2u);
    const ScrollBarLook& v = looks[1];
    EXPECT_EQ(v.bar, SB_VERT);
    EXPECT_TRUE(v.enabled);
    // 83 high: arrows of 17, a thumb of 8 at the top of the 49-pixel track.
    EXPECT_EQ(v.strip, (RECT{183, 0, 200, 83}));
    EXPECT_EQ(v.arrowBack, (RECT{183, 0, 200, 17}));
    EXPECT_EQ(v.arrowForward, (RECT{183, 66, 200, 83}));
    EXPECT_EQ(v.thumb, (RECT{183, 17, 200, 25}));
    EXPECT_EQ(v.pageForward, (RECT{183, 25, 200, 66}));
    // The thumb starts right below the upper arrow at 17, so no page area is left above it.
    EXPECT_TRUE(v.pageBack.isEmpty());
    const Surface* s = GetWindowSurface(top);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(10 + 191, 10 + 20) & 0xFFFFFF, 0x00FF00u);

    looks.clear();
    press(at(190, 20));
    ASSERT_FALSE(looks.empty());
    EXPECT_EQ(looks.back().pressed, ScrollBarPart::Thumb);
    release(at(190, 20));
    // An empty painter brings back the standard drawing at once. It also drops the lambda, which
    // refers to the local `looks` and must not be called after the test has returned.
    SetScrollBarPainter(box, {});
    EXPECT_EQ(s->pixel(10 + 191, 10 + 20) & 0xFFFFFF, 0xCDCDCDu) << "the layer's look again";
}

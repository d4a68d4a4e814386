/*
 * Checks how update regions are collected, merged and turned into WM_PAINT, and what a window may
 * draw on. The fixture's handler answers each WM_PAINT by noting what BeginPaint reported and
 * filling the clip with the window's marker colour. A test can therefore look both at the recorded
 * paints and at the pixels of the surface that a top-level window shares with its children.
 * Invalidation alone paints nothing; painting waits for DoEvents or for a call that asks for it at
 * once.
 */
#include "WindowFixture.h"

#include "platform/gdi/Surface.h"
#include "platform/win/DisplayBackend.h"
#include "platform/win/Input.h"
#include "platform/win/Painting.h"

using namespace plat;

namespace {

class PaintingTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        display = std::make_shared<RecordingDisplay>();
        SetDisplayBackend(display);
        // Set before the windows exist, so their first paint already goes through it. Messages
        // other than WM_PAINT fall through to DefWindowProc, among them the WM_ERASEBKGND that
        // BeginPaint sends while this handler is still running.
        handler = [this](HWND h, UINT m, WPARAM, LPARAM, LRESULT& result) {
            if (m != WM_PAINT)
                return false;
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            paints.push_back({h, ps.region, ps.rcPaint, ps.fErase});
            // Draw the window's marker colour over what it was asked to paint.
            const std::uint32_t colour = colours.count(h) ? colours[h] : 0;
            // The clip is in surface coordinates, so its pixels are set without an offset, while
            // `region` and `rcPaint` are relative to the window's client area. Right and bottom
            // edges are exclusive.
            for (const RECT& r : ps.target.clip.rects())
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ps.target.surface->setPixel(x, y, colour);
            EndPaint(h, &ps);
            result = 0;
            return true;
        };
        top = makeTopLevel(0, 0, 200, 100);
        child = makeChild(top, 50, 20, 40, 30);
        colours[top] = 0x00111111;
        colours[child] = 0x00222222;
        // Lets the first paint happen and then forgets it, so a test starts with nothing pending
        // and empty records.
        DoEvents();
        paints.clear();
        log.clear();
        display->presented.clear();
    }

    struct Paint {
        HWND hwnd;
        Region region;
        RECT bounds;
        bool erase;
    };
    std::shared_ptr<RecordingDisplay> display;
    std::map<HWND, std::uint32_t> colours;
    std::vector<Paint> paints;
    HWND top = 0, child = 0;
};

} // namespace

TEST_F(PaintingTest, PaintsComeAfterPostedMessagesParentFirstWithTheUpdateRegion)
{
    // Blanks the surface, so a pixel that is still 0 later shows that nobody drew there.
    GetWindowSurface(top)->fill(0);
    const RECT a{0, 0, 10, 10};
    const RECT b{60, 30, 80, 40}; // inside the child (child client 10,10 - 30,20)
    InvalidateRect(top, &a, false);
    InvalidateRect(top, &b, false);
    PostMessage(top, WM_USER, 0, 0);
    RECT bounds;
    ASSERT_TRUE(GetUpdateRect(top, &bounds));
    // The bounding box of both parts, although most of it is not invalid.
    EXPECT_EQ(bounds, (RECT{0, 0, 80, 40}));

    DoEvents();
    EXPECT_EQ(numbers({WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT, WM_PAINT}));
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, top);
    // 100 + 200 pixels, not the 80 x 40 of the bounds: the parts stay separate, and (40, 20) lies
    // between them. The part under the child counts for the parent too; it is the clip that keeps
    // the parent from drawing there.
    EXPECT_EQ(regionArea(paints[0].region), 10 * 10 + 20 * 10);
    EXPECT_TRUE(paints[0].region.contains(5, 5));
    EXPECT_FALSE(paints[0].region.contains(40, 20));
    EXPECT_EQ(paints[1].hwnd, child);
    EXPECT_EQ(paints[1].bounds, (RECT{10, 10, 30, 20}));
    EXPECT_FALSE(GetUpdateRect(top, nullptr));

    // The child painted last, over its parent; outside the region nothing changed.
    Surface* s = GetWindowSurface(top);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pixel(5, 5), 0x00111111u);
    EXPECT_EQ(s->pixel(65, 35), 0x00222222u);
    EXPECT_EQ(s->pixel(100, 50), 0u);

    // The display was given the drawn area once.
    ASSERT_EQ(display->presented.size(), 1u);
    EXPECT_EQ(display->presented[0].second, (RECT{0, 0, 80, 40}));

    DoEvents();
    EXPECT_EQ(paints.size(), 2u) << "nothing left to paint";
}

TEST_F(PaintingTest, EraseUpdateWindowAndValidation)
{
    InvalidateRect(child, nullptr, true);
    EXPECT_TRUE(UpdateWindow(child)); // at once, without the loop
    // BeginPaint sends the erase from inside WM_PAINT.
    EXPECT_EQ(numbers({WM_ERASEBKGND, WM_PAINT}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(paints[0].erase) << "nobody erased: the painter must";

    log.clear();
    InvalidateRect(child, nullptr, false);
    const RECT part{0, 0, 40, 20};
    ValidateRect(child, &part);
    RECT bounds;
    ASSERT_TRUE(GetUpdateRect(child, &bounds));
    // The child is 40 x 30; validating its upper 20 rows leaves the lower 10.
    EXPECT_EQ(bounds, (RECT{0, 20, 40, 30}));
    ValidateRect(child, nullptr);
    DoEvents();
    EXPECT_TRUE(only({WM_PAINT, WM_ERASEBKGND}).empty());

    // Hidden windows collect nothing; showing them invalidates them whole.
    ShowWindow(child, SW_HIDE);
    InvalidateRect(child, nullptr, true);
    EXPECT_FALSE(GetUpdateRect(child, nullptr));
    ShowWindow(child, SW_SHOW);
    ASSERT_TRUE(GetUpdateRect(child, &bounds));
    EXPECT_EQ(bounds, (RECT{0, 0, 40, 30}));
}

TEST_F(PaintingTest, DefaultHandlingErasesWithTheClassBackgroundAndValidates)
{
    WindowClass cls;
    cls.name = QStringLiteral("Filled");
    // The surface holds red and blue the other way round, so this value is read back below as
    // 0x00FF0000.
    cls.background = 0x000000FF; // red as 0x00BBGGRR
    RegisterClass(cls);
    CreateWindowOptions o;
    o.className = cls.name;
    o.style = WS_CHILD | WS_VISIBLE;
    o.parent = top;
    o.x = 120;
    o.y = 10;
    o.width = 20;
    o.height = 20;
    // Created directly and not through makeWindow, so the class procedure answers and neither the
    // log nor the handler is involved.
    const HWND filled = CreateWindowEx(o); // class procedure: DefWindowProc
    ASSERT_TRUE(IsWindow(filled));
    DoEvents();
    Surface* s = GetWindowSurface(top);
    EXPECT_EQ(s->pixel(125, 15), 0x00FF0000u) << "BGRA with alpha 0, as GDI fills";
    EXPECT_FALSE(GetUpdateRect(filled, nullptr));
    UnregisterClass(cls.name);
}

TEST_F(PaintingTest, AWindowIgnoringPaintIsNotAskedForeverAndMovesRepaint)
{
    handler = nullptr;
    // Answers WM_PAINT without BeginPaint or ValidateRect, so nothing in the procedure itself
    // clears the update region.
    WNDPROC ignoring = makeWindowProc([](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_PAINT ? 0 : 0; });
    WNDPROC previous = SetWindowProc(child, ignoring);
    InvalidateRect(child, nullptr, false);
    int loops = 0;
    MSG msg;
    // The limit of 10 makes a paint that keeps coming back a failed expectation instead of a hang.
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE) && loops < 10) {
        DispatchMessage(&msg);
        ++loops;
    }
    EXPECT_EQ(loops, 1);
    SetWindowProc(child, previous);

    // Moving a child repaints its old and new places in the parent.
    MoveWindow(child, 100, 20, 40, 30, true);
    Region pending;
    ASSERT_TRUE(GetUpdateRgn(top, &pending));
    EXPECT_TRUE(pending.contains(55, 25));
    EXPECT_TRUE(pending.contains(105, 25));
    EXPECT_FALSE(pending.contains(5, 5));
}

TEST_F(PaintingTest, WindowRegionsClipDrawingAndHitTesting)
{
    // Two strips of 10 x 30, together 600 pixels, relative to the child. With the child at x = 50
    // the gap is 60..80 in the parent, which is where (70, 25) falls.
    const Region shape = Region::fromRects({RECT{0, 0, 10, 30}, RECT{30, 0, 40, 30}});
    ASSERT_TRUE(SetWindowRgn(child, &shape, true));
    DoEvents();
    Surface* s = GetWindowSurface(top);
    EXPECT_EQ(s->pixel(55, 25), 0x00222222u);
    EXPECT_EQ(s->pixel(70, 25), 0x00111111u) << "the gap belongs to the parent";
    EXPECT_EQ(WindowFromPoint({70, 25}), top);
    EXPECT_EQ(WindowFromPoint({55, 25}), child);
    Region back;
    EXPECT_TRUE(GetWindowRgn(child, &back));
    EXPECT_EQ(regionArea(back), 600);
    // The region it has already repaints nothing: a window that sets its
    // shape as it paints would otherwise paint on every pass of the loop.
    ASSERT_TRUE(SetWindowRgn(child, &shape, true));
    EXPECT_FALSE(GetUpdateRect(child, nullptr));
    EXPECT_FALSE(GetUpdateRect(top, nullptr));
    // Null takes the shape away, so the gap belongs to the child again.
    SetWindowRgn(child, nullptr, true);
    EXPECT_TRUE(GetUpdateRect(top, nullptr)) << "a changed region repaints";
    DoEvents();
    EXPECT_FALSE(GetWindowRgn(child, nullptr));
    EXPECT_EQ(WindowFromPoint({70, 25}), child);
}

TEST_F(PaintingTest, APaintNeverCoversChildWindowsNorClippedSiblingsAbove)
{
    // `low` clips its siblings; `high` lies above it and over its right half;
    // `glass` is see-through (WS_EX_TRANSPARENT).
    const HWND low = makeChild(top, 100, 10, 40, 40, WS_VISIBLE | WS_CLIPSIBLINGS);
    const HWND high = makeChild(top, 120, 10, 40, 40);
    const HWND glass = makeChild(top, 10, 60, 20, 20);
    SetWindowLongPtr(glass, GWL_EXSTYLE, WS_EX_TRANSPARENT);
    colours[low] = 0x00333333;
    DoEvents();
    Surface* s = GetWindowSurface(top);
    s->fill(0);

    // Only the parent and `low` repaint: their children and the sibling above stay as they were.
    InvalidateRect(top, nullptr, false);
    // Invalidating the parent reached these children as well; validating them leaves `top` and
    // `low` as the ones to paint.
    for (HWND other : {child, high, glass})
        ValidateRect(other, nullptr);
    DoEvents();
    EXPECT_EQ(s->pixel(5, 5), 0x00111111u);
    EXPECT_EQ(s->pixel(60, 30), 0u) << "the child's place is the child's";
    EXPECT_EQ(s->pixel(110, 20), 0x00333333u);
    // (130, 20) lies inside both `top` and `low`, so a 0 here means that neither drew over `high`.
    EXPECT_EQ(s->pixel(130, 20), 0u) << "the sibling above keeps its place";
    // A transparent child is not cut out of its parent's clip, unlike `child` above.
    EXPECT_EQ(s->pixel(15, 65), 0x00111111u) << "a see-through child shows its parent";

    // Drawing outside of WM_PAINT keeps off the children as well.
    const PaintTarget target = GetWindowPaintTarget(top);
    EXPECT_TRUE(target.clip.contains(5, 5));
    EXPECT_FALSE(target.clip.contains(60, 30));
    EXPECT_FALSE(target.clip.contains(130, 20));
}

TEST_F(PaintingTest, RedrawSwitchLockAndRedrawWindow)
{
    SendMessage(child, WM_SETREDRAW, 0, 0);
    InvalidateRect(child, nullptr, false);
    EXPECT_FALSE(GetUpdateRect(child, nullptr)) << "nothing collected while redraw is off";
    SendMessage(child, WM_SETREDRAW, 1, 0);
    // What was invalidated while redraw was off is gone, so the test asks again rather than expect
    // the switch to bring it back.
    InvalidateRect(child, nullptr, false);
    EXPECT_TRUE(GetUpdateRect(child, nullptr));
    ValidateRect(child, nullptr);

    ASSERT_TRUE(LockWindowUpdate(top));
    EXPECT_FALSE(LockWindowUpdate(child)) << "one locked window at a time";
    InvalidateRect(top, nullptr, false);
    DoEvents();
    EXPECT_TRUE(paints.empty()) << "a locked window and its children wait";
    // Zero unlocks. Unlike redraw switched off, the lock merely delays: the area invalidated
    // meanwhile is still there and both windows now paint, the parent first.
    ASSERT_TRUE(LockWindowUpdate(0));
    DoEvents();
    ASSERT_EQ(paints.size(), 2u);
    EXPECT_EQ(paints[0].hwnd, top);

    paints.clear();
    const RECT part{0, 0, 5, 5};
    // RDW_UPDATENOW paints before the call returns, so no DoEvents is needed before looking at the
    // record.
    EXPECT_TRUE(RedrawWindow(child, &part, nullptr, RDW_INVALIDATE | RDW_UPDATENOW));
    ASSERT_EQ(paints.size(), 1u) << "painted at once";
    EXPECT_EQ(paints[0].bounds, part);
}

// A window invalidated again inside an update area that already holds it
// keeps that area and paints once; a shown child under the new area still
// gets its part, and the erase request is kept.
TEST_F(PaintingTest, InvalidatingInsideTheUpdateAreaAgainStillReachesChildren)
{
    InvalidateRect(top, nullptr, false);
    // Leaves the whole of `top` pending with nothing pending for the child, the starting point for
    // the next call.
    ValidateRect(child, nullptr);
    // Inside the child's place, 50..90 by 20..50, and already within the parent's pending area.
    const RECT overChild{55, 25, 70, 35};
    InvalidateRect(top, &overChild, true);
    RECT bounds;
    ASSERT_TRUE(GetUpdateRect(top, &bounds));
    EXPECT_EQ(bounds, (RECT{0, 0, 200, 100}));
    ASSERT_TRUE(GetUpdateRect(child, &bounds)) << "the child under the area";
    const RECT beside{150, 60, 170, 80};
    // Empties the child's update region whatever it held, so that a part found after the next call
    // could come from that call alone.
    InvalidateRect(child, nullptr, false);
    ValidateRect(child, nullptr);
    InvalidateRect(top, &beside, false);
    EXPECT_FALSE(GetUpdateRect(child, &bounds)) << "no child under the area";
    DoEvents();
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].hwnd, top);
    // The erase asked for by the second request survives the third, which passed false.
    EXPECT_TRUE(paints[0].erase);
}

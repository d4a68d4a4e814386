/*
 * Drives windows through the Win32-style calls of `plat` and checks both what the calls return and
 * which messages the windows get. The fixture's procedure records messages in `log`, which `only`
 * and `numbers` filter by message, and offers them to `handler`, whose true return makes its
 * result the answer. A test clears `log` where earlier messages would spoil its count. Handlers
 * and procedures that capture a test's locals by reference have to be taken off, or their window
 * destroyed, before those locals end.
 */
#include "WindowFixture.h"
#include "platform/gdi/Gdi.h"

using namespace plat;

using WindowTest = WindowFixture;

TEST_F(WindowTest, CreationAndDestructionSendTheSystemOrder)
{
    const HWND top = makeTopLevel(10, 20, 200, 100);
    const HWND child = makeChild(top, 5, 5, 50, 40);
    const HWND grandchild = makeChild(child, 1, 1, 10, 10);
    ASSERT_TRUE(IsWindow(top) && IsWindow(child) && IsWindow(grandchild));
    EXPECT_EQ(GetParent(child), top);
    EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), top);
    EXPECT_TRUE(IsChild(top, grandchild));
    EXPECT_FALSE(IsChild(child, top));

    std::vector<UINT> created;
    for (const Recorded& r : log)
        if (r.hwnd == child)
            created.push_back(r.message);
    // An ASSERT, because the next statement reads up to created[3] and must not run on a shorter
    // list.
    ASSERT_GE(created.size(), 4u);
    EXPECT_EQ((std::vector<UINT>{created[0], created[1], created[2], created[3]}),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));

    log.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Recorded& r : only({WM_DESTROY, WM_NCDESTROY}))
        order.emplace_back(r.hwnd, r.message);
    // WM_DESTROY runs from the top down and WM_NCDESTROY from the innermost window back up, so a
    // parent gets its last message after its children are finished.
    const std::vector<std::pair<HWND, UINT>> expected{
        {top, WM_DESTROY}, {child, WM_DESTROY}, {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, CreationCanBeRefusedAndUnknownClassesFail)
{
    CreateWindowOptions unknown;
    unknown.className = QStringLiteral("NoSuchClass");
    EXPECT_EQ(CreateWindowEx(unknown), 0u);

    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& result) {
        if (m == WM_CREATE) {
            // -1 as the answer to WM_CREATE refuses the window, and CreateWindowEx then gives 0.
            result = -1;
            return true;
        }
        return false;
    };
    EXPECT_EQ(makeWindow(), 0u);
    // The refused window is still torn down with one WM_NCDESTROY; the unknown class adds none, as
    // it never had a window.
    EXPECT_EQ(numbers({WM_NCDESTROY}).size(), 1u);

    WindowClass cls;
    cls.name = QStringLiteral("Registered");
    int seen = 0;
    // Windows of this class do not go through the fixture's procedure, so the handler above, still
    // refusing WM_CREATE, has no say over them.
    cls.procedure = [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        ++seen;
        return DefWindowProc(h, m, w, l);
    };
    ASSERT_TRUE(RegisterClass(cls));
    CreateWindowOptions o;
    // The class is found whatever the case of its name, and GetClassName gives the spelling used
    // here, not the registered one.
    o.className = QStringLiteral("registered");
    const HWND w = CreateWindowEx(o);
    EXPECT_TRUE(IsWindow(w));
    EXPECT_EQ(GetClassName(w), QStringLiteral("registered"));
    EXPECT_GT(seen, 0);
    // Gone before `seen`, which its procedure counts into.
    DestroyWindow(w);
    UnregisterClass(QStringLiteral("Registered"));
}

TEST_F(WindowTest, FieldsStylesTextAndDestroyedHandlesNotReused)
{
    const HWND w = makeTopLevel(0, 0, 10, 10, WS_POPUP);
    EXPECT_EQ(SetWindowLongPtr(w, GWL_USERDATA, 1234), 0);
    EXPECT_EQ(GetWindowLongPtr(w, GWL_USERDATA), 1234);
    const LONG_PTR ex = GetWindowLongPtr(w, GWL_EXSTYLE);
    // Adds to the bits read before, so the other extended styles stay; the return value is the old
    // style.
    EXPECT_EQ(SetWindowLongPtr(w, GWL_EXSTYLE, ex | WS_EX_LAYERED), ex);
    EXPECT_TRUE(GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_LAYERED);
    // One pair in the whole log: the style change sent it, and storing GWL_USERDATA sent nothing.
    EXPECT_EQ(numbers({WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_TRUE(SetLayeredWindowAttributes(w, 0, 125, LWA_ALPHA));
    std::uint8_t alpha = 0;
    EXPECT_TRUE(GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr));
    EXPECT_EQ(alpha, 125);

    EXPECT_TRUE(SetWindowText(w, QStringLiteral("Atenção")));
    EXPECT_EQ(GetWindowText(w), QStringLiteral("Atenção"));
    // Counts UTF-16 units, not bytes: the text has 7, though it takes 9 bytes in UTF-8.
    EXPECT_EQ(GetWindowTextLength(w), 7);

    DestroyWindow(w);
    // Made with the same arguments right after the other went, when a reused handle would be
    // likeliest; a stale handle must not reach the new window.
    const HWND again = makeTopLevel(0, 0, 10, 10, WS_POPUP);
    EXPECT_NE(again, w);
    EXPECT_EQ(GetWindowLongPtr(w, GWL_USERDATA), 0);
    EXPECT_EQ(GetWindowText(w), QString());
}

TEST_F(WindowTest, ReplacingTheProcedureChainsExplicitly)
{
    const HWND w = makeWindow();
    std::vector<std::string> calls;
    WNDPROC original = GetWindowProc(w);
    ASSERT_TRUE(original);
    // Filled in by SetWindowProc only after the lambda exists, hence captured by reference; the
    // lambda must not be called before that.
    WNDPROC firstPrevious;
    WNDPROC first = makeWindowProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER)
            calls.push_back("first");
        return CallWindowProc(firstPrevious, h, m, wp, lp);
    });
    firstPrevious = SetWindowProc(w, first);
    EXPECT_EQ(firstPrevious, original);

    WNDPROC secondPrevious;
    WNDPROC second = makeWindowProc([&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
            calls.push_back("second");
            return CallWindowProc(secondPrevious, h, m, wp, lp) + 100;
        }
        return CallWindowProc(secondPrevious, h, m, wp, lp);
    });
    secondPrevious = SetWindowProc(w, second);
    EXPECT_EQ(secondPrevious, first);
    handler = [](HWND, UINT m, WPARAM, LPARAM, LRESULT& r) {
        r = 5;
        return m == WM_USER;
    };
    log.clear();
    // The call goes second, first, then the fixture's handler: 5 comes back through first
    // unchanged, and second adds 100, which makes 105.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 105);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(only({WM_USER}).size(), 1u);

    // Unhooking puts the previous procedure back.
    EXPECT_EQ(SetWindowProc(w, secondPrevious), second);
    // Only second's 100 is gone; first is still installed and hands the 5 through.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 5);
    DestroyWindow(w); // the procedures refer to this test's locals
}

TEST_F(WindowTest, AProcedureSurvivesItsWindowsDestructionWhileItRuns)
{
    const HWND w = makeWindow();
    int after = 0;
    auto owned = std::make_shared<int>(42);
    WNDPROC previous;
    previous = SetWindowProc(w, makeWindowProc([&, owned](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) {
            DestroyWindow(h); // drops the window's reference to this procedure
            after = *owned;   // the closure is still alive
            return 1;
        }
        // DestroyWindow above re-enters this procedure with the destruction messages, which take
        // this path while the WM_USER call is still running.
        return CallWindowProc(previous, h, m, wp, lp);
    }));
    // After the reset below only the closure's copy keeps the 42 alive, so `watch` tells whether
    // the procedure has been freed.
    std::weak_ptr<int> watch = owned;
    owned.reset();
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1);
    EXPECT_EQ(after, 42);
    EXPECT_FALSE(IsWindow(w));
    previous.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(WindowTest, AWindowBeingDestroyedTakesNoNewChildren)
{
    const HWND top = makeTopLevel(0, 0, 50, 50);
    const HWND other = makeTopLevel(0, 0, 50, 50);
    const HWND loose = makeChild(other, 0, 0, 5, 5);
    HWND late = 0;
    HWND moved = 0;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        // The last message top gets, after its own children are gone: a child let in now would
        // have nobody left to destroy it.
        if (h == top && m == WM_NCDESTROY) {
            late = makeChild(top, 0, 0, 5, 5);
            moved = SetParent(loose, top);
        }
        return false;
    };
    DestroyWindow(top);
    // The handler refers to this test's locals, so it goes before they do.
    handler = nullptr;
    EXPECT_EQ(late, 0u);
    EXPECT_EQ(moved, 0u);
    EXPECT_EQ(GetParent(loose), other);
    // The refused move leaves the tree as it was: loose is still other's only child, without a
    // sibling.
    EXPECT_EQ(GetWindow(loose, GW_HWNDNEXT), 0u);
    EXPECT_EQ(ChildWindows(other), std::vector<HWND>{loose});
}

TEST_F(WindowTest, ZOrderTopmostAndTree)
{
    const HWND a = makeTopLevel(0, 0, 10, 10);
    const HWND b = makeTopLevel(0, 0, 10, 10);
    EXPECT_EQ(TopLevelWindows().front(), b);
    SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TopLevelWindows().front(), a);
    EXPECT_TRUE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_TOPMOST);
    BringWindowToTop(b); // a normal window stays under the topmost one
    EXPECT_EQ(TopLevelWindows().front(), a);
    SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(GetWindowLongPtr(a, GWL_EXSTYLE) & WS_EX_TOPMOST);

    const HWND c1 = makeChild(a, 0, 0, 5, 5);
    const HWND c2 = makeChild(a, 0, 0, 5, 5);
    // A new child goes above its siblings, so the order is c2, c1 until c2 is sent to the bottom.
    EXPECT_EQ(GetWindow(a, GW_CHILD), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
    SetWindowPos(c2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(a, GW_CHILD), c1);

    // SetParent returns the parent left behind; 0 means that it refused.
    EXPECT_EQ(SetParent(c1, b), a);
    EXPECT_EQ(SetParent(b, 0), GetDesktopWindow()) << "a top-level window's parent is the screen";
    EXPECT_EQ(GetParent(c1), b);
    EXPECT_EQ(SetParent(b, c1), 0u) << "a window cannot go under its own descendant";
}

TEST_F(WindowTest, GeometryAndPositionMessages)
{
    const HWND top = makeTopLevel(100, 50, 300, 200);
    const HWND child = makeChild(top, 10, 20, 50, 40);
    RECT r;
    ASSERT_TRUE(GetWindowRect(child, &r));
    // No frame lies between top's corner and its client area: 100 + 10 = 110 and 50 + 20 = 70,
    // then the child's 50 x 40 gives 160 and 110.
    EXPECT_EQ(r, (RECT{110, 70, 160, 110}));
    ASSERT_TRUE(GetClientRect(child, &r));
    EXPECT_EQ(r, (RECT{0, 0, 50, 40}));
    POINT p{1, 2};
    ClientToScreen(child, &p);
    // 110 + 1 and 70 + 2; taking off top's corner at 100, 50 then leaves 11, 22.
    EXPECT_EQ(p, (POINT{111, 72}));
    ScreenToClient(top, &p);
    EXPECT_EQ(p, (POINT{11, 22}));

    log.clear();
    handler = [](HWND, UINT m, WPARAM, LPARAM l, LRESULT&) {
        if (m == WM_WINDOWPOSCHANGING)
            reinterpret_cast<WINDOWPOS*>(l)->cx = 77; // a handler may change the proposal
        return false;
    };
    EXPECT_TRUE(MoveWindow(child, 30, 40, 60, 60, true));
    const auto sizes = only({WM_SIZE});
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the width in the low word and the height in the high one: the 60 asked for
    // became the handler's 77, while the height stayed 60.
    EXPECT_EQ(LOWORD(static_cast<std::uint64_t>(sizes[0].lParam)), 77);
    EXPECT_EQ(HIWORD(static_cast<std::uint64_t>(sizes[0].lParam)), 60);
    EXPECT_EQ(numbers({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
    handler = nullptr;

    log.clear();
    // Under these flags the zeros are ignored, and a window that neither moves nor changes size is
    // sent neither message.
    SetWindowPos(child, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(only({WM_MOVE, WM_SIZE}).empty());

    ShowWindow(top, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child));
    // Hiding top leaves the child's own WS_VISIBLE bit alone; IsWindowVisible also looks at the
    // ancestors, so showing top is enough to bring the child back.
    EXPECT_TRUE(GetWindowLongPtr(child, GWL_STYLE) & WS_VISIBLE);
    ShowWindow(top, SW_SHOW);
    EXPECT_TRUE(IsWindowVisible(child));
    // The return value tells whether the window was disabled before, not whether the call worked:
    // false here, true when it is enabled again.
    EXPECT_FALSE(EnableWindow(child, false));
    EXPECT_FALSE(IsWindowEnabled(child));
    EXPECT_TRUE(EnableWindow(child, true));
}

TEST_F(WindowTest, TheDefaultProcedureKeepsALargeAndASmallIcon)
{
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), 16);

    // A 2 x 2 icon: opaque red colours, the mask leaving the right column out.
    const std::uint32_t red[4] = {0x00FF0000u, 0x00FF0000u, 0x00FF0000u, 0x00FF0000u};
    // 0x40 is 01000000 in binary: the left pixel's bit is clear, which keeps it, and the right
    // pixel's is set, which makes it transparent.
    const std::uint8_t maskRows[4] = {0x40, 0, 0x40, 0}; // one bit per pixel, rows padded to 16 bits
    ICONINFO info;
    info.hbmColor = CreateBitmap(2, 2, 1, 32, red);
    info.hbmMask = CreateBitmap(2, 2, 1, 1, maskRows);
    const HICON big = CreateIconIndirect(&info);
    const HICON small = CreateIconIndirect(&info);
    // The icons have pixels of their own, so the bitmaps can go before the icons are used.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    ASSERT_NE(big, 0u);
    ASSERT_NE(small, 0u);

    const HWND top = makeTopLevel(0, 0, 50, 50);
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_SMALL2, 0), 0);
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_BIG, static_cast<LPARAM>(big)), 0);
    EXPECT_EQ(static_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL2, 0)), big); // no small one yet
    // Only ICON_SMALL2 falls back to the large icon; ICON_SMALL reports just what was set for it.
    EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(small)), 0);
    EXPECT_EQ(static_cast<HICON>(SendMessage(top, WM_GETICON, ICON_BIG, 0)), big);
    EXPECT_EQ(static_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL, 0)), small);
    EXPECT_EQ(static_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL2, 0)), small);

    // The large icon is what the desktop shows for the window.
    const Surface shown = GetWindowIcon(top);
    ASSERT_EQ(shown.width(), 2);
    // The colours were given with a zero alpha byte, so the opaque 0xFF here comes from the mask.
    EXPECT_EQ(shown.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(1, 0) >> 24, 0u);

    // Setting returns the icon replaced; clearing the large one clears the picture.
    EXPECT_EQ(static_cast<HICON>(SendMessage(top, WM_SETICON, ICON_BIG, 0)), big);
    EXPECT_TRUE(GetWindowIcon(top).isNull());
    DestroyIcon(big);
    DestroyIcon(small);
}

// The window of a popup menu: it lies on the screen, opening upward or
// leftward from the cursor where it would leave it; no key reaches an entry
// below the screen's edge; the release of the button that opened it chooses
// nothing; the session's end closes it.
#include "platform/forms/PopupMenuWindow.h"

#include <functional>

#include "FormFixture.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"

using namespace plat;
using namespace plat::forms;

namespace {

class PopupMenuWindowTest : public formtest::FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        display->setScreenSize(1024, 768);
    }
    void TearDown() override
    {
        detail::resetSessionEndForTesting();
        FormTest::TearDown();
    }

    // The menu's window while it is open.
    static HWND openMenu()
    {
        for (HWND top : TopLevelWindows())
            if (GetClassName(top) == QStringLiteral("PlatFormsPopupMenu") && IsWindowVisible(top))
                return top;
        return 0;
    }
    // Closes the menu after that many passes of the loop (the display
    // delivers one queued input a pass), unless it closed already: a later
    // menu is left alone.
    static void closeAfter(int passes, HWND menu)
    {
        PostTask([passes, menu] {
            if (passes > 0)
                closeAfter(passes - 1, menu);
            else if (menu && openMenu() == menu)
                EndMenu();
        });
    }
    // Runs a menu of `count` entries at the point; `whileOpen` runs once it
    // is up, then the menu is closed unless it chose or closed already.
    int run(int count, POINT at, const std::function<void(HWND)>& whileOpen)
    {
        PostTask([whileOpen] {
            const HWND menu = openMenu();
            whileOpen(menu);
            closeAfter(10, menu);
        });
        return runPopupMenu(std::vector<PopupMenuEntry>(static_cast<size_t>(count), {QStringLiteral("Entrada")}), 0, at.x, at.y);
    }
};

} // namespace

TEST_F(PopupMenuWindowTest, OpensOnTheScreenAsDesktopMenusDo)
{
    // Each anchor: the corner of the menu that lies at the point.
    enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
    const struct {
        POINT at;
        Corner corner;
    } cases[] = {
        {{100, 100}, TopLeft},
        {{1010, 100}, TopRight},    // leftward from the right edge
        {{100, 700}, BottomLeft},   // upward from the bottom
        {{1010, 700}, BottomRight}, // both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner);
        RECT place{};
        run(20, c.at, [&](HWND menu) { GetWindowRect(menu, &place); });
        ASSERT_GT(place.height(), 300) << "a menu as tall as the list's";
        EXPECT_GE(place.left, 0);
        EXPECT_GE(place.top, 0);
        EXPECT_LE(place.right, 1024);
        EXPECT_LE(place.bottom, 768);
        const bool right = c.corner == TopRight || c.corner == BottomRight;
        const bool bottom = c.corner == BottomLeft || c.corner == BottomRight;
        EXPECT_EQ(right ? place.right : place.left, c.at.x);
        EXPECT_EQ(bottom ? place.bottom : place.top, c.at.y);
    }

    // Neither below nor above the point has room: the menu ends at the
    // screen's bottom edge.
    RECT place{};
    run(30, {200, 400}, [&](HWND menu) { GetWindowRect(menu, &place); });
    ASSERT_GT(place.height(), 400);
    EXPECT_EQ(place.bottom, 768);
}

// A menu taller than the screen starts at its top; Up from nothing goes to
// the last entry the screen shows, never to one below its edge.
TEST_F(PopupMenuWindowTest, KeysReachOnlyTheEntriesOnTheScreen)
{
    constexpr int kCount = 60;
    RECT place{};
    const int chosen = run(kCount, {300, 500}, [&](HWND menu) {
        GetWindowRect(menu, &place);
        for (const int key : {VK_UP, VK_RETURN}) {
            display->queueKey(key, true);
            display->queueKey(key, false);
        }
    });
    EXPECT_EQ(place.top, 0);
    // Three pixels of frame above and below the entries.
    const int entryHeight = (place.height() - 6) / kCount;
    ASSERT_GT(entryHeight, 0);
    EXPECT_EQ(chosen, (768 - 3) / entryHeight - 1);
}

// A menu that opens under the pointer (moved up to lie on the screen)
// takes the release of the button that opened it for nothing; a click after
// the pointer moved chooses.
TEST_F(PopupMenuWindowTest, TheReleaseOfTheOpeningButtonChoosesNothing)
{
    constexpr int kCount = 40;
    const POINT at{300, 400};
    display->mouseMove(at);
    RECT place{};
    const int chosen = run(kCount, at, [&](HWND menu) {
        GetWindowRect(menu, &place);
        display->queueMouseButton(MouseButton::Right, false, at);
        display->queueMouseMove({at.x, at.y + 40});
        display->queueMouseButton(MouseButton::Left, true, {at.x, at.y + 40});
        display->queueMouseButton(MouseButton::Left, false, {at.x, at.y + 40});
    });
    ASSERT_LT(place.top, at.y) << "the menu lies under the pointer";
    const int entryHeight = (place.height() - 6) / kCount;
    ASSERT_GT(entryHeight, 0);
    EXPECT_EQ(chosen, (at.y + 40 - place.top - 3) / entryHeight);
}

// The opening button let go after the hand moved a pixel neither closes
// nor chooses: not below a menu moved up to end at the pointer, nor over a
// menu pushed against the screen's edge to lie under it. A click there does.
TEST_F(PopupMenuWindowTest, TheOpeningButtonLetGoAPixelAwayIsNoClick)
{
    struct Case {
        const char* what;
        POINT at;
        int count;
        bool click;
    };
    for (const Case& c : {Case{"below, released", {300, 760}, 5, false}, Case{"below, clicked", {300, 760}, 5, true},
                          Case{"over, released", {300, 400}, 40, false}}) {
        const POINT moved{c.at.x + 1, c.at.y + 1};
        display->mouseMove(c.at);
        RECT place{};
        const int chosen = run(c.count, c.at, [&](HWND menu) {
            GetWindowRect(menu, &place);
            display->queueMouseMove(moved);
            if (c.click)
                display->queueMouseButton(MouseButton::Left, true, moved);
            display->queueMouseButton(c.click ? MouseButton::Left : MouseButton::Right, false, moved);
            if (c.click)
                return;
            // The menu still open: its first entry, clicked.
            const POINT entry{c.at.x + 10, place.top + 6};
            display->queueMouseMove(entry);
            display->queueMouseButton(MouseButton::Left, true, entry);
            display->queueMouseButton(MouseButton::Left, false, entry);
        });
        EXPECT_EQ(chosen, c.click ? -1 : 0) << c.what;
    }
}

TEST_F(PopupMenuWindowTest, TheSessionsEndClosesItChoosingNothing)
{
    bool stillOpen = false;
    const int chosen = run(5, {100, 100}, [&](HWND menu) {
        ASSERT_NE(menu, 0u);
        endSession();
        // Runs only if the menu's loop goes on.
        PostTask([&stillOpen] { stillOpen = openMenu() != 0; });
    });
    EXPECT_EQ(chosen, -1);
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(openMenu(), 0u);
    // A menu asked for meanwhile does not open.
    bool opened = true;
    EXPECT_EQ(run(5, {100, 100}, [&](HWND menu) { opened = menu != 0; }), -1);
    DoEvents();
    EXPECT_FALSE(opened);
}

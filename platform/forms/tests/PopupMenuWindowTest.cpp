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
    // delivers one queued input a pass).
    static void closeAfter(int passes)
    {
        PostTask([passes] {
            if (passes > 0)
                closeAfter(passes - 1);
            else
                EndMenu();
        });
    }
    // Runs a menu of `count` entries at the point; `whileOpen` runs once it
    // is up, then the menu is closed unless it chose or closed already.
    int run(int count, POINT at, const std::function<void(HWND)>& whileOpen)
    {
        PostTask([whileOpen] {
            whileOpen(openMenu());
            closeAfter(10);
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

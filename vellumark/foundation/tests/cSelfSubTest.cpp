/*
 * Drives cSelfSub against real windows from the fixture: a test subclasses a window, registers
 * messages with sc_AddMsg, sends some synchronously and checks which callbacks arrived. Events go
 * either to the zWndProc functor or to an owner object whose calls the fixture records. Several
 * tests also compare the window procedure or the result 7, which comes back when no callback has
 * set another.
 */
#include "SubclassFixture.h"

#include "vellumark/foundation/cSelfSub.h"

using namespace plat;
using namespace vellumark;

namespace {
constexpr std::int32_t kUserMessage = static_cast<std::int32_t>(WM_USER);
using SelfSubTest = SubclassFixture;
} // namespace

TEST_F(SelfSubTest, WithoutAnOwnerTheEventIsRaisedAfterByDefault)
{
    cSelfSub sub;
    const HWND w = makeWindow();
    std::vector<std::pair<bool, UINT>> events;
    sub.zWndProc = [&](bool before, bool&, LRESULT& result, HWND h, UINT m, WPARAM, LPARAM, std::int32_t& user) {
        EXPECT_EQ(h, w);
        EXPECT_EQ(user, 3);
        events.emplace_back(before, m);
        if (!before)
            result = 70;
    };
    ASSERT_TRUE(sub.sc_Subclass(w, 3));
    sub.sc_AddMsg(w, kUserMessage);
    sub.sc_AddMsg(w, kUserMessage + 1, eMsgWhen::MSG_BEFORE);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 70);
    SendMessage(w, WM_USER + 1, 0, 0);
    SendMessage(w, WM_USER + 2, 0, 0);
    // WM_USER was added without a timing and arrives after, WM_USER + 1 arrives before, and
    // WM_USER + 2 was never added, so it raises nothing.
    EXPECT_EQ(events, (std::vector<std::pair<bool, UINT>>{{false, WM_USER}, {true, WM_USER + 1}}));
    sub.sc_Terminate();
    // Release completes on a message that follows the end of subclassing, so one harmless message
    // goes through before the window is destroyed.
    SendMessage(w, WM_NULL, 0, 0);
    DestroyWindow(w);
}

TEST_F(SelfSubTest, UnsubclassedWindowPassesThroughOnceAndCannotBeSubclassedAgain)
{
    cSelfSub sub;
    const HWND w = makeWindow();
    const WNDPROC original = GetWindowProc(w);
    auto a = owner(1);
    ASSERT_TRUE(sub.sc_Subclass(w, 0, 1, a));
    sub.sc_AddMsg(w, kUserMessage, eMsgWhen::MSG_BEFORE_AFTER);
    sub.sc_UnSubclass(w);
    // Unsubclassing is deferred: this message still passes through the subclass, but without
    // callbacks, and only then is the original procedure back.
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(GetWindowProc(w), original) << "released after that message";
    EXPECT_FALSE(sub.sc_Subclass(w, 0, 1, a)) << "the registry keeps the window's entry";
    // Another third argument does not help, since the surviving entry belongs to the window.
    EXPECT_FALSE(sub.sc_Subclass(w, 0, 2, a));
    EXPECT_FALSE(sub.sc_Subclass(0xBADBAD));
    DestroyWindow(w);
}

TEST_F(SelfSubTest, TheThirtyThirdAdditionIsIgnoredEvenWithFreeEntries)
{
    cSelfSub sub;
    const HWND w = makeWindow();
    auto a = owner(1);
    ASSERT_TRUE(sub.sc_Subclass(w, 0, 1, a));
    for (std::int32_t m = 1; m <= MSG_ENTRIES; ++m)
        sub.sc_AddMsg(w, kUserMessage + 100 + m);
    // Deleting frees an entry but does not lower the count of additions.
    sub.sc_DelMsg(w, kUserMessage + 101);
    sub.sc_AddMsg(w, kUserMessage); // the list counts 32 entries: ignored, silently
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_TRUE(callsFor(WM_USER).empty());
    // 132 is the last of the 32 additions (101 to 132), so the full list still delivers.
    SendMessage(w, WM_USER + 132, 0, 0);
    EXPECT_EQ(callsFor(WM_USER + 132).size(), 1u);
    sub.sc_Terminate();
    SendMessage(w, WM_NULL, 0, 0);
    DestroyWindow(w);
}

TEST_F(SelfSubTest, UnsubclassingInsideABeforeCallbackWithANestedMessageIsSafe)
{
    // Held by pointer so that the callback can destroy the object while a message is still being
    // handled.
    auto sub = std::make_unique<cSelfSub>();
    const HWND w = makeWindow();
    const WNDPROC original = GetWindowProc(w);
    auto a = owner(1);
    ASSERT_TRUE(sub->sc_Subclass(w, 0, 1, a));
    sub->sc_AddMsg(w, kUserMessage, eMsgWhen::MSG_BEFORE_AFTER);
    a->action = [&](bool before, bool&, LRESULT&, HWND h, UINT m, WPARAM, LPARAM, std::int32_t&) {
        if (m == WM_USER && before) {
            sub->sc_UnSubclass(h);
            // The nested message releases the record while the outer call
            // still runs inside it: the record must stay usable until then.
            SendMessage(h, WM_USER + 50, 0, 0);
            sub.reset();
        }
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(GetWindowProc(w), original);
    // Only the before call is recorded: the after half of MSG_BEFORE_AFTER is dropped once the
    // window is unsubclassed.
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    DestroyWindow(w);
}

TEST_F(SelfSubTest, DestroyingTheObjectStopsItsEvents)
{
    const HWND w = makeWindow();
    int events = 0;
    {
        cSelfSub sub;
        sub.zWndProc = [&](bool, bool&, LRESULT&, HWND, UINT, WPARAM, LPARAM, std::int32_t&) { ++events; };
        ASSERT_TRUE(sub.sc_Subclass(w));
        sub.sc_AddMsg(w, ALL_MESSAGES, eMsgWhen::MSG_BEFORE_AFTER);
        SendMessage(w, WM_USER, 0, 0);
        // One message counts twice, once before and once after.
        EXPECT_EQ(events, 2);
    }
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(events, 2);
    DestroyWindow(w);
}

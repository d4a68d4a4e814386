#include "SubclassFixture.h"

#include "vellumark/foundation/cSelfSub.h"
#include "vellumark/foundation/cSelfSubHookCallback.h"

using namespace plat;
using namespace vellumark;

namespace {

// The engine with its failure reports made visible.
class ReportingEngine : public cSelfSubHookCallback {
public:
    std::vector<std::pair<QString, QString>> reports;

protected:
    void zReportError(const QString& routine, const QString& message) override { reports.emplace_back(routine, message); }
};

constexpr std::int32_t kUser = static_cast<std::int32_t>(WM_USER);
constexpr std::int32_t kPaint = static_cast<std::int32_t>(WM_PAINT);

using SelfSubHookCallbackTest = SubclassFixture;

} // namespace

TEST_F(SelfSubHookCallbackTest, RefusalsAreReportedAndChangeNothing)
{
    ReportingEngine engine;
    const HWND w = makeWindow();
    auto a = owner(1);

    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {kUser}); // no registry yet
    EXPECT_FALSE(engine.ssc_Subclass(0xBADBAD, 0, 1, a));
    EXPECT_FALSE(engine.ssc_Subclass(w, 0, 2, a));
    ASSERT_TRUE(engine.ssc_Subclass(w, 0, 1, a));
    const WNDPROC installed = GetWindowProc(w);
    EXPECT_FALSE(engine.ssc_Subclass(w, 0, 1, owner(2)));
    EXPECT_EQ(GetWindowProc(w), installed) << "the first subclassing is untouched";
    engine.ssc_AddMsg(0xBADBAD, eMsgWhen::MSG_AFTER, {kUser});
    engine.ssc_UnSubclass(0xBADBAD); // silent

    const std::vector<std::pair<QString, QString>> expected{
        {"zMap_VFunction", "Thunk hasn"},
        {"ssc_Subclass", "Invalid window handle"},
        {"ssc_Subclass", "Callback method not found"},
        {"ssc_Subclass", "Window handle is already subclassed"},
        {"zMap_VFunction", "Thunk type does not exist"},
    };
    EXPECT_EQ(engine.reports, expected);

    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {kUser});
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{1, false}}));
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, TwoEnginesChainOnOneWindow)
{
    cSelfSubHookCallback first, second;
    const HWND w = makeWindow();
    auto a = owner(1);
    auto b = owner(2);
    ASSERT_TRUE(first.ssc_Subclass(w, 0, 1, a));
    ASSERT_TRUE(second.ssc_Subclass(w, 0, 1, b));
    first.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {kUser});
    second.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {kUser});
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    // The later engine calls the earlier one as its previous procedure.
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{2, true}, {1, true}, {1, false}, {2, false}}));

    // The earlier engine stops: the later one keeps working and the chain holds.
    first.ssc_UnSubclass(w);
    calls.calls.clear();
    calls.original.clear();
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{2, true}, {2, false}}));
    EXPECT_EQ(calls.original, std::vector<UINT>{WM_USER});
    second.ssc_Terminate();
    SendMessage(w, WM_NULL, 0, 0);
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, ARecordStoppedUnderAnotherLeavesTheChainWhenTheOneAboveGoes)
{
    const HWND w = makeWindow();
    const WNDPROC original = GetWindowProc(w);
    auto a = owner(1);
    auto b = owner(2);
    cSelfSubHookCallback below, above;
    for (int cycle = 0; cycle < 5; ++cycle) {
        // The lower record stops first: the upper one still calls it, so it waits.
        ASSERT_TRUE(below.ssc_Subclass(w, 0, 1, a));
        ASSERT_TRUE(above.ssc_Subclass(w, 0, 1, b));
        below.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {kUser});
        below.ssc_UnSubclass(w);
        EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
        clock->advance(100);
        DoEvents();
        EXPECT_NE(GetWindowProc(w), original);
        // The upper one stops: both leave, and the window has its own procedure back.
        above.ssc_UnSubclass(w);
        EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
        EXPECT_EQ(GetWindowProc(w), original) << "cycle " << cycle;
        clock->advance(100);
        DoEvents();
    }
    EXPECT_TRUE(callsFor(WM_USER).empty());

    // Across the two classes, and under a procedure of someone else's that
    // puts back what it replaced: the waiting record leaves after its next message.
    cSelfSub simple;
    ASSERT_TRUE(simple.sc_Subclass(w));
    ASSERT_TRUE(above.ssc_Subclass(w, 0, 1, b));
    simple.sc_UnSubclass(w);
    SendMessage(w, WM_USER, 0, 0);
    above.ssc_UnSubclass(w);
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(GetWindowProc(w), original);

    ASSERT_TRUE(below.ssc_Subclass(w, 0, 1, a));
    const WNDPROC foreignPrevious = GetWindowProc(w);
    SetWindowProc(w, makeWindowProc([foreignPrevious](HWND h, UINT m, WPARAM wp, LPARAM lp) {
        return CallWindowProc(foreignPrevious, h, m, wp, lp);
    }));
    below.ssc_UnSubclass(w);
    SendMessage(w, WM_USER, 0, 0);
    SetWindowProc(w, foreignPrevious);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(GetWindowProc(w), original);
    clock->advance(100);
    DoEvents();
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, MessageListsAddDeleteOverflowAndAllMessages)
{
    ReportingEngine engine;
    const HWND w = makeWindow();
    auto a = owner(1);
    ASSERT_TRUE(engine.ssc_Subclass(w, 0, 1, a));

    // Fill the before list with 32 distinct messages; the 33rd is refused
    // for that list but still reaches the after list.
    for (std::int32_t m = 1; m <= MSG_ENTRIES; ++m)
        engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE, {kUser + 100 + m});
    engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE, {kUser + 101}); // present already: no change, no report
    EXPECT_TRUE(engine.reports.empty());
    engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {kUser, kPaint});
    ASSERT_EQ(engine.reports.size(), 1u) << "a failed add stops that list for the rest of the call";
    EXPECT_EQ(engine.reports[0].first, QStringLiteral("zAddMsg"));
    SendMessage(w, WM_USER, 0, 0);
    SendMessage(w, WM_PAINT, 0, 0);
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(callsFor(WM_PAINT), (std::vector<std::pair<int, bool>>{{1, false}}));

    // A deletion frees a slot that the next addition reuses; the freed slot
    // matches message 0 until then.
    calls.calls.clear();
    engine.ssc_DelMsg(w, eMsgWhen::MSG_BEFORE, {kUser + 105});
    SendMessage(w, WM_NULL, 0, 0);
    EXPECT_EQ(callsFor(WM_NULL), (std::vector<std::pair<int, bool>>{{1, true}}));
    engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE, {kUser});
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_EQ(callsFor(WM_USER), (std::vector<std::pair<int, bool>>{{1, true}, {1, false}}));
    EXPECT_EQ(engine.reports.size(), 1u);

    // ALL_MESSAGES: every message; a specific deletion changes nothing; deleting ALL empties.
    calls.calls.clear();
    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {ALL_MESSAGES});
    engine.ssc_DelMsg(w, eMsgWhen::MSG_AFTER, {kUser});
    SendMessage(w, WM_USER + 7, 0, 0);
    EXPECT_EQ(callsFor(WM_USER + 7), (std::vector<std::pair<int, bool>>{{1, false}}));
    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {kUser}); // ALL_MESSAGES stays in force
    SendMessage(w, WM_USER + 8, 0, 0);
    EXPECT_EQ(callsFor(WM_USER + 8), (std::vector<std::pair<int, bool>>{{1, false}}));
    engine.ssc_DelMsg(w, eMsgWhen::MSG_AFTER, {ALL_MESSAGES});
    SendMessage(w, WM_USER + 9, 0, 0);
    EXPECT_TRUE(callsFor(WM_USER + 9).empty());

    // WM_APP matches as the real message number.
    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(eMsg::WM_APP)});
    SendMessage(w, WM_APP, 0, 0);
    EXPECT_EQ(callsFor(WM_APP).size(), 1u);
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, HandledBeforeCallAfterCallResultAndUserValue)
{
    cSelfSubHookCallback engine;
    const HWND w = makeWindow();
    auto a = owner(1);
    ASSERT_TRUE(engine.ssc_Subclass(w, 5, 1, a));
    engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {kUser, kUser + 1});
    a->action = [](bool before, bool& handled, LRESULT& result, HWND, UINT m, WPARAM, LPARAM, std::int32_t& user) {
        if (m == WM_USER + 1 && before) {
            handled = true;
            result = 99;
        }
        if (m == WM_USER && !before)
            result += 100; // the after call replaces the result
        ++user;
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 107);
    EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
    // Handled before: neither the previous procedure nor the after call ran.
    EXPECT_EQ(callsFor(WM_USER + 1), (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_EQ(std::count(calls.original.begin(), calls.original.end(), WM_USER + 1), 0);
    // The after call saw the previous procedure's result; the user value carried on.
    ASSERT_EQ(calls.calls.size(), 3u);
    EXPECT_EQ(calls.calls[1].lReturnOnEntry, 7);
    EXPECT_EQ(calls.calls[0].user, 5);
    EXPECT_EQ(calls.calls[1].user, 6);
    EXPECT_EQ(calls.calls[2].user, 7);
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, UnsubclassingFromInsideACallbackWaitsForTheOutermostMessage)
{
    auto engine = std::make_unique<cSelfSubHookCallback>();
    const HWND w = makeWindow();
    const WNDPROC original = GetWindowProc(w);
    auto a = owner(1);
    ASSERT_TRUE(engine->ssc_Subclass(w, 0, 1, a));
    engine->ssc_AddMsg(w, eMsgWhen::MSG_BEFORE, {kUser});
    int nestedResult = 0;
    a->action = [&](bool, bool&, LRESULT&, HWND h, UINT m, WPARAM, LPARAM, std::int32_t&) {
        if (m != WM_USER)
            return;
        engine->ssc_Terminate();
        engine.reset(); // even the engine itself goes
        // A nested message still runs through the switched-off record.
        nestedResult = static_cast<int>(SendMessage(h, WM_USER, 0, 0));
        EXPECT_NE(GetWindowProc(h), original) << "not unhooked while a message is inside";
    };
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    EXPECT_EQ(nestedResult, 7);
    EXPECT_EQ(GetWindowProc(w), original) << "unhooked when the outermost message returned";
    EXPECT_EQ(callsFor(WM_USER).size(), 1u);
    // The record is released by its timer; nothing refers to it afterwards.
    EXPECT_EQ(MillisecondsToNextTimer(), 100);
    clock->advance(100);
    DoEvents();
    EXPECT_EQ(MillisecondsToNextTimer(), -1);
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    DestroyWindow(w);
}

TEST_F(SelfSubHookCallbackTest, WindowDestructionReleasesTheRecordByItself)
{
    cSelfSubHookCallback engine;
    const HWND w = makeWindow();
    auto a = owner(1);
    ASSERT_TRUE(engine.ssc_Subclass(w, 0, 1, a));
    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {static_cast<std::int32_t>(WM_NCDESTROY)});
    DestroyWindow(w);
    EXPECT_EQ(callsFor(WM_NCDESTROY), (std::vector<std::pair<int, bool>>{{1, false}}));
    EXPECT_EQ(MillisecondsToNextTimer(), 100);
    clock->advance(99);
    DoEvents();
    EXPECT_EQ(MillisecondsToNextTimer(), 1);
    clock->advance(1);
    DoEvents();
    EXPECT_EQ(MillisecondsToNextTimer(), -1);
    // The stale registry entry finds nothing; unsubclassing only drops the key.
    engine.ssc_UnSubclass(w);
    engine.ssc_Terminate();
}

TEST_F(SelfSubHookCallbackTest, SkipShutdownKeepsThePassThroughProcedureUntilDestruction)
{
    cSelfSubHookCallback engine;
    const HWND w = makeWindow();
    const HWND other = makeWindow();
    const WNDPROC original = GetWindowProc(w);
    auto a = owner(1);
    ASSERT_TRUE(engine.ssc_Subclass(w, 0, 1, a));
    ASSERT_TRUE(engine.ssc_Subclass(other, 0, 1, a));
    engine.ssc_AddMsg(w, eMsgWhen::MSG_AFTER, {kUser});
    engine.ssc_AddMsg(other, eMsgWhen::MSG_AFTER, {kUser});
    engine.SkipIDX_SHUTDOWN(true);
    engine.ssc_UnSubclass(w);
    SendMessage(w, WM_USER, 0, 0);
    EXPECT_TRUE(callsFor(WM_USER).empty()) << "callbacks stop at once";
    EXPECT_NE(GetWindowProc(w), original) << "the procedure stays installed";

    // Terminate resets the flag and really shuts down the windows still registered.
    engine.ssc_Terminate();
    const WNDPROC otherSubclassed = GetWindowProc(other);
    SendMessage(other, WM_USER, 0, 0);
    EXPECT_TRUE(callsFor(WM_USER).empty());
    EXPECT_NE(GetWindowProc(other), otherSubclassed);
    DestroyWindow(w); // WM_NCDESTROY finally unhooks the forgotten record
    DestroyWindow(other);
    clock->advance(100);
    DoEvents();
}

TEST_F(SelfSubHookCallbackTest, AGoneOwnerSwitchesTheWindowBackAndMayDestroyIt)
{
    cSelfSubHookCallback engine;
    const HWND kept = makeWindow();
    const HWND api = makeWindow(false);
    const WNDPROC original = GetWindowProc(kept);
    auto a = owner(1);
    bool unicode = true;
    ASSERT_TRUE(engine.ssc_Subclass(kept, 0, 1, a));
    ASSERT_TRUE(engine.ssc_Subclass(api, 0, 1, a, true, &unicode, true));
    EXPECT_FALSE(unicode) << "an ANSI window reports false";
    engine.ssc_AddMsg(kept, eMsgWhen::MSG_BEFORE_AFTER, {ALL_MESSAGES});
    engine.ssc_AddMsg(api, eMsgWhen::MSG_BEFORE_AFTER, {ALL_MESSAGES});
    a.reset();
    EXPECT_EQ(SendMessage(kept, WM_USER, 0, 0), 7);
    EXPECT_EQ(GetWindowProc(kept), original);
    SendMessage(api, WM_USER, 0, 0);
    EXPECT_FALSE(IsWindow(api)) << "bIsAPIwindow: destroyed once its owner is gone";
    EXPECT_TRUE(calls.calls.empty());
    DestroyWindow(kept);
}

TEST_F(SelfSubHookCallbackTest, WithoutAnOwnerTheWindowBehavesAsBefore)
{
    const HWND w = makeWindow();
    {
        cSelfSubHookCallback engine;
        ASSERT_TRUE(engine.ssc_Subclass(w));
        engine.ssc_AddMsg(w, eMsgWhen::MSG_BEFORE_AFTER, {ALL_MESSAGES});
        EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    } // destroying the engine unsubclasses its windows
    EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 7);
    DestroyWindow(w);
    clock->advance(100);
    DoEvents();
}

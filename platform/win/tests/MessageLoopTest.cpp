/*
 * Exercises a Win32-style message loop: sent and posted messages, timers, quit, modal loops and
 * wakes from other threads. A typical test makes a window, installs a handler lambda that may
 * answer a message, queues work, pumps it with DoEvents or RunModalLoop, and then checks what the
 * log recorded. Timer tests move a fixture clock by hand, so a timer falls due when the clock is
 * advanced and the loop is pumped afterwards. Clearing the log just before the pump keeps messages
 * from the setup out of the counts.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include "WindowFixture.h"
#include "platform/win/EndSignals.h"

using namespace plat;

namespace {
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;
constexpr UINT kNested = WM_USER + 3;
} // namespace

using MessageLoopTest = WindowFixture;

TEST_F(MessageLoopTest, SendRunsAtOnceWhilePostWaitsForTheLoopInOrder)
{
    const HWND w = makeWindow();
    ASSERT_TRUE(IsWindow(w));
    // Returning true makes result the answer that SendMessage gives back; returning false leaves
    // the message unanswered here.
    handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& result) {
        if (m == kPing) {
            // Re-entrant: a send from inside a procedure nests.
            result = SendMessage(h, kPong, wp * 10, 0) + 1;
            return true;
        }
        if (m == kPong) {
            result = static_cast<LRESULT>(wp);
            return true;
        }
        return false;
    };
    log.clear();
    EXPECT_TRUE(PostMessage(w, kPing, 1, 0));
    EXPECT_TRUE(PostMessage(w, kPing, 2, 0));
    // The send overtakes the two posts still queued. wParam 3 goes on as kPong with 30, which
    // returns 30, and adding 1 gives 31.
    EXPECT_EQ(SendMessage(w, kPing, 3, 0), 31);
    EXPECT_EQ(numbers({kPing, kPong}), (std::vector<UINT>{kPing, kPong}));

    DoEvents();
    const auto pings = only({kPing});
    // Entry 0 is the sent ping with wParam 3; the posted ones follow in posting order, 1 and then
    // 2.
    ASSERT_EQ(pings.size(), 3u);
    EXPECT_EQ(pings[1].wParam, 1u);
    EXPECT_EQ(pings[2].wParam, 2u);
}

TEST_F(MessageLoopTest, StaleHandlesFailCleanly)
{
    const HWND w = makeWindow();
    ASSERT_TRUE(DestroyWindow(w));
    EXPECT_FALSE(IsWindow(w));
    // A handle whose window is gone is refused by return value: false from the post, 0 from the
    // send and 0 as the timer id.
    EXPECT_FALSE(PostMessage(w, kPing, 0, 0));
    EXPECT_EQ(SendMessage(w, kPing, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(w));
    EXPECT_EQ(SetTimer(w, 1, 100), 0u);
    EXPECT_FALSE(SetWindowProc(w, makeWindowProc(&DefWindowProc)));
    EXPECT_FALSE(IsWindow(0));
    EXPECT_FALSE(IsWindow(0xDEADBEEF));
}

TEST_F(MessageLoopTest, PostedMessagesOfADestroyedWindowAreDropped)
{
    const HWND w = makeWindow();
    PostMessage(w, kPing, 0, 0);
    DestroyWindow(w);
    // Cleared after the destroy, so a ping found below could have come from DoEvents alone.
    log.clear();
    DoEvents();
    EXPECT_TRUE(only({kPing}).empty());
}

TEST_F(MessageLoopTest, NestedDoEventsDeliversEachMessageOnce)
{
    const HWND w = makeWindow();
    int depthSeen = 0;
    handler = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT&) {
        if (m == kNested && wp == 0) {
            // Queued behind kPing, so the inner DoEvents delivers kPing first and then this
            // message. That gives the logged order kNested, kPing, kNested.
            PostMessage(h, kNested, 1, 0);
            DoEvents(); // delivers the message posted above and the rest of the queue
            return true;
        }
        if (m == kNested)
            depthSeen = MessageLoopDepth();
        return false;
    };
    PostMessage(w, kNested, 0, 0);
    PostMessage(w, kPing, 0, 0);
    log.clear();
    DoEvents();
    EXPECT_EQ(numbers({kNested, kPing}), (std::vector<UINT>{kNested, kPing, kNested}));
    // The outer DoEvents counts as one level and the one called by the handler as the second; both
    // have unwound by the next check.
    EXPECT_EQ(depthSeen, 2);
    EXPECT_EQ(MessageLoopDepth(), 0);
}

TEST_F(MessageLoopTest, DoEventsReturnsWhenAHandlerKeepsPosting)
{
    const HWND w = makeWindow();
    handler = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
        // A message posted while DoEvents is delivering waits for the next call, so each call adds
        // one ping and the pump still returns.
        if (m == kPing)
            PostMessage(h, kPing, 0, 0);
        return m == kPing;
    };
    PostMessage(w, kPing, 0, 0);
    log.clear();
    DoEvents();
    EXPECT_EQ(only({kPing}).size(), 1u);
    DoEvents();
    EXPECT_EQ(only({kPing}).size(), 2u);
}

TEST_F(MessageLoopTest, TimersFollowTheReplaceableClock)
{
    const HWND w = makeWindow();
    log.clear();
    EXPECT_EQ(SetTimer(w, 7, 100), 7u);
    std::vector<UINT_PTR> fired;
    // With no window and id 0 the loop picks the id itself, and it comes back as the return value.
    // This timer calls its procedure and adds no WM_TIMER to the log.
    const UINT_PTR threadTimer = SetTimer(0, 0, 250, [&](HWND h, UINT m, UINT_PTR id, DWORD) {
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(m, WM_TIMER);
        fired.push_back(id);
    });
    EXPECT_NE(threadTimer, 0u);
    // The nearer of the two due times counts: 100 ms against 250 ms.
    EXPECT_EQ(MillisecondsToNextTimer(), 100);

    DoEvents();
    EXPECT_TRUE(only({WM_TIMER}).empty());
    clock->advance(99);
    DoEvents();
    EXPECT_TRUE(only({WM_TIMER}).empty());
    clock->advance(1);
    DoEvents();
    ASSERT_EQ(only({WM_TIMER}).size(), 1u);
    EXPECT_EQ(only({WM_TIMER})[0].wParam, 7u);

    // Late by several periods: one WM_TIMER, not a burst.
    clock->advance(1000);
    DoEvents();
    EXPECT_EQ(only({WM_TIMER}).size(), 2u);
    // The clock now stands at 1100, past 250, 500, 750 and 1000, yet the procedure ran once.
    EXPECT_EQ(fired, std::vector<UINT_PTR>{threadTimer});

    EXPECT_TRUE(KillTimer(w, 7));
    EXPECT_FALSE(KillTimer(w, 7));
    EXPECT_TRUE(KillTimer(0, threadTimer));
    clock->advance(1000);
    DoEvents();
    EXPECT_EQ(only({WM_TIMER}).size(), 2u);
    EXPECT_EQ(fired.size(), 1u);
    // No timer is left to wait for, which is reported as -1 and not as 0.
    EXPECT_EQ(MillisecondsToNextTimer(), -1);
}

TEST_F(MessageLoopTest, TimerProcedureMayKillItsOwnTimerAndWindowTimersDieWithTheWindow)
{
    const HWND w = makeWindow();
    int calls = 0;
    SetTimer(w, 1, 50, [&](HWND h, UINT, UINT_PTR id, DWORD) {
        ++calls;
        KillTimer(h, id);
    });
    clock->advance(50);
    DoEvents();
    // A second full period passes, so a timer that survived its own KillTimer would raise calls to
    // 2.
    clock->advance(50);
    DoEvents();
    EXPECT_EQ(calls, 1);

    SetTimer(w, 2, 50);
    DestroyWindow(w);
    log.clear();
    clock->advance(100);
    DoEvents();
    EXPECT_TRUE(only({WM_TIMER}).empty());
    EXPECT_EQ(MillisecondsToNextTimer(), -1);
}

TEST_F(MessageLoopTest, ATimerKilledByAnotherDueInTheSamePassDoesNotFire)
{
    const HWND w = makeWindow();
    SetTimer(w, 1, 50);
    SetTimer(w, 2, 50);
    handler = [&](HWND h, UINT m, WPARAM id, LPARAM, LRESULT&) {
        // Both timers are due at 50 ms. Whichever is delivered first kills the other, so the test
        // holds for either order.
        if (m == WM_TIMER)
            KillTimer(h, id == 1 ? 2 : 1);
        return false;
    };
    log.clear();
    clock->advance(50);
    DoEvents();
    EXPECT_EQ(only({WM_TIMER}).size(), 1u);
}

TEST_F(MessageLoopTest, GetMessageDispatchLoopEndsWithQuit)
{
    const HWND w = makeWindow();
    PostMessage(w, kPing, 0, 0);
    // Quit keeps its place between the two posts: the loop ends there, after kPing, and kPong
    // stays queued for the PeekMessage calls below.
    PostQuitMessage(3);
    PostMessage(w, kPong, 0, 0);
    MSG msg;
    std::vector<UINT> seen;
    // GetMessage returns zero for WM_QUIT, so the quit never reaches seen, but msg still holds it
    // and its exit code 3.
    while (GetMessage(&msg, 0, 0, 0)) {
        seen.push_back(msg.message);
        DispatchMessage(&msg);
    }
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(seen, std::vector<UINT>{kPing});
    // PeekMessage can filter by range and leave the message queued.
    ASSERT_TRUE(PeekMessage(&msg, 0, kPong, kPong, PM_NOREMOVE));
    // Succeeds because the filtered peek left kPong in place; this call removes it, and the next
    // finds nothing.
    EXPECT_TRUE(PeekMessage(&msg, w, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&msg, w, 0, 0, PM_REMOVE));
}

TEST_F(MessageLoopTest, DoEventsLeavesQuitForTheOuterLoop)
{
    PostQuitMessage(0);
    DoEvents();
    MSG msg;
    EXPECT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
}

TEST_F(MessageLoopTest, WorkerThreadsPostAndWakeTheLoop)
{
    SetClock(nullptr); // real time for the wait
    std::atomic<bool> ranOnUi{false};
    const auto uiThread = std::this_thread::get_id();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The task compares thread ids where it runs, so ranOnUi turns true only if the loop's
        // thread executes it, not the worker.
        PostTask([&] { ranOnUi = std::this_thread::get_id() == uiThread; });
    });
    // Woken by the post, not by the minute's poll: half of it is far more
    // than any machine takes for the post.
    const auto start = std::chrono::steady_clock::now();
    ModalLoopOptions options;
    options.done = [&] { return ranOnUi.load(); };
    options.pollMilliseconds = 60000;
    EXPECT_TRUE(RunModalLoop(options));
    // Join before the test returns: the worker's lambda refers to locals of this function.
    worker.join();
    EXPECT_TRUE(ranOnUi);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));

    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Nothing is posted here, so the wait has to end through the wake itself.
        WakeMessageLoop();
    });
    const auto before = std::chrono::steady_clock::now();
    WaitMessageTimeout(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    waker.join();
}

TEST_F(MessageLoopTest, ModalLoopEndsWhenItsWindowCloses)
{
    const HWND dialog = makeTopLevel(10, 10, 50, 50);
    SetTimer(0, 0, 100, [dialog](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(0, id);
        PostMessage(dialog, WM_CLOSE, 0, 0);
    });
    // The clock does not move during the modal loop, so the timer must be due before the loop
    // starts.
    clock->advance(100);
    ModalLoopOptions options;
    options.window = dialog;
    EXPECT_TRUE(RunModalLoop(options));
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(numbers({WM_CLOSE, WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));

    // With a done that never turns true and no window to watch, the pending quit ends the loop,
    // and the result is false instead of true.
    PostQuitMessage(0);
    ModalLoopOptions never;
    never.done = [] { return false; };
    EXPECT_FALSE(RunModalLoop(never));
}

// The session's end ends every wait for the user (a dialog's, a menu's),
// one that runs and one begun later; the program's own loop serves the
// close and runs on until its windows are gone.
TEST_F(MessageLoopTest, ModalLoopsEndAtTheSessionsEndButTheProgramsOwn)
{
    int passes = 0;
    ModalLoopOptions wait;
    wait.done = [&passes] {
        // The session ends during the third check. The loop returns true although done still says
        // false, and done is not asked a fourth time.
        if (++passes == 3)
            endSession();
        return false;
    };
    EXPECT_TRUE(RunModalLoop(wait));
    EXPECT_EQ(passes, 3);
    // Starting from 10 keeps the count clear of 3, so endSession is not called again. Reaching 11
    // shows that a loop begun after the session's end still makes one pass.
    passes = 10;
    EXPECT_TRUE(RunModalLoop(wait));
    EXPECT_EQ(passes, 11) << "ended before its first pass";

    bool closed = false;
    PostTask([&closed] { closed = true; });
    ModalLoopOptions program;
    program.done = [&closed] { return closed; };
    // The session has already ended, so without this flag the loop could stop on that ground; with
    // it, the loop runs until the posted task sets closed.
    program.throughSessionEnd = true;
    EXPECT_TRUE(RunModalLoop(program));
    EXPECT_TRUE(closed);
}

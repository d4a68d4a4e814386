#include "platform/win/MessageLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/runtime/FailureHook.h"
#include "platform/win/EndSignals.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"
#include "platform/win/WorkStack.h"

namespace plat {

namespace {

// A function queued by PostTask travels as a thread message of this private
// number; its lParam is the key of the function.
constexpr UINT kTaskMessage = 0xFFF0;

struct Posted {
    MSG msg;
    std::uint64_t sequence = 0;
    // Keyboard messages of one key (its key-down and the characters it
    // types) share a group: they go where the key-down goes.
    std::uint64_t keyGroup = 0;
};

struct Queue {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Posted> posted;
    std::unordered_map<std::int64_t, std::function<void()>> tasks;
    std::int64_t nextTaskKey = 1;
    std::uint64_t nextSequence = 1;
    bool woken = false;
    // The top-level window that took each key's press (by virtual key).
    std::array<HWND, 256> keyPressedIn{};
};

Queue& queue()
{
    static Queue q;
    return q;
}

std::mutex g_backendMutex;
std::shared_ptr<DisplayBackend> g_backend;
DisplayBackend g_noDisplay;

std::uint64_t g_loopRuns = 0;

// The depth of the stack that runs now: a work's stack has its own.
struct DepthGuard {
    DepthGuard()
    {
        ++detail::loopDepth();
        ++g_loopRuns;
    }
    ~DepthGuard() { --detail::loopDepth(); }
};

bool matches(const MSG& msg, HWND hwnd, UINT first, UINT last)
{
    if (hwnd && msg.hwnd != hwnd)
        return false;
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}

bool rangeIncludes(UINT first, UINT last, UINT message)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

void enqueue(const MSG& msg, std::uint64_t keyGroup = 0)
{
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.posted.push_back({msg, q.nextSequence++, keyGroup});
        q.woken = true;
    }
    detail::noteWake();
    q.wake.notify_all();
    std::lock_guard lock(g_backendMutex);
    if (g_backend)
        g_backend->wake();
}

// The address of keyboard messages queued for whichever window has the
// keyboard focus when they are taken; no window has this handle.
constexpr HWND kKeyboardFocus = ~HWND(0);

bool isKeyStroke(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// A key-down that is not a repeat (the key was up before it).
bool isKeyPress(const MSG& msg)
{
    return (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && !(msg.lParam & (LPARAM(1) << 30));
}

// Whether a keystroke for the window `root` is one of a key whose press that
// window did not take: a repeat or the release of a key pressed in another
// window, or before any. Taking a press (`remove`) notes its window, kept
// past the release: a display may report a held key's repeat as a release
// and a new press.
bool strayKeystroke(Queue& q, const MSG& msg, HWND root, bool remove)
{
    HWND& pressedIn = q.keyPressedIn[msg.wParam & 0xFF];
    if (!isKeyPress(msg))
        return pressedIn != root;
    if (remove)
        pressedIn = root;
    return false;
}

// Takes (or copies) the first posted message that matches and was posted no
// later than `maxSequence`. WM_QUIT is never taken by DoEvents: it stops it.
// A keyboard message takes the focus window of this moment as its window;
// one that finds no window is dropped. So are the repeats (with what they
// type) and the release of a key the focus window's top level did not see
// go down: a key that closed a box never acts in the window beneath it, nor
// does a key that opened a box answer it.
enum class Take { None, Message, Quit };
Take takePosted(MSG* out, HWND hwnd, UINT first, UINT last, bool remove, std::uint64_t maxSequence, bool stopAtQuit)
{
    // The focus is read on this (the user-interface) thread, before the
    // queue is locked: posting from a window procedure never runs here.
    const HWND focus = detail::isOnUiThread() ? detail::keyboardTarget() : 0;
    const HWND focusRoot = focus ? GetAncestor(focus, GA_ROOT) : 0;
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    std::uint64_t strayGroup = 0; // of a stray key-down passed over by a look
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->sequence > maxSequence)
            break;
        if (stopAtQuit && it->msg.message == WM_QUIT)
            return Take::Quit;
        if (strayGroup != 0 && it->keyGroup == strayGroup && it->msg.hwnd == kKeyboardFocus) {
            ++it;
            continue;
        }
        MSG msg = it->msg;
        if (msg.hwnd == kKeyboardFocus) {
            if (!focus) {
                it = remove ? q.posted.erase(it) : it + 1;
                continue;
            }
            msg.hwnd = focus;
        }
        if (!matches(msg, hwnd, first, last)) {
            ++it;
            continue;
        }
        if (it->msg.hwnd == kKeyboardFocus && isKeyStroke(msg.message) && strayKeystroke(q, msg, focusRoot, remove)) {
            if (!remove) {
                strayGroup = it->keyGroup;
                ++it;
                continue;
            }
            const std::uint64_t group = it->keyGroup;
            const auto next = q.posted.erase(it);
            const auto at = next - q.posted.begin();
            if (group != 0)
                q.posted.erase(std::remove_if(q.posted.begin() + at, q.posted.end(),
                                              [group](const Posted& p) { return p.keyGroup == group && p.msg.hwnd == kKeyboardFocus; }),
                               q.posted.end());
            it = q.posted.begin() + at;
            continue;
        }
        *out = msg;
        if (remove) {
            // The rest of its key follows it, wherever the focus goes next.
            if (it->msg.hwnd == kKeyboardFocus && it->keyGroup != 0)
                for (Posted& later : q.posted)
                    if (later.keyGroup == it->keyGroup && later.msg.hwnd == kKeyboardFocus)
                        later.msg.hwnd = msg.hwnd;
            q.posted.erase(it);
        }
        return Take::Message;
    }
    return Take::None;
}

bool anythingPending()
{
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        if (!q.posted.empty() || q.woken)
            return true;
    }
    return MillisecondsToNextTimer() == 0;
}

void stampTimeAndPoint(MSG& msg)
{
    msg.time = GetTickCount();
    if (detail::isOnUiThread())
        GetCursorPos(&msg.pt);
}

void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, std::uint64_t keyGroup)
{
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    stampTimeAndPoint(msg);
    enqueue(msg, keyGroup);
}

} // namespace

namespace detail {

DisplayBackend& display()
{
    std::lock_guard lock(g_backendMutex);
    return g_backend ? *g_backend : g_noDisplay;
}

std::shared_ptr<DisplayBackend> displayRef()
{
    std::lock_guard lock(g_backendMutex);
    if (g_backend)
        return g_backend;
    return std::shared_ptr<DisplayBackend>(std::shared_ptr<DisplayBackend>(), &g_noDisplay);
}

void dropPostedMessagesFor(HWND hwnd)
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [hwnd](const Posted& p) { return p.msg.hwnd == hwnd; }),
                   q.posted.end());
}

void postToKeyboardFocus(UINT message, WPARAM wParam, LPARAM lParam, std::uint64_t keyGroup)
{
    post(kKeyboardFocus, message, wParam, lParam, keyGroup);
}

void resetQueueForTesting()
{
    Queue& q = queue();
    std::lock_guard lock(q.mutex);
    q.posted.clear();
    q.tasks.clear();
    q.woken = false;
    q.keyPressedIn = {};
    detail::abandonWorksForTesting();
}

} // namespace detail

void SetDisplayBackend(std::shared_ptr<DisplayBackend> backend)
{
    // Screen DCs tell the size of whichever display is current.
    SetScreenSizeSource([]() -> SIZE {
        const RECT screen = detail::displayRef()->screenRect();
        return {screen.width(), screen.height()};
    });
    std::shared_ptr<DisplayBackend> old;
    {
        std::lock_guard lock(g_backendMutex);
        old = std::move(g_backend);
        g_backend = std::move(backend);
    }
    // `old` is released outside the lock: its destructor may call back.
}

DisplayBackend* CurrentDisplayBackend()
{
    std::lock_guard lock(g_backendMutex);
    return g_backend.get();
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd && !detail::isLive(hwnd))
        return false;
    post(hwnd, message, wParam, lParam, 0);
    return true;
}

bool PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) { return PostMessage(0, message, wParam, lParam); }

void PostQuitMessage(int exitCode) { PostMessage(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0); }

void PostTask(std::function<void()> task)
{
    if (!task)
        return;
    std::int64_t key = 0;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        key = q.nextTaskKey++;
        q.tasks.emplace(key, std::move(task));
    }
    PostMessage(0, kTaskMessage, 0, key);
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT removeFlag)
{
    if (!msg || !detail::isOnUiThread())
        return false;
    // The display's events are taken on the thread's own stack only.
    if (CurrentWork() == 0)
        detail::displayRef()->processEvents();
    const bool remove = (removeFlag & PM_REMOVE) != 0;
    if (takePosted(msg, hwnd, first, last, remove, UINT64_MAX, false) == Take::Message)
        return true;
    if (rangeIncludes(first, last, WM_TIMER) && detail::takeDueTimer(msg, hwnd, remove))
        return true;
    if (rangeIncludes(first, last, WM_PAINT) && detail::takePendingPaint(msg, hwnd, remove))
        return true;
    return false;
}

bool GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last)
{
    if (!msg || !detail::isOnUiThread())
        return false;
    DepthGuard depth;
    for (;;) {
        if (PeekMessage(msg, hwnd, first, last, PM_REMOVE))
            return msg->message != WM_QUIT;
        if (CurrentWork() == 0)
            detail::resumeWaitingWorks();
        detail::presentDirtySurfaces();
        WaitMessageTimeout(1000);
    }
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg || !detail::isOnUiThread())
        return 0;
    if (msg->hwnd == 0 && msg->message == kTaskMessage) {
        std::function<void()> task;
        {
            Queue& q = queue();
            std::lock_guard lock(q.mutex);
            const auto it = q.tasks.find(msg->lParam);
            if (it == q.tasks.end())
                return 0;
            task = std::move(it->second);
            q.tasks.erase(it);
        }
        try {
            task();
        } catch (...) {
            // A task's failure stays inside it; the program may hear of it.
            reportUncaughtFailure(std::current_exception());
        }
        return 0;
    }
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        detail::dispatchTimer(*msg);
        return 0;
    }
    if (!msg->hwnd)
        return 0;
    if (msg->message == WM_PAINT)
        return detail::dispatchPaint(msg->hwnd);
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void DoEvents()
{
    if (!detail::isOnUiThread())
        return;
    // On a work's stack the loop that runs below it takes the pass.
    if (CurrentWork() != 0) {
        detail::waitInWork(-1);
        return;
    }
    DepthGuard depth;
    detail::displayRef()->processEvents();

    std::uint64_t last = 0;
    {
        Queue& q = queue();
        std::lock_guard lock(q.mutex);
        last = q.nextSequence - 1;
        q.woken = false;
    }
    MSG msg;
    bool dispatched = false;
    for (;;) {
        const Take taken = takePosted(&msg, 0, 0, 0, true, last, true);
        if (taken != Take::Message)
            break;
        DispatchMessage(&msg);
        dispatched = true;
    }

    // Each timer due now fires once.
    std::vector<MSG> due;
    while (detail::takeDueTimer(&msg, 0, true))
        due.push_back(msg);
    for (const MSG& timer : due) {
        // An earlier handler of this pass may have killed it.
        if (!detail::timerStillSet(timer))
            continue;
        if (timer.lParam != 0)
            detail::dispatchTimer(timer);
        else if (IsWindow(timer.hwnd))
            SendMessage(timer.hwnd, WM_TIMER, timer.wParam, 0);
        dispatched = true;
    }
    // What ran may be what a waiting work waits for; each work whose wait
    // is over goes on now, before the windows are painted.
    if (dispatched)
        detail::noteWake();
    detail::resumeWaitingWorks();

    // Each window with an update region is painted once.
    std::unordered_set<HWND> painted;
    for (;;) {
        HWND next = 0;
        for (HWND h : detail::pendingPaints())
            if (!painted.count(h)) {
                next = h;
                break;
            }
        if (!next)
            break;
        painted.insert(next);
        detail::dispatchPaint(next);
    }
    detail::presentDirtySurfaces();
}

void WaitMessageTimeout(int milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    if (detail::isOnUiThread() && CurrentWork() != 0) {
        detail::waitInWork(milliseconds);
        return;
    }
    if (detail::isOnUiThread()) {
        if (anythingPending() || detail::workReady()) {
            std::lock_guard lock(queue().mutex);
            queue().woken = false;
            return;
        }
        for (const std::int64_t next : {MillisecondsToNextTimer(), detail::millisecondsToNextWork()})
            if (next >= 0 && next < milliseconds)
                milliseconds = static_cast<int>(next);
        if (detail::displayRef()->waitForEvents(milliseconds)) {
            std::lock_guard lock(queue().mutex);
            queue().woken = false;
            return;
        }
    }
    Queue& q = queue();
    std::unique_lock lock(q.mutex);
    q.wake.wait_for(lock, std::chrono::milliseconds(milliseconds), [&q] { return q.woken || !q.posted.empty(); });
    q.woken = false;
}

void WakeMessageLoop()
{
    Queue& q = queue();
    {
        std::lock_guard lock(q.mutex);
        q.woken = true;
    }
    detail::noteWake();
    q.wake.notify_all();
    std::lock_guard lock(g_backendMutex);
    if (g_backend)
        g_backend->wake();
}

bool RunModalLoop(const ModalLoopOptions& options)
{
    if (!detail::isOnUiThread())
        return false;
    DepthGuard depth;
    const int poll = options.pollMilliseconds > 0 ? options.pollMilliseconds : 50;
    const auto over = [&options] {
        return (options.window && (!IsWindow(options.window) || !IsWindowVisible(options.window))) || (options.done && options.done())
               || (!options.throughSessionEnd && sessionEnding());
    };
    for (;;) {
        if (over())
            return true;
        DoEvents();
        {
            Queue& q = queue();
            std::lock_guard lock(q.mutex);
            for (const Posted& p : q.posted)
                if (p.msg.message == WM_QUIT)
                    return false;
        }
        if (over())
            return true;
        WaitMessageTimeout(poll);
    }
}

int MessageLoopDepth() { return detail::loopDepth(); }

std::uint64_t MessageLoopRuns() { return g_loopRuns; }

} // namespace plat

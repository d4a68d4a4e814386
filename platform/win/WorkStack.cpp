#include "platform/win/WorkStack.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include "platform/runtime/FailureHook.h"
#include "platform/runtime/Sanitizers.h"
#include "platform/win/WindowTable.h"

#if PLAT_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>
#endif

namespace plat {

namespace {

using WorkClock = std::chrono::steady_clock;

// Room for a handler's deepest calls (a form loading, a box dressing and
// painting), under the sanitizers too. Pages are taken as they are touched.
constexpr size_t kWorkStackBytes = size_t(8) << 20;
// Stacks kept for the next works instead of being given back at once.
constexpr size_t kSpareStacks = 2;

struct WorkStackMemory {
    void* mapping = nullptr;
    size_t mappingBytes = 0;
    void* bottom = nullptr; // lowest usable address
    size_t bytes = 0;
};

enum class WorkWait { Running, Pass, Until };

struct StackWork {
    uint64_t number = 0;
    WorkStackMemory stack;
    ucontext_t context{};
    // Where the work goes back to when it waits or ends.
    ucontext_t* back = nullptr;
    std::function<void()> body;
    bool finished = false;
    WorkWait wait = WorkWait::Running;
    uint64_t passAtWait = 0;
    uint64_t wakesAtWait = 0;
    WorkClock::time_point until{};
    // The loop's nesting depth on this work's stack.
    int depth = 0;
    // Holds (WorkHold) keep it waiting.
    int holds = 0;
    // The sanitizer's record of the stacks on both sides of a switch.
    void* fakeStack = nullptr;
    const void* backBottom = nullptr;
    size_t backBytes = 0;
};

struct WorkTable {
    std::vector<std::unique_ptr<StackWork>> works;
    std::vector<WorkStackMemory> spare;
    StackWork* current = nullptr;
    uint64_t nextNumber = 1;
    uint64_t passes = 0;
    std::atomic<uint64_t> wakes{0};
    // The loop's nesting depth on the stack that runs now.
    int depth = 0;
};

WorkTable& workTable()
{
    static auto* table = new WorkTable();
    return *table;
}

void sanitizerStartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom, [[maybe_unused]] size_t bytes)
{
#if PLAT_ADDRESS_SANITIZER
    __sanitizer_start_switch_fiber(fakeStack, bottom, bytes);
#endif
}

void sanitizerFinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom, [[maybe_unused]] size_t* bytes)
{
#if PLAT_ADDRESS_SANITIZER
    __sanitizer_finish_switch_fiber(fakeStack, bottom, bytes);
#endif
}

bool takeStack(WorkStackMemory& out)
{
    WorkTable& t = workTable();
    if (!t.spare.empty()) {
        out = t.spare.back();
        t.spare.pop_back();
        return true;
    }
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t total = kWorkStackBytes + page;
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    // A stack that runs over hits the page below it instead of other memory.
    if (mprotect(mapping, page, PROT_NONE) != 0) {
        munmap(mapping, total);
        return false;
    }
    out.mapping = mapping;
    out.mappingBytes = total;
    out.bottom = static_cast<char*>(mapping) + page;
    out.bytes = kWorkStackBytes;
    return true;
}

void giveBackStack(const WorkStackMemory& stack)
{
    if (!stack.mapping)
        return;
    WorkTable& t = workTable();
    if (t.spare.size() < kSpareStacks)
        t.spare.push_back(stack);
    else
        munmap(stack.mapping, stack.mappingBytes);
}

void workEntry()
{
    StackWork& w = *workTable().current;
    sanitizerFinishSwitch(nullptr, &w.backBottom, &w.backBytes);
    try {
        w.body();
    } catch (...) {
        reportUncaughtFailure(std::current_exception());
    }
    // What the body held goes while its stack is still there.
    w.body = nullptr;
    w.finished = true;
    sanitizerStartSwitch(nullptr, w.backBottom, w.backBytes);
    setcontext(w.back);
}

// Runs the work until it waits or ends; then back here.
void switchInto(StackWork& w)
{
    WorkTable& t = workTable();
    StackWork* const previous = t.current;
    int& depth = detail::loopDepth();
    const int callerDepth = depth;
    ucontext_t here;
    w.back = &here;
    w.wait = WorkWait::Running;
    depth = w.depth;
    t.current = &w;
    void* fakeStack = nullptr;
    sanitizerStartSwitch(&fakeStack, w.stack.bottom, w.stack.bytes);
    swapcontext(&here, &w.context);
    sanitizerFinishSwitch(fakeStack, nullptr, nullptr);
    t.current = previous;
    w.depth = depth;
    depth = callerDepth;
}

void forgetWork(StackWork* w)
{
    WorkTable& t = workTable();
    const auto it = std::find_if(t.works.begin(), t.works.end(), [w](const std::unique_ptr<StackWork>& p) { return p.get() == w; });
    if (it == t.works.end())
        return;
    std::unique_ptr<StackWork> gone = std::move(*it);
    t.works.erase(it);
    giveBackStack(gone->stack);
}

StackWork* findWork(uint64_t number)
{
    for (const std::unique_ptr<StackWork>& w : workTable().works)
        if (w->number == number)
            return w.get();
    return nullptr;
}

bool workIsReady(const StackWork& w, WorkClock::time_point now)
{
    const WorkTable& t = workTable();
    if (w.holds > 0)
        return false;
    switch (w.wait) {
    case WorkWait::Running:
        return false;
    case WorkWait::Pass:
        return t.passes > w.passAtWait;
    case WorkWait::Until:
        return t.wakes.load() != w.wakesAtWait || now >= w.until;
    }
    return false;
}

} // namespace

void RunAsWork(std::function<void()> body)
{
    if (!body || !detail::isOnUiThread())
        return;
    WorkTable& t = workTable();
    // No loop to hand back to: the work simply runs.
    if (!t.current && detail::loopDepth() == 0) {
        body();
        return;
    }
    auto w = std::make_unique<StackWork>();
    if (!takeStack(w->stack) || getcontext(&w->context) != 0) {
        giveBackStack(w->stack);
        body();
        return;
    }
    w->number = t.nextNumber++;
    w->body = std::move(body);
    w->context.uc_stack.ss_sp = w->stack.bottom;
    w->context.uc_stack.ss_size = w->stack.bytes;
    w->context.uc_link = nullptr;
    makecontext(&w->context, workEntry, 0);
    StackWork* raw = w.get();
    t.works.push_back(std::move(w));
    switchInto(*raw);
    if (raw->finished)
        forgetWork(raw);
}

uint64_t CurrentWork()
{
    const StackWork* w = workTable().current;
    return w ? w->number : 0;
}

int WaitingWorks()
{
    return static_cast<int>(workTable().works.size());
}

WorkHold::WorkHold(uint64_t work)
{
    if (!detail::isOnUiThread() || work == CurrentWork())
        return;
    if (StackWork* w = findWork(work)) {
        ++w->holds;
        m_work = work;
    }
}

WorkHold::~WorkHold()
{
    // The work may have been forgotten meanwhile (between tests).
    if (StackWork* w = m_work ? findWork(m_work) : nullptr) {
        --w->holds;
        // Its wait may be over already: the loop looks at once.
        detail::noteWake();
    }
}

namespace detail {

int& loopDepth()
{
    return workTable().depth;
}

void waitInWork(int milliseconds)
{
    WorkTable& t = workTable();
    StackWork* w = t.current;
    if (!w)
        return;
    if (milliseconds < 0) {
        w->wait = WorkWait::Pass;
        w->passAtWait = t.passes;
    } else {
        w->wait = WorkWait::Until;
        w->wakesAtWait = t.wakes.load();
        w->until = WorkClock::now() + std::chrono::milliseconds(milliseconds);
    }
    sanitizerStartSwitch(&w->fakeStack, w->backBottom, w->backBytes);
    swapcontext(&w->context, w->back);
    sanitizerFinishSwitch(w->fakeStack, &w->backBottom, &w->backBytes);
}

void resumeWaitingWorks()
{
    WorkTable& t = workTable();
    if (t.current || t.works.empty())
        return;
    ++t.passes;
    std::vector<StackWork*> due;
    const WorkClock::time_point now = WorkClock::now();
    for (const std::unique_ptr<StackWork>& w : t.works)
        if (workIsReady(*w, now))
            due.push_back(w.get());
    // A work ends only on its own stack, so none of these goes while another runs.
    for (StackWork* w : due) {
        switchInto(*w);
        if (w->finished)
            forgetWork(w);
    }
}

bool workReady()
{
    const WorkTable& t = workTable();
    if (t.current)
        return false;
    const WorkClock::time_point now = WorkClock::now();
    for (const std::unique_ptr<StackWork>& w : t.works) {
        // A work waiting for a pass is ready once the next pass starts.
        if ((w->wait == WorkWait::Pass && w->holds == 0) || workIsReady(*w, now))
            return true;
    }
    return false;
}

int64_t millisecondsToNextWork()
{
    const WorkTable& t = workTable();
    int64_t next = -1;
    const WorkClock::time_point now = WorkClock::now();
    for (const std::unique_ptr<StackWork>& w : t.works) {
        if (w->wait != WorkWait::Until || w->holds > 0)
            continue;
        const int64_t left = std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(w->until - now).count());
        if (next < 0 || left < next)
            next = left;
    }
    return next;
}

void noteWake()
{
    ++workTable().wakes;
}

void abandonWorksForTesting()
{
    WorkTable& t = workTable();
    if (t.current)
        return;
    // Their stacks go; whatever they held stays where it is.
    for (std::unique_ptr<StackWork>& w : t.works)
        giveBackStack(w->stack);
    t.works.clear();
}

} // namespace detail

} // namespace plat

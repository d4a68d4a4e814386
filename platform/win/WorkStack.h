#pragma once
// Work that runs on a stack of its own, so that its waits do not stack on
// the waits of other work.
//
// Every wait of the user-interface thread runs the loop while it waits
// (DoEvents, WaitMessageTimeout, RunModalLoop and what stands on them:
// modal forms and message boxes, the waits for a child process or a
// transfer). On one stack a wait entered inside another must end before the
// older one can return: a box that one window shows inside another window's
// wait holds that other window's work until it is answered.
//
// Work started by RunAsWork while a loop runs gets a stack of its own. Its
// waits hand control back to the loop instead of running a loop above it,
// and every pass of the loop, at whatever depth it runs, lets each waiting
// work go on once its wait is over (a pass of the loop has run, a message
// came, or its time passed). A work that starts another, or a box, waits on
// its own stack; nothing of it holds anyone else. Started where no loop runs
// (a test's body, the start-up), there is no loop to hand back to: the work
// runs to its end at once, its waits running the loop as usual.
//
// What the work runs is ordinary code of the thread: between two of its
// waits nothing else runs, and it may show forms, raise events, start
// children and unload windows as a handler does. A failure that leaves it
// goes to the program's failure hook, as a failure of a posted task does.
// User-interface thread only. A work still waiting when the program ends is
// left as it is.

#include <cstdint>
#include <functional>

namespace plat {

void RunAsWork(std::function<void()> work);

// The number of the work whose stack the caller runs on; 0: the thread's
// own stack.
uint64_t CurrentWork();

// Works that have started and not yet ended.
int WaitingWorks();

// Holds a work while it lives: whatever its wait, the work is not resumed
// until the hold goes (a question about what that work does: nothing of
// it goes on until the answer). Holds nest; a work does not hold itself,
// and a number of no work holds nothing.
class WorkHold {
public:
    explicit WorkHold(uint64_t work);
    ~WorkHold();
    WorkHold(const WorkHold&) = delete;
    WorkHold& operator=(const WorkHold&) = delete;

private:
    uint64_t m_work = 0;
};

namespace detail {

// For the loop (MessageLoop.cpp): a wait on a work's stack hands control
// back until the next pass of the loop (`milliseconds` < 0) or until a
// message comes or that time passes; the thread's own stack resumes the
// works whose wait is over at the end of each pass, and asks whether one is
// ready now and how long until the next one's time passes (-1: none).
void waitInWork(int milliseconds);
void resumeWaitingWorks();
bool workReady();
int64_t millisecondsToNextWork();
// Something happened that a waiting work may wait for (a message posted,
// the loop woken, a pass that dispatched something).
void noteWake();
// The nesting depth of the loop on the current stack.
int& loopDepth();
// Forgets every waiting work (between tests).
void abandonWorksForTesting();

} // namespace detail

} // namespace plat

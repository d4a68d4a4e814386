#pragma once
// Holds the message boxes' own wait times while a test's steps would race
// them (header only; the test links the control library): a box with a
// wait time stays up until the test lets the hold go, and then closes at
// its timer's next tick. A note's ten seconds or a summary's twenty-five
// are the program's; on a busy machine a test's steps may take longer.

#include "vellumark/dialogs/MsgBoxLife.h"

namespace testing_support {

class HeldBoxWaits {
public:
    HeldBoxWaits() { hold(); }
    ~HeldBoxWaits() { release(); }
    HeldBoxWaits(const HeldBoxWaits&) = delete;
    HeldBoxWaits& operator=(const HeldBoxWaits&) = delete;

    void hold() { vellumark::dialogs::MsgBoxLife::holdWaitTimesForTesting(true); }
    // The boxes' timers close them again (those whose time has passed, at
    // their next tick).
    void release() { vellumark::dialogs::MsgBoxLife::holdWaitTimesForTesting(false); }
};

} // namespace testing_support

#pragma once
// The progress states of a window's task-bar button, with the task bar's
// own numbers, taken by the TaskBar_ members of USForm, USFlexGrid and
// USProgressBar.

#include <cstdint>

namespace vellumark {

enum class ENUM_TASKBAR : int32_t {
    TASKBAR_NOPROGRESS = 0,
    TASKBAR_INDETERMINATE = 1,
    TASKBAR_NORMAL = 2,
    TASKBAR_ERROR = 4,
    TASKBAR_PAUSED = 8,
};

} // namespace vellumark

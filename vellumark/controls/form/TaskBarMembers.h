#pragma once
// The six TaskBar_ members the window frame and the progress bar both offer:
// each object forwards them to a task-bar object of its own, made on first
// use. Before Windows 7 (as the host reports it) they do nothing and give 0.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "vellumark/controls/form/ENUM_TASKBAR.h"

namespace vellumark {

class ITaskBarList3;

class TaskBarMembers {
public:
    TaskBarMembers();
    virtual ~TaskBarMembers();
    TaskBarMembers(const TaskBarMembers&) = delete;
    TaskBarMembers& operator=(const TaskBarMembers&) = delete;

    int32_t TaskBar_SetProgressState(intptr_t hWnd, ENUM_TASKBAR Flags);
    // Passed as it comes: Percent of 100, not clamped.
    int32_t TaskBar_SetProgressValue(intptr_t hWnd, int32_t Percent);
    int32_t TaskBar_SetOverlayIcon(intptr_t hWnd, intptr_t hIcon, const QString& Description = QString());
    int32_t TaskBar_SetThumbnailClip(intptr_t hWnd, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    int32_t TaskBar_SetThumbnailTooltip(intptr_t hWnd, const QString& Tip);
    int32_t TaskBar_ThumbBarAddButtons(intptr_t hWnd, int32_t Buttons, const std::vector<intptr_t>& icons);

protected:
    ITaskBarList3& taskbar();
    // Released at termination; the next call makes a fresh one.
    void releaseTaskbar();

private:
    std::unique_ptr<ITaskBarList3> m_taskbar;
};

} // namespace vellumark

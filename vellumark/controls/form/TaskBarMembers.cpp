/*
 * Passes progress, overlay icon, thumbnail and button calls on to one lazily made task-bar object.
 * Each public call asks for the host's Windows version first, so on an old host the object is
 * never made by them. Otherwise the call goes through taskbar(), which fills the shared pointer if
 * it is empty, and the object's own result is returned.
 */
#include "vellumark/controls/form/TaskBarMembers.h"

#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

// Constructor and destructor are defined here because the unique_ptr needs the complete
// ITaskBarList3, which the header only declares.
TaskBarMembers::TaskBarMembers() = default;
TaskBarMembers::~TaskBarMembers() = default;

ITaskBarList3& TaskBarMembers::taskbar()
{
    if (!m_taskbar)
        m_taskbar = std::make_unique<ITaskBarList3>();
    return *m_taskbar;
}

void TaskBarMembers::releaseTaskbar()
{
    m_taskbar.reset();
}

int32_t TaskBarMembers::TaskBar_SetProgressState(intptr_t hWnd, ENUM_TASKBAR Flags)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetProgressState(hWnd, static_cast<int32_t>(Flags));
}

int32_t TaskBarMembers::TaskBar_SetProgressValue(intptr_t hWnd, int32_t Percent)
{
    // The total is fixed at 100. A negative Percent wraps in the unsigned cast: -1 becomes
    // 4294967295.
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetProgressValue(hWnd, static_cast<uint32_t>(Percent), 100);
}

int32_t TaskBarMembers::TaskBar_SetOverlayIcon(intptr_t hWnd, intptr_t hIcon, const QString& Description)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetOverlayIcon(hWnd, hIcon, Description);
}

int32_t TaskBarMembers::TaskBar_SetThumbnailClip(intptr_t hWnd, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetThumbnailClip(hWnd, Left, Top, Right, Bottom);
}

int32_t TaskBarMembers::TaskBar_SetThumbnailTooltip(intptr_t hWnd, const QString& Tip)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetThumbnailTooltip(hWnd, Tip);
}

int32_t TaskBarMembers::TaskBar_ThumbBarAddButtons(intptr_t hWnd, int32_t Buttons, const std::vector<intptr_t>& icons)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().ThumbBarAddButtons(hWnd, Buttons, icons);
}

} // namespace vellumark

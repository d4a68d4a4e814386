/*
 * Passes progress state and value on to the program's one launcher button and does nothing in the
 * other members. No member looks at the window handle, so progress set for one window replaces
 * what another set before it.
 */
#include "vellumark/foundation/ITaskBarList3.h"

#include "platform/forms/TaskbarButton.h"

namespace vellumark {

int32_t ITaskBarList3::SetProgressState(intptr_t hWnd, int32_t tbpFlags)
{
    (void)hWnd;
    // The cast checks nothing, so a number outside the listed states reaches the button as it
    // stands.
    plat::forms::TaskbarButton::setState(static_cast<plat::forms::TaskbarState>(tbpFlags));
    return 0;
}

int32_t ITaskBarList3::SetProgressValue(intptr_t hWnd, uint32_t ullCompleted, uint32_t ullTotal)
{
    (void)hWnd;
    plat::forms::TaskbarButton::setValue(ullCompleted, ullTotal);
    return 0;
}

int32_t ITaskBarList3::SetOverlayIcon(intptr_t hWnd, intptr_t hIcon, const QString& pszDescription)
{
    (void)hWnd;
    (void)hIcon;
    (void)pszDescription;
    return 0;
}

int32_t ITaskBarList3::SetThumbnailClip(intptr_t hWnd, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    (void)hWnd;
    (void)Left;
    (void)Top;
    (void)Right;
    (void)Bottom;
    return 0;
}

int32_t ITaskBarList3::SetThumbnailTooltip(intptr_t hWnd, const QString& pszTip)
{
    (void)hWnd;
    (void)pszTip;
    return 0;
}

int32_t ITaskBarList3::ThumbBarAddButtons(intptr_t hWnd, int32_t cButtons, const std::vector<intptr_t>& icons)
{
    (void)hWnd;
    (void)cButtons;
    (void)icons;
    return 0;
}

} // namespace vellumark

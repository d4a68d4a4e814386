// USForm's task-bar members (forwarded to ITaskBarList3) and the shaded
// backdrop (the library's one FormBack).

#include "vellumark/controls/form/USForm.h"

#include "platform/forms/Form.h"
#include "vellumark/foundation/FormBack.h"
#include "vellumark/foundation/ITaskBarList3.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

// Hands each task-bar call to a single ITaskBarList3, built by the first call that needs it and
// then reused. The TaskBar_ methods ask IsVistaOrOlder first and return 0 when it holds, so on
// those systems they never create the object. The Back methods work on FormBack's shared instance
// instead, and its Carregado state decides whether they act.
ITaskBarList3& USForm::taskbar()
{
    if (!m_taskbar)
        m_taskbar = std::make_unique<ITaskBarList3>();
    return *m_taskbar;
}

int32_t USForm::TaskBar_SetProgressState(intptr_t hWnd, ENUM_TASKBAR Flags)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetProgressState(hWnd, static_cast<int32_t>(Flags));
}

int32_t USForm::TaskBar_SetProgressValue(intptr_t hWnd, int32_t Percent)
{
    // Passed as it comes: Percent of 100, not clamped.
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetProgressValue(hWnd, static_cast<uint32_t>(Percent), 100);
}

int32_t USForm::TaskBar_SetOverlayIcon(intptr_t hWnd, intptr_t hIcon, const QString& Description)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetOverlayIcon(hWnd, hIcon, Description);
}

int32_t USForm::TaskBar_SetThumbnailClip(intptr_t hWnd, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetThumbnailClip(hWnd, Left, Top, Right, Bottom);
}

int32_t USForm::TaskBar_SetThumbnailTooltip(intptr_t hWnd, const QString& Tip)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().SetThumbnailTooltip(hWnd, Tip);
}

int32_t USForm::TaskBar_ThumbBarAddButtons(intptr_t hWnd, int32_t Buttons, const std::vector<intptr_t>& icons)
{
    return modMain::IsVistaOrOlder() ? 0 : taskbar().ThumbBarAddButtons(hWnd, Buttons, icons);
}

// With a backdrop already up the call does nothing, so the first parent and colour stay until
// BackKill closes it. A null parent is ignored too.
void USForm::BackInicalize(plat::forms::Form* objParent, OleColor objBackColor)
{
    if (objParent && !FormBack::instance().Carregado())
        FormBack::instance().ShowBackdrop(*objParent, objBackColor);
}

// Takes no parent: it closes the shared backdrop whichever form opened it, and does nothing when
// none is loaded.
void USForm::BackKill()
{
    if (FormBack::instance().Carregado())
        FormBack::instance().CloseBackdrop();
}

} // namespace vellumark

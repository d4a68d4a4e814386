// VL members that act on windows of the platform layer.
#include "vellumark/util/VL.h"

#include "platform/runtime/Errors.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"

namespace vellumark {

void VL::VL_FormularioSempreVisivel(VLWindowHandle hWnd, bool SempreVisivel)
{
    plat::guard(false, [&] {
        // The zeros are only placeholders: the flags keep position and size, so just the stacking
        // order changes.
        return plat::SetWindowPos(hWnd, SempreVisivel ? plat::HWND_TOPMOST : plat::HWND_NOTOPMOST, 0, 0, 0, 0,
                                  plat::SWP_NOMOVE | plat::SWP_NOSIZE);
    });
}

void VL::VL_FormularioPiscar(VLWindowHandle hWnd, bool Piscar)
{
    // The window test comes first, so a stale handle never reaches FlashWindow.
    plat::guard(false, [&] { return plat::IsWindow(hWnd) && plat::FlashWindow(hWnd, Piscar); });
}

void VL::VL_FormularioNaBarraTarefas(VLWindowHandle hWnd)
{
    plat::guard(false, [&] {
        if (!plat::IsWindow(hWnd))
            return false;
        const plat::LONG_PTR style = plat::GetWindowLong(hWnd, plat::GWL_EXSTYLE);
        // Only this one bit is cleared, and the style is written back only if it was set. The cast
        // before the complement makes the mask as wide as the style, so the higher bits survive.
        if (style & plat::WS_EX_APPWINDOW)
            plat::SetWindowLong(hWnd, plat::GWL_EXSTYLE, style & ~plat::LONG_PTR(plat::WS_EX_APPWINDOW));
        return true;
    });
}

} // namespace vellumark

#include "vellumark/dialogs/modInfoTIp.h"

#include "platform/win/Timers.h"
#include "vellumark/dialogs/VL_INFOTIP.h"

namespace vellumark::modInfoTIp {

plat::TIMERPROC InfoTipTimerProc(std::shared_ptr<VL_INFOTIP> tip)
{
    return [tip](plat::HWND hwnd, plat::UINT, plat::UINT_PTR id, plat::DWORD) {
        // A copy: hiding ends the timer and with it this procedure's capture.
        const std::shared_ptr<VL_INFOTIP> self = tip;
        plat::KillTimer(hwnd, id);
        self->Hide();
    };
}

} // namespace vellumark::modInfoTIp

#pragma once
// The info tip's time-out: a timer procedure bound to the one tip whose
// timer it is. It holds that tip while the time-out runs, ends its own
// timer and hides that tip, once.

#include <memory>

#include "platform/win/Types.h"

namespace vellumark {

class VL_INFOTIP;

namespace modInfoTIp {

plat::TIMERPROC InfoTipTimerProc(std::shared_ptr<VL_INFOTIP> tip);

} // namespace modInfoTIp
} // namespace vellumark

#pragma once
// The pointing hand that buttons and the ribbon's hit areas show under the
// pointer (MousePointer 99): the artwork generator's USBUTTON/hand.png, with
// its hot spot at the tip of the index finger. Loaded once; null when the
// library's resources are missing.

#include "platform/forms/StdPicture.h"

namespace vellumark {

plat::forms::PictureRef handCursor();

} // namespace vellumark

// The system colours that VL_COMMONDIALOGS starts its custom colours with.
// Kept apart: the drawing layer's types header and the window layer's types
// header cannot yet be included together.
#include <cstdint>

#include "platform/gdi/SystemColors.h"

namespace vellumark::detail {

int32_t commonDialogsSystemColour(int index)
{
    return static_cast<int32_t>(plat::GetSysColor(index));
}

} // namespace vellumark::detail

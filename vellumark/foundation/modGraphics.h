#pragma once
// Cursor, object and colour helpers.

#include <cstdint>
#include <memory>

#include "platform/gdi/Gdi.h"

namespace vellumark::modGraphics {

// True: the system hand cursor; False: the arrow. Remembered in HandCursorShown.
void SetHandCursor(bool Show);
bool HandCursorShown();

// A counted reference from a stored back-pointer. The object must be alive
// and owned by a shared_ptr (T derives from enable_shared_from_this).
template <typename T>
std::shared_ptr<T> ObjectFromPtr(T* Ptr)
{
    if (!Ptr)
        return nullptr;
    return std::static_pointer_cast<T>(Ptr->shared_from_this());
}

// An OLE colour (system colours have the high bit set) as RGB; -1 when it
// cannot be translated.
int32_t OleColorToRGB(uint32_t Color, plat::HPALETTE hPal = 0);

} // namespace vellumark::modGraphics

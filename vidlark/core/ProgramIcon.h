#pragma once
// The program's own pictures, drawn here: the "EXEICON" icon (a white
// download arrow on a blue rounded square) at any size.

#include <QString>

#include "platform/gdi/Surface.h"

namespace vidlark {

// The picture of an icon resource at `size` x `size` pixels (premultiplied
// BGRA with alpha); a null surface for an unknown name or size.
plat::Surface iconResourcePicture(const QString& name, int size);

} // namespace vidlark

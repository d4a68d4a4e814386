#pragma once
// The main window's own pictures, drawn here (no outside artwork): the
// icons of the twelve ribbon buttons (by button index) and the four tip
// pictures.

#include "platform/gdi/Surface.h"

namespace vidlark {

// A button's icon, `size` x `size` pixels, premultiplied BGRA with alpha;
// a null surface for an index without a button.
plat::Surface ImagemBotaoRibbon(int indice, int size);
// Tip picture 0 to 3 (idea, information, warning, done).
plat::Surface ImagemDica(int indice, int size);

} // namespace vidlark

#pragma once
// The preview program's icon: a white play sign on a rounded square that
// runs from violet at the top to deep blue at the bottom, drawn at any size
// with smooth edges (premultiplied BGRA with alpha). The generator
// (glimra_artwork) writes it as the form's icon file; a test keeps the
// checked-in file equal to what this draws.

#include "platform/gdi/Surface.h"

namespace glimra::artwork {

// Null for a size outside 16..256.
plat::Surface glimraIcon(int size);

} // namespace glimra::artwork

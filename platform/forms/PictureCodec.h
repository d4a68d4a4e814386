#pragma once
// Decoding and encoding of picture files for StdPicture and form files. The
// one place of this folder that touches an image library: the GDI+ stand-in's
// decoder will serve these two functions.

#include <optional>

#include <QByteArray>

#include "platform/gdi/Surface.h"

namespace plat::forms {

// PNG (and the other formats the decoder knows) into a premultiplied BGRA
// surface; std::nullopt for data that is no picture.
std::optional<plat::Surface> decodePictureFile(const QByteArray& bytes);

// A PNG file of the surface. A surface whose alpha bytes are all 0 (as GDI
// drawing leaves them) is written opaque. Empty for an empty surface.
QByteArray encodePng(const plat::Surface& surface);

} // namespace plat::forms

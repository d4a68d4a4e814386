#pragma once
// Decoding and encoding of picture files for StdPicture and form files. The
// one place of this folder that touches an image library: Qt's image
// readers and writers serve the pair until a codec from above replaces them
// (the control library installs its own when it is loaded).

#include <functional>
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

// A codec in place of Qt's. The encoder gets no empty surface, and gets an
// opaque copy of a surface whose alpha is all 0.
struct PictureCodec {
    std::function<std::optional<plat::Surface>(const QByteArray& bytes)> decodePictureFile;
    std::function<QByteArray(const plat::Surface& surface)> encodePng;
};
// Installs `codec`; a codec with empty functions brings Qt's back.
void setPictureCodec(PictureCodec codec);

} // namespace plat::forms

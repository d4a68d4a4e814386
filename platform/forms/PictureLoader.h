#pragma once
// The platform's picture loader: a picture file's bytes into a picture
// object of type bitmap or icon, decoded by platform/gdi (BMP of every depth
// and compression, JPEG, ICO and CUR). Metafiles and whatever else it does
// not read give no picture. It needs neither Qt Gui nor the GDI+ stand-in.

#include <cstdint>
#include <span>

#include "platform/forms/StdPicture.h"

namespace plat::forms {

// The picture owns the bitmap or icon handle the bytes became; null for
// data the loader does not read.
PictureRef OleLoadPicture(std::span<const uint8_t> bytes);

} // namespace plat::forms

#pragma once
// The picture loader's decoding: a picture file's bytes into a bitmap or an
// icon handle of this layer. BMP of every depth and compression, JPEG, ICO
// and CUR; metafiles and everything else are refused. No Qt Gui and no GDI+
// stand-in: it works with the stand-in switched off.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace plat {

struct DecodedPicture {
    int type = 0;       // the picture types: 1 bitmap, 3 icon; 0 nothing
    HGDIOBJ handle = 0; // owned by the caller (DeleteObject, DestroyIcon)
};

// Bitmaps are 32-bit with the colours as stored; their high byte is 0 but
// for 32-bit BMP rows, which keep theirs. Icons and cursors take the entry
// nearest to 32 x 32 pixels (see IconDecoder.h).
DecodedPicture DecodePicture(const uint8_t* data, size_t size);

} // namespace plat

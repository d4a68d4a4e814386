#pragma once
// The pictures a banner takes from outside, decoded: PNG, GIF, JPEG, BMP,
// ICO and CUR, and TGA, as the picture loader reads them. The header is
// read first (BannerPictureHeader.h), so that a picture of more pixels
// than the caller allows is refused before anything is decoded; a picture
// of any other format is refused as well. Byte work on the caller's bytes
// (an icon's entry goes through a bitmap of the GDI layer, whose objects
// any thread may make): any thread may call it.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/gdi/Surface.h"

namespace vidlark {

// The picture as premultiplied pixels; null when its header is unknown or
// states more than `maxPixels` pixels (nothing is decoded then), or when
// decoding fails.
std::shared_ptr<const plat::Surface> decodeBannerPicture(std::span<const uint8_t> bytes, int64_t maxPixels);

} // namespace vidlark

#pragma once
// JPEG files (baseline and progressive; greyscale and colour) into 32-bit
// pixels through libjpeg-turbo, with its default decoding (accurate integer
// transform, smooth upsampling), so the pixels equal what its own tools give.
// CMYK files are refused. Byte-level only, like the BMP decoder.

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gdi/BmpDecoder.h"

namespace plat::gdi {

// True when the bytes start with a JPEG start-of-image marker.
bool looksLikeJpeg(std::span<const uint8_t> bytes);

// True for a JPEG whose header names four components (CMYK or YCCK), which
// decodeJpeg refuses.
bool isCmykJpeg(std::span<const uint8_t> bytes);

// Top-down pixels with the high byte 0; nothing for data that is no JPEG,
// that libjpeg cannot decode, that is larger than the cap, or whose scans
// would take more work than any encoder's need (see JpegDecoder.cpp). Data cut short
// decodes as far as it goes, the rest grey, as libjpeg reads it.
std::optional<DibPixels> decodeJpeg(std::span<const uint8_t> bytes, const DibLimits& limits = {});

} // namespace plat::gdi

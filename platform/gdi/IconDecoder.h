#pragma once
// ICO and CUR files into the planes of one icon: colours and AND mask.
// Byte-level only, like the BMP decoder. Every size and offset of the
// directory is checked against the file before anything is read.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/BmpDecoder.h"

namespace plat::gdi {

struct IconPlanes {
    // The colour rows as stored: straight alpha in the high byte for 32-bit
    // entries, 0 for the others.
    DibPixels color;
    // Top-down, one byte a pixel: 1 where the AND mask is set (see-through
    // unless the colours carry alpha).
    std::vector<uint8_t> mask;
    bool isIcon = true; // false: a cursor
    uint16_t hotspotX = 0;
    uint16_t hotspotY = 0;
};

// The icon directory: reserved 0, type 1 (icon) or 2 (cursor), at least one
// entry, every entry's data inside the file.
struct IconDirectoryEntry {
    uint16_t planes = 0;   // cursors: hot spot x
    uint16_t bitCount = 0; // cursors: hot spot y
    uint32_t bytes = 0;
    uint32_t offset = 0;
};
struct IconDirectory {
    uint16_t type = 0;
    std::vector<IconDirectoryEntry> entries;
};
std::optional<IconDirectory> parseIconDirectory(std::span<const uint8_t> file);

// One bitmap entry's data (info header of twice the image height, colour
// table, colour rows, AND-mask rows): nothing when the header or the colour
// rows do not fit; a mask that does not fit leaves every pixel opaque.
std::optional<IconPlanes> decodeIconEntry(std::span<const uint8_t> data, const DibLimits& limits = {});

// The picture loader's choice among the bitmap entries: the one nearest to
// 32 x 32 pixels, of the highest depth among equals. PNG-compressed entries
// are passed over; a file holding only those gives nothing.
std::optional<IconPlanes> decodeIconFile(std::span<const uint8_t> file, const DibLimits& limits = {});

} // namespace plat::gdi

/*
 * Turns an icon or cursor file into the colour plane and mask of one image. The directory is
 * parsed and bounds-checked first, and that check is what lets the later steps slice entries out
 * of the file directly. Each bitmap entry's header is then read to score it, and only the winner
 * has its pixels decoded. Failures come back as an empty optional.
 */
#include "platform/gdi/IconDecoder.h"

#include <cstdlib>
#include <new>

namespace plat::gdi {

namespace {

constexpr size_t kDirectoryHeaderBytes = 6;
constexpr size_t kDirectoryEntryBytes = 16;
constexpr int kStandardIconSize = 32;

bool isPng(std::span<const uint8_t> data)
{
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::equal(signature, signature + 8, data.begin());
}

// The entry's image format, its height being that of the colours alone.
std::optional<DibFormat> entryFormat(std::span<const uint8_t> data, const DibLimits& limits)
{
    auto f = parseDibInfo(data, limits);
    // A height of 1 would halve to 0 rows, so it is refused here along with top-down images.
    if (!f || f->topDown || f->height < 2)
        return std::nullopt;
    // The stored height counts colour and mask rows together: 64 becomes 32.
    f->height /= 2;
    return f;
}

} // namespace

std::optional<IconDirectory> parseIconDirectory(std::span<const uint8_t> file)
{
    if (file.size() < kDirectoryHeaderBytes)
        return std::nullopt;
    const uint16_t reserved = readU16(file.data());
    const uint16_t type = readU16(file.data() + 2);
    const uint16_t count = readU16(file.data() + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0)
        return std::nullopt;
    if (kDirectoryHeaderBytes + kDirectoryEntryBytes * count > file.size())
        return std::nullopt;
    IconDirectory dir;
    dir.type = type;
    dir.entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = file.data() + kDirectoryHeaderBytes + kDirectoryEntryBytes * i;
        IconDirectoryEntry e;
        e.planes = readU16(p + 4);
        e.bitCount = readU16(p + 6);
        e.bytes = readU32(p + 8);
        e.offset = readU32(p + 12);
        // The sum is widened to 64 bits so that a large offset plus size cannot wrap past the
        // check. One bad entry rejects the whole directory.
        if (e.bytes == 0 || uint64_t(e.offset) + e.bytes > file.size())
            return std::nullopt;
        dir.entries.push_back(e);
    }
    return dir;
}

std::optional<IconPlanes> decodeIconEntry(std::span<const uint8_t> data, const DibLimits& limits)
{
    const auto f = entryFormat(data, limits);
    if (!f)
        return std::nullopt;
    const size_t w = static_cast<size_t>(f->width);
    const size_t h = static_cast<size_t>(f->height);
    const size_t colorStart = f->headerBytes + f->tableBytes;
    const size_t maskRow = static_cast<size_t>(dibRowBytes(f->width, 1));
    const size_t maskBytes = maskRow * h;
    // Must come before the subtraction below, which is unsigned and would wrap.
    if (colorStart > data.size())
        return std::nullopt;
    // The mask ends the entry; compressed colours run up to it.
    const bool hasMask = data.size() - colorStart >= maskBytes + (f->isRle() ? 0 : f->rowsBytes(h));
    const size_t colorEnd = f->isRle() && hasMask ? data.size() - maskBytes : data.size();
    auto color = decodeDib(*f, data.subspan(colorStart, colorEnd - colorStart));
    if (!color)
        return std::nullopt;
    try {
        IconPlanes planes;
        planes.color = std::move(*color);
        planes.mask.assign(w * h, 0);
        if (hasMask) {
            const uint8_t* rows = data.data() + data.size() - maskBytes;
            for (size_t scan = 0; scan < h; ++scan) {
                const uint8_t* row = rows + scan * maskRow;
                // Rows are stored bottom first, so with h = 32 scan 0 lands in output row 31.
                // Within a row the leftmost pixel is the highest bit: x = 10 reads bit 5 of byte
                // 1.
                uint8_t* out = planes.mask.data() + (h - 1 - scan) * w;
                for (size_t x = 0; x < w; ++x)
                    out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            }
        }
        return planes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::optional<IconPlanes> decodeIconFile(std::span<const uint8_t> file, const DibLimits& limits)
{
    const auto dir = parseIconDirectory(file);
    if (!dir)
        return std::nullopt;
    // Points into `dir->entries`, so the directory must stay alive and unchanged until the end.
    const IconDirectoryEntry* best = nullptr;
    int bestScore = 0, bestBits = 0;
    for (const auto& e : dir->entries) {
        const auto data = file.subspan(e.offset, e.bytes);
        if (isPng(data))
            continue;
        // Depth comes from the bitmap's own header, because a cursor's directory entry holds the
        // hot spot in that field.
        const auto f = entryFormat(data, limits);
        if (!f)
            continue;
        // Sum of both distances from 32: 16 x 16 and 48 x 48 each score 32, leaving depth to
        // decide. A full tie keeps the earlier entry.
        const int score = std::abs(f->width - kStandardIconSize) + std::abs(f->height - kStandardIconSize);
        if (!best || score < bestScore || (score == bestScore && f->bitCount > bestBits)) {
            best = &e;
            bestScore = score;
            bestBits = f->bitCount;
        }
    }
    if (!best)
        return std::nullopt;
    // If the chosen entry fails to decode, no other entry is tried.
    auto planes = decodeIconEntry(file.subspan(best->offset, best->bytes), limits);
    if (!planes)
        return std::nullopt;
    planes->isIcon = dir->type == 1;
    if (!planes->isIcon) {
        planes->hotspotX = best->planes;
        planes->hotspotY = best->bitCount;
    }
    return planes;
}

} // namespace plat::gdi

#pragma once
// Fuzz harnesses skip inputs whose headers claim a picture larger than
// kFuzzMaxPixels: the readers accept up to 2^28 pixels, and a few bytes of
// RLE or JPEG may claim that many, which only costs memory and time here.
// Whatever a header claims is still checked by the readers under test.
// Below the cap a picture is decoded and drawn pixel by pixel, sanitized and
// counted for coverage: at 2^20 pixels an input took a second, and the runs
// went to the few that did. 2^18 still passes 16-bit pixel and byte counts.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/IconDecoder.h"

namespace fuzz_support {

constexpr int64_t kFuzzMaxPixels = int64_t(1) << 18;

inline bool claimsLargePicture(std::span<const uint8_t> bytes)
{
    using namespace plat::gdi;
    auto large = [](std::span<const uint8_t> info) {
        const auto f = parseDibInfo(info);
        return f && int64_t(f->width) * f->height > kFuzzMaxPixels;
    };
    if (bytes.size() > 14 && bytes[0] == 'B' && bytes[1] == 'M' && large(bytes.subspan(14)))
        return true;
    if (const auto dir = parseIconDirectory(bytes))
        for (const auto& e : dir->entries)
            if (large(bytes.subspan(e.offset, e.bytes)))
                return true;
    // JPEG: the size in the first start-of-frame marker.
    if (bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        for (size_t i = 2; i + 8 < bytes.size();) {
            if (bytes[i] != 0xFF) {
                ++i;
                continue;
            }
            const uint8_t marker = bytes[i + 1];
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                const int64_t h = (bytes[i + 5] << 8) | bytes[i + 6], w = (bytes[i + 7] << 8) | bytes[i + 8];
                return w * h > kFuzzMaxPixels;
            }
            i += 2;
        }
    }
    return false;
}

} // namespace fuzz_support

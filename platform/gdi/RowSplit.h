#pragma once
// Large averaging blits share their rows out among a few threads. Every row
// is worked out alone by the same code whichever thread runs it, so the
// pixels are those of a single thread. Small jobs, and every job while the
// plain paths are forced (plat::setFastPaths), stay on the calling thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/Region.h"

namespace plat::gdi {

// Job sizes (pixels) from which waking the workers saves more than it
// costs: averaging many source pixels into each pixel, and blending one.
inline constexpr int64_t kSplitAveraging = 256 * 1024;
inline constexpr int64_t kSplitBlending = 1024 * 1024;

// Calls work(from, to) on pieces that together cover rows [0, count) once,
// spread across the pool and the caller when `pixels` (the job's size)
// reaches `threshold`; returns when every piece is done. Pieces are in order
// within a thread but run concurrently, so work must touch each row's pixels
// alone.
void splitRows(int count, int64_t pixels, int64_t threshold, const std::function<void(int from, int to)>& work);

// One row of a region: its band and y.
struct RegionRow {
    const Region::Band* band;
    int y;
};
// The rows of a region's bands, from the top.
std::vector<RegionRow> regionRows(const Region& area);
// The number of pixels of a region.
int64_t regionArea(const Region& area);

} // namespace plat::gdi

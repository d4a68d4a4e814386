#pragma once
// In-place region arithmetic for update regions and clip areas, on the
// drawing layer's Region (Region.h).

#include "platform/gdi/Region.h"

namespace plat {

inline void regionUnite(Region& region, const Region& other) { region = Region::combine(region, other, RegionOp::Or); }
inline void regionUnite(Region& region, const RECT& rect) { regionUnite(region, Region::fromRect(rect)); }
inline void regionIntersect(Region& region, const RECT& rect)
{
    region = Region::combine(region, Region::fromRect(rect), RegionOp::And);
}
inline void regionSubtract(Region& region, const RECT& rect)
{
    region = Region::combine(region, Region::fromRect(rect), RegionOp::Diff);
}
inline void regionSubtract(Region& region, const Region& other) { region = Region::combine(region, other, RegionOp::Diff); }
// Number of pixels in the region.
inline long long regionArea(const Region& region)
{
    long long sum = 0;
    for (const RECT& r : region.rects())
        sum += static_cast<long long>(r.width()) * r.height();
    return sum;
}

} // namespace plat

namespace plat {

// A Region built rectangle by rectangle, for callers written when the
// window layer had its own region type; new code uses Region directly
// (Region::fromRects builds one in a single step).
class WindowRegion : public Region {
public:
    void unite(const RECT& rect) { regionUnite(*this, rect); }
};

} // namespace plat

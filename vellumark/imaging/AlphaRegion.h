#pragma once
// Window regions from a picture's alpha channel, built from row rectangles:
// the shapes behind c32bppDIB::CreateRegion.

#include <cstdint>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "vellumark/imaging/ImagingEnums.h"

namespace vellumark {

class c32bppDIB;

// The region of the picture's pixels whose alpha is not 0 ("Region Bounds":
// their bounding box; "Region Enclosed": per row, first to last such pixel;
// "Region Shaped": every run of them). 0 when there is none.
plat::HRGN CreateRegionFromAlpha(const c32bppDIB& image, ENUM_REGION_STYLES style);
// One region of the rectangles [first, last] of `rects`; 0 when it cannot be made.
plat::HRGN RegionFromRects(const std::vector<plat::RECT>& rects, size_t first, size_t last);
// The same in batches of 2000 rectangles joined together, for when one call
// cannot take them all.
plat::HRGN CombineRegionBatches(const std::vector<plat::RECT>& rects);

} // namespace vellumark

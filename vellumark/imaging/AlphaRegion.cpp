/*
 * Scans the picture from top to bottom and turns its non-transparent pixels into rectangles one
 * row high, with exclusive right and bottom edges, or into a single bounding box. The rectangles
 * go to the system in one call first, and in joined batches only if a long list is refused.
 */
#include "vellumark/imaging/AlphaRegion.h"

#include <algorithm>

#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

plat::HRGN RegionFromRects(const std::vector<plat::RECT>& rects, size_t first, size_t last)
{
    // With an empty vector, a caller's size() - 1 wraps to a huge value and is refused here too.
    if (first > last || last >= rects.size())
        return 0;
    return plat::ExtCreateRegion(std::vector<plat::RECT>(rects.begin() + ptrdiff_t(first), rects.begin() + ptrdiff_t(last) + 1));
}

plat::HRGN CombineRegionBatches(const std::vector<plat::RECT>& rects)
{
    constexpr size_t kBatch = 2000;
    plat::HRGN joined = 0;
    for (size_t start = 0; start < rects.size(); start += kBatch) {
        // The last index is inclusive, so neighbouring batches share one rectangle, which the OR
        // absorbs: 5000 rectangles give 0-2000, 2000-4000 and 4000-4999.
        const plat::HRGN part = RegionFromRects(rects, start, std::min(start + kBatch, rects.size() - 1));
        if (!part) {
            // All or nothing: a partly joined region is freed, not returned.
            if (joined)
                plat::DeleteObject(joined);
            return 0;
        }
        if (!joined) {
            // The first part becomes the accumulator, so it must not be deleted like the later
            // ones.
            joined = part;
            continue;
        }
        plat::CombineRgn(joined, joined, part, plat::RGN_OR);
        plat::DeleteObject(part);
    }
    return joined;
}

plat::HRGN CreateRegionFromAlpha(const c32bppDIB& image, ENUM_REGION_STYLES style)
{
    const int w = image.Width(), h = image.Height();
    if (image.Alpha() == ENUM_ALPHA_TYPE::AlphaNone)
        return plat::CreateRectRgn(0, 0, w, h);
    if (w < 1 || h < 1)
        return 0;
    // Rows are stored bottom up, so with h = 10, y = 0 reads stored row 9. Alpha is the fourth
    // byte of a pixel.
    auto visible = [&](int x, int y) { return image.BitsPointer()[size_t(h - 1 - y) * size_t(image.scanWidth()) + size_t(x) * 4 + 3] != 0; };
    std::vector<plat::RECT> rects;
    // Starting values that the first visible row replaces; boxTop stays -1 if there is none.
    int boxLeft = w, boxRight = -1, boxTop = -1, boxBottom = -1;
    for (int y = 0; y < h; ++y) {
        if (style == ENUM_REGION_STYLES::RegionShaped) {
            for (int x = 0; x < w;) {
                if (!visible(x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < w && visible(x, y))
                    ++x;
                // x already stands past the run: alphas 0, 5, 5, 0 give left 1 and right 3.
                rects.push_back({start, y, x, y + 1});
            }
            continue;
        }
        int x1 = 0;
        while (x1 < w && !visible(x1, y))
            ++x1;
        if (x1 == w)
            continue;
        int x2 = w - 1;
        // Needs no check against 0, since the pixel at x1 is known to be visible.
        while (x2 > x1 && !visible(x2, y))
            --x2;
        if (style == ENUM_REGION_STYLES::RegionEnclosed) {
            rects.push_back({x1, y, x2 + 1, y + 1});
        } else {
            boxLeft = std::min(boxLeft, x1);
            boxRight = std::max(boxRight, x2);
            if (boxTop < 0)
                boxTop = y;
            boxBottom = y;
        }
    }
    if (style == ENUM_REGION_STYLES::RegionBounds)
        return boxTop < 0 ? 0 : plat::CreateRectRgn(boxLeft, boxTop, boxRight + 1, boxBottom + 1);
    if (rects.empty())
        return 0;
    const plat::HRGN region = RegionFromRects(rects, 0, rects.size() - 1);
    // Up to 2000 rectangles, batching would only repeat the same call.
    if (region || rects.size() <= 2000)
        return region;
    return CombineRegionBatches(rects);
}

} // namespace vellumark

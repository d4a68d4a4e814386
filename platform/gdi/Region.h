#pragma once
// A set of pixels, kept as horizontal bands of sorted, disjoint x-spans (the
// form window shapes and clip areas take). Coordinates are half-open:
// a rectangle region (0, 0, 10, 5) holds the 10 x 5 pixels from (0, 0) to
// (9, 4). Shapes are sampled at pixel centres, so a pixel belongs to an
// ellipse or polygon region when its centre lies inside the outline.
//
// A plain value: copying copies the pixels, and no member throws except on
// exhausted memory.

#include <cstdint>
#include <vector>

#include "platform/gdi/GdiTypes.h"

namespace plat {

// Combine modes, with the values callers pass.
enum class RegionOp : int {
    And = 1,   // RGN_AND
    Or = 2,    // RGN_OR
    Xor = 3,   // RGN_XOR
    Diff = 4,  // RGN_DIFF: the first without the second
    Copy = 5,  // RGN_COPY: the first
};

// Fill rules of polygons.
enum class PolyFillMode : int {
    Alternate = 1, // even-odd
    Winding = 2,   // non-zero winding
};

// What a region holds, with the values region calls return.
enum class RegionKind : int {
    Error = 0,   // ERROR
    Null = 1,    // NULLREGION: empty
    Simple = 2,  // SIMPLEREGION: one rectangle
    Complex = 3, // COMPLEXREGION: more than one rectangle
};

class Region {
public:
    struct Span {
        int32_t left = 0;
        int32_t right = 0; // outside
        friend bool operator==(const Span&, const Span&) = default;
    };
    struct Band {
        int32_t top = 0;
        int32_t bottom = 0; // outside
        std::vector<Span> spans;
        friend bool operator==(const Band&, const Band&) = default;
    };

    Region() = default;

    // Corners in either order; a rectangle of no width or height is empty.
    static Region fromRect(const RECT& r);
    static Region fromRect(int left, int top, int right, int bottom) { return fromRect(RECT{left, top, right, bottom}); }
    // The ellipse inside the bounding box (right and bottom outside).
    static Region fromEllipse(const RECT& box);
    // A rectangle with corners rounded by ellipses of cornerWidth x cornerHeight.
    static Region fromRoundRect(const RECT& box, int cornerWidth, int cornerHeight);
    // Vertices are pixel corners: the polygon (0,0) (4,0) (4,3) (0,3) holds 4 x 3 pixels.
    static Region fromPolygon(const std::vector<POINT>& points, PolyFillMode mode);
    // Several closed polygons filled together (counts give each polygon's vertex count).
    static Region fromPolyPolygon(const std::vector<POINT>& points, const std::vector<int>& counts, PolyFillMode mode);
    // The union of the rectangles.
    static Region fromRects(const std::vector<RECT>& rects);

    static Region combine(const Region& a, const Region& b, RegionOp op);

    bool isEmpty() const { return m_bands.empty(); }
    RegionKind kind() const;
    RECT bounds() const;
    bool contains(int x, int y) const;
    // True when some pixel of the rectangle belongs to the region.
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    // The region as rectangles, band by band from the top, left to right.
    std::vector<RECT> rects() const;
    const std::vector<Band>& bands() const { return m_bands; }
    // The spans of row y (empty when the row holds nothing).
    const std::vector<Span>& rowSpans(int y) const;

    friend bool operator==(const Region&, const Region&) = default;

    // Builds a region from rows of spans; rows must come in increasing y.
    // Used by the shape rasterisers.
    class RowBuilder {
    public:
        void addRow(int y, std::vector<Span> spans);
        Region finish();

    private:
        std::vector<Band> m_bands;
    };

private:
    // Bands sorted by top, disjoint, none empty; adjacent bands with the same
    // spans are merged, so equal pixel sets compare equal.
    std::vector<Band> m_bands;
};

// Spans of x as sorted, disjoint, non-touching runs: sorts and merges.
void normalizeSpans(std::vector<Region::Span>& spans);

} // namespace plat

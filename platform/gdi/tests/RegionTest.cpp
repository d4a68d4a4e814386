/*
 * Checks region shapes and set operations against answers worked out pixel by pixel. A region is a
 * list of horizontal bands, each with its spans; left and top edges are inside, right and bottom
 * edges outside. Shapes are built by the factory functions, joined by combine or moved by offset,
 * then questioned through contains, bounds, kind and rects. Regions reached by different routes
 * are also compared for equality, which tests the stored form as well as the pixels.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/gdi/Region.h"

using namespace plat;

namespace {

// Adds height times width for each span. A pixel held by two overlapping spans would count twice,
// so the totals expected below also show that spans do not overlap.
int pixelCount(const Region& r)
{
    int n = 0;
    for (const auto& b : r.bands())
        for (const auto& s : b.spans)
            n += (b.bottom - b.top) * (s.right - s.left);
    return n;
}

} // namespace

TEST(Region, RectangleIsHalfOpenAndNormalised)
{
    Region r = Region::fromRect(10, 5, 0, 0); // corners in either order
    EXPECT_EQ(r.bounds(), (RECT{0, 0, 10, 5}));
    EXPECT_EQ(pixelCount(r), 50);
    EXPECT_TRUE(r.contains(9, 4));
    EXPECT_FALSE(r.contains(10, 4));
    EXPECT_FALSE(r.contains(9, 5));
    EXPECT_EQ(r.kind(), RegionKind::Simple);
    // Left equals right, so the region is empty although the rectangle is 6 high.
    EXPECT_EQ(Region::fromRect(3, 3, 3, 9).kind(), RegionKind::Null);
}

TEST(Region, CombineMatchesPixelLogicOnRandomShapes)
{
    // A fixed seed gives the same shapes on each run of the same build, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    // Corners come in any order, so flipped and empty boxes occur too. The pixel loops run from -5
    // to 26, which leaves a margin around the range -3 to 24 to catch stray pixels.
    std::uniform_int_distribution<int> c(-3, 24);
    const RegionOp ops[] = {RegionOp::And, RegionOp::Or, RegionOp::Xor, RegionOp::Diff, RegionOp::Copy};
    for (int round = 0; round < 200; ++round) {
        auto shape = [&](int which) {
            RECT box{c(rng), c(rng), c(rng), c(rng)};
            switch (which % 4) {
            case 0:
                return Region::fromRect(box);
            case 1:
                return Region::fromEllipse(box);
            case 2:
                return Region::fromRoundRect(box, c(rng), c(rng));
            default:
                // The shape made from `round` is a polygon in odd rounds (3, 7, ...) and so wound;
                // the one made from `round + 1` is a polygon in even rounds (2, 6, ...) and so
                // alternate.
                return Region::fromPolygon({{c(rng), c(rng)}, {c(rng), c(rng)}, {c(rng), c(rng)}, {c(rng), c(rng)}},
                                           round % 2 ? PolyFillMode::Winding : PolyFillMode::Alternate);
            }
        };
        // The second shape's kind changes every fourth round, so 16 rounds in a row join each of
        // the four kinds with each: round 5 joins two ellipses, round 6 a rounded rectangle and an
        // ellipse.
        Region a = Region::combine(shape(round), shape(round / 4), RegionOp::Or);
        Region b = shape(round + 1);
        for (RegionOp op : ops) {
            Region r = Region::combine(a, b, op);
            for (int y = -5; y < 27; ++y)
                for (int x = -5; x < 27; ++x) {
                    bool ia = a.contains(x, y), ib = b.contains(x, y);
                    bool want = op == RegionOp::And    ? ia && ib
                                : op == RegionOp::Or   ? ia || ib
                                : op == RegionOp::Xor  ? ia != ib
                                : op == RegionOp::Diff ? ia && !ib
                                                       : ia;
                    ASSERT_EQ(r.contains(x, y), want) << "op " << int(op) << " at " << x << "," << y;
                }
            // One canonical form per pixel set: rebuilding from its rectangles gives an equal region.
            EXPECT_EQ(Region::fromRects(r.rects()), r);
            // Diff and Copy depend on which operand comes first, so they are left out.
            if (op == RegionOp::And || op == RegionOp::Or || op == RegionOp::Xor) {
                EXPECT_EQ(Region::combine(b, a, op), r) << "op " << int(op) << " the other way round";
            }
        }
    }
}

TEST(Region, EllipseIsSymmetricAndInsideItsBox)
{
    for (RECT box : {RECT{0, 0, 9, 5}, RECT{2, 3, 12, 13}, RECT{0, 0, 1, 1}, RECT{0, 0, 2, 2}}) {
        Region e = Region::fromEllipse(box);
        EXPECT_EQ(e.bounds(), box);
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x) {
                // The mirror pixel needs the -1 because the right edge is outside: in the box from
                // 2 to 12, column 2 maps to 2 + 12 - 1 - 2 = 11, the last one.
                const int mx = box.left + box.right - 1 - x, my = box.top + box.bottom - 1 - y;
                EXPECT_EQ(e.contains(x, y), e.contains(mx, y));
                EXPECT_EQ(e.contains(x, y), e.contains(x, my));
            }
    }
    Region e = Region::fromEllipse({0, 0, 9, 9});
    EXPECT_FALSE(e.contains(0, 0));
    EXPECT_TRUE(e.contains(4, 0));
    EXPECT_TRUE(e.contains(0, 4));
}

TEST(Region, EllipseAtTheEndOfTheCoordinateRangeKeepsItsShape)
{
    // The same ellipse moved to the far right and bottom, where the sum of its
    // edges no longer fits a coordinate.
    const RECT near{0, 0, 9, 5};
    // The largest shift that still fits: the right edge becomes 9 + INT32_MAX - 9 = INT32_MAX, and
    // the bottom edge likewise.
    const int dx = INT32_MAX - 9, dy = INT32_MAX - 5;
    Region far = Region::fromEllipse({near.left + dx, near.top + dy, near.right + dx, near.bottom + dy});
    Region expected = Region::fromEllipse(near);
    expected.offset(dx, dy);
    EXPECT_FALSE(far.isEmpty());
    EXPECT_EQ(far, expected);
}

TEST(Region, RoundRectCornersOnly)
{
    // The two sixes are the width and height of the corner ellipse, so each arc spans 3 pixels and
    // the straight edges begin at (3, 0) and (0, 3).
    Region r = Region::fromRoundRect({0, 0, 20, 10}, 6, 6);
    EXPECT_EQ(r.bounds(), (RECT{0, 0, 20, 10}));
    EXPECT_FALSE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(19, 9));
    EXPECT_TRUE(r.contains(3, 0));
    EXPECT_TRUE(r.contains(0, 3));
    EXPECT_TRUE(r.contains(10, 5));
    // No rounding: the plain rectangle.
    EXPECT_EQ(Region::fromRoundRect({0, 0, 20, 10}, 0, 0), Region::fromRect(0, 0, 20, 10));
}

TEST(Region, PolygonFillRules)
{
    // Vertices are pixel corners.
    Region square = Region::fromPolygon({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, PolyFillMode::Alternate);
    EXPECT_EQ(square, Region::fromRect(0, 0, 4, 3));

    // A five-pointed star drawn in one stroke: the centre is wound twice.
    std::vector<POINT> star{{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};
    Region evenOdd = Region::fromPolygon(star, PolyFillMode::Alternate);
    Region winding = Region::fromPolygon(star, PolyFillMode::Winding);
    // Alternate fills where the count is odd, Winding where it is not zero. The centre's count of
    // 2 separates them; a point of the star has 1 and is filled by both.
    EXPECT_FALSE(evenOdd.contains(50, 50));
    EXPECT_TRUE(winding.contains(50, 50));
    EXPECT_TRUE(evenOdd.contains(50, 10)); // a point of the star
    EXPECT_TRUE(winding.contains(50, 10));
    // An odd count is never zero, so whatever Alternate fills, Winding fills too.
    EXPECT_EQ(Region::combine(evenOdd, winding, RegionOp::Diff).kind(), RegionKind::Null);

    // Bad counts give an empty region instead of reading past the points.
    EXPECT_TRUE(Region::fromPolyPolygon(star, {3, 9}, PolyFillMode::Alternate).isEmpty());
    EXPECT_TRUE(Region::fromPolyPolygon(star, {-1}, PolyFillMode::Alternate).isEmpty());
}

TEST(Region, OffsetTestsAndRects)
{
    Region r = Region::fromRects({{0, 0, 4, 4}, {2, 2, 6, 6}});
    EXPECT_EQ(r.kind(), RegionKind::Complex);
    // 16 + 16 pixels less the 2 x 2 overlap.
    EXPECT_EQ(pixelCount(r), 28);
    EXPECT_EQ(r.rects().size(), 3u); // bands 0-2, 2-4 and 4-6
    r.offset(10, -2);
    EXPECT_EQ(r.bounds(), (RECT{10, -2, 16, 4}));
    EXPECT_TRUE(r.contains(15, 3));
    EXPECT_FALSE(r.contains(10, 3));
    EXPECT_TRUE(r.intersects({14, 2, 20, 20}));
    // This rectangle lies partly within the bounds, but in row 3 the region starts at column 12,
    // where the rectangle ends, so they only touch.
    EXPECT_FALSE(r.intersects({10, 3, 12, 10}));
    EXPECT_FALSE(r.intersects({14, 2, 14, 20})); // empty rectangle
    // Offsets past the coordinate range saturate instead of wrapping round to
    // negative coordinates: the pixels leave the range.
    r.offset(INT32_MAX, 0);
    EXPECT_TRUE(r.isEmpty());
}

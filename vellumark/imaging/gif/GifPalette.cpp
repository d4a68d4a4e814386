// Palette reduction of cGIFparser: the pixel map of plain colours, the
// picture's own colours, the octree and fixed palettes, and the palette
// index of each pixel.
#include <algorithm>
#include <cmath>
#include <limits>

#include "vellumark/imaging/gif/cGIFparser.h"

namespace vellumark {

namespace {
constexpr int32_t kTransparentEntry = 0x7FFFFFFF; // written as FF FF FF

// Red is the lowest byte, so 1, 2, 3 gives 0x030201. Results stay within 0 to 0xFFFFFF, which
// leaves -1 free to mark transparent cells and puts kTransparentEntry above every colour.
inline int32_t colorValue(uint32_t red, uint32_t green, uint32_t blue)
{
    return int32_t(red | green << 8 | blue << 16);
}
} // namespace

// Fills PixelMap with one plain colour per pixel, or -1 where it counts as transparent. A nonzero
// AlphaKind makes the palette steps reserve their last entry for transparency.
void cGIFparser::BuildPixelMap(const modParsers::PixelView& image, uint8_t OpaquenessTolerance)
{
    MapWidth = image.width;
    MapHeight = image.height;
    ENUM_ALPHA_TYPE kind = ENUM_ALPHA_TYPE::AlphaNone;
    ENUM_IMAGE_FORMAT type = ENUM_IMAGE_FORMAT::ImageNone;
    modParsers::CheckAlphaChannel(image, false, kind, type);
    AlphaKind = static_cast<int32_t>(kind);
    PixelMap.assign(size_t(MapWidth) * size_t(MapHeight), -1);
    bool anyTransparent = false;
    for (size_t i = 0; i < PixelMap.size(); ++i) {
        int32_t& cell = PixelMap[i];
        const uint8_t* p = image.row(int(i / size_t(MapWidth))) + 4 * (i % size_t(MapWidth));
        const uint32_t a = p[3];
        // Full alpha is tested first, so an opaque pixel stays opaque at any tolerance. The next
        // test catches alpha 0 before the division: blue 64 at alpha 128 becomes 64 * 255 / 128 =
        // 127, and a colour byte above its alpha is capped at 255.
        if (a == 255) {
            cell = colorValue(p[2], p[1], p[0]);
        } else if (a == 0 || a < OpaquenessTolerance) {
            anyTransparent = true;
        } else {
            // Premultiplied back to plain colour, truncating.
            cell = colorValue(std::min<uint32_t>(p[2] * 255 / a, 255), std::min<uint32_t>(p[1] * 255 / a, 255),
                              std::min<uint32_t>(p[0] * 255 / a, 255));
        }
    }
    // A picture whose alpha is 0 throughout counts as one without alpha, yet
    // every cell is transparent: it gets the transparent entry all the same.
    if (anyTransparent && AlphaKind == 0)
        AlphaKind = 1;
}

// Collects the distinct colours in ascending order, which the binary search in GetPaletteIndex()
// relies on. False means there are too many; ColorList and ColorCount are then only partial
// results.
bool cGIFparser::CountColors()
{
    const int32_t limit = AlphaKind != 0 ? 255 : 256;
    ColorCount = 0;
    int32_t previous = -1;
    for (const int32_t cell : PixelMap) {
        // Runs of one colour skip the search.
        if (cell == previous || cell == -1)
            continue;
        previous = cell;
        int32_t* end = ColorList.data() + ColorCount;
        int32_t* at = std::lower_bound(ColorList.data(), end, cell);
        if (at != end && *at == cell)
            continue;
        // The limit is checked before anything moves, so the shift cannot pass the last permitted
        // entry. Putting 20 into 10, 30 moves 30 up one place and stores 20 between them.
        if (++ColorCount > limit)
            return false;
        std::move_backward(at, end, end + 1);
        *at = cell;
    }
    // The limit of 255 kept this place free, and the value is larger than any colour, so the list
    // stays sorted.
    if (AlphaKind != 0)
        ColorList[size_t(ColorCount++)] = kTransparentEntry;
    return true;
}

// ---- the octree ----

int32_t cGIFparser::NewOctreeNode(Octree& tree)
{
    // Returns an index, not a reference, since the resize below may move all nodes. Index 0 stands
    // for no node. Only Children is cleared in a reused node; the caller sets the other fields.
    ++tree.nodeCount;
    if (tree.freeHead != 0) {
        const int32_t node = tree.freeHead;
        tree.freeHead = tree.nodes[size_t(node)].NextNode;
        tree.nodes[size_t(node)].Children.fill(0);
        return node;
    }
    // The array grows by about a tenth: with 51 slots, node 51 does not fit, and 51 * 1.1 rounds
    // to 56, giving 57 slots.
    if (int32_t(tree.nodes.size()) - 1 < tree.nodeCount)
        tree.nodes.resize(size_t(std::nearbyint(tree.nodeCount * 1.1)) + 1);
    return tree.nodeCount;
}

// NextNode links the free list here, so a node must already be out of its level list. Clearing
// IsLeaf keeps the freed node out of the palette scan.
void cGIFparser::FreeOctreeNode(Octree& tree, int32_t node)
{
    OctreeNode& n = tree.nodes[size_t(node)];
    n.NextNode = tree.freeHead;
    tree.freeHead = node;
    n.IsLeaf = false;
    n.InLevelList = false;
    --tree.nodeCount;
}

// Walks from the root, node 1, to the leaf whose box holds the colour, creating missing nodes, and
// adds the colour to that leaf. A leaf made by merging ends the walk early.
void cGIFparser::AddOctreeColor(Octree& tree, int32_t color)
{
    const int32_t value[3] = {color & 255, (color >> 8) & 255, (color >> 16) & 255};
    int32_t low[3] = {0, 0, 0}, high[3] = {255, 255, 255};
    int32_t node = 1;
    for (int32_t level = 1;; ++level) {
        // Boxes split at the middle rounded half to even; they share their boundary.
        int32_t k = 0;
        for (int c = 0; c < 3; ++c) {
            // The first middle is 127.5, rounded to 128: a value of 128 goes to the low half,
            // while 200 goes to the high half, whose own middle is 191.5, rounded to 192.
            const int32_t mid = int32_t(std::nearbyint(low[c] / 2.0 + high[c] / 2.0));
            if (value[c] > mid) {
                k |= 1 << c;
                low[c] = mid;
            } else {
                high[c] = mid;
            }
        }
        int32_t child = tree.nodes[size_t(node)].Children[size_t(k)];
        if (child == 0) {
            child = NewOctreeNode(tree);
            tree.nodes[size_t(node)].Children[size_t(k)] = child;
            // In an inner node PixelCount counts children; merging replaces it with a count of
            // pixels.
            ++tree.nodes[size_t(node)].PixelCount;
            OctreeNode& c = tree.nodes[size_t(child)];
            c.IsLeaf = level == tree.maxDepth;
            c.RedSum = c.GreenSum = c.BlueSum = c.PixelCount = 0;
            c.NextNode = 0;
        }
        OctreeNode& c = tree.nodes[size_t(child)];
        if (c.IsLeaf) {
            if (c.PixelCount == 0)
                ++tree.leafCount;
            ++c.PixelCount;
            c.RedSum += value[0];
            c.GreenSum += value[1];
            c.BlueSum += value[2];
            return;
        }
        // Each inner node joins the list of its level once. The root never does, so it is never
        // merged.
        if (!c.InLevelList) {
            c.NextNode = tree.levelHeads[size_t(level)];
            tree.levelHeads[size_t(level)] = child;
            c.InLevelList = true;
        }
        node = child;
    }
}

// Turns one inner node into a leaf with the sums of its children. A node with a single child
// leaves leafCount unchanged, so the caller repeats the call until the count fits.
bool cGIFparser::ReduceOctree(Octree& tree)
{
    int32_t level = tree.maxDepth;
    while (level >= 1 && tree.levelHeads[size_t(level)] == 0)
        --level;
    if (level < 1)
        return false;
    // The deepest non-empty level holds only leaves below it: merge them.
    const int32_t node = tree.levelHeads[size_t(level)];
    // The node leaves the list before it becomes a leaf, because the lists hold only nodes that
    // can still be merged.
    tree.levelHeads[size_t(level)] = tree.nodes[size_t(node)].NextNode;
    int64_t red = 0, green = 0, blue = 0, count = 0;
    for (int32_t k = 0; k < 8; ++k) {
        const int32_t child = tree.nodes[size_t(node)].Children[size_t(k)];
        if (child == 0)
            continue;
        const OctreeNode& c = tree.nodes[size_t(child)];
        red += c.RedSum;
        green += c.GreenSum;
        blue += c.BlueSum;
        count += c.PixelCount;
        FreeOctreeNode(tree, child);
        --tree.leafCount;
        tree.nodes[size_t(node)].Children[size_t(k)] = 0;
    }
    ++tree.leafCount;
    OctreeNode& n = tree.nodes[size_t(node)];
    n.PixelCount = count;
    n.IsLeaf = true;
    n.RedSum = red;
    n.GreenSum = green;
    n.BlueSum = blue;
    return true;
}

// Averages the pixels of each octree leaf into one colour. Reducing after each pixel keeps the
// tree small, but makes the result depend on pixel order.
bool cGIFparser::BuildAdaptivePalette(uint8_t depth)
{
    const int32_t maximum = AlphaKind != 0 ? 255 : 256;
    Octree tree;
    tree.maxDepth = std::clamp<int32_t>(depth, 1, 8);
    tree.nodes.resize(51);
    for (const int32_t cell : PixelMap) {
        if (cell < 0)
            continue;
        AddOctreeColor(tree, cell);
        while (tree.leafCount > maximum)
            if (!ReduceOctree(tree))
                break;
        if (tree.leafCount > maximum)
            return false;
    }
    ColorCount = 0;
    // Colours come out in node order, not sorted, so they need the nearest-colour search. Averages
    // truncate: reds 10 and 11 give 21 / 2 = 10.
    for (size_t i = 1; i < tree.nodes.size() && ColorCount < 256; ++i) {
        const OctreeNode& n = tree.nodes[i];
        if (!n.IsLeaf || n.PixelCount == 0)
            continue;
        ColorList[size_t(ColorCount++)] = colorValue(uint32_t(n.RedSum / n.PixelCount), uint32_t(n.GreenSum / n.PixelCount),
                                                     uint32_t(n.BlueSum / n.PixelCount));
    }
    // Only the count grows; no value is written for the transparent entry.
    if (AlphaKind != 0 && ColorCount < 256)
        ++ColorCount;
    return true;
}

// Six levels per channel give 216 colours, and 31 greys from 8 to 248 make 247, or 248 with the
// transparent entry. No grey repeats a cube colour, as none of 51, 102, 153 and 204 is a multiple
// of 8.
void cGIFparser::BuildFixedPalette()
{
    static constexpr int32_t kLevels[6] = {0, 51, 102, 153, 204, 255};
    ColorCount = 0;
    for (const int32_t r : kLevels)
        for (const int32_t g : kLevels)
            for (const int32_t b : kLevels)
                ColorList[size_t(ColorCount++)] = colorValue(uint32_t(r), uint32_t(g), uint32_t(b));
    for (int32_t v = 8; v <= 248; v += 8)
        ColorList[size_t(ColorCount++)] = colorValue(uint32_t(v), uint32_t(v), uint32_t(v));
    if (AlphaKind != 0)
        ++ColorCount;
}

int32_t cGIFparser::nearestIndex(int32_t color)
{
    // The reduced colours leave the transparent entry out.
    const int32_t count = AlphaKind != 0 ? ColorCount - 1 : ColorCount;
    if (m_nearestCache.empty())
        m_nearestCache.assign(size_t(1) << 16, -1);
    // A slot packs the colour above an 8-bit index: colour 0x000102 with index 5 is stored as
    // 0x00010205. Comparing the full colour means a collision costs only a new search. Entries
    // hold only while ColorList stays unchanged.
    int64_t& slot = m_nearestCache[size_t((uint32_t(color) * 2654435761u) >> 16)];
    if (slot >= 0 && int32_t(slot >> 8) == color)
        return int32_t(slot & 255);
    // Squared distance over red, green and blue; the lowest index wins a tie.
    const int32_t r = color & 255, g = (color >> 8) & 255, b = (color >> 16) & 255;
    int32_t best = 0, bestDistance = std::numeric_limits<int32_t>::max();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t e = ColorList[size_t(i)];
        const int32_t dr = (e & 255) - r, dg = ((e >> 8) & 255) - g, db = ((e >> 16) & 255) - b;
        // At most 3 * 255 * 255 = 195075, well within 32 bits.
        const int32_t d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    slot = int64_t(color) << 8 | best;
    return best;
}

// Without NearestColors the list must be sorted and contain the cell's colour, as after a
// successful CountColors(); the search returns a position even for a colour that is absent.
int32_t cGIFparser::GetPaletteIndex(int32_t x, int32_t y)
{
    const int32_t cell = PixelMap[size_t(y) * size_t(MapWidth) + size_t(x)];
    // The transparent entry is the last one; BuildPixelMap() makes AlphaKind nonzero whenever such
    // a cell exists.
    if (cell == -1)
        return ColorCount - 1;
    if (NearestColors)
        return nearestIndex(cell);
    const int32_t count = AlphaKind != 0 ? ColorCount - 1 : ColorCount;
    return int32_t(std::lower_bound(ColorList.data(), ColorList.data() + count, cell) - ColorList.data());
}

} // namespace vellumark

#pragma once
// cGIFparser reads the first image of a GIF87a or GIF89a into a c32bppDIB
// and writes a c32bppDIB as a one-image GIF89a. One instance serves one
// load or one save.
//
// Reading: the blocks before the first image are walked (zero bytes and
// extensions skipped, the last graphic control extension's transparency
// kept), the image's LZW data is decoded straight into the bitmap with the
// interlace undone, and each index takes its colour from the table that
// applies. The load answers True once the data is a GIF, also when it ends
// too early (the bitmap is then destroyed), so that no reader without a
// signature takes it; it answers False for another signature, for a
// trailer or unknown block before the first image, for an image without
// data or colour table, and for LZW data that names no string.
//
// Writing: the colours are the picture's own when at most 256 (255 with
// transparency) occur, else an adaptive (octree) or fixed palette with the
// nearest entry for each pixel; transparency takes the last entry and a
// graphic control extension. Pictures wider or taller than 65535 pixels
// are refused.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <QByteArray>
#include <QString>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/modParsers.h"

namespace vellumark {

class c32bppDIB;

class cGIFparser {
public:
    bool LoadStream(std::span<const uint8_t> InStream, c32bppDIB& TargetDIB);
    // `UseAdaptivePalette`: in, adaptive rather than fixed palette when the
    // colours must be reduced; out, whether they were reduced.
    bool SaveAsGIF(const c32bppDIB& SourceDIB, const QString& FileName, QByteArray& OutBytes, bool& UseAdaptivePalette,
                   uint8_t OpaquenessTolerance);

    // The byte work of both; a save reads premultiplied blue, green, red,
    // alpha, bottom row first.
    bool ParseGIF(std::span<const uint8_t> gif, DecodeTarget& target);
    bool EncodeGIF(const modParsers::PixelView& image, bool& UseAdaptivePalette, uint8_t OpaquenessTolerance, std::vector<uint8_t>& out);

    // ---- palette reduction, open for its tests ----
    // Colour values are 0x00BBGGRR; -1 marks a transparent cell. AlphaKind
    // comes from the bitmap's alpha check (0 none, 1 simple, 2 complex).
    void BuildPixelMap(const modParsers::PixelView& image, uint8_t OpaquenessTolerance);
    bool CountColors();
    bool BuildAdaptivePalette(uint8_t depth);
    void BuildFixedPalette();
    // The palette index of the cell at (x, y), y counting stored rows.
    int32_t GetPaletteIndex(int32_t x, int32_t y);

    std::vector<int32_t> PixelMap; // Width x Height, stored rows, bottom row first
    int32_t MapWidth = 0;
    int32_t MapHeight = 0;
    int32_t AlphaKind = 0;
    std::array<int32_t, 256> ColorList{}; // palette index k at ColorList[k]
    int32_t ColorCount = 0;
    // Indexes come from the nearest reduced colour rather than the exact list.
    bool NearestColors = false;

private:
    struct OctreeNode {
        bool IsLeaf = false;
        bool InLevelList = false;
        // 64-bit: a leaf may gather every pixel of the largest picture.
        int64_t RedSum = 0, GreenSum = 0, BlueSum = 0, PixelCount = 0;
        std::array<int32_t, 8> Children{};
        int32_t NextNode = 0;
    };
    struct Octree {
        std::vector<OctreeNode> nodes; // index 0 unused, 1 is the root
        std::array<int32_t, 9> levelHeads{};
        int32_t freeHead = 0;
        int32_t nodeCount = 1;
        int32_t leafCount = 0;
        int32_t maxDepth = 6;
    };
    void AddOctreeColor(Octree& tree, int32_t color);
    bool ReduceOctree(Octree& tree);
    int32_t NewOctreeNode(Octree& tree);
    void FreeOctreeNode(Octree& tree, int32_t node);
    int32_t nearestIndex(int32_t color);

    // Nearest-entry lookups already answered (colour, index), by hash.
    std::vector<int64_t> m_nearestCache;
};

} // namespace vellumark

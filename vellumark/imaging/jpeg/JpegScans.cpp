// Scans of cJPGWriter: the grouping of components into scans, the
// statistics pass that builds the optimal Huffman tables and sizes the
// output, and the coding pass (single-component and interleaved scans).
#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/runtime/FastPaths.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace vellumark {

// Groups components into scans, builds tables from the statistics of those scans, and then codes
// them. OptimizeHuffmanTables and WriteScans both go through forEachScanGroup, so they must get
// the same component lists and range for the counts to match the coded symbols. The tables have to
// be final before the scans are written. scanGeometry supplies the block layout that counting and
// interleaved coding share, with row sizes in coefficients, 64 to a block. Each scan starts with
// an empty bit writer and DC predictions of 0, and ends on a whole byte.
cJPGWriter::ScanGeometry cJPGWriter::scanGeometry(int32_t H, int32_t V) const
{
    ScanGeometry g;
    const int32_t hMax = std::max(HMax, 1);
    const int32_t vMax = std::max(VMax, 1);
    // Blocks in one block row: ceil(ceil(width x H / HMax) / 8).
    const int64_t samples = int64_t(-std::floor(-double(ImageWidth) * H / hMax));
    const int64_t blocksPerLine = (samples + 7) / 8;
    g.rowBlocks = size_t(64 * blocksPerLine);
    // After an MCU row each of the V row positions stands at the end of its own block row and must
    // pass the V - 1 rows that the others have read.
    g.rowSkip = g.rowBlocks * size_t(std::max(V - 1, 0));
    // Real blocks in the last MCU column: 3 blocks a line with H 2 leave 1, and the other place is
    // padded.
    g.lastColumns = H > 0 && blocksPerLine % H != 0 ? int32_t(blocksPerLine % H) : H;
    g.mcuColumns = int32_t((int64_t(ImageWidth) + 8 * hMax - 1) / (8 * hMax));
    g.mcuRows = int32_t((int64_t(ImageHeight) + 8 * vMax - 1) / (8 * vMax));
    return g;
}

// At most three components a scan and at most 10 blocks an MCU; a component
// that alone exceeds 10 blocks still gets a scan of its own.
template <typename Group>
void cJPGWriter::forEachScanGroup(const std::vector<int32_t>& components, int32_t first, int32_t last, Group&& group) const
{
    last = std::min<int32_t>(last, int32_t(components.size()) - 1);
    int32_t start = std::max(first, 0);
    int32_t i = start;
    int32_t blocks = 0;
    // Runs on start rather than i, since a component that overfills a group is handed back and
    // opens the next one. Three components of 2x2 reach 12 blocks, so the groups are 0 to 1 and
    // then 2 alone. The callback gets an exclusive end.
    while (start <= last) {
        const int32_t index = components[size_t(i)];
        // An index out of range adds no blocks but still takes one of the three places.
        if (index >= 0 && index < int32_t(Components.size()))
            blocks += Components[size_t(index)].HSampling * Components[size_t(index)].VSampling;
        ++i;
        bool close = false;
        if (blocks <= 10) {
            close = i - start == 3 || i > last;
        } else {
            close = true;
            if (i != start + 1)
                --i;
        }
        if (close) {
            group(start, i);
            blocks = 0;
            start = i;
        }
    }
}

// Replaces the DC and AC tables named by valid entries and leaves the others as they were. Returns
// the estimated size of the coded data in bytes, without stuffed zeros and headers, capped at
// INT32_MAX. Components that share a table add to the same counts.
int32_t cJPGWriter::OptimizeHuffmanTables(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables,
                                          const std::vector<int32_t>& acTables, int32_t first, int32_t last)
{
    const size_t n = std::min({components.size(), dcTables.size(), acTables.size()});
    std::vector<bool> interleaved(n, false);
    bool dcUsed[4] = {}, acUsed[4] = {};
    auto valid = [&](int32_t pos) {
        return pos >= 0 && size_t(pos) < n && components[size_t(pos)] >= 0 && components[size_t(pos)] < int32_t(Components.size())
               && dcTables[size_t(pos)] >= 0 && dcTables[size_t(pos)] < 4 && acTables[size_t(pos)] >= 0 && acTables[size_t(pos)] < 4;
    };
    forEachScanGroup(components, first, std::min<int32_t>(last, int32_t(n) - 1), [&](int32_t start, int32_t end) {
        for (int32_t pos = start; pos < end; ++pos) {
            if (!valid(pos))
                continue;
            // DC differences depend on block order, so the scan type must be known before
            // counting. AC symbols lie within one block and need no such distinction.
            interleaved[size_t(pos)] = end - start >= 2;
            dcUsed[dcTables[size_t(pos)]] = true;
            acUsed[acTables[size_t(pos)]] = true;
        }
    });

    int64_t bits = 0, bytes = 0;
    auto addEstimate = [&](const HuffTable& table, const SymbolCounts& kept, int32_t symbols, bool ac) {
        for (int32_t s = 0; s < symbols; ++s) {
            const int64_t c = kept[size_t(s)];
            const int32_t mask = table.CodeMask[size_t(s)];
            if (c == 0 || mask <= 0)
                continue;
            const int32_t length = std::bit_width(uint32_t(mask));
            // A symbol costs its code plus the value bits after it: a DC symbol is itself that
            // number, an AC symbol holds it in its low four bits. 0x21 with a 5-bit code, used 100
            // times, takes 600 bits or 75 bytes.
            bits += c * (length + (ac ? s % 16 : s));
            bytes += bits / 8;
            bits %= 8;
        }
    };
    for (int32_t t = 0; t < 4; ++t) {
        if (dcUsed[t]) {
            SymbolCounts counts{};
            for (int32_t pos = std::max(first, 0); pos <= last && size_t(pos) < n; ++pos) {
                if (!valid(pos) || dcTables[size_t(pos)] != t)
                    continue;
                const size_t c = size_t(components[size_t(pos)]);
                const ComponentInfo& component = Components[c];
                // With m_useAcCounts set, the DC values were stored one per block and Coef is not
                // read. Values rather than counts are needed because the differences depend on the
                // scan order.
                const bool kept = m_useAcCounts && c < m_dcValues.size();
                const int16_t* dc = kept ? m_dcValues[c].data() : component.Coef.data();
                const size_t step = kept ? 1 : 64;
                const size_t blocks = kept ? m_dcValues[c].size() : component.Coef.size() / 64;
                if (interleaved[size_t(pos)])
                    countDCSymbolsInterleaved(dc, step, blocks, counts, component.HSampling, component.VSampling);
                else
                    countDCSymbols(dc, step, blocks, counts);
            }
            // Copied first, because building the table zeroes counts and the estimate still needs
            // them.
            const SymbolCounts kept = counts;
            BuildOptimalHuffmanTable(DCTables[t], counts);
            BuildHuffmanCodeTable(DCTables[t], Precision == 12 ? 15 : 11);
            addEstimate(DCTables[t], kept, 16, false);
        }
        if (acUsed[t]) {
            SymbolCounts counts{};
            for (int32_t pos = std::max(first, 0); pos <= last && size_t(pos) < n; ++pos) {
                if (!valid(pos) || acTables[size_t(pos)] != t)
                    continue;
                const size_t c = size_t(components[size_t(pos)]);
                if (m_useAcCounts && c < m_acCounts.size()) {
                    for (size_t s = 0; s < counts.size(); ++s)
                        counts[s] += m_acCounts[c][s];
                } else {
                    CountACSymbols(Components[c].Coef, counts);
                }
            }
            const SymbolCounts kept = counts;
            BuildOptimalHuffmanTable(ACTables[t], counts);
            BuildHuffmanCodeTable(ACTables[t], 255);
            addEstimate(ACTables[t], kept, 256, true);
        }
    }
    if (bits != 0)
        ++bytes;
    return int32_t(std::min<int64_t>(bytes, INT32_MAX));
}

void cJPGWriter::WriteScans(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables,
                            const std::vector<int32_t>& acTables, int32_t first, int32_t last)
{
    // The shortest list sets the limit, so the three lists can be indexed together.
    const int32_t n = int32_t(std::min({components.size(), dcTables.size(), acTables.size()}));
    forEachScanGroup(components, first, std::min(last, n - 1), [&](int32_t start, int32_t end) {
        if (end == start + 1)
            WriteSingleComponentScan(components[size_t(start)], dcTables[size_t(start)], acTables[size_t(start)]);
        else
            WriteInterleavedScan(components, dcTables, acTables, start, end - 1);
    });
}

// Codes all whole blocks of the component in stored order, without MCU padding, unlike the
// interleaved scan.
void cJPGWriter::WriteSingleComponentScan(int32_t component, int32_t dcTable, int32_t acTable)
{
    if (component < 0 || component >= int32_t(Components.size()))
        return;
    const ComponentInfo& c = Components[size_t(component)];
    reserveOut(10);
    for (const int v : {0xFF, 0xDA, 0x00, 0x08, 0x01})
        putByte(uint8_t(v));
    putByte(uint8_t(c.CompId));
    putByte(uint8_t(dcTable * 16 + acTable));
    for (const int v : {0x00, 0x3F, 0x00})
        putByte(uint8_t(v));
    ResetBitWriter();
    int32_t lastDC = 0;
    if (plat::fastPaths()) {
        FastCodes dc, ac;
        fastCodes(DCTables[std::clamp(dcTable, 0, 3)], dc);
        fastCodes(ACTables[std::clamp(acTable, 0, 3)], ac);
        for (size_t pos = 0; pos + 64 <= c.Coef.size(); pos += 64)
            encodeBlockFast(c.Coef.data() + pos, lastDC, dc, ac);
        // FlushBits pads by m_bitCount, so the fast coder's bits have to be settled before it
        // runs.
        settleFastBits();
    } else {
        for (size_t pos = 0; pos + 64 <= c.Coef.size(); pos += 64)
            EncodeBlock(c.Coef.data() + pos, lastDC, dcTable, acTable);
    }
    FlushBits();
}

// Codes MCU by MCU, taking HSampling x VSampling blocks from each component in turn. Entries with
// an invalid component index are skipped, and nothing is written if none remain.
void cJPGWriter::WriteInterleavedScan(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables,
                                      const std::vector<int32_t>& acTables, int32_t first, int32_t last)
{
    struct ScanComponent {
        const ComponentInfo* info;
        int32_t dc, ac;
        ScanGeometry geometry;
        // Next coefficient position for each block row of the MCU; with V 2 and rows of 640 they
        // begin at 0 and 640.
        std::vector<size_t> rowStart;
        int32_t lastDC = 0;
        FastCodes dcCodes{}, acCodes{};
    };
    std::vector<ScanComponent> scan;
    for (int32_t pos = first; pos <= last; ++pos) {
        const int32_t index = components[size_t(pos)];
        if (index < 0 || index >= int32_t(Components.size()))
            continue;
        const ComponentInfo& info = Components[size_t(index)];
        ScanComponent s{&info, dcTables[size_t(pos)], acTables[size_t(pos)], scanGeometry(info.HSampling, info.VSampling), {}, 0, {}, {}};
        fastCodes(DCTables[std::clamp(s.dc, 0, 3)], s.dcCodes);
        fastCodes(ACTables[std::clamp(s.ac, 0, 3)], s.acCodes);
        for (int32_t b = 0; b < info.VSampling; ++b)
            s.rowStart.push_back(s.geometry.rowBlocks * size_t(b));
        scan.push_back(std::move(s));
    }
    if (scan.empty())
        return;

    // Counts the accepted components, so the header length matches the entries that follow: three
    // give 12.
    const int32_t ns = int32_t(scan.size());
    reserveOut(size_t(8 + 2 * ns));
    putByte(0xFF);
    putByte(0xDA);
    putWord(6 + 2 * ns);
    putByte(uint8_t(ns));
    for (const ScanComponent& s : scan) {
        putByte(uint8_t(s.info->CompId));
        putByte(uint8_t(s.dc * 16 + s.ac));
    }
    putByte(0x00);
    putByte(0x3F);
    putByte(0x00);

    ResetBitWriter();
    // The reference is taken once scan is complete, as growing the vector could move its elements.
    const ScanGeometry& g = scan.front().geometry; // MCU counts are the same for every component
    int16_t dummy[64] = {};
    // Read once, so that the whole scan uses one coder and the settling at the end matches it.
    const bool fast = plat::fastPaths();
    const auto encode = [&](const int16_t* block, ScanComponent& s) {
        if (fast)
            encodeBlockFast(block, s.lastDC, s.dcCodes, s.acCodes);
        else
            EncodeBlock(block, s.lastDC, s.dc, s.ac);
    };
    for (int32_t row = 1; row <= g.mcuRows; ++row) {
        for (int32_t column = 1; column <= g.mcuColumns; ++column)
            for (ScanComponent& s : scan)
                for (int32_t b = 0; b < s.info->VSampling; ++b)
                    for (int32_t c = 1; c <= s.info->HSampling; ++c) {
                        size_t& at = s.rowStart[size_t(b)];
                        // Padding is needed past the right edge of the block row and where the
                        // component has no blocks left at the bottom. The position is not
                        // advanced, which keeps the row skip below exact.
                        if ((column == g.mcuColumns && c > s.geometry.lastColumns) || at + 64 > s.info->Coef.size()) {
                            // A block that pads the MCU repeats the last DC and ends at once.
                            dummy[0] = int16_t(s.lastDC);
                            encode(dummy, s);
                            continue;
                        }
                        encode(s.info->Coef.data() + at, s);
                        at += 64;
                    }
        // Starting from 0 and 640, the positions reach 640 and 1280 after one MCU row; adding 640
        // gives 1280 and 1920, the next pair of rows.
        for (ScanComponent& s : scan)
            for (size_t& at : s.rowStart)
                at += s.geometry.rowSkip;
    }
    if (fast)
        settleFastBits();
    FlushBits();
}

} // namespace vellumark

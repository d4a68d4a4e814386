#pragma once
// cJPGWriter is the library's own baseline JPEG encoder: a JFIF 1.01 file of
// 8-bit samples, Y, Cb and Cr at full resolution (sampling factors 1 x 1),
// quantisation tables of T.81 Annex K scaled by a quality, Huffman tables
// optimised for each picture, one interleaved scan. Transparent pixels are
// composited over a fill colour first.
//
// The numeric steps are exact: the colour conversion, the AAN forward DCT
// and the quantisation evaluate each statement in double precision and
// store single-precision results, and every rounding to an integer is half
// to even. The build must therefore not use fast-math.
//
// The kernels (tables, DCT, quantisation, Huffman statistics and codes, bit
// output, markers, scans) are members open for their tests. One instance
// encodes one picture at a time; its constant tables are made once.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "vellumark/imaging/modParsers.h"

namespace vellumark {

class c32bppDIB;

// The zigzag walk along the anti-diagonals (T.81 Figure A.6): position by [x][y].
struct JpegZigZagWalk {
    int8_t at[8][8]{};
    constexpr JpegZigZagWalk()
    {
        int x = 0, y = 0, d = 1;
        for (int i = 0; i < 64; ++i) {
            at[x][y] = int8_t(i);
            x += d;
            y -= d;
            if (x > 7) {
                x = 7;
                y += 2;
                d = -1;
            } else if (y > 7) {
                y = 7;
                x += 2;
                d = 1;
            } else if (x < 0) {
                x = 0;
                d = 1;
            } else if (y < 0) {
                y = 0;
                d = -1;
            }
        }
    }
};

class cJPGWriter {
public:
    struct QuantTable {
        std::array<int16_t, 64> QuantVal{}; // zigzag order, as the DQT lists them
        std::array<float, 64> Divisor{};    // zigzag order: AAN scale / QuantVal
    };
    struct HuffTable {
        std::array<uint8_t, 16> Bits{};     // codes of length 1..16
        std::array<uint8_t, 256> HuffVal{}; // symbols by code length, then value
        std::array<int32_t, 256> CodeMask{}; // 2^(length - 1) by symbol; 0: no code
        std::array<int32_t, 256> Code{};     // right-aligned code by symbol; -1: no code
    };
    struct ComponentInfo {
        int32_t CompId = 0;
        int32_t HSampling = 1;
        int32_t VSampling = 1;
        int32_t QuantIndex = 0;
        std::vector<int16_t> Coef; // 64 values a block, zigzag; blocks in raster order
    };
    // 64-bit so that no picture size can make a count wrap.
    using SymbolCounts = std::array<int64_t, 257>;

    cJPGWriter();

    // Encodes `SourceDIB` into `FileName` (written atomically), or with an
    // empty name into `OutBytes`. Quality 0 counts as 1; TransparentFillColor
    // is a colour value with red in the low byte.
    bool WriteJPEGFile(const QString& FileName, QByteArray& OutBytes, const c32bppDIB& SourceDIB, uint8_t Quality, uint32_t TransparentFillColor);
    // The byte work of a save: the whole file into `out`; false (and `out`
    // empty) for an empty picture or one wider or taller than 65535 pixels.
    // The pixels are premultiplied blue, green, red, alpha, bottom row first.
    bool EncodeJPEG(const modParsers::PixelView& image, uint8_t Quality, uint32_t TransparentFillColor, std::vector<uint8_t>& out);

    // ---- transform and quantisation ----
    void SetQuality(uint8_t quality);
    void BuildDivisorTable(int32_t table);
    void ForwardDCT();
    void QuantizeBlock(std::vector<int16_t>& coefficients, int32_t& position, const std::array<float, 64>& divisors) const;

    // ---- Huffman codes and bit output ----
    static void BuildOptimalHuffmanTable(HuffTable& table, SymbolCounts& counts);
    // False ("Bad Huffman Table") when the table is not sound; the codes of
    // the sound part are filled all the same.
    static bool BuildHuffmanCodeTable(HuffTable& table, int32_t largestSymbol);
    void ResetBitWriter();
    void PutBits(int32_t mask, int32_t value);
    void FlushBits();
    void EncodeBlock(const int16_t* coefficients, int32_t& lastDC, int32_t dcTable, int32_t acTable);
    static void CountACSymbols(const std::vector<int16_t>& coefficients, SymbolCounts& counts);
    static void CountDCSymbols(const std::vector<int16_t>& coefficients, SymbolCounts& counts);
    void CountDCSymbolsInterleaved(const std::vector<int16_t>& coefficients, SymbolCounts& counts, int32_t H, int32_t V) const;

    // ---- the encoder ----
    // False ("Invalid Sampling Value") for a factor outside 1..4; zeros for
    // the last four factors give the greyscale configuration.
    bool SetSamplingFactors(int32_t H0, int32_t V0, int32_t H1, int32_t V1, int32_t H2, int32_t V2);
    bool ComputeCoefficients(const modParsers::PixelView& image, uint32_t TransparentFillColor);
    // The 8 x 8 pixels (rows of blue, green, red) whose top left corner is
    // (X, Y) from the top left, flattened over the fill colour, the last
    // column and row repeated past the picture's edges. Needs ImageWidth and
    // ImageHeight of `image`.
    void ReadPixelBlock(const modParsers::PixelView& image, int32_t X, int32_t Y, const uint8_t fillBGR[3], uint8_t block[8][24]) const;

    // ---- markers and scans ----
    void WriteMarker(int32_t code);
    void WriteJFIFHeader();
    void WriteDQT(int32_t start, int32_t tableIndex);
    void WriteSOF(int32_t markerCode);
    void WriteDHT(int32_t start, int32_t tableIndex, bool isAC);
    int32_t OptimizeHuffmanTables(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables,
                                  const std::vector<int32_t>& acTables, int32_t first, int32_t last);
    void WriteScans(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables, const std::vector<int32_t>& acTables,
                    int32_t first, int32_t last);
    void WriteSingleComponentScan(int32_t component, int32_t dcTable, int32_t acTable);
    void WriteInterleavedScan(const std::vector<int32_t>& components, const std::vector<int32_t>& dcTables,
                              const std::vector<int32_t>& acTables, int32_t first, int32_t last);

    // Category of a value: 0 for 0, else the bits of |v|.
    static int32_t Category(int32_t v);

    // ---- state ----
    static constexpr JpegZigZagWalk ZigZag{};
    int32_t ZigZagIndex[8][8]{}; // [x][y], from ZigZag
    static const int16_t LumaBaseTable[64];
    static const int16_t ChromaBaseTable[64];
    static const double AANScale[8];
    static const float ColourFactors[3][3]; // [Y, Cb, Cr][R, G, B]
    static const double ColourOffset[3];
    QuantTable QuantTables[4];
    HuffTable DCTables[4];
    HuffTable ACTables[4];
    float WorkBlock[8][8]{}; // [x][y]
    int32_t Precision = 8;
    int32_t ImageWidth = 0;
    int32_t ImageHeight = 0;
    int32_t ComponentCount = 0;
    std::vector<ComponentInfo> Components;
    int32_t HMax = 1;
    int32_t VMax = 1;
    std::vector<uint8_t> OutBuffer;
    int32_t OutPos = 0;

private:
    // Makes room for `n` more bytes at OutPos.
    void reserveOut(size_t n);
    void putByte(uint8_t value) { OutBuffer[size_t(OutPos++)] = value; }
    void putWord(int32_t value);
    void emitBitByte(uint8_t byte);
    // Scan grouping shared by the statistics and the coding pass: calls
    // `group(start, end)` for list positions start..end - 1.
    template <typename Group>
    void forEachScanGroup(const std::vector<int32_t>& components, int32_t first, int32_t last, Group&& group) const;
    // Block layout of a component with factors H x V in an interleaved scan;
    // positions count coefficients.
    struct ScanGeometry {
        size_t rowBlocks = 0;     // 64 x blocks per block row
        size_t rowSkip = 0;       // added to each row start after an MCU row
        int32_t lastColumns = 1;  // real block columns in the last MCU of a row
        int32_t mcuColumns = 0;
        int32_t mcuRows = 0;
    };
    ScanGeometry scanGeometry(int32_t H, int32_t V) const;
    // CountDCSymbols and CountDCSymbolsInterleaved over `blocks` blocks
    // whose DC values lie `step` values apart.
    static void countDCSymbols(const int16_t* dc, size_t step, size_t blocks, SymbolCounts& counts);
    void countDCSymbolsInterleaved(const int16_t* dc, size_t step, size_t blocks, SymbolCounts& counts, int32_t H, int32_t V) const;

    // The fast paths (JpegFast.cpp); each gives the bytes of its plain loop.
    // False: the plain loop is to run (no vector unit, or fast paths off).
    static bool coefficientsFast();
    bool computeCoefficientsFast(const modParsers::PixelView& image, const uint8_t fillBGR[3]);
    bool forwardDctFast();
    static bool countACSymbolsFast(const std::vector<int16_t>& coefficients, SymbolCounts& counts);
    // A table's codes with their lengths (0: no code) by symbol.
    struct FastCodes {
        std::array<uint32_t, 256> code;
        std::array<uint8_t, 256> length;
    };
    static void fastCodes(const HuffTable& table, FastCodes& codes);
    // EncodeBlock storing four bytes at a time; it leaves up to 31 bits
    // waiting, which settleFastBits writes out but for the last 7 or fewer,
    // as PutBits leaves them, before FlushBits ends the scan.
    void encodeBlockFast(const int16_t* coefficients, int32_t& lastDC, const FastCodes& dc, const FastCodes& ac);
    void settleFastBits();

    // The AC symbols of each component, counted by computeCoefficientsFast
    // (ready), which EncodeJPEG has OptimizeHuffmanTables take (use) in
    // place of counting them again; and the DC of each block in the same
    // order as the coefficients, which it reads in place of the blocks.
    std::vector<SymbolCounts> m_acCounts;
    std::vector<std::vector<int16_t>> m_dcValues;
    bool m_acCountsReady = false;
    bool m_useAcCounts = false;

    uint64_t m_bitAccumulator = 0;
    int32_t m_bitCount = 0;
};

} // namespace vellumark

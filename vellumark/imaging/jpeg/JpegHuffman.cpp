// Huffman statistics, optimal tables (T.81 K.2), canonical codes (T.81 C),
// the stuffing bit writer and block coding of cJPGWriter.
#include <algorithm>
#include <bit>
#include <limits>

#include "vellumark/imaging/jpeg/cJPGWriter.h"

namespace vellumark {

// Turns blocks of 64 coefficients into Huffman-coded bits and derives the tables for that from
// symbol counts. The counting methods walk the blocks as the coder will, BuildOptimalHuffmanTable
// turns the counts into code lengths, and BuildHuffmanCodeTable assigns the codes that EncodeBlock
// looks up. Counting and coding must form the same symbols in the same block order, or the tables
// no longer fit the data. Bits collect in m_bitAccumulator and m_bitCount, which ResetBitWriter
// clears before a scan and FlushBits empties after it.
int32_t cJPGWriter::Category(int32_t v)
{
    return int32_t(std::bit_width(uint32_t(v < 0 ? -int64_t(v) : v)));
}

// Repeatedly merges the two least frequent trees, deepening each member by one bit. The counts are
// consumed: all are zero on return, so a caller that still needs them keeps a copy. With no
// symbols counted, Bits ends up all zero.
void cJPGWriter::BuildOptimalHuffmanTable(HuffTable& table, SymbolCounts& counts)
{
    // Links the symbols of one merged tree, so that a merge can reach every member; -1 ends a
    // list.
    std::array<int32_t, 257> chain;
    std::array<int32_t, 257> size{};
    // Lengths reach at most 256; index 0 takes the bookkeeping of an empty table.
    std::array<int32_t, 258> byLength{};
    chain.fill(-1);
    counts[256] = 1; // keeps the all-ones code unused

    for (;;) {
        int32_t first = -1, second = -1;
        int64_t firstCount = std::numeric_limits<int64_t>::max();
        int64_t secondCount = firstCount;
        for (int32_t i = 0; i <= 256; ++i) {
            const int64_t c = counts[size_t(i)];
            if (c == 0 || c > secondCount)
                continue;
            // On equal counts the later index becomes first, so the reserved entry 256 is in the
            // first merge.
            if (c > firstCount) {
                second = i;
                secondCount = c;
            } else {
                second = first;
                secondCount = firstCount;
                first = i;
                firstCount = c;
            }
        }
        if (second < 0) {
            if (first >= 0)
                counts[size_t(first)] = 0;
            break;
        }
        int32_t a = first, b = second;
        counts[size_t(a)] += counts[size_t(b)];
        counts[size_t(b)] = 0;
        ++size[size_t(a)];
        while (chain[size_t(a)] >= 0) {
            a = chain[size_t(a)];
            ++size[size_t(a)];
        }
        chain[size_t(a)] = b;
        ++size[size_t(b)];
        while (chain[size_t(b)] >= 0) {
            b = chain[size_t(b)];
            ++size[size_t(b)];
        }
    }

    int32_t maxLength = 0;
    for (int32_t i = 0; i <= 256; ++i)
        if (size[size_t(i)] != 0) {
            ++byLength[size_t(size[size_t(i)])];
            maxLength = std::max(maxLength, size[size_t(i)]);
        }
    // Limit the codes to 16 bits.
    for (int32_t i = maxLength; i >= 17; --i)
        while (byLength[size_t(i)] > 0) {
            // Two codes of length i share a prefix. One takes that prefix at i - 1, the other
            // joins a code of length j, and both move to j + 1. With one code at 15, one at 16 and
            // two at 17, the result is four at 16.
            int32_t j = i - 2;
            while (j >= 1 && byLength[size_t(j)] == 0)
                --j;
            byLength[size_t(i)] -= 2;
            byLength[size_t(i - 1)] += 1;
            byLength[size_t(j + 1)] += 2;
            byLength[size_t(j)] -= 1;
        }
    // The reserved code point leaves the longest length in use.
    byLength[size_t(std::min(maxLength, 16))] -= 1;
    for (int k = 1; k <= 16; ++k)
        table.Bits[size_t(k - 1)] = uint8_t(byLength[size_t(k)]);
    size_t p = 0;
    // Symbols are listed by their unlimited lengths, so n may pass 16; Bits then deals the
    // shortened lengths out in this order. Entry 256 is left out.
    for (int32_t n = 1; n <= maxLength; ++n)
        for (int32_t s = 0; s <= 255; ++s)
            if (size[size_t(s)] == n && p < table.HuffVal.size())
                table.HuffVal[p++] = uint8_t(s);
}

// Assigns consecutive codes within a length and doubles the next code for each longer one. Bits 0,
// 1, 3 give 00, then 010, 011, 100. The table is filled even when the result is false, which is
// also the answer for an empty table.
bool cJPGWriter::BuildHuffmanCodeTable(HuffTable& table, int32_t largestSymbol)
{
    table.CodeMask.fill(0);
    table.Code.fill(-1);
    bool sound = true;
    int32_t p = 0, code = 0, top = 1;
    for (int n = 1; n <= 16; ++n) {
        int32_t end = p + table.Bits[size_t(n - 1)];
        if (end > 256) {
            sound = false;
            end = 256;
        }
        for (; p < end; ++p) {
            const int32_t s = table.HuffVal[size_t(p)];
            if (s > largestSymbol || table.Code[size_t(s)] >= 0)
                sound = false;
            // The mask is the top bit of an n-bit code, from which PutBits recovers the length.
            // Symbols without a code keep mask 0, and PutBits writes nothing for them.
            table.CodeMask[size_t(s)] = top;
            table.Code[size_t(s)] = code;
            ++code;
        }
        top *= 2;
        // Reaching top means the all-ones code of this length was handed out, or more codes than
        // fit.
        if (code >= top)
            sound = false;
        code *= 2;
    }
    return sound && p != 0;
}

// ---- bit output: codes most significant bit first, FF followed by 00 ----

void cJPGWriter::ResetBitWriter()
{
    m_bitAccumulator = 0;
    m_bitCount = 0;
}

void cJPGWriter::emitBitByte(uint8_t byte)
{
    // Room for two, because an FF byte brings a stuffed zero with it.
    reserveOut(2);
    putByte(byte);
    if (byte == 0xFF)
        putByte(0);
}

// Writes the low bits of value, as many as mask is wide: mask 4 with value 5 writes 101. Higher
// bits of value are cut off, so negative values may be passed. At most seven bits stay pending on
// return.
void cJPGWriter::PutBits(int32_t mask, int32_t value)
{
    if (mask <= 0)
        return;
    const int n = std::bit_width(uint32_t(mask));
    m_bitAccumulator = (m_bitAccumulator << n) | (uint32_t(value) & ((uint64_t(1) << n) - 1));
    m_bitCount += n;
    while (m_bitCount >= 8) {
        m_bitCount -= 8;
        emitBitByte(uint8_t(m_bitAccumulator >> m_bitCount));
    }
    m_bitAccumulator &= (uint64_t(1) << m_bitCount) - 1;
}

void cJPGWriter::FlushBits()
{
    // The rest of a started byte is filled with 1-bits.
    if (m_bitCount > 0)
        PutBits(1 << (7 - m_bitCount), -1);
}

// Coefficients are coded in stored order, so they must already be in scan order. lastDC carries
// the prediction from block to block and has to start at 0 in each scan.
void cJPGWriter::EncodeBlock(const int16_t* coefficients, int32_t& lastDC, int32_t dcTable, int32_t acTable)
{
    const HuffTable& dc = DCTables[std::clamp(dcTable, 0, 3)];
    const HuffTable& ac = ACTables[std::clamp(acTable, 0, 3)];
    const int32_t d = coefficients[0] - lastDC;
    lastDC = coefficients[0];
    int32_t c = Category(d);
    PutBits(dc.CodeMask[size_t(c)], dc.Code[size_t(c)]);
    // Negative differences are sent as the low c bits of d - 1: -3 has category 2 and gives 00,
    // while 3 gives 11.
    if (c)
        PutBits(1 << (c - 1), d >= 0 ? d : d - 1);

    int32_t run = 0;
    for (int k = 1; k < 64; ++k) {
        const int32_t v = coefficients[k];
        if (v == 0) {
            ++run;
            continue;
        }
        // A run of 18 zeros before -1 becomes one 0xF0, then symbol 0x21 for the two zeros left,
        // then the bit 0.
        for (; run > 15; run -= 16)
            PutBits(ac.CodeMask[0xF0], ac.Code[0xF0]);
        c = Category(v);
        const int32_t symbol = 16 * run + c;
        if (symbol <= 255)
            PutBits(ac.CodeMask[size_t(symbol)], ac.Code[size_t(symbol)]);
        PutBits(1 << (c - 1), v >= 0 ? v : v - 1);
        run = 0;
    }
    // The end-of-block symbol is left out when the last coefficient is nonzero.
    if (run > 0)
        PutBits(ac.CodeMask[0], ac.Code[0]);
}

// ---- statistics ----

void cJPGWriter::CountACSymbols(const std::vector<int16_t>& coefficients, SymbolCounts& counts)
{
    // The loop below counts everything again after a false result, so the fast routine must then
    // leave counts unchanged.
    if (countACSymbolsFast(coefficients, counts))
        return;
    for (size_t block = 0; block + 64 <= coefficients.size(); block += 64) {
        const int16_t* b = coefficients.data() + block;
        int32_t run = 0;
        for (int k = 1; k < 64; ++k) {
            if (b[k] == 0) {
                ++run;
                continue;
            }
            for (; run > 15; run -= 16)
                ++counts[0xF0];
            const int32_t symbol = 16 * run + Category(b[k]);
            if (symbol <= 255)
                ++counts[size_t(symbol)];
            run = 0;
        }
        if (run > 0)
            ++counts[0];
    }
}

void cJPGWriter::CountDCSymbols(const std::vector<int16_t>& coefficients, SymbolCounts& counts)
{
    countDCSymbols(coefficients.data(), 64, coefficients.size() / 64, counts);
}

void cJPGWriter::countDCSymbols(const int16_t* dc, size_t step, size_t blocks, SymbolCounts& counts)
{
    // The step is 64 when dc points at whole blocks and 1 when it holds just the DC values.
    int32_t last = 0;
    for (size_t block = 0; block < blocks; ++block) {
        const int32_t value = dc[block * step];
        ++counts[size_t(Category(value - last))];
        last = value;
    }
}

void cJPGWriter::CountDCSymbolsInterleaved(const std::vector<int16_t>& coefficients, SymbolCounts& counts, int32_t H, int32_t V) const
{
    countDCSymbolsInterleaved(coefficients.data(), 64, coefficients.size() / 64, counts, H, V);
}

void cJPGWriter::countDCSymbolsInterleaved(const int16_t* dc, size_t step, size_t blocks, SymbolCounts& counts, int32_t H, int32_t V) const
{
    const ScanGeometry g = scanGeometry(H, V);
    // Positions count blocks.
    const size_t rowBlocks = g.rowBlocks / 64, rowSkip = g.rowSkip / 64;
    std::vector<size_t> start(size_t(std::max(V, 1)));
    for (int32_t c = 0; c < V; ++c)
        start[size_t(c)] = size_t(c) * rowBlocks;
    int32_t last = 0;
    for (int32_t row = 1; row <= g.mcuRows; ++row) {
        for (int32_t column = 1; column <= g.mcuColumns; ++column)
            for (int32_t c = 0; c < V; ++c)
                for (int32_t i = 1; i <= H; ++i) {
                    size_t& at = start[size_t(c)];
                    // Padding blocks repeat the last DC when coded, so they count as difference 0,
                    // and the position stays where it is.
                    if ((column == g.mcuColumns && i > g.lastColumns) || at >= blocks) {
                        ++counts[0];
                        continue;
                    }
                    const int32_t value = dc[at * step];
                    ++counts[size_t(Category(value - last))];
                    last = value;
                    ++at;
                }
        for (int32_t c = 0; c < V; ++c)
            start[size_t(c)] += rowSkip;
    }
}

} // namespace vellumark

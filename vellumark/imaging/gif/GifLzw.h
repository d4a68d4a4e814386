#pragma once
// The variable-length-code LZW of GIF image data, shared by every GIF reader
// and writer of the library.
//
// GifLzwEncoder turns palette indexes into the image data of a GIF: codes of
// (minimum code size + 1) to 12 bits, packed lowest bit first into data
// sub-blocks of at most 254 bytes each, ended by the block terminator. The
// string table is a 5003-slot open-addressing hash; the table is cleared
// (clear code at 12 bits) when a string would need code 4096.
//
// GifLzwDecoder takes the image data back, sub-block by sub-block, and
// writes each index into an 8-bit cell (any row stride, so a cell of a wider
// strip or a bottom-up bitmap serves), rows of an interlaced image put where
// they belong. It never reads past what it is fed and never writes outside
// the cell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vellumark {

class GifLzwEncoder {
public:
    // Image data of `minCodeSize` (2..8) bits per index, appended to `out`.
    // The caller's indexes must lie below 2^minCodeSize.
    GifLzwEncoder(std::vector<uint8_t>& out, int minCodeSize);
    ~GifLzwEncoder();
    GifLzwEncoder(const GifLzwEncoder&) = delete;
    GifLzwEncoder& operator=(const GifLzwEncoder&) = delete;

    // The next indexes in raster order.
    void add(std::span<const uint8_t> indexes);
    // Ends the data: the last string, the end code, the last sub-block and
    // the block terminator 0. Nothing may be added afterwards.
    void finish();

private:
    void writeCode(int32_t code);
    void flushBits();
    void clearTable();

    static constexpr int32_t kHashSize = 5003;
    std::vector<uint8_t>& m_out;
    std::unique_ptr<std::array<int32_t, kHashSize>> m_hash;
    std::unique_ptr<std::array<int32_t, kHashSize>> m_code;
    std::array<uint8_t, 255> m_block{};
    int32_t m_fill = 1;
    uint32_t m_accumulator = 0;
    int32_t m_bitCount = 0;
    int32_t m_minCodeSize;
    int32_t m_clearCode;
    int32_t m_width;
    int32_t m_maxCode;
    int32_t m_nextCode;
    int32_t m_prefix = -1;
};

// Where decoded indexes go: `width` x `height` bytes, row y at
// top + y x stride (a negative stride walks a bottom-up bitmap upwards).
struct GifIndexCell {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class GifLzwDecoder {
public:
    enum class State {
        Decoding,   // wants more data
        Complete,   // every pixel of the cell written
        EndedEarly, // end code before the last pixel
        Corrupt,    // a code that names no string, or a minimum code size outside 1..8
    };

    GifLzwDecoder(int minCodeSize, const GifIndexCell& cell, bool interlaced);
    ~GifLzwDecoder();
    GifLzwDecoder(const GifLzwDecoder&) = delete;
    GifLzwDecoder& operator=(const GifLzwDecoder&) = delete;

    // The data bytes of one sub-block (without its length byte). False once
    // decoding has ended: more data is not needed.
    bool feed(std::span<const uint8_t> data);
    // A chain of sub-blocks as stored: length byte, data, ... up to the zero
    // terminator or the end of `chain`, whichever comes first. Returns the
    // bytes of the chain, the terminator included when it was reached; data
    // after the end of decoding is stepped over.
    size_t feedSubBlocks(std::span<const uint8_t> chain);

    State state() const { return m_state; }
    // Pixels written so far, in the order they were decoded.
    int64_t pixelsWritten() const { return m_written; }

private:
    bool code(uint32_t code);
    void writeString(const uint8_t* string, int32_t length);
    bool nextRow();

    struct Table;
    std::unique_ptr<Table> m_table;
    GifIndexCell m_cell;
    bool m_interlaced;
    State m_state = State::Decoding;
    int32_t m_minCodeSize = 0;
    int32_t m_clearCode = 0;
    int32_t m_codeSize = 0;
    int32_t m_available = 0;
    int32_t m_previous = -1;
    uint32_t m_accumulator = 0;
    int32_t m_bits = 0;
    // Output position: row index (in the order rows are stored), pass, x.
    int32_t m_row = 0;
    int32_t m_pass = 0;
    int32_t m_x = 0;
    uint8_t* m_rowStart = nullptr;
    int64_t m_written = 0;
    int64_t m_total = 0;
};

} // namespace vellumark

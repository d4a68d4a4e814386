/*
 * Compresses palette indexes into GIF codes and expands such codes into the rows of an 8-bit cell.
 * On the way out, add() extends the current string while the hash knows it, writeCode() packs
 * codes into sub-blocks, and finish() has to come last, because the final string, spare bits and
 * part-filled block are held back until then. On the way in, feed() cuts codes out of the bits,
 * code() extends the string table and writes pixels, and nextRow() moves the output. Both sides
 * number new strings from the clear code plus 2.
 */
#include "vellumark/imaging/gif/GifLzw.h"

#include <algorithm>
#include <cstring>

namespace vellumark {

namespace {
constexpr int32_t kMaxCodes = 4096;
} // namespace

// ---------------------------------------------------------------- encoder

GifLzwEncoder::GifLzwEncoder(std::vector<uint8_t>& out, int minCodeSize)
    : m_out(out), m_hash(std::make_unique<std::array<int32_t, kHashSize>>()), m_code(std::make_unique<std::array<int32_t, kHashSize>>()),
      m_minCodeSize(std::clamp(minCodeSize, 2, 8))
{
    // With 2-bit indexes the clear code is 4, the end code 5 and the first string 6; codes start 3
    // bits wide, with 7 as the largest.
    m_clearCode = 1 << m_minCodeSize;
    m_nextCode = m_clearCode + 2;
    m_width = m_minCodeSize + 1;
    m_maxCode = (1 << m_width) - 1;
    // The new arrays hold zeros, and 0 is a real key (index 0 after prefix 0), so the slots must
    // be marked empty before the first lookup.
    clearTable();
    writeCode(m_clearCode);
}

GifLzwEncoder::~GifLzwEncoder() = default;

// Only the keys are reset: an old entry in m_code is read only after its key has matched.
void GifLzwEncoder::clearTable()
{
    // Every slot reads -1: empty.
    std::memset(m_hash->data(), 0xFF, sizeof(int32_t) * kHashSize);
}

// m_prefix carries the unfinished string from call to call, so the input may be split anywhere.
// Take 1, 1, 1 with 2-bit indexes: the pair 1, 1 is new, so code 1 goes out and the pair becomes
// code 6; the third index finds that pair, and 6 waits as the prefix for finish() to write.
void GifLzwEncoder::add(std::span<const uint8_t> indexes)
{
    auto& hash = *m_hash;
    auto& codes = *m_code;
    size_t i = 0;
    if (m_prefix < 0) {
        if (indexes.empty())
            return;
        m_prefix = indexes[0];
        i = 1;
    }
    int32_t prefix = m_prefix;
    for (; i < indexes.size(); ++i) {
        const int32_t c = indexes[i];
        // The prefix fills the low 12 bits and the index the bits above, so different pairs never
        // share a key.
        const int32_t key = (c << 12) + prefix;
        // c < 256 and prefix < 4096 keep the slot below 4096.
        int32_t slot = (c << 4) ^ prefix;
        if (hash[size_t(slot)] == key) {
            prefix = codes[size_t(slot)];
            continue;
        }
        if (hash[size_t(slot)] >= 0) {
            // 5003 is prime, so repeated steps can reach every slot, and fewer than 4096 strings
            // leave some empty. From slot 100 the step is 4903: 100 - 4903 + 5003 = 200, then 300.
            const int32_t step = slot == 0 ? 1 : kHashSize - slot;
            bool found = false;
            do {
                slot -= step;
                if (slot < 0)
                    slot += kHashSize;
                if (hash[size_t(slot)] == key) {
                    found = true;
                    break;
                }
            } while (hash[size_t(slot)] > 0);
            if (found) {
                prefix = codes[size_t(slot)];
                continue;
            }
        }
        // The string with c added is unknown: its known part goes out, c starts the next string,
        // and the pair takes the slot where the search ended.
        writeCode(prefix);
        prefix = c;
        codes[size_t(slot)] = m_nextCode;
        hash[size_t(slot)] = key;
        // The decoder learns each string one code later, so the width grows late: at 3 bits,
        // handing out 7 changes nothing, and handing out 8 makes the following codes 4 bits wide.
        if (m_nextCode > m_maxCode) {
            if (m_nextCode == kMaxCodes) {
                // The table is full: the clear code still goes out at 12 bits.
                writeCode(m_clearCode);
                clearTable();
                // One below the first free code, because the increment after this branch still
                // runs.
                m_nextCode = m_clearCode + 1;
                m_width = m_minCodeSize + 1;
            } else {
                ++m_width;
            }
            m_maxCode = (1 << m_width) - 1;
        }
        ++m_nextCode;
    }
    m_prefix = prefix;
}

void GifLzwEncoder::writeCode(int32_t code)
{
    // At most 7 bits are waiting and a code adds at most 12, so 32 bits are enough.
    m_accumulator |= uint32_t(code) << m_bitCount;
    m_bitCount += m_width;
    while (m_bitCount >= 8) {
        m_block[size_t(m_fill)] = uint8_t(m_accumulator);
        m_accumulator >>= 8;
        m_bitCount -= 8;
        // Slots 1 to 254 hold data and slot 0 the length, so the whole array goes out; the
        // increment below then returns m_fill to 1.
        if (m_fill == 254) {
            m_block[0] = 254;
            m_out.insert(m_out.end(), m_block.begin(), m_block.end());
            m_fill = 0;
        }
        ++m_fill;
    }
}

void GifLzwEncoder::flushBits()
{
    if (m_bitCount > 0) {
        m_block[size_t(m_fill)] = uint8_t(m_accumulator);
        ++m_fill;
        m_accumulator = 0;
        m_bitCount = 0;
    }
    // At m_fill 1 there is no data, and a block of length 0 would read as the terminator.
    if (m_fill > 1) {
        m_block[0] = uint8_t(m_fill - 1);
        m_out.insert(m_out.end(), m_block.begin(), m_block.begin() + m_fill);
        m_fill = 1;
    }
}

// Without any indexes, a code size of 2 packs clear code 4 and end code 5 into 4 + 5 * 8 = 44, and
// the output is 1, 44, 0.
void GifLzwEncoder::finish()
{
    if (m_prefix >= 0)
        writeCode(m_prefix);
    writeCode(m_clearCode + 1);
    flushBits();
    m_out.push_back(0);
    m_prefix = -1;
}

// ---------------------------------------------------------------- decoder

struct GifLzwDecoder::Table {
    // A string is the code of its prefix plus one last index; first[] saves the walk back to its
    // beginning.
    uint16_t prefix[kMaxCodes];
    uint16_t length[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t first[kMaxCodes];
    uint8_t scratch[kMaxCodes];
};

namespace {
// Interlaced rows: passes of (first row, step).
constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
// Five interlaced rows arrive in the order 0, 4, 2, 1, 3.
constexpr int32_t kPassStep[4] = {8, 8, 4, 2};
} // namespace

GifLzwDecoder::GifLzwDecoder(int minCodeSize, const GifIndexCell& cell, bool interlaced)
    : m_table(std::make_unique<Table>()), m_cell(cell), m_interlaced(interlaced)
{
    // Any state but Decoding makes feed() refuse all data, so the members left unset below are not
    // used.
    if (minCodeSize < 1 || minCodeSize > 8) {
        m_state = State::Corrupt;
        return;
    }
    if (!cell.top || cell.width <= 0 || cell.height <= 0) {
        m_state = State::Complete;
        return;
    }
    m_minCodeSize = minCodeSize;
    m_clearCode = 1 << minCodeSize;
    m_codeSize = minCodeSize + 1;
    m_available = m_clearCode + 2;
    for (int32_t i = 0; i < m_clearCode; ++i) {
        m_table->suffix[i] = uint8_t(i);
        m_table->first[i] = uint8_t(i);
        m_table->length[i] = 1;
    }
    m_total = int64_t(cell.width) * cell.height;
    m_rowStart = cell.top;
}

GifLzwDecoder::~GifLzwDecoder() = default;

bool GifLzwDecoder::feed(std::span<const uint8_t> data)
{
    if (m_state != State::Decoding)
        return false;
    // A code may straddle two sub-blocks, so the bits left over are kept for the next call.
    uint32_t accumulator = m_accumulator;
    int32_t bits = m_bits;
    for (const uint8_t byte : data) {
        accumulator |= uint32_t(byte) << bits;
        bits += 8;
        while (bits >= m_codeSize) {
            const uint32_t c = accumulator & ((1u << m_codeSize) - 1);
            accumulator >>= m_codeSize;
            bits -= m_codeSize;
            if (!code(c)) {
                m_accumulator = accumulator;
                m_bits = bits;
                return false;
            }
        }
    }
    m_accumulator = accumulator;
    m_bits = bits;
    return true;
}

size_t GifLzwDecoder::feedSubBlocks(std::span<const uint8_t> chain)
{
    size_t pos = 0;
    while (pos < chain.size()) {
        const size_t length = chain[pos];
        if (length == 0)
            return pos + 1;
        // A length byte promising more than is left is cut down: 5 followed by two bytes feeds
        // those two and returns 3.
        const size_t available = std::min(length, chain.size() - pos - 1);
        // Once decoding has ended the rest of the chain is only stepped over.
        feed(chain.subspan(pos + 1, available));
        pos += 1 + available;
    }
    return pos;
}

bool GifLzwDecoder::code(uint32_t c)
{
    Table& t = *m_table;
    const int32_t code = int32_t(c);
    if (code == m_clearCode) {
        // Old strings stay in the table; m_available alone decides which codes exist.
        m_codeSize = m_minCodeSize + 1;
        m_available = m_clearCode + 2;
        m_previous = -1;
        return true;
    }
    if (code == m_clearCode + 1) {
        m_state = m_written >= m_total ? State::Complete : State::EndedEarly;
        return false;
    }
    if (m_previous < 0) {
        // Right after a clear only single indexes exist.
        if (code > m_clearCode) {
            m_state = State::Corrupt;
            return false;
        }
    } else if (code < m_available) {
        // The new string is the previous one plus the first index of this one. Once all 4096 codes
        // are taken, nothing is added and decoding goes on with the table as it stands.
        if (m_available < kMaxCodes) {
            const int32_t n = m_available++;
            t.prefix[n] = uint16_t(m_previous);
            t.suffix[n] = t.first[code];
            t.first[n] = t.first[m_previous];
            t.length[n] = uint16_t(t.length[m_previous] + 1);
        }
    } else if (code == m_available && m_available < kMaxCodes) {
        // The string just added is the previous one plus its own first index.
        const int32_t n = m_available++;
        // After code 1, code 6 can arrive while 6 is still the next free code; it becomes the
        // string 1, 1.
        t.prefix[n] = uint16_t(m_previous);
        t.suffix[n] = t.first[m_previous];
        t.first[n] = t.first[m_previous];
        t.length[n] = uint16_t(t.length[m_previous] + 1);
    } else {
        m_state = State::Corrupt;
        return false;
    }
    // Adding code 7 brings m_available to 8, so the next code is read with 4 bits. Twelve bits is
    // the limit.
    if (m_available == (1 << m_codeSize) && m_codeSize < 12)
        ++m_codeSize;
    m_previous = code;

    // Write the string backwards from its last index.
    const int32_t length = t.length[code];
    if (m_x + length <= m_cell.width && m_written + length <= m_total) {
        uint8_t* p = m_rowStart + m_x + length - 1;
        int32_t k = code;
        for (int32_t i = 0; i < length; ++i) {
            *p-- = t.suffix[k];
            k = t.prefix[k];
        }
        m_x += length;
        m_written += length;
        if (m_x == m_cell.width && m_written < m_total)
            nextRow();
    } else {
        // The string crosses a row end or the end of the cell. It only unwinds backwards, so it is
        // built whole before writeString() splits it over rows.
        uint8_t* p = t.scratch + length - 1;
        int32_t k = code;
        for (int32_t i = 0; i < length; ++i) {
            *p-- = t.suffix[k];
            k = t.prefix[k];
        }
        writeString(t.scratch, length);
    }
    if (m_written >= m_total) {
        m_state = State::Complete;
        return false;
    }
    return true;
}

void GifLzwDecoder::writeString(const uint8_t* string, int32_t length)
{
    // Indexes beyond the last pixel are dropped.
    int64_t left = std::min<int64_t>(length, m_total - m_written);
    while (left > 0) {
        const int32_t n = int32_t(std::min<int64_t>(left, m_cell.width - m_x));
        std::memcpy(m_rowStart + m_x, string, size_t(n));
        string += n;
        left -= n;
        m_x += n;
        m_written += n;
        // While pixels are still due a row is left, so the result of nextRow() can be ignored.
        if (m_x == m_cell.width && m_written < m_total)
            nextRow();
    }
}

bool GifLzwDecoder::nextRow()
{
    m_x = 0;
    if (!m_interlaced) {
        ++m_row;
    } else {
        m_row += kPassStep[m_pass];
        // A low image has passes without rows: at height 2, row 0 is followed by row 1, past the
        // starts 4 and 2.
        while (m_row >= m_cell.height) {
            if (++m_pass >= 4)
                return false;
            m_row = kPassStart[m_pass];
        }
    }
    if (m_row >= m_cell.height)
        return false;
    m_rowStart = m_cell.top + ptrdiff_t(m_row) * m_cell.stride;
    return true;
}

} // namespace vellumark

/*
 * Unpacks DEFLATE data into a fixed output through a 64-bit bit buffer. InflateData resets the
 * state and takes one block after another: a stored block is copied, a Huffman block is decoded
 * with the shared fixed tables or with tables that readDynamicTables builds from the stream. These
 * steps share one input position and one bit buffer, so enough bits must be loaded by refill
 * before they are peeked or taken. Bits past the input read as 0, so overrun has to be asked
 * before a decoded result is written out.
 */
#include "vellumark/imaging/png/InflateDecoder.h"

#include <algorithm>
#include <cstring>

namespace vellumark {

namespace {

// Length codes 257..287: base and extra bits; 286 and 287 mean a length of 0.
constexpr uint16_t kLengthBase[31] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27, 31,
                                      35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258, 0,  0};
// Symbol 266 is index 9: base 13 and one extra bit, so a length of 13 or 14.
constexpr uint8_t kLengthExtra[31] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0, 0, 0};
// Distance codes 0..31; 30 and 31 reach past the 32 KiB window of RFC 1951.
constexpr uint32_t kDistBase[32] = {1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,
                                    49,   65,   97,   129,  193,  257,   385,   513,   769,   1025,  1537,
                                    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistExtra[32] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits looked up in the first step. Longer codes take a second lookup, so a larger root trades
// table size for fewer of those.
constexpr int kLitRoot = 10;
constexpr int kDistRoot = 8;

// Huffman codes arrive with their highest bit first, while the bit buffer is read from its lowest
// bit. Reversed, a code can index a table directly: 110 becomes 011.
uint32_t reverseBits(uint32_t code, int n)
{
    uint32_t r = 0;
    for (int i = 0; i < n; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

uint64_t loadLittleEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

} // namespace

// Turns code lengths into a lookup table: checks that the lengths form a usable code, assigns the
// canonical codes and enters them bit-reversed. A refused code returns before the table or
// rootBits is touched.
bool InflateDecoder::buildTable(std::vector<uint32_t>& table, int& rootBits, const uint8_t* lengths, int count, int maxRoot, bool distance)
{
    int lengthCount[16] = {};
    for (int s = 0; s < count; ++s)
        ++lengthCount[lengths[s] & 15];
    // Length 0 marks an unused symbol. Left in, its count would shift the first code computed
    // below.
    lengthCount[0] = 0;
    int maxLength = 0;
    int codes = 0;
    for (int l = 1; l <= 15; ++l) {
        codes += lengthCount[l];
        if (lengthCount[l])
            maxLength = l;
    }
    // Kraft: an over-subscribed code is never a code; an incomplete one only
    // in the two distance forms RFC 1951 permits.
    int left = 1;
    for (int l = 1; l <= 15; ++l) {
        // Counts the codes still free at this length. Lengths 1, 2, 2 leave 1 and then 0, which is
        // complete.
        left = 2 * left - lengthCount[l];
        if (left < 0)
            return false;
    }
    if (left > 0 && !(distance && (codes == 0 || (codes == 1 && lengthCount[1] == 1))))
        return false;

    // With no codes at all the root is 0 and the table is a single 0 entry, which decodeSymbol
    // reports as no code.
    const int root = std::min(maxRoot, maxLength);
    const int sub = maxLength - root;
    uint32_t next[16] = {};
    uint32_t code = 0;
    for (int l = 1; l <= 15; ++l) {
        // First code of each length: lengths 1, 2, 2 give 0 for one bit and (0 + 1) << 1 = 2 for
        // two bits, so the codes are 0, 10 and 11.
        code = (code + uint32_t(lengthCount[l - 1])) << 1;
        next[l] = code;
    }
    table.assign(size_t(1) << root, 0);
    for (int s = 0; s < count; ++s) {
        const int l = lengths[s];
        if (!l)
            continue;
        const uint32_t reversed = reverseBits(next[l]++, l);
        const uint32_t entry = uint32_t(s) << 16 | uint32_t(l);
        if (l <= root) {
            // The bits above a short code belong to what follows it, so the entry is repeated for
            // all their values: with a root of 3, the one-bit code 0 fills slots 0, 2, 4 and 6.
            for (uint32_t i = reversed; i < (1u << root); i += 1u << l)
                table[i] = entry;
            continue;
        }
        const uint32_t slot = reversed & ((1u << root) - 1);
        if (!(table[slot] & kLink)) {
            const uint32_t base = uint32_t(table.size());
            table.resize(table.size() + (size_t(1) << sub), 0);
            // The base has 16 bits in the entry. Literal tables stay within that: at most 1024 +
            // 1024 * 32 = 33792 entries.
            table[slot] = base << 16 | kLink | uint32_t(sub);
        }
        const uint32_t base = table[slot] >> 16;
        // The entry keeps the full code length, root bits included, so decodeSymbol can drop the
        // whole code at once.
        for (uint32_t i = reversed >> root; i < (1u << sub); i += 1u << (l - root))
            table[base + i] = entry;
    }
    rootBits = root;
    return true;
}

void InflateDecoder::refill()
{
    if (m_inPos + 8 <= m_in.size()) {
        // Bits loaded above m_bitCount are the true next bits of the stream. The next refill ORs
        // the same values over them, which changes nothing.
        m_bitBuf |= loadLittleEndian64(m_in.data() + m_inPos) << m_bitCount;
        // Advances by the whole bytes that fit: with 13 bits held, (63 - 13) >> 3 = 6 bytes, and
        // 13 | 56 = 61 = 13 + 48.
        m_inPos += size_t(63 - m_bitCount) >> 3;
        m_bitCount |= 56;
        return;
    }
    // Near the end: bytes past the input read as 0; overrun() tells when
    // such bits were used.
    while (m_bitCount <= 56) {
        const uint64_t b = m_inPos < m_in.size() ? m_in[m_inPos] : 0;
        m_bitBuf |= b << m_bitCount;
        m_bitCount += 8;
        ++m_inPos;
    }
}

inline uint32_t InflateDecoder::takeBits(int n)
{
    const uint32_t v = uint32_t(m_bitBuf & ((uint64_t(1) << n) - 1));
    m_bitBuf >>= n;
    m_bitCount -= n;
    return v;
}

uint32_t InflateDecoder::getBits(int n)
{
    if (m_bitCount < n)
        refill();
    return takeBits(n);
}

inline int InflateDecoder::decodeSymbol(const std::vector<uint32_t>& table, int rootBits)
{
    uint32_t e = table[m_bitBuf & ((uint64_t(1) << rootBits) - 1)];
    // The low byte of a link is the index width of its second-level table, not a code length.
    if (e & kLink)
        e = table[(e >> 16) + ((m_bitBuf >> rootBits) & ((1u << (e & 0xFF)) - 1))];
    const int length = int(e & 0xFF);
    if (!length)
        return -1;
    m_bitBuf >>= length;
    m_bitCount -= length;
    return int(e >> 16);
}

bool InflateDecoder::InflateData(std::span<uint8_t> Output, std::span<const uint8_t> Input, bool Deflate64Lengths)
{
    m_in = Input;
    m_inPos = 2; // the zlib header, unread
    m_bitBuf = 0;
    m_bitCount = 0;
    m_out = Output;
    m_outPos = 0;
    m_deflate64 = Deflate64Lengths;

    struct FixedTables {
        std::vector<uint32_t> lit, dist;
        int litRoot = 0, distRoot = 0;
        FixedTables()
        {
            // Symbols 286 and 287 need their lengths too: without them the code would be
            // incomplete and buildTable would refuse it.
            uint8_t lengths[288];
            std::fill(lengths, lengths + 144, 8);
            std::fill(lengths + 144, lengths + 256, 9);
            std::fill(lengths + 256, lengths + 280, 7);
            std::fill(lengths + 280, lengths + 288, 8);
            buildTable(lit, litRoot, lengths, 288, 9, false);
            std::fill(lengths, lengths + 32, 5);
            buildTable(dist, distRoot, lengths, 32, 5, true);
        }
    };
    static const FixedTables fixed;

    bool ok = false;
    for (;;) {
        const uint32_t final = getBits(1);
        const uint32_t type = getBits(2);
        // Zeros read past the end would otherwise pass for the header of a stored block.
        if (overrun())
            break;
        // Block type 3 and unreadable dynamic tables leave the step at Fail.
        Step step = Step::Fail;
        if (type == 0)
            step = storedBlock();
        else if (type == 1)
            step = huffmanBlock(fixed.lit, fixed.litRoot, fixed.dist, fixed.distRoot);
        else if (type == 2 && readDynamicTables())
            step = huffmanBlock(m_lit, m_litRoot, m_dist, m_distRoot);
        if (step == Step::Fail)
            break;
        if (step == Step::Done || final) {
            ok = true;
            break;
        }
    }
    m_in = {};
    m_out = {};
    return ok;
}

InflateDecoder::Step InflateDecoder::storedBlock()
{
    // Back to the byte boundary: the rest of the current byte is dropped and
    // the whole bytes still in the bit buffer go back to the input.
    const int partial = m_bitCount & 7;
    m_bitBuf >>= partial;
    m_bitCount -= partial;
    m_inPos -= size_t(m_bitCount) / 8;
    // The buffer can hold stream bits above m_bitCount. They must go, because the input position
    // is about to jump past the stored bytes.
    m_bitBuf = 0;
    m_bitCount = 0;
    // The position is compared first, so the unsigned subtraction cannot wrap.
    if (m_inPos > m_in.size() || m_in.size() - m_inPos < 4)
        return Step::Fail;
    const uint8_t* p = m_in.data() + m_inPos;
    const size_t length = size_t(p[0]) | size_t(p[1]) << 8;
    const size_t complement = size_t(p[2]) | size_t(p[3]) << 8;
    if (complement != (~length & 0xFFFF))
        return Step::Fail;
    m_inPos += 4;
    // A stored block that does not fit fails as a whole, with nothing copied, unlike a match,
    // which is cut at the end of the output.
    if (m_in.size() - m_inPos < length || m_out.size() - m_outPos < length)
        return Step::Fail;
    if (length)
        std::memcpy(m_out.data() + m_outPos, m_in.data() + m_inPos, length);
    m_inPos += length;
    m_outPos += length;
    return Step::Continue;
}

InflateDecoder::Step InflateDecoder::huffmanBlock(const std::vector<uint32_t>& lit, int litRoot, const std::vector<uint32_t>& dist, int distRoot)
{
    uint8_t* const out = m_out.data();
    const size_t outSize = m_out.size();
    for (;;) {
        // One refill covers a code (15 bits) and its length bits (5).
        if (m_bitCount < 20)
            refill();
        const int symbol = decodeSymbol(lit, litRoot);
        if (symbol < 0)
            return Step::Fail;
        if (symbol < 256) {
            if (overrun() || m_outPos >= outSize)
                return Step::Fail;
            out[m_outPos++] = uint8_t(symbol);
            continue;
        }
        if (symbol == 256)
            return overrun() ? Step::Fail : Step::Continue;

        const int k = symbol - 257;
        if (k >= 31)
            return Step::Fail;
        size_t length = kLengthBase[k] + takeBits(kLengthExtra[k]);
        // The extra 16 bits may need a refill, since the one above covers just the code and its
        // ordinary length bits.
        if (m_deflate64 && length == 258)
            length = size_t(getBits(16)) + 3;

        // A distance code (15 bits) and its extra bits (14).
        if (m_bitCount < 29)
            refill();
        const int distSymbol = decodeSymbol(dist, distRoot);
        if (distSymbol < 0)
            return Step::Fail;
        const size_t distance = kDistBase[distSymbol & 31] + takeBits(kDistExtra[distSymbol & 31]);
        if (overrun())
            return Step::Fail;
        // Skipped only now, because the distance code had to be consumed to stay in step with the
        // stream.
        if (length == 0)
            continue;
        // A copy that meets the end of the output ends the decoding.
        if (m_outPos >= outSize)
            return Step::Done;
        if (distance > m_outPos)
            return Step::Fail;
        const size_t n = std::min(length, outSize - m_outPos);
        uint8_t* dst = out + m_outPos;
        const uint8_t* src = dst - distance;
        // Source and target overlap when the distance is shorter than the copy. Copying forwards
        // byte by byte then repeats the pattern: distance 2 and length 5 after "ab" give "ababa".
        if (distance >= n)
            std::memcpy(dst, src, n);
        else if (distance == 1)
            std::memset(dst, *src, n);
        else
            for (size_t i = 0; i < n; ++i)
                dst[i] = src[i];
        m_outPos += n;
        if (n < length)
            return Step::Done;
    }
}

bool InflateDecoder::readDynamicTables()
{
    // The counts reach at most 288 and 32, which is the size of the lengths array below.
    const int hlit = int(getBits(5)) + 257;
    const int hdist = int(getBits(5)) + 1;
    const int hclen = int(getBits(4)) + 4;
    uint8_t codeLengthLengths[19] = {};
    for (int i = 0; i < hclen; ++i)
        codeLengthLengths[kCodeLengthOrder[i]] = uint8_t(getBits(3));
    if (overrun())
        return false;
    int clRoot = 0;
    // These lengths have three bits, so no code is longer than 7 and a root of 7 needs no second
    // level.
    if (!buildTable(m_codeLengths, clRoot, codeLengthLengths, 19, 7, false))
        return false;

    const int total = hlit + hdist;
    uint8_t lengths[288 + 32];
    int n = 0;
    while (n < total) {
        // Covers a code of 7 bits and the longest repeat count, also 7.
        if (m_bitCount < 14)
            refill();
        const int symbol = decodeSymbol(m_codeLengths, clRoot);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[n++] = uint8_t(symbol);
        } else {
            uint8_t value = 0;
            int repeat = 0;
            if (symbol == 16) {
                if (n == 0)
                    return false;
                // Literal and distance lengths form one run, so a repeat may cross from the first
                // set into the second.
                value = lengths[n - 1];
                repeat = 3 + int(takeBits(2));
            } else if (symbol == 17) {
                repeat = 3 + int(takeBits(3));
            } else {
                repeat = 11 + int(takeBits(7));
            }
            if (n + repeat > total)
                return false;
            std::memset(lengths + n, value, size_t(repeat));
            n += repeat;
        }
        if (overrun())
            return false;
    }
    return buildTable(m_lit, m_litRoot, lengths, hlit, kLitRoot, false)
        && buildTable(m_dist, m_distRoot, lengths + hlit, hdist, kDistRoot, true);
}

} // namespace vellumark

#pragma once
// The PNG reader's own inflate decoder (zlib wrapper around DEFLATE data),
// used when zlib is absent or refuses the image data. It decodes into the
// caller's buffer and never grows it, never reads a byte outside its input,
// and fails when the input ends before the final block does.
//
// What it decides beyond the standards: the two zlib header bytes are
// skipped unread and the Adler-32 trailer is not read; an output that ends
// short of the buffer is a success (its tail stays as it was); a copy that
// reaches the end of the buffer ends the decoding as a success, a literal
// that finds it full fails. Length codes 286 and 287 copy nothing and
// distance codes 30 and 31 reach back 32769 and 49153 bytes; every Huffman
// code must be complete, except the two distance codes RFC 1951 allows (one
// code of one bit, or none at all).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vellumark {

class InflateDecoder {
public:
    // Decodes the zlib stream `Input` into `Output` from index 0. With
    // `Deflate64Lengths`, a length of 258 is followed by 16 bits giving the
    // length - 3. True when no step failed; on false `Output` holds what was
    // written before the failure.
    bool InflateData(std::span<uint8_t> Output, std::span<const uint8_t> Input, bool Deflate64Lengths = false);

    // Bytes produced by the last call.
    size_t OutPosition() const { return m_outPos; }

private:
    enum class Step { Continue, Done, Fail };

    void refill();
    bool overrun() const { return m_inPos > m_in.size() && (m_inPos - m_in.size()) * 8 > size_t(m_bitCount); }
    // n bits (at most 16), refilling first; takeBits when they are there.
    uint32_t getBits(int n);
    uint32_t takeBits(int n);
    // The next symbol of a table (its bits are there), or -1 for no code.
    int decodeSymbol(const std::vector<uint32_t>& table, int rootBits);
    Step storedBlock();
    Step huffmanBlock(const std::vector<uint32_t>& lit, int litRoot, const std::vector<uint32_t>& dist, int distRoot);
    bool readDynamicTables();

    // Decoding tables: entry = symbol << 16 | code length, or a link to a
    // second-level table (base << 16 | kLink | its bits); 0 marks a bit
    // pattern that is no code.
    static constexpr uint32_t kLink = 0x100;
    static bool buildTable(std::vector<uint32_t>& table, int& rootBits, const uint8_t* lengths, int count, int maxRoot, bool distance);

    std::span<const uint8_t> m_in;
    size_t m_inPos = 0;
    uint64_t m_bitBuf = 0;
    int m_bitCount = 0;
    std::span<uint8_t> m_out;
    size_t m_outPos = 0;
    bool m_deflate64 = false;

    std::vector<uint32_t> m_lit;
    std::vector<uint32_t> m_dist;
    std::vector<uint32_t> m_codeLengths;
    int m_litRoot = 0;
    int m_distRoot = 0;
};

} // namespace vellumark

/*
 * Turns bytes into a Huffman block and back. Packing counts the byte values, merges them into a
 * tree, reads each value's code off the tree and writes lengths, codes and data; a source that
 * yields no data bits is copied verbatim instead. Unpacking rebuilds the tree from the stored
 * lengths and codes, so it does not depend on how the packer chose its merges. Both directions
 * handle bits lowest first and must agree on two byte boundaries, one before the codes and one
 * before the data. The unpacker checks the block first and only then asks its caller for memory
 * through a callback.
 */
#include "vellumark/imaging/huffman/cHuffman.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace vellumark {

namespace {

constexpr uint8_t kSignatureStart = 0x0D;
constexpr uint8_t kPackedMark = '3';
constexpr uint8_t kStoredMark = '0';
constexpr size_t kMaxNodes = 511; // 256 leaves and 255 inner nodes

// Links are indexes into the node vector, with -1 for none, so they stay valid while the vector
// grows. A Symbol of 0 or more marks a leaf; a Parent of -1 marks a node that can still be merged.
struct HuffmanNode {
    int16_t Parent = -1;
    int16_t OneChild = -1;
    int16_t ZeroChild = -1;
    int16_t Symbol = -1;
    uint64_t Weight = 0;
};

// One code: its bits, the first (nearest the root) first.
using HuffmanCode = std::vector<uint8_t>;

void putLittleEndian(uint8_t* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t readLittleEndian(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// A block of `size` zero bytes with its signature, its count and, in bitmap
// mode, the bitmap's size.
uint8_t* startBlock(QByteArray& block, size_t size, uint8_t mark, uint32_t n, const cHuffman::BitmapSize* bitmap)
{
    // The zero fill matters: the six bytes after the count of a stored block and the closing byte
    // of a packed one are not written again.
    block = QByteArray(qsizetype(size), '\0');
    uint8_t* p = reinterpret_cast<uint8_t*>(block.data());
    p[0] = kSignatureStart;
    p[1] = mark;
    p[2] = 'E';
    p[3] = 'H';
    putLittleEndian(p + 4, n, 4);
    if (bitmap) {
        putLittleEndian(p + 8, uint32_t(bitmap->width), 4);
        putLittleEndian(p + 12, uint32_t(bitmap->height), 4);
    }
    return p;
}

// Walks the tree depth first with one shared path: a step down appends a bit, and pop_back
// restores the path for the caller. A root that is itself a leaf gets the empty code.
void AssignCodes(const std::vector<HuffmanNode>& nodes, int node, HuffmanCode& code, std::array<HuffmanCode, 256>& CodeTable)
{
    const HuffmanNode& n = nodes[size_t(node)];
    if (n.Symbol >= 0) {
        CodeTable[size_t(n.Symbol)] = code;
        return;
    }
    code.push_back(0);
    AssignCodes(nodes, n.ZeroChild, code, CodeTable);
    code.back() = 1;
    AssignCodes(nodes, n.OneChild, code, CodeTable);
    code.pop_back();
}

// Bits into bytes from bit 0 up; the bytes are zero beforehand.
class BitWriter {
public:
    explicit BitWriter(uint8_t* out) : m_out(out) {}
    void put(uint64_t bits, int count)
    {
        // At most 7 bits wait here between calls, so a count of up to 56 fits the 64-bit
        // accumulator (7 + 56 = 63). Bits above `count` must be 0, or they would leak into the
        // next code.
        m_acc |= bits << m_accBits;
        m_accBits += count;
        while (m_accBits >= 8) {
            *m_out++ = uint8_t(m_acc);
            m_acc >>= 8;
            m_accBits -= 8;
        }
    }
    void putCode(const HuffmanCode& code, uint64_t packed)
    {
        // `packed` holds a code's first 64 bits and put takes 56 safely; a longer code goes out
        // bit by bit from the vector.
        if (code.size() <= 56) {
            put(packed, int(code.size()));
            return;
        }
        for (uint8_t bit : code)
            put(bit, 1);
    }
    // The partly filled last byte, and a fresh byte for what follows.
    uint8_t* finish()
    {
        if (m_accBits > 0)
            *m_out++ = uint8_t(m_acc);
        m_acc = 0;
        m_accBits = 0;
        return m_out;
    }

private:
    uint8_t* m_out;
    uint64_t m_acc = 0;
    int m_accBits = 0;
};

class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // -1 when the bits are used up.
    int bit()
    {
        if (m_pos >= m_size)
            return -1;
        const int b = (m_data[m_pos] >> m_bit) & 1;
        if (++m_bit == 8) {
            m_bit = 0;
            ++m_pos;
        }
        return b;
    }
    uint64_t bitsLeft() const { return m_pos >= m_size ? 0 : uint64_t(m_size - m_pos) * 8 - uint64_t(m_bit); }
    void skipToByte()
    {
        // On a byte boundary nothing moves; stepping on regardless would lose a whole byte.
        if (m_bit) {
            m_bit = 0;
            ++m_pos;
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    int m_bit = 0;
};

} // namespace

bool cHuffman::HuffmanPack(std::span<const uint8_t> Source, QByteArray& Block)
{
    return packBlock(Source, nullptr, Block);
}

bool cHuffman::HuffmanUnpack(std::span<const uint8_t> Buffer, int32_t BlockPosition, QByteArray& Output)
{
    QByteArray bytes;
    // A null address means refusal, so an empty block needs some non-null address; with a count of
    // 0 nothing is written to it.
    static uint8_t none = 0;
    const bool ok = unpackBlock(Buffer, BlockPosition, false, [&](int32_t n, const BitmapSize*) -> uint8_t* {
        bytes.resize(n);
        if (bytes.size() != n)
            return nullptr;
        return n ? reinterpret_cast<uint8_t*>(bytes.data()) : &none;
    });
    // The bytes are gathered in a local array, so a refused block leaves Output as it was.
    if (ok)
        Output = bytes;
    return ok;
}

bool cHuffman::packBlock(std::span<const uint8_t> source, const BitmapSize* bitmap, QByteArray& block)
{
    // The count is read back as a signed 32-bit number, so a larger one would come out negative
    // and be refused.
    if (source.size() > size_t(std::numeric_limits<int32_t>::max()))
        return false;
    const uint32_t n = uint32_t(source.size());

    // 1. Counts, and a leaf for every value that occurs, in ascending order.
    uint64_t counts[256] = {};
    for (uint8_t b : source)
        ++counts[b];
    std::vector<HuffmanNode> nodes;
    nodes.reserve(kMaxNodes);
    for (int v = 0; v < 256; ++v) {
        if (counts[v]) {
            HuffmanNode leaf;
            leaf.Weight = counts[v];
            leaf.Symbol = int16_t(v);
            nodes.push_back(leaf);
        }
    }
    const size_t k = nodes.size();

    // 2. The tree: k - 1 merges of two parentless nodes chosen by one scan
    //    in index order (the choice rules keep blocks byte for byte).
    for (size_t merge = 1; merge < k; ++merge) {
        int a = -1;
        int b = -1;
        uint64_t wa = 0;
        uint64_t wb = 0;
        // Keeps the two lightest parentless nodes seen so far. A newcomer replaces only a strictly
        // heavier one, and when both are heavier the heavier of the two goes, or `a` if they tie.
        // For "abc" a and b merge first (weight 2), then c with that node, which gives c = 0, a =
        // 10, b = 11.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].Parent != -1)
                continue;
            const uint64_t w = nodes[i].Weight;
            if (a < 0) {
                a = int(i);
                wa = w;
            } else if (b < 0) {
                b = int(i);
                wb = w;
            } else if (w >= wa) {
                if (w < wb) {
                    b = int(i);
                    wb = w;
                }
            } else if (w >= wb || wa >= wb) {
                a = int(i);
                wa = w;
            } else {
                b = int(i);
                wb = w;
            }
        }
        HuffmanNode inner;
        inner.ZeroChild = int16_t(a);
        inner.OneChild = int16_t(b);
        inner.Weight = wa + wb;
        nodes.push_back(inner);
        // Having a parent takes both nodes out of later scans. The node added by the last merge is
        // the root, which is why the codes start from the last index.
        nodes[size_t(a)].Parent = nodes[size_t(b)].Parent = int16_t(nodes.size() - 1);
    }

    // 3. Codes, and the sizes they give.
    std::array<HuffmanCode, 256> CodeTable;
    // An empty source has no node at all, so there is no root to start from.
    if (k > 0) {
        HuffmanCode code;
        AssignCodes(nodes, int(nodes.size() - 1), code, CodeTable);
    }
    uint64_t codeBits = 0;
    uint64_t dataBits = 0;
    uint64_t packedCode[256] = {};
    for (int v = 0; v < 256; ++v) {
        const HuffmanCode& c = CodeTable[size_t(v)];
        codeBits += c.size();
        dataBits += counts[v] * c.size();
        // Bit i of the code lands at position i, so the writer, which sends low bits first, sends
        // the bit nearest the root first.
        for (size_t i = 0; i < c.size() && i < 64; ++i)
            packedCode[v] |= uint64_t(c[i]) << i;
    }
    const uint64_t dataBytes = (dataBits + 7) / 8;
    const size_t sizeFields = bitmap ? 8 : 0;

    // 4. A source of one value (or none) is stored as it is.
    if (dataBytes == 0 || dataBytes > n) {
        // A lone value is its own root and has an empty code, hence 0 data bytes. Only the data
        // bytes are compared with n, not the tables: "abc" is packed although its block is longer
        // than its source.
        const size_t header = bitmap ? 16 : 14;
        uint8_t* p = startBlock(block, header + n, kStoredMark, n, bitmap);
        if (n)
            std::memcpy(p + header, source.data(), n);
        return true;
    }

    const size_t header = 14 + sizeFields;
    // For "abc": 14 header bytes, 6 for three pairs, 1 for 5 code bits, 1 for 5 data bits and the
    // closing 0 byte make 23.
    const uint64_t total = header + 2 * k + (codeBits + 7) / 8 + dataBytes + 1;
    if (total > uint64_t(std::numeric_limits<int32_t>::max()))
        return false;
    uint8_t* p = startBlock(block, size_t(total), kPackedMark, n, bitmap);
    putLittleEndian(p + 8 + sizeFields, uint32_t(total), 4);
    putLittleEndian(p + 12 + sizeFields, uint32_t(k), 2);
    uint8_t* pair = p + header;
    for (int v = 0; v < 256; ++v) {
        if (!CodeTable[size_t(v)].empty()) {
            *pair++ = uint8_t(v);
            *pair++ = uint8_t(CodeTable[size_t(v)].size());
        }
    }
    // `pair` has moved past the last pair, which is where the codes begin. They follow without
    // separators, as the lengths tell the reader where each ends; absent values have empty codes
    // and add nothing.
    BitWriter codes(pair);
    for (int v = 0; v < 256; ++v)
        codes.putCode(CodeTable[size_t(v)], packedCode[v]);
    BitWriter data(codes.finish());
    for (uint8_t b : source)
        data.putCode(CodeTable[b], packedCode[b]);
    data.finish();
    return true;
}

bool cHuffman::unpackBlock(std::span<const uint8_t> buffer, int64_t blockPosition, bool bitmapMode, const Destination& destination)
{
    if (blockPosition < 0 || uint64_t(blockPosition) > buffer.size())
        return false;
    const uint8_t* p = buffer.data() + blockPosition;
    const size_t available = buffer.size() - size_t(blockPosition);
    if (available < 8 || p[0] != kSignatureStart || p[2] != 'E' || p[3] != 'H')
        return false;
    const int32_t n = int32_t(readLittleEndian(p + 4, 4));
    if (n < 0)
        return false;
    BitmapSize size;
    // Reads up to byte 15, so call it only once the header is known to fit. The product is taken
    // in 64 bits and compared with n / 4, which avoids overflow for large sizes.
    const auto sizeMatches = [&] {
        size.width = int32_t(readLittleEndian(p + 8, 4));
        size.height = int32_t(readLittleEndian(p + 12, 4));
        return size.width > 0 && size.height > 0 && n % 4 == 0 && int64_t(size.width) * size.height == n / 4;
    };

    if (p[1] == kStoredMark) {
        const size_t header = bitmapMode ? 16 : 14;
        // The first test keeps the unsigned subtraction in the second from wrapping.
        if (available < header || available - header < size_t(n))
            return false;
        if (bitmapMode && !sizeMatches())
            return false;
        uint8_t* out = destination(n, bitmapMode ? &size : nullptr);
        if (!out)
            return false;
        if (n)
            std::memcpy(out, p + header, size_t(n));
        return true;
    }
    if (p[1] != kPackedMark)
        return false;

    const size_t sizeFields = bitmapMode ? 8 : 0;
    const size_t header = 14 + sizeFields;
    if (available < header)
        return false;
    const uint32_t blockLength = readLittleEndian(p + 8 + sizeFields, 4);
    const uint32_t k = readLittleEndian(p + 12 + sizeFields, 2);
    // These bounds cover every later read: the pairs lie inside the block, and the size handed to
    // the bit reader cannot wrap below zero.
    if (blockLength < header || blockLength > available || k < 1 || k > 256 || header + 2 * k > blockLength)
        return false;
    if (bitmapMode && !sizeMatches())
        return false;

    // Indexed by value, so codes are read in ascending value order whatever the order of the
    // pairs. A length of 0 means the value has no code.
    uint8_t lengths[256] = {};
    for (uint32_t i = 0; i < k; ++i)
        lengths[p[header + 2 * i]] = p[header + 2 * i + 1];

    // The tree of the listed codes; every code must end on a leaf of its own.
    struct Node {
        int16_t zero = -1;
        int16_t one = -1;
        int16_t symbol = -1;
    };
    std::vector<Node> tree(1);
    // The reserve is needed for correctness: `child` below refers into this vector and is read
    // again after emplace_back. With the limit of kMaxNodes the vector never reallocates, so the
    // reference holds.
    tree.reserve(kMaxNodes);
    BitReader bits(p + header + 2 * k, blockLength - header - 2 * k);
    for (int v = 0; v < 256; ++v) {
        size_t node = 0;
        for (int i = 0; i < lengths[v]; ++i) {
            const int bit = bits.bit();
            // Passing through a leaf means an earlier code is a prefix of this one: after a = 1, a
            // code starting with 1 and going on is refused.
            if (bit < 0 || tree[node].symbol >= 0)
                return false;
            int16_t& child = bit ? tree[node].one : tree[node].zero;
            if (child < 0) {
                if (tree.size() >= kMaxNodes)
                    return false;
                child = int16_t(tree.size());
                tree.emplace_back();
            }
            node = size_t(child);
        }
        if (!lengths[v])
            continue;
        // The reverse cases: the same code given twice, or this code being a prefix of an earlier
        // one.
        if (tree[node].symbol >= 0 || tree[node].zero >= 0 || tree[node].one >= 0)
            return false;
        tree[node].symbol = int16_t(v);
    }
    bits.skipToByte();
    // Every output byte takes at least the shortest code: a count the data
    // bits cannot give is refused before anything is set aside for it.
    int shortest = 256;
    for (int v = 0; v < 256; ++v)
        if (lengths[v])
            shortest = std::min<int>(shortest, lengths[v]);
    // A lower bound only, as longer codes may still run out of bits in the loop below. With a
    // shortest code of 2 bits and 3 bytes left, up to 12 output bytes pass.
    if (uint64_t(n) * uint64_t(shortest) > bits.bitsLeft())
        return false;

    // From here on a failure can leave the destination partly written, so the caller must discard
    // it when the result is false.
    uint8_t* out = destination(n, bitmapMode ? &size : nullptr);
    if (!out)
        return false;
    size_t node = 0;
    // Each bit goes one step down, and a leaf yields a byte and returns to the root. With the
    // codes of "abc", 0D reads 1 0, 1 1, 0 and gives a, b, c; the bits left over are ignored. The
    // root is never a leaf, so each byte uses at least one bit and the loop ends.
    for (int32_t produced = 0; produced < n;) {
        const int bit = bits.bit();
        if (bit < 0)
            return false; // the data ends before the count
        const int16_t child = bit ? tree[node].one : tree[node].zero;
        if (child < 0)
            return false;
        node = size_t(child);
        if (tree[node].symbol >= 0) {
            out[produced++] = uint8_t(tree[node].symbol);
            node = 0;
        }
    }
    return true;
}

} // namespace vellumark

#pragma once
// cHuffman packs bytes with a byte-frequency Huffman code into the library's
// own container, the HuffmanBlock, and unpacks such blocks. The image lists
// use it for their streams; in byte-array mode it packs any bytes, in
// bitmap mode the pixel bytes of a c32bppDIB (the block then carries the
// width and height, and unpacking re-creates the bitmap).
//
// HuffmanBlock, little-endian. Packed ("\r3EH"):
//   0 signature 0D 33 45 48 | 4 n, the unpacked byte count |
//   byte-array mode: 8 block length, 12 k (2 bytes), pairs from 14;
//   bitmap mode: 8 width, 12 height, 16 block length, 20 k, pairs from 22;
//   k pairs (byte value, code length) ascending | the codes of the listed
//   values in that order | the data bits from a new byte | one 0 byte.
// Stored ("\r0EH"): signature, n, then byte-array mode six 0 bytes and the
// n bytes from 14; bitmap mode width, height and the n bytes from 16.
// Bits fill each byte from bit 0 up.
//
// Unpacking refuses (False) a block the buffer does not hold, a code set
// that is not a prefix code, a bitmap block whose count is not
// 4 x width x height, and data that ends before the count; it then writes
// no output (a bitmap being re-created is destroyed). A count the block's
// data bits cannot give (each byte takes at least the shortest code) is
// refused before the destination is asked for room.

#include <cstdint>
#include <functional>
#include <span>

#include <QByteArray>

namespace vellumark {

class c32bppDIB;

class cHuffman {
public:
    struct BitmapSize {
        int32_t width = 0;
        int32_t height = 0;
    };

    // Byte-array mode. Packing answers True for every source of less than
    // 2 GiB, the empty one included.
    bool HuffmanPack(std::span<const uint8_t> Source, QByteArray& Block);
    bool HuffmanUnpack(std::span<const uint8_t> Buffer, int32_t BlockPosition, QByteArray& Output);

    // Bitmap mode.
    bool HuffmanPack(const c32bppDIB& Bitmap, QByteArray& Block);
    bool HuffmanUnpack(std::span<const uint8_t> Buffer, int32_t BlockPosition, c32bppDIB& Bitmap);

    // The byte work of both modes: `bitmap` set means bitmap mode.
    static bool packBlock(std::span<const uint8_t> source, const BitmapSize* bitmap, QByteArray& block);
    // Where `n` unpacked bytes go (bitmap mode: with the block's size); null refuses.
    using Destination = std::function<uint8_t*(int32_t n, const BitmapSize* bitmap)>;
    static bool unpackBlock(std::span<const uint8_t> buffer, int64_t blockPosition, bool bitmapMode, const Destination& destination);
};

} // namespace vellumark

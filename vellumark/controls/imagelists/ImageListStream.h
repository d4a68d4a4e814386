#pragma once
// The image-list stream ("KIML"): one list with its key, image size, the
// key and tag of every image, a small trailer and the strip as an image
// file. Little-endian throughout; text is UTF-16LE.
//
//   0 magic "KIML" | 4 version (2) | 8 T, the trailer's offset + 1 |
//   12 E = T + 3 | 16 K, the key's byte length | 20 the key |
//   S = 20 + K: Count | keyedCount | width | height | the key/tag table |
//   T - 1: V = 3 | T + 3: DelayLoaded (16-bit) | T + 5: flags |
//   T + 3 + V: the image data to the end.
//
// Table records: a header tagBytes << 16 | keyBytes, the key, the tag.
// Flags: 0 an image file, 1 the strip's pixels as a pixel-kind Huffman
// block, 2 an image file in a byte-kind Huffman block; + 4 when the table
// is a byte-kind Huffman block (written above 1024 bytes of text).

#include <cstdint>
#include <cstring>

#include <QByteArray>

namespace vellumark::imagelists {

constexpr uint32_t kStreamMagic = 0x4C4D494B;
constexpr int32_t kStreamVersion = 2;
constexpr int32_t kPlainTableLimit = 1024;

enum StreamFlags : uint8_t {
    ImageFile = 0,
    PackedPixels = 1,
    PackedImageFile = 2,
    PackedTable = 4,
};

// A signed 32-bit value at `offset`, false when the bytes do not hold it.
inline bool readInt32(const QByteArray& bytes, int64_t offset, int32_t& value)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return false;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(bytes[qsizetype(offset + i)]);
    value = static_cast<int32_t>(v);
    return true;
}

inline void writeInt32(QByteArray& bytes, int64_t offset, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[qsizetype(offset + i)] = char(uint32_t(value) >> (8 * i));
}

} // namespace vellumark::imagelists

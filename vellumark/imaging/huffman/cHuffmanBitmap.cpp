// cHuffman's bitmap mode: the pixel bytes of a c32bppDIB, read and written
// in place; unpacking re-creates the bitmap at the block's size.

#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/huffman/cHuffman.h"

namespace vellumark {

bool cHuffman::HuffmanPack(const c32bppDIB& Bitmap, QByteArray& Block)
{
    if (!Bitmap.Handle())
        return false;
    const BitmapSize size{Bitmap.Width(), Bitmap.Height()};
    return packBlock({Bitmap.BitsPointer(), size_t(Bitmap.scanWidth()) * size_t(Bitmap.Height())}, &size, Block);
}

bool cHuffman::HuffmanUnpack(std::span<const uint8_t> Buffer, int32_t BlockPosition, c32bppDIB& Bitmap)
{
    bool created = false;
    const bool ok = unpackBlock(Buffer, BlockPosition, true, [&](int32_t, const BitmapSize* size) -> uint8_t* {
        created = Bitmap.InitializeDIB(size->width, size->height);
        return created ? Bitmap.BitsPointer() : nullptr;
    });
    // No half-unpacked picture stays behind.
    if (!ok && created)
        Bitmap.DestroyDIB();
    return ok;
}

} // namespace vellumark

// libFuzzer target: HuffmanBlocks from outside through the unpacker, in
// byte-array and bitmap mode; what unpacks must pack and unpack back to the
// same bytes. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "vellumark/imaging/huffman/cHuffman.h"

using vellumark::cHuffman;

// The codecs' own paths are fuzzed: the GDI+ stand-in stays off.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("VIDLARK_GDIPLUS", "off", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> buffer(data, size);
    for (bool bitmapMode : {false, true}) {
        QByteArray out;
        cHuffman::BitmapSize size2;
        // As much room as the unpacker asks for: it checks the count itself.
        const bool ok = cHuffman::unpackBlock(buffer, 0, bitmapMode, [&](int32_t n, const cHuffman::BitmapSize* s) -> uint8_t* {
            if (s)
                size2 = *s;
            out.resize(n);
            static uint8_t none;
            return n ? reinterpret_cast<uint8_t*>(out.data()) : &none;
        });
        if (!ok)
            continue;
        QByteArray block;
        const std::span<const uint8_t> unpacked(reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size()));
        if (!cHuffman::packBlock(unpacked, bitmapMode ? &size2 : nullptr, block))
            std::abort();
        QByteArray again;
        const bool back = cHuffman::unpackBlock({reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size())}, 0, bitmapMode,
                                                [&](int32_t n, const cHuffman::BitmapSize*) -> uint8_t* {
                                                    again.resize(n);
                                                    static uint8_t none;
                                                    return n ? reinterpret_cast<uint8_t*>(again.data()) : &none;
                                                });
        if (!back || again != out)
            std::abort();
    }
    return 0;
}

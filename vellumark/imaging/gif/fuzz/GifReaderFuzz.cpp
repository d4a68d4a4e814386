// libFuzzer target: GIF data from outside through the reader's block walk
// and the LZW decoder, into plain memory. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/cGIFparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vellumark::cGIFparser parser;
    vellumark::MemoryDecodeTarget target(int64_t(1) << 20);
    parser.ParseGIF({data, size}, target);
    return 0;
}

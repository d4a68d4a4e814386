// libFuzzer target: TGA data from outside through the reader (header
// checks, footer and extension area, raw and run-length rows, colour maps)
// into plain memory. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/tga/cTGAparser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    vellumark::cTGAparser parser;
    vellumark::MemoryDecodeTarget target(int64_t(1) << 20);
    parser.ParseTGA({data, size}, target);
    return 0;
}

// libFuzzer target: zlib streams from outside through the own inflate
// decoder, with and without the long lengths. Where zlib decodes the stream
// too, both must give the same bytes (the own decoder refuses a few streams
// zlib takes, never with other content). Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "vellumark/imaging/png/InflateDecoder.h"

// The codecs' own paths are fuzzed: the GDI+ stand-in stays off.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("VIDLARK_GDIPLUS", "off", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte sizes the output: 0 to 64 KiB.
    const size_t capacity = size_t(data[0]) * 256;
    const std::vector<uint8_t> input(data + 1, data + size);

    std::vector<uint8_t> own(capacity);
    vellumark::InflateDecoder decoder;
    const bool ownOk = decoder.InflateData(own, input, false);
    const size_t ownProduced = decoder.OutPosition();
    std::vector<uint8_t> wide(capacity);
    decoder.InflateData(wide, input, true);

    std::vector<uint8_t> reference(capacity + 1);
    uLongf produced = uLongf(reference.size());
    const int z = uncompress(reference.data(), &produced, input.data(), uLong(input.size()));
    if (z == Z_OK && ownOk && produced <= capacity
        && (ownProduced != produced || std::memcmp(own.data(), reference.data(), produced) != 0))
        std::abort();
    return 0;
}

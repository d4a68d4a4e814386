// ICO and CUR files from arbitrary bytes: every directory offset and size
// is checked before anything is read.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/IconDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace plat::gdi;
    const std::span<const uint8_t> bytes(data, size);
    const DibLimits limits{int64_t(1) << 20};
    (void)decodeIconFile(bytes, limits);
    if (const auto dir = parseIconDirectory(bytes))
        for (const auto& e : dir->entries)
            (void)decodeIconEntry(bytes.subspan(e.offset, e.bytes), limits);
    return 0;
}

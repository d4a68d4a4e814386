// BMP files and packed DIBs from arbitrary bytes: nothing may be read or
// written out of bounds, whatever the headers claim.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace plat::gdi;
    const std::span<const uint8_t> bytes(data, size);
    // A smaller cap keeps each run short; the checks are the same.
    const DibLimits limits{int64_t(1) << 20};
    (void)decodeBmpFile(bytes, limits);
    // The same bytes as a packed DIB: info header, table, rows.
    if (const auto f = parseDibInfo(bytes, limits))
        (void)decodeDib(*f, bytes.subspan(f->headerBytes + f->tableBytes));
    return 0;
}

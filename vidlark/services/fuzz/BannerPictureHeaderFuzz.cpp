// libFuzzer target: the header of a banner's picture, read for its format
// and size before anything is decoded. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include "vidlark/services/BannerPictureHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto header = vidlark::readBannerPictureHeader({data, size});
    // A size is never 0 and never beyond what a format can state.
    if (header && (header->width < 1 || header->height < 1 || header->width > INT32_MAX || header->height > INT32_MAX))
        __builtin_trap();
    return 0;
}

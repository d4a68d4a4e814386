// The ICO and CUR reader from arbitrary bytes: the directory checks, the
// choice of entry for a wanted size and depth taken from the input, every
// entry layout, and the byte-level icon decoding of the picture loader.
// GDI+ is absent.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "platform/forms/fuzz/FuzzPictureSize.h"
#include "platform/gdi/IconDecoder.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cICOparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
    if (size < 2)
        return 0;
    using namespace plat::gdi;
    // The first byte picks the wanted size and depth.
    const int want = data[0] & 0x7F, bits = (data[0] >> 7) ? 32 : 4;
    const std::span<const uint8_t> bytes(data + 1, size - 1);
    const DibLimits limits{fuzz_support::kFuzzMaxPixels};
    (void)decodeIconFile(bytes, limits);
    if (const auto dir = parseIconDirectory(bytes))
        for (const auto& e : dir->entries)
            (void)decodeIconEntry(bytes.subspan(e.offset, e.bytes), limits);
    if (fuzz_support::claimsLargePicture(bytes))
        return 0;

    vellumark::c32bppDIB dib;
    vellumark::cICOparser parser;
    int32_t length = 0;
    if (parser.LoadStream(bytes, want, want, &dib, 0, length, bits, 0)) {
        if (length != int32_t(bytes.size()))
            __builtin_trap();
        for (int32_t i = 0; i <= parser.IconCount() + 1; ++i)
            (void)(parser.Width(i) + parser.Height(i) + parser.bitDepth(i) + parser.ColorCount(i) + parser.IsIconPNG(i));
    }
    return 0;
}

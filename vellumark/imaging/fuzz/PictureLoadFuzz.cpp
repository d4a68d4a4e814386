// libFuzzer target: pictures loaded from byte arrays, with offsets and
// lengths taken from the input, then reloaded from the kept source bytes.
// Built with clang by run-fuzz.sh; GDI+ is absent.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include <QByteArray>

#include "platform/forms/fuzz/FuzzPictureSize.h"
#include "vellumark/imaging/c32bppDIB.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
    if (size < 6)
        return 0;
    // Two signed 16-bit numbers steer the offset and the length (also
    // outside the array); an icon size comes from the fifth byte.
    int16_t offset = 0, length = 0;
    std::memcpy(&offset, data, 2);
    std::memcpy(&length, data + 2, 2);
    const int icon = data[4];
    // The offset may start the picture anywhere in the input, so a header
    // claiming a huge picture is looked for at every position.
    const std::span<const std::uint8_t> input(data + 5, size - 5);
    for (std::size_t at = 0; at < input.size(); ++at)
        if (fuzz_support::claimsLargePicture(input.subspan(at)))
            return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(input.data()), qsizetype(input.size()));
    vellumark::c32bppDIB dib;
    if (dib.LoadPicture_Stream(bytes, icon, icon, offset % 64, length, true, icon % 40)) {
        if (dib.Width() <= 0 || dib.Height() <= 0 || !dib.BitsPointer())
            __builtin_trap();
        dib.LoadPicture_FromOrignalFormat(icon / 2, icon / 2);
    }
    return 0;
}

// The BMP reader from arbitrary bytes: its own 32-bit path, the picture
// loader behind it, the byte-level DIB decoding, and the writer on
// whatever was read. GDI+ is absent.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "platform/forms/fuzz/FuzzPictureSize.h"
#include "platform/gdi/BmpDecoder.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cBMPparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
    using namespace plat::gdi;
    const std::span<const uint8_t> bytes(data, size);
    const DibLimits limits{fuzz_support::kFuzzMaxPixels};
    (void)decodeBmpFile(bytes, limits);
    // The same bytes as a packed DIB: info header, table, rows.
    if (const auto f = parseDibInfo(bytes, limits))
        (void)decodeDib(*f, bytes.subspan(f->headerBytes + f->tableBytes));
    if (fuzz_support::claimsLargePicture(bytes))
        return 0;

    vellumark::c32bppDIB dib;
    if (vellumark::cBMPparser().LoadStream(bytes, dib, 0, int32_t(size)) && dib.Handle()) {
        QByteArray out;
        if (!vellumark::cBMPparser().SaveAsBMP(dib, {}, out, true, 0xFFFFFF) || out.size() < 54)
            __builtin_trap();
    }
    return 0;
}

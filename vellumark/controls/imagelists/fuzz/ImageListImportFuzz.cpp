// libFuzzer target: image-list streams imported into a collection, then
// drawn from, cut into icons and exported again. Built with clang by
// run-fuzz.sh; GDI+ is off.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QByteArray>

#include "platform/gdi/Gdi.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint32_t littleEndian32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A picture header anywhere in the input claiming more than 2^20 pixels
// only costs memory and time here; the readers check such claims themselves.
bool claimsLargePicture(const uint8_t* data, size_t size)
{
    constexpr uint64_t kMax = uint64_t(1) << 20;
    for (size_t i = 0; i + 12 <= size; ++i) {
        if (std::memcmp(data + i, "IHDR", 4) == 0 && uint64_t(bigEndian32(data + i + 4)) * bigEndian32(data + i + 8) > kMax)
            return true;
        if (data[i] == 0x0D && (data[i + 1] == '3' || data[i + 1] == '0') && data[i + 2] == 'E' && data[i + 3] == 'H' && i + 16 <= size &&
            uint64_t(littleEndian32(data + i + 8)) * littleEndian32(data + i + 12) > kMax)
            return true;
        if (data[i] == 'B' && data[i + 1] == 'M' && i + 26 <= size &&
            uint64_t(littleEndian32(data + i + 18)) * (littleEndian32(data + i + 22) & 0x7FFFFFFF) > kMax)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
    if (claimsLargePicture(data, size))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    auto lists = vellumark::cImageLists::create();
    QString key;
    auto list = lists->ImportImageList(bytes, &key);
    if (!list)
        return 0;
    vellumark::cListImages& images = *list->Images();
    if (images.Count() < 1 || images.Count() > lists->MaxImages(list->Width(), list->Height()))
        __builtin_trap();
    QByteArray again;
    lists->ExportImageList(1, again);
    if (const plat::HICON icon = images.ExtractIcon(images.Count()))
        plat::DestroyIcon(icon);
    images.Remove(1);
    QByteArray third;
    lists->ExportImageList(key, third);
    return 0;
}

// libFuzzer target: image-list streams imported into a collection, then
// drawn from, cut into icons and exported again. Built with clang by
// run-fuzz.sh; GDI+ is off.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "platform/gdi/Gdi.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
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

// libFuzzer target: image lists taken from the text of a form file and its
// side file. The input is split at a position its first two bytes give:
// form text before, side file after. Built with clang by run-fuzz.sh.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/imagelists/pages/FormImageListImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool off = [] {
        qputenv("VIDLARK_GDIPLUS", "off");
        return true;
    }();
    (void)off;
    if (size < 2)
        return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0] | (data[1] << 8)));
    const QByteArray text(reinterpret_cast<const char*>(data + 2), qsizetype(split));
    const QByteArray side(reinterpret_cast<const char*>(data + 2 + split), qsizetype(size - 2 - split));
    auto lists = vellumark::cImageLists::create();
    vellumark::imagelists::importFormImageLists(*lists, text, [&](const QString& name) -> std::optional<QByteArray> {
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".."))
            __builtin_trap();
        return side;
    });
    for (int i = 1; i <= lists->Count(); ++i)
        if (lists->Item(i)->Images()->Count() > lists->MaxImages(lists->Item(i)->Width(), lists->Item(i)->Height()))
            __builtin_trap();
    return 0;
}

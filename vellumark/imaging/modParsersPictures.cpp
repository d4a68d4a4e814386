// The picture-object helpers of the shared image module: they stand on the
// form runtime's picture objects, apart from the byte-level helpers.
#include "vellumark/imaging/modParsers.h"

namespace vellumark::modParsers {

plat::forms::PictureRef PictureFromBytes(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return nullptr;
    return plat::forms::StdPicture::fromFileBytes(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
}

plat::forms::PictureRef PictureFromHandle(plat::HGDIOBJ handle, int32_t pictureType)
{
    return plat::forms::PictureFromHandle(handle, static_cast<plat::forms::PictureType>(pictureType));
}

} // namespace vellumark::modParsers

// The picture-object helpers of the shared image module: they stand on the
// form runtime's picture objects, apart from the byte-level helpers.
#include "vellumark/imaging/modParsers.h"

#include "platform/forms/PictureLoader.h"

namespace vellumark::modParsers {

plat::forms::PictureRef PictureFromBytes(std::span<const uint8_t> bytes)
{
    return plat::forms::OleLoadPicture(bytes);
}

plat::forms::PictureRef PictureFromHandle(plat::HGDIOBJ handle, int32_t pictureType)
{
    return plat::forms::PictureFromHandle(handle, static_cast<plat::forms::PictureType>(pictureType));
}

} // namespace vellumark::modParsers

/*
 * Decodes picture bytes into a handle and wraps it in a picture that takes the handle over; a
 * handle the wrapper refuses is freed here with the call that matches its type.
 */
#include "platform/forms/PictureLoader.h"

#include "platform/gdi/PictureDecoder.h"

namespace plat::forms {

PictureRef OleLoadPicture(std::span<const uint8_t> bytes)
{
    const plat::DecodedPicture decoded = plat::DecodePicture(bytes.data(), bytes.size());
    if (!decoded.handle)
        return nullptr;
    const auto type = static_cast<PictureType>(decoded.type);
    PictureRef picture = PictureFromHandle(decoded.handle, type);
    if (!picture) {
        // Not taken over: the handle is still ours to free.
        if (type == PictureType::Icon)
            plat::DestroyIcon(decoded.handle);
        else
            plat::DeleteObject(decoded.handle);
    }
    return picture;
}

} // namespace plat::forms

#pragma once
// What the alpha image control asks of an image-list control: a new icon of
// one image of one of its lists (ImageLists(Key).Images.ExtractIcon(Index)).

#include <QVariant>

#include "platform/gdi/Gdi.h"

namespace vellumark {

class IImageListIconSource {
public:
    virtual ~IImageListIconSource() = default;

    // An icon made for this call, which the caller destroys; 0 when the list
    // or the image does not exist.
    virtual plat::HICON ExtractListIcon(const QVariant& Key, const QVariant& Index) = 0;
};

} // namespace vellumark

#pragma once
// A control that offers a picture (Picture): the picture box, the image and
// the library's alpha image. Hosts hand such controls to others that only
// want the picture, which find it through this face.

#include "platform/forms/StdPicture.h"

namespace plat::forms {

class PictureHolder {
public:
    virtual ~PictureHolder() = default;
    // The picture shown; null for none.
    virtual PictureRef Picture() const = 0;
};

} // namespace plat::forms

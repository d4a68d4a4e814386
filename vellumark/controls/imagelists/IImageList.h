#pragma once
// An image list as the grid and the tree view draw from it: the size of its
// images and its images by number (from 1) or by key, each with its number,
// its key, its picture where the list keeps one, and a way to draw it.
// USImageListAdapter gives one keyed list of a USImageList this face,
// ImageListObjectAdapter the common controls' ImageList object.

#include <cstdint>
#include <optional>

#include <QString>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"

namespace vellumark {

class IImageList {
public:
    struct ListImage {
        int16_t Index = 0;
        QString Key;
        plat::forms::PictureRef Picture{}; // null where the list's images offer none
    };

    virtual ~IImageList() = default;
    virtual int32_t imageHeight() const = 0;
    virtual int32_t imageWidth() const = 0;
    // std::nullopt for a number or key the list does not hold.
    virtual std::optional<ListImage> ListImages(int32_t index) const = 0;
    virtual std::optional<ListImage> ListImages(const QString& key) const = 0;
    // Draws image `index` with its top-left corner at (x, y); false when
    // there is no such image.
    virtual bool Draw(int32_t index, plat::HDC hDC, int32_t x, int32_t y, int32_t style) const = 0;
};

} // namespace vellumark

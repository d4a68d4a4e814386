#pragma once
// The common controls' ImageList object (platform/forms) as the grid, the
// tree view and the tab control take an image list (IImageList): its image
// size, its images by number or key with their pictures, drawing at pixel
// positions.

#include <memory>

#include "vellumark/controls/imagelists/IImageList.h"

namespace plat::forms {
class ImageList;
}

namespace vellumark {

class ImageListObjectAdapter : public IImageList {
public:
    explicit ImageListObjectAdapter(std::shared_ptr<const plat::forms::ImageList> list) : m_list(std::move(list)) {}

    int32_t imageHeight() const override;
    int32_t imageWidth() const override;
    std::optional<ListImage> ListImages(int32_t index) const override;
    // Keys compare without regard to case, as the object's own do.
    std::optional<ListImage> ListImages(const QString& key) const override;
    bool Draw(int32_t index, plat::HDC hDC, int32_t x, int32_t y, int32_t style) const override;

private:
    std::shared_ptr<const plat::forms::ImageList> m_list;
};

} // namespace vellumark

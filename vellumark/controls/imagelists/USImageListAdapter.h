#pragma once
// One keyed list of a USImageList as the grid and the tree view draw from
// it (IImageList): its image size, its images by number or key, drawing.

#include <memory>

#include "vellumark/controls/imagelists/IImageList.h"

namespace vellumark {

class cImageList;

class USImageListAdapter : public IImageList {
public:
    explicit USImageListAdapter(std::shared_ptr<cImageList> list) : m_list(std::move(list)) {}

    int32_t imageHeight() const override;
    int32_t imageWidth() const override;
    std::optional<ListImage> ListImages(int32_t index) const override;
    std::optional<ListImage> ListImages(const QString& key) const override;
    bool Draw(int32_t index, plat::HDC hDC, int32_t x, int32_t y, int32_t style) const override;

private:
    std::shared_ptr<cImageList> m_list;
};

} // namespace vellumark

/*
 * Forwards size, lookup and drawing to a shared ImageList object, answering 0, nothing or false
 * when it has none.
 */
#include "vellumark/controls/imagelists/ImageListObjectAdapter.h"

#include "platform/forms/ImageList.h"
#include "platform/forms/Units.h"

namespace vellumark {

int32_t ImageListObjectAdapter::imageHeight() const
{
    return m_list ? m_list->ImageHeight() : 0;
}

int32_t ImageListObjectAdapter::imageWidth() const
{
    return m_list ? m_list->ImageWidth() : 0;
}

std::optional<IImageList::ListImage> ImageListObjectAdapter::ListImages(int32_t index) const
{
    // Image numbers are 16-bit where the grid keeps them.
    const plat::forms::ListImage* item = m_list && index <= INT16_MAX ? m_list->listImages().Item(index) : nullptr;
    if (!item)
        return std::nullopt;
    return ListImage{static_cast<int16_t>(item->Index()), item->Key(), item->Picture()};
}

std::optional<IImageList::ListImage> ImageListObjectAdapter::ListImages(const QString& key) const
{
    if (!m_list || key.isEmpty())
        return std::nullopt;
    const plat::forms::ListImages& images = m_list->listImages();
    // Walks the images in order, so the first matching key wins, and stops at the largest number
    // that ListImages can return.
    for (int32_t i = 1; i <= images.Count() && i <= INT16_MAX; ++i)
        if (images.Item(i)->Key().compare(key, Qt::CaseInsensitive) == 0)
            return ListImages(i);
    return std::nullopt;
}

bool ImageListObjectAdapter::Draw(int32_t index, plat::HDC hDC, int32_t x, int32_t y, int32_t style) const
{
    const plat::forms::ListImage* item = m_list ? m_list->listImages().Item(index) : nullptr;
    // Callers give pixels, while the object's Draw takes its position in twips.
    return item && item->Draw(hDC, static_cast<float>(plat::forms::pixelsToTwips(x)), static_cast<float>(plat::forms::pixelsToTwips(y)), style);
}

} // namespace vellumark

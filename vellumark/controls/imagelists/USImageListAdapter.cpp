/*
 * Answers size, lookup and drawing requests from one shared cImageList, giving 0, nothing or false
 * when it has none.
 */
#include "vellumark/controls/imagelists/USImageListAdapter.h"

#include <QVariant>

#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"

namespace vellumark {

int32_t USImageListAdapter::imageHeight() const
{
    return m_list ? m_list->Height() : 0;
}

int32_t USImageListAdapter::imageWidth() const
{
    return m_list ? m_list->Width() : 0;
}

std::optional<IImageList::ListImage> USImageListAdapter::ListImages(int32_t index) const
{
    const cListImages* images = m_list ? m_list->Images().get() : nullptr;
    // Image numbers are 16-bit where the grid keeps them.
    if (!images || index < 1 || index > images->Count() || index > INT16_MAX)
        return std::nullopt;
    const auto entry = m_list->Images()->Item(QVariant(index));
    if (!entry)
        return std::nullopt;
    // Picture stays null, so callers have to draw through Draw instead of using a picture.
    return ListImage{static_cast<int16_t>(entry->Index()), entry->Key()};
}

std::optional<IImageList::ListImage> USImageListAdapter::ListImages(const QString& key) const
{
    const cListImages* images = m_list ? m_list->Images().get() : nullptr;
    // The key is first turned into its number, with 0 or less meaning not found, so both lookups
    // share the same range checks.
    const int32_t index = images ? images->IsKeyAssigned(key) : 0;
    return index > 0 ? ListImages(index) : std::nullopt;
}

bool USImageListAdapter::Draw(int32_t index, plat::HDC hDC, int32_t x, int32_t y, int32_t style) const
{
    (void)style;
    // Reuses the lookup as a guard, so a number above 32767 is not drawn even if the list holds
    // it.
    if (!ListImages(index))
        return false;
    return m_list->Images()->Render(QVariant(index), hDC, x, y);
}

} // namespace vellumark

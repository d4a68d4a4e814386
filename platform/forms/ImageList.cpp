/*
 * Keeps a numbered collection of pictures alongside a native image list that holds them as icons.
 * ListImages::Add creates the native list on first use through ensureHandle, then appends to both,
 * so item n always sits at native position n - 1. Clear empties both together.
 */
#include "platform/forms/ImageList.h"

#include <vector>

#include "platform/forms/Units.h"

namespace plat::forms {

namespace {

// An icon of the picture: its pixels (alpha as held) over an all-opaque
// mask, so a picture without alpha shows whole. 0 for an empty picture.
HICON iconOf(const StdPicture& picture)
{
    // A copy, so that the caller can destroy the result whichever branch made it.
    if (picture.Type() == PictureType::Icon)
        return CopyIcon(picture.Handle());
    const int w = picture.widthPixels(), h = picture.heightPixels();
    if (w <= 0 || h <= 0)
        return 0;
    // One bit per pixel, with each row padded to 16 bits: a width of 20 takes two words, or 4
    // bytes a row. Zero bits mean opaque.
    const std::vector<uint8_t> opaque(static_cast<size_t>((w + 15) / 16) * 2 * h, 0);
    const HBITMAP mask = CreateBitmap(w, h, 1, 1, opaque.data());
    const HBITMAP colour = CreateBitmapFromSurface(picture.pixels());
    ICONINFO info{true, 0, 0, mask, colour};
    const HICON icon = mask && colour ? CreateIconIndirect(&info) : 0;
    // The icon has its own copies of the bitmaps, so these are released whether or not it was
    // created.
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

} // namespace

bool ListImage::Draw(HDC hDC, float x, float y, int32_t style) const
{
    if (!m_list)
        return false;
    return ImageList_Draw(m_list->hImageList(), m_index - 1, hDC, twipsToPixels(x), twipsToPixels(y),
                          style == 1 ? ILD_TRANSPARENT : ILD_NORMAL);
}

PictureRef ListImage::ExtractIcon() const
{
    if (!m_list)
        return nullptr;
    const HICON icon = ImageList_GetIcon(m_list->hImageList(), m_index - 1, ILD_NORMAL);
    PictureRef picture = icon ? PictureFromHandle(icon, PictureType::Icon) : nullptr;
    // The picture takes over the icon; if none was made, the icon must be freed here.
    if (icon && !picture)
        DestroyIcon(icon);
    return picture;
}

ListImage* ListImages::Add(const PictureRef& picture, const QString& key)
{
    if (!picture || picture->widthPixels() <= 0)
        return nullptr;
    // Checked before ensureHandle, so a refused key cannot settle the list's size. "Open" and
    // "OPEN" count as the same key.
    if (!key.isEmpty())
        for (const auto& item : m_items)
            if (item->Key().compare(key, Qt::CaseInsensitive) == 0)
                return nullptr;
    if (!m_list->ensureHandle(picture))
        return nullptr;
    const HICON icon = iconOf(*picture);
    const int at = icon ? ImageList_AddIcon(m_list->hImageList(), icon) : -1;
    // The list keeps its own image of the icon, so this one is freed even when adding failed.
    if (icon)
        DestroyIcon(icon);
    if (at < 0)
        return nullptr;
    m_items.push_back(std::unique_ptr<ListImage>(new ListImage(m_list, at + 1, key, picture)));
    return m_items.back().get();
}

ListImage* ListImages::Item(int32_t index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_items[static_cast<size_t>(index) - 1].get();
}

void ListImages::Clear()
{
    for (auto& item : m_items)
        item->m_list = nullptr; // items a caller still holds draw nothing
    m_items.clear();
    // Width and height stay as they are: a list that took 16 by 16 from its first picture keeps
    // that size for the next one.
    m_list->dropHandle();
}

ImageList::ImageList() = default;

ImageList::~ImageList()
{
    m_images.Clear();
}

void ImageList::setImageWidth(int32_t pixels)
{
    if (m_images.Count() == 0 && pixels >= 0) {
        // Drops a handle made at the old size, so the next Add creates one at the new size.
        dropHandle();
        m_width = pixels;
    }
}

void ImageList::setImageHeight(int32_t pixels)
{
    if (m_images.Count() == 0 && pixels >= 0) {
        dropHandle();
        m_height = pixels;
    }
}

bool ImageList::ensureHandle(const PictureRef& first)
{
    if (m_handle)
        return true;
    if (m_width == 0 && m_height == 0) {
        m_width = first->widthPixels();
        m_height = first->heightPixels();
    }
    m_handle = ImageList_Create(m_width, m_height, ILC_COLOR32 | ILC_MASK, 4, 4);
    return m_handle != 0;
}

void ImageList::dropHandle()
{
    if (m_handle)
        ImageList_Destroy(m_handle);
    // Zero lets ensureHandle create a new list and makes a second call harmless.
    m_handle = 0;
}

} // namespace plat::forms

#pragma once
// The common controls' ImageList object: equal-sized pictures kept in order
// (ListImages, numbered from 1) behind an image-list handle (hImageList) of
// platform/gdi. Its size comes from ImageWidth and ImageHeight, or from the
// first picture added while both are 0; it can change only while the list
// is empty. Items draw themselves at positions in twips.

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/ImageList.h"

namespace plat::forms {

class ImageList;

class ListImage {
public:
    int32_t Index() const { return m_index; }
    const QString& Key() const { return m_key; }
    const PictureRef& Picture() const { return m_picture; }
    // Draws the picture at the list's size with its top-left corner at
    // (x, y) twips of the DC; style 1 transparent (the same here: pictures
    // keep their own see-through parts). False once the list is gone.
    bool Draw(HDC hDC, float x, float y, int32_t style = 0) const;
    // The picture as an icon of the list's size; null once the list is gone.
    PictureRef ExtractIcon() const;

private:
    friend class ListImages;
    ListImage(const ImageList* list, int32_t index, QString key, PictureRef picture)
        : m_list(list), m_index(index), m_key(std::move(key)), m_picture(std::move(picture)) {}

    const ImageList* m_list;
    int32_t m_index;
    QString m_key;
    PictureRef m_picture;
};

class ListImages {
public:
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    // Adds at the end; null for an empty picture or a key in use (keys
    // compare without regard to case; an empty key is no key).
    ListImage* Add(const PictureRef& picture, const QString& key = {});
    // By number from 1; null outside.
    ListImage* Item(int32_t index) const;
    void Clear();

private:
    friend class ImageList;
    explicit ListImages(ImageList* list) : m_list(list) {}

    ImageList* m_list;
    std::vector<std::unique_ptr<ListImage>> m_items;
};

class ImageList {
public:
    static constexpr const char* TypeName = "ImageList";

    ImageList();
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    int32_t ImageWidth() const { return m_width; }
    int32_t ImageHeight() const { return m_height; }
    // Ignored while the list holds pictures, or for a size below 0.
    void setImageWidth(int32_t pixels);
    void setImageHeight(int32_t pixels);
    // The image-list handle (0 until the size is known).
    HIMAGELIST hImageList() const { return m_handle; }
    ListImages& listImages() { return m_images; }
    const ListImages& listImages() const { return m_images; }

private:
    friend class ListImages;
    bool ensureHandle(const PictureRef& first);
    void dropHandle();

    int32_t m_width = 0;
    int32_t m_height = 0;
    HIMAGELIST m_handle = 0;
    ListImages m_images{this};
};

} // namespace plat::forms

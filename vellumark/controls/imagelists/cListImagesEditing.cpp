// The image store's members for the editor page: the undo copy of a list
// being edited and placing pictures into cells opened in advance.

#include <cstring>

#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/imaging/c32bppDIB.h"

namespace vellumark {

namespace {

// A copy of the strip: its kept source bytes alone when it has them (a
// delay-loaded list), else its pixels. Null when the copy cannot be made.
std::unique_ptr<c32bppDIB> copyOfStrip(const c32bppDIB& strip)
{
    auto copy = std::make_unique<c32bppDIB>();
    QByteArray source;
    if (strip.GetOrginalFormat(source) && !source.isEmpty()) {
        copy->SetOrginalFormat(source);
        return copy;
    }
    if (!strip.BitsPointer() || strip.Width() <= 0 || strip.Height() <= 0)
        return copy; // an empty list
    if (!copy->InitializeDIB(strip.Width(), strip.Height()))
        return nullptr;
    std::memcpy(copy->BitsPointer(), strip.BitsPointer(), size_t(int64_t(strip.scanWidth()) * strip.Height()));
    copy->Alpha(strip.Alpha());
    copy->ImageType(strip.ImageType());
    return copy;
}

} // namespace

void cListImages::EditSnapshot(int32_t mode)
{
    if (mode == 1) {
        if (m_editSnapshot)
            return;
        auto copy = std::make_unique<EditCopy>();
        copy->strip = copyOfStrip(*m_strip);
        if (!copy->strip)
            return;
        for (const ImageRecord& image : m_images) {
            copy->keys.push_back(image.key);
            copy->tags.push_back(image.tag);
        }
        copy->delayLoaded = m_delayLoaded;
        m_editSnapshot = std::move(copy);
        return;
    }
    std::unique_ptr<EditCopy> copy = std::move(m_editSnapshot);
    if (mode != 2 || !copy)
        return;

    // Entries stay with their positions; positions the copy had beyond the
    // current count get new entries, surplus ones leave the list.
    const size_t count = copy->keys.size();
    if (m_images.size() > count)
        m_images.resize(count);
    while (m_images.size() < count) {
        auto entry = std::make_shared<cListImage>();
        entry->InitListImage(shared_from_this());
        m_images.push_back(ImageRecord{entry, {}, {}});
    }
    m_keys.clear();
    m_positions.clear();
    for (size_t i = 0; i < count; ++i) {
        ImageRecord& image = m_images[i];
        image.key = copy->keys[i];
        image.tag = copy->tags[i];
        const int32_t position = static_cast<int32_t>(i) + 1;
        if (!image.key.isEmpty())
            InsertKey(image.key, 0, image.entry->identity());
        InsertIdentity(image.entry->identity(), position, 0);
    }
    m_strip = std::move(copy->strip);
    if (auto parent = m_parent.lock())
        m_strip->gdiToken(parent->ClassDataLong(ENUM_DATA_NAMES::Data_GDI_Token, 0));
    m_strip->KeepGDIplusActive(true);
    m_delayLoaded = copy->delayLoaded;
}

std::shared_ptr<cListImage> cListImages::EditorPlaceImages(c32bppDIB& picture, int32_t position, const QString& key, const QString& tag,
                                                           bool scaled, int32_t count)
{
    if (count >= 2) {
        ResizeImageStrip(Count() + count, position, count);
        return nullptr;
    }
    if (count < 0) {
        ResizeImageStrip(Count(), position, count);
        return nullptr;
    }
    return AddImageEntry(picture, position, key, tag, scaled, count);
}

} // namespace vellumark

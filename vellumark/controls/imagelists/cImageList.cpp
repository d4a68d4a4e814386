/*
 * Gives one image list its size, its identity and its place between the collection above and the
 * image store below. Key, Index and MaxImages are asked upwards under the list's identity, while
 * the store below asks this list for its data through ClassDataLong. Until InitImageList has set
 * the parent link, questions to the collection get 0 or empty text.
 */
#include "vellumark/controls/imagelists/cImageList.h"

#include "vellumark/controls/imagelists/ImageListErrors.h"
#include "vellumark/controls/imagelists/cListImages.h"

namespace vellumark {

cImageList::cImageList() : m_images(std::make_shared<cListImages>()), m_id(imagelists::newObjectId()) {}

cImageList::~cImageList() = default;

void cImageList::InitImageList(int32_t Width, int32_t Height, int32_t InitImageCount, const std::shared_ptr<IItemData>& parentData)
{
    m_width = Width;
    m_height = Height;
    m_parent = parentData;
    // shared_from_this needs a shared_ptr that already owns the list, so this step cannot be part
    // of the constructor.
    m_images->InitImageStore(shared_from_this(), Width, Height, InitImageCount);
}

QString cImageList::Key() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataString(ENUM_DATA_NAMES::Data_Key, m_id) : QString();
}

void cImageList::Key(const QString& value)
{
    if (auto p = m_parent.lock())
        p->setClassDataString(ENUM_DATA_NAMES::Data_Key, m_id, value);
}

int32_t cImageList::Index() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Index, m_id) : 0;
}

void cImageList::Index(int32_t value)
{
    if (auto p = m_parent.lock())
        p->setClassDataLong(ENUM_DATA_NAMES::Data_Index, m_id, value);
}

int32_t cImageList::MaxImages() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Max_Image_Count, m_id) : 0;
}

int32_t cImageList::ClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID)
{
    switch (DataName) {
    case ENUM_DATA_NAMES::Data_Width:
        return m_width;
    case ENUM_DATA_NAMES::Data_Height:
        return m_height;
    case ENUM_DATA_NAMES::Data_GDI_Token:
        if (auto p = m_parent.lock())
            return p->ClassDataLong(DataName, oID);
        return 0;
    case ENUM_DATA_NAMES::Data_Max_Image_Count:
        // The store asks with 0 as the identity, so the list puts in its own, by which the
        // collection finds its size and works out the capacity.
        if (auto p = m_parent.lock())
            return p->ClassDataLong(DataName, m_id);
        return 0;
    default:
        return 0;
    }
}

void cImageList::setClassDataLong(ENUM_DATA_NAMES DataName, int32_t oID, int32_t value)
{
    (void)oID;
    if (DataName == ENUM_DATA_NAMES::Data_Width)
        m_width = value;
    else if (DataName == ENUM_DATA_NAMES::Data_Height)
        m_height = value;
}

} // namespace vellumark

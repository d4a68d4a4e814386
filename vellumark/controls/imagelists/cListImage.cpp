/*
 * Forwards each read and set to the store under the entry's identity. The methods lock the weak
 * link first, which also keeps the store alive until the call returns. The store hands over its
 * link through InitListImage, which AddImageEntry calls as its last step.
 */
#include "vellumark/controls/imagelists/cListImage.h"

#include "vellumark/controls/imagelists/ImageListErrors.h"

namespace vellumark {

cListImage::cListImage() : m_id(imagelists::newObjectId()) {}

QString cListImage::Key() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataString(ENUM_DATA_NAMES::Data_Key, m_id) : QString();
}

void cListImage::Key(const QString& value)
{
    if (auto p = m_parent.lock())
        p->setClassDataString(ENUM_DATA_NAMES::Data_Key, m_id, value);
}

int32_t cListImage::Index() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Index, m_id) : 0;
}

void cListImage::Index(int32_t value)
{
    if (auto p = m_parent.lock())
        p->setClassDataLong(ENUM_DATA_NAMES::Data_Index, m_id, value);
}

QString cListImage::Tag() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataString(ENUM_DATA_NAMES::Data_Tag, m_id) : QString();
}

void cListImage::Tag(const QString& value)
{
    if (auto p = m_parent.lock())
        p->setClassDataString(ENUM_DATA_NAMES::Data_Tag, m_id, value);
}

int32_t cListImage::Width() const
{
    // The store answers with the cell size without looking at the identity, so a removed entry
    // still reads it while the store lives.
    auto p = m_parent.lock();
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Width, m_id) : 0;
}

int32_t cListImage::Height() const
{
    auto p = m_parent.lock();
    return p ? p->ClassDataLong(ENUM_DATA_NAMES::Data_Height, m_id) : 0;
}

} // namespace vellumark

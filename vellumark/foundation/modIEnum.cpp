/*
 * Walks a collection that keeps the position itself: a step asks it for Data_Next and then reads
 * Data_Item, while the enumerator holds just a shared pointer. Two enumerators over one collection
 * therefore move the same position, and creating a second one resets the first.
 */
#include "vellumark/foundation/modIEnum.h"

namespace vellumark {

bool IEnumVARIANT::advance()
{
    // A collection member that fails counts as the end of the walk.
    try {
        return m_collection && m_collection->ClassDataLong(ENUM_DATA_NAMES::Data_Next, 0) != 0;
    } catch (...) {
        return false;
    }
}

int32_t IEnumVARIANT::Next(uint32_t celt, ObjectRef* rgVar, uint32_t* pCeltFetched)
{
    (void)celt;
    if (!advance())
        return S_FALSE;
    ObjectRef item;
    try {
        // The position has already moved on, so a read that throws still counts as a delivered
        // item, an empty one, and the walk goes on.
        item = m_collection->ClassDataObject(ENUM_DATA_NAMES::Data_Item, 0);
    } catch (...) {
    }
    if (rgVar)
        *rgVar = std::move(item);
    if (pCeltFetched)
        *pCeltFetched = 1;
    return S_OK;
}

int32_t IEnumVARIANT::Skip(int32_t celt)
{
    for (int32_t i = 0; i < celt; ++i)
        if (!advance())
            return S_FALSE;
    return S_OK;
}

int32_t IEnumVARIANT::Reset()
{
    try {
        if (m_collection)
            m_collection->setClassDataLong(ENUM_DATA_NAMES::Data_Reset, 0, 0);
    } catch (...) {
    }
    return S_OK;
}

int32_t IEnumVARIANT::Clone(std::shared_ptr<IEnumVARIANT>* ppEnum)
{
    if (ppEnum)
        *ppEnum = shared_from_this();
    return S_OK;
}

namespace modIEnum {

std::shared_ptr<IEnumVARIANT> CreateEnumVariant(std::shared_ptr<IItemData> Collection)
{
    if (!Collection)
        return nullptr;
    try {
        auto enumerator = std::make_shared<IEnumVARIANT>(std::move(Collection));
        enumerator->Reset();
        return enumerator;
    } catch (...) {
        return nullptr; // out of memory
    }
}

void ForEach::Iterator::fetch()
{
    m_item.reset();
    // A null enumerator, made from a null collection, is finished at once, so the loop body does
    // not run.
    if (!m_enumerator || m_enumerator->Next(1, &m_item) != IEnumVARIANT::S_OK)
        m_done = true;
}

} // namespace modIEnum
} // namespace vellumark

#pragma once
// Enumeration over an IItemData collection: the enumerator that a
// collection's enumeration member returns, and C++ iteration over it:
//
//     for (const ObjectRef& item : modIEnum::ForEach(images)) ...
//
// Lifetime is by shared ownership: the enumerator keeps the collection
// alive, and Clone hands out the same enumerator (sharing its position).

#include <cstdint>
#include <iterator>
#include <memory>

#include "vellumark/foundation/IItemData.h"

namespace vellumark {

class IEnumVARIANT : public std::enable_shared_from_this<IEnumVARIANT> {
public:
    static constexpr int32_t S_OK = 0;
    static constexpr int32_t S_FALSE = 1;

    explicit IEnumVARIANT(std::shared_ptr<IItemData> collection) : m_collection(std::move(collection)) {}

    // Delivers at most one item per call, whatever celt asks: S_OK with the
    // item in *rgVar (and 1 in *pCeltFetched when given), S_FALSE at the end.
    int32_t Next(uint32_t celt, ObjectRef* rgVar, uint32_t* pCeltFetched = nullptr);
    // S_FALSE as soon as the end is reached; celt <= 0 gives S_OK at once.
    int32_t Skip(int32_t celt);
    int32_t Reset();
    // The same enumerator, not a copy.
    int32_t Clone(std::shared_ptr<IEnumVARIANT>* ppEnum);

    const std::shared_ptr<IItemData>& collection() const { return m_collection; }

private:
    bool advance();

    std::shared_ptr<IItemData> m_collection;
};

namespace modIEnum {

// Resets the collection and returns an enumerator over it; null for no collection.
std::shared_ptr<IEnumVARIANT> CreateEnumVariant(std::shared_ptr<IItemData> Collection);

// A for-each loop over a collection (a fresh enumerator, so the walk starts
// at the first item).
class ForEach {
public:
    struct End {};
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = ObjectRef;
        using difference_type = std::ptrdiff_t;
        using pointer = const ObjectRef*;
        using reference = const ObjectRef&;

        explicit Iterator(IEnumVARIANT* enumerator) : m_enumerator(enumerator) { fetch(); }
        const ObjectRef& operator*() const { return m_item; }
        Iterator& operator++()
        {
            fetch();
            return *this;
        }
        bool operator==(End) const { return m_done; }

    private:
        void fetch();

        IEnumVARIANT* m_enumerator;
        ObjectRef m_item;
        bool m_done = false;
    };

    explicit ForEach(std::shared_ptr<IItemData> collection) : m_enumerator(CreateEnumVariant(std::move(collection))) {}
    Iterator begin() { return Iterator(m_enumerator.get()); }
    End end() const { return {}; }

private:
    std::shared_ptr<IEnumVARIANT> m_enumerator;
};

} // namespace modIEnum
} // namespace vellumark

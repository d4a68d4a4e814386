/*
 * Checks the enumerators of modIEnum over a small collection that holds the enumeration position
 * itself. ForEach and CreateEnumVariant reset that position, step it with Data_Next and fetch the
 * element with Data_Item. Since the position lives in the collection, two enumerators over it
 * disturb each other, which the second test pins down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vellumark/foundation/modIEnum.h"

using namespace vellumark;

namespace {

struct Item : IObject {
    explicit Item(int v) : value(v) {}
    int value;
};

// A collection keeping its own enumeration position, as the contract asks.
class Items : public IItemData {
public:
    explicit Items(int count)
    {
        for (int i = 1; i <= count; ++i)
            m_items.push_back(std::make_shared<Item>(i * 10));
    }
    // Steps first, then tells whether an element is there: -1 for yes, 0 for the end. With 3
    // items, the calls after a reset reach 0, 1 and 2 with -1, then 3 with 0.
    int32_t ClassDataLong(ENUM_DATA_NAMES name, int32_t) override
    {
        if (name != ENUM_DATA_NAMES::Data_Next)
            return 0;
        if (failNext)
            throw 1;
        ++m_position;
        return m_position < static_cast<int>(m_items.size()) ? -1 : 0;
    }
    void setClassDataLong(ENUM_DATA_NAMES name, int32_t, int32_t) override
    {
        // One before the first element, because Data_Next increments before anything is read.
        if (name == ENUM_DATA_NAMES::Data_Reset)
            m_position = -1;
    }
    ObjectRef ClassDataObject(ENUM_DATA_NAMES name, int32_t) override
    {
        if (name != ENUM_DATA_NAMES::Data_Item || m_position < 0 || m_position >= static_cast<int>(m_items.size()))
            return nullptr;
        return m_items[static_cast<size_t>(m_position)];
    }
    bool failNext = false;

private:
    std::vector<std::shared_ptr<Item>> m_items;
    // With 3 items, a walk that skipped the reset would step to 6 and find nothing.
    int m_position = 5; // anywhere until reset
};

std::vector<int> walk(const std::shared_ptr<IItemData>& collection)
{
    std::vector<int> seen;
    for (const ObjectRef& item : modIEnum::ForEach(collection))
        seen.push_back(dynamic_cast<Item&>(*item).value);
    return seen;
}

} // namespace

TEST(modIEnum, ForEachVisitsEveryItemInOrder)
{
    EXPECT_EQ(walk(std::make_shared<Items>(3)), (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(walk(std::make_shared<Items>(0)).empty());
    auto failing = std::make_shared<Items>(3);
    failing->failNext = true;
    EXPECT_TRUE(walk(failing).empty()); // a failing Data Next ends the walk
    EXPECT_EQ(modIEnum::CreateEnumVariant(nullptr), nullptr);
}

TEST(modIEnum, EnumeratorsShareTheCollectionsPosition)
{
    auto items = std::make_shared<Items>(3);
    auto first = modIEnum::CreateEnumVariant(items);
    ObjectRef item;
    uint32_t fetched = 0;
    ASSERT_EQ(first->Next(5, &item, &fetched), IEnumVARIANT::S_OK); // one element whatever celt asks
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(dynamic_cast<Item&>(*item).value, 10);

    auto second = modIEnum::CreateEnumVariant(items); // resets the shared position
    ASSERT_EQ(first->Next(1, &item), IEnumVARIANT::S_OK);
    // The first enumerator reads 10 again instead of 20, because creating the second moved their
    // common position back.
    EXPECT_EQ(dynamic_cast<Item&>(*item).value, 10);

    // The position is at index 0 here. Skip(1) moves to index 1; Skip(2) reaches index 2 and then
    // runs off the end, hence S_FALSE, and Next stays there until Reset.
    EXPECT_EQ(first->Skip(0), IEnumVARIANT::S_OK);
    EXPECT_EQ(first->Skip(1), IEnumVARIANT::S_OK);
    EXPECT_EQ(first->Skip(2), IEnumVARIANT::S_FALSE);
    EXPECT_EQ(first->Next(1, &item), IEnumVARIANT::S_FALSE);
    EXPECT_EQ(first->Reset(), IEnumVARIANT::S_OK);
    EXPECT_EQ(first->Next(1, &item), IEnumVARIANT::S_OK);

    std::shared_ptr<IEnumVARIANT> clone;
    EXPECT_EQ(first->Clone(&clone), IEnumVARIANT::S_OK);
    // Clone hands out the same object with one more reference, so it lives until both pointers are
    // dropped.
    EXPECT_EQ(clone, first);
    std::weak_ptr<IEnumVARIANT> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    clone.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(second->collection(), items);
}

/*
 * Checks the collection that owns the image lists: lookup, limits on adding, renaming, moving,
 * removal, enumeration and lifetimes. Positions count from 1 and follow the order of adding until
 * a list is moved or removed; keys match in any letter case. threeLists() adds b, a, c so that
 * position and alphabetical order differ, and keysInOrder() joins the keys by position so that a
 * whole order can be compared as one string. Depending on the call, a refusal shows as a null
 * result, as unchanged state or as a number in plat::Err.
 */
#include "ImageListsFixture.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/ErrorRecord.h"

using namespace imagelists_test;

namespace {

// Lists keyed b, a, c added in that order.
std::shared_ptr<cImageLists> threeLists()
{
    auto lists = cImageLists::create();
    for (const char* k : {"b", "a", "c"})
        lists->Add(16, 16, QString::fromLatin1(k));
    return lists;
}

QString keysInOrder(const cImageLists& lists)
{
    QString s;
    for (int i = 1; i <= lists.Count(); ++i)
        s += lists.Item(i)->Key();
    return s;
}

} // namespace

TEST(ImageListCollection, ItemAndIsKeyAssignedByValueType)
{
    auto lists = threeLists();
    struct Case {
        QVariant index;
        const char* key; // of the list found; null: none
    };
    // Fractions are cut, not rounded: 2.9 finds position 2, and -0.5 becomes 0, which is no
    // position. The type counts as well as the value: true and a 64-bit 1 find nothing, though a
    // plain 1 finds the first list.
    const Case cases[] = {
        {QVariant(1), "b"},
        {QVariant(short(3)), "c"},
        {QVariant(uchar(2)), "a"},
        {QVariant(2.9), "a"},
        {QVariant(2.9f), "a"},
        {QVariant(-0.5), nullptr},
        {QVariant(0), nullptr},
        {QVariant(4), nullptr},
        {QVariant(1e12), nullptr},
        {QVariant(QStringLiteral("A")), "a"},
        {QVariant(QStringLiteral("C")), "c"},
        {QVariant(QStringLiteral("2")), nullptr}, // a key, not an Index
        {QVariant(QString()), nullptr},
        {QVariant(true), nullptr},
        {QVariant(), nullptr},
        {QVariant(qlonglong(1)), nullptr},
    };
    for (const Case& c : cases) {
        auto list = lists->Item(c.index);
        if (c.key)
            ASSERT_TRUE(list && list->Key() == QLatin1String(c.key)) << c.index.toString().toStdString();
        else
            EXPECT_FALSE(list) << c.index.toString().toStdString();
    }
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("C")), 3);
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("B")), 1);
    EXPECT_EQ(lists->IsKeyAssigned(QString()), 0);
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("d")), 0);
    EXPECT_EQ(lists->Version(), 2);
}

TEST(ImageListCollection, MaxImagesAndAddRefusals)
{
    auto lists = cImageLists::create();
    struct Size {
        int w, h, expected;
    };
    // The limit is 1,024,000 pixels divided by the area of one image, cut to a whole number: 48 x
    // 48 gives 444.4, so 444. The area of 65536 x 65536 is 2 to the 32nd and would wrap to 0 in 32
    // bits. The product of -4 and -4 is positive, so the sides have to be checked singly.
    for (const Size& s : {Size{16, 16, 4000}, Size{32, 32, 1000}, Size{48, 48, 444}, Size{256, 256, 15}, Size{1024, 1000, 1},
                          Size{1024, 1001, 0}, Size{65536, 65536, 0}, Size{0, 5, 0}, Size{-4, -4, 0}})
        EXPECT_EQ(lists->MaxImages(s.w, s.h), s.expected) << s.w << " x " << s.h;

    struct Add {
        int w, h;
        const char* key;
        int initial;
        int error; // 0: added
    };
    // The initial count may reach the limit for the size, 4000 at 16 x 16, but not pass it; a
    // negative one is accepted. Duplicate and empty keys share error 1963, while bad sizes and
    // counts share 1973.
    const Add adds[] = {
        {16, 16, "A", 1, 0}, {16, 16, "a", 1, 1963}, {16, 16, "", 1, 1963}, {16, 16, "X", 4000, 0},
        {16, 16, "Y", 4001, 1973}, {0, 16, "Z", 1, 1973}, {16, 16, "W", -5, 0},
    };
    int count = 0;
    for (const Add& a : adds) {
        plat::Err::Clear();
        auto list = lists->Add(a.w, a.h, QString::fromLatin1(a.key), a.initial);
        EXPECT_EQ(bool(list), a.error == 0) << a.key;
        EXPECT_EQ(plat::Err::Number(), a.error) << a.key;
        // Only accepted lists raise the expected count, so a refused one that still got in would
        // fail the next check.
        count += a.error == 0;
        EXPECT_EQ(lists->Count(), count);
        if (list) {
            EXPECT_EQ(list->Index(), count);
            EXPECT_EQ(list->MaxImages(), lists->MaxImages(a.w, a.h));
        }
    }
}

TEST(ImageListCollection, RenameMoveRemove)
{
    auto lists = threeLists();
    auto b = lists->Item(1);
    // Rename: case only, to another list's key, to empty text.
    b->Key(QStringLiteral("B"));
    EXPECT_EQ(b->Key(), QStringLiteral("B"));
    b->Key(QStringLiteral("A"));
    b->Key(QString());
    EXPECT_EQ(b->Key(), QStringLiteral("B"));
    // Refused renames are silent, unlike removal by an unknown key further down.
    EXPECT_EQ(plat::Err::Number(), 0);
    b->Key(QStringLiteral("zz"));
    // Renaming keeps the position, and the old key stops being found at once.
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("ZZ")), 1);
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("b")), 0);

    // Move to the end and back; out-of-range targets change nothing.
    b->Index(3);
    EXPECT_EQ(keysInOrder(*lists), QStringLiteral("aczz"));
    b->Index(0);
    b->Index(4);
    EXPECT_EQ(keysInOrder(*lists), QStringLiteral("aczz"));
    b->Index(1);
    EXPECT_EQ(keysInOrder(*lists), QStringLiteral("zzac"));
    // Lookup by key must follow the moves and not return the position from before them.
    EXPECT_EQ(lists->Item(QStringLiteral("C"))->Index(), 3);

    // Removal: later lists move down and keep their keys; unknown keys change nothing.
    plat::Err::Clear();
    lists->Remove(QStringLiteral("nothing"));
    EXPECT_EQ(plat::Err::Number(), 1962);
    lists->Remove(2);
    EXPECT_EQ(keysInOrder(*lists), QStringLiteral("zzc"));
    EXPECT_EQ(lists->Item(QStringLiteral("c"))->Index(), 2);
    EXPECT_EQ(lists->IsKeyAssigned(QStringLiteral("a")), 0);

    // A list that left answers as the Part says, and keeps its size and images.
    EXPECT_EQ(b->Key(), QStringLiteral("zz"));
    lists->Remove(QStringLiteral("ZZ"));
    EXPECT_EQ(b->Key(), QString());
    EXPECT_EQ(b->Index(), 0);
    EXPECT_EQ(b->MaxImages(), 0);
    // Neither setter may reach the collection any more: the key belongs to a list still in it, and
    // position 1 is taken.
    b->Key(QStringLiteral("c"));
    b->Index(1);
    EXPECT_EQ(b->Width(), 16);
    EXPECT_TRUE(b->Images());
    EXPECT_EQ(keysInOrder(*lists), QStringLiteral("c"));

    lists->Remove(1);
    EXPECT_EQ(lists->Count(), 0);
    // Numbering starts again at 1 once the collection has been emptied.
    EXPECT_EQ(lists->Add(8, 8, QStringLiteral("new"))->Index(), 1);
}

TEST(ImageListCollection, EnumerationSharesOneCursor)
{
    auto lists = threeLists();
    QString seen;
    for (const ObjectRef& item : modIEnum::ForEach(lists))
        seen += std::dynamic_pointer_cast<cImageList>(item)->Key();
    EXPECT_EQ(seen, QStringLiteral("bac"));

    // A second enumeration inside the first restarts the shared position.
    auto outer = lists->xcom_IEnum();
    ObjectRef item;
    ASSERT_EQ(outer->Next(1, &item), IEnumVARIANT::S_OK);
    ASSERT_EQ(outer->Next(1, &item), IEnumVARIANT::S_OK);
    auto inner = lists->xcom_IEnum();
    // The outer enumeration had passed b and a, so c would come next if each kept its own
    // position.
    ASSERT_EQ(outer->Next(1, &item), IEnumVARIANT::S_OK);
    EXPECT_EQ(std::dynamic_pointer_cast<cImageList>(item)->Key(), QStringLiteral("b"));
}

TEST(ImageListCollection, ObjectsOutliveTheirOwners)
{
    std::shared_ptr<cImageList> list;
    std::shared_ptr<cListImage> entry;
    {
        auto lists = cImageLists::create();
        list = lists->Add(4, 4, QStringLiteral("k"));
        entry = addTone(*list->Images(), 9, {}, QStringLiteral("img"));
        ASSERT_TRUE(entry);
    }
    // The key goes with the collection, which was destroyed at the end of the block; the list
    // object survives through this pointer.
    EXPECT_EQ(list->Key(), QString());
    EXPECT_EQ(entry->Key(), QStringLiteral("img")); // its list still holds it
    // Watches the images without keeping them alive, so it can show that the list was their last
    // owner.
    std::weak_ptr<cListImages> store = list->Images();
    list.reset();
    EXPECT_TRUE(store.expired());
    // Holding an entry does not hold its images, so the entry answers with empty values instead.
    EXPECT_EQ(entry->Key(), QString());
    EXPECT_EQ(entry->Index(), 0);
    EXPECT_EQ(entry->Width(), 0);
}

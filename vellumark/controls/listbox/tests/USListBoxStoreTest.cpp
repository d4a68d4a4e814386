// The list's item store: the current row and its events, marks, ordering,
// search, the scroll bar's range and the first visible row.

#include <algorithm>
#include <random>

#include "ListFixture.h"
#include "platform/forms/StdPicture.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"

using listtest::Log;
using vellumark::USListBox;

namespace {

class ListStore : public listtest::ListFixture {};

TEST_F(ListStore, ListIndexClampsAndRaisesItsEventsInOrder)
{
    ASSERT_TRUE(place());
    EXPECT_EQ(list->VisibleRows(), 8);
    EXPECT_EQ(list->RowHeight(), 21);
    EXPECT_EQ(list->ListIndex(), -1);
    struct Case {
        int count;
        int assign;
        int index;
        int top;
        Log events;
    };
    const Case cases[] = {
        {0, 3, -1, 0, {"ListIndexChange"}},
        {5, 9, 4, 0, {"ListIndexChange"}},
        {5, -7, -1, 0, {"ListIndexChange"}},
        {5, 4, 4, 0, {"ListIndexChange"}}, // the same value again still raises
        {20, 15, 15, 8, {"Scroll", "TopIndexChange", "ListIndexChange"}},
        {20, 3, 3, 3, {"Scroll", "TopIndexChange", "ListIndexChange"}},
        {20, 10, 10, 3, {"ListIndexChange"}}, // the last visible row
        {20, 99, 19, 12, {"Scroll", "TopIndexChange", "ListIndexChange"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assign);
        if (list->ListCount() != c.count) {
            list->Clear();
            fill(c.count);
        }
        take();
        list->setListIndex(c.assign);
        EXPECT_EQ(list->ListIndex(), c.index);
        EXPECT_EQ(list->barValue(), c.top);
        EXPECT_EQ(take(), c.events);
    }

    // Removing the current row, a row above it and one below it.
    list->setListIndex(10);
    take();
    list->RemoveItem(12);
    EXPECT_EQ(take(), Log{});
    list->RemoveItem(2);
    EXPECT_EQ(list->ListIndex(), 9);
    EXPECT_EQ(list->Item(9).toString(), QStringLiteral("item 10"));
    EXPECT_EQ(take(), Log{"ListIndexChange"});
    list->RemoveItem(9);
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(take(), Log{"ListIndexChange"});

    // An empty list answers with empty values and raises nothing on Clear.
    list->Clear();
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(list->FindFirst(QStringLiteral("x")), -1);
    EXPECT_EQ(list->CurrentItemData(), -1);
    EXPECT_EQ(list->CurrentItemTag(), QString());
    EXPECT_EQ(list->TopIndex(), -1);
    EXPECT_FALSE(list->barVisible());
}

TEST_F(ListStore, RecordsAndTheirDefaults)
{
    ASSERT_TRUE(place());
    list->AddItem(QStringLiteral("x"));
    list->AddItem(QStringLiteral("y"), 7, 2, 3, 0xFFu, false, QStringLiteral("tip"), nullptr, true, true, QStringLiteral("t"));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_EQ(list->ItemData(0), 0);
    EXPECT_EQ(list->ItemIcon(0), -1);
    EXPECT_EQ(list->ItemIconSelected(0), -1);
    EXPECT_TRUE(list->ItemEnabled(0));
    EXPECT_EQ(list->ItemTag(1), QStringLiteral("t"));
    EXPECT_FALSE(list->ItemEnabled(1));
    // ModifyItem with only a value resets the other fields.
    list->setItemSelected(1, true);
    list->ModifyItem(1, QStringLiteral("z"));
    EXPECT_EQ(list->ItemData(1), 0);
    EXPECT_EQ(list->ItemTag(1), QString());
    EXPECT_TRUE(list->ItemEnabled(1));
    EXPECT_TRUE(list->ItemSelected(1));
    // An index outside the list reads the empty value and assigns nothing.
    for (int bad : {-1, 2, 100}) {
        list->setItemData(bad, 5);
        list->setItemTag(bad, QStringLiteral("no"));
        EXPECT_EQ(list->ItemData(bad), 0);
        EXPECT_EQ(list->ItemTag(bad), QString());
        EXPECT_FALSE(list->Item(bad).isValid());
        EXPECT_FALSE(list->ItemEnabled(bad));
    }
    EXPECT_EQ(list->ListCount(), 2);
}

TEST_F(ListStore, MarksFollowRemovalAndSelectMode)
{
    ASSERT_TRUE(place());
    fill(6);
    list->setSelectMode(vellumark::Multiple);
    for (int i : {1, 3, 4})
        list->setItemSelected(i, true);
    take();
    list->RemoveItem(2);
    auto marked = [this] {
        std::vector<int> out;
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->ItemSelected(i))
                out.push_back(i);
        return out;
    };
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list->SelectedCount(), 3);
    EXPECT_EQ(take(), Log{}); // marks in Multiple mode raise nothing
    // Back to Single with no current row keeps every mark; with one, only it.
    list->setSelectMode(vellumark::Single);
    EXPECT_EQ(marked(), (std::vector<int>{1, 2, 3}));
    list->setSelectMode(vellumark::Multiple);
    list->setListIndex(2);
    list->setSelectMode(vellumark::Single);
    EXPECT_EQ(marked(), (std::vector<int>{2}));
    // Single mode: selecting makes the row current, unselecting does nothing.
    take();
    list->setItemSelected(4, true);
    EXPECT_EQ(list->ListIndex(), 4);
    EXPECT_EQ(marked(), (std::vector<int>{4}));
    list->setItemSelected(4, false);
    EXPECT_EQ(list->ListIndex(), 4);
    EXPECT_EQ(take(), Log{"ListIndexChange"});
}

TEST_F(ListStore, OrderSortsByCodeUnitsAndClearsTheSelection)
{
    ASSERT_TRUE(place());
    const struct {
        int orderType;
        std::vector<QString> expected;
    } cases[] = {
        {vellumark::Ascendent, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}},
        {vellumark::Descendent, {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("A")}},
    };
    for (const auto& c : cases) {
        list->Clear();
        for (const char* s : {"b", "A", "a", "B"})
            list->AddItem(QString::fromLatin1(s));
        list->setOrderType(c.orderType);
        list->setListIndex(1);
        list->Order();
        EXPECT_EQ(texts(), c.expected);
        EXPECT_EQ(list->ListIndex(), -1);
        EXPECT_EQ(list->SelectedCount(), 0);
    }
    // One item: nothing at all happens.
    list->Clear();
    list->AddItem(QStringLiteral("only"));
    take();
    list->Order();
    EXPECT_EQ(take(), Log{});

    // Numbers compare as numbers, a number and a text as texts.
    list->Clear();
    for (const QVariant& v : {QVariant(10), QVariant(9.5), QVariant(100), QVariant(2)})
        list->AddItem(v);
    list->setOrderType(vellumark::Ascendent);
    list->Order();
    EXPECT_EQ(texts(), (std::vector<QString>{QStringLiteral("2"), QStringLiteral("9.5"), QStringLiteral("10"), QStringLiteral("100")}));
    EXPECT_EQ(vellumark::compareItems(QVariant(10), QVariant(QStringLiteral("9"))), -1);

    // Numbers and texts mixed: one order whatever the input's order, a
    // number before every text.
    const std::vector<QVariant> mixed{QVariant(10), QVariant(9), QVariant(QStringLiteral("5x")), QVariant(QStringLiteral("10")),
                                      QVariant(2.5)};
    std::vector<int> perm{0, 1, 2, 3, 4};
    do {
        list->Clear();
        for (int i : perm)
            list->AddItem(mixed[size_t(i)]);
        list->Order();
        ASSERT_EQ(texts(), (std::vector<QString>{QStringLiteral("2.5"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("10"),
                                                 QStringLiteral("5x")}))
            << perm[0] << perm[1] << perm[2] << perm[3] << perm[4];
        ASSERT_EQ(list->Item(3).typeId(), QMetaType::QString);
    } while (std::next_permutation(perm.begin(), perm.end()));

    // Random texts of the Basic Multilingual Plane against byte order of
    // their UTF-8 form (what a C-locale sort gives), records moving whole.
    std::mt19937 rng(7);
    const char16_t alphabet[] = u"aAbBzZ09 _~\u00e9\u00c9\u0416\u4e2d\uff21\ufb01";
    std::uniform_int_distribution<int> pick(0, int(std::size(alphabet)) - 2), length(0, 6);
    list->Clear();
    std::vector<std::string> oracle;
    for (int i = 0; i < 3000; ++i) {
        QString s;
        for (int n = length(rng); n > 0; --n)
            s.append(QChar(alphabet[pick(rng)]));
        // A third share their first eight units, so the rest decides.
        if (i % 3 == 0)
            s.prepend(QStringLiteral("Zz9~\u00e9\u4e2d_a"));
        oracle.push_back(s.toStdString());
        list->AddItem(s, i, -1, -1, 0, true, {}, nullptr, false, false, s);
    }
    list->Order();
    std::sort(oracle.begin(), oracle.end());
    for (int i = 0; i < list->ListCount(); ++i) {
        ASSERT_EQ(list->Item(i).toString().toStdString(), oracle[size_t(i)]) << i;
        ASSERT_EQ(list->ItemTag(i), list->Item(i).toString());
    }
}

// The items move in Order but the marks of several selected stay with their
// places until the selection is cleared: a ListIndexChange on the way sees
// them there, whichever places the sort takes from and gives.
TEST_F(ListStore, OrderLeavesTheMarksInTheirPlacesUntilItClearsThem)
{
    ASSERT_TRUE(place());
    list->setSelectMode(vellumark::Multiple);
    const std::vector<bool> marks{true, false, false, true, true, false, true};
    for (int order : {vellumark::Ascendent, vellumark::Descendent}) {
        list->Clear();
        for (const char* s : {"d", "a", "g", "c", "f", "b", "e"})
            list->AddItem(QString::fromLatin1(s));
        for (int i = 0; i < int(marks.size()); ++i)
            list->setItemSelected(i, marks[size_t(i)]);
        list->setOrderType(order);
        std::vector<std::vector<bool>> seen;
        const auto connection = list->ListIndexChange.connect([&] {
            std::vector<bool> now;
            for (int i = 0; i < list->ListCount(); ++i)
                now.push_back(list->ItemSelected(i));
            seen.push_back(now);
        });
        list->Order();
        list->ListIndexChange.disconnect(connection);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0], marks);
        EXPECT_EQ(list->SelectedCount(), 0);
        EXPECT_EQ(texts().front(), QString::fromLatin1(order == vellumark::Ascendent ? "a" : "g"));
    }
}

TEST_F(ListStore, FindFirstContainsAndExact)
{
    ASSERT_TRUE(place());
    for (const char* s : {"xABy", "AB", "abc", "ab", "ab"})
        list->AddItem(QString::fromLatin1(s));
    list->setItemEnabled(3, false);
    const struct {
        const char* find;
        int start;
        bool exact;
        int found;
    } cases[] = {
        {"ab", 0, false, 0}, {"ab", 0, true, 3},  {"ab", 4, true, 4}, {"ab", 3, false, 3}, {"AB", 0, true, 1},
        {"ab", -5, false, 0}, {"ab", 5, false, -1}, {"", 0, false, -1}, {"zz", 0, false, -1}, {"\u00c9", 0, false, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(list->FindFirst(QString::fromUtf8(c.find), c.start, c.exact), c.found) << c.find << " " << c.start << " " << c.exact;
    // Case folding goes beyond ASCII.
    list->AddItem(QStringLiteral("Caf\u00c9"));
    EXPECT_EQ(list->FindFirst(QStringLiteral("caf\u00e9")), 5);
}

TEST_F(ListStore, TheBarFollowsTheCountAndTopIndexKeepsItsValue)
{
    ASSERT_TRUE(place());
    const struct {
        int count;
        bool visible;
        int max;
        int largeChange;
    } cases[] = {{8, false, 0, 1}, {9, true, 1, 1}, {20, true, 12, 12}};
    for (const auto& c : cases) {
        list->Clear();
        fill(c.count);
        SCOPED_TRACE(c.count);
        EXPECT_EQ(list->barVisible(), c.visible);
        EXPECT_EQ(list->bar()->Max(), c.max);
        if (c.visible) {
            EXPECT_EQ(list->bar()->LargeChange(), c.largeChange);
        }
    }
    take();
    list->setTopIndex(5);
    EXPECT_EQ(list->barValue(), 5);
    EXPECT_EQ(take(), (Log{"Scroll", "TopIndexChange", "TopIndexChange"}));
    for (int bad : {13, -1}) {
        list->setTopIndex(bad);
        EXPECT_EQ(list->TopIndex(), 5);
        EXPECT_EQ(list->barValue(), 5);
    }
    EXPECT_EQ(take(), Log{});
    list->bar()->setValue(9);
    EXPECT_EQ(take(), (Log{"Scroll", "TopIndexChange"}));
    EXPECT_EQ(list->TopIndex(), 5);

    // Removing down to 8 while at the end lowers the bar silently, then hides it.
    list->bar()->setValue(12);
    take();
    for (int i = 0; i < 12; ++i)
        list->RemoveItem(list->ListCount() - 1);
    EXPECT_EQ(take(), Log{});
    EXPECT_FALSE(list->barVisible());
    EXPECT_EQ(list->barValue(), 0);

    // The step counter runs on its own, bounded by the count.
    list->Clear();
    fill(10);
    for (int i = 0; i < 12; ++i)
        list->IncreaseBarValue();
    EXPECT_EQ(list->BarCurrentValue(), 9);
    EXPECT_EQ(list->barValue(), 2);
    for (int i = 0; i < 12; ++i)
        list->DecreaseBarValue();
    EXPECT_EQ(list->BarCurrentValue(), 0);
    EXPECT_EQ(list->barValue(), 0);
}

// However many items come and go between two looks, the bar holds the
// range of the count at each look: the parts of a shown bar as painted
// (laid out plainly again, none moves), its values, the first row and the
// wheel's step.
TEST_F(ListStore, TheBarHoldsTheCountsRangeAtEveryLookAfterAddsAndRemoves)
{
    ASSERT_TRUE(place());
    const struct {
        int add;
        int removeFront;
        int top;
    } steps[] = {{9, 0, 1}, {600, 0, 300}, {0, 250, 200}, {2000, 0, 2300}, {0, 2353, 0}, {0, 2, 0}, {5, 0, 1}, {1, 0, 2}};
    for (const auto& s : steps) {
        fill(s.add);
        for (int i = 0; i < s.removeFront; ++i)
            list->RemoveItem(0);
        const int count = list->ListCount(), range = std::max(0, count - 8);
        SCOPED_TRACE(count);
        plat::DoEvents();
        if (count > 8) {
            list->bar()->setLargeChange(list->bar()->LargeChange());
            EXPECT_FALSE(plat::GetUpdateRect(list->bar()->hWnd(), nullptr));
        }
        EXPECT_EQ(list->barVisible(), count > 8);
        EXPECT_EQ(list->bar()->Max(), range);
        EXPECT_EQ(list->bar()->LargeChange(), std::max(range, 1));
        list->setTopIndex(s.top);
        EXPECT_EQ(list->barValue(), s.top);
        list->IncreaseBarValue();
        EXPECT_EQ(list->barValue(), std::min(s.top + 1, range));
        plat::DoEvents(); // the next step's paint comes from its own changes
    }
}

// Records held against a plain model through random adds (texts through
// either overload, numbers, with and without the seldom fields), removals at
// the front, middle and back, changes of single fields and marks: every
// field and mark of every item stays with its item, in order.
TEST_F(ListStore, RecordsKeepEveryFieldAndMarkThroughAddsRemovesAndChanges)
{
    ASSERT_TRUE(place());
    list->setSelectMode(vellumark::Multiple);
    struct Model {
        QVariant item;
        int data = 0, icon = -1, iconSelected = -1;
        uint32_t colour = 0;
        bool enabled = true, separator = false, shadow = false, marked = false;
        QString tip, tag;
        plat::forms::PictureRef mouseIcon;
    };
    std::vector<Model> model;
    const auto picture = std::make_shared<plat::forms::StdPicture>();
    std::mt19937 rng(5);
    const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int step = 0; step < 400; ++step) {
        const int op = model.empty() ? 0 : pick(6);
        if (op <= 1) {
            Model m;
            const int kind = pick(3);
            m.item = kind == 2 ? QVariant(step) : QVariant(QStringLiteral("t%1").arg(step));
            if (pick(3) == 0) { // every field given, the seldom ones one at a time too
                const int only = pick(7);
                m.data = step;
                m.icon = pick(4);
                m.iconSelected = pick(4) - 1;
                m.colour = uint32_t(rng());
                m.enabled = pick(2) != 0;
                m.separator = pick(2) != 0;
                m.shadow = pick(2) != 0;
                m.tip = pick(2) ? QStringLiteral("tip %1").arg(step) : QString(QLatin1String("")); // empty is not null
                m.tag = QStringLiteral("tag %1").arg(step);
                m.mouseIcon = picture;
                if (only < 6) {
                    m.icon = only == 0 ? m.icon : -1;
                    m.iconSelected = only == 1 ? m.iconSelected : -1;
                    m.colour = only == 2 ? m.colour : 0;
                    m.tip = only == 3 ? m.tip : QString();
                    m.tag = only == 4 ? m.tag : QString();
                    m.mouseIcon = only == 5 ? m.mouseIcon : nullptr;
                }
                list->AddItem(m.item, m.data, m.icon, m.iconSelected, m.colour, m.enabled, m.tip, m.mouseIcon, m.separator, m.shadow, m.tag);
            } else if (kind == 0) {
                list->AddItem(m.item.toString()); // a text as a text
            } else {
                list->AddItem(m.item);
            }
            model.push_back(m);
        } else if (op == 2) {
            const int at = pick(3) == 0 ? 0 : pick(int(model.size()));
            list->RemoveItem(at);
            model.erase(model.begin() + at);
        } else if (op == 3) {
            const int at = pick(int(model.size()));
            model[size_t(at)].marked = !model[size_t(at)].marked;
            list->setItemSelected(at, model[size_t(at)].marked);
        } else {
            const int at = pick(int(model.size()));
            Model& m = model[size_t(at)];
            switch (pick(5)) {
            case 0:
                list->setItemTag(at, m.tag = QStringLiteral("re %1").arg(step));
                break;
            case 1:
                list->setItemIcon(at, m.icon = pick(9));
                break;
            case 2:
                list->setItemToolTip(at, m.tip = QStringLiteral("re %1").arg(step));
                break;
            case 3:
                list->setItemForeColor(at, m.colour = uint32_t(step));
                break;
            default: // a whole new record: the seldom fields go back to their defaults
                list->ModifyItem(at, m.item = QVariant(step * 2), m.data = step);
                m.icon = m.iconSelected = -1;
                m.colour = 0;
                m.enabled = true;
                m.separator = m.shadow = false;
                m.tip = m.tag = QString();
                m.mouseIcon = nullptr;
                break;
            }
        }
        ASSERT_EQ(list->ListCount(), int(model.size())) << step;
        for (int i = 0; i < list->ListCount(); ++i) {
            const Model& m = model[size_t(i)];
            SCOPED_TRACE(testing::Message() << "step " << step << ", item " << i);
            ASSERT_EQ(list->Item(i), m.item);
            ASSERT_EQ(list->Item(i).typeId(), m.item.typeId());
            ASSERT_EQ(list->ItemData(i), m.data);
            ASSERT_EQ(list->ItemIcon(i), m.icon);
            ASSERT_EQ(list->ItemIconSelected(i), m.iconSelected);
            ASSERT_EQ(list->ItemForeColor(i), m.colour);
            ASSERT_EQ(list->ItemEnabled(i), m.enabled);
            ASSERT_EQ(list->ItemSeparatorLine(i), m.separator);
            ASSERT_EQ(list->ItemTextShadow(i), m.shadow);
            ASSERT_EQ(list->ItemToolTip(i), m.tip);
            ASSERT_EQ(list->ItemToolTip(i).isNull(), m.tip.isNull());
            ASSERT_EQ(list->ItemTag(i), m.tag);
            ASSERT_EQ(list->ItemMouseIcon(i), m.mouseIcon);
            ASSERT_EQ(list->ItemSelected(i), m.marked);
        }
    }
}

// Clear gives back every value once, texts shared with the caller among
// numbers and other values, for counts within one chunk of the store and
// either side of its edges: each text the caller holds is its own again,
// none is freed twice (the sanitizer tree sees that), and the list works on
// after.
TEST_F(ListStore, ClearGivesBackEveryTextOnceWhateverTheCount)
{
    ASSERT_TRUE(place());
    for (int count : {0, 1, 2, 127, 128, 129, 300}) {
        SCOPED_TRACE(count);
        std::vector<QString> held;
        for (int i = 0; i < count; ++i) {
            held.push_back(QStringLiteral("text %1").arg(i));
            if (i % 3 == 0)
                list->AddItem(QVariant(i));
            else if (i % 5 == 0)
                list->AddItem(QVariant(QStringList{held.back()}));
            else if (i % 2 == 0)
                list->AddItem(QVariant(held.back()));
            else
                list->AddItem(held.back());
        }
        list->Clear();
        EXPECT_EQ(list->ListCount(), 0);
        for (QString& s : held)
            ASSERT_TRUE(s.isDetached()) << s.toStdString();
        list->AddItem(QStringLiteral("after"));
        EXPECT_EQ(list->Item(0).toString(), QStringLiteral("after"));
        list->Clear();
    }
}

} // namespace

/*
 * Keeps the records of a list box and carries changes to them through to the rows, the scroll bar
 * and the events. Additions share addRecord, per-item setters share changeItem, and most property
 * setters share assignProperty, which stores, notifies the container and then repaints as needed.
 * Moving the current item is the work of setListIndex: it shifts the mark in Single mode, redraws,
 * scrolls and raises ListIndexChange last. The bar's value is the number of the first row shown,
 * so scrolling and index changes influence each other through onBarChange and bringIntoView. The
 * bar and the inner surface may both be absent, and the code tests for them before use.
 */
#include "vellumark/controls/listbox/USListBox.h"

#include <algorithm>
#include <cmath>

#include <QStringMatcher>

#include "platform/forms/ControlRegistry.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "vellumark/controls/imagelists/USImageList.h"
#include "vellumark/controls/listbox/AssignProperty.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"

namespace vellumark {

using plat::forms::PropertyBag;

namespace {

// Runs during static initialization, so a form can create the control from its class name. The
// variable exists only to give the call an initializer to run in.
const bool registeredUSListBox =
    plat::forms::ControlRegistry::global().add(QString::fromLatin1(USListBox::ClassName), [] { return std::make_unique<USListBox>(); });

// Decides by the stored type, not by what the text looks like: the integer 10 is a number and
// sorts before every text, while the string "10" is text. A type not listed, bool for one, is
// compared by its string form.
bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace

namespace {

// An item as the sort compares it, read out of its QVariant once: the
// comparisons then cost no conversion and no allocation.
// The first eight UTF-16 units of the text are packed big-end first into
// two integers: where they differ they order the texts as the ordinal
// comparison does (a shorter text pads with 0, which ties and falls through
// to the full comparison), so most comparisons touch no string.
struct SortKey {
    // Meaningful only when isNumber is set; for such a key the text and its packed head stay
    // empty.
    double number = 0;
    bool isNumber = false;
    // The first word holds units 0 to 3 of the text and the second units 4 to 7.
    uint64_t head[2] = {0, 0};
    QString text;
};

// One strict order over every value, whatever the order of the input: a
// number comes before any text (as the variant comparison puts them), two
// numbers compare numerically (a NaN before every other number) and two
// texts by their UTF-16 code units.
int compareKeys(const SortKey& a, const SortKey& b)
{
    // Settles mixed pairs first, so the comparisons below meet two keys of one kind.
    if (a.isNumber != b.isNumber)
        return a.isNumber ? -1 : 1;
    if (a.isNumber) {
        // Every < with a NaN is false, so without this branch a NaN would tie with each number
        // while those numbers differ among themselves, and the order would no longer be
        // consistent. Two NaNs tie.
        const bool aNaN = std::isnan(a.number), bNaN = std::isnan(b.number);
        if (aNaN || bNaN)
            return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    }
    for (int w = 0; w < 2; ++w)
        if (a.head[w] != b.head[w])
            return a.head[w] < b.head[w] ? -1 : 1;
    // Reached when the first eight units agree, as with "customer 1" and "customer 2", or when
    // both texts are equal. The comparison is by code unit, so "Z" comes before "a".
    const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

SortKey sortKey(const QVariant& v)
{
    SortKey k;
    k.isNumber = isNumber(v);
    if (k.isNumber) {
        k.number = v.toDouble();
    } else {
        k.text = v.toString();
        const qsizetype n = std::min<qsizetype>(k.text.size(), 8);
        // Unit i is shifted by 48, 32, 16 or 0 bits. "ab" packs to 0x0061006200000000 and "abc" to
        // 0x0061006200630000, so the shorter text is already the smaller number.
        for (qsizetype i = 0; i < n; ++i)
            k.head[i / 4] |= uint64_t(k.text.at(i).unicode()) << (16 * (3 - i % 4));
    }
    return k;
}

bool allDefaults(int32_t ItemIcon, int32_t ItemIconSelected, USListBox::OleColor ItemForeColor, const QString& ItemToolTip,
                 const USListBox::PictureRef& ItemMouseIcon, const QString& ItemTag)
{
    // Strings are tested for null, not for empty: an empty but non-null tag counts as given and
    // earns the item its own extras.
    return ItemIcon == -1 && ItemIconSelected == -1 && ItemForeColor == 0 && ItemToolTip.isNull() && !ItemMouseIcon && ItemTag.isNull();
}

// Null when every seldom field has its default.
std::unique_ptr<ListBoxItemExtras> extrasOf(int32_t ItemIcon, int32_t ItemIconSelected, USListBox::OleColor ItemForeColor, const QString& ItemToolTip,
                                            const USListBox::PictureRef& ItemMouseIcon, const QString& ItemTag)
{
    if (allDefaults(ItemIcon, ItemIconSelected, ItemForeColor, ItemToolTip, ItemMouseIcon, ItemTag))
        return nullptr;
    // The values are listed in the order of the struct's members, so a member added in the middle
    // has to be added here in the same place.
    return std::make_unique<ListBoxItemExtras>(ListBoxItemExtras{ItemIcon, ItemIconSelected, ItemForeColor, ItemToolTip, ItemMouseIcon, ItemTag});
}

// The text of an item without a copy when it holds one.
const QString* textOf(const QVariant& v, QString& scratch)
{
    // The pointer leads into the variant itself or into the caller's scratch string. It is good
    // until the variant changes or the scratch is used for the next item.
    if (v.typeId() == QMetaType::QString)
        return static_cast<const QString*>(v.constData());
    scratch = v.toString();
    return &scratch;
}

} // namespace

int compareItems(const QVariant& a, const QVariant& b)
{
    // Builds both keys anew on each call, which suits a single comparison; Order prepares its keys
    // once instead.
    return compareKeys(sortKey(a), sortKey(b));
}

// The mark fills what was the record's padding.
static_assert(sizeof(void*) != 8 || sizeof(ListBoxItem) == 48);

USListBox::USListBox() = default;

USListBox::~USListBox() = default;

// ---- Items ----

void USListBox::writeRecord(ListBoxItem& r, QVariant Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor,
                            bool ItemEnabled, const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine,
                            bool ItemTextShadow, const QString& ItemTag)
{
    // Overwrites every field but Selected, so a modified item keeps its mark. The extras are
    // replaced as a whole: if all the seldom values are defaults, the old ones are dropped and the
    // pointer becomes null.
    r.Item = std::move(Item);
    r.ItemData = ItemData;
    r.ItemEnabled = ItemEnabled;
    r.ItemSeparatorLine = ItemSeparatorLine;
    r.ItemTextShadow = ItemTextShadow;
    r.extras = extrasOf(ItemIcon, ItemIconSelected, ItemForeColor, ItemToolTip, ItemMouseIcon, ItemTag);
}

// The value is forwarded as it came, so a variant is moved into the record and a plain string
// becomes a variant only there. The arguments of emplace_back follow the record's member order,
// with false for the mark of a new item.
template <typename Value>
void USListBox::addRecord(Value&& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                          const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow,
                          const QString& ItemTag)
{
    // Made in place: an empty record assigned after costs the values twice.
    // Most items have no seldom field, so that check is made here, inline.
    m_items.emplace_back(std::forward<Value>(Item), ItemData, ItemEnabled, ItemSeparatorLine, ItemTextShadow, false,
                         allDefaults(ItemIcon, ItemIconSelected, ItemForeColor, ItemToolTip, ItemMouseIcon, ItemTag)
                             ? nullptr
                             : extrasOf(ItemIcon, ItemIconSelected, ItemForeColor, ItemToolTip, ItemMouseIcon, ItemTag));
    // UpdateScrollBar's part for a bar shown already: only the range moves.
    const int32_t wanted = ListCount() - m_visibleRows;
    // With 8 visible rows, the 21st item moves the end of the range from 12 to 13. The rows
    // already have room for the bar, so nothing else needs doing for each further item.
    if (m_bar && m_bar->Visible() && wanted > 0) {
        if (wanted != m_bar->Max())
            m_bar->setMaxAndLargeChange(wanted, std::max(wanted, m_bar->Min()));
    } else {
        // Taken while the list still fits and when the bar first has to appear, which also narrows
        // the rows.
        UpdateScrollBar();
    }
    // Once the list is longer than the view, a new item lands below the rows on show, so drawing
    // it would be wasted work. This keeps the filling of a long list cheap.
    if (ListCount() <= m_visibleRows)
        DrawListItem(ListCount() - 1);
}

void USListBox::AddItem(QVariant Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                        const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow,
                        const QString& ItemTag)
{
    addRecord(std::move(Item), ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon, ItemSeparatorLine,
              ItemTextShadow, ItemTag);
}

void USListBox::addText(const QString& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor, bool ItemEnabled,
                        const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine, bool ItemTextShadow,
                        const QString& ItemTag)
{
    addRecord(Item, ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon, ItemSeparatorLine, ItemTextShadow,
              ItemTag);
}

void USListBox::ModifyItem(int32_t Index, const QVariant& Item, int32_t ItemData, int32_t ItemIcon, int32_t ItemIconSelected, OleColor ItemForeColor,
                           bool ItemEnabled, const QString& ItemToolTip, const PictureRef& ItemMouseIcon, bool ItemSeparatorLine,
                           bool ItemTextShadow, const QString& ItemTag)
{
    // An index out of range is ignored without an event or a repaint.
    if (!validIndex(Index))
        return;
    writeRecord(m_items[size_t(Index)], Item, ItemData, ItemIcon, ItemIconSelected, ItemForeColor, ItemEnabled, ItemToolTip, ItemMouseIcon,
                ItemSeparatorLine, ItemTextShadow, ItemTag);
    RedrawList();
    // Drawn after the rows, which would otherwise paint over it.
    DrawFocusFrame(m_listIndex);
}

void USListBox::RemoveItem(int32_t Index)
{
    if (!validIndex(Index))
        return;
    m_items.erase(size_t(Index));
    UpdateScrollBar();
    // Keeps the setListIndex call below from scrolling the view to the current item just because
    // another one was removed. That call raises the flag again when it is done.
    m_scrollOnListIndex = false;
    // With item 5 current, removing item 2 makes the same item number 4. Removing the current item
    // itself leaves none current. Both go through setListIndex, so ListIndexChange is raised even
    // in the first case, where the item stays the same.
    if (Index < m_listIndex)
        setListIndex(m_listIndex - 1);
    else if (Index == m_listIndex)
        setListIndex(-1);
    // At least one row now lies below the last item. Such a row has no item to paint over it, so
    // its old content is wiped first.
    if (ListCount() < m_visibleRows)
        clearSurface();
    drawBorder();
    paintSurface();
}

void USListBox::Clear()
{
    // The bar is hidden and its range reset before the records go, so it does not keep a range
    // that belongs to them.
    if (m_bar) {
        m_bar->setVisible(false);
        m_bar->setMax(0);
        m_bar->setLargeChange(1);
    }
    m_barCurrentValue = 0;
    clearSurface();
    drawBorder();
    if (m_iScr)
        m_iScr->Move(0, 0, Width(), Height());
    m_items.clear(); // the memory goes with the items
    // The indexes are set directly and not through setListIndex, so clearing the list raises no
    // ListIndexChange.
    m_previousListIndex = -1;
    m_listIndex = -1;
    m_topIndex = -1;
}

int32_t USListBox::FindFirst(const QString& FindString, int32_t StartIndex, bool StartWith) const
{
    // An empty search text would be found in every item; here it matches none.
    if (FindString.isEmpty() || m_items.empty())
        return -1;
    // Prepared once for the whole scan instead of once for each item.
    const QStringMatcher matcher(FindString, Qt::CaseInsensitive);
    QString scratch;
    // A negative start means the first item, and a start past the end finds nothing because the
    // loop never runs.
    for (int32_t i = std::max(StartIndex, 0); i < ListCount(); ++i) {
        const QString& text = *textOf(m_items[size_t(i)].Item, scratch);
        // With StartWith set, the item's whole text must equal the search text, case included.
        // Without it, a match anywhere in any case will do: "AN" then finds "Banana".
        if (StartWith ? text == FindString : matcher.indexIn(text) >= 0)
            return i;
    }
    return -1;
}

void USListBox::Order()
{
    const int32_t n = ListCount();
    if (n <= 1)
        return;
    const bool descending = m_orderType == Descendent;
    // Marks stay with their places during the sort, so the current item's mark is taken off now;
    // it would otherwise end up on whichever item arrives there.
    if (m_selectMode == Single && m_listIndex >= 0)
        m_items[size_t(m_listIndex)].Selected = false;
    // The keys are read once and the Shell sort moves item numbers; the
    // items follow in one pass. The comparisons and moves are those of
    // sorting the items themselves, so the order is the same.
    std::vector<SortKey> keys;
    keys.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        keys.push_back(sortKey(m_items[size_t(i)].Item));
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // For 10 items h runs 1, 4, 13 and stops above the count. The passes below divide before use,
    // so they work with gaps 4 and 1.
    int32_t h = 0;
    while (h <= n)
        h = 3 * h + 1;
    // The gap sequence of the Shell sort: 1, 4, 13, 40 ... below the count.
    do {
        h /= 3;
        // An insertion sort over places h apart. Since i starts at h, the first look back at j - h
        // is in range, and the break keeps the later ones so.
        for (int32_t i = h; i < n; ++i) {
            const int32_t t = order[size_t(i)];
            int32_t j = i;
            // Ascending, an earlier item moves on only while it is greater, so equal ones stop the
            // search. Descending turns the whole test round, so it also passes equal ones: two
            // equal items change places. Changing this to a plain less-than would alter the order
            // of ties.
            while ((compareKeys(keys[size_t(order[size_t(j - h)])], keys[size_t(t)]) > 0) != descending) {
                order[size_t(j)] = order[size_t(j - h)];
                j -= h;
                if (j - h < 0)
                    break;
            }
            order[size_t(j)] = t;
        }
    } while (h != 1);
    // Place k takes item order[k]: each cycle of the permutation is walked
    // once, moving the items in place. The marks stay with their places
    // until they are cleared below, as the ListIndexChange of the way there
    // shows them.
    const auto moveInto = [](ListBoxItem& to, ListBoxItem&& from) {
        const bool mark = to.Selected; // a moved-from record keeps its mark
        to = std::move(from);
        to.Selected = mark;
    };
    // For order {2, 0, 1} the walk from place 0 sets item 0 aside, moves item 2 to place 0 and
    // item 1 to place 2, then puts item 0 into place 1. One spare record is enough however long
    // the cycle is.
    for (int32_t start = 0; start < n; ++start) {
        if (order[size_t(start)] == start)
            continue;
        ListBoxItem first = std::move(m_items[size_t(start)]);
        int32_t j = start;
        while (order[size_t(j)] != start) {
            const int32_t from = order[size_t(j)];
            moveInto(m_items[size_t(j)], std::move(m_items[size_t(from)]));
            // Marks the place as settled, so the outer loop skips it when it gets there.
            order[size_t(j)] = j;
            j = from;
        }
        moveInto(m_items[size_t(j)], std::move(first));
        order[size_t(j)] = j;
    }
    // Raises ListIndexChange with the items already in their new order. The handler may change the
    // list, so nothing after this call relies on the count taken at the start.
    setListIndex(-1);
    if (m_bar)
        m_bar->setValue(0);
    clearMarks(); // of the items there are now: a handler may have added or removed some
    paintSurface();
}

void USListBox::setListIndex(int32_t value)
{
    // In a list of 5, a value of 99 selects item 4 and -7 selects none. For an empty list both
    // bounds are -1.
    int32_t v = std::clamp(value, -1, std::max(-1, ListCount() - 1));
    // An open editor belongs to the row that was current, so it is closed while m_listIndex still
    // names that row.
    if (isEditing())
        closeEditor();
    if (v >= 0 && ListCount() != 0) {
        m_listIndex = v;
    } else {
        m_listIndex = -1;
        m_lastMouseY = -1;
    }
    // In Multiple mode the marks are independent of the current item and are left alone.
    if (m_selectMode == Single) {
        // The old mark is cleared before the new one is set, so choosing the same item again
        // leaves it marked. The index is checked because the list may have become shorter since it
        // was stored.
        if (validIndex(m_previousListIndex))
            m_items[size_t(m_previousListIndex)].Selected = false;
        if (m_listIndex >= 0)
            m_items[size_t(m_listIndex)].Selected = true;
    }
    PropertyChanged(QStringLiteral("ListIndex"));
    // The previous index still holds the old value here. If this call makes the bar move,
    // onBarChange sees the two differ and leaves the redraw to this method.
    Refresh();
    DrawListItem(m_previousListIndex);
    // From here on the two indexes agree, so a scroll started by bringIntoView does redraw the
    // rows. Moving this line below that call would leave the old rows standing after the scroll.
    m_previousListIndex = m_listIndex;
    DrawListItem(m_listIndex);
    DrawFocusFrame(m_listIndex);
    // The flag suppresses one scroll only and is raised again at once for the next change.
    if (m_scrollOnListIndex)
        bringIntoView();
    else
        m_scrollOnListIndex = true;
    // Last, so a handler finds the index, marks and view settled. It is raised even when the index
    // was set to the value it had.
    ListIndexChange.raise();
}

int32_t USListBox::CurrentItemData() const
{
    // Gives -1 when no item is current, whereas ItemData gives 0 for an index out of range.
    return validIndex(m_listIndex) ? m_items[size_t(m_listIndex)].ItemData : -1;
}

QString USListBox::CurrentItemTag() const
{
    return validIndex(m_listIndex) ? m_items[size_t(m_listIndex)].seldom().ItemTag : QString();
}

void USListBox::clearMarks()
{
    // Changes the records alone; the caller has to repaint.
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i].Selected = false;
}

int32_t USListBox::SelectedCount() const
{
    // Counts by walking all the items, so the cost grows with the list.
    int32_t count = 0;
    for (size_t i = 0; i < m_items.size(); ++i)
        count += m_items[i].Selected ? 1 : 0;
    return count;
}

void USListBox::setSelectMode(int32_t mode)
{
    m_selectMode = mode;
    PropertyChanged(QStringLiteral("SelectMode"));
    // Several marks may be left from Multiple mode, and Single allows one: with a current item,
    // all the others are taken off and it keeps the mark. At design time the mode is merely
    // stored.
    if (Ambient().UserMode && mode == Single && validIndex(m_listIndex)) {
        clearMarks();
        m_items[size_t(m_listIndex)].Selected = true;
        DrawListItem(m_listIndex);
        DrawFocusFrame(m_listIndex);
    }
    UpdateScrollBar();
    paintSurface();
}

void USListBox::setOrderType(int32_t type)
{
    // Stores the direction for the next call of Order; the items stay where they are.
    m_orderType = type;
    PropertyChanged(QStringLiteral("OrderType"));
}

void USListBox::SetUSImageList(plat::forms::Control* ImageListControl, const QVariant& Key)
{
    // A null pointer or a control of another kind leaves the present image list in place.
    auto* list = dynamic_cast<USImageList*>(ImageListControl);
    if (!list)
        return;
    m_imageList = list->ImageLists();
    m_imageListKey = Key;
    paintSurface();
}

// ---- Per item ----

template <typename F>
void USListBox::changeItem(int32_t Index, const char* name, F&& change)
{
    // The common path of the per-item setters: a bad index changes nothing and notifies no one.
    // For a good one the row is redrawn before the container hears of the change.
    if (!validIndex(Index))
        return;
    change(m_items[size_t(Index)]);
    DrawListItem(Index);
    PropertyChanged(QString::fromLatin1(name));
}

QVariant USListBox::Item(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].Item : QVariant();
}
void USListBox::setItem(int32_t Index, const QVariant& value)
{
    changeItem(Index, "Item", [&](ListBoxItem& r) { r.Item = value; });
}
int32_t USListBox::ItemData(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].ItemData : 0;
}
void USListBox::setItemData(int32_t Index, int32_t value)
{
    changeItem(Index, "ItemData", [&](ListBoxItem& r) { r.ItemData = value; });
}
int32_t USListBox::ItemIcon(int32_t Index) const
{
    // 0 is the answer for an index out of range; an item without an icon gives -1.
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemIcon : 0;
}
void USListBox::setItemIcon(int32_t Index, int32_t value)
{
    // An item whose seldom values are all defaults has no extras, so writing goes through
    // writableExtras while reading uses seldom().
    changeItem(Index, "ItemIcon", [&](ListBoxItem& r) { r.writableExtras().ItemIcon = value; });
}
int32_t USListBox::ItemIconSelected(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemIconSelected : 0;
}
void USListBox::setItemIconSelected(int32_t Index, int32_t value)
{
    changeItem(Index, "ItemIconSelected", [&](ListBoxItem& r) { r.writableExtras().ItemIconSelected = value; });
}
USListBox::OleColor USListBox::ItemForeColor(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemForeColor : 0;
}
void USListBox::setItemForeColor(int32_t Index, OleColor value)
{
    changeItem(Index, "ItemForeColor", [&](ListBoxItem& r) { r.writableExtras().ItemForeColor = value; });
}
bool USListBox::ItemEnabled(int32_t Index) const
{
    return validIndex(Index) && m_items[size_t(Index)].ItemEnabled;
}
void USListBox::setItemEnabled(int32_t Index, bool value)
{
    changeItem(Index, "ItemEnabled", [&](ListBoxItem& r) { r.ItemEnabled = value; });
}
QString USListBox::ItemToolTip(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemToolTip : QString();
}
void USListBox::setItemToolTip(int32_t Index, const QString& value)
{
    changeItem(Index, "ItemToolTip", [&](ListBoxItem& r) { r.writableExtras().ItemToolTip = value; });
}
USListBox::PictureRef USListBox::ItemMouseIcon(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemMouseIcon : PictureRef();
}
void USListBox::setItemMouseIcon(int32_t Index, const PictureRef& value)
{
    changeItem(Index, "ItemMouseIcon", [&](ListBoxItem& r) { r.writableExtras().ItemMouseIcon = value; });
}
bool USListBox::ItemSeparatorLine(int32_t Index) const
{
    return validIndex(Index) && m_items[size_t(Index)].ItemSeparatorLine;
}
void USListBox::setItemSeparatorLine(int32_t Index, bool value)
{
    changeItem(Index, "ItemSeparatorLine", [&](ListBoxItem& r) { r.ItemSeparatorLine = value; });
}
bool USListBox::ItemTextShadow(int32_t Index) const
{
    return validIndex(Index) && m_items[size_t(Index)].ItemTextShadow;
}
void USListBox::setItemTextShadow(int32_t Index, bool value)
{
    changeItem(Index, "ItemTextShadow", [&](ListBoxItem& r) { r.ItemTextShadow = value; });
}
QString USListBox::ItemTag(int32_t Index) const
{
    return validIndex(Index) ? m_items[size_t(Index)].seldom().ItemTag : QString();
}
void USListBox::setItemTag(int32_t Index, const QString& value)
{
    changeItem(Index, "ItemTag", [&](ListBoxItem& r) { r.writableExtras().ItemTag = value; });
}

bool USListBox::ItemSelected(int32_t Index) const
{
    return validIndex(Index) && m_items[size_t(Index)].Selected;
}

void USListBox::setItemSelected(int32_t Index, bool value)
{
    if (!validIndex(Index))
        return;
    // In Multiple mode just the mark changes and the current item stays. The row drawing covers
    // the focus frame, which is why it is drawn again for the current one.
    if (m_selectMode == Multiple) {
        m_items[size_t(Index)].Selected = value;
        PropertyChanged(QStringLiteral("ItemSelected"));
        DrawListItem(Index);
        if (Index == m_listIndex)
            DrawFocusFrame(Index);
    } else if (m_selectMode == Single && value) {
        // In Single mode marking an item means making it current, with all the events of that.
        // Unmarking is ignored here; setListIndex(-1) does it.
        setListIndex(Index);
    }
}

// ---- Scrolling ----

int32_t USListBox::barValue() const
{
    // Without a bar the list stands at its top, so the first row shows item 0.
    return m_bar ? m_bar->Value() : 0;
}

bool USListBox::barVisible() const
{
    return m_bar && m_bar->Visible();
}

int32_t USListBox::barWidth() const
{
    // The control's width is in twips and the rows are laid out in pixels, 15 to 1: 195 twips make
    // a bar of 13 pixels.
    return m_bar ? m_bar->Width() / 15 : 0;
}

void USListBox::UpdateScrollBar()
{
    if (!m_bar)
        return;
    // A list that fills the rows exactly needs no bar: with 8 visible rows it appears at the ninth
    // item.
    if (ListCount() > m_visibleRows) {
        // The narrowing and the repaint are needed only when the bar appears; with the bar already
        // there just the range below is brought up to date.
        if (!m_bar->Visible()) {
            m_bar->setVisible(true);
            m_bar->setLargeChange(m_bar->Max());
            SetRowRectsWidth(barWidth());
            paintSurface();
        }
    } else {
        m_bar->setVisible(false);
        SetRowRectsWidth(0);
    }
    // With 20 items and 8 rows the maximum is 12, the top row at which items 12 to 19 are on show.
    // For a list shorter than the view the difference is negative, and the large change is held at
    // the bar's minimum.
    const int32_t wanted = ListCount() - m_visibleRows;
    if (wanted != m_bar->Max())
        m_bar->setMaxAndLargeChange(wanted, std::max(wanted, m_bar->Min()));
}

void USListBox::onBarChange()
{
    // A report with the value already handled is dropped, so the events below stand for real
    // movement.
    if (!m_bar || m_bar->Value() == m_lastBarValue)
        return;
    m_lastBarValue = m_bar->Value();
    m_lastMouseY = -1;
    // The rows are about to move away under the editor, which would then sit over another item.
    if (isEditing())
        closeEditor();
    // The indexes differ only while setListIndex is at work, and that method draws the rows
    // itself.
    if (m_listIndex == m_previousListIndex)
        RedrawList();
    Scroll.raise();
    TopIndexChange.raise();
}

void USListBox::bringIntoView()
{
    if (!m_bar)
        return;
    // Scrolls no further than needed. With 8 rows from item 5 on, items 5 to 12 are on show: going
    // to 20 sets the top to 20 - 8 + 1 = 13, and going to 3 sets it to 3. An index of -1 meets
    // neither test and leaves the view as it is.
    const int32_t top = m_bar->Value();
    if (m_listIndex >= 0 && m_listIndex < top)
        m_bar->setValue(m_listIndex);
    else if (m_listIndex > top + m_visibleRows - 1)
        m_bar->setValue(m_listIndex - m_visibleRows + 1);
}

void USListBox::setTopIndex(int32_t value)
{
    // With 20 items and 8 rows the values 0 to 12 are accepted. Others leave the view alone,
    // though the container is still told of the property.
    if (value >= 0 && value <= ListCount() - m_visibleRows) {
        m_topIndex = value;
        if (m_bar)
            m_bar->setValue(value);
        TopIndexChange.raise();
    }
    PropertyChanged(QStringLiteral("TopIndex"));
}

void USListBox::Refresh()
{
    // The bar comes first: its appearing or going changes the width of the rows that are then
    // drawn.
    UpdateScrollBar();
    RedrawList();
}

void USListBox::IncreaseBarValue()
{
    if (m_bar && m_bar->Value() < m_bar->Max())
        m_bar->setValue(m_bar->Value() + 1);
    // Counts over the items and not over the bar's range: with 20 items and 8 rows the bar stops
    // at 12 and this count at 19.
    if (m_barCurrentValue < ListCount() - 1)
        ++m_barCurrentValue;
}

void USListBox::DecreaseBarValue()
{
    // Both values stop at 0 separately, so one may go on falling after the other has reached the
    // top.
    if (m_bar && m_bar->Value() >= 1)
        m_bar->setValue(m_bar->Value() - 1);
    if (m_barCurrentValue > 0)
        --m_barCurrentValue;
}

// ---- Properties ----

void USListBox::setTheme(int32_t theme)
{
    m_theme = theme;
    PropertyChanged(QStringLiteral("Theme"));
    ApplyTheme();
}


void USListBox::setAlignment(int32_t value)
{
    assignProperty(*this, m_alignment, value, "Alignment", [this] { paintSurface(); });
}

void USListBox::setBackColor(OleColor value)
{
    m_backColor = value;
    // The inner surface has a back colour of its own, which has to follow the property.
    if (m_iScr)
        m_iScr->surface().setBackColor(value);
    PropertyChanged(QStringLiteral("BackColor"));
    paintSurface();
}

void USListBox::setBackColorEvenRows(OleColor value)
{
    assignProperty(*this, m_backColorEvenRows, value, "BackColorEvenRows", [this] { paintSurface(); });
}

void USListBox::setBorderColor(OleColor value)
{
    // Stored and announced without a repaint, hence the empty function; the gradient and shadow
    // setters do the same.
    assignProperty(*this, m_borderColor, value, "BorderColor", [] {});
}

void USListBox::setBorderStyle(int32_t value)
{
    assignProperty(*this, m_borderStyle, value, "BorderStyle", [this] { RedrawList(); });
}

void USListBox::setEnabled(bool value)
{
    UserControl::setEnabled(value);
    // The bar and the inner surface are controls in their own right, so each has to be switched
    // along with the list.
    if (m_bar)
        m_bar->setEnabledProperty(value);
    if (m_iScr)
        m_iScr->setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
}

void USListBox::setFocus(bool value)
{
    assignProperty(*this, m_focus, value, "Focus", [this, value] {
        // Turning the frame on draws it over the current row; turning it off redraws the row
        // without it.
        if (value)
            DrawFocusFrame(m_listIndex);
        else
            DrawListItem(m_listIndex);
    });
}

void USListBox::setFont(const FontRef& font)
{
    // A null font is ignored entirely: the old one stays and no notification goes out.
    if (!font)
        return;
    UserControl::setFont(font);
    if (m_iScr)
        m_iScr->surface().setFont(font);
    PropertyChanged(QStringLiteral("Font"));
    paintSurface();
}

void USListBox::setForeColor(OleColor value)
{
    assignProperty(*this, m_foreColor, value, "ForeColor", [this, value] {
        if (m_iScr)
            m_iScr->surface().setForeColor(value);
        paintSurface();
    });
}

void USListBox::setForeColorSelected(OleColor value)
{
    assignProperty(*this, m_foreColorSelected, value, "ForeColorSelected", [this] { paintSurface(); });
}

void USListBox::setGradientMode(int32_t value)
{
    assignProperty(*this, m_gradientMode, value, "GradientMode", [] {});
}

void USListBox::setHoverSelection(bool value)
{
    assignProperty(*this, m_hoverSelection, value, "HoverSelection", [this] {
        DrawListItem(m_listIndex);
        DrawFocusFrame(m_listIndex);
    });
}

void USListBox::setItemHeight(int32_t value)
{
    assignProperty(*this, m_itemHeight, value, "ItemHeight", [this] {
        // The layout has to know the new height before anything is painted with it.
        layoutPass();
        paintSurface();
    });
}

void USListBox::setItemHeightAuto(bool value)
{
    assignProperty(*this, m_itemHeightAuto, value, "ItemHeightAuto", [this] {
        layoutPass();
        paintSurface();
    });
}

void USListBox::setItemOffset(int32_t value)
{
    assignProperty(*this, m_itemOffset, value, "ItemOffset", [this] {
        // The row rectangles are built anew, so the room for a visible bar has to be taken off
        // them again.
        BuildRowRects();
        if (barVisible())
            SetRowRectsWidth(barWidth());
        paintSurface();
    });
}

void USListBox::setItemSelectedBackColor(OleColor value)
{
    assignProperty(*this, m_itemSelectedBackColor, value, "ItemSelectedBackColor", [this] { paintSurface(); });
}

void USListBox::setItemSelectedBorderColor(OleColor value)
{
    assignProperty(*this, m_itemSelectedBorderColor, value, "ItemSelectedBorderColor", [] {});
}

void USListBox::setItemSelectedColor1(OleColor value)
{
    assignProperty(*this, m_itemSelectedColor1, value, "ItemSelectedColor1", [] {});
}

void USListBox::setItemSelectedColor2(OleColor value)
{
    assignProperty(*this, m_itemSelectedColor2, value, "ItemSelectedColor2", [] {});
}

void USListBox::setItemTextLeft(int32_t value)
{
    assignProperty(*this, m_itemTextLeft, value, "ItemTextLeft", [this] {
        BuildRowRects();
        if (barVisible())
            SetRowRectsWidth(barWidth());
        paintSurface();
    });
}

void USListBox::setListGradient(bool value)
{
    assignProperty(*this, m_listGradient, value, "ListGradient", [] {});
}

const USListBox::PictureRef& USListBox::MouseIcon() const
{
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const PictureRef none;
    return m_iScr ? m_iScr->MouseIcon() : none;
}

void USListBox::setMouseIcon(const PictureRef& icon)
{
    if (m_iScr)
        m_iScr->setMouseIcon(icon);
    PropertyChanged(QStringLiteral("MouseIcon"));
}

int16_t USListBox::MousePointer() const
{
    return m_iScr ? m_iScr->MousePointer() : int16_t(0);
}

void USListBox::setMousePointer(int32_t pointer)
{
    // A value beyond 16 bits is ignored and not cut down: 70000 would otherwise turn into 4464.
    // The notification goes out either way.
    if (m_iScr && pointer >= INT16_MIN && pointer <= INT16_MAX)
        m_iScr->setMousePointer(static_cast<int16_t>(pointer));
    PropertyChanged(QStringLiteral("MousePointer"));
}

void USListBox::setScrollBarWidth(int32_t value)
{
    // The width is held between 9 and half the control. With a scale width of 101, a request for
    // 60 gives nearbyint(50.5), which is 50 in the default rounding mode, as halves go to the even
    // number.
    const double half = ScaleWidth() * 0.5;
    if (value < 9)
        m_scrollBarWidth = 9;
    else if (half < value)
        m_scrollBarWidth = static_cast<int32_t>(std::nearbyint(half));
    else
        m_scrollBarWidth = value;
    PropertyChanged(QStringLiteral("ScrollBarWidth"));
    // Hidden first, so that UpdateScrollBar takes its branch for a bar that has just appeared and
    // sets the row widths again. For a bar still visible it would skip that.
    if (m_bar)
        m_bar->setVisible(false);
    UpdateScrollBar();
    layoutPass();
}

void USListBox::setSelectionPicture(const PictureRef& picture)
{
    assignProperty(*this, m_selectionPicture, picture, "SelectionPicture", [this] { paintSurface(); });
}

void USListBox::setShadowColor(OleColor value)
{
    assignProperty(*this, m_shadowColor, value, "ShadowColor", [] {});
}

void USListBox::setVisibleRows(int32_t value)
{
    // Only stores the number: neither the bar's range nor the row layout is worked out again here.
    assignProperty(*this, m_visibleRows, value, "VisibleRows", [] {});
}

void USListBox::setWordWrap(bool value)
{
    assignProperty(*this, m_wordWrap, value, "WordWrap", [this] { paintSurface(); });
}

// ---- Persistence ----

void USListBox::UserControl_InitProperties()
{
    const FontRef ambient = Ambient().Font;
    if (ambient) {
        UserControl::setFont(ambient);
        if (m_iScr)
            m_iScr->surface().setFont(ambient);
    }
    // These defaults are repeated in UserControl_ReadProperties and UserControl_WriteProperties. A
    // value equal to its default is not saved, so a default changed in one place and not the
    // others would make saved controls come back different.
    m_visibleRows = 8;
    m_alignment = 0;
    m_backColor = 0xFFFFFFu;
    m_backColorEvenRows = 0xFBFBFBu;
    m_borderColor = 0xDBC9BAu;
    m_borderStyle = 1;
    m_focus = true;
    m_foreColor = 0;
    m_foreColorSelected = 0;
    m_hoverSelection = false;
    m_itemHeight = 21;
    m_itemHeightAuto = false;
    m_itemOffset = 0;
    m_itemSelectedBackColor = 0xFFFFFFu;
    m_itemSelectedBorderColor = 0xEAB47Eu;
    m_itemSelectedColor1 = 0xFFFFFFu;
    m_itemSelectedColor2 = 0xFCEDDDu;
    m_itemTextLeft = 3;
    m_listGradient = true;
    m_orderType = 0;
    m_scrollBarWidth = 13;
    m_selectMode = 0;
    m_shadowColor = 0x80000015u;
    m_wordWrap = false;
    // A new instance keeps 0 here until it is next loaded or cleared.
    m_listIndex = 0;
    m_topIndex = 0;
    // Comes after the defaults, so the theme is applied on top of them and is not overwritten.
    setTheme(2);
}

void USListBox::UserControl_ReadProperties(const PropertyBag& PropBag)
{
    m_runMode = Ambient().UserMode;
    // Without a font from the container a standard one stands in. UserControl_WriteProperties has
    // to choose in the same way, as this is the default for a Font that was not saved.
    const FontRef ambient = Ambient().Font ? Ambient().Font : plat::forms::StdFont::create();
    if (m_iScr) {
        if (FontRef f = PropBag.readFont(QStringLiteral("Font"), ambient))
            m_iScr->surface().setFont(f);
        m_iScr->setMouseIcon(PropBag.readPicture(QStringLiteral("MouseIcon")));
    }
    m_selectionPicture = PropBag.readPicture(QStringLiteral("SelectionPicture"));
    if (FontRef f = PropBag.readFont(QStringLiteral("Font"), ambient))
        UserControl::setFont(f);
    if (m_iScr)
        m_iScr->setMousePointer(PropBag.readInteger(QStringLiteral("MousePointer"), 0));
    UserControl::setEnabled(PropBag.readBoolean(QStringLiteral("Enabled"), true));
    // The fields are filled directly and not through the setters, so loading sends no
    // notifications and repaints nothing half read. It also skips the setters' limits, such as the
    // one on the bar's width.
    m_alignment = PropBag.readLong(QStringLiteral("Alignment"), 0);
    m_backColor = PropBag.readColor(QStringLiteral("BackColor"), 0xFFFFFFu);
    m_backColorEvenRows = PropBag.readColor(QStringLiteral("BackColorEvenRows"), 0xFBFBFBu);
    m_borderColor = PropBag.readColor(QStringLiteral("BorderColor"), 0xDBC9BAu);
    m_borderStyle = PropBag.readLong(QStringLiteral("BorderStyle"), 1);
    m_focus = PropBag.readBoolean(QStringLiteral("Focus"), true);
    m_foreColor = PropBag.readColor(QStringLiteral("ForeColor"), 0);
    m_foreColorSelected = PropBag.readColor(QStringLiteral("ForeColorSelected"), 0);
    m_gradientMode = PropBag.readLong(QStringLiteral("GradientMode"), 0);
    m_hoverSelection = PropBag.readBoolean(QStringLiteral("HoverSelection"), false);
    m_itemHeight = PropBag.readLong(QStringLiteral("ItemHeight"), 21);
    m_itemHeightAuto = PropBag.readBoolean(QStringLiteral("ItemHeightAuto"), false);
    m_itemOffset = PropBag.readLong(QStringLiteral("ItemOffset"), 0);
    m_itemSelectedBackColor = PropBag.readColor(QStringLiteral("ItemSelectedBackColor"), 0xFFFFFFu);
    m_itemSelectedBorderColor = PropBag.readColor(QStringLiteral("ItemSelectedBorderColor"), 0xEAB47Eu);
    m_itemSelectedColor1 = PropBag.readColor(QStringLiteral("ItemSelectedColor1"), 0xFFFFFFu);
    m_itemSelectedColor2 = PropBag.readColor(QStringLiteral("ItemSelectedColor2"), 0xFCEDDDu);
    m_itemTextLeft = PropBag.readLong(QStringLiteral("ItemTextLeft"), 3);
    m_listGradient = PropBag.readBoolean(QStringLiteral("ListGradient"), true);
    m_orderType = PropBag.readLong(QStringLiteral("OrderType"), 0);
    m_scrollBarWidth = PropBag.readLong(QStringLiteral("ScrollBarWidth"), 13);
    m_selectMode = PropBag.readLong(QStringLiteral("SelectMode"), 0);
    m_shadowColor = PropBag.readColor(QStringLiteral("ShadowColor"), 0x80000015u);
    // Stored without ApplyTheme, unlike in UserControl_InitProperties, so the colours read above
    // stand as they were saved.
    m_theme = PropBag.readLong(QStringLiteral("Theme"), 2);
    m_visibleRows = PropBag.readLong(QStringLiteral("VisibleRows"), 8);
    m_wordWrap = PropBag.readBoolean(QStringLiteral("WordWrap"), false);
    // A loaded list starts with no current item, where a newly placed one starts at 0.
    m_listIndex = -1;
    m_topIndex = -1;
    subscribeMessages();
}

void USListBox::UserControl_WriteProperties(PropertyBag& PropBag) const
{
    const FontRef ambient = Ambient().Font ? Ambient().Font : plat::forms::StdFont::create();
    PropBag.WriteProperty(QStringLiteral("Alignment"), m_alignment, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("BackColor"), m_backColor, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("BackColorEvenRows"), m_backColorEvenRows, OleColor(0xFBFBFBu));
    PropBag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, OleColor(0xDBC9BAu));
    PropBag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int32_t(1));
    PropBag.WriteProperty(QStringLiteral("Enabled"), UserControl::Enabled(), true);
    PropBag.WriteProperty(QStringLiteral("Focus"), m_focus, true);
    PropBag.WriteProperty(QStringLiteral("Font"), UserControl::Font(), ambient);
    PropBag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("ForeColorSelected"), m_foreColorSelected, OleColor(0));
    PropBag.WriteProperty(QStringLiteral("GradientMode"), m_gradientMode, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("HoverSelection"), m_hoverSelection, false);
    PropBag.WriteProperty(QStringLiteral("ItemHeight"), m_itemHeight, int32_t(21));
    PropBag.WriteProperty(QStringLiteral("ItemHeightAuto"), m_itemHeightAuto, false);
    PropBag.WriteProperty(QStringLiteral("ItemOffset"), m_itemOffset, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("ItemSelectedBackColor"), m_itemSelectedBackColor, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("ItemSelectedBorderColor"), m_itemSelectedBorderColor, OleColor(0xEAB47Eu));
    PropBag.WriteProperty(QStringLiteral("ItemSelectedColor1"), m_itemSelectedColor1, OleColor(0xFFFFFFu));
    PropBag.WriteProperty(QStringLiteral("ItemSelectedColor2"), m_itemSelectedColor2, OleColor(0xFCEDDDu));
    PropBag.WriteProperty(QStringLiteral("ItemTextLeft"), m_itemTextLeft, int32_t(3));
    PropBag.WriteProperty(QStringLiteral("ListGradient"), m_listGradient, true);
    // The icon and the pointer are kept by the inner surface, so the getters are asked for them;
    // they answer with the defaults when there is no such surface.
    PropBag.WriteProperty(QStringLiteral("MouseIcon"), MouseIcon(), PictureRef());
    PropBag.WriteProperty(QStringLiteral("MousePointer"), MousePointer(), int16_t(0));
    PropBag.WriteProperty(QStringLiteral("OrderType"), m_orderType, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("ScrollBarWidth"), m_scrollBarWidth, int32_t(13));
    PropBag.WriteProperty(QStringLiteral("SelectionPicture"), m_selectionPicture, PictureRef());
    PropBag.WriteProperty(QStringLiteral("SelectMode"), m_selectMode, int32_t(0));
    PropBag.WriteProperty(QStringLiteral("ShadowColor"), m_shadowColor, OleColor(0x80000015u));
    PropBag.WriteProperty(QStringLiteral("Theme"), m_theme, int32_t(2));
    PropBag.WriteProperty(QStringLiteral("VisibleRows"), m_visibleRows, int32_t(8));
    PropBag.WriteProperty(QStringLiteral("WordWrap"), m_wordWrap, false);
}

} // namespace vellumark

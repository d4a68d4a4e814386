// Sorting: the row-order map is permuted by one or two columns; row
// records never move. Keys are computed once per sorted range.

#include <algorithm>
#include <bit>
#include <memory>
#include <numeric>
#include <utility>

#include <QHash>
#include <QTimeZone>

#include "platform/runtime/DateSerial.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vellumark {

namespace {

// Display order from the sorted positions: the row at range position
// idx[i] goes to place first + i.
void placeSorted(std::vector<int32_t>& order, int32_t first, const std::vector<int32_t>& idx)
{
    std::vector<int32_t> slice(order.begin() + first, order.begin() + first + static_cast<std::ptrdiff_t>(idx.size()));
    for (size_t i = 0; i < idx.size(); ++i)
        order[static_cast<size_t>(first) + i] = slice[static_cast<size_t>(idx[i])];
}

template <typename Key>
void sortByKeys(std::vector<int32_t>& order, int32_t first, std::vector<Key>&& keys, bool ascending)
{
    std::vector<int32_t> idx(keys.size());
    std::iota(idx.begin(), idx.end(), 0);
    if (ascending)
        std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) { return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)]; });
    else
        std::stable_sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) { return keys[static_cast<size_t>(b)] < keys[static_cast<size_t>(a)]; });
    placeSorted(order, first, idx);
}

// The stable sort of number keys by their bits: each double becomes an
// unsigned number in the same order (-0 taken as 0, the only two doubles
// that compare equal with other bits), turned over for a descending sort,
// so equal keys keep their order as in the comparison sort. Only the bits
// above those all keys share are counted, in as few passes as a count
// table of up to 2^16 entries allows: whole days in a range of years take
// one. A NaN key, which the comparison orders in its own way, takes the
// comparison sort.
bool radixSortByKeys(std::vector<int32_t>& order, int32_t first, const std::vector<double>& keys, bool ascending)
{
    const size_t n = keys.size();
    if (n == 0)
        return true;
    std::unique_ptr<uint64_t[]> bits(new uint64_t[n]);
    uint64_t low = ~uint64_t{0}, high = 0, differ = 0;
    for (size_t i = 0; i < n; ++i) {
        const double k = keys[i];
        if (k != k)
            return false;
        uint64_t b = std::bit_cast<uint64_t>(k + 0.0);
        b = b >> 63 ? ~b : b | (uint64_t{1} << 63);
        if (!ascending)
            b = ~b;
        bits[i] = b;
        low = std::min(low, b);
        high = std::max(high, b);
        differ |= b ^ bits[0];
    }
    if (differ == 0)
        return true; // all keys equal: the order stays
    // Every key agrees with the first below the lowest differing bit, so
    // the distance from the lowest key has that many zero bits at the foot.
    const int shift = std::countr_zero(differ);
    const int width = static_cast<int>(std::bit_width((high - low) >> shift));
    const int widest = std::clamp(static_cast<int>(std::bit_width(n)), 8, 16);
    const int passes = (width + widest - 1) / widest;
    const int digit = (width + passes - 1) / passes;
    const uint64_t mask = (uint64_t{1} << digit) - 1;
    for (size_t i = 0; i < n; ++i)
        bits[i] = (bits[i] - low) >> shift;
    std::vector<uint32_t> count(size_t{1} << digit);
    auto startsOf = [&] {
        uint32_t sum = 0;
        for (uint32_t& c : count)
            sum += std::exchange(c, sum);
    };
    if (passes == 1) {
        // Each row goes straight to its place.
        for (size_t i = 0; i < n; ++i)
            ++count[bits[i]];
        startsOf();
        const std::vector<int32_t> slice(order.begin() + first, order.begin() + first + static_cast<std::ptrdiff_t>(n));
        for (size_t i = 0; i < n; ++i)
            order[static_cast<size_t>(first) + count[bits[i]]++] = slice[i];
        return true;
    }
    struct Item {
        uint64_t value;
        int32_t at;
    };
    std::unique_ptr<Item[]> items(new Item[n]), spare(new Item[n]);
    for (size_t i = 0; i < n; ++i)
        items[i] = {bits[i], static_cast<int32_t>(i)};
    for (int pass = 0; pass < passes; ++pass) {
        const int at = pass * digit;
        std::fill(count.begin(), count.end(), 0);
        for (size_t i = 0; i < n; ++i)
            ++count[(items[i].value >> at) & mask];
        startsOf();
        for (size_t i = 0; i < n; ++i)
            spare[count[(items[i].value >> at) & mask]++] = items[i];
        items.swap(spare);
    }
    std::vector<int32_t> idx(n);
    for (size_t i = 0; i < n; ++i)
        idx[i] = items[i].at;
    placeSorted(order, first, idx);
    return true;
}

// DateSortKey over the cells of a sorted range. A plain date text (three
// runs of digits) is read straight; its key is the day count where every
// local midnight exists (a time zone that never changed its offset), and
// else the key DateSortKey makes of that day at midnight, made once a day.
class DateKeys {
public:
    explicit DateKeys(bool used)
    {
        if (!used || !plat::fastPaths())
            return;
        m_plain = true;
        m_dayFirst = modMain::ShortDateDayFirst();
        const QTimeZone zone = QTimeZone::systemTimeZone();
        m_dayZero = plat::fromDateSerial(0)->date().toJulianDay();
        m_byDayCount = zone.isValid() && !zone.nextTransition(QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc())).atUtc.isValid();
    }
    double key(QStringView text)
    {
        qint64 day = 0;
        if (!m_plain || !modMain::ReadPlainDateDay(text, m_dayFirst, day))
            return USFlexGrid::DateSortKey(text.toString());
        if (m_byDayCount)
            return static_cast<double>(day - m_dayZero);
        auto known = m_dayKeys.find(day);
        if (known == m_dayKeys.end())
            known = m_dayKeys.insert(day, plat::toDateSerial(QDateTime(QDate::fromJulianDay(day), QTime(0, 0))));
        return known.value();
    }

private:
    bool m_plain = false, m_dayFirst = false, m_byDayCount = false;
    qint64 m_dayZero = 0; // day 0 of the serials, as toDateSerial counts from it
    QHash<qint64, double> m_dayKeys;
};

} // namespace

void USFlexGrid::Sort(int32_t vCol1, int32_t vCol1SortType, int32_t vCol2, int32_t vCol2SortType)
{
    if (m_inCustomSort || m_lastRow < 0)
        return;
    // An open edit is committed first; the host refusing it keeps the order.
    const std::weak_ptr<bool> sortAlive = m_alive;
    if (!UpdateCell(false) || ended(sortAlive))
        return;
    const int32_t before1 = m_sortColumn1, before2 = m_sortColumn2;
    int32_t sc1 = m_sortColumn1, sc2 = m_sortColumn2;
    if (vCol1 != -1)
        sc1 = vCol1;
    if (vCol2 != -1)
        sc2 = vCol2;
    if (sc1 == -1 && sc2 != -1) {
        sc1 = sc2;
        sc2 = -1;
    } else if (sc1 == sc2) {
        sc2 = -1;
    }
    // Stored and given columns alike are column numbers (the header click
    // stores the number of the column it hit): read again as display
    // positions they named another column once the columns were reordered.
    // A column that names no column sorts nothing.
    if (sc1 < 0 || sc1 > LastColIndex() || sc2 < -1 || sc2 > LastColIndex()) {
        m_sortColumn1 = before1;
        m_sortColumn2 = before2;
        return;
    }
    LockRedraw(false);
    m_sortColumn1 = sc1;
    m_sortColumn2 = sc2;

    int32_t& state = m_columns[static_cast<size_t>(sc1)].sortState;
    switch (vCol1SortType) {
    case -1:
        state = state == 0 ? 2 : state == 2 ? 1 : 0;
        break;
    case GRID_SORT_TYPE::SortNormal:
        state = 0;
        break;
    case GRID_SORT_TYPE::SortAscending:
        state = 2;
        break;
    case GRID_SORT_TYPE::SortDescending:
        state = 1;
        break;
    default:
        break;
    }
    const int32_t newState = state;
    if (sc2 != -1)
        m_columns[static_cast<size_t>(sc2)].sortState = vCol2SortType == -1 ? newState : vCol2SortType;

    const int32_t remembered = m_row >= 0 && m_row <= m_lastRow ? m_rowOrder[static_cast<size_t>(m_row)] : 0;
    // Before and after: a custom sort's handlers may let the loop run.
    ++m_rowOrderChanges;
    if (newState == 0) {
        std::iota(m_rowOrder.begin(), m_rowOrder.begin() + m_lastRow + 1, 0);
        m_sortColumn1 = -1;
        m_sortColumn2 = -1;
    } else {
        SortRange(0, m_lastRow, sc1, newState);
        SortBySecondColumn();
    }
    ++m_rowOrderChanges;
    for (int32_t p = 0; p <= m_lastRow; ++p) {
        if (m_rowOrder[static_cast<size_t>(p)] == remembered) {
            RowColSet(p, -1);
            break;
        }
    }
    LockRedraw(true);
    DrawGrid(m_redrawSetting);
    SortComplete.raise();
}

void USFlexGrid::SortRange(int32_t First, int32_t Last, int32_t Col, int32_t SortState)
{
    if (First >= Last || First < 0 || Last > m_lastRow || Col < 0 || Col > LastColIndex())
        return;
    const int16_t type = m_columns[static_cast<size_t>(Col)].dataType;
    if (type == GRID_DATA_TYPE::TypeCustom) {
        m_inCustomSort = true;
        QuickSortCustom(First, Last, Col, SortState);
        m_inCustomSort = false;
        return;
    }
    const bool ascending = SortState == 2;
    const size_t n = static_cast<size_t>(Last - First) + 1;
    auto textOf = [&](int32_t storedRow) { return m_rows[static_cast<size_t>(storedRow)].cells.text(static_cast<size_t>(Col)); };
    if (type == GRID_DATA_TYPE::TypeNumeric || type == GRID_DATA_TYPE::TypeDate || type == GRID_DATA_TYPE::TypeBoolean) {
        std::vector<double> keys(n);
        if (!keptSortKeys(First, Last, Col, type, keys)) {
            // A whole sort keeps its keys by stored row for the next one.
            const size_t stored = static_cast<size_t>(m_lastRow) + 1;
            const bool keep = plat::fastPaths() && type != GRID_DATA_TYPE::TypeBoolean && First == 0 && n == stored;
            std::vector<double> byStored;
            std::vector<uint8_t> seen;
            size_t distinct = 0;
            if (keep) {
                byStored.assign(stored, 0.0);
                seen.assign(stored, 0);
            }
            DateKeys dates(type == GRID_DATA_TYPE::TypeDate);
            forEachCell(First, Last, Col, [&](size_t i, int32_t storedRow) {
                const QStringView text = textOf(storedRow);
                if (type == GRID_DATA_TYPE::TypeNumeric) {
                    keys[i] = TextToNumber(text.toString());
                } else if (type == GRID_DATA_TYPE::TypeDate) {
                    keys[i] = dates.key(text);
                } else {
                    const GridRow& row = m_rows[static_cast<size_t>(storedRow)];
                    keys[i] = static_cast<size_t>(Col) < row.cells.size() && (cellRecord(row, Col, false).flags & GridCellFlag::Checked) ? -1 : 0;
                }
                if (keep && storedRow >= 0 && static_cast<size_t>(storedRow) < stored) {
                    byStored[static_cast<size_t>(storedRow)] = keys[i];
                    distinct += seen[static_cast<size_t>(storedRow)] == 0;
                    seen[static_cast<size_t>(storedRow)] = 1;
                }
            });
            if (keep)
                m_sortKeys.byStored.clear();
            if (keep && distinct == stored) {
                m_sortKeys.stamp = m_cellStamp;
                m_sortKeys.col = Col;
                m_sortKeys.type = type;
                m_sortKeys.locale = QLocale();
                m_sortKeys.zone = QTimeZone::systemTimeZoneId();
                m_sortKeys.byStored = std::move(byStored);
            }
        }
        if (!plat::fastPaths() || n < 256 || !radixSortByKeys(m_rowOrder, First, keys, ascending))
            sortByKeys(m_rowOrder, First, std::move(keys), ascending);
    } else {
        std::vector<QString> keys(n);
        forEachCell(First, Last, Col, [&](size_t i, int32_t storedRow) { keys[i] = UpperCodeUnits(textOf(storedRow).toString()); });
        sortByKeys(m_rowOrder, First, std::move(keys), ascending);
    }
}

bool USFlexGrid::SortKeyCache::readUnderTheseSettings() const
{
    return locale == QLocale() && zone == QTimeZone::systemTimeZoneId();
}

bool USFlexGrid::keptSortKeys(int32_t First, int32_t Last, int32_t Col, int16_t type, std::vector<double>& keys) const
{
    const SortKeyCache& kept = m_sortKeys;
    if (!plat::fastPaths() || kept.byStored.empty() || kept.stamp != m_cellStamp || kept.col != Col || kept.type != type ||
        kept.byStored.size() != static_cast<size_t>(m_lastRow) + 1 || !kept.readUnderTheseSettings())
        return false;
    const size_t n = static_cast<size_t>(Last - First) + 1;
    const int32_t* order = m_rowOrder.data() + First;
    for (size_t i = 0; i < n; ++i) {
        const int32_t s = order[i];
        if (s < 0 || static_cast<size_t>(s) >= kept.byStored.size())
            return false;
        keys[i] = kept.byStored[static_cast<size_t>(s)];
    }
    return true;
}

void USFlexGrid::keepSortKeysThrough(int32_t displayRow, int32_t col)
{
    SortKeyCache& kept = m_sortKeys;
    if (!plat::fastPaths() || kept.byStored.empty())
        return;
    if (col == kept.col) {
        // A key read under another locale or zone than the others' would
        // serve wrongly once they are back.
        const GridRow* row = std::as_const(*this).storedRow(displayRow);
        if (!row || static_cast<size_t>(col) >= m_columns.size() || m_columns[static_cast<size_t>(col)].dataType != kept.type ||
            !kept.readUnderTheseSettings())
            return;
        const size_t s = static_cast<size_t>(m_rowOrder[static_cast<size_t>(displayRow)]);
        if (s >= kept.byStored.size())
            return;
        const QStringView text = row->cells.text(static_cast<size_t>(col));
        if (kept.type == GRID_DATA_TYPE::TypeNumeric)
            kept.byStored[s] = TextToNumber(text.toString());
        else if (kept.type == GRID_DATA_TYPE::TypeDate)
            kept.byStored[s] = DateSortKey(text.toString());
        else
            return;
    }
    kept.stamp = m_cellStamp;
}

template <typename Read>
void USFlexGrid::forEachCell(int32_t First, int32_t Last, int32_t Col, Read&& read) const
{
    // Rows, their cells and the cells' texts were made in the order of
    // storage and lie in memory in it; after a sort, display order visits
    // them all over memory. A range of most rows is visited in the order of
    // storage, each read to its place in the range; a short range, or an
    // order that is no permutation, in display order.
    const size_t n = static_cast<size_t>(Last - First) + 1;
    const int32_t* visit = m_rowOrder.data() + First;
    std::vector<int32_t> placeOf, inStorageOrder;
    const size_t stored = std::min(m_rows.size(), static_cast<size_t>(m_lastRow) + 1);
    if (n >= 4096 && n * 2 >= stored) {
        placeOf.assign(stored, -1);
        size_t placed = 0;
        for (size_t i = 0; i < n; ++i) {
            const int32_t s = visit[i];
            if (s >= 0 && static_cast<size_t>(s) < stored && placeOf[static_cast<size_t>(s)] < 0) {
                placeOf[static_cast<size_t>(s)] = static_cast<int32_t>(i);
                ++placed;
            }
        }
        if (placed == n) {
            inStorageOrder.reserve(n);
            for (size_t s = 0; s < stored; ++s)
                if (placeOf[s] >= 0)
                    inStorageOrder.push_back(static_cast<int32_t>(s));
            visit = inStorageOrder.data();
        } else {
            placeOf.clear();
        }
    }
    // Each row, its cell and the cell's text are fetched ahead of their
    // reading, each from what the step before fetched.
    constexpr size_t kFar = 24, kNear = 16, kNearest = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kFar < n)
            __builtin_prefetch(&m_rows[static_cast<size_t>(visit[i + kFar])].cells);
        if (i + kNear < n)
            __builtin_prefetch(m_rows[static_cast<size_t>(visit[i + kNear])].cells.storage());
        if (i + kNearest < n) {
            // A short text may cross into the next cache line.
            const QStringView text = m_rows[static_cast<size_t>(visit[i + kNearest])].cells.text(static_cast<size_t>(Col));
            __builtin_prefetch(text.utf16());
            __builtin_prefetch(text.utf16() + text.size());
        }
        const int32_t s = visit[i];
        read(placeOf.empty() ? i : static_cast<size_t>(placeOf[static_cast<size_t>(s)]), s);
    }
}

void USFlexGrid::QuickSortCustom(int32_t First, int32_t Last, int32_t Col, int32_t SortState)
{
    auto text = [&](int32_t position) { return textAt(position, Col); };
    // Each partition recurses into its smaller side and loops on the
    // larger, so the depth stays logarithmic whatever the handler answers.
    while (First < Last) {
        const int32_t mid = static_cast<int32_t>(plat::roundHalfEven((static_cast<double>(First) + Last) / 2));
        std::swap(m_rowOrder[static_cast<size_t>(First)], m_rowOrder[static_cast<size_t>(mid)]);
        int32_t boundary = First;
        for (int32_t a = First + 1; a <= Last; ++a) {
            bool ascending = SortState == 1;
            int32_t col = Col;
            QString value1 = text(a), value2 = text(First);
            bool swap = false;
            CustomSort.raise(ascending, col, value1, value2, swap);
            if (swap) {
                ++boundary;
                std::swap(m_rowOrder[static_cast<size_t>(boundary)], m_rowOrder[static_cast<size_t>(a)]);
            }
        }
        std::swap(m_rowOrder[static_cast<size_t>(First)], m_rowOrder[static_cast<size_t>(boundary)]);
        if (boundary - First < Last - boundary) {
            QuickSortCustom(First, boundary - 1, Col, SortState);
            First = boundary + 1;
        } else {
            QuickSortCustom(boundary + 1, Last, Col, SortState);
            Last = boundary - 1;
        }
    }
}

void USFlexGrid::SortBySecondColumn()
{
    if (m_sortColumn2 < 0 || m_sortColumn2 > LastColIndex() || m_sortColumn1 < 0 || m_sortColumn1 > LastColIndex())
        return;
    const int32_t state2 = m_columns[static_cast<size_t>(m_sortColumn2)].sortState;
    auto text = [&](int32_t position) { return textAt(position, m_sortColumn1); };
    int32_t start = 0;
    while (start <= m_lastRow) {
        int32_t end = start;
        const QString key = text(start);
        while (end + 1 <= m_lastRow && text(end + 1) == key)
            ++end;
        if (end > start)
            SortRange(start, end, m_sortColumn2, state2);
        start = end + 1;
    }
}

} // namespace vellumark

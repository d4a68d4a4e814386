// Row selection: a flag of each row record, so it travels with the row when
// sorting moves it. The gesture handlers, the commit and RowColSet change it
// through SelectRowRange and raise SelectionChanged themselves.

#include <algorithm>
#include <vector>

#include "platform/runtime/FastPaths.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

bool USFlexGrid::SelectRowRange(bool select, int32_t from, int32_t to)
{
    if (m_lastRow < 0)
        return false;
    from = from == -1 ? 0 : std::clamp(from, 0, m_lastRow);
    to = to == -1 ? m_lastRow : std::clamp(to, 0, m_lastRow);
    const int32_t step = from < to ? 1 : -1;
    bool changed = false;
    // All rows at once (a click, a sort) are the stored rows themselves when
    // the row-order map holds each once: they are walked in the order of
    // storage, where they lie in memory one after another.
    if (std::min(from, to) == 0 && std::max(from, to) == m_lastRow && m_lastRow >= 1024 && plat::fastPaths() &&
        static_cast<size_t>(m_lastRow) < m_rows.size() && static_cast<size_t>(m_lastRow) < m_rowOrder.size()) {
        const size_t n = static_cast<size_t>(m_lastRow) + 1;
        std::vector<uint64_t> seen((n + 63) / 64);
        bool once = true;
        for (size_t p = 0; p < n && once; ++p) {
            const int32_t s = m_rowOrder[p];
            const uint64_t bit = uint64_t{1} << (static_cast<uint32_t>(s) % 64);
            once = s >= 0 && static_cast<size_t>(s) < n && !(seen[static_cast<size_t>(s) / 64] & bit);
            if (once)
                seen[static_cast<size_t>(s) / 64] |= bit;
        }
        if (once) {
            for (size_t s = 0; s < n; ++s) {
                GridRow& row = m_rows[s];
                if (((row.flags & GridRowFlag::Selected) != 0) != select) {
                    row.flags = select ? static_cast<int16_t>(row.flags | GridRowFlag::Selected)
                                       : static_cast<int16_t>(row.flags & ~GridRowFlag::Selected);
                    changed = true;
                }
            }
            return changed;
        }
    }
    // After a sort the rows lie all over memory in display order: each is
    // fetched a few steps ahead.
    constexpr int32_t kAhead = 16;
    for (int32_t p = from;; p += step) {
        if (const GridRow* ahead = (to - p) * step > kAhead ? storedRow(p + kAhead * step) : nullptr)
            __builtin_prefetch(&ahead->flags);
        if (GridRow* row = storedRow(p); row && ((row->flags & GridRowFlag::Selected) != 0) != select) {
            row->flags = select ? static_cast<int16_t>(row->flags | GridRowFlag::Selected)
                                : static_cast<int16_t>(row->flags & ~GridRowFlag::Selected);
            changed = true;
        }
        if (p == to)
            break;
    }
    return changed;
}

void USFlexGrid::markRow(int32_t displayRow, int16_t bit, bool on)
{
    if (GridRow* row = storedRow(displayRow))
        row->flags = on ? static_cast<int16_t>(row->flags | bit) : static_cast<int16_t>(row->flags & ~bit);
}

void USFlexGrid::setMultiSelect(int32_t value)
{
    m_multiSelect = value;
    PropertyChanged(QStringLiteral("MultiSelect"));
    if (value != GRID_MULTISELECT::SingleSelect)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    SelectRowRange(false, -1, -1);
    RowColSet(-1, -1);
    if (!alive.expired())
        RequestRedraw();
}

void USFlexGrid::SelectAllRows()
{
    SelectRowRange(true, -1, -1);
    DrawGrid(m_painting);
}

void USFlexGrid::UnselectAllRows()
{
    SelectRowRange(false, -1, -1);
    DrawGrid(m_painting);
}

void USFlexGrid::SelectedClearAll()
{
    SelectRowRange(false, -1, -1);
}

int32_t USFlexGrid::SelectedCount() const
{
    int32_t n = 0;
    for (int32_t i = 0; i <= m_lastRow && static_cast<size_t>(i) < m_rows.size(); ++i)
        n += (m_rows[static_cast<size_t>(i)].flags & GridRowFlag::Selected) != 0;
    return n;
}

} // namespace vellumark

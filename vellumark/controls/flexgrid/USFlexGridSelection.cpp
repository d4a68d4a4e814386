// Row selection: a flag of each row record, so it travels with the row when
// sorting moves it. The gesture handlers, the commit and RowColSet change it
// through SelectRowRange and raise SelectionChanged themselves.

#include <algorithm>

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

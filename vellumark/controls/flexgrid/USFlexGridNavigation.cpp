// The current cell and how it moves: SetCurrentCell with its refusal of
// hidden and locked targets and its scrolling of the cell into view, and the
// next or previous row or column that may take the focus.

#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

// Turns a display position into its column through m_columnOrder. Both the position and the stored
// index are range-checked, so an order list that is shorter than the column list, or holds a stale
// index, gives nullptr instead of a read past the end.
const GridColumn* USFlexGrid::columnAtPosition(int32_t position) const
{
    if (position < 0 || position > LastColIndex() || static_cast<size_t>(position) >= m_columnOrder.size())
        return nullptr;
    const int32_t c = m_columnOrder[static_cast<size_t>(position)];
    return c >= 0 && c <= LastColIndex() ? &m_columns[static_cast<size_t>(c)] : nullptr;
}

bool USFlexGrid::columnTakesFocus(int32_t position) const
{
    const GridColumn* c = columnAtPosition(position);
    return c && c->visible && !c->locked;
}

// Moves the current cell to a row index and a column display position. A locked, unchanged or
// nonexistent target returns false with no event. With select off only the scrolling is done, and
// m_row and m_col stay as they are.
bool USFlexGrid::SetCurrentCell(int32_t row, int32_t col, bool scroll, bool select)
{
    if (RowLocked(row))
        return false;
    // Column -1 keeps the current column.
    if ((col == m_col || col == -1) && row == m_row)
        return false;
    // A row or column that does not exist ends the move.
    if ((row != -1 && !storedRow(row)) || (col != -1 && !columnAtPosition(col)))
        return false;
    // A hidden or locked column cancels just the column half of the move: the current column
    // stands in, the flag records the refusal, and the row half still goes ahead. The row test
    // below works the same way.
    if (col != -1 && !columnTakesFocus(col)) {
        col = m_col;
        m_colMoveRefused = true;
    }
    if (row != -1 && !storedRow(row)->visible) {
        row = m_row;
        m_rowMoveRefused = true;
    }
    // Handlers of the events below may destroy the grid. The weak pointer lives on the stack, so
    // it can be tested afterwards without touching a member.
    const std::weak_ptr<bool> alive = m_alive;
    if (select) {
        if (col != -1) // -1: the whole row; the current column stays
            m_col = col;
        m_row = row;
        RowColChanged.raise();
        if (alive.expired())
            return false;
    }
    if (scroll) {
        if (const GridColumn* column = col != -1 ? columnAtPosition(col) : nullptr) {
            plat::RECT extent{};
            GetColumnExtent(col, extent);
            const int32_t numbers = plat::roundToInt32Saturated(m_rowNumberWidth);
            // The column starts left of the data area, under or beyond the row numbers.
            if (extent.left - numbers < 0) {
                // Left until the column starts inside the data area (past its edge).
                for (int32_t n = GetScrollValue(0) - GetScrollMin(0) + 1; n > 0 && extent.left - numbers <= 0; --n) {
                    SetScrollValue(0, GetScrollValue(0) - 1);
                    GetColumnExtent(col, extent);
                }
            } else {
                const float right = ScaleWidth();
                for (int32_t n = GetScrollMax(0) - GetScrollValue(0) + 1; n > 0 && right <= extent.left + column->widthPixels; --n) {
                    SetScrollValue(0, GetScrollValue(0) + 1);
                    GetColumnExtent(col, extent);
                }
            }
        }
        const int32_t v = GetScrollValue(1);
        // The vertical bar moves one line per call. With first row 10 and a page of 5, rows 10 to
        // 14 leave it alone, row 15 sets 11 and row 9 sets 9.
        if (row >= 0 && row < v)
            SetScrollValue(1, v - 1);
        else if (row > v + GetPageRowCount() - 1)
            SetScrollValue(1, v + 1);
        Scroll.raise();
        if (alive.expired())
            return false;
    }
    return true;
}

// Steps down by count until a row can be used, so count must be above zero. From row 3 with count
// 10 and last row 20 it tests 13, then passes the end and returns 20, whatever that row's state.
int32_t USFlexGrid::NextVisibleRow(int32_t count, bool skipLocked) const
{
    if (m_row == -1)
        return 0;
    int32_t r = m_row < m_lastRow ? m_row + count : m_row;
    if (r > m_lastRow)
        r = m_lastRow;
    for (;;) {
        const GridRow* row = storedRow(r);
        // With skipLocked set, a locked row does not block and can be returned.
        const bool blocked = !row || !row->visible || (!skipLocked && (row->flags & GridRowFlag::Locked));
        if (!blocked)
            return r;
        r += count;
        if (r > m_lastRow)
            return m_lastRow;
    }
}

int32_t USFlexGrid::PreviousVisibleRow(int32_t count, bool skipLocked) const
{
    if (m_row == -1)
        return 0;
    // The first step is held at row 0, so row 3 with count 10 tests row 0. Running off the top
    // later also yields 0, even if that row is blocked.
    int32_t r = m_row > 0 ? std::max(m_row - count, 0) : m_row;
    for (;;) {
        const GridRow* row = storedRow(r);
        const bool blocked = !row || !row->visible || (!skipLocked && (row->flags & GridRowFlag::Locked));
        if (!blocked)
            return r;
        r -= count;
        if (r < 0)
            return 0;
    }
}

int32_t USFlexGrid::NextVisibleCol(bool bFromEdge)
{
    const int32_t last = LastColIndex();
    // Works in display positions and wraps: from the last column, or from the edge, the search
    // starts at 0.
    const int32_t start = bFromEdge || m_col >= last ? 0 : m_col + 1;
    int32_t p = start;
    if (last >= 0 && !columnTakesFocus(start)) {
        // Round the columns once; back at the start, the start it is.
        do
            p = p >= last ? 0 : p + 1;
        while (p != start && !columnTakesFocus(p));
    }
    m_lastChosenCol = p;
    return p;
}

int32_t USFlexGrid::PreviousVisibleCol(bool bFromEdge)
{
    const int32_t last = LastColIndex();
    // Mirror of NextVisibleCol: from position 0 or from the edge it starts at the last column and
    // wraps downwards.
    const int32_t start = bFromEdge || m_col < 1 ? last : m_col - 1;
    int32_t p = start;
    if (last >= 0 && !columnTakesFocus(start)) {
        do
            p = p <= 0 ? last : p - 1;
        while (p != start && !columnTakesFocus(p));
    }
    m_lastChosenCol = p;
    return p;
}

int32_t USFlexGrid::MouseCol() const
{
    if (m_mouseColPosition == -1)
        return -1;
    if (LastColIndex() < 0)
        return 0;
    // Maps the display position under the mouse to a column index. Other negative positions become
    // huge as size_t and fall to -1.
    return static_cast<size_t>(m_mouseColPosition) < m_columnOrder.size() ? m_columnOrder[static_cast<size_t>(m_mouseColPosition)] : -1;
}

int32_t USFlexGrid::GetScrollMin(int32_t bar) const
{
    plat::SCROLLINFO info;
    return ReadScrollInfo(bar, info, plat::SIF_RANGE) ? info.nMin : 0;
}

} // namespace vellumark

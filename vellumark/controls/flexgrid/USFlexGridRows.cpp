// Rows: adding, clearing and removing them, the current cell and the
// per-row properties.

#include <algorithm>

#include "platform/forms/TextBox.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/imagelists/IImageList.h"

namespace vellumark {

// Adds a row from one string whose cells are separated by tabs. Empty pieces keep their place, so
// "a", tab, tab, "c" fills the first and third cell. An empty string gives a row of empty cells.
// The pieces point into vstrItem, so they must not be kept beyond this call. The result is that of
// addRow.
int32_t USFlexGrid::AddItem(const QString& vstrItem, int32_t vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked,
                            bool vbRowVisible, int32_t vRowData)
{
    // Split in place: the pieces are copied once, into their cells.
    CellTexts texts;
    if (!vstrItem.isEmpty())
        for (const QStringView piece : QStringView(vstrItem).tokenize(u'\t'))
            texts.append(piece);
    return addRow(texts, vRow, vbRowChecked, vbMarkAsNew, vbRowLocked, vbRowVisible, vRowData);
}

// The record goes behind the last stored row whatever vRow says; a position is expressed in
// m_rowOrder alone, which maps display rows to records. Returns the display row, or -1 if nothing
// was added.
int32_t USFlexGrid::addRow(const CellTexts& texts, int32_t vRow, bool vbRowChecked, bool vbMarkAsNew, bool vbRowLocked, bool vbRowVisible,
                           int32_t vRowData)
{
    // While a custom sort runs, the rows and their order must stay as they are, so adding,
    // clearing and removing are refused.
    if (m_inCustomSort)
        return -1;
    cellsTouched();
    // A row needs at least one cell, so a grid without columns gets one now, before the column
    // count is taken.
    if (LastColIndex() < 0)
        AddColumn();
    const int32_t upper = LastColIndex();
    const int32_t L = m_lastRow + 1;
    if (static_cast<size_t>(L) >= m_rows.size()) {
        // Makes room for the new row plus the spare ones. With one record in the array, L at 1 and
        // an increment of 10, the new size is 12. Both arrays are resized together, since a record
        // and its order entry share the same bounds.
        const size_t size = static_cast<size_t>(L) + static_cast<size_t>(std::max(m_cacheIncrement, 0)) + 1;
        m_rows.resize(size);
        m_rowOrder.resize(size, 0);
    }
    m_lastRow = L;
    int32_t result = L;
    // Inserting shifts the order entries, not the records. With three rows and vRow 1, the order
    // 0, 1, 2 becomes 0, 3, 1, 2 and the result is 1. A negative vRow, or one past the last row,
    // appends.
    if (vRow >= 0 && vRow < L) {
        ++m_rowOrderChanges;
        std::copy_backward(m_rowOrder.begin() + vRow, m_rowOrder.begin() + L, m_rowOrder.begin() + L + 1);
        m_rowOrder[static_cast<size_t>(vRow)] = L;
        result = vRow;
    } else {
        m_rowOrder[static_cast<size_t>(L)] = L;
    }

    GridRow& row = m_rows[static_cast<size_t>(L)];
    // The slot may be spare capacity, so it is reset before it is filled.
    row = GridRow{};
    row.height = m_defaultRowHeight;
    // Every new cell takes the grid's default look: one entry, found once.
    GridCellFormat look;
    look.backColor = static_cast<int32_t>(m_backColor);
    look.foreColor = static_cast<int32_t>(m_foreColor);
    look.fontName = m_font ? m_font->Name() : QString();
    const int32_t lookIndex = lookEntry(look);
    const size_t count = static_cast<size_t>(upper) + 1;
    // An entry counts the cells that use it: a row of four columns adds 4 at once, and forgetCells
    // takes the same number off. A negative index means that no entry was found, and then nothing
    // is counted.
    if (lookIndex >= 0)
        m_formats[static_cast<size_t>(lookIndex)].refCount += static_cast<int32_t>(count);
    row.look = static_cast<int16_t>(lookIndex);
    // The texts alone, one after the other; a Boolean cell's check mark
    // makes records of its row's cells.
    QVarLengthArray<QStringView, 32> cellTexts(static_cast<qsizetype>(count));
    bool withChecks = false;
    for (size_t c = 0; c < count; ++c) {
        // Missing texts become empty cells, and texts beyond the last column are dropped: five
        // pieces in three columns lose the last two.
        cellTexts[static_cast<qsizetype>(c)] = c < static_cast<size_t>(texts.size()) ? texts[static_cast<qsizetype>(c)] : QStringView();
        withChecks = withChecks || m_columns[c].dataType == GRID_DATA_TYPE::TypeBoolean;
    }
    row.cells = GridRowCells(std::span<const QStringView>(cellTexts.constData(), count));
    // A plain row keeps its texts as they are, and their conversion to numbers for the totals is
    // put off. m_pendingTotals counts the non-empty cells still waiting, and the row's flag tells
    // forgetCells which way to undo this.
    if (!withChecks && !row.cells.hasRecords()) {
        for (size_t c = 0; c < count; ++c)
            m_pendingTotals += !cellTexts[static_cast<qsizetype>(c)].isEmpty();
        row.totalsPending = true;
    } else {
        std::vector<GridCell>& cells = cellRecords(row);
        for (int32_t c = 0; c <= upper; ++c) {
            const GridColumn& column = m_columns[static_cast<size_t>(c)];
            GridCell& cell = cells[static_cast<size_t>(c)];
            cell.alignment = static_cast<int16_t>(column.alignment);
            cell.formatIndex = static_cast<int16_t>(lookIndex);
            cell.flags = column.flagsTemplate;
            // An empty cell keeps its column's flags and adds nothing to the total.
            if (cell.text.isEmpty())
                continue;
            if (column.dataType == GRID_DATA_TYPE::TypeBoolean) {
                // Any number other than 0 checks the cell, and the total receives the number
                // itself: "3" sets the check mark and adds 3.
                const double n = TextToNumber(cell.text);
                cell.flags = n != 0 ? static_cast<int16_t>(cell.flags | GridCellFlag::Checked)
                                    : static_cast<int16_t>(cell.flags & ~GridCellFlag::Checked);
                addToTotal(c, n);
            } else {
                addToTotalLater(cell);
            }
        }
    }
    GridRow& added = m_rows[static_cast<size_t>(L)];
    added.rowData = vRowData;
    if (vbRowChecked)
        added.flags |= GridRowFlag::Checked;
    if (vbRowLocked)
        added.flags |= GridRowFlag::Locked;
    if (vbMarkAsNew)
        added.flags |= GridRowFlag::Added;
    added.visible = vbRowVisible;
    // Needs the texts in their cells and takes the display row, not the record index L.
    if (m_allowWordWrap)
        FitRowHeight(result);
    RequestRedraw();
    // Raised after the row is complete, so a handler can read it. Nothing but the local result is
    // used afterwards.
    RowCountChanged.raise();
    return result;
}

// Removes all rows but keeps the columns and their order. The position fields go back to -1,
// meaning none, and painting is switched off; ClearEx shows how a caller turns it on again.
void USFlexGrid::Clear()
{
    if (m_inCustomSort)
        return;
    Cls();
    cellsTouched();
    ++m_rowOrderChanges;
    m_rows.clear();
    // One spare record and one order entry remain, so neither array is ever left empty here.
    // m_lastRow at -1 is what says that there are no rows.
    m_rows.resize(1);
    m_rowOrder.assign(1, 0);
    // The old entries can go with their use counts, because the rows that referred to them are
    // gone. For the same reason the pending count below is set to 0 instead of being worked off.
    m_formats.assign(1, GridCellFormat{});
    m_totals.assign(std::max<size_t>(m_columnOrder.size(), 1), 0.0);
    m_pendingTotals = 0;
    m_lastRow = -1;
    m_row = -1;
    m_col = -1;
    m_mouseRow = -1;
    m_sortColumn1 = -1;
    m_sortColumn2 = -1;
    m_painting = false;
    m_redrawSetting = false;
    // An open edit ends without a commit, its editor put away as Esc puts it.
    if (m_editPending)
        hideEditor();
    else if (m_txtEdit)
        m_txtEdit->setVisible(false);
    HideCellToolTip();
    m_editPending = false;
    m_cellsChanged = false;
    m_pressRow = m_pressedHeaderPos = m_hotHeaderPos = m_swapHeaderPos = m_dragHeaderPos = -1;
    m_resizeColPos = m_resizeRow = -1;
    stopAutoScroll();
    UpdateScrollBars(true);
    CalcLayoutMetrics();
}

// Removes the columns as well. The column order is cut to one entry before Clear runs, because
// Clear sizes the totals by it.
void USFlexGrid::ClearAll()
{
    if (m_inCustomSort)
        return;
    cellsTouched();
    m_columns.clear();
    m_totalLine.clear();
    m_formats.assign(1, GridCellFormat{});
    m_columnOrder.assign(1, 0);
    Clear();
}

void USFlexGrid::ClearEx(bool ForceFit)
{
    if (ListCount() <= 0)
        return;
    // Clear switches painting off by itself, so redraw is turned on explicitly afterwards, and the
    // columns are fitted to the empty grid after that.
    setRedraw(false);
    Clear();
    setRedraw(true);
    if (ForceFit)
        ColumnsForceFit();
}

void USFlexGrid::RemoveRow(int32_t vRow)
{
    if (m_inCustomSort)
        return;
    cellsTouched();
    // The address is resolved before use because callers may pass a placeholder: DeleteSelected
    // passes -1. The column is needed just to make the call.
    int32_t col = 0;
    if (!ResolveCellAddress(vRow, col))
        return;
    const int32_t s = m_rowOrder[static_cast<size_t>(vRow)];
    if (s < 0 || s > m_lastRow)
        return;
    ++m_rowOrderChanges;
    GridRow& removed = m_rows[static_cast<size_t>(s)];
    const bool wasSelected = (removed.flags & GridRowFlag::Selected) != 0;
    // Has to happen while the record still holds its cells; the move below overwrites it.
    forgetCells(removed);
    // The records close the gap; the one at the old end is spare capacity.
    for (int32_t i = s; i < m_lastRow; ++i)
        m_rows[static_cast<size_t>(i)] = std::move(m_rows[static_cast<size_t>(i) + 1]);
    m_rows[static_cast<size_t>(m_lastRow)] = GridRow{};
    // The order entry is taken out, then each entry above the removed record is lowered, as those
    // records moved down by one. From 2, 0, 3, 1, removing display row 1 takes out record 0,
    // leaves 2, 3, 1 and ends as 1, 2, 0.
    std::copy(m_rowOrder.begin() + vRow + 1, m_rowOrder.begin() + m_lastRow + 1, m_rowOrder.begin() + vRow);
    for (int32_t i = 0; i < m_lastRow; ++i)
        if (m_rowOrder[static_cast<size_t>(i)] > s)
            --m_rowOrder[static_cast<size_t>(i)];
    // Lowered after the loops above, which count with the old last row.
    --m_lastRow;

    const bool raiseSelection = settleAfterRemoval(wasSelected ? vRow : -1);
    if (m_lastRow >= 0 && vRow > m_lastRow)
        SetCurrentCell(m_row - 1, m_col, false, true);
    // An open edit follows its row, which moved up when a row above went; the
    // edit of the removed row itself has nowhere left to store its text.
    if (m_editPending) {
        if (vRow < m_editRow) {
            --m_editRow;
            PlaceEditor();
        } else if (vRow == m_editRow) {
            // Cancelling the edit can end the life of the grid. The weak reference is taken
            // beforehand, so the method can tell and return without touching a member.
            const std::weak_ptr<bool> alive = m_alive;
            CancelCellEdit();
            if (ended(alive))
                return;
        }
    }
    announceRemoval(raiseSelection);
}

// Undoes the bookkeeping of addRow for a row about to go: the use counts of its formats and its
// share of the totals. It must be called once per row, before the record is moved or reset.
void USFlexGrid::forgetCells(const GridRow& removed)
{
    if (!removed.cells.hasRecords()) {
        const size_t count = std::min(removed.cells.size(), m_columns.size());
        if (removed.look >= 0 && static_cast<size_t>(removed.look) < m_formats.size())
            m_formats[static_cast<size_t>(removed.look)].refCount -= static_cast<int32_t>(count);
        for (size_t c = 0; c < count; ++c) {
            const QStringView text = removed.cells.text(c);
            // A row still waiting for its totals was never added to them, so just the waiting
            // count goes down. Otherwise each text is converted and subtracted: a cell with "12.5"
            // takes 12.5 off its column.
            if (removed.totalsPending)
                m_pendingTotals -= !text.isEmpty();
            else if (!text.isEmpty())
                addToTotal(static_cast<int32_t>(c), -TextToNumber(text.toString()));
        }
        removed.totalsPending = false;
        return;
    }
    // With full records each cell names its own format, so the counts are lowered one by one.
    for (int32_t c = 0; c <= LastColIndex() && static_cast<size_t>(c) < removed.cells.size(); ++c) {
        const GridCell& cell = removed.cells.records()[static_cast<size_t>(c)];
        if (cell.formatIndex >= 0 && static_cast<size_t>(cell.formatIndex) < m_formats.size())
            --m_formats[static_cast<size_t>(cell.formatIndex)].refCount;
        dropFromTotal(cell, c);
    }
}

// Common end of both removal methods, called with m_lastRow already lowered. selectedAt is the
// display row where a selected row was removed, or -1. Returns true if the caller has to raise
// SelectionChanged.
bool USFlexGrid::settleAfterRemoval(int32_t selectedAt)
{
    if (m_lastRow < 0) {
        Clear();
        return false;
    }
    cellsTouched();
    // Trims when more spare records remain than the increment allows. With an increment of 10 and
    // m_lastRow at 4, an array of 16 is cut to 5, while one of 15 is left alone. The slack avoids
    // resizing at every removal.
    if (m_lastRow + m_cacheIncrement < static_cast<int32_t>(m_rows.size()) - 1) {
        m_rows.resize(static_cast<size_t>(m_lastRow) + 1);
        m_rowOrder.resize(static_cast<size_t>(m_lastRow) + 1);
    }
    if (selectedAt < 0)
        return false;
    if (m_multiSelect != GRID_MULTISELECT::SingleSelect)
        return true;
    // In single selection the row that moved into the gap takes over the selection, or the last
    // row if the gap was at the end. No event is raised for this.
    if (GridRow* next = storedRow(selectedAt > m_lastRow ? m_lastRow : selectedAt))
        next->flags |= GridRowFlag::Selected;
    return false;
}

void USFlexGrid::announceRemoval(bool raiseSelection)
{
    LockRedraw(true);
    RequestRedraw();
    // The handlers run when the rows, the selection and any open edit are settled. Both callers
    // end with this method, so nothing of theirs depends on what a handler does.
    if (raiseSelection)
        SelectionChanged.raise();
    RowCountChanged.raise();
}

// Removes several rows in one pass. The indices are display rows as they stand before the call, so
// the caller need not adjust them for each other. Duplicates and indices out of range are skipped:
// with four rows, 1, 1, 9 removes row 1 alone.
void USFlexGrid::RemoveRows(const std::vector<int32_t>& vRows)
{
    if (m_inCustomSort || m_lastRow < 0)
        return;
    cellsTouched();
    const int32_t count = m_lastRow + 1;
    // The same removals are marked twice, by display row and by record, because the order and the
    // records are compacted separately.
    std::vector<char> goneView(static_cast<size_t>(count), 0), goneStored(static_cast<size_t>(count), 0);
    int32_t removing = 0;
    for (const int32_t v : vRows) {
        if (v < 0 || v >= count || goneView[static_cast<size_t>(v)])
            continue;
        const int32_t s = m_rowOrder[static_cast<size_t>(v)];
        if (s < 0 || s >= count)
            continue;
        goneView[static_cast<size_t>(v)] = 1;
        goneStored[static_cast<size_t>(s)] = 1;
        ++removing;
    }
    if (removing == 0)
        return;
    ++m_rowOrderChanges;
    // The first removed row that was selected, by display index.
    int32_t selectedView = -1;
    // Looked up before anything moves, while the order entries still lead to the right records.
    for (int32_t v = 0; v < count && selectedView < 0; ++v)
        if (goneView[static_cast<size_t>(v)] && (m_rows[static_cast<size_t>(m_rowOrder[static_cast<size_t>(v)])].flags & GridRowFlag::Selected))
            selectedView = v;
    for (int32_t s = 0; s < count; ++s)
        if (goneStored[static_cast<size_t>(s)])
            forgetCells(m_rows[static_cast<size_t>(s)]);
    // The records close their gaps in one pass, and so do the display order's.
    std::vector<int32_t> moved(static_cast<size_t>(count), -1);
    int32_t kept = 0;
    for (int32_t s = 0; s < count; ++s) {
        if (goneStored[static_cast<size_t>(s)])
            continue;
        if (kept != s)
            m_rows[static_cast<size_t>(kept)] = std::move(m_rows[static_cast<size_t>(s)]);
        moved[static_cast<size_t>(s)] = kept++;
    }
    // The slots freed at the end become blank spare capacity.
    for (int32_t s = kept; s < count; ++s)
        m_rows[static_cast<size_t>(s)] = GridRow{};
    int32_t shown = 0;
    // Removed rows above a display index, for the rows that stay.
    auto removedBefore = [&](int32_t v) {
        int32_t n = 0;
        for (int32_t i = 0; i < v && i < count; ++i)
            n += goneView[static_cast<size_t>(i)];
        return n;
    };
    const bool editGone = m_editPending && m_editRow >= 0 && m_editRow < count && goneView[static_cast<size_t>(m_editRow)];
    const int32_t editShift = m_editPending ? removedBefore(m_editRow) : 0;
    // Translates the old position into the new numbering. If rows 2 and 4 go and 4 was the
    // selected one, the result is 3, where the row after it now stands.
    const int32_t selectedAt = selectedView >= 0 ? selectedView - removedBefore(selectedView) : -1;
    // The write position is at most the read position, so no entry is overwritten before it has
    // been read. Each kept entry is translated to its record's new index.
    for (int32_t v = 0; v < count; ++v)
        if (!goneView[static_cast<size_t>(v)])
            m_rowOrder[static_cast<size_t>(shown++)] = moved[static_cast<size_t>(m_rowOrder[static_cast<size_t>(v)])];
    m_lastRow = kept - 1;

    const bool raiseSelection = settleAfterRemoval(selectedAt);
    if (m_lastRow >= 0 && m_row > m_lastRow)
        SetCurrentCell(m_lastRow, m_col, false, true);
    // If all rows went, settleAfterRemoval has called Clear, which ended the edit, and this block
    // is skipped.
    if (m_editPending) {
        if (editGone) {
            const std::weak_ptr<bool> alive = m_alive;
            CancelCellEdit();
            if (ended(alive))
                return;
        } else if (editShift > 0) {
            m_editRow -= editShift;
            PlaceEditor();
        }
    }
    announceRemoval(raiseSelection);
}

void USFlexGrid::DeleteSelected()
{
    if (m_multiSelect == GRID_MULTISELECT::SingleSelect) {
        RemoveRow(-1);
        return;
    }
    LockRedraw(false);
    // The index stays put after a removal, because the next row has moved up into it. This relies
    // on settleAfterRemoval selecting no replacement in the multiple modes, or the loop would go
    // on to remove rows that were not selected.
    for (int32_t r = 0; r <= m_lastRow;) {
        if (RowSelected(r))
            RemoveRow(r);
        else
            ++r;
    }
    RowColSet(0, -1);
    LockRedraw(true);
    DrawGrid(m_painting);
}

int32_t USFlexGrid::FindUnlockedRow(bool backwards)
{
    // Starts at the next visible row and steps on while rows are locked. If the walk runs off
    // either end, it returns the row at that end, even though that row is locked as well.
    int32_t r = backwards ? PreviousVisibleRow(1, false) : NextVisibleRow(1, false);
    while (RowLocked(r)) {
        r += backwards ? -1 : 1;
        if (r < 0)
            return 0;
        if (r > m_lastRow)
            return m_lastRow;
    }
    return r;
}

// ------------------------------------------------------------ the current cell

void USFlexGrid::RowColSet(int32_t lNewRow, int32_t lNewCol)
{
    // A column of -1 asks for the row alone. Any other column must exist and be visible, checked
    // through the display order.
    bool columnOk = false;
    if (lNewCol == -1) {
        columnOk = true;
    } else if (lNewCol >= 0 && lNewCol <= LastColIndex()) {
        // The argument is a display position.
        const int32_t idx = static_cast<size_t>(lNewCol) < m_columnOrder.size() ? m_columnOrder[static_cast<size_t>(lNewCol)] : -1;
        if (idx >= 0 && idx <= LastColIndex() && m_columns[static_cast<size_t>(idx)].visible) {
            m_col = lNewCol;
            columnOk = true;
        }
    }
    int32_t col = 0;
    if (!ResolveCellAddress(lNewRow, col))
        return;
    const GridRow* row = storedRow(lNewRow);
    if (!row || !row->visible || !columnOk)
        return;
    bool changed = false, raise = false;
    // Moving to another row drops the old selection first, so that the new row can be selected
    // below. Staying on the same row leaves the selection as it is.
    if (lNewRow != m_row)
        changed = SelectRowRange(false, -1, -1);
    SetCurrentCell(lNewRow, lNewCol, false, true);
    // The event is due just when this call is what selects the row; it is raised at the very end,
    // after drawing.
    if (GridRow* r = storedRow(lNewRow); r && !(r->flags & GridRowFlag::Selected)) {
        r->flags |= GridRowFlag::Selected;
        changed = raise = true;
    }
    if (SetCurrentCell(lNewRow, lNewCol, true, true) || changed) {
        m_row = lNewRow;
        // Scrolls if the row lies outside the shown range, so moving within the view does not
        // shift it.
        if (lNewRow < m_rowFirstVisible || lNewRow > m_rowLastVisible)
            SetScrollValue(1, lNewRow);
        DrawGrid(m_painting);
    }
    if (raise)
        SelectionChanged.raise();
}

// ------------------------------------------------------------ per-row properties

const GridRow* USFlexGrid::resolvedRow(int32_t vRow) const
{
    // Shared lookup of the row properties: null if the address cannot be resolved. The getters
    // turn that into a neutral answer such as false, 0 or an empty string, and most setters do
    // nothing.
    int32_t col = 0;
    return ResolveCellAddress(vRow, col) ? storedRow(vRow) : nullptr;
}

GridRow* USFlexGrid::resolvedRow(int32_t vRow)
{
    // Reuses the const lookup, so there is one set of rules. The cast is valid because this
    // overload is called on a grid that is not const.
    return const_cast<GridRow*>(std::as_const(*this).resolvedRow(vRow));
}

bool USFlexGrid::rowFlag(int32_t vRow, int16_t bit) const
{
    const GridRow* row = resolvedRow(vRow);
    return row && (row->flags & bit);
}

void USFlexGrid::setRowFlag(int32_t vRow, int16_t bit, bool on)
{
    if (GridRow* row = resolvedRow(vRow))
        row->flags = on ? static_cast<int16_t>(row->flags | bit) : static_cast<int16_t>(row->flags & ~bit);
    DrawGrid(m_painting);
}

bool USFlexGrid::RowLocked(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    // Unlike the other getters this one answers true for a row that cannot be found, so callers
    // treat it as not to be touched. A refused row move makes all rows count as locked.
    if (!row || m_rowMoveRefused)
        return true;
    return (row->flags & GridRowFlag::Locked) != 0;
}

int32_t USFlexGrid::RowData(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    return row ? row->rowData : 0;
}

void USFlexGrid::setRowData(int32_t vRow, int32_t value)
{
    if (GridRow* row = resolvedRow(vRow))
        row->rowData = value;
}

QString USFlexGrid::RowTag(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    return row ? row->cells.tag().toString() : QString();
}

void USFlexGrid::setRowTag(int32_t vRow, const QString& value)
{
    if (GridRow* row = resolvedRow(vRow))
        row->cells.setTag(value);
}

int16_t USFlexGrid::RowGroupHeader(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    return row ? row->groupHeader : 0;
}

void USFlexGrid::setRowGroupHeader(int32_t vRow, int16_t value)
{
    if (GridRow* row = resolvedRow(vRow))
        row->groupHeader = value;
}

bool USFlexGrid::RowVisible(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    return row && row->visible;
}

void USFlexGrid::setRowVisible(int32_t vRow, bool value)
{
    GridRow* row = resolvedRow(vRow);
    if (!row || row->visible == value)
        return;
    row->visible = value;
    DrawGrid(m_painting);
}

float USFlexGrid::RowHeight(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    return row ? static_cast<float>(row->height) : 0;
}

void USFlexGrid::setRowHeight(int32_t vRow, double value)
{
    int32_t col = 0;
    if (!ResolveCellAddress(vRow, col))
        return;
    // -1 asks for the height that fits the texts. Other values are rounded, 20.4 to 20, and one
    // that does not fit an int32_t leaves the height unchanged.
    if (value == -1) {
        FitRowHeight(vRow);
    } else if (GridRow* row = storedRow(vRow)) {
        if (const auto h = plat::roundToInt32(value))
            row->height = *h;
    }
    DrawGrid(m_painting);
}

QVariant USFlexGrid::RowImage(int32_t vRow) const
{
    const GridRow* row = resolvedRow(vRow);
    if (!row)
        return {};
    // The sign tells how the image was set: 0 and above is a plain number, below 0 is the negated
    // position of a keyed image. A stored -3 looks up image 3 and returns its key.
    if (row->image >= 0)
        return row->image;
    if (!m_imageList)
        return {};
    // Compared in 64 bits first, because negating INT32_MIN would overflow; in that case image 0
    // is looked up instead.
    const auto image = m_imageList->ListImages(-static_cast<int64_t>(row->image) > INT32_MAX ? 0 : -row->image);
    return image ? QVariant(image->Key) : QVariant();
}

void USFlexGrid::setRowImage(int32_t vRow, const QVariant& value)
{
    GridRow* row = resolvedRow(vRow);
    if (!row)
        return;
    bool isNumber = false;
    const double n = value.isNull() ? 0 : value.toDouble(&isNumber);
    // A text that reads as a number counts as one, so "5" sets image 5 and is not looked up as a
    // key. Null gives 0.
    if (value.isNull() || isNumber) {
        const auto v = plat::roundToInt32(n);
        if (!v) {
            row->image = 0;
            return;
        }
        row->image = *v;
    } else {
        const auto image = m_imageList ? m_imageList->ListImages(value.toString()) : std::nullopt;
        if (!image) {
            row->image = 0;
            return;
        }
        // The negated position marks the image as set by key, see RowImage. The key itself is not
        // kept, so it is found again through the list.
        row->image = -image->Index;
    }
    DrawGrid(m_painting);
}

void USFlexGrid::setRowBackColor(int32_t vRow, int32_t value)
{
    // A row has no color of its own: the value goes into each of its cells, so columns added later
    // do not get it. The other row look setters below work the same way.
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellBackColor(vRow, c, value);
    DrawGrid(m_painting);
}

void USFlexGrid::setRowForeColor(int32_t vRow, int32_t value)
{
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellForeColor(vRow, c, value);
    RequestRedraw();
}

void USFlexGrid::setRowFontBold(int32_t vRow, bool value)
{
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellFontBold(vRow, c, value);
    RequestRedraw();
}

void USFlexGrid::setRowFontItalic(int32_t vRow, bool value)
{
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellFontItalic(vRow, c, value);
    RequestRedraw();
}

void USFlexGrid::setRowFontUnderline(int32_t vRow, bool value)
{
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellFontUnderline(vRow, c, value);
    RequestRedraw();
}

void USFlexGrid::setRowFontStrikethrough(int32_t vRow, bool value)
{
    for (int32_t c = 0; c <= LastColIndex(); ++c)
        setCellFontStrikethrough(vRow, c, value);
    RequestRedraw();
}

bool USFlexGrid::RowAdded(int32_t vRow) const
{
    // Goes straight to storedRow without resolving the address, unlike RowLocked and the other
    // getters above.
    const GridRow* row = storedRow(vRow);
    return row && (row->flags & GridRowFlag::Added);
}

bool USFlexGrid::RowChanged(int32_t vRow) const
{
    const GridRow* row = storedRow(vRow);
    return row && (row->flags & GridRowFlag::Changed);
}

void USFlexGrid::setRowCheckBoxes(bool value)
{
    m_rowCheckBoxes = value;
    PropertyChanged(QStringLiteral("CheckBoxes"));
    RequestRedraw();
}

int32_t USFlexGrid::CheckedCount() const
{
    int32_t n = 0;
    // Counts by record, so the display order does not matter and hidden rows are included. Spare
    // records behind m_lastRow are left out.
    for (int32_t s = 0; s <= m_lastRow && static_cast<size_t>(s) < m_rows.size(); ++s)
        if (m_rows[static_cast<size_t>(s)].flags & GridRowFlag::Checked)
            ++n;
    return n;
}

} // namespace vellumark

// Looking at the rows through the text of one column: FindItem, FilterOn,
// FilterOff.

#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vellumark {

// `search` is already upper-cased unless matchCase.
bool USFlexGrid::matches(const QString& cell, const QString& search, int32_t mode, bool matchCase) const
{
    const QString c = matchCase ? cell : UpperCodeUnits(cell);
    switch (mode) {
    case GRID_SEARCH_MODE::SearchEqual:
        return c == search;
    case GRID_SEARCH_MODE::SearchGreaterEqual:
        // Text order, not number order: "10" comes before "9".
        return QString::compare(c, search) >= 0;
    case GRID_SEARCH_MODE::SearchLike:
        return c.contains(search);
    case GRID_SEARCH_MODE::SearchNavigate:
        // Accepts a cell at or after the text that shares its first character: SM accepts SMITH
        // and STONE, but not SALT or TAYLOR. Both emptiness tests must come before the indexing by
        // 0.
        return !c.isEmpty() && QString::compare(c, search) >= 0 && !search.isEmpty() && c[0] == search[0];
    case GRID_SEARCH_MODE::SearchBeginsWith:
        return c.startsWith(search);
    case GRID_SEARCH_MODE::SearchEndsWith:
        return c.endsWith(search);
    // An unknown mode matches nothing, so FindItem returns -1 and FilterOn hides the rows it
    // visits.
    default:
        return false;
    }
}

int32_t USFlexGrid::FindItem(const QString& SearchText, int32_t SearchColumn, int32_t SearchMode, bool MatchCase, int32_t StartingRow) const
{
    if (m_lastRow < 0 || SearchText.isEmpty())
        return -1;
    // A start out of range means row 0, so going on from a hit with its row + 1 begins again at
    // the top after the last row.
    if (StartingRow < 0 || StartingRow > m_lastRow)
        StartingRow = 0;
    if (SearchColumn == -1)
        SearchColumn = m_searchColumn;
    if (SearchColumn < 0)
        return -1;
    const QString s = MatchCase ? SearchText : UpperCodeUnits(SearchText);
    for (int32_t r = StartingRow; r <= m_lastRow; ++r) {
        if (matches(textAt(r, SearchColumn), s, SearchMode, MatchCase))
            return r;
    }
    return -1;
}

// Only hides rows, so filters applied one after another narrow the view until FilterOff. Unlike
// FindItem it accepts an empty text, and a start out of range does nothing.
void USFlexGrid::FilterOn(const QString& FilterText, int32_t SearchColumn, int32_t SearchMode, bool MatchCase, int32_t StartingRow)
{
    if (m_lastRow < 0 || StartingRow < 0 || StartingRow > m_lastRow)
        return;
    LockRedraw(false);
    const QString s = MatchCase ? FilterText : UpperCodeUnits(FilterText);
    for (int32_t r = StartingRow; r <= m_lastRow; ++r) {
        if (!matches(textAt(r, SearchColumn), s, SearchMode, MatchCase))
            if (GridRow* row = storedRow(r))
                row->visible = false;
    }
    // A current row the filter hid is no longer current.
    if (const GridRow* current = storedRow(m_row); current && !current->visible)
        m_row = -1;
    LockRedraw(true);
    DrawGrid(m_painting, false);
}

// Shows rows whatever hid them, as it sets the one visible flag. A start past the end is held to
// the last row and so shows that row alone.
void USFlexGrid::FilterOff(int32_t StartingRow)
{
    if (m_lastRow < 0)
        return;
    if (StartingRow < 0)
        StartingRow = 0;
    if (StartingRow > m_lastRow)
        StartingRow = m_lastRow;
    LockRedraw(false);
    for (int32_t r = StartingRow; r <= m_lastRow; ++r)
        if (GridRow* row = storedRow(r))
            row->visible = true;
    LockRedraw(true);
    SetScrollValue(1, m_row);
    DrawGrid(m_painting, false);
}

} // namespace vellumark

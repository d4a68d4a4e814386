// The header band and the edges under the mouse: pressing, hovering and
// clicking headers (and sorting by a click), swapping or dragging a column
// to another place, resizing columns and rows, and the pointer over edges.

#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

namespace {
constexpr int16_t SizeWestEast = 9;
constexpr int16_t SizeNorthSouth = 7;

// Half the width of the band around an edge that arms it (open on both sides).
constexpr float EdgeReach = 4;

// A stored sort state (2 up, 1 down) as the sort type that keeps it.
int32_t sortTypeOfState(int32_t state)
{
    // Any state other than 2 or 1 counts as unsorted, so 0 gives SortNormal.
    return state == 2 ? GRID_SORT_TYPE::SortAscending : state == 1 ? GRID_SORT_TYPE::SortDescending : GRID_SORT_TYPE::SortNormal;
}
} // namespace

// One of the three settings is enough to let headers take presses. Column resizing is not among
// them: scanEdges judges it by AllowColumnResizing, so edges can be armed while headers themselves
// are inert.
bool USFlexGrid::headerGesturesOn() const
{
    const ViewSettings& v = *m_view;
    return v.AllowColumnSort || v.AllowColumnSwap || v.AllowColumnDrag;
}

// Remembers the display position pressed, which headerFeedback, moveHeader and headerRelease then
// work from. The position is -1 when the press hits no column, and then nothing is painted.
void USFlexGrid::headerPress(float X)
{
    // scanEdges shows the west-east pointer while a column edge is armed, so a press under that
    // pointer belongs to resizing and must not also count as a header press.
    if (!headerGesturesOn() || MousePointer() == SizeWestEast)
        return;
    m_pressedHeaderPos = ColumnFromX(X);
    if (m_pressedHeaderPos != -1) {
        DrawColumnHeader(m_mouseColPosition, 3, false, false);
        plat::forms::UserControl::Refresh();
    }
}

// Follows the pointer in two independent steps: the pressed header's look while a press is
// remembered, then the hover look, which needs AllowColumnHover and no button held.
void USFlexGrid::headerFeedback(int16_t Button, float Y)
{
    if (!headerGesturesOn())
        return;
    if (m_pressedHeaderPos != -1) {
        // Pressed while the pointer stays on it, normal once it leaves.
        if (m_mouseRow == -1 && m_mouseColPosition == m_pressedHeaderPos)
            DrawColumnHeader(m_mouseColPosition, 3, false, false);
        else
            DrawColumnHeader(m_pressedHeaderPos, 1, false, false);
        plat::forms::UserControl::Refresh();
    }
    if (Button != 0 || !m_view->AllowColumnHover)
        return;
    // Comparing with m_hotHeaderPos keeps moves inside one header from repainting the band. The
    // whole band is drawn in its normal look first, which takes the hover look off the header just
    // left.
    if (Y < m_metrics.HeaderBottom && m_mouseColPosition != m_hotHeaderPos) {
        DrawHeaders(false);
        DrawColumnHeader(m_mouseColPosition, 2, false, false);
        // DrawHeaders has just set m_hotHeaderPos to -1, so the new position must be stored after
        // that call, not before.
        m_hotHeaderPos = m_mouseColPosition;
        plat::forms::UserControl::Refresh();
    } else if (Y >= m_metrics.HeaderBottom && m_hotHeaderPos != -1) {
        // Leaving the band repaints it once: DrawHeaders resets m_hotHeaderPos to -1, so the next
        // move over the rows fails the test above.
        DrawHeaders(false);
        plat::forms::UserControl::Refresh();
    }
}

// Adds up widths or heights from the first one shown until an edge lies near the pointer, then
// arms that edge by storing its position or row and a reference. resizeColumnTo and resizeRowTo
// work from these values, and headerRelease reads them to end a resize.
void USFlexGrid::scanEdges(float X, float Y)
{
    const ViewSettings& v = *m_view;
    int16_t pointer = 0;
    // Only the edge under the pointer now is armed: nothing stays armed from
    // the header band when the pointer moves on to the rows.
    m_resizeColPos = -1;
    m_resizeRow = -1;
    if (m_mouseRow == -1 && v.AllowColumnResizing) {
        float e = static_cast<float>(plat::roundToInt32Saturated(m_rowNumberWidth));
        const int32_t scrolled = GetScrollValue(0);
        const GridColumn* first = columnAtPosition(0);
        // Starts where DrawHeaders starts. If the two skipped different columns, the edges summed
        // here would not match the headers painted.
        const int32_t start = GetScrollBarVisible(0) && first && !first->visible ? scrolled + 1 : 0;
        for (int32_t p = start; p <= LastColIndex(); ++p) {
            const GridColumn* c = columnAtPosition(p);
            // Scrolled-off columns take no room, but frozen ones still do. With a scroll value of
            // 5 and FreezeAtCol 1, positions 2 to 4 are skipped while 0, 1 and 5 onward add their
            // widths.
            if ((p < scrolled && p > v.FreezeAtCol) || !c || !c->visible)
                continue;
            e += c->widthPixels;
            // With the edge at 100, an X above 96 and below 104 arms it; 96 and 104 themselves do
            // not.
            if (e - EdgeReach < X && X < e + EdgeReach) {
                pointer = SizeWestEast;
                m_resizeColPos = p;
                // The reference is where a width of zero would put the pointer. A column 80 wide
                // caught at X 200 gives 120, so dragging to 215 makes resizeColumnTo compute 95.
                // Using X rather than the edge keeps the column from jumping when it is caught a
                // few pixels off.
                m_resizeColRef = plat::roundToInt32Saturated(X - c->widthPixels);
                break;
            }
        }
    } else if (m_mouseRow != -1 && v.AllowRowResizing) {
        float e = static_cast<float>(m_metrics.HeaderBottom);
        for (int32_t r = GetScrollValue(1); r <= m_lastRow; ++r) {
            const GridRow* row = storedRow(r);
            if (!row || !row->visible)
                continue;
            e += row->height;
            if (e - EdgeReach < Y && Y < e + EdgeReach) {
                // The edge belongs to the row above it.
                m_resizeRow = RowFromY(Y - 8);
                if (const GridRow* above = storedRow(m_resizeRow)) {
                    pointer = SizeNorthSouth;
                    m_resizeRowRef = plat::roundToInt32Saturated(Y - above->height);
                }
                break;
            }
        }
    }
    // The pointer is set only when it changes, since this scan ends here also when no edge was
    // found and the pointer returns to 0.
    if (MousePointer() != pointer)
        setMousePointer(pointer);
}

// Gives the armed row the height that follows from the reference stored by scanEdges, and
// repaints. A row no longer stored is left alone.
void USFlexGrid::resizeRowTo(float Y)
{
    GridRow* row = storedRow(m_resizeRow);
    if (!row)
        return;
    // The least height is a twips setting; rows are pixels.
    const int32_t least = plat::roundToInt32Saturated(m_minRowHeight / twipsPerPixelY());
    // A row 20 high caught at Y 150 has the reference 130, so Y 160 gives 30. Y 120 would give
    // -10, and the least height takes its place.
    row->height = std::max(plat::roundToInt32Saturated(Y - m_resizeRowRef), least);
    DrawGrid(m_painting);
}

// Applies the width while the edge is dragged, keeping the stored twips width and the pixel width
// in step. Painting and the event can both end the grid, so the alive mark is checked before
// members are touched again.
void USFlexGrid::resizeColumnTo(float X)
{
    const int32_t w = plat::roundToInt32Saturated(X - m_resizeColRef);
    const int32_t col = columnNumberAt(m_resizeColPos);
    // A width of 4 pixels or less is ignored rather than raised to a minimum, so the column keeps
    // the last width that passed and 5 is the narrowest a drag can reach.
    if (w <= 4 || col < 0)
        return;
    GridColumn& column = m_columns[static_cast<size_t>(col)];
    storeColumnWidth(column, ScaleX(static_cast<float>(w), plat::forms::ScaleMode::Pixels, plat::forms::ScaleMode::Twips));
    column.widthPixels = w;
    // Copied now because the column reference must not be read once painting has had the chance to
    // end the grid.
    const int16_t moveFlags = column.moveFlags;
    const std::weak_ptr<bool> alive = m_alive;
    DrawGrid(m_painting);
    if (alive.expired())
        return;
    ColumnSizeChanged.raise(col, moveFlags);
    // An open editor lies over a cell whose place or width may just have changed, so it is placed
    // again.
    if (!alive.expired() && m_editPending)
        PlaceEditor();
}

// Shifts the header being swapped or dragged along with the pointer. The first call with a pressed
// header just marks it as moving; later calls set its left. An open edit blocks the move.
void USFlexGrid::moveHeader(float X)
{
    if (m_editPending)
        return;
    // Swapping wins when both settings are on, so at most one of the two positions is started by a
    // gesture.
    int32_t* moving = m_view->AllowColumnSwap ? &m_swapHeaderPos : m_view->AllowColumnDrag ? &m_dragHeaderPos : nullptr;
    if (!moving)
        return;
    // Painting also puts each painted column's left back to its resting place. The shift below
    // therefore starts from there, and successive moves do not add up.
    DrawHeaders(true);
    if (m_pressedHeaderPos >= 0 && *moving == -1) {
        *moving = m_pressedHeaderPos; // the first move only starts it
    } else if (*moving != -1) {
        const int32_t col = columnNumberAt(*moving);
        if (col >= 0) {
            GridColumn& column = m_columns[static_cast<size_t>(col)];
            // The offset is the whole distance from the press: a left of 100, pressed at 130 with
            // the pointer now at 150, becomes 120.
            column.left = plat::roundToInt32Saturated(column.left - (m_pressX - X));
        }
    }
}

// Ends whichever gesture is under way, tested in the order swap, drag, resize, click. True means
// the release is dealt with here; false is returned when it falls on a row with no such gesture
// running. hitCol is a display position, not a column number.
bool USFlexGrid::headerRelease(int32_t hitCol, int32_t hitRow, int16_t Shift)
{
    const std::weak_ptr<bool> alive = m_alive;
    auto entry = [this](int32_t position) -> int32_t& { return m_columnOrder[static_cast<size_t>(position)]; };
    if (m_swapHeaderPos != -1) {
        // Dropping outside the columns changes nothing, yet the release still counts as handled.
        if (hitCol > -1 && columnAtPosition(hitCol) && columnAtPosition(m_swapHeaderPos)) {
            // The two columns trade places and the others stay: moving position 0 onto 2 turns the
            // order 0 1 2 3 into 2 1 0 3.
            std::swap(entry(m_swapHeaderPos), entry(hitCol));
            const int32_t from = m_swapHeaderPos;
            DrawGrid(m_painting);
            if (!alive.expired())
                ColumnOrderChanged.raise(hitCol, from);
        }
        return true;
    }
    if (m_dragHeaderPos != -1) {
        const int32_t from = m_dragHeaderPos;
        if (hitCol != -1 && hitCol != from && columnAtPosition(hitCol) && columnAtPosition(from)) {
            const auto begin = m_columnOrder.begin();
            // A drag shifts the columns between the two places by one. From the order 0 1 2 3 4,
            // dragging 3 to 1 gives 0 3 1 2 4, and dragging 1 to 3 gives 0 2 3 1 4.
            if (from > hitCol)
                std::rotate(begin + hitCol, begin + from, begin + from + 1);
            else
                std::rotate(begin + from, begin + from + 1, begin + hitCol + 1);
            RowColSet(-1, m_lastChosenCol);
            if (alive.expired())
                return true;
            DrawGrid(m_painting);
            if (!alive.expired())
                ColumnOrderChanged.raise(hitCol, from);
        }
        return true;
    }
    // The new size was applied during the move; the scroll bars are brought up to date here, once
    // the drag is over.
    if (m_resizeColPos != -1 || m_resizeRow != -1) {
        UpdateScrollBars(true);
        DrawGrid(m_painting);
        return true;
    }
    if (hitRow != -1)
        return false;
    const int32_t pressed = m_pressedHeaderPos;
    // Sorting needs the release on the header that was pressed, so sliding off a header before
    // letting go leaves the sort as it was.
    if (hitCol == pressed && pressed != -1) {
        const int32_t clicked = columnNumberAt(pressed);
        // Answers 0 for a number outside the columns, such as -1 when no sort column is set.
        auto stateOf = [this](int32_t c) { return c >= 0 && c <= LastColIndex() ? m_columns[static_cast<size_t>(c)].sortState : 0; };
        if (!m_view->AllowColumnSort) {
            DrawHeaders(false);
            plat::forms::UserControl::Refresh();
        } else {
            if ((Shift & plat::forms::vbCtrlMask) && m_sortColumn1 != -1) {
                // A second key under the first, whose direction stays.
                if (m_sortColumn2 != clicked && clicked >= 0)
                    m_columns[static_cast<size_t>(clicked)].sortState = 0;
                m_sortColumn2 = clicked;
                Sort(-1, sortTypeOfState(stateOf(m_sortColumn1)), -1, -1);
            } else {
                // A new first key starts unsorted and drops the second key. Clicking the present
                // first key again keeps the second, whose state is then passed on to Sort.
                if (m_sortColumn1 != clicked && clicked >= 0) {
                    m_columns[static_cast<size_t>(clicked)].sortState = 0;
                    m_sortColumn2 = -1;
                }
                m_sortColumn1 = clicked;
                if (m_sortColumn2 == -1)
                    Sort(-1, -1, -1, -1);
                else
                    Sort(-1, -1, -1, stateOf(m_sortColumn2));
            }
            if (alive.expired())
                return true;
            RowColSet(-1, pressed);
        }
    }
    // The host is told the column number, which stays the same when columns are moved, rather than
    // the display position.
    if (!alive.expired() && hitCol != -1)
        ColumnClick.raise(columnNumberAt(hitCol));
    return true;
}

} // namespace vellumark

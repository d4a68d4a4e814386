// The mouse below the header band: presses, moves and releases turned into
// cell clicks, check-box toggles, row selection, drag selection with its
// automatic scrolling, image and button clicks and the hand pointer; the
// hit tests that map a point to a display column and row.

#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/button/HandCursor.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

namespace {
// The pointer value used together with MouseIcon; SetHandPointer sets it only once an icon is
// loaded.
constexpr int16_t HandPointer = 99;
// The drag auto-scroll moves one row per tick of this timer.
constexpr plat::UINT_PTR AutoScrollTimerId = 0x6772;
// In milliseconds, so at most about 40 rows a second.
constexpr plat::UINT AutoScrollInterval = 25;
} // namespace

// ------------------------------------------------------------ hit tests

int32_t USFlexGrid::ColumnFromX(float x) const
{
    if (Cols() == 0)
        return 0;
    const int32_t scrolled = GetScrollValue(0);
    float e = 0;
    for (int32_t p = 0; p <= LastColIndex(); ++p) {
        const GridColumn* c = columnAtPosition(p);
        // Columns before the scroll position are off screen unless they are frozen, that is, at or
        // before FreezeAtCol.
        if ((p < scrolled && p > m_view->FreezeAtCol) || !c || !c->visible)
            continue;
        // From the column's left edge (without the row numbers) to 4 px past its right one.
        if (e < x && x <= m_rowNumberWidth + e + c->widthPixels + 4)
            return p;
        // The sum leaves out the row-number width, so neighbouring ranges overlap and the left
        // column wins. With row numbers of 30 and widths 50 and 60, x up to 84 is the first column
        // and x up to 144 the second.
        e += c->widthPixels;
    }
    return -1;
}

// Returns -1 for the header band and for the space below the last row. With the header ending at
// 26, rows of 17 and the bar at row 2, y = 43 is still row 2 and y = 44 is row 3.
int32_t USFlexGrid::RowFromY(float y) const
{
    if (m_lastRow == -1)
        return -1;
    const int32_t top = m_metrics.HeaderBottom;
    if (top > 0 && y <= top)
        return -1;
    int64_t bottom = std::max(top, 0);
    for (int32_t r = GetScrollValue(1); r <= m_lastRow; ++r) {
        const GridRow* row = storedRow(r);
        if (row && row->visible)
            bottom += row->height;
        if (y <= bottom)
            return r;
    }
    return -1;
}

// Walks upwards from the given row, adding heights, and returns the first row that no longer fits,
// or -1 if they fit all the way to row 0. With a header of 26, a height of 100 and rows of 20, row
// 10 gives 7: rows 8 to 10 fit.
int32_t USFlexGrid::PageStartRow(int32_t row) const
{
    int64_t bottom = m_metrics.HeaderBottom;
    for (int32_t r = std::min(row, m_lastRow); r >= 0; --r) {
        const GridRow* stored = storedRow(r);
        if (!stored || !stored->visible)
            continue;
        bottom += stored->height;
        if (bottom > ScaleHeight())
            return r;
    }
    return -1;
}

// ------------------------------------------------------------ hand pointer

void USFlexGrid::loadHandPointer()
{
    if (const plat::forms::PictureRef hand = handCursor())
        setMouseIcon(hand);
}

// Hiding resets whatever pointer is set, not just the hand, so callers must not hide while another
// pointer has to stay.
void USFlexGrid::SetHandPointer(bool show)
{
    if (show) {
        if (MouseIcon() && MousePointer() != HandPointer)
            setMousePointer(HandPointer);
    } else if (MousePointer() != 0) {
        setMousePointer(0);
    }
}

// The pointer itself is the only record that the cell under the mouse is a hand cell; the mouse-up
// handler relies on it for CellHandClick.
bool USFlexGrid::IsHandPointerShown() const
{
    return MousePointer() == HandPointer;
}

// Takes a display position and maps it through the column order. Null means no such cell or a
// format index out of range. The pointer leads into m_formats, so do not keep it across anything
// that may change that vector.
const GridCellFormat* USFlexGrid::cellFormatAt(int32_t row, int32_t position) const
{
    const GridColumn* column = columnAtPosition(position);
    const std::optional<GridCell> cell = column ? cellAt(row, m_columnOrder[static_cast<size_t>(position)], false) : std::nullopt;
    if (!cell || cell->formatIndex < 0 || static_cast<size_t>(cell->formatIndex) >= m_formats.size())
        return nullptr;
    return &m_formats[static_cast<size_t>(cell->formatIndex)];
}

// ------------------------------------------------------------ shared with the keys

int32_t USFlexGrid::columnNumberAt(int32_t position) const
{
    // The lookup must succeed before the order is indexed, since position may be -1. With the
    // order 2, 0, 1, position 0 gives column 2.
    return columnAtPosition(position) ? m_columnOrder[static_cast<size_t>(position)] : -1;
}

// Returns true only when the new value was stored. A locked row or column refuses the toggle
// before the host hears of it.
bool USFlexGrid::toggleBooleanCell(int32_t row, int32_t col)
{
    std::optional<GridCell> cell = cellAt(row, col, false);
    if (!cell || col < 0 || col > LastColIndex() || m_columns[static_cast<size_t>(col)].locked || RowLocked(row))
        return false;
    // A host handler may destroy the grid. The weak pointer outlives it on the stack, so it has to
    // be tested after each event before a member is touched.
    const std::weak_ptr<bool> alive = m_alive;
    bool cancel = false;
    BeforeEdit.raise(row, col, cancel);
    if (alive.expired() || cancel)
        return false;
    // The host sees the new value before anything changes, and keeps it out with Cancel.
    QString value = plat::CStr((cell = cellAt(row, col, false)) && !(cell->flags & GridCellFlag::Checked));
    AfterEdit.raise(row, col, value, cancel);
    // The handlers may have removed the row or column, so the cell is looked up again before the
    // store.
    if (alive.expired() || cancel || !cellAt(row, col, false))
        return false;
    storeCellText(row, col, value);
    return true;
}

// ------------------------------------------------------------ mouse down

void USFlexGrid::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const std::weak_ptr<bool> alive = m_alive;
    if (Button != 0) {
        HideCellToolTip();
        m_toolTipCancel = true;
        m_colMoveRefused = false;
        m_rowMoveRefused = false;
        m_lastShift = Shift;
        m_lastEditKey = 0;
        stopAutoScroll();
        const int32_t hitCol = ColumnFromX(X);
        // While a row is being resized that row counts as hit, wherever the pointer is.
        const int32_t hitRow = m_resizeRow != -1 ? m_resizeRow : RowFromY(Y);
        m_pressX = plat::roundToInt32Saturated(X);
        bool selectionChanged = false;
        const bool multi = m_multiSelect != GRID_MULTISELECT::SingleSelect;
        if (Button != plat::forms::vbLeftButton) {
            m_pressRow = hitRow;
            // Pressing another button on a row that is already part of a multiple selection keeps
            // that selection. Elsewhere the pressed row becomes the only one selected, provided
            // UpdateCell agrees.
            if (hitRow != -1 && !(rowFlag(hitRow, GridRowFlag::Selected) && multi) && UpdateCell(false)) {
                if (alive.expired())
                    return;
                SetCurrentCell(m_pressRow, hitCol, false, true);
                if (alive.expired())
                    return;
                selectionChanged = SelectRowRange(false, -1, -1);
                // The call stands left of the || on purpose: the other way round, a successful
                // clear would skip selecting the row.
                selectionChanged = SelectRowRange(true, m_pressRow, m_pressRow) || selectionChanged;
                DrawGrid(m_painting);
            }
        } else {
            const GridRow* pressed = storedRow(hitRow);
            // A press on a locked row ends here, before the capture and without a MouseDown event.
            if (hitRow != -1 && pressed && (pressed->flags & GridRowFlag::Locked)) {
                m_colMoveRefused = true;
                return;
            }
            m_pressRow = hitRow;
            // With the capture, moves keep coming when the pointer leaves the window; dragSelect
            // needs them to see a Y above or below the grid.
            if (hWnd())
                plat::SetCapture(static_cast<plat::HWND>(hWnd()));
            m_mouseButtonHeld = true;
            if (Y < m_metrics.HeaderBottom)
                headerPress(X);
            else if (m_pressRow >= 0)
                selectionChanged = cellPress(hitCol, Shift, X, Y);
        }
        if (alive.expired())
            return;
        // Raised only after cellPress has finished its own work, so the host sees the new
        // selection and current cell together.
        if (selectionChanged)
            SelectionChanged.raise();
        if (alive.expired())
            return;
    }
    MouseDown.raise(Button, Shift, X, Y);
}

// Works on m_pressRow, which the caller must have set. Returns true if the selection changed,
// leaving SelectionChanged to the caller; it returns false when the grid has gone.
bool USFlexGrid::cellPress(int32_t hitCol, int16_t& Shift, float X, float Y)
{
    const std::weak_ptr<bool> alive = m_alive;
    bool repaint = false, selectionChanged = false;
    const int32_t row = m_pressRow;
    if (UpdateCell(false) && !alive.expired() && storedRow(row)) {
        // The check-box zone is the first 15 pixels after the row numbers: with a width of 30, X
        // up to 45.
        if (m_rowCheckBoxes && X <= m_rowNumberWidth + 15) {
            // The row check box: no selection change, the current cell stays.
            m_mouseButtonHeld = false;
            markRow(row, GridRowFlag::Checked, !rowFlag(row, GridRowFlag::Checked));
            RowCheckedEvent.raise(row);
            if (alive.expired())
                return false;
            repaint = true;
        } else {
            const int32_t col = columnNumberAt(hitCol);
            if (col >= 0 && CanEditCells() && m_columns[static_cast<size_t>(col)].dataType == GRID_DATA_TYPE::TypeBoolean) {
                plat::RECT box{};
                GetCellContentRect(row, hitCol, GetRowTop(row, -1), box, 1);
                const int32_t size = m_metrics.CheckBoxSize;
                // Only a click inside the box toggles a Boolean cell; one beside it just selects.
                if (box.left <= X && X <= box.left + size && box.top <= Y && Y <= box.top + size) {
                    repaint = true;
                    toggleBooleanCell(row, col);
                    if (alive.expired() || !storedRow(row))
                        return false;
                }
            }
            const bool selected = rowFlag(row, GridRowFlag::Selected);
            const bool ctrl = (Shift & plat::forms::vbCtrlMask) != 0;
            if (m_multiSelect != GRID_MULTISELECT::SingleSelect) {
                // MultiLatch treats a plain click as if Ctrl were held: it flips this row and
                // leaves the others alone.
                if (ctrl || m_multiSelect == GRID_MULTISELECT::MultiLatch) {
                    markRow(row, GridRowFlag::Selected, !selected);
                    selectionChanged = true;
                } else if (Shift & plat::forms::vbShiftMask) {
                    // m_row is still the old current row here, because SetCurrentCell runs further
                    // down. With row 3 current, Shift and a click on row 7 select 3 to 7.
                    selectionChanged = SelectRowRange(false, -1, -1);
                    selectionChanged = SelectRowRange(true, m_row, row) || selectionChanged;
                } else {
                    SelectRowRange(false, -1, -1);
                    markRow(row, GridRowFlag::Selected, true);
                    selectionChanged = true;
                }
            } else if (ctrl || !selected) {
                // In single selection a plain click on the selected row changes nothing, while
                // Ctrl on it leaves no row selected.
                SelectRowRange(false, -1, -1);
                markRow(row, GridRowFlag::Selected, ctrl ? !selected : true);
                selectionChanged = true;
            }
            // SetCurrentCell comes first in the || so that it runs even when a repaint is already
            // due.
            repaint = SetCurrentCell(row, hitCol, false, true) || repaint;
            if (alive.expired())
                return false;
        }
        const GridColumn* column = columnAtPosition(hitCol);
        if (hitCol != -1 && column && (column->dataType == GRID_DATA_TYPE::TypeButton || repaint))
            DrawGrid(m_painting);
        if (alive.expired())
            return false;
    }
    if (alive.expired())
        return false;
    // The cell reported is the one stored by the last mouse move, not the arguments of this call.
    CellClick.raise(m_mouseRow, m_mouseColPosition, Shift);
    return selectionChanged && !alive.expired();
}

// ------------------------------------------------------------ mouse move

void USFlexGrid::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    m_colMoveRefused = false;
    if (m_scrolling || m_inPaint || !m_controlShown)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const int32_t hitCol = ColumnFromX(X);
    const int32_t hitRow = RowFromY(Y);
    // The tip is restarted only when the pointer enters another cell, not with each pixel.
    if (hitCol != m_mouseColPosition || hitRow != m_mouseRow) {
        HideCellToolTip();
        m_mouseColPosition = hitCol;
        m_mouseRow = hitRow;
        if (hitRow != -1)
            StartCellToolTip(hitRow, hitCol);
        else if (Y < m_metrics.HeaderBottom)
            m_toolTipCancel = true;
        if (alive.expired())
            return;
    }
    headerFeedback(Button, Y);
    if (Button == plat::forms::vbLeftButton) {
        // The resizes come first because they can be under way whatever row was pressed. After
        // that, a press that hit no row moves a header and one on a row drags the selection.
        if (m_resizeRow != -1)
            resizeRowTo(Y);
        else if (m_resizeColPos != -1)
            resizeColumnTo(X);
        else if (m_pressRow == -1)
            moveHeader(X);
        else
            dragSelect(Shift, Y);
        if (alive.expired())
            return;
    } else if (Button == 0) {
        scanEdges(X, Y);
    }
    // Left out during a resize, since SetHandPointer(false) would set the resize pointer back to
    // 0.
    if (m_mouseRow != -1 && m_resizeRow == -1 && m_resizeColPos == -1 && m_mouseColPosition >= 0) {
        const GridCellFormat* format = cellFormatAt(m_mouseRow, m_mouseColPosition);
        SetHandPointer(format && format->handPointer);
    }
    MouseMove.raise(Button, Shift, X, Y);
}

// Direction 1 scrolls up and 2 down. Inside the grid, only a drag without Shift, Ctrl or Alt
// selects.
void USFlexGrid::dragSelect(int16_t Shift, float Y)
{
    if (Y < 0 && m_mouseButtonHeld) {
        DragAutoScroll(1);
    } else if (Y > ScaleHeight() && m_mouseButtonHeld) {
        DragAutoScroll(2);
    } else if (Shift == 0 && m_mouseButtonHeld && m_mouseRow > -1) {
        if (m_autoScrollDir != 0) {
            // Back inside: the scrolling stops and this move selects nothing.
            stopAutoScroll();
            return;
        }
        // The range is rebuilt on each move, so rows drop out when the drag turns back: pressed on
        // 3, out to 7 and back to 5 leaves 3 to 5.
        SelectRowRange(false, -1, -1);
        if (m_multiSelect != GRID_MULTISELECT::SingleSelect)
            SelectRowRange(true, m_pressRow, m_mouseRow);
        else
            SelectRowRange(true, m_mouseRow, m_mouseRow);
        const std::weak_ptr<bool> alive = m_alive;
        if (SetCurrentCell(m_mouseRow, m_mouseColPosition, false, true) && !alive.expired()) {
            DrawGrid(m_painting);
            if (!alive.expired())
                SelectionChanged.raise();
        }
    }
}

// ------------------------------------------------------------ drag auto-scroll

void USFlexGrid::DragAutoScroll(int32_t direction)
{
    // One timer serves the whole gesture: a further move outside only steers it.
    if (m_autoScrollTimer && m_autoScrollDir == direction)
        return;
    m_autoScrollDir = direction;
    // The first step runs at once instead of waiting for a tick. If the bar is already at its end,
    // no timer is started.
    if (!autoScrollStep())
        return;
    const plat::HWND window = static_cast<plat::HWND>(hWnd());
    if (!m_autoScrollTimer && window) {
        const std::weak_ptr<bool> alive = m_alive;
        m_autoScrollTimer = plat::SetTimer(window, AutoScrollTimerId, AutoScrollInterval,
                                           [this, alive](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
                                               // Tested on both sides of the step: the grid may
                                               // have gone before the tick or during the events the
                                               // step raises, and stopAutoScroll touches members.
                                               if (!alive.expired() && !autoScrollStep() && !alive.expired())
                                                   stopAutoScroll();
                                           }) != 0;
    }
}

void USFlexGrid::stopAutoScroll()
{
    // Direction 0 also makes autoScrollStep return false, should a step still be asked for.
    m_autoScrollDir = 0;
    if (m_autoScrollTimer) {
        m_autoScrollTimer = false;
        plat::KillTimer(static_cast<plat::HWND>(hWnd()), AutoScrollTimerId);
    }
}

// Moves the bar by one visible row and extends or moves the selection with it. Returns false when
// there is nothing left to scroll or the grid has gone, which tells the timer to stop.
bool USFlexGrid::autoScrollStep()
{
    // The repaint pumps the queue; a tick that falls due inside waits for the next.
    if (m_inAutoScrollStep)
        return true;
    const int32_t direction = m_autoScrollDir;
    const int32_t position = GetScrollValue(1);
    if (direction == 1 ? position <= GetScrollMin(1) : direction == 2 ? position >= GetScrollMax(1) : true)
        return false;
    m_inAutoScrollStep = true;
    const std::weak_ptr<bool> alive = m_alive;
    const bool multi = m_multiSelect != GRID_MULTISELECT::SingleSelect;
    const int32_t page = GetPageRowCount();
    // The visible-row searches count from m_row, so it is set to the top row first.
    m_row = position;
    SetScrollValue(1, direction == 1 ? PreviousVisibleRow(1, false) : NextVisibleRow(1, false));
    // Read back from the bar, as the selection must follow the position it really took.
    const int32_t first = GetScrollValue(1);
    if (direction == 1) {
        if (multi) {
            // Scrolling up adds just the new top row to the selection; scrolling down selects the
            // whole page from the top row on.
            markRow(first, GridRowFlag::Selected, true);
        } else {
            m_row = first;
            SelectRowRange(false, -1, -1);
            SelectRowRange(true, m_row, m_row);
        }
    } else if (multi) {
        SelectRowRange(true, first, std::min(first + page, m_lastRow));
    } else {
        // The current row becomes the last one on the page, capped at the end: top row 10 and a
        // page of 16 would be row 25, but with 20 as the last row it is 20.
        m_row = std::min(first + page - 1, m_lastRow);
        SelectRowRange(false, -1, -1);
        SelectRowRange(true, m_row, m_row);
    }
    // The null entry stands for the repaint, giving the order RowColChanged, repaint,
    // SelectionChanged, Scroll, with one check for a destroyed grid after each.
    for (plat::forms::Event<>* e : {&RowColChanged, static_cast<plat::forms::Event<>*>(nullptr), &SelectionChanged, &Scroll}) {
        if (e)
            e->raise();
        else
            DrawGrid(m_painting);
        if (alive.expired())
            return false;
    }
    // Must be cleared on the normal way out, or each later tick would return early and the
    // scrolling would stand still.
    m_inAutoScrollStep = false;
    return true;
}

// ------------------------------------------------------------ mouse up

void USFlexGrid::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const std::weak_ptr<bool> alive = m_alive;
    if (Button == plat::forms::vbLeftButton) {
        plat::ReleaseCapture();
        const int32_t hitCol = ColumnFromX(X);
        const int32_t hitRow = RowFromY(Y);
        const GridRow* released = storedRow(hitRow);
        if (hitRow != -1 && released && (released->flags & GridRowFlag::Locked)) {
            m_colMoveRefused = true;
            SelectedClearAll();
            RowColSet(-1, -1);
            if (!alive.expired())
                ColumnClick.raise(columnNumberAt(hitCol));
            return;
        }
        // A true result means the header took the release, so the cell and column clicks are
        // skipped.
        if (!headerRelease(hitCol, hitRow, Shift)) {
            if (alive.expired())
                return;
            if (m_pressRow == -1) {
                DrawHeaders(false);
                plat::forms::UserControl::Refresh();
            } else if (IsValidCell(m_mouseRow, m_mouseColPosition)) {
                // Stored before cellRelease, whose events may lead the host to ask for it.
                m_lastChosenCol = m_mouseColPosition;
                cellRelease(X, Y);
                if (alive.expired())
                    return;
                ColumnClick.raise(columnNumberAt(m_mouseColPosition));
            }
        }
        if (alive.expired())
            return;
    }
    m_mouseButtonHeld = false;
    // This part runs for any button, not just the left one.
    if (m_mouseRow != -1 && m_mouseColPosition != -1) {
        const GridColumn* column = columnAtPosition(m_mouseColPosition);
        if (column && column->dataType == GRID_DATA_TYPE::TypeButton) {
            // The button is painted before its event, so a slow or closing handler does not leave
            // the old picture on screen.
            DrawGrid(m_painting);
            if (!alive.expired())
                CellButtonClick.raise(m_mouseRow, columnNumberAt(m_mouseColPosition));
            if (alive.expired())
                return;
        }
        // m_lastShift still holds the keys from the press here; it takes the release's value at
        // the very end.
        if (IsHandPointerShown())
            CellHandClick.raise(m_mouseRow, columnNumberAt(m_col), m_lastShift);
    } else if (m_pressRow == -1) {
        DrawGrid(m_painting);
    }
    if (alive.expired())
        return;
    // The drag state is cleared only now because the header release and the click events above run
    // while it still stands.
    m_pressedHeaderPos = m_swapHeaderPos = m_dragHeaderPos = m_resizeColPos = -1;
    stopAutoScroll();
    if (m_pressRow == -1) {
        DrawHeaders(false);
        if (Y < m_metrics.HeaderBottom)
            DrawColumnHeader(m_mouseColPosition, 2, false, false);
        plat::forms::UserControl::Refresh();
    }
    MouseUp.raise(Button, Shift, X, Y);
    if (!alive.expired())
        m_lastShift = Shift;
}

// Sorts out clicks on an image within the cell; the caller has checked that the mouse row and
// position are valid.
void USFlexGrid::cellRelease(float X, float Y)
{
    const int32_t col = columnNumberAt(m_mouseColPosition);
    const std::optional<GridCell> cell = cellAt(m_mouseRow, col, false);
    if (!cell)
        return;
    const GridCellFormat* format = cellFormatAt(m_mouseRow, m_mouseColPosition);
    auto inImage = [&] {
        plat::RECT r{};
        GetCellContentRect(m_mouseRow, m_mouseColPosition, GetRowTop(m_mouseRow, -1), r, 2);
        // Only the rectangle's top left corner is used; the size comes from the image list, so a
        // click beside a small image in a wide cell does not count.
        return r.left <= X && X <= r.left + m_metrics.ImageWidth && r.top <= Y && Y <= r.top + m_metrics.ImageHeight;
    };
    // A cell with its own image never reacts as an expand image, even when it wraps.
    if (format && format->image != 0) {
        if (inImage())
            CellImageClick.raise(m_mouseRow, col);
    } else if ((cell->flags & GridCellFlag::WordWrap) && m_allowWordWrap && m_expandRowImage > 0 && inImage()) {
        // The expand image flips the row between one line and its fitted height.
        const int32_t one = 2 * m_minVerticalOffset + m_metrics.HeaderTextHeight + 2;
        // With offset 1 and a text height of 13 one line is 17: a row of 17 is set to -1 and any
        // other height goes to 17.
        setRowHeight(m_row, RowHeight(m_mouseRow) == one ? -1 : one);
    }
}

// ------------------------------------------------------------ clicks

void USFlexGrid::UserControl_Click()
{
    if (m_mouseRow == -1)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    // The edit is toggled before Click is raised, so the host's handler already finds the editor
    // in its new state.
    if (!rowFlag(m_mouseRow, GridRowFlag::Locked) && (m_view->EditTrigger & GRID_EDIT_TRIGGER::OnMouseClick))
        ToggleCellEdit(false);
    // The press must have started on a row too, so a press in the header released over a cell is
    // no click.
    if (!alive.expired() && m_pressRow != -1)
        Click.raise();
}

// Also called for double clicks in the inner editor, where m_mouseRow still names the cell the
// mouse last moved over.
void USFlexGrid::UserControl_DblClick()
{
    const std::weak_ptr<bool> alive = m_alive;
    if (m_mouseRow == -1) {
        // A double click on a column edge in the header band fits the column to its contents.
        if (m_pressRow == -1 && m_view->AllowColumnResizing && MousePointer() == 9 && m_mouseColPosition >= 0)
            SetColumnWidthAutoSize(columnNumberAt(m_mouseColPosition));
        return;
    }
    if (!rowFlag(m_mouseRow, GridRowFlag::Locked) && (m_view->EditTrigger & GRID_EDIT_TRIGGER::OnMouseDblClick)) {
        // Set ahead of the toggle so that the value is in place while the edit starts.
        m_lastEditKey = 113;
        ToggleCellEdit(false);
    }
    if (!alive.expired() && m_pressRow != -1)
        DblClick.raise();
}

} // namespace vellumark

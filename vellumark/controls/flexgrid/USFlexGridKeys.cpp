// The keyboard: moving the current cell, paging, opening, committing and
// abandoning edits, inserting and deleting rows, toggling check boxes,
// selecting every row, and the type-ahead search of typed letters.
//
// The surface previews the keys of the editor, so a key code set to 0 here
// never reaches it; the host's KeyDown still sees the code as it arrived.

#include <algorithm>

#include "platform/forms/TextBox.h"
#include "platform/runtime/CharacterClasses.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

namespace {
// Letters typed closer together than this extend the search text.
constexpr plat::DWORD TypeAheadPause = 1000;
} // namespace

// Tells whether the caret stands at the start or the end of the editor's text, which lets Left,
// Right and Tab leave the cell instead of moving in the text. Without an editor the answer is
// false.
bool USFlexGrid::caretAtEdge(bool start) const
{
    if (!m_txtEdit)
        return false;
    return m_txtEdit->SelStart() == (start ? 0 : m_txtEdit->Text().size());
}

// Works in two stages. The switch only picks a target cell and sets flags for most keys, while the
// tail moves the current cell, updates the selection, repaints and raises the events. Host
// handlers may end the grid at many points, so gone() is asked after such calls and before members
// are used.
void USFlexGrid::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    const std::weak_ptr<bool> alive = m_alive;
    const int16_t arrived = KeyCode;
    int32_t targetRow = m_row;
    int32_t targetCol = m_col;
    // clearSelection lets the tail drop the old selection when the row changes; consumed makes the
    // tail act on the target and hides the key from the editor; selectionChanged defers that event
    // until after painting.
    bool clearSelection = true, repaint = false, selectionChanged = false, consumed = false;
    HideCellToolTip();
    m_rowMoveRefused = false;
    m_colMoveRefused = false;
    m_lastShift = Shift;
    // Matched by LockRedraw(true) after the switch. The returns in between are taken only when the
    // grid is gone, so a live grid reaches the second call; a new case must leave by break.
    LockRedraw(false);
    const ViewSettings& v = *m_view;
    const bool multi = m_multiSelect != GRID_MULTISELECT::SingleSelect;
    const int32_t colNumber = columnNumberAt(m_col);
    const GridColumn* column = columnAtPosition(m_col);
    // A host handler that ends the grid ends the key here.
    auto gone = [&] { return alive.expired(); };

    switch (arrived) {
    case plat::VK_RETURN:
    case plat::VK_ESCAPE:
        m_lastEditKey = arrived;
        clearSelection = false;
        if (v.EditTrigger & GRID_EDIT_TRIGGER::OnAnyKey) {
            consumed = true; // the character comes to the key-press handler
        } else if (arrived == plat::VK_ESCAPE) {
            CancelCellEdit();
            consumed = true;
        } else {
            // The key is consumed only if ToggleCellEdit succeeds; otherwise it goes on to the
            // editor unchanged.
            consumed = ToggleCellEdit(false);
        }
        break;
    case plat::VK_INSERT:
        m_lastEditKey = arrived;
        consumed = true;
        if (v.AllowInsert && !m_editPending) {
            bool cancel = false;
            BeforeInsert.raise(m_row, cancel);
            if (gone())
                return;
            if (!cancel) {
                // Without a current row the new one goes in at row 0.
                if (m_row == -1)
                    m_row = 0;
                AddItem(QString(), m_row, false, true, false, true, 0);
                if (gone())
                    return;
                // With m_row at 3 the item is added at 3, m_row becomes 4, and RowColSet is then
                // asked for row 3, the inserted one.
                ++m_row;
                RowColSet(m_row - 1, -1);
                if (gone())
                    return;
                AfterInsert.raise(m_row);
                if (gone())
                    return;
                repaint = true;
            }
        }
        break;
    case plat::VK_DELETE:
        // Leaving before consumed is set lets Delete reach an open editor, where it removes text.
        if (!v.AllowDelete || m_editPending)
            break;
        consumed = true;
        if (m_lastRow < 0)
            break;
        // FocusRectMode decides what Delete means: in mode 2 it empties the current cell, in other
        // modes it deletes the selected rows.
        if (v.FocusRectMode != 2 && m_row != -1) {
            bool cancel = false;
            BeforeDelete.raise(m_row, cancel);
            if (gone())
                return;
            if (!cancel) {
                DeleteSelected();
                if (gone())
                    return;
                AfterDelete.raise();
                if (gone())
                    return;
                repaint = true;
            }
        } else if (v.FocusRectMode == 2 && column && column->dataType != GRID_DATA_TYPE::TypeBoolean && !column->locked &&
                   !RowLocked(m_row)) {
            // The cell stays the one the host was told of, wherever its handlers move the current row.
            const int32_t row = m_row;
            bool cancel = false;
            // One cancel flag is passed through BeforeEdit and then BeforeDelete and is tested
            // only after both.
            BeforeEdit.raise(row, colNumber, cancel);
            if (gone())
                return;
            BeforeDelete.raise(row, cancel);
            if (gone())
                return;
            if (!cancel) {
                // The clear is an edit: the host sees the empty value first and may keep it out.
                QString value;
                AfterEdit.raise(row, colNumber, value, cancel);
                if (gone())
                    return;
                if (!cancel) {
                    storeCellText(row, colNumber, value);
                    AfterDelete.raise();
                    if (gone())
                        return;
                    repaint = true;
                }
            }
        }
        // The target was taken before the deletion. If row 4 was the last and is gone, m_lastRow
        // is 3 and the target becomes -1, so the tail does not select a row that no longer exists.
        if (targetRow > m_lastRow)
            targetRow = -1;
        break;
    case plat::VK_F2:
        // While F2 remains the last edit key, Left, Right and Tab stay with the editor even when
        // the caret is at the edge of the text.
        m_lastEditKey = plat::VK_F2;
        clearSelection = false;
        if (v.EditTrigger & GRID_EDIT_TRIGGER::OnF2Key)
            consumed = ToggleCellEdit(false);
        break;
    case plat::VK_SPACE:
        clearSelection = false;
        if (m_col == -1)
            break;
        // The first case that fits wins: row check boxes take Space before the hand pointer,
        // button cells and Boolean cells are looked at.
        if (m_rowCheckBoxes) {
            m_typeAheadBlocked = true;
            repaint = true;
            consumed = true;
            // A locked row keeps its check.
            if (!RowLocked(m_row)) {
                markRow(m_row, GridRowFlag::Checked, !rowFlag(m_row, GridRowFlag::Checked));
                RowCheckedEvent.raise(m_row);
            }
        } else if (IsHandPointerShown()) {
            CellHandClick.raise(m_mouseRow, colNumber, m_lastShift);
        } else if (column && column->dataType == GRID_DATA_TYPE::TypeButton) {
            CellButtonClick.raise(m_mouseRow, colNumber);
        } else if (column && column->dataType == GRID_DATA_TYPE::TypeBoolean && CanEditCells()) {
            repaint = true;
            consumed = toggleBooleanCell(m_row, colNumber);
        }
        if (gone())
            return;
        break;
    case 'A':
        clearSelection = false;
        // Select all only in Multi Latch.
        if ((Shift & plat::forms::vbCtrlMask) && (m_multiSelect & GRID_MULTISELECT::MultiLatch)) {
            // Keeps UserControl_KeyPress from starting a type-ahead search until UserControl_KeyUp
            // clears the mark.
            m_typeAheadBlocked = true;
            SelectRowRange(true, -1, -1);
            selectionChanged = repaint = consumed = true;
        }
        break;
    case 'C':
    case 'V':
        // Copy and paste are not handled here: the key stays unconsumed and goes on, with just the
        // type-ahead search held back.
        if (Shift & plat::forms::vbCtrlMask)
            m_typeAheadBlocked = true;
        break;
    case plat::VK_UP:
    case plat::VK_DOWN:
        m_lastEditKey = arrived;
        // Shift+arrow adds to the selection in Multi Standard only.
        if ((Shift & plat::forms::vbShiftMask) && (m_multiSelect & GRID_MULTISELECT::MultiStandard))
            clearSelection = false;
        // UpdateCell has to succeed before the row may change. If it fails, the key is not
        // consumed and the current cell stays.
        if (UpdateCell(false)) {
            if (gone())
                return;
            const int32_t t = FindUnlockedRow(arrived == plat::VK_UP);
            targetRow = t;
            // A row out of view needs scrolling. Without a vertical bar that cannot be done, so
            // the current row is kept.
            if (t != -1 && (t < m_rowFirstVisible || t > m_rowLastVisible)) {
                if (GetScrollBarVisible(1))
                    SetScrollValue(1, t);
                else
                    targetRow = m_row;
            }
            consumed = true;
        }
        if (gone())
            return;
        break;
    case plat::VK_LEFT:
    case plat::VK_RIGHT:
    case plat::VK_TAB: {
        const bool left = arrived == plat::VK_LEFT;
        // With the caret at the edge, the arrow first closes the edit. If that succeeds, the block
        // below moves to the next cell within the same key press; if the edit stays open, there is
        // no move.
        if (m_editPending && m_lastEditKey != plat::VK_F2 && caretAtEdge(left)) {
            m_lastEditKey = arrived;
            consumed = ToggleCellEdit(false);
            if (gone())
                return;
        }
        if (!m_editPending) {
            // Shift is not looked at: Shift+Tab also moves right.
            targetCol = left ? PreviousVisibleCol(false) : NextVisibleCol(false);
            // The tail skips the cell move while the last edit key is a page key. Clearing it here
            // keeps an earlier Page Up or Page Down from swallowing this move.
            m_lastEditKey = 0;
            consumed = true;
        }
        break;
    }
    case plat::VK_PRIOR:
    case plat::VK_NEXT:
        m_lastEditKey = arrived;
        consumed = true;
        if (!m_editPending && UpdateCell(false)) {
            if (gone())
                return;
            // The view moves a page; the current row stays.
            int32_t t = -1;
            // Page Down makes the last visible row the new scroll value: with rows 10 to 19 in
            // view it scrolls to 19. Page Up asks PageStartRow and stops at row 0. At either end t
            // stays -1 and nothing scrolls.
            if (arrived == plat::VK_PRIOR && m_row != -1)
                t = std::max(PageStartRow(m_rowFirstVisible), 0);
            else if (arrived == plat::VK_NEXT && m_row < m_lastRow)
                t = std::min(m_rowLastVisible, m_lastRow);
            if (t != -1) {
                targetRow = t;
                repaint = true;
                SetScrollValue(1, t);
            }
        }
        if (gone())
            return;
        break;
    case plat::VK_HOME:
    case plat::VK_END: {
        const bool home = arrived == plat::VK_HOME;
        m_lastEditKey = arrived;
        // With Shift or Ctrl the keys go to the first or last row; alone they go to the first or
        // last visible column, and only when no edit is open, so that the editor keeps its own
        // Home and End.
        if (Shift & (plat::forms::vbShiftMask | plat::forms::vbCtrlMask)) {
            const bool ok = UpdateCell(false);
            if (gone())
                return;
            if (!ok)
                break;
            if ((Shift & plat::forms::vbShiftMask) && multi) {
                // The old selection is dropped here and replaced by the range from the current
                // row. With the current row 5 of 0 to 9, Shift+Home selects 0 to 5 and Shift+End 5
                // to 9. Leaving clearSelection on would make the tail wipe this range.
                clearSelection = false;
                SelectRowRange(false, -1, -1);
                if (home)
                    SelectRowRange(true, 0, m_row);
                else
                    SelectRowRange(true, m_row, m_lastRow);
                selectionChanged = true;
            }
            targetRow = home ? 0 : m_lastRow;
            SetScrollValue(1, home ? GetScrollMin(1) : GetScrollMax(1));
            consumed = true;
        } else if (!m_editPending) {
            targetCol = home ? NextVisibleCol(true) : PreviousVisibleCol(true);
            SetScrollValue(0, home ? GetScrollMin(0) : GetScrollMax(0));
            consumed = true;
        }
        break;
    }
    default:
        break;
    }

    LockRedraw(true);
    if (consumed) {
        // After a page key the view has moved but the current cell has not, so just the repaint is
        // done.
        if (m_lastEditKey != plat::VK_PRIOR && m_lastEditKey != plat::VK_NEXT) {
            if (targetRow != -1) {
                // The selection is cleared only when the row really changes, so moving between
                // columns of one row keeps it.
                if (clearSelection && targetRow != m_row && SelectRowRange(false, -1, -1))
                    repaint = true;
                if (storedRow(targetRow) && !rowFlag(targetRow, GridRowFlag::Selected)) {
                    repaint = true;
                    markRow(targetRow, GridRowFlag::Selected, true);
                    selectionChanged = true;
                }
            }
            const bool moved = SetCurrentCell(targetRow, targetCol, true, true);
            if (gone())
                return;
            if (moved || repaint)
                DrawGrid(m_painting);
        } else if (repaint) {
            DrawGrid(m_painting);
        }
        if (gone())
            return;
    }
    if (selectionChanged) {
        SelectionChanged.raise();
        if (gone())
            return;
    }
    // The host gets a copy of the code, so what its handler does to it cannot alter what the
    // editor receives. Whether the editor sees the key depends on consumed alone.
    int16_t code = arrived;
    KeyDown.raise(code, Shift);
    if (!gone())
        KeyCode = consumed ? 0 : arrived;
}

// Handles the character after UserControl_KeyDown has handled the key: it opens, commits or
// abandons an edit under OnAnyKey, feeds the type-ahead search, and raises KeyPress unless the
// character was used up by an edit or as Enter or Escape.
void USFlexGrid::UserControl_KeyPress(int16_t& KeyAscii)
{
    if (!Enabled())
        return;
    const std::weak_ptr<bool> alive = m_alive;
    const int32_t trigger = m_view->EditTrigger;
    bool handled = false;
    if (trigger & GRID_EDIT_TRIGGER::OnAnyKey) {
        if (m_editPending) {
            if (KeyAscii == plat::VK_ESCAPE) {
                CancelCellEdit();
                KeyAscii = 0;
                handled = true;
            } else if (KeyAscii == plat::VK_RETURN && ToggleCellEdit(true)) {
                KeyAscii = 0;
                handled = true;
            }
        } else if (ToggleCellEdit(false)) {
            // The typed character replaces the cell's text.
            txtEdit_KeyPress(KeyAscii);
            // txtEdit_KeyPress sees the character first and may set it to 0 to refuse it; then the
            // cell's text stays. Return opens the editor without replacing anything.
            if (!alive.expired() && m_txtEdit && KeyAscii != 0 && KeyAscii != plat::VK_RETURN) {
                m_txtEdit->setText(QString(QChar(static_cast<char16_t>(KeyAscii))));
                // Puts the caret behind the first character so that further typing follows it.
                m_txtEdit->setSelStart(1);
            }
        }
        if (alive.expired())
            return;
    }
    if ((KeyAscii == plat::VK_ESCAPE || KeyAscii == plat::VK_RETURN) && (trigger & GRID_EDIT_TRIGGER::OnEnterKey)) {
        KeyAscii = 0;
        // The range test comes first because the cast to char would turn a larger code into some
        // other character. A letter used for searching is not marked handled, so the host still
        // gets its KeyPress.
        handled = true;
    } else if (!m_typeAheadBlocked && !m_editPending && KeyAscii >= 0 && KeyAscii <= 255 &&
               plat::IsCharAlphaNumericA(static_cast<char>(KeyAscii))) {
        typeAhead(QChar(static_cast<char16_t>(KeyAscii)));
        if (alive.expired())
            return;
    }
    if (!handled)
        KeyPress.raise(KeyAscii);
}

// Collects typed letters into a search text and goes to the row FindItem reports. With "a" and
// then "b" 300 ms later it looks for "ab"; after a pause of 1000 ms or more it looks for "b"
// alone. Without a hit the text is kept and the current cell stays.
void USFlexGrid::typeAhead(QChar character)
{
    const plat::DWORD now = plat::GetTickCount();
    // The unsigned subtraction stays right when the tick counter wraps: a last tick 100 before the
    // wrap and a present tick of 200 still give 300.
    if (now - m_typeAheadTick >= TypeAheadPause)
        m_typeAheadText = character;
    else
        m_typeAheadText += character;
    m_typeAheadTick = plat::GetTickCount();
    const int32_t hit = FindItem(m_typeAheadText, m_searchColumn, GRID_SEARCH_MODE::SearchNavigate, false, 0);
    if (hit < 0)
        return;
    // The found row comes to the top as far as the bar allows; the selection stays.
    SetScrollValue(1, std::min(hit, GetScrollMax(1)));
    const std::weak_ptr<bool> alive = m_alive;
    SetCurrentCell(hit, m_col, true, true);
    if (!alive.expired())
        DrawGrid(m_painting);
}

// Lifts the type-ahead block before the host is told, so a handler that throws the grid away
// cannot come between. The shift state is stored afterwards, if the grid still exists.
void USFlexGrid::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    m_typeAheadBlocked = false;
    const std::weak_ptr<bool> alive = m_alive;
    KeyUp.raise(KeyCode, Shift);
    if (!alive.expired())
        m_lastShift = Shift;
}

void USFlexGrid::UserControl_GotFocus()
{
    if (m_view->FocusRectHide && m_mouseInside)
        DrawGrid(m_painting);
}

} // namespace vellumark

// Ending an edit: the host's AfterEdit, the text stored with the running
// totals kept, the row refitted, the cell marked changed, the editor hidden
// and, when asked, the current cell moved on.

#include <memory>

#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

bool USFlexGrid::UpdateCell(bool bAllowMove)
{
    if (!m_editPending)
        return true;
    const std::weak_ptr<bool> alive = m_alive;
    const int32_t columnIndex = editColumnIndex();

    // The new value: a bound control's comes from the host alone.
    bool changed = false;
    QString newValue;
    if (boundEditor(columnIndex)) {
        changed = true;
    } else if (m_txtEdit) {
        if (m_txtEdit->Text().trimmed().isEmpty())
            m_txtEdit->setText(QString());
        newValue = m_txtEdit->Text();
        const std::optional<GridCell> cell = cellAt(m_editRow, columnIndex);
        changed = cell && cell->text != newValue;
    }
    if (changed) {
        bool cancel = false;
        AfterEdit.raise(m_editRow, columnIndex, newValue, cancel);
        if (ended(alive))
            return false;
        if (cancel)
            return false;
    }

    LockRedraw(false);
    hideEditor();
    if (ended(alive))
        return true;
    m_editPending = false;
    if (changed) {
        if (newValue.trimmed().isEmpty())
            newValue.clear();
        // Stored as CellText stores it, the cell, its row and the grid marked
        // changed: a host that saves what CellsChanged reports keeps the edit.
        storeCellText(m_editRow, columnIndex, newValue);
        RequestRedraw();
        if (ended(alive))
            return true;
    }
    if (bAllowMove) {
        int32_t row = m_row;
        int32_t col = m_col;
        if (m_view->EditMove == GRID_EDIT_MOVE::MoveRight) {
            const int32_t next = visibleColumnFrom(m_col, 1);
            if (next >= 0)
                col = next;
        } else if (m_view->EditMove == GRID_EDIT_MOVE::MoveDown) {
            row = NextVisibleRow(1, true);
        }
        SelectRowRange(false, -1, -1);
        RowColSet(row, col);
        if (ended(alive))
            return true;
    }
    LockRedraw(true);
    DrawGrid(m_painting);
    return true;
}

int32_t USFlexGrid::editColumnIndex() const
{
    return m_editCol >= 0 && static_cast<size_t>(m_editCol) < m_columnOrder.size() ? m_columnOrder[static_cast<size_t>(m_editCol)] : -1;
}

int32_t USFlexGrid::visibleColumnFrom(int32_t position, int32_t direction) const
{
    for (int32_t p = position + direction; p >= 0 && p <= LastColIndex() && static_cast<size_t>(p) < m_columnOrder.size(); p += direction) {
        const int32_t c = m_columnOrder[static_cast<size_t>(p)];
        if (c >= 0 && c <= LastColIndex() && m_columns[static_cast<size_t>(c)].visible)
            return p;
    }
    return -1;
}

void USFlexGrid::hideEditor()
{
    plat::forms::Control* bound = boundEditor(editColumnIndex());
    plat::forms::Control* editor = bound ? bound : m_txtEdit;
    if (!editor)
        return;
    const auto window = static_cast<plat::HWND>(editor->hWnd());
    const plat::HWND focus = plat::GetFocus();
    const bool hadFocus = window && focus && (focus == window || plat::IsChild(window, focus));
    // A control lent to the grid's container goes back to its own.
    if (bound && m_editorParentWindow && window)
        plat::SetParent(window, static_cast<plat::HWND>(m_editorParentWindow));
    editor->setVisible(false);
    // The keys go on to the grid: a hidden editor would leave them with no window.
    if (hadFocus)
        SetFocus();
}

} // namespace vellumark

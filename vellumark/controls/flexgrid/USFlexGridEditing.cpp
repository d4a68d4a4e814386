// In-cell editing: whether a cell may be edited, the host's BeforeEdit, the
// editor (the inner text box or a control of the host bound to the column)
// made up like the cell and laid over it, and the input filter of the inner
// editor. Ending an edit is in USFlexGridCommit.cpp.

#include <memory>

#include "platform/forms/ComboBox.h"
#include "platform/forms/Form.h"
#include "platform/forms/StdFont.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/IGridEditor.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"

namespace vellumark {

namespace {
// The inner editor's alignment for a cell's: 0 left, 1 right, 2 centre.
int16_t editorAlignment(int32_t cellAlignment)
{
    // Only the horizontal part of the cell's alignment counts. Whatever is neither left nor
    // centre, unknown values included, comes out as right.
    switch (cellAlignment) {
    case GRID_ALIGNMENT::AlignToLeftTop:
    case GRID_ALIGNMENT::AlignToLeftCenter:
    case GRID_ALIGNMENT::AlignToLeftBottom:
        return 0;
    case GRID_ALIGNMENT::AlignToCenterTop:
    case GRID_ALIGNMENT::AlignToCenterCenter:
    case GRID_ALIGNMENT::AlignToCenterBottom:
        return 2;
    default:
        return 1;
    }
}
} // namespace

// ---------------------------------------------------------------- properties

int32_t USFlexGrid::EditTrigger() const
{
    return m_view->EditTrigger;
}

void USFlexGrid::setEditTrigger(int32_t value)
{
    m_view->EditTrigger = value;
    PropertyChanged(QStringLiteral("EditTrigger"));
}

int32_t USFlexGrid::EditMove() const
{
    return m_view->EditMove;
}

void USFlexGrid::setEditMove(int32_t value)
{
    m_view->EditMove = value;
    PropertyChanged(QStringLiteral("EditMove"));
}

bool USFlexGrid::Enabled() const
{
    return plat::forms::UserControl::Enabled();
}

void USFlexGrid::setEnabled(bool value)
{
    // The state is held twice, in the view settings and in the base control. The getter reads only
    // the base control, so both are written together.
    m_view->Enabled = value;
    plat::forms::UserControl::setEnabled(value);
    PropertyChanged(QStringLiteral("Enabled"));
}

bool USFlexGrid::AutoToolTips() const
{
    return m_view->AutoToolTips;
}

void USFlexGrid::setAutoToolTips(bool value)
{
    m_view->AutoToolTips = value;
    PropertyChanged(QStringLiteral("AutoToolTips"));
}

// Null tells the callers to use the inner text box instead. The stored pointer is only compared
// with the form's controls, not dereferenced, because the control it names may already be gone.
plat::forms::Control* USFlexGrid::boundEditor(int32_t columnIndex) const
{
    if (columnIndex < 0 || columnIndex > LastColIndex())
        return nullptr;
    plat::forms::Control* bound = m_columns[static_cast<size_t>(columnIndex)].boundControl;
    // Only a control still on the grid's form is used: one unloaded since binding is gone.
    if (!bound || !Parent())
        return nullptr;
    for (plat::forms::Control* c : Parent()->Controls())
        if (c == bound)
            return bound;
    return nullptr;
}

bool USFlexGrid::CanEditCells() const
{
    return m_view->AllowEdit && m_lastRow >= 0;
}

// ------------------------------------------------------------------ binding

void USFlexGrid::BindControl(int32_t vCol, plat::forms::Control* Ctrl, int32_t MoveControl)
{
    // vCol indexes m_columns directly; it is not a display position. A null Ctrl undoes the
    // binding, since boundEditor then returns null and the inner text box is used again.
    if (vCol < 0 || vCol > LastColIndex())
        return;
    GridColumn& column = m_columns[static_cast<size_t>(vCol)];
    column.boundControl = Ctrl;
    column.moveFlags = static_cast<int16_t>(MoveControl);
}

// ----------------------------------------------------------------- opening

bool USFlexGrid::ToggleCellEdit(bool bAllowMove)
{
    // The result says only that editing is allowed. It is true even when the host refuses the edit
    // or its commit, or when there is no current cell.
    if (!CanEditCells())
        return false;
    if (m_editPending)
        UpdateCell(bAllowMove);
    else if (m_row != -1 && m_col != -1)
        BeginCellEdit(m_row, m_col);
    return true;
}

// col is a display position, and m_columnOrder turns it into the index used for m_columns, cellAt
// and BeforeEdit. With the order {2, 0, 1}, col 0 edits column 2.
void USFlexGrid::BeginCellEdit(int32_t row, int32_t col)
{
    if (!ResolveCellAddress(row, col))
        return;
    // Held on the stack so that it outlasts the grid. UpdateCell and BeforeEdit run host code that
    // may destroy the grid, so ended() is asked before the members are used again.
    const std::weak_ptr<bool> alive = m_alive;
    // One edit at a time: the open one is committed first. If the host cancels it in AfterEdit,
    // that editor stays open and the new cell is not entered.
    if (m_editPending && !UpdateCell(false))
        return;
    // AllowEdit and the row count are tested after the commit, because its handlers may have
    // changed either of them.
    if (ended(alive) || !CanEditCells() || col < 0 || static_cast<size_t>(col) >= m_columnOrder.size())
        return;
    const int32_t columnIndex = m_columnOrder[static_cast<size_t>(col)];
    if (columnIndex < 0 || columnIndex > LastColIndex())
        return;
    const GridColumn& column = m_columns[static_cast<size_t>(columnIndex)];
    if (column.dataType == GRID_DATA_TYPE::TypeBoolean)
        return;
    // Locks are access rights: a locked row or column is not edited.
    const GridRow* record = storedRow(row);
    if (!record || (record->flags & GridRowFlag::Locked) || column.locked)
        return;
    bool cancel = false;
    BeforeEdit.raise(row, columnIndex, cancel);
    if (ended(alive) || cancel)
        return;
    // Read after BeforeEdit, so the editor shows a text the handler has just set. An address that
    // no longer gives a cell stops here, before the edit position is touched. The column reference
    // and row pointer taken earlier are not used past the event.
    const std::optional<GridCell> cell = cellAt(row, columnIndex);
    if (!cell)
        return;
    // The display position is kept, not the column index; editColumnIndex and PlaceEditor map it
    // again. Both fields must be set before PlaceEditor, which reads its cell from them.
    m_editCol = col;
    m_editRow = row;
    PlaceEditor();
    const GridCell copy = *cell;
    if (plat::forms::Control* bound = boundEditor(columnIndex))
        prepareBoundEditor(*bound, copy, columnIndex);
    else
        prepareInnerEditor(copy, columnIndex);
    if (ended(alive))
        return;
    // Set once the editor has the focus: the focus leaving the grid for its
    // editor must not commit the edit that is opening.
    m_editPending = true;
}

void USFlexGrid::prepareInnerEditor(const GridCell& cell, int32_t columnIndex)
{
    plat::forms::TextBox* box = m_txtEdit;
    if (!box)
        return;
    const GridColumn& column = m_columns[static_cast<size_t>(columnIndex)];
    // Starts from the saved style rather than the box's current one, so the upper or lower case
    // forced for one column does not carry over to the next.
    int64_t style = m_editorStyleBits;
    if (column.inputFilter == QLatin1String("<"))
        style |= plat::forms::ES_LOWERCASE;
    else if (column.inputFilter == QLatin1String(">"))
        style |= plat::forms::ES_UPPERCASE;
    if (box->hWnd())
        plat::SetWindowLongPtr(static_cast<plat::HWND>(box->hWnd()), plat::GWL_STYLE, static_cast<plat::LONG_PTR>(style));
    box->setForeColor(m_view->ForeColorEdit);
    box->setBackColor(m_view->BackColorEdit);
    const plat::forms::FontRef base = surface().Font();
    // The bold, italic, name and size set below go to a clone. Changing the font object itself
    // would also alter the text of the grid that uses it.
    plat::forms::FontRef font = base ? base->clone() : plat::forms::StdFont::create();
    if (box->Font() && box->Font() != base)
        font = box->Font()->clone();
    if (column.dataType != GRID_DATA_TYPE::TypeProgressBar) {
        font->setBold(cell.flags & GridCellFlag::Bold);
        font->setItalic(cell.flags & GridCellFlag::Italic);
        font->setUnderline(cell.flags & GridCellFlag::Underline);
        font->setStrikethrough(cell.flags & GridCellFlag::Strikethrough);
    }
    if (cell.formatIndex >= 0 && static_cast<size_t>(cell.formatIndex) < m_formats.size() &&
        !m_formats[static_cast<size_t>(cell.formatIndex)].fontName.isEmpty())
        font->setName(m_formats[static_cast<size_t>(cell.formatIndex)].fontName);
    if (base)
        font->setSize(base->Size());
    box->setFont(font);
    box->setAlignment(editorAlignment(cell.alignment));
    box->setText(cell.text);
    // The whole text is selected, so the first character typed replaces it: "125" gives start 0
    // and length 3.
    box->setSelStart(0);
    box->setSelLength(static_cast<int32_t>(cell.text.size()));
    box->setVisible(true);
    box->ZOrder(0);
    box->SetFocus();
}

void USFlexGrid::prepareBoundEditor(plat::forms::Control& editor, const GridCell& cell, int32_t columnIndex)
{
    (void)cell;
    (void)columnIndex;
    const std::weak_ptr<bool> alive = m_alive;
    // An editor on another container (a frame, a picture box) is lent to the
    // grid's container for the edit, and given back when it ends.
    const uint64_t gridContainer = containerWindow();
    const uint64_t editorContainer = editor.containerWindow();
    // Zero means that nothing was lent. hideEditor gives the window back only when this is set, so
    // the value of an earlier edit must not remain.
    m_editorParentWindow = 0;
    if (editor.hWnd() && editorContainer != gridContainer) {
        m_editorParentWindow = editorContainer;
        plat::SetParent(static_cast<plat::HWND>(editor.hWnd()), static_cast<plat::HWND>(gridContainer));
        // Child coordinates are relative to the parent window, so the placement made before
        // SetParent has to be repeated in the new one.
        PlaceEditor();
    }
    // Only editors with this interface take the grid's edit colours; other controls keep their
    // own.
    if (auto* colours = dynamic_cast<IGridEditor*>(&editor)) {
        colours->setForeColor(m_view->ForeColorEdit);
        colours->setBackColor(m_view->BackColorEdit);
        colours->setEnabled(true);
    } else {
        editor.setEnabled(true);
    }
    editor.setVisible(true);
    editor.ZOrder(0);
    if (dynamic_cast<plat::forms::ComboBox*>(&editor) && editor.hWnd())
        plat::SendMessage(static_cast<plat::HWND>(editor.hWnd()), plat::forms::CB_SHOWDROPDOWN, 1, 0);
    // Opening the list can run the host's handlers before SendMessage returns, so the grid may be
    // gone by now.
    if (ended(alive))
        return;
    editor.SetFocus();
}

void USFlexGrid::PlaceEditor()
{
    if (m_editCol < 0 || static_cast<size_t>(m_editCol) >= m_columnOrder.size())
        return;
    const int32_t columnIndex = m_columnOrder[static_cast<size_t>(m_editCol)];
    if (columnIndex < 0 || columnIndex > LastColIndex())
        return;
    const GridRow* row = storedRow(m_editRow);
    if (!row)
        return;
    const int32_t line = m_view->GridLineWidth;
    plat::RECT extent{};
    GetColumnExtent(m_editCol, extent);
    // Example with a line of 1 pixel, a column from 100 to 180, a row top of 40, a height of 20
    // and 15 twips per pixel: left is 101 and width 79, so the inner box goes to 1515, 615 with
    // the size 1185 by 285. The left line is not skipped in a row mark column.
    int32_t left = extent.left;
    if (!IsRowMarkColumn(m_editCol))
        left += line;
    const int32_t top = GetRowTop(m_editRow, GetScrollValue(1));
    const int32_t height = row->height;
    const int32_t width = extent.right - left;
    const float tx = twipsPerPixelX();
    const float ty = twipsPerPixelY();
    const auto twX = [tx](int32_t px) { return plat::roundToInt32Saturated(px * tx); };
    const auto twY = [ty](int32_t px) { return plat::roundToInt32Saturated(px * ty); };

    plat::forms::Control* bound = boundEditor(columnIndex);
    if (!bound) {
        if (m_txtEdit)
            m_txtEdit->Move(twX(left), twY(top + line), twX(width), twY(height - line));
        return;
    }
    // A bound control sits on the grid's container: the grid's place plus the cell's.
    const int32_t flags = m_columns[static_cast<size_t>(columnIndex)].moveFlags;
    const bool standardCombo = dynamic_cast<plat::forms::ComboBox*>(bound) != nullptr;
    const int32_t border = m_borderStyle == 1 ? 1 : 0;
    // Starts from the control's present place, so each side without its flag stays as the host
    // laid it out. With no flags the control does not move.
    int32_t l = bound->Left(), t = bound->Top(), w = bound->Width(), h = bound->Height();
    if (flags & GRID_MOVE_CONTROL::MoveLeft)
        l = Left() + twX(standardCombo ? left + border : left);
    if (flags & GRID_MOVE_CONTROL::MoveTop)
        t = Top() + twY(standardCombo ? top + border : top + line);
    if (flags & GRID_MOVE_CONTROL::MoveWidth)
        w = twX(width);
    if ((flags & GRID_MOVE_CONTROL::MoveHeight) && !standardCombo)
        h = twY(height - line);
    bound->Move(l, t, w, h);
    // A standard combo takes its height through this message instead of Move. Here -1 addresses
    // the selection field, and the value is in pixels, not twips: a row of 20 with a line of 1
    // gives 18.
    if ((flags & GRID_MOVE_CONTROL::MoveHeight) && standardCombo && bound->hWnd())
        plat::SendMessage(static_cast<plat::HWND>(bound->hWnd()), plat::forms::CB_SETITEMHEIGHT, static_cast<plat::WPARAM>(-1),
                          height - 2 * line);
}

void USFlexGrid::ForceCellEdit(int32_t lNewRow, int32_t lNewCol, bool bBlankCell)
{
    const std::weak_ptr<bool> alive = m_alive;
    // The move comes first, and m_row and m_col are read back afterwards, so the edit opens on the
    // cell that really became current.
    RowColSet(lNewRow, lNewCol);
    if (ended(alive) || m_lastRow < 0)
        return;
    m_lastEditKey = plat::VK_F2;
    const bool allowEdit = m_view->AllowEdit;
    // Lifted only while the edit opens. Locked rows and columns, boolean columns and a cancel in
    // BeforeEdit still prevent it. UpdateCell does not look at AllowEdit, so the opened edit can
    // be committed after the old value is back.
    m_view->AllowEdit = true;
    BeginCellEdit(m_row, m_col);
    if (ended(alive))
        return;
    m_view->AllowEdit = allowEdit;
    // Comes after the opening, because prepareInnerEditor fills the box with the cell's text.
    if (bBlankCell && m_txtEdit)
        m_txtEdit->setText(QString());
}

// ------------------------------------------------------- the inner editor

void USFlexGrid::txtEdit_KeyPress(int16_t& KeyAscii)
{
    const std::weak_ptr<bool> alive = m_alive;
    // Taken before Tab is handled, so EditKeyPress reports the column that was being edited even
    // if the current cell moves on.
    const int32_t columnIndex = editColumnIndex();
    if (KeyAscii == 9) {
        // Tab ends the edit as a double click on the cell does.
        UserControl_DblClick();
        if (ended(alive))
            return;
    } else if (columnIndex >= 0 && columnIndex <= LastColIndex()) {
        // Except for the case markers "<" and ">", the filter lists the characters allowed. With
        // "0123456789", a 7 passes and an "a" becomes 0, which drops the key. Backspace (8) and
        // the period (46) pass under every filter.
        const QString& filter = m_columns[static_cast<size_t>(columnIndex)].inputFilter;
        if (!filter.isEmpty() && filter != QLatin1String("<") && filter != QLatin1String(">") && KeyAscii != 8 && KeyAscii != 46 &&
            !filter.contains(QChar(static_cast<char16_t>(KeyAscii))))
            KeyAscii = 0;
    }
    // Raised for dropped keys too, with KeyAscii at 0. It is passed by reference, so the host has
    // the last word on the key.
    EditKeyPress.raise(columnIndex, KeyAscii);
}

// Drops the edit without raising AfterEdit or storing anything. The text left in the inner box
// does not matter, since the next opening fills it again.
void USFlexGrid::CancelCellEdit()
{
    if (!m_editPending)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    hideEditor();
    if (!ended(alive))
        m_editPending = false;
}

} // namespace vellumark

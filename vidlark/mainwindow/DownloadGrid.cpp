/*
 * Hands the main window's row and cell calls on to the USFlexGrid control, each behind a check
 * made at the moment of the call. Calls that name a single row pass through inside, and those that
 * name a cell also stop a negative column; a column past the last one goes on to the control.
 * Calls on the whole grid test the pointer alone. Nothing is kept here, so detach takes effect
 * from the very next call, even halfway through a caller's loop.
 */
#include "vidlark/mainwindow/DownloadGrid.h"

#include "vellumark/controls/flexgrid/USFlexGrid.h"

namespace vidlark {

// The pointer is tested first, so a detached grid is never asked for its count. With 3 rows, 0 to
// 2 pass, while -1 and 3 are refused.
bool FlexDownloadGrid::inside(int32_t row) const
{
    return m_grid && row >= 0 && row < m_grid->ListCount();
}

int32_t FlexDownloadGrid::ListCount() const
{
    return m_grid ? m_grid->ListCount() : 0;
}

QString FlexDownloadGrid::CellText(int32_t row, int32_t column) const
{
    return inside(row) && column >= 0 ? m_grid->CellText(row, column) : QString();
}

void FlexDownloadGrid::setCellText(int32_t row, int32_t column, const QString& text)
{
    if (inside(row) && column >= 0)
        m_grid->setCellText(row, column, text);
}

int32_t FlexDownloadGrid::RowData(int32_t row) const
{
    return inside(row) ? m_grid->RowData(row) : 0;
}

int32_t FlexDownloadGrid::AddItem(const QString& cells, int32_t key)
{
    // The -1 of a detached grid is an index that inside refuses, so a caller that goes on to write
    // to the new row changes nothing.
    return m_grid ? m_grid->AddItem(cells, -1, false, false, false, true, key) : -1;
}

void FlexDownloadGrid::RemoveRow(int32_t row)
{
    if (inside(row))
        m_grid->RemoveRow(row);
}

void FlexDownloadGrid::RemoveRows(const std::vector<int32_t>& rows)
{
    // The indexes go on unfiltered: the control itself skips those outside.
    if (m_grid)
        m_grid->RemoveRows(rows);
}

void FlexDownloadGrid::Clear()
{
    if (m_grid)
        m_grid->Clear();
}

uint64_t FlexDownloadGrid::RowOrderChanges() const
{
    return m_grid ? m_grid->RowOrderChanges() : 0;
}

int32_t FlexDownloadGrid::Cols() const
{
    return m_grid ? m_grid->Cols() : 0;
}

int32_t FlexDownloadGrid::Row() const
{
    return m_grid ? m_grid->Row() : -1;
}

void FlexDownloadGrid::setRow(int32_t row)
{
    if (inside(row))
        m_grid->setRow(row);
}

QString FlexDownloadGrid::CellTag(int32_t row, int32_t column) const
{
    return inside(row) && column >= 0 ? m_grid->CellTag(row, column) : QString();
}

void FlexDownloadGrid::setCellTag(int32_t row, int32_t column, const QString& tag)
{
    if (inside(row) && column >= 0)
        m_grid->setCellTag(row, column, tag);
}

QString FlexDownloadGrid::RowTag(int32_t row) const
{
    return inside(row) ? m_grid->RowTag(row) : QString();
}

void FlexDownloadGrid::setRowTag(int32_t row, const QString& tag)
{
    if (inside(row))
        m_grid->setRowTag(row, tag);
}

bool FlexDownloadGrid::RowChecked(int32_t row) const
{
    return inside(row) && m_grid->RowChecked(row);
}

bool FlexDownloadGrid::CellFontStrikethrough(int32_t row, int32_t column) const
{
    return inside(row) && column >= 0 && m_grid->CellFontStrikethrough(row, column);
}

void FlexDownloadGrid::setRowForeColor(int32_t row, int32_t color)
{
    if (inside(row))
        m_grid->setRowForeColor(row, color);
}

void FlexDownloadGrid::setRowFontStrikethrough(int32_t row, bool on)
{
    if (inside(row))
        m_grid->setRowFontStrikethrough(row, on);
}

int32_t FlexDownloadGrid::CellAlignment(int32_t row, int32_t column) const
{
    return inside(row) && column >= 0 ? m_grid->CellAlignment(row, column) : 0;
}

void FlexDownloadGrid::setCellAlignment(int32_t row, int32_t column, int32_t alignment)
{
    if (inside(row) && column >= 0)
        m_grid->setCellAlignment(row, column, alignment);
}

bool FlexDownloadGrid::Redraw() const
{
    // Detached, this reads False, so a PinturaSuspensa begun then has nothing to bring back.
    return m_grid && m_grid->Redraw();
}

void FlexDownloadGrid::setRedraw(bool on)
{
    if (m_grid)
        m_grid->setRedraw(on);
}

void FlexDownloadGrid::Refresh()
{
    if (m_grid)
        m_grid->Refresh();
}

void FlexDownloadGrid::setAllowColumnSort(bool on)
{
    if (m_grid)
        m_grid->setAllowColumnSort(on);
}

bool FlexDownloadGrid::VerticalScrollBarVisible()
{
    return m_grid && m_grid->VerticalScrollBarVisible();
}

void FlexDownloadGrid::setColWidth(int32_t column, int32_t twips)
{
    // The column isn't checked here, unlike in the cell calls.
    if (m_grid)
        m_grid->setColWidth(column, static_cast<float>(twips));
}

} // namespace vidlark

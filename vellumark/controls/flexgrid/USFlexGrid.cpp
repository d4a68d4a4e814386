/*
 * Turns row and column numbers into stored cells, shares the cells' looks through a counted table
 * and adds column totals late. Readers get a cell by value, put together on the spot for a row
 * without records; a change goes through cellRecords, which first gives the row its records.
 * Numbers waiting for a total are marked on the cell or row and counted in m_pendingTotals, and
 * settleTotals must run before m_totals is read. Marks and count have to change together, because
 * settleTotals stops as soon as the count is zero.
 */
#include "vellumark/controls/flexgrid/USFlexGrid.h"

#include <algorithm>
#include <cmath>

#include "platform/forms/ControlRegistry.h"
#include "platform/runtime/Numbers.h"
#include "platform/forms/Units.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/flexgrid/pages/ppgUSFlexGrid.h"

namespace vellumark {

namespace {
const bool registeredUSFlexGrid = plat::forms::ControlRegistry::global().add(QString::fromLatin1(USFlexGrid::ClassName),
                                                                    [] { return std::make_unique<USFlexGrid>(); });
}

USFlexGrid::USFlexGrid()
    : m_view(std::make_unique<ViewSettings>())
{
    (void)registeredUSFlexGrid;
    // One row record and one order entry exist while m_lastRow is still -1, so the row count comes
    // from m_lastRow and not from the array sizes.
    m_rows.resize(1);
    m_rowOrder.assign(1, 0);
    m_formats.resize(1);
}

// Code that still holds the shared flag after a handler ran sees false and knows through ended()
// that the grid went.
USFlexGrid::~USFlexGrid()
{
    *m_alive = false;
}

bool USFlexGrid::ShowPropertyPage()
{
    if (!m_page)
        m_page = std::make_unique<ppgUSFlexGrid>();
    return m_page->open({this});
}

// ------------------------------------------------------------ records

const GridRow* USFlexGrid::storedRow(int32_t displayRow) const
{
    // The order map may be longer than the rows in use, hence the test against m_lastRow. With the
    // order {4, 0, 1}, display row 2 is stored row 1.
    if (displayRow < 0 || displayRow > m_lastRow || static_cast<size_t>(displayRow) >= m_rowOrder.size())
        return nullptr;
    const int32_t s = m_rowOrder[static_cast<size_t>(displayRow)];
    if (s < 0 || static_cast<size_t>(s) >= m_rows.size())
        return nullptr;
    return &m_rows[static_cast<size_t>(s)];
}

GridRow* USFlexGrid::storedRow(int32_t displayRow)
{
    return const_cast<GridRow*>(std::as_const(*this).storedRow(displayRow));
}

// The caller must have checked col against the row's cells: the records are indexed without a
// test.
GridCell USFlexGrid::cellRecord(const GridRow& row, int32_t col, bool withTexts) const
{
    if (row.cells.hasRecords())
        return row.cells.records()[static_cast<size_t>(col)];
    const size_t c = static_cast<size_t>(col);
    GridCell cell;
    if (c < m_columns.size())
        cell.alignment = static_cast<int16_t>(m_columns[c].alignment);
    cell.flags = cellFlags(row, col);
    cell.formatIndex = row.look;
    if (withTexts) {
        cell.text = row.cells.text(c).toString();
        cell.tag = row.cells.cellTag(c).toString();
        // The row's one mark stands for its non-empty cells only; an empty text was never counted
        // as pending.
        cell.totalPending = row.totalsPending && !cell.text.isEmpty();
    }
    return cell;
}

int16_t USFlexGrid::cellFlags(const GridRow& row, int32_t col) const
{
    const size_t c = static_cast<size_t>(col);
    if (row.cells.hasRecords())
        return c < row.cells.size() ? row.cells.records()[c].flags : 0;
    return c < m_columns.size() ? m_columns[c].flagsTemplate : 0;
}

std::vector<GridCell>& USFlexGrid::cellRecords(GridRow& row)
{
    if (!row.cells.hasRecords()) {
        // All records are made before setRecords is called, because that releases the block their
        // texts and tags are read from.
        std::vector<GridCell> records(row.cells.size());
        for (size_t c = 0; c < records.size(); ++c)
            records[c] = cellRecord(row, static_cast<int32_t>(c));
        row.cells.setRecords(std::move(records));
        // The mark has passed to the totalPending of each non-empty cell, so m_pendingTotals stays
        // right unchanged. Left set, it would count for nothing but contradict the records.
        row.totalsPending = false;
    }
    return row.cells.records();
}

void USFlexGrid::recordEveryRow()
{
    for (int32_t s = 0; s <= m_lastRow && static_cast<size_t>(s) < m_rows.size(); ++s)
        cellRecords(m_rows[static_cast<size_t>(s)]);
}

QString USFlexGrid::textAt(int32_t displayRow, int32_t col) const
{
    const GridRow* row = storedRow(displayRow);
    if (!row || col < 0 || static_cast<size_t>(col) >= row->cells.size())
        return QString();
    return row->cells.hasRecords() ? row->cells.records()[static_cast<size_t>(col)].text : row->cells.text(static_cast<size_t>(col)).toString();
}

std::optional<GridCell> USFlexGrid::cellAt(int32_t displayRow, int32_t col, bool withTexts) const
{
    const GridRow* row = storedRow(displayRow);
    if (!row || col < 0 || static_cast<size_t>(col) >= row->cells.size())
        return std::nullopt;
    return cellRecord(*row, col, withTexts);
}

GridCell* USFlexGrid::editCell(int32_t displayRow, int32_t col)
{
    // Raised before the lookup, so kept sort keys lapse even when no cell is found.
    cellsTouched(); // the caller may change the cell
    GridRow* row = storedRow(displayRow);
    if (!row || col < 0 || static_cast<size_t>(col) >= row->cells.size())
        return nullptr;
    return &cellRecords(*row)[static_cast<size_t>(col)];
}

std::optional<GridCell> USFlexGrid::StoredCell(int32_t storedRow, int32_t col) const
{
    if (storedRow < 0 || storedRow > m_lastRow || static_cast<size_t>(storedRow) >= m_rows.size())
        return std::nullopt;
    const GridRow& row = m_rows[static_cast<size_t>(storedRow)];
    if (col < 0 || static_cast<size_t>(col) >= row.cells.size())
        return std::nullopt;
    return cellRecord(row, col);
}

// A negative row means the current one, or 0 when there is none, and a row past the end becomes
// the last: with 10 rows, 25 gives 9. A column past the end fails instead, with row perhaps
// already changed. A negative column goes through the display order, since m_col is a position:
// with the order {2, 0, 1} and m_col 0 it gives column 2.
bool USFlexGrid::ResolveCellAddress(int32_t& row, int32_t& col) const
{
    if (m_lastRow < 0)
        return false;
    bool result = true;
    if (row < 0)
        row = m_row < 0 ? 0 : m_row;
    else if (row > m_lastRow)
        row = m_lastRow;
    if (col < 0) {
        col = 0;
        if (m_col >= 0 && static_cast<size_t>(m_col) < m_columnOrder.size())
            col = m_columnOrder[static_cast<size_t>(m_col)];
    } else if (col > LastColIndex()) {
        result = false;
    }
    return result;
}

GridCell* USFlexGrid::editResolvedCell(int32_t& vRow, int32_t& vCol)
{
    if (!ResolveCellAddress(vRow, vCol))
        return nullptr;
    return editCell(vRow, vCol);
}

std::optional<GridCell> USFlexGrid::resolvedCell(int32_t vRow, int32_t vCol, bool withTexts) const
{
    if (!ResolveCellAddress(vRow, vCol))
        return std::nullopt;
    return cellAt(vRow, vCol, withTexts);
}

// Takes a stored row, not a display row. The cell's present look is copied, one property replaced,
// and the cell moved to the entry for the result; editing the entry itself would change every cell
// sharing it.
void USFlexGrid::FindOrAddCellFormat(int32_t storedRowIndex, int32_t col, int32_t what, const QVariant& value)
{
    if (m_lastRow < 0 || storedRowIndex < 0 || static_cast<size_t>(storedRowIndex) >= m_rows.size())
        return;
    GridRow& row = m_rows[static_cast<size_t>(storedRowIndex)];
    if (col < 0 || static_cast<size_t>(col) >= row.cells.size())
        return;
    GridCell& cell = cellRecords(row)[static_cast<size_t>(col)];
    const int32_t current = cell.formatIndex;

    GridCellFormat wanted;
    // A cell without a look starts from the grid's own colours and font, so setting one property
    // leaves the others as the grid has them.
    if (current < 0 || static_cast<size_t>(current) >= m_formats.size()) {
        wanted.backColor = static_cast<int32_t>(m_backColor);
        wanted.foreColor = static_cast<int32_t>(m_foreColor);
        wanted.fontName = m_font ? m_font->Name() : QString();
    } else {
        wanted = m_formats[static_cast<size_t>(current)];
    }
    bool ok = false;
    switch (what) {
    case GRID_CELL_FORMAT::FormatBackColor: {
        const qlonglong v = value.toLongLong(&ok);
        // Both the signed and the unsigned writing of a 32-bit colour are taken: 2147483653 is
        // stored as -2147483643. Other values leave the colour alone.
        if (ok && v >= INT32_MIN && v <= UINT32_MAX)
            wanted.backColor = static_cast<int32_t>(static_cast<uint32_t>(v));
        break;
    }
    case GRID_CELL_FORMAT::FormatForeColor: {
        const qlonglong v = value.toLongLong(&ok);
        if (ok && v >= INT32_MIN && v <= UINT32_MAX)
            wanted.foreColor = static_cast<int32_t>(static_cast<uint32_t>(v));
        break;
    }
    case GRID_CELL_FORMAT::FormatImage: {
        const int v = value.toInt(&ok);
        if (ok && v >= INT16_MIN && v <= INT16_MAX)
            wanted.image = static_cast<int16_t>(v);
        break;
    }
    case GRID_CELL_FORMAT::FormatFontName:
        wanted.fontName = value.toString();
        break;
    case GRID_CELL_FORMAT::FormatHandPointer:
        wanted.handPointer = value.toBool();
        break;
    default:
        break;
    }

    const int32_t chosen = lookEntry(wanted);
    if (chosen < 0)
        return; // the table is full: the cell keeps its look
    if (chosen != current) {
        ++m_formats[static_cast<size_t>(chosen)].refCount;
        if (current >= 0 && static_cast<size_t>(current) < m_formats.size())
            --m_formats[static_cast<size_t>(current)].refCount;
    }
    cell.formatIndex = static_cast<int16_t>(chosen);
}

// The entry returned may still have refCount 0, so the caller must count it before the next search
// or it can be given away again. wanted must not refer into m_formats, which may move when it
// grows.
int32_t USFlexGrid::lookEntry(const GridCellFormat& wanted)
{
    // The first equal entry, or the first free one (which ends the search).
    int32_t chosen = -1, freeEntry = -1;
    // Equality is tested first, so a free entry still holding this look is reused as it is. An
    // equal entry behind a free one is not reached, so two entries can hold the same look.
    for (size_t i = 0; i < m_formats.size(); ++i) {
        const GridCellFormat& f = m_formats[i];
        if (f.foreColor == wanted.foreColor && f.backColor == wanted.backColor && f.handPointer == wanted.handPointer &&
            f.fontName == wanted.fontName && f.image == wanted.image) {
            chosen = static_cast<int32_t>(i);
            break;
        }
        if (f.refCount == 0) {
            freeEntry = static_cast<int32_t>(i);
            break;
        }
    }
    if (chosen >= 0)
        return chosen;
    if (freeEntry >= 0) {
        chosen = freeEntry;
    } else {
        // Growth by 10 entries in 16-bit arithmetic: full at 32,761 entries.
        const int32_t next = static_cast<int32_t>(m_formats.size());
        // The highest new index, next + 9, has to fit the 16-bit formatIndex. The last growth is
        // from 32,751 entries, up to index 32,760.
        if (next + 9 > INT16_MAX)
            return -1;
        m_formats.resize(static_cast<size_t>(next) + 10);
        chosen = next;
    }
    GridCellFormat& f = m_formats[static_cast<size_t>(chosen)];
    f.backColor = wanted.backColor;
    f.foreColor = wanted.foreColor;
    f.fontName = wanted.fontName;
    f.handPointer = wanted.handPointer;
    f.image = wanted.image;
    return chosen;
}

void USFlexGrid::addToTotal(int32_t col, double amount)
{
    if (col >= 0 && static_cast<size_t>(col) < m_totals.size())
        m_totals[static_cast<size_t>(col)] += amount;
}

// Call this before the text is replaced, as the number to take out is read from it: a settled "12"
// brings a total of 30 to 18. The cell must be the stored record; on a copy the count would fall
// while the record kept its mark.
void USFlexGrid::dropFromTotal(const GridCell& cell, int32_t col)
{
    if (cell.totalPending) {
        cell.totalPending = false;
        --m_pendingTotals;
    } else {
        addToTotal(col, -TextToNumber(cell.text));
    }
}

void USFlexGrid::addToTotalLater(const GridCell& cell)
{
    // A cell already pending is not counted twice; its number is read from whatever text it holds
    // when the totals are settled.
    if (!cell.totalPending && !cell.text.isEmpty()) {
        cell.totalPending = true;
        ++m_pendingTotals;
    }
}

void USFlexGrid::settleTotals() const
{
    // Stored-row order, as the rows were added.
    for (int32_t r = 0; m_pendingTotals > 0 && r <= m_lastRow && static_cast<size_t>(r) < m_rows.size(); ++r) {
        const GridRow& row = m_rows[static_cast<size_t>(r)];
        if (!row.cells.hasRecords()) {
            for (size_t c = 0; row.totalsPending && c < row.cells.size(); ++c) {
                const QStringView text = row.cells.text(c);
                if (text.isEmpty())
                    continue;
                // The count falls even for a column without a total, as the cell was counted by
                // its text alone.
                --m_pendingTotals;
                if (c < m_totals.size())
                    m_totals[c] += TextToNumber(text.toString());
            }
            row.totalsPending = false;
            continue;
        }
        const std::vector<GridCell>& cells = row.cells.records();
        for (size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c].totalPending)
                continue;
            cells[c].totalPending = false;
            --m_pendingTotals;
            if (c < m_totals.size())
                m_totals[c] += TextToNumber(cells[c].text);
        }
    }
    // Whatever the walk left, the next read starts with nothing pending and does not walk the rows
    // again.
    m_pendingTotals = 0;
}

} // namespace vellumark

// Cells: looks, flags, texts and values, progress, images and pictures, and
// formatting a block of cells.

#include <algorithm>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/imagelists/IImageList.h"

namespace vellumark {


// Reads and writes single cells by row and column and formats blocks of them. Colours, font name,
// hand pointer and image live in the shared table m_formats, which a cell refers to by
// formatIndex; lookOf follows that index, and the setters go through FindOrAddCellFormat.
// Alignment, flags, text, progress, data and picture sit in the cell record itself, which has to
// be fetched for editing first. Changes of text also keep the column total, the row height, the
// changed marks and the sort keys in step. FormatCells applies the single-cell setters to a block.
const GridCellFormat* lookOf(const std::vector<GridCellFormat>& table, const GridCell& cell)
{
    // An index outside the table means the cell has no look of its own, and callers must be ready
    // for null. The returned pointer goes into the vector, so it should not be held across a call
    // that may add a format.
    if (cell.formatIndex < 0 || static_cast<size_t>(cell.formatIndex) >= table.size())
        return nullptr;
    return &table[static_cast<size_t>(cell.formatIndex)];
}

// ------------------------------------------------------------ looks and flags

int32_t USFlexGrid::CellAlignment(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    return cell ? cell->alignment : 0;
}

// Values that do not fit 16 bits are ignored. The current alignment is read first, so that an
// editable record is asked for only when something changes.
void USFlexGrid::setCellAlignment(int32_t vRow, int32_t vCol, int32_t value)
{
    const std::optional<GridCell> now = resolvedCell(vRow, vCol, false);
    if (!now)
        return;
    // The alignment it has already leaves a row without records as it is.
    if (value >= INT16_MIN && value <= INT16_MAX && value != now->alignment)
        if (GridCell* cell = editResolvedCell(vRow, vCol))
            cell->alignment = static_cast<int16_t>(value);
    DrawGrid(m_painting);
}

// Returns 0 both for the colour 0 and for a cell without a look or an address that does not
// resolve; callers cannot tell these apart.
int32_t USFlexGrid::CellBackColor(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    const GridCellFormat* look = cell ? lookOf(m_formats, *cell) : nullptr;
    return look ? look->backColor : 0;
}

int32_t USFlexGrid::CellForeColor(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    const GridCellFormat* look = cell ? lookOf(m_formats, *cell) : nullptr;
    return look ? look->foreColor : 0;
}

QString USFlexGrid::CellFontName(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    const GridCellFormat* look = cell ? lookOf(m_formats, *cell) : nullptr;
    return look ? look->fontName : QString();
}

bool USFlexGrid::CellHandPointer(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    const GridCellFormat* look = cell ? lookOf(m_formats, *cell) : nullptr;
    return look && look->handPointer;
}

void USFlexGrid::setCellBackColor(int32_t vRow, int32_t vCol, int32_t value)
{
    setCellLook(vRow, vCol, GRID_CELL_FORMAT::FormatBackColor, static_cast<qlonglong>(value));
}

void USFlexGrid::setCellForeColor(int32_t vRow, int32_t vCol, int32_t value)
{
    setCellLook(vRow, vCol, GRID_CELL_FORMAT::FormatForeColor, static_cast<qlonglong>(value));
}

void USFlexGrid::setCellFontName(int32_t vRow, int32_t vCol, const QString& value)
{
    setCellLook(vRow, vCol, GRID_CELL_FORMAT::FormatFontName, value);
}

void USFlexGrid::setCellHandPointer(int32_t vRow, int32_t vCol, bool value)
{
    setCellLook(vRow, vCol, GRID_CELL_FORMAT::FormatHandPointer, value);
}

// The common path of the colour, font name and hand pointer setters. The row position is
// translated through m_rowOrder, because FindOrAddCellFormat takes the stored row's index, whereas
// the column is already an index into m_columns.
void USFlexGrid::setCellLook(int32_t vRow, int32_t vCol, int32_t what, const QVariant& value)
{
    if (!ResolveCellAddress(vRow, vCol))
        return;
    if (vRow >= 0 && static_cast<size_t>(vRow) < m_rowOrder.size())
        FindOrAddCellFormat(m_rowOrder[static_cast<size_t>(vRow)], vCol, what, value);
    DrawGrid(m_painting);
}

// Answers false for an address that does not resolve and for a column beyond the cells the row
// holds.
bool USFlexGrid::cellFlag(int32_t vRow, int32_t vCol, int16_t bit) const
{
    // Read straight from the row: a list asks it of every row at once.
    const GridRow* row = ResolveCellAddress(vRow, vCol) ? storedRow(vRow) : nullptr;
    return row && static_cast<size_t>(vCol) < row->cells.size() && (cellFlags(*row, vCol) & bit);
}

// Sets or clears the given bits and repaints. It does not mark the cell as changed or refit the
// row, in contrast to setCellChecked.
void USFlexGrid::setCellFlag(int32_t vRow, int32_t vCol, int16_t bit, bool on)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell)
        return;
    cell->flags = on ? static_cast<int16_t>(cell->flags | bit) : static_cast<int16_t>(cell->flags & ~bit);
    DrawGrid(m_painting);
}

// In a check box column the text has to follow the flag, so it is rewritten and the row fitted
// again. In other columns just the flag changes.
void USFlexGrid::setCellChecked(int32_t vRow, int32_t vCol, bool value)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell)
        return;
    cell->flags = value ? static_cast<int16_t>(cell->flags | GridCellFlag::Checked) : static_cast<int16_t>(cell->flags & ~GridCellFlag::Checked);
    if (m_columns[static_cast<size_t>(vCol)].dataType == GRID_DATA_TYPE::TypeBoolean) {
        // The total keeps the number of the text it had.
        if (cell->totalPending) {
            dropFromTotal(*cell, vCol);
            addToTotal(vCol, TextToNumber(cell->text));
        }
        cell->text = plat::CStr(value);
        FitRowHeight(vRow);
    }
    SetCellChanged(vRow, vCol, true);
    DrawGrid(m_painting);
}

// A change is noted at three levels: the cell's flag, m_cellsChanged for the grid and the row's
// Changed flag. There is no repaint here; callers draw once when they are done.
void USFlexGrid::SetCellChanged(int32_t vRow, int32_t vCol, bool bChanged)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell)
        return;
    cell->flags = bChanged ? static_cast<int16_t>(cell->flags | GridCellFlag::Changed) : static_cast<int16_t>(cell->flags & ~GridCellFlag::Changed);
    m_cellsChanged = true;
    if (GridRow* row = storedRow(vRow))
        row->flags |= GridRowFlag::Changed;
}

// Tags are kept by the row's cell container beside the records, so neither reading nor writing one
// needs an editable cell.
QString USFlexGrid::CellTag(int32_t vRow, int32_t vCol) const
{
    const GridRow* row = ResolveCellAddress(vRow, vCol) ? storedRow(vRow) : nullptr;
    return row && vCol >= 0 ? row->cells.cellTag(static_cast<size_t>(vCol)).toString() : QString();
}

void USFlexGrid::setCellTag(int32_t vRow, int32_t vCol, const QString& value)
{
    if (GridRow* row = ResolveCellAddress(vRow, vCol) ? storedRow(vRow) : nullptr; row && vCol >= 0)
        row->cells.setCellTag(static_cast<size_t>(vCol), value);
}

int32_t USFlexGrid::CellData(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    return cell ? cell->data : 0;
}

// The number is stored without a repaint and without marking the cell as changed.
void USFlexGrid::setCellData(int32_t vRow, int32_t vCol, int32_t value)
{
    if (GridCell* cell = editResolvedCell(vRow, vCol))
        cell->data = value;
}

void USFlexGrid::setCenterRowImage(bool value)
{
    m_centerRowImage = value;
    PropertyChanged(QStringLiteral("CenterRowImage"));
}

// PaintCellContent reads the three progress bar colours afresh whenever it paints, so storing the
// new value and repainting is enough.
void USFlexGrid::setProgressBarColor1(OleColor value)
{
    m_progressBarColor1 = value;
    PropertyChanged(QStringLiteral("ProgressBarColor1"));
    DrawGrid(m_painting);
}

void USFlexGrid::setProgressBarColor2(OleColor value)
{
    m_progressBarColor2 = value;
    PropertyChanged(QStringLiteral("ProgressBarColor2"));
    DrawGrid(m_painting);
}

void USFlexGrid::setProgressBarBorderColor(OleColor value)
{
    m_progressBarBorderColor = value;
    PropertyChanged(QStringLiteral("ProgressBarBorderColor"));
    DrawGrid(m_painting);
}

// ------------------------------------------------------------ contents

QString USFlexGrid::CellText(int32_t row, int32_t column) const
{
    return ResolveCellAddress(row, column) ? textAt(row, column) : QString();
}

// Repaints only when the text was really stored; an address that does not resolve changes nothing.
void USFlexGrid::setCellText(int32_t vRow, int32_t vCol, const QString& s)
{
    if (ResolveCellAddress(vRow, vCol) && storeCellText(vRow, vCol, s))
        DrawGrid(m_painting);
}

// Stores a text and updates what depends on it, but leaves the repaint to the caller. Returns
// false when there is no such cell, in which case nothing has been touched.
bool USFlexGrid::storeCellText(int32_t row, int32_t col, const QString& s)
{
    // Has to be asked before the cell is opened for editing, since the stamp may move with the
    // edit. Keys that were current can then be carried over this one change; keys that were
    // already stale are left alone.
    const bool keysHeld = m_sortKeys.stamp == m_cellStamp;
    GridCell* cell = col <= LastColIndex() ? editCell(row, col) : nullptr;
    if (!cell)
        return false;
    // The total changes by the new text's number less the old one's; both
    // are read only when the total is (a progress cell changes many times).
    dropFromTotal(*cell, col);
    cell->text = s;
    // A check box column needs the number at once to set its flag, so it goes straight into the
    // total: "0" clears the check and any other number sets it. Other columns postpone the
    // conversion until the total is read.
    if (m_columns[static_cast<size_t>(col)].dataType == GRID_DATA_TYPE::TypeBoolean) {
        const double n = TextToNumber(s);
        addToTotal(col, n);
        cell->flags = n != 0 ? static_cast<int16_t>(cell->flags | GridCellFlag::Checked) : static_cast<int16_t>(cell->flags & ~GridCellFlag::Checked);
    } else {
        addToTotalLater(*cell);
    }
    FitRowHeight(row);
    SetCellChanged(row, col, true);
    // Neither of the two above changes a text.
    if (keysHeld)
        keepSortKeysThrough(row, col);
    return true;
}

// A check box column answers from its Checked flag and other columns from the number in their
// text. An address that does not resolve gives an invalid QVariant.
QVariant USFlexGrid::CellValue(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol);
    if (!cell)
        return {};
    if (m_columns[static_cast<size_t>(vCol)].dataType == GRID_DATA_TYPE::TypeBoolean)
        return QVariant((cell->flags & GridCellFlag::Checked) != 0);
    return QVariant(TextToNumber(cell->text));
}

// Unlike setCellText, this keeps the number and not the text it was given: the value is turned
// into text, then a number, then text again. In a check box column the flag follows that number.
void USFlexGrid::setCellValue(int32_t vRow, int32_t vCol, const QVariant& value)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell)
        return;
    const QString text = ValueText(value);
    const double n = TextToNumber(text);
    // The old number leaves the total before the text is replaced, and the new one is added
    // directly instead of being postponed.
    dropFromTotal(*cell, vCol);
    addToTotal(vCol, n);
    const int16_t type = m_columns[static_cast<size_t>(vCol)].dataType;
    if (type == GRID_DATA_TYPE::TypeProgressBar)
        cell->text = plat::CStr(TextToNumber(FilterNumericText(text, true)));
    else
        cell->text = plat::CStr(n);
    if (type == GRID_DATA_TYPE::TypeBoolean)
        cell->flags = n != 0 ? static_cast<int16_t>(cell->flags | GridCellFlag::Checked) : static_cast<int16_t>(cell->flags & ~GridCellFlag::Checked);
    FitRowHeight(vRow);
    SetCellChanged(vRow, vCol, true);
    DrawGrid(m_painting);
}

// Answers 0 for columns of another type, the same as for a bar standing at 0.
int16_t USFlexGrid::CellProgressValue(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    if (!cell || m_columns[static_cast<size_t>(vCol)].dataType != GRID_DATA_TYPE::TypeProgressBar)
        return 0;
    return cell->progress;
}

void USFlexGrid::setCellProgressValue(int32_t vRow, int32_t vCol, int32_t value)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell || m_columns[static_cast<size_t>(vCol)].dataType != GRID_DATA_TYPE::TypeProgressBar)
        return;
    // Out-of-range values are pulled in, so 150 is stored as 100 and -5 as 0. The result is thus
    // not negative, which is the condition PaintCellContent has for drawing the bar.
    cell->progress = static_cast<int16_t>(std::clamp(value, 0, 100));
    DrawGrid(m_painting);
}

// An invalid QVariant means the cell has no look, while 0 means it has one without an image.
QVariant USFlexGrid::CellImage(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    const GridCellFormat* look = cell ? lookOf(m_formats, *cell) : nullptr;
    return look ? QVariant::fromValue<short>(look->image) : QVariant();
}

// Accepts a number, a text that reads as a number, or the key of an image in the list. A null
// value removes the image; a number beyond 16 bits or a key the list does not know also ends as 0,
// which paints nothing.
void USFlexGrid::setCellImage(int32_t vRow, int32_t vCol, const QVariant& value)
{
    if (!ResolveCellAddress(vRow, vCol))
        return;
    int16_t number = 0;
    bool isNumber = false;
    // Numbers are tried first, so an image whose key is "12" cannot be reached by that key: the
    // text is taken as number 12.
    const double n = value.isNull() ? 0 : value.toDouble(&isNumber);
    if (value.isNull() || isNumber) {
        number = plat::roundToInt16(n).value_or(0);
    } else if (m_imageList) {
        if (const auto image = m_imageList->ListImages(value.toString()))
            number = image->Index;
    }
    if (static_cast<size_t>(vRow) < m_rowOrder.size())
        FindOrAddCellFormat(m_rowOrder[static_cast<size_t>(vRow)], vCol, GRID_CELL_FORMAT::FormatImage, static_cast<int>(number));
    DrawGrid(m_painting);
}

// This overload is the setter. With a null picture the cell falls back to its image-list image, as
// PaintCellContent looks at that when there is no picture.
void USFlexGrid::CellPicture(const plat::forms::PictureRef& vNewValue, int32_t vRow, int32_t vCol)
{
    GridCell* cell = editResolvedCell(vRow, vCol);
    if (!cell)
        return;
    cell->picture = vNewValue;
    DrawGrid(m_painting);
}

plat::forms::PictureRef USFlexGrid::CellPictureGet(int32_t vRow, int32_t vCol) const
{
    const std::optional<GridCell> cell = resolvedCell(vRow, vCol, false);
    return cell ? cell->picture : nullptr;
}

// ------------------------------------------------------------ blocks

void USFlexGrid::FormatCells(int32_t RowFrom, int32_t RowTo, int32_t ColFrom, int32_t ColTo, int32_t Mode, const QString& vNewValue,
                             int32_t vNewAlign)
{
    if (m_lastRow < 0)
        return;
    if (RowTo == -1)
        RowTo = m_lastRow;
    if (ColTo == -1)
        ColTo = LastColIndex();
    // Every negative number names the current row (column), every row past
    // the last the last row: each such cell is formatted once.
    std::vector<int32_t> rows, cols;
    if (RowFrom < 0 && RowFrom <= RowTo)
        rows.push_back(-1);
    // With the last row at 9, a range from 5 to 15 gives rows 5 to 9 here. A range from 12 to 15
    // gives none, and the test below then adds row 9 once.
    for (int32_t r = std::max(RowFrom, 0); r <= std::min(RowTo, m_lastRow); ++r)
        rows.push_back(r);
    if (RowTo > m_lastRow && RowFrom <= RowTo && RowFrom > m_lastRow)
        rows.push_back(m_lastRow);
    if (ColFrom < 0 && ColFrom <= ColTo)
        cols.push_back(-1);
    for (int32_t c = std::max(ColFrom, 0); c <= std::min(ColTo, LastColIndex()); ++c)
        cols.push_back(c);
    for (const int32_t r : rows) {
        for (const int32_t c : cols) {
            // The value arrives as text for every mode. Colours that do not fit 32 bits are
            // skipped, font flags and the hand pointer are on for anything but 0, and a blank font
            // name is ignored.
            const double n = TextToNumber(vNewValue);
            switch (Mode) {
            case GRID_CELL_FORMAT::FormatBackColor:
                if (const auto v = plat::roundToInt32(n))
                    setCellBackColor(r, c, *v);
                break;
            case GRID_CELL_FORMAT::FormatForeColor:
                if (const auto v = plat::roundToInt32(n))
                    setCellForeColor(r, c, *v);
                break;
            case GRID_CELL_FORMAT::FormatImage:
                setCellImage(r, c, n);
                break;
            case GRID_CELL_FORMAT::FormatFontName:
                if (!vNewValue.trimmed().isEmpty())
                    setCellFontName(r, c, vNewValue);
                break;
            case GRID_CELL_FORMAT::FormatFontBold:
                setCellFontBold(r, c, n != 0);
                break;
            case GRID_CELL_FORMAT::FormatFontItalic:
                setCellFontItalic(r, c, n != 0);
                break;
            case GRID_CELL_FORMAT::FormatFontUnderline:
                setCellFontUnderline(r, c, n != 0);
                break;
            case GRID_CELL_FORMAT::FormatFontStrikethrough:
                setCellFontStrikethrough(r, c, n != 0);
                break;
            case GRID_CELL_FORMAT::FormatHandPointer:
                setCellHandPointer(r, c, n != 0);
                break;
            case GRID_CELL_FORMAT::FormatAlignment:
                // Alignment is the one mode that takes vNewAlign; the text value plays no part in
                // it.
                setCellAlignment(r, c, vNewAlign);
                break;
            default:
                break;
            }
        }
    }
}

// Sets the alignment in the records directly and repaints once at the end. The row numbers are
// indexes into m_rows and are not translated through m_rowOrder.
void USFlexGrid::FormatCellsAlignment(int32_t RowFrom, int32_t RowTo, int32_t ColFrom, int32_t ColTo, int32_t vAlignment)
{
    if (m_lastRow < 0)
        return;
    if (RowTo == -1)
        RowTo = m_lastRow;
    if (ColTo == -1)
        ColTo = LastColIndex();
    // Brings the value into the range of the cell's 16-bit field, where setCellAlignment would
    // ignore it instead.
    const int16_t a = static_cast<int16_t>(std::clamp<int32_t>(vAlignment, INT16_MIN, INT16_MAX));
    for (int32_t r = std::max(RowFrom, 0); r <= RowTo && static_cast<size_t>(r) < m_rows.size(); ++r) {
        if (m_rows[static_cast<size_t>(r)].cells.empty())
            continue;
        std::vector<GridCell>& cells = cellRecords(m_rows[static_cast<size_t>(r)]);
        for (int32_t c = std::max(ColFrom, 0); c <= ColTo && static_cast<size_t>(c) < cells.size(); ++c)
            cells[static_cast<size_t>(c)].alignment = a;
    }
    DrawGrid(m_painting);
}

// A negative number stands for an image to be reported by its key: -3 looks up image 3 and returns
// that image's key, or an invalid QVariant if the list has none. Other numbers are returned as
// they are.
QVariant USFlexGrid::ExpandRowImage() const
{
    if (m_expandRowImage < 0) {
        const auto image = m_imageList ? m_imageList->ListImages(-static_cast<int32_t>(m_expandRowImage)) : std::nullopt;
        return image ? QVariant(image->Key) : QVariant();
    }
    return QVariant::fromValue<short>(m_expandRowImage);
}

// Takes a number or an image key. A number out of range or an unknown key leaves the old image in
// place and skips the repaint.
void USFlexGrid::setExpandRowImage(const QVariant& value)
{
    bool isNumber = false;
    const double n = value.toDouble(&isNumber);
    if (isNumber) {
        const auto v = plat::roundToInt16(n);
        if (!v)
            return;
        m_expandRowImage = *v;
    } else {
        const auto image = m_imageList ? m_imageList->ListImages(value.toString()) : std::nullopt;
        if (!image)
            return;
        // The key is turned into the image's index here, so the getter afterwards reports the
        // number.
        m_expandRowImage = image->Index;
    }
    DrawGrid(m_painting);
}

} // namespace vellumark

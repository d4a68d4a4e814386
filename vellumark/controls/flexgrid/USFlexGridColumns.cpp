// Columns: the column-definition text, AddColumn, the per-column
// properties, the header-band settings and the width fitting.

#include <algorithm>
#include <cmath>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/flexgrid/GridColumnText.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/controls/imagelists/IImageList.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

namespace {

// Builds the columns from a definition text or one at a time, keeps their properties and fits
// their widths. A column has a fixed index in m_columns and a separate position in m_columnOrder;
// the property methods take the index. ParseHeaderFormatString empties the lists and lets
// AddColumn refill them, which keeps the order and total arrays at matching lengths and extends
// existing rows. Widths go through storeColumnWidth, so twips and pixels agree. Before a column's
// alignment or word wrap changes, existing rows get records of their own, so their cells keep what
// they had.
constexpr int32_t MaxColumnPixels = 32767;

// AddColumn falls back on this when it is given no input filter. Types other than numeric and date
// have no default and get an empty text.
QString defaultInputFilter(int16_t dataType)
{
    if (dataType == GRID_DATA_TYPE::TypeNumeric)
        return QStringLiteral("1234567890.-,");
    if (dataType == GRID_DATA_TYPE::TypeDate)
        return QStringLiteral("1234567890./-");
    return {};
}

} // namespace

// Sets width and widthPixels together, so neither should be written elsewhere on its own. A width
// that is not finite is ignored and the old one stays; others are held between 0 and
// MaxColumnPixels.
void USFlexGrid::storeColumnWidth(GridColumn& column, float twips)
{
    if (!std::isfinite(twips))
        return;
    const float maxTwips = MaxColumnPixels * twipsPerPixelX();
    column.width = std::clamp(twips, 0.0f, maxTwips);
    // With 15 twips to the pixel, 1501 twips become 100 pixels. Halves go to the even number, so
    // 1507.5 twips are 100.5 and also give 100.
    column.widthPixels = static_cast<int32_t>(plat::roundHalfEven(static_cast<double>(column.width) / twipsPerPixelX()));
}

// The new column is stored last, at index n; Index affects only where it is shown. The result is
// that position in m_columnOrder, which differs from n after an insertion.
int32_t USFlexGrid::AddColumn(const QString& Caption, float Width, int32_t Alignment, int16_t DataType, const QString& Format,
                              const QString& InputFilter, int32_t ImageAlignment, bool WordWrap, int32_t Index, bool bVisible,
                              bool bLocked)
{
    const int32_t n = LastColIndex() + 1;
    // The first column clears the grid, because rows may be left over from an earlier set of
    // columns.
    if (n == 0)
        ClearAll();
    cellsTouched();
    // These four lists must have the same length, since they are indexed side by side.
    m_columns.resize(static_cast<size_t>(n) + 1);
    m_columnOrder.resize(static_cast<size_t>(n) + 1);
    m_totalLine.resize(static_cast<size_t>(n) + 1);
    m_totals.resize(static_cast<size_t>(n) + 1);
    m_totalLine[static_cast<size_t>(n)] = GridTotalLineColumn{};
    m_totals[static_cast<size_t>(n)] = 0;

    int32_t result = n;
    // Only an Index from 1 to n - 1 inserts; 0, negative and larger values append. Entries are
    // moved from the end so that none is overwritten: for the order 0, 1, 2 and Index 1 the result
    // is 0, 3, 1, 2.
    if (Index > 0 && Index < n) {
        for (int32_t p = n - 1; p >= Index; --p)
            m_columnOrder[static_cast<size_t>(p) + 1] = m_columnOrder[static_cast<size_t>(p)];
        m_columnOrder[static_cast<size_t>(Index)] = n;
        result = Index;
    } else {
        m_columnOrder[static_cast<size_t>(n)] = n;
    }

    GridColumn& c = m_columns[static_cast<size_t>(n)];
    c = GridColumn{};
    c.caption = Caption;
    // One twip is added to the width asked for, so 1500 is kept as 1501.
    storeColumnWidth(c, Width + 1);
    c.alignment = Alignment;
    c.imageAlignment = ImageAlignment;
    c.sortState = 0;
    c.dataType = DataType;
    c.format = Format;
    c.inputFilter = InputFilter.isEmpty() ? defaultInputFilter(DataType) : InputFilter;
    c.flagsTemplate = WordWrap ? GridCellFlag::WordWrap : 0;
    c.visible = bVisible;
    c.locked = bLocked;

    // Rows that exist already need a cell for the new column. Drawing is held back meanwhile,
    // because the FormatCells calls below would otherwise repaint for each cell.
    if (m_lastRow >= 0) {
        LockRedraw(false);
        for (int32_t s = 0; s <= m_lastRow && static_cast<size_t>(s) < m_rows.size(); ++s) {
            std::vector<GridCell>& cells = cellRecords(m_rows[static_cast<size_t>(s)]);
            cells.resize(static_cast<size_t>(n) + 1);
            GridCell& cell = cells[static_cast<size_t>(n)];
            cell = GridCell{};
            cell.alignment = static_cast<int16_t>(Alignment);
        }
        // The look is passed as text, the form FormatCells expects. The column is given as n, the
        // index, since cells are stored by index and not by position.
        FormatCells(0, m_lastRow, n, n, GRID_CELL_FORMAT::FormatBackColor, QString::number(static_cast<int32_t>(m_backColor)));
        FormatCells(0, m_lastRow, n, n, GRID_CELL_FORMAT::FormatForeColor, QString::number(static_cast<int32_t>(m_foreColor)));
        FormatCells(0, m_lastRow, n, n, GRID_CELL_FORMAT::FormatFontName, m_font ? m_font->Name() : QString());
        LockRedraw(true);
    }
    RequestRedraw();
    return result;
}

// Throws the present columns away and builds new ones from m_headerFormatString. It does nothing
// while a custom sort is running.
void USFlexGrid::ParseHeaderFormatString()
{
    if (m_inCustomSort)
        return;
    cellsTouched();
    // The columns must be gone before AddColumn is called: it sees that there are none and clears
    // the old rows along with them.
    m_columns.clear();
    m_columnOrder.assign(1, 0);
    m_totalLine.clear();
    // The look table starts again with a single default entry at index 0.
    m_formats.assign(1, GridCellFormat{});
    bool complete = false;
    for (const GridColumnDefinition& c : parseGridColumnText(m_headerFormatString, &complete))
        AddColumn(c.caption, c.width, c.alignment, c.dataType, c.format, c.inputFilter, c.imageAlignment, c.wordWrap, c.index, c.visible,
                  c.locked);
    // An empty text leaves the grid without columns; its rows stay until the
    // next AddColumn. A text that ended early skips the header repaint.
    if (!complete)
        return;
    m_shutDown = false;
}

// The text that was set is returned as it stands, even if column properties have been changed
// through the setters here since. Without one, a text is put together from the columns in index
// order, with '|' between them.
QString USFlexGrid::HeaderFormatString() const
{
    if (!m_headerFormatString.isEmpty())
        return m_headerFormatString;
    QStringList columns;
    for (const GridColumn& c : m_columns) {
        GridColumnDefinition d;
        d.caption = c.caption;
        d.width = c.width;
        d.alignment = c.alignment;
        d.dataType = c.dataType;
        d.format = c.format;
        d.inputFilter = c.inputFilter;
        d.imageAlignment = c.imageAlignment;
        d.wordWrap = (c.flagsTemplate & GridCellFlag::WordWrap) != 0;
        d.visible = c.visible;
        d.locked = c.locked;
        columns << gridColumnText(d);
    }
    return columns.join(QLatin1Char('|'));
}

// While m_userMode is set the text is stored but the columns are left alone. The layout is
// measured before the repaint, which depends on it.
void USFlexGrid::setHeaderFormatString(const QString& value)
{
    m_headerFormatString = value;
    PropertyChanged(QStringLiteral("HeaderFormatString"));
    if (!m_userMode)
        ParseHeaderFormatString();
    CalcLayoutMetrics();
    DrawGrid(true);
}

// The reverse of m_columnOrder: with the order 0, 3, 1, 2 the column with index 3 is at position
// 1. An index that is not found gives 0, the same as the first position.
int32_t USFlexGrid::FindColumnPosition(int32_t columnIndex) const
{
    for (int32_t p = 0; p <= LastColIndex() && static_cast<size_t>(p) < m_columnOrder.size(); ++p)
        if (m_columnOrder[static_cast<size_t>(p)] == columnIndex)
            return p;
    return 0;
}

// ------------------------------------------------------------ per-column properties

#define GRID_COLUMN_OR(vCol, fallback)                                                                                                     \
    if ((vCol) < 0 || (vCol) > LastColIndex())                                                                                             \
        return fallback;                                                                                                                   \
    const GridColumn& c = m_columns[static_cast<size_t>(vCol)]

// GRID_COLUMN_OR carries the range check for these getters: a bad index returns the fallback, and
// otherwise c is declared as the column.
int32_t USFlexGrid::ColAlignment(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, 0);
    return c.alignment;
}

void USFlexGrid::setColAlignment(int32_t vCol, int32_t value)
{
    if (vCol >= 0 && vCol <= LastColIndex() && m_columns[static_cast<size_t>(vCol)].alignment != value) {
        // The cells keep the alignment they were given.
        recordEveryRow();
        m_columns[static_cast<size_t>(vCol)].alignment = value;
    }
    DrawGrid(m_painting);
}

QString USFlexGrid::ColFormat(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, {});
    return c.format;
}

void USFlexGrid::setColFormat(int32_t vCol, const QString& value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].format = value;
    DrawGrid(m_painting);
}

QString USFlexGrid::ColHeading(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, {});
    return c.caption;
}

void USFlexGrid::setColHeading(int32_t vCol, const QString& value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].caption = value;
    DrawGrid(m_painting);
}

int32_t USFlexGrid::ColImageAlignment(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, 0);
    return c.imageAlignment;
}

void USFlexGrid::setColImageAlignment(int32_t vCol, int32_t value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].imageAlignment = value;
    DrawGrid(m_painting);
}

QString USFlexGrid::ColInputFilter(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, {});
    return c.inputFilter;
}

void USFlexGrid::setColInputFilter(int32_t vCol, const QString& value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].inputFilter = value;
}

// Answers true for -1 and, while m_colMoveRefused is set, for every column. Other indexes out of
// range count as unlocked.
bool USFlexGrid::ColLocked(int32_t vCol) const
{
    if (vCol == -1 || m_colMoveRefused)
        return true;
    GRID_COLUMN_OR(vCol, false);
    return c.locked;
}

void USFlexGrid::setColLocked(int32_t vCol, bool value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].locked = value;
    DrawGrid(m_painting);
}

QString USFlexGrid::ColTag(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, {});
    return c.tag;
}

void USFlexGrid::setColTag(int32_t vCol, const QString& value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].tag = value;
}

int16_t USFlexGrid::ColType(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, 0);
    return c.dataType;
}

// Changes how cells are read and painted from now on; their texts, flags and the input filter stay
// as they are. A value beyond 16 bits is ignored.
void USFlexGrid::setColType(int32_t vCol, int32_t value)
{
    if (vCol >= 0 && vCol <= LastColIndex() && value >= INT16_MIN && value <= INT16_MAX)
        m_columns[static_cast<size_t>(vCol)].dataType = static_cast<int16_t>(value);
}

bool USFlexGrid::ColVisible(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, false);
    return c.visible;
}

// The width is kept while the column is hidden; GetColumnExtent counts it as 0 until it is shown
// again.
void USFlexGrid::setColVisible(int32_t vCol, bool value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        m_columns[static_cast<size_t>(vCol)].visible = value;
    DrawGrid(m_painting);
}

float USFlexGrid::ColWidth(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, 0);
    return c.width;
}

// The value is in twips and goes through the same limits as in AddColumn, though without the extra
// twip.
void USFlexGrid::setColWidth(int32_t vCol, float value)
{
    if (vCol >= 0 && vCol <= LastColIndex())
        storeColumnWidth(m_columns[static_cast<size_t>(vCol)], value);
    DrawGrid(m_painting);
}

bool USFlexGrid::ColWordWrap(int32_t vCol) const
{
    GRID_COLUMN_OR(vCol, false);
    return (c.flagsTemplate & GridCellFlag::WordWrap) != 0;
}

void USFlexGrid::setColWordWrap(int32_t vCol, bool value)
{
    if (vCol < 0 || vCol > LastColIndex())
        return;
    // This reference is held across recordEveryRow below, so that call must not resize m_columns.
    int16_t& t = m_columns[static_cast<size_t>(vCol)].flagsTemplate;
    const int16_t now = value ? static_cast<int16_t>(t | GridCellFlag::WordWrap) : static_cast<int16_t>(t & ~GridCellFlag::WordWrap);
    if (now == t)
        return;
    // The cells keep the word wrap they were given.
    recordEveryRow();
    t = now;
}

#undef GRID_COLUMN_OR

// Values of 0 or less are stored as 1. Outside user mode the columns are then built again from the
// header text before the layout is measured.
void USFlexGrid::setColumnHeaderLines(int16_t value)
{
    if (value <= 0) {
        m_columnHeaderLines = 1;
    } else {
        m_columnHeaderLines = value;
        PropertyChanged(QStringLiteral("ColumnHeaderLines"));
    }
    if (!m_userMode)
        ParseHeaderFormatString();
    CalcLayoutMetrics();
    RequestRedraw();
}

void USFlexGrid::setColumnHeaders(bool value)
{
    m_columnHeaders = value;
    layoutSettingChanged("ShowColumnHeaders");
}

void USFlexGrid::setColumnHeaderSmall(bool value)
{
    m_columnHeaderSmall = value;
    layoutSettingChanged("ColumnHeaderSmall");
}

// ------------------------------------------------------------ fitting

void USFlexGrid::ColumnsForceFit()
{
    if (Cols() <= 0)
        return;
    int32_t sum = 0;
    // Adds up the visible widths in twips, rounded to a whole number after each step. A sum that
    // would not fit 32 bits stays at its last value.
    for (const GridColumn& c : m_columns)
        if (c.visible)
            sum = plat::roundToInt32(sum + static_cast<double>(c.width)).value_or(sum);
    if (sum <= 0)
        return;
    // Each visible column is scaled by the same factor and so keeps its share. Widths of 1000 and
    // 3000 with 6000 to fill give 1.5 and become 1500 and 4500. The test above rules out a
    // division by zero.
    const double ratio = static_cast<double>(VisibleWidth()) / sum;
    // setColWidth repaints, so drawing is off until the widths and the scroll bar are settled.
    setRedraw(false);
    for (int32_t i = 0; i <= LastColIndex(); ++i)
        if (m_columns[static_cast<size_t>(i)].visible)
            setColWidth(i, static_cast<float>(m_columns[static_cast<size_t>(i)].width * ratio));
    // With the columns fitted to the visible width there is nothing left to scroll, so the
    // position goes back to the start before the bar is hidden.
    SetScrollValue(0, 0);
    SetScrollBarVisible(0, false);
    setRedraw(true);
}

void USFlexGrid::SetColumnWidthAutoSize(int32_t vCol)
{
    if (vCol == -1) {
        for (int32_t c = 0; c <= LastColIndex(); ++c)
            AutoSizeColumn(c);
    } else {
        AutoSizeColumn(vCol);
    }
}

// Finds the widest formatted text in the column, counting the total line and images, and sets the
// width from it. Check box columns get a fixed width, while progress bar and button columns and a
// grid without rows are left as they are. The column heading is not measured.
void USFlexGrid::AutoSizeColumn(int32_t vCol)
{
    // Every part reads column index vCol: its type, format, cells and width.
    if (vCol < 0 || vCol > LastColIndex())
        return;
    const GridColumn& column = m_columns[static_cast<size_t>(vCol)];
    if (column.dataType == GRID_DATA_TYPE::TypeBoolean) {
        setColWidth(vCol, 480);
        return;
    }
    if (column.dataType == GRID_DATA_TYPE::TypeProgressBar || column.dataType == GRID_DATA_TYPE::TypeButton || m_lastRow < 0)
        return;
    auto& s = surface();
    const plat::forms::FontRef saved = s.Font();
    // The measuring font is a copy because its style is changed for each cell below; the surface's
    // own font object stays untouched and is put back at the end.
    const plat::forms::FontRef font = saved ? saved->clone() : plat::forms::StdFont::create();
    s.setFont(font);
    auto width = [&](const QString& text) { return static_cast<int32_t>(plat::roundHalfEven(s.TextWidth(text))); };
    int32_t widest = 0;
    if (m_totalLineShow && column.dataType == GRID_DATA_TYPE::TypeNumeric)
        widest = width(TotalLineCaption(vCol) + modMain::FormatValue(TotalColumns(vCol), column.format, 1, 1));
    for (int32_t r = 0; r <= m_lastRow && static_cast<size_t>(r) < m_rows.size(); ++r) {
        const GridRow& row = m_rows[static_cast<size_t>(r)];
        if (static_cast<size_t>(vCol) >= row.cells.size())
            continue;
        const GridCell cell = cellRecord(row, vCol);
        // One font object serves all rows, so the four styles are set afresh for each cell,
        // including switching them off.
        font->setBold(cell.flags & GridCellFlag::Bold);
        font->setItalic(cell.flags & GridCellFlag::Italic);
        font->setUnderline(cell.flags & GridCellFlag::Underline);
        font->setStrikethrough(cell.flags & GridCellFlag::Strikethrough);
        const GridCellFormat* look =
            cell.formatIndex >= 0 && static_cast<size_t>(cell.formatIndex) < m_formats.size() ? &m_formats[static_cast<size_t>(cell.formatIndex)] : nullptr;
        if (look && !look->fontName.isEmpty())
            font->setName(look->fontName);
        int32_t w = width(modMain::FormatValue(cell.text, column.format, 1, 1));
        // The first column makes room for the row's image and the others for the image of the
        // cell's look.
        const bool image = vCol == 0 ? row.image != 0 : (look && look->image != 0);
        if (image)
            w += m_metrics.ImageWidth;
        widest = std::max(widest, w);
    }
    s.setFont(saved);
    const float t = twipsPerPixelX();
    // The factor t serves twice: as a margin in pixels and to turn pixels into twips. With t = 15
    // and a widest text of 80 pixels, the column becomes 95 pixels, or 1425 twips, and the 15
    // pixels that PaintCellContent takes off leave exactly 80.
    setColWidth(vCol, (widest + t) * t);
}

} // namespace vellumark

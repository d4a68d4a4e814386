// The totals line: the running column totals and the per-column settings
// of the line.

#include "platform/runtime/Conversions.h"
#include "vellumark/controls/flexgrid/USFlexGrid.h"
#include "vellumark/foundation/modMain.h"

namespace vellumark {

// Reads a column's running total, or 0 for an index outside the columns or m_totals. settleTotals
// has to run before the read, so other code should get totals through here rather than from
// m_totals directly.
double USFlexGrid::TotalColumns(int32_t vCol) const
{
    if (vCol < 0 || vCol > LastColIndex() || static_cast<size_t>(vCol) >= m_totals.size())
        return 0;
    settleTotals();
    return m_totals[static_cast<size_t>(vCol)];
}

// Generates one getter and setter pair for a field of m_totalLine. An index out of range reads as
// the fallback and is ignored on writing, but the setter asks for a redraw in either case.
#define GRID_TOTAL_SETTING(Getter, Setter, Type, field, fallback)                                                                          \
    Type USFlexGrid::Getter(int32_t Index) const                                                                                           \
    {                                                                                                                                      \
        if (Index < 0 || static_cast<size_t>(Index) >= m_totalLine.size())                                                                \
            return fallback;                                                                                                               \
        return m_totalLine[static_cast<size_t>(Index)].field;                                                                              \
    }                                                                                                                                      \
    void USFlexGrid::Setter(int32_t Index, Type value)                                                                                     \
    {                                                                                                                                      \
        if (Index >= 0 && static_cast<size_t>(Index) < m_totalLine.size())                                                                \
            m_totalLine[static_cast<size_t>(Index)].field = value;                                                                         \
        DrawGrid(m_redrawSetting);                                                                                                         \
    }

GRID_TOTAL_SETTING(TotalLineColAlignment, setTotalLineColAlignment, int32_t, alignment, 0)
GRID_TOTAL_SETTING(TotalLineColAvg, setTotalLineColAvg, bool, average, false)
GRID_TOTAL_SETTING(TotalLineColInvisible, setTotalLineColInvisible, bool, invisible, false)
GRID_TOTAL_SETTING(TotalLineForeColor, setTotalLineForeColor, int32_t, foreColor, 0)

#undef GRID_TOTAL_SETTING

QString USFlexGrid::TotalLineCaption(int32_t Index) const
{
    if (Index < 0 || static_cast<size_t>(Index) >= m_totalLine.size())
        return {};
    return m_totalLine[static_cast<size_t>(Index)].caption;
}

// Follows the same range rule as the generated setters: a bad index changes nothing, yet the grid
// is still redrawn.
void USFlexGrid::setTotalLineCaption(int32_t Index, const QString& value)
{
    if (Index >= 0 && static_cast<size_t>(Index) < m_totalLine.size())
        m_totalLine[static_cast<size_t>(Index)].caption = value;
    DrawGrid(m_redrawSetting);
}

void USFlexGrid::setTotalLineShow(bool value)
{
    // Stored before the notification and the redraw, so that both work with the new value.
    m_totalLineShow = value;
    PropertyChanged(QStringLiteral("TotalLineShow"));
    DrawGrid(m_redrawSetting);
}

// Builds the text of one column in the totals line. An invisible column or a bad index gives an
// empty text, and a column that isn't numeric shows its caption alone. A numeric column joins
// caption and number: "Sum" with a total of 12 and no format gives "Sum 12".
QString USFlexGrid::TotalLineText(int32_t vCol) const
{
    // Both limits are needed, because the index is used on m_totalLine and on m_columns.
    if (vCol < 0 || vCol > LastColIndex() || static_cast<size_t>(vCol) >= m_totalLine.size())
        return {};
    const GridTotalLineColumn& t = m_totalLine[static_cast<size_t>(vCol)];
    if (t.invisible)
        return {};
    const GridColumn& column = m_columns[static_cast<size_t>(vCol)];
    if (column.dataType != GRID_DATA_TYPE::TypeNumeric)
        return t.caption;
    QString number;
    // The average of no rows has no number.
    if (!t.average || m_lastRow >= 0) {
        double n = TotalColumns(vCol);
        // m_lastRow is the index of the last row, so the row count is one more: a total of 30 with
        // m_lastRow 2 gives 10. The condition above keeps an empty grid, where m_lastRow is -1,
        // from dividing by zero.
        if (t.average)
            n /= (m_lastRow + 1);
        // The format is applied after the division, so an average is formatted like a total.
        number = column.format.isEmpty() ? plat::CStr(n) : modMain::FormatValue(n, column.format, 1, 1);
    }
    // The space is added only between two parts that both have text; otherwise the one present is
    // returned alone, or an empty text if neither is.
    if (t.caption.isEmpty() || number.isEmpty())
        return t.caption.isEmpty() ? number : t.caption;
    return t.caption + QLatin1Char(' ') + number;
}

} // namespace vellumark

// The painter: one pass over the whole control into its persistent image,
// the redraw protocol every change goes through, and the small drawing
// routines the headers and cells share.

#include <algorithm>
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/gdi/Font.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {
// Values compared with FocusRectMode; a mode outside these three draws no rectangle either.
constexpr int32_t FocusNone = 0, FocusRow = 1, FocusCol = 2;
// Values compared with GridLines. Any other value, such as 0, leaves the lines between rows and
// columns out of the pass.
constexpr int32_t BothLines = 1, VerticalLines = 2, HorizontalLines = 3;

plat::HDC dcOf(USFlexGrid& g)
{
    return static_cast<plat::HDC>(g.hDC());
}
} // namespace

// ------------------------------------------------------------ redraw protocol

void USFlexGrid::DrawGrid(bool bPaint, bool bHideFocus)
{
    // A suppressed or closing grid returns before m_redrawPending is set, so such a call leaves no
    // repaint waiting.
    if (m_paintSuppressed || m_shutDown)
        return;
    // The current row follows a shrunken row count even while painting is off. An emptied grid has
    // last row -1, which makes the current row -1 too.
    if (m_lastRow < m_row)
        m_row = m_lastRow;
    if (!bPaint) {
        // Painting off: the repaint waits for Redraw, and a change made in
        // bulk (a list of thousands of rows) lets no loop run per change.
        m_redrawPending = true;
        return;
    }
    m_inPaint = true;
    // Cleared before the pass, so a request made during it with painting switched off is kept for
    // later.
    m_redrawPending = false;
    bool reachedLastRow = false;
    ++m_paintCount;
    paintRows(bHideFocus, reachedLastRow);
    m_inPaint = false;
    // The rows and headers can paint over the border drawn at the start of the pass, so it is
    // drawn again on top.
    DrawGridBorder(true);
    // The image reaches the window in the pump below.
    if (hWnd())
        plat::InvalidateRect(static_cast<plat::HWND>(hWnd()), nullptr, false);
    // The pump lets the window show the image and waiting messages run; a
    // host may end the grid from there.
    const std::weak_ptr<bool> alive = m_alive;
    plat::DoEvents();
    // The expiry test must come first, since m_shutDown may be read only while the grid still
    // exists.
    if (alive.expired() || m_shutDown)
        return;
    // Asks the host for more rows once the last one has been painted. Nothing follows the event,
    // so a handler that ends the grid leaves no member access behind. An empty grid raises its own
    // request inside paintRows and leaves this flag false.
    if (reachedLastRow)
        RequestRowData.raise(m_rowLastVisible);
}

void USFlexGrid::RequestRedraw()
{
    // With painting on, the change is painted at once, message pump included, so a caller must
    // expect other handlers to run before this returns.
    if (m_painting)
        Refresh();
    else
        m_redrawPending = true;
}

void USFlexGrid::Refresh()
{
    // The metrics come first because the pass takes the header height and text flags from them.
    // With painting off, DrawGrid only notes the pending repaint.
    CalcLayoutMetrics();
    DrawGrid(m_painting);
}

void USFlexGrid::setRedraw(bool value)
{
    m_painting = value;
    // Kept apart from m_painting so that LockRedraw can switch painting off for a while and find
    // the host's choice again.
    m_redrawSetting = value;
    PropertyChanged(QStringLiteral("Redraw"));
    const std::weak_ptr<bool> alive = m_alive;
    if (value) {
        UpdateScrollBars(true);
        // Switching painting on repaints only if something asked for it in the meantime.
        if (m_redrawPending) {
            CalcLayoutMetrics();
            DrawGrid(m_painting);
            if (alive.expired())
                return;
            m_redrawPending = false;
        }
    } else {
        // Switching painting off starts with no debt: only changes made from here on cause a
        // repaint later.
        m_redrawPending = false;
    }
    // Scrolling starts after the frozen columns. With FreezeAtCol 1, positions 0 and 1 are frozen
    // and the bar stands at 2 or more; with -1 nothing is frozen and the limit is 0.
    if (GetScrollValue(0) < m_view->FreezeAtCol + 1)
        SetScrollValue(0, m_view->FreezeAtCol + 1);
}

void USFlexGrid::LockRedraw(bool restore)
{
    // Unlocking returns to the Redraw setting, which may itself be off. It does not repaint; a
    // pending repaint stays pending.
    m_painting = restore ? m_redrawSetting : false;
}

// ------------------------------------------------------------ the pass

bool USFlexGrid::inView(int32_t position, int32_t firstScrolledCol) const
{
    // Frozen positions show whatever the scroll value; the rest show from the first scrolled one
    // on. With FreezeAtCol 1 and first scrolled column 4, positions 2 and 3 are left out.
    return position <= m_view->FreezeAtCol || position >= firstScrolledCol;
}

// Paints caption, headers, rows, totals, grid lines and focus rectangle in that order, each over
// the one before. It also settles the row-number width and the first and last visible rows, and
// tells DrawGrid through reachedLastRow whether the last row was met.
void USFlexGrid::paintRows(bool bHideFocus, bool& reachedLastRow)
{
    ViewSettings& v = *m_view;
    auto& s = surface();
    const plat::HDC dc = dcOf(*this);

    // Step 4: the first column the horizontal scroll shows.
    int32_t firstScrolledCol = GetScrollValue(0);
    // With the bar visible, a hidden column at position 0 moves the start on by one, so scroll
    // value 0 begins at position 1.
    if (LastColIndex() >= 0 && GetScrollBarVisible(0) && !m_columns[static_cast<size_t>(m_columnOrder[0])].visible)
        ++firstScrolledCol;
    // A value inside the frozen part is moved just past it: FreezeAtCol 2 and value 0 give 3. A
    // value equal to FreezeAtCol needs no change, since inView accepts that position as frozen.
    if (firstScrolledCol < v.FreezeAtCol) {
        firstScrolledCol = v.FreezeAtCol + 1;
        SetScrollValue(0, firstScrolledCol);
    }
    const int32_t gridColour = TranslateColor(v.GridColor);

    // Step 5.
    int32_t y = m_metrics.HeaderBottom;
    const int32_t pageRows = GetPageRowCount();
    // A ratio of 128 out of 255 mixes the two header colours about evenly; the separating line is
    // the same mix made 40 darker per channel.
    const int32_t rowNumberBack = BlendColors(static_cast<int32_t>(v.HeaderGradientColor1), static_cast<int32_t>(v.HeaderGradientColor2), 128);
    const int32_t rowNumberLine = ShiftColor(rowNumberBack, -40);
    // A new back colour clears the image by itself; the same one needs the Cls.
    if (s.BackColor() != v.BackColorBackground)
        s.setBackColor(v.BackColorBackground);
    else
        s.Cls();
    DrawGridBorder(true);
    // Cells may select other fonts into the surface, so the starting font is held here and put
    // back at the end.
    const plat::forms::FontRef baseFont = s.Font();
    // The font cache lasts for one pass, so a changed base font is picked up by the next one.
    m_passFonts.clear();
    m_passFontIndex = -1;
    // No colour is assumed to be set in the device context, so the first setTextColour of the pass
    // reaches it.
    m_textColour = -1;
    m_rowImageX = -1;

    // Step 6.
    if (m_lastRow == -1) {
        DrawCaption();
        DrawHeaders(false);
        RequestRowData.raise(-1);
        return;
    }
    // Steps 7 to 9.
    m_rowFirstVisible = GetScrollValue(1);
    int32_t lastPageRow = std::min(m_rowFirstVisible + pageRows, m_lastRow);
    // This may move the first visible row and returns an unclipped page end, hence the second
    // limit to m_lastRow below.
    keepCurrentRowInView(lastPageRow, pageRows);
    lastPageRow = std::min(lastPageRow, m_lastRow);
    if (v.ShowRowNumbers) {
        // The strip fits either the largest number on this page or the largest in the grid.
        // Numbers shown are one above the row index: a page ending at row 98 is measured with 99.
        // In the varying mode the strip can change width while scrolling.
        const int32_t shown = v.ShowRowNumbersVary ? lastPageRow + 1 : m_lastRow + 1;
        m_rowNumberWidth = s.TextWidth(QString::number(shown)) + 5;
        if (m_rowNumberWidth < 19)
            m_rowNumberWidth = 19;
    } else {
        m_rowNumberWidth = 0;
    }
    const int32_t rowNumberRight = plat::roundToInt32Saturated(m_rowNumberWidth);
    // Step 10.
    DrawCaption();
    // The right edge of the headers limits the row backgrounds, horizontal lines and focus
    // rectangle painted below.
    const int32_t columnsRight = DrawHeaders(false);

    // Step 11: stripes alternate over the rows actually painted.
    bool odd = false;
    // Seeds the stripe from the first visible row's index, and the row loop flips it before use.
    // Starting at row 4, odd is false and flips to true, the plain colour; row 5 gets the
    // even-rows colour. Starting at row 5 gives that row the same colour, so stripes do not swap
    // when scrolling by one.
    for (int32_t r = m_rowFirstVisible; r <= m_lastRow; ++r) {
        const GridRow* row = storedRow(r);
        if (row && row->visible) {
            odd = (r % 2) != 0;
            break;
        }
    }
    // Step 12: the rows.
    const int32_t scaleWidth = plat::roundToInt32Saturated(s.ScaleWidth());
    const double scaleHeight = s.ScaleHeight();
    // One region serves all cells: SelectClipRgn works on a copy, so it can be reset for the next
    // cell and is deleted after the loop.
    const plat::HRGN clip = plat::CreateRectRgn(0, 0, 0, 0);
    int32_t r = m_rowFirstVisible;
    for (; r <= m_lastRow; ++r) {
        const GridRow* row = storedRow(r);
        if (!row)
            break;
        const int32_t h = row->height;
        // A group header is painted even when its visible flag is off.
        if (!row->groupHeader && !row->visible)
            continue;
        odd = !odd;
        const bool plain = odd;
        if (v.ShowRowNumbers) {
            FillOrFrameRect(plat::RECT{0, y, rowNumberRight, y + h}, rowNumberBack, true);
            setTextColour(v.ForeColorHeader);
            plat::RECT tr{1, y, rowNumberRight, y + h};
            modMain::DrawTextCompat(dc, QString::number(r + 1), -1, &tr,
                                    static_cast<int32_t>(m_metrics.EllipsisFlag) | plat::DT_NOPREFIX | plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_CENTER);
        }
        bool highlighted = false;
        paintRowBackground(r, *row, y, plain, columnsRight, firstScrolledCol, highlighted);

        // Algorithm 4: the cells.
        int32_t x = rowNumberRight;
        // Here i is the display position and c the column index. Freezing and scrolling go by i,
        // widths and cell data by c.
        for (int32_t i = 0; i <= LastColIndex(); ++i) {
            const int32_t c = m_columnOrder[static_cast<size_t>(i)];
            if (c < 0 || c > LastColIndex())
                break;
            const GridColumn& column = m_columns[static_cast<size_t>(c)];
            // x advances only for columns that are painted, so the first scrolled column sits
            // directly beside the last frozen one.
            if (inView(i, firstScrolledCol) && column.visible) {
                const int32_t w = column.widthPixels;
                plat::SetRectRgn(clip, x, y, x + w, y + h);
                plat::SelectClipRgn(dc, clip);
                // A row may hold fewer cells than there are columns. A cell beyond its end has no
                // format and takes the default colours.
                const std::optional<GridCell> cell =
                    static_cast<size_t>(c) < row->cells.size() ? std::optional<GridCell>(cellRecord(*row, c, false)) : std::nullopt;
                const GridCellFormat* look = cell && cell->formatIndex >= 0 && static_cast<size_t>(cell->formatIndex) < m_formats.size()
                                                 ? &m_formats[static_cast<size_t>(cell->formatIndex)]
                                                 : nullptr;
                if (highlighted) {
                    setTextColour(v.FocusRowHighlightKeepTextForeColor && look ? static_cast<OleColor>(look->foreColor) : v.ForeColorSelected);
                } else {
                    // A cell fills its own background only when its format differs from the grid's
                    // back colour; otherwise the stripe painted for the row would be covered.
                    if (look && static_cast<OleColor>(look->backColor) != m_backColor)
                        FillOrFrameRect(plat::RECT{x, y, x + w, y + h}, TranslateColor(static_cast<OleColor>(look->backColor)), true);
                    setTextColour(look ? static_cast<OleColor>(look->foreColor) : m_foreColor);
                }
                PaintCellContent(r, i, x, y, highlighted);
                x += w;
            }
            // Cells starting beyond the right edge need no painting.
            if (x > scaleWidth)
                break;
        }
        // Clipping must be lifted, or the lines below would be cut to the last cell painted.
        plat::SelectClipRgn(dc, 0);
        // Each row draws the line on its top edge at y, while its background starts at y + 1. The
        // line below a row therefore comes from the next row or from step 14.
        if (v.GridLines == BothLines || v.GridLines == HorizontalLines)
            DrawLine(rowNumberRight, y, columnsRight, y, gridColour, v.GridLineWidth);
        if (v.ShowRowNumbers)
            DrawLine(0, y, rowNumberRight, y, rowNumberLine, v.GridLineWidth);
        y += h;
        // The row crossing the bottom edge is still painted. Leaving here keeps r on that row,
        // while running out of rows leaves r one past the last.
        if (y > scaleHeight)
            break;
    }
    plat::DeleteObject(clip);
    // Step 13.
    m_rowLastVisible = std::min(r, m_lastRow);
    // With last row 9, stopping on row 9 gives r = 9 and finishing the loop gives r = 10. Both
    // count as reached, but only the second leaves room for the totals line.
    reachedLastRow = r >= m_lastRow;
    // Step 14: the totals line only when every row fitted.
    int32_t bottom = y;
    if (m_totalLineShow) {
        if (r > m_lastRow) {
            paintTotalsLine(y, columnsRight, firstScrolledCol);
            bottom = y + m_defaultRowHeight;
        }
    } else if (v.GridLines == BothLines || v.GridLines == HorizontalLines) {
        DrawLine(0, y, columnsRight, y, gridColour, v.GridLineWidth);
    }
    // Drawn after the rows, since the row and cell backgrounds would cover the lines.
    if (v.GridLines == BothLines || v.GridLines == VerticalLines)
        paintVerticalLines(bottom, firstScrolledCol);
    if (m_row != -1 && v.FocusRectMode != FocusNone && !bHideFocus)
        paintFocusRect(columnsRight);
    if (baseFont)
        s.setFont(baseFont);
}

// Rows taller than the default can push the current row below the visible area although its index
// lies within the page. This moves the first row down to make up for it, and only while
// m_lastEditKey is 40 and row heights may vary.
void USFlexGrid::keepCurrentRowInView(int32_t& lastPageRow, int32_t pageRows)
{
    if (!(m_allowWordWrap || m_view->AllowRowResizing) || m_row <= 0 || m_lastEditKey != 40)
        return;
    const int32_t avail = plat::roundToInt32Saturated(VisibleHeight() / twipsPerPixelY() - m_metrics.HeaderBottom);
    // The totals line takes room from the rows, so its height is counted first.
    int32_t used = m_totalLineShow ? m_defaultRowHeight : 0;
    int32_t count = m_rowFirstVisible;
    for (int32_t r = m_rowFirstVisible; r <= lastPageRow; ++r) {
        const GridRow* row = storedRow(r);
        if (row && row->visible) {
            // Counts heights in units of the default row. With default height 20, first row 10 and
            // a page end of 15, four rows of 40 up to row 13 bring count from 10 to 18. A zero
            // default height is replaced by 1 to avoid the division by zero.
            count += plat::roundToInt32Saturated(static_cast<double>(row->height) / (m_defaultRowHeight ? m_defaultRowHeight : 1));
            used += row->height;
        }
        if (r == m_row)
            break;
    }
    if (count > lastPageRow && used > avail) {
        // In that example the first row moves by 18 - 15 = 3, from 10 to 13. It is held at the
        // current row, so that row cannot scroll off the top.
        m_rowFirstVisible += count - lastPageRow;
        if (m_row < m_rowFirstVisible)
            m_rowFirstVisible = m_row;
        SetScrollValue(1, m_rowFirstVisible);
        lastPageRow = m_rowFirstVisible + pageRows;
    }
}

void USFlexGrid::paintRowBackground(int32_t r, const GridRow& row, int32_t y, bool plain, int32_t columnsRight, int32_t firstScrolledCol,
                                    bool& highlighted)
{
    (void)r;
    const ViewSettings& v = *m_view;
    const int32_t h = row.height;
    // In single selection a selected row is highlighted only with FocusRowHighlight on; in the
    // other modes the flag alone is enough. The caller uses the result to choose the cell colours.
    highlighted = (row.flags & GridRowFlag::Selected) && (m_multiSelect != GRID_MULTISELECT::SingleSelect || v.FocusRowHighlight);
    const int32_t normal = TranslateColor(v.BackColorEvenRowsEnabled && !plain ? v.BackColorEvenRows : m_backColor);
    const int32_t rowNumberRight = plat::roundToInt32Saturated(m_rowNumberWidth);
    if (!highlighted) {
        FillOrFrameRect(plat::RECT{rowNumberRight, y + 1, columnsRight, y + h + 1}, normal, true);
        return;
    }
    int32_t left;
    if (firstScrolledCol == 0 && !m_columns.empty()) {
        // With the first column in view, the part left of its text keeps the normal colour and the
        // band starts after it. Numbers 19 wide, a column of 60 and a text offset of 16 give a
        // strip from 19 to 35 and a band from 34.
        const int32_t w0 = std::min(m_columns[0].widthPixels, m_metrics.FirstColumnTextLeft);
        FillOrFrameRect(plat::RECT{plat::roundToInt32Saturated(m_rowNumberWidth), y + 1, plat::roundToInt32Saturated(m_rowNumberWidth + w0), y + h + 1}, normal, true);
        left = plat::roundToInt32Saturated(m_rowNumberWidth + w0 - 1);
    } else {
        left = rowNumberRight - 1;
    }
    plat::RECT band{left, y + 1, columnsRight, y + h + 1};
    if (m_rowCheckBoxes)
        band.left -= 14;
    if (v.Theme > 1)
        band.bottom -= 1;
    int32_t sel = TranslateColor(v.BackColorSelected2);
    // Blending mixes 150 parts of 255 of one colour with the grid's back colour. The first cell
    // decides which: with the default back colour it is the selection colour, otherwise the cell's
    // own, so a coloured row keeps its tint when selected.
    if (v.AlphaBlendSelection) {
        const std::optional<GridCell> first = row.cells.empty() ? std::nullopt : std::optional<GridCell>(cellRecord(row, 0, false));
        const int32_t c = first && first->formatIndex >= 0 && static_cast<size_t>(first->formatIndex) < m_formats.size()
                              ? m_formats[static_cast<size_t>(first->formatIndex)].backColor
                              : static_cast<int32_t>(m_backColor);
        sel = static_cast<OleColor>(c) == m_backColor ? BlendColors(TranslateColor(v.BackColorSelected2), TranslateColor(m_backColor), 150)
                                                       : BlendColors(TranslateColor(static_cast<OleColor>(c)), TranslateColor(m_backColor), 150);
    }
    switch (v.FocusRowHighlightStyle) {
    case 0:
        FillOrFrameRect(band, sel, true);
        break;
    case 1:
        if (v.Theme == 0 || v.Theme == 1)
            GradientFillRect(band, sel, TranslateColor(m_backColor), true);
        else
            GradientFillRect(band, static_cast<int32_t>(v.BackColorSelected1), static_cast<int32_t>(v.BackColorSelected2), true);
        break;
    case 2:
        GradientFillRect(band, sel, TranslateColor(m_backColor), false);
        break;
    // Any other style leaves the band unfilled and changes only the text colour.
    default:
        break;
    }
    setTextColour(v.ForeColorSelected);
}

void USFlexGrid::paintTotalsLine(int32_t top, int32_t columnsRight, int32_t firstScrolledCol)
{
    const plat::HDC dc = dcOf(*this);
    plat::RECT band{0, top + 1, columnsRight, top + m_defaultRowHeight + 1};
    // The call narrows band by one pixel at top and bottom; band is not used after it.
    DrawHeaderCellBackground(band, 1, false);
    DrawLine(0, top, columnsRight, top, TranslateColor(m_view->GridColor), m_view->GridLineWidth);
    const double lineHeight = surface().TextHeight(QStringLiteral("A"));
    int32_t x = plat::roundToInt32Saturated(m_rowNumberWidth);
    for (int32_t i = 0; i <= LastColIndex(); ++i) {
        const int32_t c = m_columnOrder[static_cast<size_t>(i)];
        if (c < 0 || c > LastColIndex())
            break;
        const GridColumn& column = m_columns[static_cast<size_t>(c)];
        // The same visibility test and x steps as in the row loop keep each total under its
        // column.
        if (!inView(i, firstScrolledCol) || !column.visible)
            continue;
        const int32_t w = column.widthPixels;
        plat::RECT tr{x + 3, top + 3, x + w - 3, top + m_defaultRowHeight};
        // Centres one line of text. With top 100, row height 20 and text height 13, the box runs
        // from 103 to 120 and moves down by (17 - 13) / 2 = 2, to 105.
        tr.top += plat::roundToInt32Saturated((tr.bottom - tr.top - lineHeight) / 2);
        // The settings may cover fewer columns than the grid has. A column without one stays
        // blank, but x still moves past it.
        const GridTotalLineColumn* setting = static_cast<size_t>(c) < m_totalLine.size() ? &m_totalLine[static_cast<size_t>(c)] : nullptr;
        if (setting && !setting->invisible) {
            setTextColour(static_cast<OleColor>(setting->foreColor));
            modMain::DrawTextCompat(dc, TotalLineText(c), -1, &tr, setting->alignment | plat::DT_NOPREFIX | static_cast<int32_t>(m_metrics.EllipsisFlag));
        }
        x += w;
    }
}

void USFlexGrid::paintVerticalLines(int32_t bottom, int32_t firstScrolledCol)
{
    const ViewSettings& v = *m_view;
    const int32_t colour = TranslateColor(v.GridColor);
    int32_t x = plat::roundToInt32Saturated(m_rowNumberWidth);
    bool twice = false;
    for (int32_t i = 0; i <= LastColIndex(); ++i) {
        const int32_t c = m_columnOrder[static_cast<size_t>(i)];
        if (c < 0 || c > LastColIndex())
            break;
        const GridColumn& column = m_columns[static_cast<size_t>(c)];
        if (inView(i, firstScrolledCol) && column.visible) {
            // Each shown column draws its left edge; the right edge of the last one is drawn after
            // the loop.
            DrawLine(x, m_metrics.HeaderBottom, x, bottom, colour, twice ? v.GridLineWidth * 2 : v.GridLineWidth);
            twice = false;
            x += column.widthPixels;
        }
        // The line after the last frozen column is twice as wide. The test lies outside the
        // visibility check, so a hidden column at FreezeAtCol still marks the next one shown.
        if (i == v.FreezeAtCol)
            twice = true;
    }
    DrawLine(x, m_metrics.HeaderBottom, x, bottom, colour, v.GridLineWidth);
}

void USFlexGrid::paintFocusRect(int32_t columnsRight)
{
    const ViewSettings& v = *m_view;
    const plat::HDC dc = dcOf(*this);
    // A top of -1, or a missing row, means there is nothing to outline.
    const int32_t top = GetRowTop(m_row, m_rowFirstVisible);
    const GridRow* row = storedRow(m_row);
    if (top == -1 || !row)
        return;
    plat::RECT rect{1, top + 1, columnsRight, top + row->height};
    if (v.FocusRectMode == FocusCol) {
        GetColumnExtent(m_col, rect);
    } else if (v.FocusRectMode != FocusRow) {
        return;
    }
    // A rectangle ending within the row numbers lies outside the data area and is not drawn.
    if (rect.right <= m_rowNumberWidth)
        return;
    const int32_t fc = v.FocusRowHighlight ? TranslateColor(v.FocusRectColor) : AdjustColor(v.BackColorSelected1, -50);
    auto outline = [&](int32_t colour, int32_t width) {
        const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, width, static_cast<plat::COLORREF>(colour));
        const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
        // The null brush keeps Rectangle from filling over the cells. The old objects go back
        // before the pen is deleted, because GDI must not be asked to delete a pen still selected.
        const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
        plat::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        plat::SelectObject(dc, oldBrush);
        plat::SelectObject(dc, oldPen);
        plat::DeleteObject(pen);
    };
    switch (v.FocusRectStyle) {
    case 1:
        outline(fc, 3);
        break;
    case 2: {
        // FrameRect draws a border one pixel thick, so the second frame, one pixel further in,
        // makes it two.
        FillOrFrameRect(rect, fc, false);
        const plat::RECT inner{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
        FillOrFrameRect(inner, fc, false);
        break;
    }
    default:
        if (v.Theme == 0 || v.Theme == 1) {
            plat::SetTextColor(dc, 0);
            plat::DrawFocusRect(dc, &rect);
            // The text colour was set directly above, past setTextColour, so the remembered one no
            // longer holds and is dropped.
            m_textColour = -1;
        } else {
            outline(TranslateColor(v.FocusRectColor), 1);
        }
        break;
    }
}

// ------------------------------------------------------------ shared drawing

void USFlexGrid::setTextColour(OleColor colour)
{
    const int32_t rgb = TranslateColor(colour);
    // Repeated colours skip the device call. Code that sets the text colour by another way must
    // reset m_textColour to -1, or a later call may be skipped wrongly.
    if (rgb == m_textColour)
        return;
    m_textColour = rgb;
    plat::SetTextColor(dcOf(*this), static_cast<plat::COLORREF>(rgb < 0 ? 0 : rgb));
}

// Selects a font by name and style, building each combination once per pass. The current font is
// checked first, then the cache, and only then is a new one made.
void USFlexGrid::selectCellFont(const QString& name, bool bold, bool italic, bool underline, bool strikethrough)
{
    auto same = [&](const PassFont& f) {
        return f.bold == bold && f.italic == italic && f.underline == underline && f.strikethrough == strikethrough && f.name == name;
    };
    if (m_passFontIndex >= 0 && same(m_passFonts[static_cast<size_t>(m_passFontIndex)]))
        return;
    auto found = std::find_if(m_passFonts.begin(), m_passFonts.end(), same);
    if (found == m_passFonts.end()) {
        plat::forms::FontRef base = m_font ? m_font : surface().Font();
        // Works on a clone, so the shared base font keeps its own style. An empty name keeps the
        // base font's name.
        plat::forms::FontRef f = base ? base->clone() : plat::forms::StdFont::create();
        if (!name.isEmpty())
            f->setName(name);
        f->setBold(bold);
        f->setItalic(italic);
        f->setUnderline(underline);
        f->setStrikethrough(strikethrough);
        m_passFonts.push_back({name, bold, italic, underline, strikethrough, f});
        // push_back can move the storage and invalidate found, so the iterator is taken again. The
        // current font is remembered by index for the same reason.
        found = m_passFonts.end() - 1;
    }
    m_passFontIndex = static_cast<int32_t>(found - m_passFonts.begin());
    // Selecting the font sets the surface's text colour again.
    surface().setForeColor(static_cast<OleColor>(m_textColour < 0 ? 0 : m_textColour));
    surface().setFont(found->font);
}

void USFlexGrid::DrawGridBorder(bool bForce)
{
    const ViewSettings& v = *m_view;
    // While a header is being dragged or swapped, only forced calls draw the border.
    if (!bForce && (m_swapHeaderPos != -1 || m_dragHeaderPos != -1))
        return;
    auto& s = surface();
    // Without a border the same box is drawn in the back colour, which wipes out an earlier one.
    s.Line(0, 0, s.ScaleWidth() - 1, s.ScaleHeight() - 1, m_borderStyle == 1 ? v.BorderColor : s.BackColor(), true, false);
}

void USFlexGrid::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t colour, int32_t width)
{
    const plat::HDC dc = dcOf(*this);
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, width, static_cast<plat::COLORREF>(colour < 0 ? 0 : colour));
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, x1, y1, nullptr);
    // LineTo leaves out its end point, so the pixel at x2, y2 is not painted.
    plat::LineTo(dc, x2, y2);
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

// Both modes leave out the right and bottom edges of the rectangle, so neighbours sharing a
// coordinate do not overlap. A negative colour is drawn as black.
void USFlexGrid::FillOrFrameRect(const plat::RECT& rect, int32_t colour, bool bFill)
{
    const plat::HDC dc = dcOf(*this);
    const plat::HBRUSH brush = plat::CreateSolidBrush(static_cast<plat::COLORREF>(colour < 0 ? 0 : colour));
    if (bFill)
        plat::FillRect(dc, &rect, brush);
    else
        plat::FrameRect(dc, &rect, brush);
    plat::DeleteObject(brush);
}

void USFlexGrid::GradientFillRect(const plat::RECT& rect, int32_t Colour1, int32_t Colour2, bool Vertical)
{
    auto vertex = [](int32_t x, int32_t y, int32_t c) {
        plat::TRIVERTEX t;
        t.x = x;
        t.y = y;
        // The colour holds red in its low byte, then green, then blue, while a vertex wants 16
        // bits per channel: 0xFF becomes 0xFF00.
        t.Red = static_cast<uint16_t>((c & 0xFF) << 8);
        t.Green = static_cast<uint16_t>(((c >> 8) & 0xFF) << 8);
        t.Blue = static_cast<uint16_t>(((c >> 16) & 0xFF) << 8);
        return t;
    };
    const plat::TRIVERTEX v[2] = {vertex(rect.left, rect.top, Colour1), vertex(rect.right, rect.bottom, Colour2)};
    const plat::GRADIENT_RECT mesh{0, 1};
    plat::GradientFill(dcOf(*this), v, 2, &mesh, 1, Vertical ? plat::GRADIENT_FILL_RECT_V : plat::GRADIENT_FILL_RECT_H);
}

// Paints a header or caption background for state 1 (normal), 2 (hover) or 3 (pressed); other
// values paint nothing. rect is changed for the caller: one pixel less at top and bottom, and in
// states 2 and 3 also at each side.
void USFlexGrid::DrawHeaderCellBackground(plat::RECT& rect, int32_t state, bool bCaption)
{
    const ViewSettings& v = *m_view;
    m_lastHeaderPaintState = state;
    rect.top += 1;
    rect.bottom -= 1;
    const int32_t white = 0xFFFFFF;
    switch (state) {
    case 1:
        GradientFillRect(rect, static_cast<int32_t>(bCaption ? v.CaptionGradientColor1 : v.HeaderGradientColor1),
                         static_cast<int32_t>(bCaption ? v.CaptionGradientColor2 : v.HeaderGradientColor2), true);
        // With the narrowed rectangle running from 1 to 19, the fill covers rows 1 to 18. The
        // white line lies on row 18 and the darker one on 19, just below the fill.
        DrawLine(rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, white, 1);
        DrawLine(rect.left, rect.bottom, rect.right, rect.bottom, static_cast<int32_t>(v.HeaderGradientColor2), 1);
        DrawLine(rect.left + 1, rect.top + 3, rect.left + 1, rect.bottom - 3, white, 1);
        break;
    case 2:
    case 3: {
        rect.left += 1;
        rect.right -= 1;
        const bool hover = state == 2;
        GradientFillRect(rect, static_cast<int32_t>(hover ? v.HeaderGradientColorOver1 : v.HeaderGradientColorDown1),
                         static_cast<int32_t>(hover ? v.HeaderGradientColorOver2 : v.HeaderGradientColorDown2), true);
        // The hover or pressed outline is left out while a header is being dragged or swapped.
        if (m_swapHeaderPos == -1 && m_dragHeaderPos == -1)
            surface().Line(static_cast<float>(rect.left), 0, static_cast<float>(rect.right), static_cast<float>(rect.bottom),
                           hover ? v.HeaderBorderColorOver : v.HeaderBorderColorDown, true, false);
        break;
    }
    default:
        break;
    }
}

// Breaks text into lines by adding characters until the measured width reaches maxWidth, then
// cutting at the last break. Line breaks in the source count as spaces. A maxLines of -1 wraps
// without a limit.
QString USFlexGrid::FitTextWithEllipsis(const QString& text, int32_t maxWidth, int32_t maxLines)
{
    auto& s = surface();
    QString src = text.trimmed();
    src.replace(QLatin1String("\r\n"), QLatin1String(" "));
    QString out, cur;
    int32_t breakAt = 0, lines = 0;
    auto isWordChar = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
    };
    for (QChar ch : src) {
        cur += ch;
        // Anything but an ASCII letter or underscore allows a break after it, digits included.
        if (!isWordChar(ch))
            breakAt = static_cast<int32_t>(cur.size());
        // A word with no break before it is not cut and may run past maxWidth. Taking one unit per
        // character and a maxWidth of 7, "one two" breaks at its last letter into "one" and "two".
        if (s.TextWidth(cur) >= maxWidth && breakAt > 0) {
            if (!out.isEmpty())
                out += QLatin1String("\r\n");
            out += cur.left(breakAt).trimmed();
            cur = cur.mid(breakAt).trimmed();
            breakAt = 0;
            if (maxLines != -1)
                ++lines;
        }
        if (lines == maxLines)
            break;
    }
    if (maxLines == -1) {
        if (out.isEmpty())
            return cur;
        return cur.isEmpty() ? out : out + QLatin1String("\r\n") + cur;
    }
    // The text ended before the line limit, so the remainder becomes the last line and no ellipsis
    // is added.
    if (lines < maxLines) {
        if (!out.isEmpty())
            out += QLatin1String("\r\n");
        return out + cur.trimmed();
    }
    if (!cur.isEmpty())
        cur[cur.size() - 1] = QLatin1Char(' ');
    out += cur;
    out.chop(3);
    return out.trimmed() + QLatin1String("...");
}

// Mixes channel by channel: Ratio 255 gives Colour1 and 0 gives Colour2. Channels 200 and 100 at
// 128 give 100.4 + 49.8, rounded to 150. Bits above the three colour bytes are dropped, so system
// colours must be translated beforehand.
int32_t USFlexGrid::BlendColors(int32_t Colour1, int32_t Colour2, int32_t Ratio)
{
    int32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double a = (Colour1 >> shift) & 0xFF;
        const double b = (Colour2 >> shift) & 0xFF;
        const int32_t c = std::clamp(plat::roundToInt32Saturated(a * Ratio / 255.0 + b * (255 - Ratio) / 255.0), 0, 255);
        out |= c << shift;
    }
    return out;
}

int32_t USFlexGrid::ShiftColor(int32_t color, int32_t amount)
{
    int32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= std::clamp(((color >> shift) & 0xFF) + amount, 0, 255) << shift;
    return out;
}

} // namespace vellumark

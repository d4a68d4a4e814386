// The caption band and the column headers: their looks by state (normal,
// hover, pressed), the sort arrows and the captions. Each header painted
// records its column's left x, which the cells and the mouse read.

#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/gdi/Font.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {

} // namespace

// Paints the headers from left to right in display order and gives back the right end of the last
// one in pixels, row number column included, or 0 without columns. Other methods rely on two side
// effects: painted columns get their resting left, and m_hotHeaderPos is cleared.
int32_t USFlexGrid::DrawHeaders(bool flag)
{
    if (Cols() == 0) {
        DrawGridBorder(false);
        return 0;
    }
    // With no rows and no button held, the surface is cleared and the caption painted here, before
    // the headers go on top.
    if (!m_mouseButtonHeld && m_lastRow == -1) {
        surface().Cls();
        DrawCaption();
    }
    m_hotHeaderPos = -1;
    if (m_view->ShowRowNumbers)
        DrawColumnHeader(-1, 1, flag, true);
    int32_t first = 0;
    // When the scroll bar shows and the column at position 0 is hidden, painting begins one past
    // the scroll value. scanEdges makes the same choice and must stay in step.
    if (GetScrollBarVisible(0) && !m_columns[static_cast<size_t>(m_columnOrder[0])].visible)
        first = GetScrollValue(0) + 1;
    int32_t x = 0;
    const int32_t scrolled = GetScrollValue(0);
    for (int32_t i = first; i <= LastColIndex(); ++i) {
        // Columns scrolled off are passed over without taking room, except those up to
        // FreezeAtCol, which stay in view at the left.
        if (i < scrolled && i > m_view->FreezeAtCol)
            continue;
        const int32_t c = m_columnOrder[static_cast<size_t>(i)];
        // An order entry that names no column ends the painting, since it could not be used as an
        // index.
        if (c < 0 || c > LastColIndex())
            break;
        GridColumn& column = m_columns[static_cast<size_t>(c)];
        if (!column.visible)
            continue;
        // Counted from the right end of the row number column, not from the surface's edge;
        // DrawColumnHeader adds m_rowNumberWidth. It must be set before the call, which reads it.
        column.left = x;
        DrawColumnHeader(i, 1, flag, false);
        x += column.widthPixels;
    }
    DrawGridBorder(false);
    // A row number column of 30 followed by columns of 100 and 50 gives 180.
    return plat::roundToInt32Saturated(m_rowNumberWidth + x);
}

// Paints one header in the look for State (1 normal, 2 hover, 3 pressed) at the left already
// stored in its column. Pos is a display position; a negative one is accepted only for the row
// number cell, so callers may pass -1 when no header is under the pointer.
void USFlexGrid::DrawColumnHeader(int32_t Pos, int32_t State, bool Spare, bool RowNumberCell)
{
    (void)Spare;
    const ViewSettings& v = *m_view;
    if (!m_columnHeaders || (Pos < 0 && !RowNumberCell))
        return;
    if (!RowNumberCell && (Pos > LastColIndex() || static_cast<size_t>(Pos) >= m_columnOrder.size()))
        return;
    auto& s = surface();
    // The surface is shared with other painting, so its font is kept and put back at the end.
    const plat::forms::FontRef cellFont = s.Font();
    if (m_fontHeader)
        s.setFont(m_fontHeader);
    // A header being swapped or dragged looks pressed whatever the caller asked for. The next test
    // comes later and so has the last word: with no header gesture allowed, the look is normal.
    if (Pos == m_swapHeaderPos || Pos == m_dragHeaderPos)
        State = 3;
    if (!v.AllowColumnSort && !v.AllowColumnSwap && !v.AllowColumnDrag)
        State = 1;
    s.setForeColor(v.ForeColorHeader);
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    const int32_t top = m_metrics.CaptionBandHeight;
    const int32_t bottom = m_metrics.HeaderBottom;
    if (RowNumberCell) {
        plat::RECT cell{-1, top, plat::roundToInt32Saturated(m_rowNumberWidth), bottom};
        DrawHeaderCellBackground(cell, 1, false);
    } else {
        const int32_t c = m_columnOrder[static_cast<size_t>(Pos)];
        if (c >= 0 && c <= LastColIndex()) {
            const GridColumn& column = m_columns[static_cast<size_t>(c)];
            const double L = m_rowNumberWidth + column.left;
            plat::RECT cell{plat::roundToInt32Saturated(L - 1), top, plat::roundToInt32Saturated(L + column.widthPixels), bottom};
            DrawHeaderCellBackground(cell, State, false);
            int32_t margin = 6;
            const int32_t arrowX = plat::roundToInt32Saturated(m_rowNumberWidth + column.left + column.widthPixels - 12);
            // For a row number column of 30, a left of 100 and a width of 80, the header ends at
            // 210 and the arrow starts at 198. The margin of 13 ends the caption at 197, just
            // short of the arrow. Columns 8 pixels wide or less get no arrow.
            if (column.widthPixels > 8 && c == m_sortColumn1) {
                DrawSortArrow(arrowX, top + 6, 9, 5, column.sortState);
                margin = 13;
            } else if (column.widthPixels > 8 && c == m_sortColumn2) {
                DrawSortArrow(arrowX, top + 6, 6, 3, column.sortState);
                margin = 13;
            }
            plat::RECT tr{plat::roundToInt32Saturated(m_rowNumberWidth + column.left + 5), top, plat::roundToInt32Saturated(m_rowNumberWidth + column.left + column.widthPixels - margin),
                          bottom};
            // The caption moves with the look: one pixel up for hover, one down for pressed.
            if (m_lastHeaderPaintState == 2)
                tr.top -= 1;
            else if (m_lastHeaderPaintState == 3)
                tr.top += 1;
            plat::SetTextColor(dc, static_cast<plat::COLORREF>(
                                       std::max(0, TranslateColor(m_lastHeaderPaintState == 1 ? v.ForeColorHeader : v.ForeColorHeaderOver))));
            if ((column.flagsTemplate & GridCellFlag::WordWrap) && m_columnHeaderLines > 1) {
                // Wrapped captions are left out while a column is being moved, which spares
                // fitting and measuring them on each repaint.
                if (m_swapHeaderPos == -1 && m_dragHeaderPos == -1) {
                    const QString fitted = FitTextWithEllipsis(column.caption, tr.right - tr.left, m_columnHeaderLines);
                    plat::RECT measure{0, 0, tr.right - tr.left, 0};
                    modMain::DrawTextCompat(dc, fitted, -1, &measure, plat::DT_WORDBREAK | plat::DT_NOPREFIX | 0x400);
                    // Centres the wrapped text by the height just measured: 26 pixels of text in a
                    // band 40 high moves down 7.
                    tr.top += plat::roundToInt32Saturated(((bottom - top) - measure.bottom) / 2.0);
                    modMain::DrawTextCompat(dc, fitted, -1, &tr,
                                            column.alignment | plat::DT_WORDBREAK | plat::DT_WORD_ELLIPSIS | plat::DT_NOPREFIX |
                                                static_cast<int32_t>(m_metrics.EllipsisFlag));
                }
            } else {
                modMain::DrawTextCompat(dc, column.caption, -1, &tr,
                                        column.alignment | plat::DT_SINGLELINE | plat::DT_NOPREFIX | static_cast<int32_t>(m_metrics.EllipsisFlag));
            }
        }
    }
    if (cellFont)
        s.setFont(cellFont);
    // The header has set its own text colour, so the value remembered in m_textColour no longer
    // holds.
    m_textColour = -1;
}

// Paints the caption band across the full width in the header font and colour, and puts the former
// font back. An empty caption paints nothing, not even the background.
void USFlexGrid::DrawCaption()
{
    const ViewSettings& v = *m_view;
    if (m_caption.isEmpty())
        return;
    auto& s = surface();
    const plat::forms::FontRef cellFont = s.Font();
    if (m_fontHeader)
        s.setFont(m_fontHeader);
    s.setForeColor(v.ForeColorHeader);
    const int32_t band = m_metrics.CaptionBandHeight;
    plat::RECT r{0, 0, plat::roundToInt32Saturated(s.ScaleWidth()), band};
    DrawHeaderCellBackground(r, 1, true);
    // Centres by the height of the text and then goes one pixel lower: a band of 24 with text 16
    // high starts at 5. The text keeps 10 pixels free on both sides.
    plat::RECT tr{10, (band - plat::roundToInt32Saturated(s.TextHeight(m_caption))) / 2 + 1,
                  plat::roundToInt32Saturated(s.ScaleWidth()) - 10, band - 1};
    modMain::DrawTextCompat(static_cast<plat::HDC>(hDC()), m_caption, -1, &tr, v.CaptionAlignment | plat::DT_NOPREFIX | (v.CaptionWordWrap ? plat::DT_WORDBREAK : 0));
    if (cellFont)
        s.setFont(cellFont);
    m_textColour = -1;
}

// Builds a triangle from horizontal lines, each starting one pixel further in and two pixels
// shorter than the last. Width 9 and height 5 give lengths 9, 7, 5, 3 and 1; width 6 and height 3
// give 6, 4 and 2. State 0 draws nothing.
void USFlexGrid::DrawSortArrow(int32_t X, int32_t Y, int32_t Width, int32_t Height, int32_t SortState)
{
    if (SortState == 0)
        return;
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    const int32_t colour = TranslateColor(m_view->ArrowColor);
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, static_cast<plat::COLORREF>(colour < 0 ? 0 : colour));
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    // The longest line comes first. State 2 starts at the bottom and works upwards, so the arrow
    // points up; otherwise it starts at the top and points down.
    int32_t row = SortState == 2 ? Y + Height - 1 : Y;
    const int32_t step = SortState == 2 ? -1 : 1;
    int32_t x = X, w = Width;
    for (int32_t n = 0; n < Height; ++n) {
        plat::MoveToEx(dc, x, row, nullptr);
        plat::LineTo(dc, x + w, row);
        x += 1;
        row += step;
        w -= 2;
    }
    // The former pen goes back before the new one is deleted, because GDI must not delete a pen
    // still selected into a device context.
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

} // namespace vellumark

// What one cell shows: the row mark in the first column (check box, row
// image), then by the column's type a check box, a push button or a
// progress bar, and the picture or image and the text. The painter has set
// the cell's clip, its background and the text colour before.

#include <algorithm>
#include <cmath>

#include "platform/gdi/FrameControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/Numbers.h"
#include "platform/gdi/Font.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/controls/imagelists/IImageList.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {
// Paints what stands inside one cell and works out where it goes. PaintCellContent takes a row
// position and a column position, turns the latter into a column index through m_columnOrder, and
// then adjusts one text rectangle, tr, step by step: row marks, type-specific drawing, wrapping
// and images take their share before the text is drawn last. GetCellContentRect supplies the
// places for cell check boxes, pictures and images, while GetColumnExtent tells where a column
// lies under the current scroll and freeze settings. The font and text colour selected on the way
// are not put back here.
constexpr plat::forms::OleColor ButtonText = 0x80000012u;

bool centred(int32_t alignment)
{
    return alignment == GRID_ALIGNMENT::AlignToCenterTop || alignment == GRID_ALIGNMENT::AlignToCenterCenter ||
           alignment == GRID_ALIGNMENT::AlignToCenterBottom;
}
} // namespace

// Position 0 counts as a mark column once its text offset exceeds 3 pixels. GetColumnExtent then
// starts the rectangle behind the marks instead of at the column's edge.
bool USFlexGrid::IsRowMarkColumn(int32_t col) const
{
    return col == 0 && m_metrics.FirstColumnTextLeft > 3;
}

// The rectangle is a copy, so the inset stays local. A cell from 0 to 20 gives d = -3 and a box
// from 3 to 17; an odd height of 21 also gives -3, because the division truncates, and the box is
// 15 high. A rectangle of 14 pixels or less is drawn as it came.
void USFlexGrid::drawCheckBox(plat::RECT rect, bool checked)
{
    // No visual styles here: the classic flat box, 14 pixels high, centred.
    const int32_t d = (rect.top + 14 - rect.bottom) / 2;
    if (d < 0) {
        rect.top += -d;
        rect.bottom -= -d;
    }
    plat::DrawFrameControl(static_cast<plat::HDC>(hDC()), &rect, plat::DFC_BUTTON,
                           plat::DFCS_BUTTONCHECK | plat::DFCS_FLAT | (checked ? plat::DFCS_CHECKED : 0));
}

// Changes the caller's rectangle: it comes back one pixel wider and taller, and PaintCellContent
// goes on to place the button's text in that larger rectangle.
void USFlexGrid::DrawPushButton(plat::RECT& rect, int32_t stateId)
{
    rect.right += 1;
    rect.bottom += 1;
    DrawHeaderCellBackground(rect, stateId, false);
}

// Here r and i are positions on screen, not storage indexes, and x and y are the cell's top left
// corner in pixels. The row's record and the column's definition are looked up first; if either is
// out of range nothing is painted.
void USFlexGrid::PaintCellContent(int32_t r, int32_t i, int32_t x, int32_t y, bool bHighlighted)
{
    const ViewSettings& v = *m_view;
    const GridRow* row = storedRow(r);
    if (!row || i < 0 || static_cast<size_t>(i) >= m_columnOrder.size())
        return;
    // From here on c indexes m_columns and the row's cells, while i stays the position that
    // decides whether the row marks belong to this cell.
    const int32_t c = m_columnOrder[static_cast<size_t>(i)];
    if (c < 0 || c > LastColIndex() || static_cast<size_t>(c) >= row->cells.size())
        return;
    const GridColumn& column = m_columns[static_cast<size_t>(c)];
    const GridCell cell = cellRecord(*row, c);
    const GridCellFormat* look =
        cell.formatIndex >= 0 && static_cast<size_t>(cell.formatIndex) < m_formats.size() ? &m_formats[static_cast<size_t>(cell.formatIndex)] : nullptr;
    const plat::HDC dc = static_cast<plat::HDC>(hDC());
    const int32_t h = row->height;
    const int32_t w = column.widthPixels;
    const bool group = row->groupHeader != 0;

    // Algorithms 1 and 2: the text rectangle and the row mark.
    plat::RECT tr = centred(cell.alignment) ? plat::RECT{x, y, x + w, y + h} : plat::RECT{x + 3, y, x + w - 3, y + h};
    // The marks belong to the leftmost position, whichever column has been moved there. They are
    // placed from m_rowNumberWidth and not from x.
    if (i == 0) {
        if (m_rowCheckBoxes && !group)
            drawCheckBox(plat::RECT{plat::roundToInt32Saturated(m_rowNumberWidth + 3), y, plat::roundToInt32Saturated(m_rowNumberWidth + m_metrics.CheckBoxSize), y + h},
                         (row->flags & GridRowFlag::Checked) != 0);
        if (m_metrics.HasImageList && m_imageList && row->image != 0) {
            // The horizontal place is worked out once and kept while it is not negative. Code that
            // changes the row number width or RowImageLeft has to make m_rowImageX negative again,
            // or the image stays at its old place.
            if (m_rowImageX < 0)
                m_rowImageX = plat::roundToInt32Saturated(m_rowNumberWidth + m_metrics.RowImageLeft);
            const int32_t dy = m_centerRowImage ? (h - m_metrics.ImageHeight) / 2 : m_minVerticalOffset;
            // The sign of the image number is dropped for drawing, so -4 and 4 show the same
            // picture.
            m_imageList->Draw(std::abs(row->image), dc, m_rowImageX, y + dy, bHighlighted && v.ApplySelectionToImages ? 2 : 1);
        }
        // Replaces the rectangle chosen above, including the margin-free one for centred text, so
        // that the text starts behind the marks.
        tr = plat::RECT{plat::roundToInt32Saturated(m_rowNumberWidth + m_metrics.FirstColumnTextLeft + 3), y, x + w - 3, y + h};
    }

    // Algorithm 3: by type.
    bool plainText = false;
    switch (column.dataType) {
    case GRID_DATA_TYPE::TypeBoolean:
        // A check box column shows no text, picture or image, hence the return. In a group header
        // row the cell stays empty apart from the row image drawn above.
        if (!group) {
            plat::RECT box;
            GetCellContentRect(r, i, y, box, 1);
            drawCheckBox(box, (cell.flags & GridCellFlag::Checked) != 0);
        }
        return;
    case GRID_DATA_TYPE::TypeButton:
        if (!group) {
            tr = plat::RECT{x, y, x + w, y + h};
            // The button looks pressed while the mouse button is held and both the pressed row and
            // m_col, a column position here, match this cell.
            const bool pressed = m_mouseButtonHeld && m_pressRow == r && m_col == i;
            DrawPushButton(tr, pressed ? 3 : 1);
            // Overrides the text colour the painter chose, since the caption now stands on a
            // button face. It has to come before the text is drawn at the end.
            setTextColour(ButtonText);
        }
        break;
    case GRID_DATA_TYPE::TypeProgressBar:
        if (!group) {
            // Progress text is drawn without bold, italic, underline or strikethrough, whatever
            // flags the cell carries.
            plainText = true;
            // The progress field decides whether a bar is shown, and a negative value means none.
            // The bar's length comes from the number in the cell's text: with w = 101 and the text
            // "50", bw is 50 and the fill runs from x + 2 to x + 50.
            if (cell.progress >= 0) {
                const double value = TextToNumber(FilterNumericText(cell.text, true));
                // Past 100% the bar fills its frame and no further.
                const int32_t bw = std::min(plat::roundToInt32Saturated((w - 1) / 100.0 * value), w - 1);
                if (bw > 0)
                    GradientFillRect(plat::RECT{x + 2, y + 1, x + bw, y + h - 1}, TranslateColor(m_progressBarColor1),
                                     TranslateColor(m_progressBarColor2), true);
                // The frame comes after the fill so that its lines lie on top of the bar's edges.
                // It is drawn even when the value is zero and there is nothing to fill.
                FillOrFrameRect(plat::RECT{x + 2, y + 1, x + w - 1, y + h}, TranslateColor(m_progressBarBorderColor), false);
            }
            tr = plat::RECT{x + 3, y, x + w - 3, y + h};
        }
        break;
    default:
        break;
    }

    // Algorithm 4: the font, the text and its flags.
    const bool styled = !plainText;
    selectCellFont(look ? look->fontName : (m_font ? m_font->Name() : QString()), styled && (cell.flags & GridCellFlag::Bold),
                   styled && (cell.flags & GridCellFlag::Italic), styled && (cell.flags & GridCellFlag::Underline),
                   styled && (cell.flags & GridCellFlag::Strikethrough));
    // The width used for the wrapping decision, kept apart from tr. An image in the cell, or a row
    // image at the first position, reduces it by one image width.
    int32_t available = w - 15;
    QString t = shownCellText(column, cell.text);
    int32_t f = cell.alignment | plat::DT_SINGLELINE;
    int32_t img = look ? look->image : 0;
    bool hasBreak = t.contains(QLatin1Char('\r'));
    if (img != 0 || (i == 0 && row->image != 0))
        available -= m_metrics.ImageWidth;
    // Both the grid-wide setting and the cell's own flag are needed before any wrapping is
    // considered.
    const bool wraps = m_allowWordWrap && (cell.flags & GridCellFlag::WordWrap);
    // The fitted text is only searched for a line break and then dropped; t itself is what gets
    // drawn.
    if (wraps && m_minRowHeight > 0 && !hasBreak)
        hasBreak = FitTextWithEllipsis(t, available, -1).contains(QLatin1Char('\r'));
    const int32_t ellipsis = static_cast<int32_t>(m_metrics.EllipsisFlag);
    if (wraps) {
        // A single-line measurement gives the text's full width, which the next test compares with
        // the room available.
        plat::RECT measure{0, 0, available, h};
        modMain::DrawTextCompat(dc, t, -1, &measure, plat::DT_CALCRECT | plat::DT_SINGLELINE | plat::DT_NOPREFIX | ellipsis);
        const int32_t tw = measure.right - measure.left;
        // Text may wrap for two reasons: it is too wide and the row is taller than the default, or
        // it holds a break. With available = 85, a text of 80 pixels already counts as too wide,
        // because 85 < 86; in a row of default height it would still stay on one line.
        if ((available < tw + 6 && h > m_defaultRowHeight) || hasBreak) {
            f = cell.alignment | plat::DT_WORDBREAK;
            plat::RECT wrapped{0, 0, available, h};
            modMain::DrawTextCompat(dc, t, -1, &wrapped, plat::DT_CALCRECT | plat::DT_WORDBREAK | plat::DT_NOPREFIX | ellipsis);
            // Wrapped text gives up the cell's own image. The expand image takes its place when
            // the text needs more height than HeaderTextHeight; otherwise img becomes 0 and no
            // image is drawn.
            img = wrapped.bottom - wrapped.top > m_metrics.HeaderTextHeight ? m_expandRowImage : 0;
            tr.top += m_minVerticalOffset;
        }
    }

    // Algorithms 5 and 6: the picture, else the image-list image.
    if (cell.picture) {
        // A picture takes precedence over the image-list image, and tr is not narrowed for it, so
        // the text is drawn over the picture.
        plat::RECT pr;
        GetCellContentRect(r, i, y, pr, 0);
        double W = pr.right - pr.left, H = pr.bottom - pr.top;
        const double pw0 = cell.picture->Width(), ph0 = cell.picture->Height();
        if (pw0 > 0 && W > 0) {
            // Fits the picture into the cell without distorting it. For a picture twice as wide as
            // high, aspect is 0.5: a 100 by 80 cell gives 0.8 > 0.5, so H becomes 50; a 100 by 20
            // cell gives 0.2, so W becomes 40.
            const double aspect = ph0 / pw0;
            if (H / W > aspect)
                H = aspect * W;
            else
                W = H / aspect;
            const int32_t tpp = plat::roundToInt32Saturated(twipsPerPixelX());
            const int32_t pw = tpp > 0 ? static_cast<int32_t>(pw0) / tpp : 0;
            const int32_t ia = column.imageAlignment;
            if (ia == GRID_ALIGNMENT::AlignToRightTop || ia == GRID_ALIGNMENT::AlignToRightCenter || ia == GRID_ALIGNMENT::AlignToRightBottom) {
                if (pw < w)
                    pr.left += (w - pw) - 5;
            } else if (ia == GRID_ALIGNMENT::AlignToCenterCenter && pw < w) {
                pr.left += plat::roundToInt32Saturated(std::abs(w - W)) / 2 - 2;
            }
            surface().PaintPicture(cell.picture, static_cast<float>(pr.left + 1), static_cast<float>(pr.top + 1), static_cast<float>(W),
                                   static_cast<float>(H));
        }
    } else if (img != 0 && m_imageList) {
        plat::RECT ir;
        // Only the horizontal edges of this rectangle are used. The vertical place comes from dy,
        // chosen below together with the side on which the text makes room.
        GetCellContentRect(r, i, y, ir, 2);
        const int32_t iw = ir.right - ir.left;
        int32_t dy = m_minVerticalOffset;
        switch (column.imageAlignment) {
        case GRID_ALIGNMENT::AlignToLeftTop:
        case GRID_ALIGNMENT::AlignToCenterTop:
            tr.left += iw;
            break;
        case GRID_ALIGNMENT::AlignToRightTop:
            tr.right -= iw;
            break;
        case GRID_ALIGNMENT::AlignToLeftCenter:
            dy = (h - m_metrics.ImageHeight) / 2;
            tr.left += iw;
            break;
        case GRID_ALIGNMENT::AlignToCenterCenter:
            // Centred over the cell: the text keeps clear of the image's left edge.
            dy = (h - m_metrics.ImageHeight - m_minVerticalOffset) / 2;
            tr.right = std::min(tr.right, static_cast<int32_t>(ir.left));
            break;
        case GRID_ALIGNMENT::AlignToRightCenter:
            dy = (h - m_metrics.ImageHeight) / 2;
            tr.right -= iw;
            break;
        case GRID_ALIGNMENT::AlignToLeftBottom:
        case GRID_ALIGNMENT::AlignToCenterBottom:
            dy = h - m_metrics.ImageHeight - m_minVerticalOffset;
            tr.left += iw;
            break;
        case GRID_ALIGNMENT::AlignToRightBottom:
            dy = h - m_metrics.ImageHeight - m_minVerticalOffset;
            tr.right -= iw;
            break;
        default:
            break;
        }
        // An image that would start left of the drawing surface is left out, though the text
        // rectangle has already made room for it.
        if (ir.left >= 0)
            m_imageList->Draw(std::abs(img), dc, ir.left, y + dy, bHighlighted && v.ApplySelectionToImages ? 2 : 1);
    }

    // Algorithm 7.
    modMain::DrawTextCompat(dc, t, -1, &tr, f | plat::DT_NOPREFIX | ellipsis);
}

// Takes a column position. For a position out of range rect is left untouched, and for a column
// scrolled out of view only its left edge is set, so the caller must fill rect before the call.
void USFlexGrid::GetColumnExtent(int32_t col, plat::RECT& rect) const
{
    if (col == -1 || col < 0 || col > LastColIndex())
        return;
    const ViewSettings& v = *m_view;
    // The scroll value is the first unfrozen position in view. When the column at position 0 is
    // hidden, counting starts one further on.
    int32_t first = GetScrollValue(0);
    if (LastColIndex() >= 0 && !m_columns[static_cast<size_t>(m_columnOrder[0])].visible)
        first = GetScrollValue(0) + 1;
    int32_t x = plat::roundToInt32Saturated(m_rowNumberWidth);
    // Width in pixels of the column at a position; hidden columns count as 0, so they take no room
    // in the sums below.
    auto widthAt = [&](int32_t i) {
        const int32_t c = m_columnOrder[static_cast<size_t>(i)];
        return c >= 0 && c <= LastColIndex() && m_columns[static_cast<size_t>(c)].visible ? m_columns[static_cast<size_t>(c)].widthPixels : 0;
    };
    if (v.FreezeAtCol < 0) {
        if (col < first && first > 0) {
            rect.left = plat::roundToInt32Saturated(m_rowNumberWidth - 1);
            return;
        }
        for (int32_t i = first; i < col; ++i)
            x += widthAt(i);
    } else {
        if (col < first && col > v.FreezeAtCol && first > 0) {
            rect.left = plat::roundToInt32Saturated(m_rowNumberWidth - 1);
            return;
        }
        // Frozen columns keep their place and the scrolled-away ones behind them are skipped. With
        // FreezeAtCol = 0, first = 3 and col = 4, the widths at positions 0 and 3 are added and
        // those at 1 and 2 are not.
        for (int32_t i = 0; i < col; ++i)
            if (i <= v.FreezeAtCol || i >= first)
                x += widthAt(i);
    }
    const int32_t c = m_columnOrder[static_cast<size_t>(col)];
    const int32_t w = c >= 0 && c <= LastColIndex() ? m_columns[static_cast<size_t>(c)].widthPixels : 0;
    // The left edge moves behind the marks while the right edge stays the column's own. With a row
    // number width of 30, a text offset of 20 and w = 100, the result runs from 50 to 130.
    if (IsRowMarkColumn(col)) {
        rect.left = plat::roundToInt32Saturated(m_rowNumberWidth + m_metrics.FirstColumnTextLeft);
        rect.right = rect.left + w - m_metrics.FirstColumnTextLeft;
    } else {
        rect.left = x;
        rect.right = x + w;
    }
}

// Takes positions for row and column and the row's top in pixels. The kind picks both the size and
// the alignment used: 0 is the whole cell for a picture, 1 the check box by the cell's alignment,
// 2 the list image by the column's image alignment. An address that cannot be found gives an empty
// rectangle.
void USFlexGrid::GetCellContentRect(int32_t row, int32_t col, int32_t top, plat::RECT& rect, int32_t kind) const
{
    rect = {};
    const GridRow* r = storedRow(row);
    if (!r || col < 0 || static_cast<size_t>(col) >= m_columnOrder.size())
        return;
    const int32_t c = m_columnOrder[static_cast<size_t>(col)];
    if (c < 0 || c > LastColIndex() || static_cast<size_t>(c) >= r->cells.size())
        return;
    const GridColumn& column = m_columns[static_cast<size_t>(c)];
    int32_t alignment = GRID_ALIGNMENT::AlignToLeftTop, ow = 0, oh = 0;
    switch (kind) {
    case 0:
        alignment = column.alignment;
        ow = column.widthPixels;
        oh = r->height;
        break;
    case 1:
        alignment = cellRecord(*r, c, false).alignment;
        ow = oh = m_metrics.CheckBoxSize;
        break;
    case 2:
        alignment = column.imageAlignment;
        ow = m_metrics.ImageWidth;
        oh = m_metrics.ImageHeight;
        break;
    default:
        break;
    }
    // Relies on column.left being up to date; it is read here and not worked out from the widths.
    const double left = column.left, width = column.widthPixels, h = r->height;
    double x = 0, y = 0;
    // The low two bits hold the horizontal place (0 left, 1 centre, 2 right) and the next two the
    // vertical one (0 top, 4 centre, 8 bottom), so 5 is the middle of the cell and 10 its bottom
    // right corner.
    const int32_t horizontal = alignment & 3, vertical = alignment & 12;
    const bool known = alignment >= 0 && alignment <= 10 && horizontal != 3 && vertical != 12;
    if (known) {
        // With left = 100, width = 50 and a box 14 wide, x is 101, 118 or 135 for left, centre and
        // right. Vertically, top = 40 and a height of 20 give 42, 43 or 44.
        x = horizontal == 0 ? left + 1 : horizontal == 1 ? plat::roundToInt32Saturated(width / 2 + left - ow / 2.0) : left + width - ow - 1;
        y = vertical == 0 ? top + 2 : vertical == 4 ? plat::roundToInt32Saturated(top + h / 2 - oh / 2.0) : top + h - oh - 2;
    }
    rect.left = plat::roundToInt32Saturated(m_rowNumberWidth + x);
    rect.top = static_cast<int32_t>(y);
    rect.right = rect.left + ow;
    rect.bottom = static_cast<int32_t>(y) + oh;
}

} // namespace vellumark

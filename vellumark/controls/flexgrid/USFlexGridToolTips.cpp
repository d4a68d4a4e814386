// Cell tool tips: a cell whose text does not fit shows the whole text in a
// box laid over the cell, in screen pixels, as soon as the pointer enters it.

#include <cmath>
#include <memory>

#include "platform/forms/PictureBox.h"
#include "platform/forms/Screen.h"
#include "platform/forms/StdFont.h"
#include "platform/gdi/Font.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Window.h"
#include "vellumark/controls/flexgrid/USFlexGridViewSettings.h"
#include "vellumark/foundation/modMain.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

// Gives the text as the column's format presents it, so that the tip is measured and drawn with
// the formatted text instead of the stored one.
QString USFlexGrid::shownCellText(const GridColumn& column, const QString& text)
{
    if (column.format.isEmpty())
        return text;
    return column.dataType == GRID_DATA_TYPE::TypeDate ? modMain::FormatDateText(text, column.format)
                                                       : modMain::FormatValue(text, column.format, 1, 1);
}

// Turns the display position col into an index into m_columns and returns the cell if it may have
// a tip. columnIndex may already be written when the result is empty, so callers may rely on it
// only when a cell comes back.
std::optional<GridCell> USFlexGrid::tipCell(int32_t row, int32_t col, int32_t& columnIndex) const
{
    // No tip while an edit is open, nor for a check-box or empty cell.
    if (m_editPending || col < 0 || static_cast<size_t>(col) >= m_columnOrder.size())
        return std::nullopt;
    columnIndex = m_columnOrder[static_cast<size_t>(col)];
    if (columnIndex < 0 || columnIndex > LastColIndex())
        return std::nullopt;
    const GridColumn& column = m_columns[static_cast<size_t>(columnIndex)];
    const GridRow* record = storedRow(row);
    const std::optional<GridCell> cell = cellAt(row, columnIndex);
    if (!record || !record->visible || !column.visible || column.dataType == GRID_DATA_TYPE::TypeBoolean || !cell || cell->text.isEmpty())
        return std::nullopt;
    return cell;
}

// m_toolTipCancel suppresses one start and is then cleared. The early return leaves it set, so a
// cell that can't have a tip doesn't use up the cancel.
void USFlexGrid::StartCellToolTip(int32_t row, int32_t col)
{
    int32_t columnIndex = -1;
    if (!m_view->AutoToolTips || !tipCell(row, col, columnIndex))
        return;
    // The tip shows at once; a press since the last start drops this one.
    if (!m_toolTipCancel)
        ShowCellToolTip(row, col);
    m_toolTipCancel = false;
}

void USFlexGrid::HideCellToolTip()
{
    if (m_picToolTip)
        m_picToolTip->setVisible(false);
}

void USFlexGrid::ShowCellToolTip(int32_t row, int32_t col)
{
    if (row == -1)
        return;
    // Hiding comes before the checks, so moving to a cell that needs no tip also removes the
    // previous one.
    HideCellToolTip();
    int32_t columnIndex = -1;
    const std::optional<GridCell> found = tipCell(row, col, columnIndex);
    if (!found || !m_picToolTip)
        return;
    const GridCell cell = *found;
    const GridColumn& column = m_columns[static_cast<size_t>(columnIndex)];
    // tipCell returned a cell, which rules out a null row record here.
    const GridRow& record = *storedRow(row);

    // Measured in the cell's bold, italic and font name at the grid's size;
    // the surface gets its own font back afterwards.
    const plat::forms::FontRef baseFont = surface().Font();
    // The changes go to a clone, because altering baseFont itself would leave nothing to restore.
    plat::forms::FontRef cellFont = baseFont ? baseFont->clone() : plat::forms::StdFont::create();
    cellFont->setBold(cell.flags & GridCellFlag::Bold);
    cellFont->setItalic(cell.flags & GridCellFlag::Italic);
    // A format index outside m_formats means no special look: the font name stays and no image
    // width is taken off.
    const GridCellFormat* look =
        cell.formatIndex >= 0 && static_cast<size_t>(cell.formatIndex) < m_formats.size() ? &m_formats[static_cast<size_t>(cell.formatIndex)] : nullptr;
    if (look && !look->fontName.isEmpty())
        cellFont->setName(look->fontName);
    // From here on, each way out of the method has to put baseFont back.
    surface().setFont(cellFont);
    const auto dc = static_cast<plat::HDC>(hDC());
    const uint32_t ellipsis = m_metrics.EllipsisFlag;
    const QString shown = shownCellText(column, cell.text);
    // DT_CALCRECT only measures: the rectangle comes back fitted to the text and nothing is drawn.
    // DT_NOPREFIX makes ampersands count as ordinary characters, as in the final drawing.
    auto calc = [&](int32_t width, uint32_t flags) {
        plat::RECT rc{0, 0, width, 0};
        modMain::DrawTextCompat(dc, shown, -1, &rc, static_cast<int32_t>(ellipsis | plat::DT_CALCRECT | flags | plat::DT_NOPREFIX));
        return rc;
    };
    // Padding scales with the font: if the eight sample letters are 112 pixels wide, it is 8.
    int32_t hpad = plat::roundToInt32Saturated(std::nearbyint(surface().TextWidth(QStringLiteral("ABCDWXYZ")) / 14.0));
    const int32_t vpad = 2 * m_minVerticalOffset + 2;
    const int32_t rowH = record.height;
    const int32_t textW = plat::roundToInt32Saturated(std::nearbyint(surface().TextWidth(shown)));
    int32_t avail = column.widthPixels - (IsRowMarkColumn(col) ? m_metrics.FirstColumnTextLeft : 0);
    // Taken before padding and image are subtracted from avail, so the tip starts out at least as
    // wide as the cell's text area.
    int32_t width = std::max(textW, avail);
    avail -= hpad + (look && look->image != 0 ? m_metrics.ImageWidth : 0);

    bool cut = false;
    if ((cell.flags & GridCellFlag::WordWrap) && m_allowWordWrap) {
        // In a row taller than one header text line plus padding, room for the expand image is
        // taken off as well.
        if (rowH > m_metrics.HeaderTextHeight + vpad && m_expandRowImage > 0)
            avail -= hpad + m_metrics.ImageWidth;
        avail -= 2;
        plat::RECT rc = calc(column.widthPixels, plat::DT_WORDBREAK);
        rc.right += hpad;
        // Wrapped text is cut when it is too high or too wide. With a row height of 20 and vpad 4,
        // a text height of 16 still fits and 17 does not.
        cut = rc.bottom + vpad > rowH || rc.right > avail;
    } else {
        // The padding counts twice, once in avail and once in the measured width. In a plain 100
        // pixel column with hpad 8, avail is 92, so text of 84 pixels fits and 85 is cut.
        plat::RECT rc = calc(column.widthPixels, plat::DT_SINGLELINE);
        rc.right += hpad;
        cut = rc.right > avail;
    }
    if (!cut) {
        surface().setFont(baseFont);
        return;
    }

    hpad *= 2;
    plat::RECT tip = calc(width, plat::DT_WORDBREAK);
    // Column extent and row top are relative to the grid's window; adding the window's corner
    // gives screen pixels.
    plat::RECT extent{};
    GetColumnExtent(col, extent);
    const int32_t cellTop = GetRowTop(row, -1);
    plat::RECT win{};
    plat::GetWindowRect(static_cast<plat::HWND>(hWnd()), &win);
    // Near the screen's right edge the text wraps instead of growing on.
    const plat::forms::ScreenObject& screen = plat::forms::Screen();
    // Both factors are kept at 1 or more because the screen width, which is in twips, is divided
    // by one: 28800 twips at 15 per pixel make 1920 pixels.
    const int32_t tppx = std::max(1, screen.TwipsPerPixelX());
    const int32_t tppy = std::max(1, screen.TwipsPerPixelY());
    const int32_t room = screen.Width() / tppx - (win.left + extent.left);
    bool clipped = false;
    if (room < width) {
        // The padding is added to tip.right again below, so it is held back here: with room 200
        // and hpad 16 the text wraps at 184.
        width = room - hpad;
        tip = calc(width, plat::DT_WORDBREAK);
        clipped = true;
    }
    tip.left = col == 0 ? 2 : -1;
    tip.top = -1;
    tip.right += hpad + 3;
    // The box is never lower than the row it covers: in a 20 pixel row, text of 18 gives 20, while
    // text of 30 with vpad 4 gives 34.
    tip.bottom = tip.bottom < rowH ? rowH : tip.bottom + vpad;

    plat::forms::PictureBox& box = *m_picToolTip;
    box.Cls();
    box.surface().setFont(cellFont);
    // Move takes twips, so the pixel values are scaled back. Only right and bottom set the size;
    // left and top merely shift the text inside the box.
    box.Move((win.left + extent.left) * tppx, (win.top + cellTop) * tppy, tip.right * tppx, tip.bottom * tppy);
    tip.left += 3;
    tip.right -= 6;
    // DT_SINGLELINE would suppress line breaks, so it is left out, along with the cell's
    // alignment, when the text has a carriage return or had to wrap at the screen edge.
    const uint32_t flags =
        shown.contains(QLatin1Char('\r')) || clipped ? plat::DT_WORDBREAK : (static_cast<uint32_t>(cell.alignment) | plat::DT_WORDBREAK | plat::DT_SINGLELINE);
    modMain::DrawTextCompat(static_cast<plat::HDC>(box.hDC()), shown, -1, &tip, static_cast<int32_t>(flags | plat::DT_NOPREFIX | ellipsis));
    box.Refresh();
    // Shown only after the text is drawn, then raised above its siblings.
    box.setVisible(true);
    box.ZOrder(0);
    surface().setFont(baseFont);
}

} // namespace vellumark

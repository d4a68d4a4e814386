// Painting of the list into the persistent image of iScr: theme presets,
// row geometry, bands, the selection gradient, the focus frame, icons and
// row texts.

#include <cmath>

#include "platform/forms/PictureBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/win/Painting.h"
#include "vellumark/controls/imagelists/cImageList.h"
#include "vellumark/controls/imagelists/cImageLists.h"
#include "vellumark/controls/imagelists/cListImage.h"
#include "vellumark/controls/imagelists/cListImages.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {

// Draws the list in layers into the picture box's DC, then invalidates its window so that the
// result shows. RedrawList is the full pass: it clears, rebuilds the row rectangles, and paints
// bands, rows, focus frame and border in that order, each over the last. DrawListItem and
// DrawFocusFrame can also be called alone to refresh one row. Both turn an item index into a
// screen row by subtracting the bar value, and do nothing for rows out of view. The colour helpers
// at the top resolve system colours and widen channels for the gradient calls.
constexpr plat::forms::OleColor kSeparatorColor = 0xF2CEB3u;

// Indexed by theme number. Colours hold red in the low byte: 0x4BB062 is red 0x62, green 0xB0,
// blue 0x4B.
const ListBoxLook kPresets[7] = {
    {0xE2A981u, 0xDBFDFFu, 0xBBF2FFu, 0x78A8C1u, 0x000000u}, {0x808080u, 0xDBFDFFu, 0xBBF2FFu, 0x78A8C1u, 0x000000u},
    {0xDBC9BAu, 0xFFFFFFu, 0xFCEDDDu, 0xEAB47Eu, 0x000000u}, {0x4BB062u, 0x00C000u, 0x00C000u, 0x00C000u, 0xFFFFFFu},
    {0x5050C7u, 0x4343E0u, 0x4343E0u, 0x4343E0u, 0xFFFFFFu}, {0x119CF3u, 0x80C0FFu, 0x80C0FFu, 0x80C0FFu, 0xFFFFFFu},
    {0x000000u, 0x808080u, 0x808080u, 0x808080u, 0xFFFFFFu},
};

} // namespace

// Returns a pointer into the static table, which the caller must not free, or null for a theme
// outside 0 to 6. ApplyTheme takes null to mean that the present colours stay.
const ListBoxLook* ListBoxPreset(int32_t theme)
{
    return theme >= 0 && theme <= 6 ? &kPresets[theme] : nullptr;
}

// Gradient vertices take 16 bits per channel, so each byte moves to the high half: 0xFCEDDD
// becomes red 0xDD00, green 0xED00, blue 0xFC00. Values above 24 bits give a default vertex, so
// system colours have to go through SysColorToRGB first.
VertexRGB ColorToVertexRGB(int64_t Color)
{
    if (Color < 0 || Color >= 0x1000000)
        return {};
    return {uint16_t((Color & 0xFF) << 8), uint16_t(((Color >> 8) & 0xFF) << 8), uint16_t(((Color >> 16) & 0xFF) << 8)};
}

// A set high bit marks a system colour whose index is in the remaining bits: 0x80000005 asks for
// system colour 5. Other values pass through unchanged.
plat::forms::OleColor SysColorToRGB(plat::forms::OleColor Color)
{
    if (Color & 0x80000000u)
        return plat::GetSysColor(static_cast<int>(Color & 0x7FFFFFFFu));
    return Color;
}

void GradientFillRect(plat::HDC hDC, const plat::RECT& rect, const VertexRGB& Color1, const VertexRGB& Color2, int32_t Mode)
{
    plat::TRIVERTEX v[2]{};
    v[0].x = rect.left;
    v[0].y = rect.top;
    v[0].Red = Color1.Red;
    v[0].Green = Color1.Green;
    v[0].Blue = Color1.Blue;
    v[1].x = rect.right;
    v[1].y = rect.bottom;
    v[1].Red = Color2.Red;
    v[1].Green = Color2.Green;
    v[1].Blue = Color2.Blue;
    // Names the two vertices by index as the upper left and lower right corners of the one
    // rectangle to fill.
    plat::GRADIENT_RECT r{0, 1};
    plat::GradientFill(hDC, v, 2, &r, 1, static_cast<uint32_t>(Mode));
}

// The right and bottom edges lie on X + Width and Y + Height, so the box covers one pixel more
// than its size each way. That is why drawBorder passes the surface size less one. A height of 0
// collapses the box to a horizontal line, which DrawListItem uses for separators.
void DrawOutline(plat::HDC hDC, int32_t X, int32_t Y, int32_t Width, int32_t Height, plat::forms::OleColor Color)
{
    if (!hDC)
        return;
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, SysColorToRGB(Color));
    const plat::HGDIOBJ old = plat::SelectObject(hDC, pen);
    plat::MoveToEx(hDC, X, Y, nullptr);
    plat::LineTo(hDC, X + Width, Y);
    plat::LineTo(hDC, X + Width, Y + Height);
    plat::LineTo(hDC, X, Y + Height);
    plat::LineTo(hDC, X, Y);
    // The pen has to be out of the DC before it can be deleted.
    plat::SelectObject(hDC, old);
    plat::DeleteObject(pen);
}

plat::HDC USListBox::surfaceDC()
{
    return m_iScr ? static_cast<plat::HDC>(m_iScr->hDC()) : plat::HDC{};
}

// Null when no image list is set or the key finds none, so callers test the result before asking
// for an image.
std::shared_ptr<cListImages> USListBox::boundImages() const
{
    if (!m_imageList)
        return nullptr;
    auto list = m_imageList->Item(m_imageListKey);
    return list ? list->Images() : nullptr;
}

void USListBox::clearSurface()
{
    if (!m_iScr)
        return;
    m_iScr->Cls();
    // At design time the list shows the control's name in place of rows.
    if (!m_runMode) {
        const plat::HDC dc = surfaceDC();
        plat::SetTextColor(dc, SysColorToRGB(m_foreColor));
        plat::SetBkMode(dc, plat::TRANSPARENT);
        plat::RECT r{2, 2, int32_t(ScaleWidth()), int32_t(ScaleHeight())};
        modMain::DrawTextCompat(dc, Ambient().DisplayName, int32_t(Ambient().DisplayName.size()), &r, 0);
    }
}

void USListBox::ApplyTheme()
{
    setBorderStyle(1);
    if (const ListBoxLook* look = ListBoxPreset(m_theme)) {
        m_borderColor = look->BorderColor;
        // The first gradient colour also becomes the plain selected back colour, which StartEdit
        // gives the editor over a selected row.
        m_itemSelectedColor1 = m_itemSelectedBackColor = look->ItemSelectedColor1;
        m_itemSelectedColor2 = look->ItemSelectedColor2;
        m_itemSelectedBorderColor = look->ItemSelectedBorderColor;
        m_foreColor = m_foreColorSelected = look->ForeColor;
        m_backColor = 0xFFFFFFu;
        m_backColorEvenRows = 0xFBFBFBu;
        m_borderStyle = 1;
        m_listGradient = true;
    }
    Refresh();
}

// Lays out screen rows, not items, so scrolling does not change the result. With rows of 20 and an
// item offset of 2, row 2 spans 40 to 60 and its text 42 to 58.
void USListBox::BuildRowRects()
{
    const int32_t w = plat::roundToInt32Saturated(ScaleWidth());
    const int32_t rh = m_rowHeight;
    int32_t allowance = 0;
    if (m_imageList) {
        if (auto images = boundImages())
            if (auto image = images->Item(m_imageList->Count()))
                allowance = image->Width() + 1;
    }
    for (size_t i = 0; i < m_rowRects.size(); ++i) {
        const int32_t top = int32_t(i) * rh;
        m_rowRects[i] = {0, top, w, top + rh};
        m_textRects[i] = {m_itemOffset + m_itemTextLeft + allowance, top + m_itemOffset, plat::roundToInt32Saturated(ScaleWidth() - m_itemOffset), top + rh - m_itemOffset};
    }
}

void USListBox::SetRowRectsWidth(int32_t Width)
{
    for (size_t i = 0; i < m_rowRects.size(); ++i) {
        // Computed from the full scale width, not from the old right edge, so repeated calls do
        // not shrink the rows further.
        m_rowRects[i].right = plat::roundToInt32Saturated(ScaleWidth() - Width);
        m_textRects[i].right = plat::roundToInt32Saturated(ScaleWidth() - m_itemOffset - Width);
    }
}

void USListBox::RedrawList()
{
    if (!m_iScr)
        return;
    clearSurface();
    if (ListCount() > 0 && m_runMode) {
        BuildRowRects();
        DrawListGradient();
        const int32_t top = barValue();
        // The range may run past the last item when the list is short. DrawListItem turns such
        // indexes away.
        for (int32_t i = top; i < top + m_visibleRows; ++i)
            DrawListItem(i);
        DrawFocusFrame(m_listIndex);
    }
    drawBorder();
    showSurface();
}

void USListBox::drawBorder()
{
    if (m_iScr && m_borderStyle == 1)
        DrawOutline(surfaceDC(), 0, 0, plat::roundToInt32Saturated(m_iScr->surface().ScaleWidth() - 1), plat::roundToInt32Saturated(m_iScr->surface().ScaleHeight() - 1), m_borderColor);
}

void USListBox::showSurface()
{
    // Only requests a repaint and asks for no background erase. Several calls in one pass are
    // cheap, because Windows merges the invalid areas.
    if (m_iScr && m_iScr->hWnd())
        plat::InvalidateRect(m_iScr->hWnd(), nullptr, false);
}

// At design time there are no rows to draw, so clearing and the border are enough. At run time the
// call is dropped during layout, which ends with a redraw of its own.
void USListBox::paintSurface()
{
    if (!m_iScr)
        return;
    if (!m_runMode) {
        clearSurface();
        drawBorder();
        showSurface();
    } else if (!m_layoutBusy) {
        RedrawList();
    }
}

void USListBox::DrawListGradient()
{
    if (!m_listGradient)
        return;
    const VertexRGB c = ColorToVertexRGB(SysColorToRGB(m_backColorEvenRows));
    // Steps over every other screen row, so the bands stay in place while items scroll through
    // them. Equal end colours make each band flat.
    for (size_t i = 0; i < m_rowRects.size(); i += 2)
        GradientFillRect(surfaceDC(), m_rowRects[i], c, c, m_gradientMode);
}

// Insets the fill to leave room around it: a row of {0, 40, 200, 60} without a bar is filled over
// {2, 42, 198, 59}. With more items than visible rows, the right edge gives way by the bar's width
// plus one.
void USListBox::DrawSelectionGradient(plat::HDC hDC, const plat::RECT& Rect)
{
    plat::RECT g = Rect;
    g.top += 2;
    g.bottom -= 1;
    if (ListCount() > m_visibleRows)
        g.right = plat::roundToInt32Saturated(g.right - (barWidth() + 1));
    else
        g.right -= 2;
    g.left += 2;
    GradientFillRect(hDC, g, ColorToVertexRGB(SysColorToRGB(m_itemSelectedColor1)), ColorToVertexRGB(SysColorToRGB(m_itemSelectedColor2)), 1);
}

void USListBox::DrawListItem(int32_t Index)
{
    const int32_t top = barValue();
    if (!m_iScr || !m_runMode || Index < top || Index > top + m_visibleRows - 1 || Index > ListCount() - 1)
        return;
    const size_t row = size_t(Index - top);
    if (row >= m_rowRects.size())
        return;
    const plat::HDC dc = surfaceDC();
    const ListBoxItem& item = m_items[size_t(Index)];
    const bool marked = m_items[size_t(Index)].Selected;
    const plat::RECT r = m_rowRects[row];
    if (Index > 0 && item.ItemSeparatorLine) {
        const bool aboveMarked = m_items[size_t(Index - 1)].Selected;
        // The separator is left out where this row or the one above is selected, so it does not
        // cut into a selection. A disabled row above is not painted as selected, so there the line
        // is drawn anyway.
        if ((!aboveMarked && !marked) || !m_items[size_t(Index - 1)].ItemEnabled)
            DrawOutline(dc, 5, r.top, plat::roundToInt32Saturated(m_iScr->surface().ScaleWidth()), 0, kSeparatorColor);
    }
    if (marked && item.ItemEnabled)
        DrawSelectionGradient(dc, r);
    if (auto images = boundImages()) {
        const bool current = Index == m_listIndex;
        // Stays -1 when no icon applies. The current row prefers its selected icon and falls back
        // to the plain one only if it is enabled and word wrap is off; other rows use the plain
        // icon.
        int32_t icon = -1;
        const ListBoxItemExtras& more = item.seldom();
        if (current && more.ItemIconSelected >= 0)
            icon = more.ItemIconSelected;
        else if (more.ItemIcon >= 0 && (!current || (!m_wordWrap && item.ItemEnabled)))
            icon = more.ItemIcon;
        if (icon >= 0) {
            if (auto image = images->Item(icon))
                images->Render(icon, dc, r.left + m_itemOffset + 3, r.top + m_itemOffset + 2, image->Width(), image->Height());
        }
    }
    // A disabled row keeps its own colour even if its Selected flag is set, matching the gradient
    // skipped above.
    const plat::forms::OleColor color = marked && item.ItemEnabled ? m_foreColorSelected : item.seldom().ItemForeColor;
    plat::RECT s = m_textRects[row];
    if (ListCount() > m_visibleRows)
        s.right = plat::roundToInt32Saturated(s.right - (barWidth() + 2));
    else
        s.right -= 2;
    s.left += 1;
    const int32_t flags = m_alignment | 0x40000 | (m_wordWrap ? 0x10 : (0x20 | 0x4));
    const QString text = item.Item.toString();
    plat::SetBkMode(dc, plat::TRANSPARENT);
    if (item.ItemTextShadow) {
        plat::SetTextColor(dc, SysColorToRGB(m_shadowColor));
        plat::RECT shadow = s;
        modMain::DrawTextCompat(dc, text, int32_t(text.size()), &shadow, flags);
    }
    plat::SetTextColor(dc, SysColorToRGB(color));
    modMain::DrawTextCompat(dc, text, int32_t(text.size()), &s, flags);
    showSurface();
}

// Outlines the same inset box that the selection gradient fills, so it has to be drawn after the
// row or the gradient covers it.
void USListBox::DrawFocusFrame(int32_t Index)
{
    if (!m_focus && m_hasFocus)
        return;
    const int32_t top = barValue();
    if (!m_iScr || !m_runMode || Index < 0 || Index < top || Index > top + m_visibleRows - 1)
        return;
    const size_t row = size_t(Index - top);
    if (row >= m_rowRects.size())
        return;
    plat::RECT f = m_rowRects[row];
    if (ListCount() > m_visibleRows)
        f.right = plat::roundToInt32Saturated(f.right - (barWidth() + 1));
    else
        f.right -= 2;
    f.left += 2;
    const plat::HDC dc = surfaceDC();
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, SysColorToRGB(m_itemSelectedBorderColor));
    const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
    // An empty brush leaves the inside of the frame alone, so the row's text and gradient stay
    // visible.
    const plat::HGDIOBJ oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::NULL_BRUSH));
    const int corner = (m_theme == 0 || m_theme == 1) ? 2 : 0;
    plat::RoundRect(dc, f.left, f.top + 2, f.right, f.bottom - 1, corner, corner);
    // Both old objects go back before the pen is deleted. The brush is a stock object and needs no
    // deletion.
    plat::SelectObject(dc, oldBrush);
    plat::SelectObject(dc, oldPen);
    plat::DeleteObject(pen);
    showSurface();
}

} // namespace vellumark

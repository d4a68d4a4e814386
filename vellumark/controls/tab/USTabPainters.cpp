// The two tab painters: Tabbed PropertyPages (tabs as wide as their
// captions, the active one joined to the page) and Tabbed Dialog (equal tabs
// sharing the width, captions centred). Each first stores every tab's
// rectangle and close box, then fills the strip and draws the tabs in index
// order, and ends by handing the active tab's rectangle to the indicators.

#include <algorithm>

#include "platform/gdi/Font.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Top, bottom and close box of a tab standing on the strip's bottom line H.
void standOnStrip(TabItem& t, int H, int ownHeight)
{
    // TabRect.right must be set before the call, as the close box hangs from it. With H 24, a
    // height of 20 and right 100, the tab runs from 4 to 24 and the box from 87, 10 to 97, 20.
    t.TabRect.top = H - ownHeight;
    t.TabRect.bottom = H;
    t.ControlBoxRect = plat::RECT{t.TabRect.right - 13, t.TabRect.top + 6, t.TabRect.right - 3, t.TabRect.top + 16};
}

// The rectangle is taken by value, so whatever the text call writes into it does not reach the
// caller.
int drawCaption(plat::HDC dc, const QString& caption, plat::RECT r, unsigned flags)
{
    return modMain::DrawTextCompat(dc, caption, static_cast<int32_t>(caption.size()), &r, static_cast<int32_t>(flags));
}

} // namespace

// Works in two passes. The first measures the captions and chains the tabs from left to right, the
// second paints from the stored rectangles. With no tabs it returns before touching m_rcHotTab.
void USTab::DrawPropertyPagesTabs()
{
    const int count = static_cast<int>(m_tabs.size());
    if (count == 0)
        return;
    // TextWidth measures with the font set on the surface, so this must come before the loop. The
    // active tab is measured in the inactive font too.
    UserControl::setFont(m_InActiveTabFont);
    const int H = std::max(m_ActiveTabHeight, m_InActiveTabHeight);
    const int W = m_lScaleWidth;
    // True when the active tab stands at least two pixels above its neighbours. They then leave
    // out the side that faces it, and the active tab's own side serves as the border.
    const bool A = m_ActiveTabHeight >= m_InActiveTabHeight + 2;
    const int P = std::min(H - 2, m_lIconSize);

    int previousRight = 0;
    for (int i = 0; i < count; ++i) {
        TabItem t = AryTabs(i);
        QString measured = t.Caption;
        measured.replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (measured.contains(QLatin1Char('&')))
            measured.chop(1);
        const float tw = TextWidth(measured);
        // Fourteen pixels of padding, plus the picture and one more pixel if there is one: a text
        // width of 40 gives 54, or 71 with a 16 pixel picture.
        const int w = plat::roundToInt32Saturated(t.Picture ? tw + 14 + P + 1 : tw + 14);
        int L, R;
        if (i == 0) {
            L = m_ActiveTab != 0 ? 2 : 0;
            R = m_ActiveTab != 0 ? w + 1 : w;
        } else {
            // The active tab and the one after it touch the tab before them; the others leave a
            // gap of one pixel. With tab 1 active, widths of 50 and no close boxes, the tabs run 2
            // to 51, 51 to 101, 101 to 151 and 152 to 202.
            L = (i == m_ActiveTab || i == m_ActiveTab + 1) ? previousRight : previousRight + 1;
            R = L + w;
        }
        // Extra width that keeps the close box clear of the caption, larger for the active tab.
        if (m_UseControlBox)
            R += i == m_ActiveTab ? 21 : 15;
        t.TabRect.left = L;
        t.TabRect.right = R;
        standOnStrip(t, H, i == m_ActiveTab ? m_ActiveTabHeight : m_InActiveTabHeight);
        // t is a copy, so the new rectangles count only once they are written back.
        setAryTabs(i, t);
        previousRight = R;
    }
    // This must stay between the passes: filling the strip after the second would erase the tabs.
    FillBox(0, 0, W, H, m_TabStripBackColor);

    const int n = m_ShowTabsCorner ? 0 : 2;
    const bool corner = m_ShowTabsCorner;
    for (int i = 0; i < count; ++i) {
        const TabItem& t = m_tabs[i];
        const int L = t.TabRect.left, T = t.TabRect.top, R = t.TabRect.right, B = t.TabRect.bottom;
        const bool active = i == m_ActiveTab;
        const auto [start, end] = tabFill(i);
        const OleColor b = m_BorderColor;
        const int c = corner ? 2 : 0; // how far the sides start below the top
        if (active) {
            // The active tab gets no line along row B, which leaves it open to the page. The
            // gradient's last row falls exactly there, while the other three cases close row B
            // with a border line.
            DrawGradientRect(t.TabRect, start, end, corner ? 0 : -1, true, true);
            DrawLine(L, T + c, L + 3, corner ? T - 1 : T, b);
            DrawLine(L + 2, T, R - 2, T, b);
            DrawLine(R - 2, corner ? T + 1 : T, R, corner ? T + 3 : T, b);
            DrawLine(R - 1, T + c, R - 1, B + 1, b);
            DrawLine(L, T + c, L, B + 1, b);
        } else if (i == m_ActiveTab - 1) {
            // The tab just before the active one. If the active tab is clearly taller, its right
            // cut, corner and side are dropped and the top line runs on to R.
            DrawGradientBox(L, T, R, B, start, end, n, true, !A);
            DrawLine(L, T + c, L + 3, corner ? T - 1 : T, b);
            if (!A) {
                DrawLine(L + 2, T, R - 2, T, b);
                DrawLine(R - 2, corner ? T + 1 : T, R, corner ? T + 3 : T, b);
                DrawLine(R - 1, T + c, R - 1, B + 1, b);
            } else {
                DrawLine(L + 2, T, R, T, b);
            }
            DrawLine(L, B, R + 1, B, b);
            DrawLine(L, T + c, L, B + 1, b);
        } else if (i == m_ActiveTab + 1) {
            // The mirror image for the tab just after the active one: here the left cut, corner
            // and side depend on the height difference, and the right side is drawn in both cases.
            DrawGradientBox(L, T, R - 1, B, start, end, n, !A, true);
            if (!A) {
                DrawLine(L, T + c, L + 3, corner ? T - 1 : T, b);
                DrawLine(L + 2, T, R - 2, T, b);
                DrawLine(L, T + c, L, B + 1, b);
            } else {
                DrawLine(L, T, R - 2, T, b);
            }
            DrawLine(R - 2, corner ? T + 1 : T, R, corner ? T + 3 : T, b);
            DrawLine(R - 1, T + c, R - 1, B, b);
            DrawLine(L, B, R + 1, B, b);
        } else {
            DrawGradientBox(L, T, R - 1, B, start, end, n, true, true);
            DrawLine(L, T + c, L + 3, corner ? T - 1 : T, b);
            DrawLine(L + 2, T, R - 2, T, b);
            DrawLine(R - 2, corner ? T + 1 : T, R, corner ? T + 3 : T, b);
            DrawLine(R - 1, T + c, R - 1, B, b);
            DrawLine(L, B, R + 1, B, b);
            DrawLine(L, T + c, L, B + 1, b);
        }
        applyTabLook(i);
        // An inactive first tab starts at 2, so the bottom line needs this piece over pixels 0 and
        // 1. For an active first tab the piece falls left of the surface.
        if (i == 0)
            DrawLine(L - 2, B, L, B, b);
        plat::RECT tr{L + 2, T + 2, R - 2, B};
        if (m_UseControlBox) {
            tr.left -= 2;
            tr.right -= 2;
        }
        plat::RECT captionRect = tr;
        bool showCaption = true;
        if (t.Picture) {
            // Centres the picture in the caption area: with tr from 6 to 24 and P 16 there are 2
            // spare pixels, so y is 7.
            const int y = plat::roundToInt32Saturated((tr.bottom - tr.top - P) / 2.0) + tr.top;
            // In this style the edge and caption alignments of one side act alike, and the caption
            // is then centred in the room left beside the picture.
            if (m_PictureAlignment == AlignLeftEdge || m_PictureAlignment == AlignLeftOfCaption) {
                DrawTabPicture(t.Picture, tr.left + 2, y, P);
                captionRect.left += P - 1;
            } else if (m_PictureAlignment == AlignRightEdge || m_PictureAlignment == AlignRightOfCaption) {
                DrawTabPicture(t.Picture, tr.right - P - 2, y, P);
                captionRect.right -= P + 5;
            } else {
                showCaption = false;
            }
        }
        if (showCaption)
            drawCaption(m_hDC, t.Caption, captionRect, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
        if (active && m_bUserMode && m_ShowFocusRect && m_bIsFocused)
            DrawFocusFrame(plat::RECT{L + 1, (corner && m_UseFocusedColor) ? T + 3 : T + 1, R - 1, B});
    }
    const TabItem& last = m_tabs[count - 1];
    // Carries the strip's bottom line from the last tab to the right edge, since each tab closes
    // only its own stretch.
    DrawLine(last.TabRect.right, last.TabRect.bottom, W, last.TabRect.bottom, m_BorderColor);
    m_rcHotTab = AryTabs(m_ActiveTab).TabRect;
}

void USTab::DrawDialogTabs()
{
    const int count = static_cast<int>(m_tabs.size());
    if (count == 0)
        return;
    const int H = std::max(m_ActiveTabHeight, m_InActiveTabHeight);
    const int W = m_lScaleWidth;
    const int w = plat::roundToInt32Saturated(double(W) / count);
    for (int i = 0; i < count; ++i) {
        TabItem t = AryTabs(i);
        t.TabRect.left = w * i;
        // The last tab takes up the rounding remainder and stops at W - 1, because its right
        // border is drawn in column R itself. W 200 with three tabs gives 0 to 67, 67 to 134 and
        // 134 to 199; neighbours share one border column.
        t.TabRect.right = i == count - 1 ? W - 1 : t.TabRect.left + w;
        standOnStrip(t, H, i == m_ActiveTab ? m_ActiveTabHeight : m_InActiveTabHeight);
        setAryTabs(i, t);
    }
    FillBox(0, 0, W, H, m_TabStripBackColor);

    const bool corner = m_ShowTabsCorner;
    const int n = corner ? 0 : 4;
    const OleColor b = m_BorderColor;
    for (int i = 0; i < count; ++i) {
        const TabItem& t = m_tabs[i];
        const int L = t.TabRect.left, T = t.TabRect.top, R = t.TabRect.right, B = t.TabRect.bottom;
        const bool active = i == m_ActiveTab;
        const bool enabled = tabDrawnEnabled(i);
        const auto [start, end] = tabFill(i);
        if (active) {
            // Drawn over the row where an inactive tab has its border, so the active tab runs into
            // the page without a line.
            const OleColor opening = enabled ? m_ActiveTabBackEndColor : m_DisabledTabBackColor;
            DrawGradientBox(L, T, R, B, start, end, n, true, true);
            if (corner) {
                DrawLine(L, T + 4, L + 4, T, b);
                DrawLine(L + 4, T, R - 4, T, b);
                DrawLine(R - 4, T, R, T + 4, b);
                DrawLine(R, T + 4, R, B + 1, b);
                DrawLine(L + 1, B + 1, R, B + 1, opening);
                DrawLine(L, T + 4, L, B + 1, b);
            } else {
                DrawLine(L, T, R, T, b);
                DrawLine(R, T, R, B, b);
                DrawLine(m_Enabled ? L + 1 : L, B, R, B, opening);
                DrawLine(L, T, L, B, b);
            }
        } else {
            const int top = m_Enabled ? T : plat::roundToInt32Saturated((B - T) * 0.45);
            DrawGradientBox(L, top, R, B, start, end, n, true, true);
            if (corner) {
                DrawLine(L, T + 4, L + 4, T, b);
                DrawLine(L + 4, T, R - 4, T, b);
                DrawLine(R - 4, T, R, T + 4, b);
                DrawLine(R, T + 4, R, B + 1, b);
                DrawLine(L, B + 1, R + 1, B + 1, b);
                DrawLine(L, T + 4, L, B + 1, b);
            } else {
                DrawLine(L, T, R, T, b);
                DrawLine(R, T, R, B, b);
                DrawLine(L, B, R, B, b);
                DrawLine(L, T, L, B, b);
            }
        }
        applyTabLook(i);
        plat::RECT tr{L + 3, T + 2, R - 2, B};
        const int P = std::min(m_lIconSize, B - T - 1);
        // Centres the picture below a two pixel top margin: with T 0, B 20 and P 16 the result is
        // 3.
        int py = plat::roundToInt32Saturated((B - T - 2 - P) / 2.0) + T + 2;
        if (t.Picture && (m_PictureAlignment == AlignLeftEdge || m_PictureAlignment == AlignRightEdge)) {
            int px = m_PictureAlignment == AlignLeftEdge ? L + 3 : R - 2 - P;
            if (active) {
                // The active tab's picture shifts one pixel inwards and one up, but not above T +
                // 2.
                px += m_PictureAlignment == AlignLeftEdge ? 1 : -1;
                py = std::max(py - 1, T + 2);
            }
            DrawTabPicture(t.Picture, px, py, P);
        }
        // A copy is needed because DT_CALCRECT draws nothing and overwrites the rectangle with the
        // size of the text.
        plat::RECT measured = tr;
        modMain::DrawTextCompat(m_hDC, t.Caption, static_cast<int32_t>(t.Caption.size()), &measured,
                       static_cast<int32_t>(plat::DT_CALCRECT | plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS));
        const int tw = measured.right - measured.left;
        const int th = measured.bottom - measured.top;
        // Centres the caption over both border columns: with L 0, R 67 and a text width of 30, cL
        // is 19 and cR is 51.
        const int cL = plat::roundToInt32Saturated((L + R + 1 - tw) / 2.0);
        const int cR = cL + tw + 2;
        const int cT = plat::roundToInt32Saturated((B + T + 2 - th) / 2.0);
        const int cB = cT + th + 1;
        // The picture stands beside the caption but is held inside the tab. With the numbers above
        // and P 16, the left one moves from 2 to 3 and the right one from 52 back to 49. The
        // caption is drawn afterwards, so it stays on top where they overlap.
        if (t.Picture && m_PictureAlignment == AlignLeftOfCaption)
            DrawTabPicture(t.Picture, std::max(cL - P - 1, L + 3), py, P);
        else if (t.Picture && m_PictureAlignment == AlignRightOfCaption)
            DrawTabPicture(t.Picture, cR + 1 + P > R - 2 ? R - 2 - P : cR + 1, py, P);
        drawCaption(m_hDC, t.Caption, plat::RECT{cL, cT, cR, cB}, plat::DT_CENTER | plat::DT_SINGLELINE);
        // Here the frame surrounds the caption, not the whole tab as in the other painter.
        if (active && m_bUserMode && m_ShowFocusRect && m_bIsFocused)
            DrawFocusFrame(plat::RECT{cL - 1, (corner && m_UseFocusedColor) ? cT + 1 : cT - 1, cR + 1, cB});
    }
    DrawLine(0, H + 1, 0, H + 4, b);
    DrawLine(W - 1, H + 1, W - 1, H + 4, b);
    m_rcHotTab = AryTabs(m_ActiveTab).TabRect;
}

} // namespace vellumark

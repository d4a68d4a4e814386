// The hover band (the inactive tab under the pointer, in HoverColor), the
// focus band (the active tab, in FocusedColor) and the dotted focus
// rectangle. Bands and the focus rectangle are drawn by inversion, so the
// same drawing a second time takes them away again.

#include <algorithm>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "platform/win/WindowStyles.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Turns an OLE colour into plain RGB, because the bands XOR real pixel values and a system colour
// such as 0x8000000F is only an index. A colour that cannot be translated counts as 0, black.
uint32_t indicatorRgbOf(uint32_t color)
{
    plat::COLORREF rgb = 0;
    return plat::OleTranslateColor(color, 0, &rgb) ? rgb : 0;
}

} // namespace

// Reads the window, drawing surface, size and icon size afresh. TabMouseMove and ShowHideFocus
// call it before they work, and CheckHoverExit and readCursor use the stored window afterwards.
void USTab::CacheLayout()
{
    m_hWnd = UserControl::hWnd();
    m_hDC = UserControl::hDC();
    m_lScaleWidth = static_cast<int32_t>(UserControl::ScaleWidth());
    m_lScaleHeight = static_cast<int32_t>(UserControl::ScaleHeight());
    m_lIconSize = plat::GetSystemMetrics(m_PictureSize != SmallSize ? plat::SM_CXICON : plat::SM_CXSMICON);
}

// Starts a hover for the enabled, inactive tab under the pointer. While m_bHoverShown is set it
// does nothing, so a new band has to wait until CheckHoverExit or a press has ended the current
// hover.
void USTab::TabMouseMove(int16_t, int16_t, float X, float Y)
{
    const int x = plat::roundToInt16(X).value_or(0);
    const int y = plat::roundToInt16(Y).value_or(0);
    if (m_bHoverShown || y > std::max(m_ActiveTabHeight, m_InActiveTabHeight))
        return;
    CacheLayout();
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
        const TabItem& t = m_tabs[i];
        // Both edges count as inside, so on an edge shared by two enabled tabs the lower index
        // wins. A disabled tab is passed over and its neighbour can still match.
        if (x < t.TabRect.left || x > t.TabRect.right || !t.Enabled)
            continue;
        if (i != m_ActiveTab) {
            m_lHotTab = i;
            BeginHover();
        }
        return;
    }
}

void USTab::BeginHover()
{
    m_bHoverShown = true;
    if (!m_tabs.empty())
        m_lHotTab = std::clamp<int32_t>(m_lHotTab, 0, static_cast<int32_t>(m_tabs.size()) - 1);
    // Kept as a copy: removing the band means inverting the same pixels again, and CheckHoverExit
    // tests the pointer against this rectangle.
    m_rcHotTab = AryTabs(m_lHotTab).TabRect;
    DrawHotIndicator();
    // Polls every 10 ms; WM_TIMER reaches CheckHoverExit through SubclassMessage.
    SetTabTimer(10);
}

void USTab::SetTabTimer(int32_t interval)
{
    const plat::HWND own = UserControl::hWnd();
    if (!own)
        return;
    // Setting a timer again under the same window and id replaces it, so repeated hovers do not
    // pile up timers. An interval of 0 stops it.
    if (interval != 0)
        plat::SetTimer(own, static_cast<plat::UINT_PTR>(m_lTimerID), static_cast<plat::UINT>(interval));
    else
        plat::KillTimer(own, static_cast<plat::UINT_PTR>(m_lTimerID));
}

void USTab::CheckHoverExit()
{
    plat::GetCursorPos(&m_ptCursor);
    plat::ScreenToClient(m_hWnd ? m_hWnd : UserControl::hWnd(), &m_ptCursor);
    const plat::RECT& r = m_rcHotTab;
    if (m_ptCursor.x >= r.left && m_ptCursor.x <= r.right && m_ptCursor.y >= r.top && m_ptCursor.y <= r.bottom)
        return;
    SetTabTimer(0);
    // Inverts a second time only if the band was still marked as shown. After a press has cleared
    // the flag, another inversion could put a band back instead of removing one.
    const bool shown = m_bHoverShown;
    m_bHoverShown = false;
    if (shown)
        DrawHotIndicator();
}

void USTab::DrawSolidBox(int Left, int Top, int Right, int Bottom, OleColor Colour, int Corner, bool CutLeft, bool CutRight)
{
    DrawSolidRect(plat::RECT{Left, Top, Right, Bottom}, Colour, Corner, CutLeft, CutRight);
}

// Fills row by row, bottom row included. Corner -1 leaves the rows whole; otherwise each row is
// cut less than the one above until Corner reaches 0. With Corner 3 and both cuts, the first row
// runs from left + 4 to right - 3 and the second from left + 3 to right - 2.
void USTab::DrawSolidRect(const plat::RECT& Rect, OleColor Colour, int Corner, bool CutLeft, bool CutRight)
{
    for (int y = Rect.top; y <= Rect.bottom; ++y) {
        int x1 = Rect.left;
        int x2 = Rect.right;
        if (Corner != -1) {
            if (CutLeft)
                x1 = Rect.left + Corner + 1;
            if (CutRight)
                x2 = Rect.right - Corner;
            if (Corner > 0)
                --Corner;
        }
        DrawLine(x1, y, x2, y, Colour);
    }
}

void USTab::DrawHotIndicator()
{
    if (!m_UseFocusedColor)
        return;
    m_bBusy = false;
    const plat::HDC dc = UserControl::hDC();
    plat::SetROP2(dc, plat::R2_XORPEN);
    if (!m_bHotTabSet) {
        m_lHotTab = m_ActiveTab;
        m_bHotTabSet = true;
    }
    const bool focusBand = m_lHotTab == m_ActiveTab;
    const uint32_t activeStart = indicatorRgbOf(m_ActiveTabBackStartColor);
    const uint32_t inactiveStart = indicatorRgbOf(m_InActiveTabBackStartColor);
    const uint32_t wanted = indicatorRgbOf(focusBand ? m_FocusedColor : m_HoverColor);
    // XOR of two equal colours is 0, a pen that changes no pixel, so nothing is drawn then. A
    // hover band is compared with both start colours because each look mixes its pen with a
    // different one.
    const bool none = focusBand ? wanted == activeStart : (wanted == activeStart || wanted == inactiveStart);
    const int L = m_rcHotTab.left, T = m_rcHotTab.top, R = m_rcHotTab.right;
    const bool corner = m_ShowTabsCorner;
    if (!none && m_TabStyle == TabbedDialog) {
        // The pen is the wanted colour XOR the fill: 0x3BC7FF over 0xFFFFFF gives 0xC43800, which
        // turns white into 0x3BC7FF and, drawn again, back into white.
        DrawSolidBox(L, T + 1, R, T + 2, wanted ^ (focusBand ? activeStart : inactiveStart), corner ? 3 : 0, true, true);
    } else if (!none && m_TabStyle == TabbedPropertyPages) {
        const OleColor pen = wanted ^ activeStart;
        const int c = corner ? 2 : 0;
        // The tabs on either side of the active one get an extra row at T, drawn as a box of its
        // own so that the corner cut starts afresh at T + 1. Other tabs, and the focus band, use
        // only T + 1 and T + 2.
        if (!focusBand && m_lHotTab == m_ActiveTab - 1) {
            DrawSolidBox(corner ? L - 1 : L, T, corner ? R + 1 : R, T, pen, c, true, true);
            DrawSolidBox(corner ? L - 1 : L, T + 1, corner ? R + 1 : R, T + 2, pen, c, true, true);
        } else if (!focusBand && m_lHotTab == m_ActiveTab + 1) {
            DrawSolidBox(corner ? L - 3 : L - 2, T, R, T, pen, c, true, true);
            DrawSolidBox(corner ? L - 3 : L - 2, T + 1, R, T + 2, pen, c, true, true);
        } else {
            DrawSolidBox(corner ? L - 1 : L, T + 1, corner ? R : R - 1, T + 2, pen, c, true, true);
        }
    }
    // Ordinary painting uses this surface too; left in XOR mode, later lines would mix with the
    // pixels under them.
    plat::SetROP2(dc, plat::R2_COPYPEN);
    UserControl::Refresh();
}

void USTab::ShowHideFocus()
{
    CacheLayout();
    if (m_TabStyle == TabbedDialog)
        DrawDialogFocus();
    else if (m_TabStyle == TabbedPropertyPages)
        DrawPropertyPagesFocus();
}

void USTab::DrawPropertyPagesFocus()
{
    if (!m_bUserMode || !m_ShowFocusRect || m_tabs.empty())
        return;
    const TabItem t = AryTabs(m_ActiveTab);
    setForeColor(tabDrawnEnabled(m_ActiveTab) ? m_ActiveTabForeColor : m_DisabledTabForeColor);
    const plat::RECT r = t.TabRect;
    // With cut corners and the focus band in use, the frame starts at top + 3, just below the
    // band's rows at top + 1 and top + 2.
    const int top = !m_ShowTabsCorner ? r.top - 1 : m_UseFocusedColor ? r.top + 3 : r.top + 1;
    DrawFocusFrame(plat::RECT{r.left + 1, top, r.right - 1, r.bottom});
    UserControl::Refresh();
}

void USTab::DrawDialogFocus()
{
    if (!m_bUserMode || !m_ShowFocusRect || m_tabs.empty())
        return;
    const TabItem t = AryTabs(m_ActiveTab);
    setForeColor(tabDrawnEnabled(m_ActiveTab) ? m_ActiveTabForeColor : m_DisabledTabForeColor);
    UserControl::setFont(m_ActiveTabFont);
    m_hDC = UserControl::hDC();
    const plat::RECT r = t.TabRect;
    plat::RECT measured{r.left + 3, r.top + 2, r.right - 2, r.bottom};
    // DT_CALCRECT only measures: it shrinks the rectangle to the caption and draws nothing. The
    // active tab's font has to be selected before this.
    modMain::DrawTextCompat(m_hDC, t.Caption, static_cast<int32_t>(t.Caption.size()), &measured,
                   static_cast<int32_t>(plat::DT_CALCRECT | plat::DT_SINGLELINE | plat::DT_END_ELLIPSIS));
    const int W = measured.right - measured.left;
    const int H = measured.bottom - measured.top;
    // Centres the frame on the caption: for a tab from 0 to 100 and a text width of 41, x0 is (100
    // - 41 + 1) / 2 = 30, and the frame runs from 29 to 74.
    const int x0 = plat::roundToInt32Saturated((r.left + r.right - W + 1) / 2.0);
    const int y0 = plat::roundToInt32Saturated((r.top + r.bottom + 2 - H) / 2.0);
    DrawFocusFrame(plat::RECT{x0 - 1, m_ShowTabsCorner ? y0 + 1 : y0 - 1, x0 + W + 3, y0 + H + 1});
    UserControl::Refresh();
}

void USTab::UserControl_GotFocus()
{
    m_bIsFocused = true;
    m_lHotTab = m_ActiveTab;
    ShowHideFocus();
}

void USTab::UserControl_LostFocus()
{
    // Both fields change before the run-time test, so they are also right at design time, where
    // nothing is redrawn.
    m_lHotTab = m_ActiveTab;
    m_bIsFocused = false;
    if (!m_bUserMode)
        return;
    Repaint();
    DrawHotIndicator();
    UserControl::Refresh();
}

} // namespace vellumark

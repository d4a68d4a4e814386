// The repaint cycle, the body, the close boxes and the drawing primitives
// both tab painters use. Segments leave out their end pixel; colours are
// resolved when drawn and never written back.

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/tab/USTab.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Turns an OLE colour, which may name a system colour, into a plain 0x00BBGGRR value. When the
// translation reports failure the result is 0, so black is drawn.
uint32_t translateColor(uint32_t color)
{
    plat::COLORREF rgb = 0;
    return plat::OleTranslateColor(color, 0, &rgb) ? rgb : 0;
}

// Adds the amount to red, green and blue separately and holds each within 0 to 255, so no channel
// can spill into its neighbour. With -48, the channels 200, 100 and 30 become 152, 52 and 0.
uint32_t adjustColor(uint32_t color, int amount)
{
    const uint32_t c = translateColor(color);
    const auto channel = [&](int shift) { return static_cast<uint32_t>(std::clamp(int((c >> shift) & 255) + amount, 0, 255)); };
    return channel(0) | (channel(8) << 8) | (channel(16) << 16);
}

} // namespace

// An index outside the tabs counts as disabled, and validTab has to come before the array access
// for that. Switching off the whole control makes each tab look disabled without touching its own
// flag.
bool USTab::tabDrawnEnabled(int32_t i) const
{
    return m_Enabled && validTab(i) && m_tabs[i].Enabled;
}

void USTab::Refresh()
{
    // Draw can raise AfterCompleteInit, and a handler that calls Refresh would come back in here;
    // the flag turns that nested call into a no-op.
    if (m_bBusy)
        return;
    m_bBusy = true;
    Draw();
    UserControl::Refresh();
    m_bBusy = false;
}

void USTab::Draw()
{
    // Cleared before the work starts, so a repaint that becomes due while drawing is not lost.
    m_drawDue = false;
    setAutoRedraw(true);
    if (!m_bInitDone) {
        // Set before the event is raised, so a handler that causes another draw does not raise it
        // a second time.
        m_bInitDone = true;
        if (m_bUserMode)
            AfterCompleteInit.raise();
    }
    Repaint();
}

// Does the postponed drawing, then hands the message to the base class in either case. It calls
// Draw and not Refresh, so handling a paint message does not itself ask for another refresh.
int64_t USTab::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // What is due is drawn before the window shows its picture, and before
    // the mouse is tested against the tabs' places.
    if (m_drawDue && !m_bBusy && (message == plat::WM_PAINT || (message >= plat::WM_MOUSEFIRST && message <= plat::WM_MOUSELAST))) {
        m_bBusy = true;
        Draw();
        m_bBusy = false;
    }
    return UserControl::handleMessage(message, wParam, lParam);
}

// The body goes first because DrawBody clears the whole surface; tabs drawn before it would be
// wiped out.
void USTab::Repaint()
{
    Cls();
    DrawBody();
    DrawTabs();
}

void USTab::DrawTabs()
{
    // Repeated here although DrawBody does it too, because the two are separate steps and each
    // reads the cached sizes.
    CacheLayout();
    if (m_TabStyle == TabbedDialog)
        DrawDialogTabs();
    else if (m_TabStyle == TabbedPropertyPages)
        DrawPropertyPagesTabs();
    // The indicator and the close boxes come after the painters, which fill the strip anew and
    // store the m_rcHotTab and ControlBoxRect values belonging to this layout.
    DrawHotIndicator();
    if (m_UseControlBox)
        DrawControlBox(0, -1);
}

void USTab::DrawBody()
{
    CacheLayout();
    const int H = std::max(m_ActiveTabHeight, m_InActiveTabHeight);
    Cls();
    // The page takes the end colour of the active tab's gradient, so the tab's last row and the
    // page meet in one colour. The Cls that follows is what spreads this colour over the surface.
    surface().setBackColor(tabDrawnEnabled(m_ActiveTab) ? m_ActiveTabBackEndColor : m_DisabledTabBackColor);
    Cls();
    const int W = m_lScaleWidth;
    const int HS = m_lScaleHeight;
    // With W 200, HS 100 and H 20 the sides cover rows 20 to 98 and the bottom line fills row 99
    // from 0 to 199, corners included. The top edge is left to the tab painters, which must keep
    // it open under the active tab.
    DrawLine(0, H, 0, HS - 1, m_BorderColor);
    DrawLine(W - 1, H, W - 1, HS - 1, m_BorderColor);
    DrawLine(0, HS - 1, W, HS - 1, m_BorderColor);
}

void USTab::DrawLine(int X1, int Y1, int X2, int Y2, OleColor Color)
{
    const plat::HDC dc = UserControl::hDC();
    const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, translateColor(Color));
    const plat::HGDIOBJ old = plat::SelectObject(dc, pen);
    plat::MoveToEx(dc, X1, Y1, nullptr);
    plat::LineTo(dc, X2, Y2);
    // The old pen goes back first, since GDI does not delete a pen that is still selected into a
    // device context.
    plat::SelectObject(dc, old);
    plat::DeleteObject(pen);
}

void USTab::FillBox(int X, int Y, int Width, int Height, OleColor Color)
{
    const plat::HBRUSH brush = plat::CreateSolidBrush(translateColor(Color));
    // FillRect leaves out the right and bottom edges, so a height of H fills rows Y to Y + H - 1.
    const plat::RECT r{X, Y, X + Width, Y + Height};
    plat::FillRect(UserControl::hDC(), &r, brush);
    plat::DeleteObject(brush);
}

void USTab::DrawGradientBox(int Left, int Top, int Right, int Bottom, OleColor StartColor, OleColor EndColor, int Indent, bool LeftCut,
                            bool RightCut)
{
    DrawGradientRect(plat::RECT{Left, Top, Right, Bottom}, StartColor, EndColor, Indent, LeftCut, RightCut);
}

void USTab::DrawGradientRect(const plat::RECT& Rect, OleColor StartColor, OleColor EndColor, int Indent, bool LeftCut, bool RightCut)
{
    // Equal top and bottom would divide by zero in the step below.
    if (Rect.bottom == Rect.top)
        return;
    const uint32_t s = translateColor(StartColor);
    const uint32_t e = translateColor(EndColor);
    float value[3], step[3];
    for (int k = 0; k < 3; ++k) {
        const int from = int((s >> (8 * k)) & 255);
        const int to = int((e >> (8 * k)) & 255);
        value[k] = float(from);
        step[k] = float(to - from) / float(Rect.bottom - Rect.top);
    }
    // The bottom row is included, unlike in FillBox, so the end colour is reached. From 200 to 240
    // over top 0 and bottom 20 the step is 2, and row 20 gets 240.
    for (int y = Rect.top; y <= Rect.bottom; ++y) {
        uint32_t row = 0;
        for (int k = 0; k < 3; ++k)
            row |= uint32_t(std::clamp(int(plat::roundHalfEven(value[k])), 0, 255)) << (8 * k);
        int x1 = Rect.left;
        int x2 = Rect.right;
        // Indent -1 means full rows. Otherwise it shrinks by one per row down to 0, which cuts a
        // slanted corner: with 4, rows start at left + 5, + 4, + 3, + 2 and then stay at + 1,
        // leaving the border column free.
        if (Indent != -1) {
            if (LeftCut)
                x1 = Rect.left + Indent + 1;
            if (RightCut)
                x2 = Rect.right - Indent;
        }
        DrawLine(x1, y, x2, y, row);
        for (int k = 0; k < 3; ++k)
            value[k] += step[k];
        if (Indent != -1 && Indent > 0)
            --Indent;
    }
}

void USTab::DrawTabPicture(const PictureRef& picture, int x, int y, int size)
{
    if (!picture)
        return;
    // Only bitmaps go through the mask colour: pixels of that colour are skipped and the whole
    // bitmap is scaled to the square. Other picture types are painted by the surface.
    if (m_UseMaskColor && picture->Type() == PictureType::Bitmap) {
        const plat::HDC memory = plat::CreateCompatibleDC(m_hDC);
        const plat::HGDIOBJ bitmap = picture->Handle();
        const plat::HGDIOBJ old = plat::SelectObject(memory, bitmap);
        plat::BITMAP info{};
        plat::GetObject(bitmap, &info);
        plat::TransparentBlt(m_hDC, x, y, size, size, memory, 0, 0, info.bmWidth, info.bmHeight, translateColor(PictureMaskColor()));
        plat::SelectObject(memory, old);
        plat::DeleteDC(memory);
    } else {
        surface().PaintPicture(picture, float(x), float(y), float(size), float(size));
    }
}

void USTab::DrawFocusFrame(const plat::RECT& r)
{
    // DrawFocusRect combines by XOR, so a second call on the same rectangle removes the frame. It
    // therefore relies on the tab having been filled afresh.
    plat::SetTextColor(m_hDC, 0);
    plat::DrawFocusRect(m_hDC, &r);
}

// Start and end colour of tab i's fill by its state.
std::pair<USTab::OleColor, USTab::OleColor> USTab::tabFill(int32_t i) const
{
    // Two equal colours make the gradient a flat fill.
    if (!tabDrawnEnabled(i))
        return {m_DisabledTabBackColor, m_DisabledTabBackColor};
    return i == m_ActiveTab ? std::pair(m_ActiveTabBackStartColor, m_ActiveTabBackEndColor)
                            : std::pair(m_InActiveTabBackStartColor, m_InActiveTabBackEndColor);
}

// The font and caption colour of tab i, left on the surface for its caption.
void USTab::applyTabLook(int32_t i)
{
    const bool active = i == m_ActiveTab;
    UserControl::setFont(active ? m_ActiveTabFont : m_InActiveTabFont);
    setForeColor(tabDrawnEnabled(i) ? (active ? m_ActiveTabForeColor : m_InActiveTabForeColor) : m_DisabledTabForeColor);
}

// Index -1 draws the boxes of all tabs in their normal look and leaves refreshing to the caller.
// Another index is clamped to an existing tab, drawn by State and shown at once; State 1 darkens
// the gradient's end slightly, State 2 gives a darker flat fill.
void USTab::DrawControlBox(int32_t State, int32_t Index)
{
    if (m_tabs.empty())
        return;
    const auto pairOf = [this](int32_t i) {
        const bool active = i == m_ActiveTab;
        const OleColor start = active ? m_ActiveTabBackStartColor : m_InActiveTabBackStartColor;
        const OleColor end = active ? m_ActiveTabBackEndColor : m_InActiveTabBackEndColor;
        return std::pair<OleColor, OleColor>(start, end);
    };
    const auto draw = [this](int32_t i, OleColor start, OleColor end) {
        const plat::RECT b = m_tabs[i].ControlBoxRect;
        const plat::HDC dc = UserControl::hDC();
        const plat::HPEN pen = plat::CreatePen(plat::PS_SOLID, 1, translateColor(ForeColor()));
        const plat::HGDIOBJ oldPen = plat::SelectObject(dc, pen);
        plat::RoundRect(dc, b.left, b.top, b.right, b.bottom, 2, 2);
        plat::SelectObject(dc, oldPen);
        plat::DeleteObject(pen);
        // For a box from 0 to 10 the outline takes rows 0 to 9 and the gradient, whose last row is
        // included, rows 1 to 8. The cross then covers pixels 3 to 6 both ways.
        DrawGradientBox(b.left + 1, b.top + 1, b.right - 1, b.bottom - 2, start, end, -1, true, true);
        const OleColor cross = adjustColor(m_BorderColor, -192);
        DrawLine(b.left + 3, b.bottom - 4, b.right - 3, b.top + 2, cross);
        DrawLine(b.left + 3, b.top + 3, b.right - 3, b.bottom - 3, cross);
    };
    if (Index == -1) {
        setForeColor(m_BorderColor);
        for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
            auto [start, end] = pairOf(i);
            if (!tabDrawnEnabled(i))
                start = end = adjustColor(end, -48);
            draw(i, start, end);
        }
    } else {
        Index = std::clamp<int32_t>(Index, 0, static_cast<int32_t>(m_tabs.size()) - 1);
        auto [start, end] = pairOf(Index);
        if (State == 1)
            end = adjustColor(end, -21);
        else if (State == 2)
            start = end = adjustColor(end, -48);
        draw(Index, start, end);
        UserControl::Refresh();
    }
}

} // namespace vellumark

// The ribbon's keyboard: the focus mark among the buttons, the focus
// rectangle around the active tab's caption, gaining and losing the focus.

#include "vellumark/controls/ribbon/USRibbon.h"

#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/win/Messages.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Twips to whole pixels, a half to the even neighbour.
int ribbonPixels(float twips) { return static_cast<int>(std::nearbyint(twips / 15.0f)); }

} // namespace

// Gives the frame around the active tab's caption in pixels. Returns false and leaves r unset when
// no tab is active or its caption piece is missing.
bool USRibbon::focusRect(plat::RECT& r) const
{
    // The keyboard takes the active tab's Index as its slot.
    bool ok = false;
    const int a = m_items.ActiveTabId.toInt(&ok);
    if (m_items.ActiveTabId.isEmpty() || !ok || !m_pieces.at(Sprite::Tab_caption, a))
        return false;
    const float l = m_pieces.left(Sprite::Tab_caption, a), t = m_pieces.top(Sprite::Tab_caption, a);
    const float w = m_pieces.width(Sprite::Tab_caption, a), h = m_pieces.height(Sprite::Tab_caption, a);
    // Right and bottom are rounded from the summed edge, not from the size alone. A caption at
    // left 300 and 600 wide gives 20 - 3 = 17 and 60 + 3 = 63.
    plat::SetRect(&r, ribbonPixels(l) - 3, ribbonPixels(t) - 1, ribbonPixels(l + w) + 3, ribbonPixels(t + h) + 3);
    return true;
}

void USRibbon::toggleFocusRect()
{
    plat::RECT r;
    // DrawFocusRect inverts pixels, so a second call on the same rectangle removes it. Calls must
    // come in pairs, with the active tab unchanged in between.
    if (focusRect(r))
        plat::DrawFocusRect(hDC(), &r);
}

// Works in two states: arrows move the mark among the buttons until Up sets m_TabRowFocus, and
// then they choose a tab. Nothing happens while m_ShowButtonFocus is off.
void USRibbon::UserControl_KeyDown(int16_t& KeyCode, int16_t&)
{
    if (!m_ShowButtonFocus)
        return;
    const int a = m_items.ActiveTabId.toInt();
    if (!m_TabRowFocus) {
        switch (KeyCode) {
        case plat::VK_RETURN:
            ButMouse_Click(m_items.FocusButton);
            break;
        case plat::VK_LEFT:
            // Stops at 1, since piece 0 is no laid-out button.
            if (m_items.FocusButton > 1)
                --m_items.FocusButton;
            ResetButtonHover(m_items.FocusButton);
            break;
        case plat::VK_UP:
            toggleFocusRect();
            m_TabRowFocus = true;
            break;
        case plat::VK_RIGHT:
            if (m_items.FocusButton < m_pieces.highest(Sprite::Button_center_over))
                ++m_items.FocusButton;
            ResetButtonHover(m_items.FocusButton);
            break;
        default:
            break;
        }
        return;
    }
    switch (KeyCode) {
    case plat::VK_RETURN:
        toggleFocusRect();
        m_TabRowFocus = false;
        // The rectangle and the flag are settled first, because the host's handler may delete the
        // ribbon.
        ButMouse_Click(m_items.FocusButton);
        break;
    case plat::VK_LEFT:
        // At the first tab there is nothing to select, so only the rectangle is taken off.
        if (a > 0)
            SelectTab(static_cast<int16_t>(a - 1));
        else
            toggleFocusRect();
        m_TabRowFocus = false;
        break;
    case plat::VK_UP:
        KeyCode = 0;
        break;
    case plat::VK_RIGHT:
        if (a < m_items.TabCount - 1)
            SelectTab(static_cast<int16_t>(a + 1));
        else
            toggleFocusRect();
        m_TabRowFocus = false;
        break;
    case plat::VK_DOWN:
        toggleFocusRect();
        m_TabRowFocus = false;
        break;
    default:
        break;
    }
}

void USRibbon::UserControl_EnterFocus()
{
    m_items.HasFocus = true;
    // 0 stands for no button chosen yet. If there are no buttons, ResetButtonHover ignores the 1
    // as too high.
    if (m_items.FocusButton == 0)
        m_items.FocusButton = 1;
    if (m_ShowButtonFocus)
        ResetButtonHover(m_items.FocusButton);
}

void USRibbon::UserControl_ExitFocus()
{
    // The rectangle is on screen only in the tab row state, so the flag must be tested before it
    // is cleared; toggling without it would draw a new one.
    if (m_TabRowFocus && m_ShowButtonFocus && m_items.TabCount > 0)
        toggleFocusRect();
    m_TabRowFocus = false;
    m_items.HasFocus = false;
    ResetTabHover(-1);
    ResetCatHover(-1);
    ResetButtonHover(-1);
}

} // namespace vellumark

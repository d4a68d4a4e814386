// Input: a left press selects a tab, the arrows and Ctrl+PageDown/PageUp
// step through the tabs (Tab stays the form's focus traversal), access keys
// select their tab, and the close boxes report the pointer and remove their
// tab when pressed and released on the same box. At design time a window
// procedure of the control's own lets a click select a tab.

#include <algorithm>

#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "vellumark/controls/tab/USTab.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

namespace {

// Points as the press of the strip takes them: every edge inside.
bool insideClosed(const plat::RECT& r, int x, int y)
{
    // Neighbouring tabs that share an edge both contain it; TabMouseDown then takes the lower
    // enabled index.
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

// As PtInRect: right and bottom edges outside.
bool insideHalfOpen(const plat::RECT& r, const plat::POINT& p)
{
    // An empty rectangle contains no point here, so a tab whose ControlBoxRect is still all zeros
    // is not hit, not even at 0,0.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A coordinate outside the 16-bit range becomes 0 instead of wrapping round.
int16_t tabCoordinate(float v)
{
    return plat::roundToInt16(v).value_or(0);
}

} // namespace

// The event comes first and passes its arguments by reference, so a handler can move the press or,
// by changing Button, keep it from selecting a tab. m_bBusy holds off further presses, releases
// and access keys while the switch runs its own handlers.
void USTab::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (m_bBusy)
        return;
    MouseDown.raise(Button, Shift, X, Y);
    if (Button != vbLeftButton)
        return;
    m_bBusy = true;
    TabMouseDown(Button, Shift, X, Y);
    m_bBusy = false;
}

void USTab::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_bUserMode)
        return;
    MouseMove.raise(Button, Shift, X, Y);
    TabMouseMove(Button, Shift, X, Y);
}

void USTab::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_bBusy)
        MouseUp.raise(Button, Shift, X, Y);
}

void USTab::UserControl_Click()
{
    m_bIsFocused = true;
    // Lets the next press through even if m_bBusy was still set.
    m_bBusy = false;
    Click.raise();
}

void USTab::TabMouseDown(int16_t, int16_t, float X, float Y)
{
    // The hover ends before the switch, so that a late CheckHoverExit does not invert the old band
    // rectangle again.
    if (m_bHoverShown) {
        m_bHoverShown = false;
        SetTabTimer(0);
    }
    const int x = tabCoordinate(X);
    const int y = tabCoordinate(Y);
    if (y > std::max(m_ActiveTabHeight, m_InActiveTabHeight))
        return;
    // Disabled tabs are passed over, and a press on the active tab ends the search without a
    // switch.
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i)
        if (insideClosed(m_tabs[i].TabRect, x, y) && m_tabs[i].Enabled) {
            if (i != m_ActiveTab)
                setActiveTab(i);
            return;
        }
}

// Steps one tab and wraps round: with three tabs, right from 2 goes to 0 and left from 0 goes to
// 2. A disabled neighbour stops the step; it is not skipped. KeyDown is raised last, so its
// handlers already see the new active tab.
void USTab::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    m_bBusy = true;
    const bool ctrl = (Shift & vbCtrlMask) != 0;
    const int32_t last = m_TabCount - 1;
    if (KeyCode == plat::VK_RIGHT || (KeyCode == plat::VK_NEXT && ctrl)) {
        const int32_t next = m_ActiveTab < last ? m_ActiveTab + 1 : 0;
        if (TabEnabled(next))
            setActiveTab(next);
    } else if (KeyCode == plat::VK_LEFT || (KeyCode == plat::VK_PRIOR && ctrl)) {
        const int32_t previous = m_ActiveTab == 0 ? last : m_ActiveTab - 1;
        if (m_TabCount > 1 && TabEnabled(previous))
            setActiveTab(previous);
    }
    m_bBusy = false;
    KeyDown.raise(KeyCode, Shift);
}

void USTab::UserControl_AccessKeyPress(int16_t& KeyAscii)
{
    // Folds a to z into capitals (97 becomes 65), the form in which a tab's letter key must be
    // stored to match.
    if (KeyAscii >= 97 && KeyAscii <= 122)
        KeyAscii = static_cast<int16_t>(KeyAscii - 32);
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
        const TabItem& t = m_tabs[i];
        // Leaving out the active tab lets two tabs share a key: if 0 and 2 both have it, the key
        // goes from 0 to 2 and from 2 back to 0.
        if (t.AccessKey != KeyAscii || i == m_ActiveTab || !t.Enabled)
            continue;
        if (m_bBusy)
            return;
        m_bIsFocused = true;
        m_bBusy = true;
        setActiveTab(i);
        m_bBusy = false;
        return;
    }
}

// Takes the pointer's present position in client pixels, not the one in the message. The control's
// own window stands in until CacheLayout has stored m_hWnd.
void USTab::readCursor()
{
    plat::GetCursorPos(&m_ptCursor);
    plat::ScreenToClient(m_hWnd ? m_hWnd : UserControl::hWnd(), &m_ptCursor);
}

int32_t USTab::ControlBoxAt(const plat::POINT& p) const
{
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i)
        if (insideHalfOpen(m_tabs[i].ControlBoxRect, p))
            return i;
    return -1;
}

// Run-time messages only. The timer drives the end of a hover, moves drive enter, hover and close
// box states, and the left button drives closing a tab.
void USTab::SubclassMessage(plat::HWND hwnd, plat::UINT uMsg)
{
    if (!m_bUserMode)
        return;
    switch (uMsg) {
    case plat::WM_TIMER:
        CheckHoverExit();
        break;
    case plat::WM_MOUSEMOVE:
        // Leave tracking ends once WM_MOUSELEAVE has been sent, so it is requested anew on each
        // entry; the flag keeps MouseEnter to one per stay.
        if (!m_bMouseInside) {
            m_bMouseInside = true;
            modMain::TrackMouseLeave(hwnd);
            MouseEnter.raise();
        }
        PointerCheck();
        break;
    case plat::WM_MOUSELEAVE:
        m_bMouseInside = false;
        MouseExit.raise();
        break;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP: {
        if (!m_UseControlBox)
            break;
        readCursor();
        const int32_t box = ControlBoxAt(m_ptCursor);
        const bool down = uMsg == plat::WM_LBUTTONDOWN;
        // The earlier box is read before it is overwritten. Pressing box 1 and releasing on box 2
        // gives pressed 1 and box 2, so no tab is removed, and any release resets the field to -1.
        const int32_t pressed = m_pressedBox;
        m_pressedBox = down ? box : -1;
        if (box < 0)
            break;
        if (!m_tabs[box].Enabled) {
            DrawControlBox(2, box);
            break;
        }
        float x = float(m_ptCursor.x), y = float(m_ptCursor.y);
        m_bOverControlBox = true;
        if (down) {
            ControlBoxMouseDown.raise(x, y);
            DrawControlBox(2, box);
        } else if (pressed == box) {
            ControlBoxMouseUp.raise(x, y);
            RemoveTab(box);
        }
        break;
    }
    default:
        break;
    }
}

// Looks at the active tab first and at the other close boxes only if the pointer is outside it.
// Box state 1 is drawn under the pointer, 0 at rest and 2 for a disabled tab.
void USTab::PointerCheck()
{
    readCursor();
    float x = float(m_ptCursor.x), y = float(m_ptCursor.y);
    if (!validTab(m_ActiveTab))
        return;
    const auto enter = [&](int32_t i) {
        // The first move onto a box raises ControlBoxEnter, further moves raise ControlBoxHover
        // until leave clears the flag.
        if (m_bOverControlBox) {
            ControlBoxHover.raise(x, y);
        } else {
            m_bOverControlBox = true;
            ControlBoxEnter.raise();
        }
        DrawControlBox(1, i);
    };
    const auto leave = [&] {
        if (m_bOverControlBox) {
            m_bOverControlBox = false;
            ControlBoxExit.raise();
        }
    };
    if (insideHalfOpen(m_tabs[m_ActiveTab].TabRect, m_ptCursor)) {
        // A copy, because the event passes it by reference and a handler must not change the
        // active tab that way. Handlers may also remove tabs, hence the second validTab test.
        int32_t active = m_ActiveTab;
        MouseHover.raise(active, x, y);
        if (!m_UseControlBox || !validTab(m_ActiveTab))
            return;
        const bool enabled = m_tabs[m_ActiveTab].Enabled;
        if (insideHalfOpen(m_tabs[m_ActiveTab].ControlBoxRect, m_ptCursor)) {
            if (enabled)
                enter(m_ActiveTab);
            else
                DrawControlBox(2, m_ActiveTab);
        } else if (m_Enabled && enabled) {
            leave();
            DrawControlBox(0, m_ActiveTab);
        } else {
            DrawControlBox(2, m_ActiveTab);
        }
        return;
    }
    if (!m_UseControlBox)
        return;
    for (int32_t i = 0; i < static_cast<int32_t>(m_tabs.size()); ++i) {
        const bool enabled = m_tabs[i].Enabled;
        if (insideHalfOpen(m_tabs[i].ControlBoxRect, m_ptCursor)) {
            // Remembers which box is lit, so that a later move off it redraws that one box and
            // raises the exit, without repainting every box.
            m_lHotTab = i;
            if (enabled)
                enter(i);
            else
                DrawControlBox(2, i);
            return;
        }
        if (i == m_lHotTab) {
            leave();
            DrawControlBox(enabled ? 0 : 2, i);
        }
    }
}

plat::LRESULT USTab::TabWindowProc(plat::HWND hwnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (uMsg == plat::WM_LBUTTONDOWN)
        TabMouseDown(vbLeftButton, 0, float(lParam & 0xFFFF), float((lParam >> 16) & 0xFFFF));
    return plat::CallWindowProc(m_lPrevWndProc, hwnd, uMsg, wParam, lParam);
}

} // namespace vellumark

// The button between paints: mouse, keys, focus, the default-button look,
// check mode and Value. A press by the mouse or by Space clicks on its
// release; Space held over a mouse press wins.

#include "platform/forms/Interaction.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"
#include "vellumark/controls/button/USButton.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

// Takes the capture only when this window does not hold it yet, so a press by Space on top of a
// mouse press can call it again without effect.
void USButton::capture()
{
    if (hWnd() && plat::GetCapture() != hWnd())
        plat::SetCapture(hWnd());
}

// Gives up the capture only when this button holds it, so a capture that another window has taken
// since is left alone.
void USButton::release()
{
    if (hWnd() && plat::GetCapture() == hWnd())
        plat::ReleaseCapture();
}

void USButton::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    // ClickHandling() reads this later and ignores a click whose last press was not button 1.
    m_LastButton = Button;
    if (Button == 1) {
        m_HasFocus = m_IsPressed = m_MouseIsDown = true;
        if (!m_SpaceIsDown) {
            RedrawButton(2, false);
        } else if (!m_IsOver) {
            // DrawButton() gives a mouse press held off the button the hover border. The flag is
            // lowered for this one paint to get the resting look, then restored because the press
            // is real.
            m_MouseIsDown = false;
            RedrawButton(0, false);
            m_MouseIsDown = true;
        }
    }
    MouseDown.raise(Button, Shift, X, Y);
}

void USButton::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_UserMode)
        return;
    plat::POINT cursor{};
    plat::GetCursorPos(&cursor);
    // While the capture is held, moves also arrive from outside the window, so the window under
    // the cursor decides whether the pointer is over the button.
    if (plat::WindowFromPoint(cursor) == hWnd()) {
        m_IsOver = true;
        if (m_SpaceIsDown) {
            if (m_MouseIsDown)
                RedrawButton(2, false);
        } else {
            RedrawButton(m_IsPressed ? 2 : 1, false);
        }
        // The first move after entering raises MouseEnter in place of MouseMove.
        if (m_IsTracking) {
            MouseMove.raise(Button, Shift, X, Y);
        } else {
            m_IsTracking = true;
            modMain::TrackMouseLeave(hWnd());
            MouseEnter.raise();
        }
    } else if (m_IsOver) {
        m_IsOver = false;
        if (!m_SpaceIsDown && !m_MouseIsDown)
            RedrawButton(0, false);
        MouseExit.raise();
    } else if (m_MouseIsDown) {
        RedrawButton(1, false);
    }
}

void USButton::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (Button != 1)
        return;
    const bool afterDoubleClick = m_LastButton == 8;
    m_MouseIsDown = false;
    // A Space press still held keeps the button pressed, so ClickHandling() refuses the mouse's
    // click and leaves it to the release of Space.
    m_IsPressed = m_SpaceIsDown;
    if (m_SpaceIsDown && !m_IsOver)
        RedrawButton(2, false);
    else if (afterDoubleClick)
        RedrawButton(m_IsOver ? 1 : 0, false);
    release();
    // A MouseUp handler may destroy the window, so the handle is kept to test it before the click
    // goes on.
    const plat::HWND self = hWnd();
    MouseUp.raise(Button, Shift, X, Y);
    // The second press of a double click clicks too, released over the
    // button, as the standard buttons do: a host counting clicks (the
    // calendar's month buttons) loses none.
    if (afterDoubleClick && plat::IsWindow(self) && X >= 0 && Y >= 0 && X < ScaleWidth() && Y < ScaleHeight()) {
        m_LastButton = 1;
        ClickHandling();
    }
}

void USButton::UserControl_Click() { ClickHandling(); }

void USButton::ClickHandling()
{
    if (m_IsPressed || m_LastButton != 1)
        return;
    m_MouseIsDown = false;
    m_SpaceIsDown = false;
    if (m_CheckBoxMode)
        m_Value = !m_Value;
    // In check mode the state may already be 1 while Value has just changed, and RedrawButton()
    // would skip an unchanged state unless forced.
    if (m_IsOver)
        RedrawButton(1, m_CheckBoxMode);
    else
        RedrawButton(0, true);
    // Value has changed and been painted by now, so a Click handler reads the new setting. A
    // locked button withholds only the event.
    if (!m_Locked && m_Enabled)
        Click.raise();
    if (!m_CheckBoxMode)
        m_Value = false;
}

void USButton::UserControl_DblClick()
{
    if (m_LastButton != 1)
        return;
    m_IsPressed = true;
    m_MouseIsDown = true;
    RedrawButton(2, false);
    // The 8 marks a double click for MouseUp, and also makes ClickHandling() refuse any click
    // until MouseUp sets it back to 1.
    m_LastButton = 8;
    capture();
    DblClick.raise();
}

void USButton::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    switch (KeyCode) {
    case 32:
        // 4 is Alt alone: Alt+Space belongs to the window's system menu.
        if (Shift != 4) {
            m_IsPressed = true;
            m_SpaceIsDown = true;
            capture();
            if (!m_MouseIsDown)
                RedrawButton(2, false);
        }
        break;
    case 37:
    case 38:
    case 39:
    case 40:
        if (Shift == 0)
            SendKeys(KeyCode <= 38 ? QStringLiteral("+{TAB}") : QStringLiteral("{TAB}"));
        if (m_SpaceIsDown) {
            release();
            m_LastButton = 1;
            ClickHandling();
        }
        return; // no KeyDown for the arrows
    default:
        if (m_SpaceIsDown) {
            // Any other key cancels the Space press.
            m_IsPressed = false;
            // With this flag cleared, the later release of Space finds no press to turn into a
            // click.
            m_SpaceIsDown = false;
            release();
            RedrawButton(m_IsOver ? 1 : 0, false);
        }
        break;
    }
    KeyDown.raise(KeyCode, Shift);
}

void USButton::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    if (KeyCode == 32) {
        // This must come before ClickHandling(): a mouse button still down keeps the button
        // pressed, so the click waits for the mouse and the capture stays.
        m_IsPressed = m_MouseIsDown;
        if (m_SpaceIsDown) {
            m_SpaceIsDown = false;
            m_LastButton = 1;
            ClickHandling();
        }
        if (m_IsPressed)
            capture();
        else
            release();
    }
    KeyUp.raise(KeyCode, Shift);
}

void USButton::UserControl_AccessKeyPress(int16_t& KeyAscii)
{
    if (!m_Enabled)
        return;
    if (m_SpaceIsDown)
        release();
    // Enter and Esc as default and cancel keys do not toggle a check button.
    if (m_CheckBoxMode && (KeyAscii == 13 || KeyAscii == 27))
        return;
    // ClickHandling() would refuse a pressed button or a last press by another button, so both are
    // reset first.
    m_IsPressed = false;
    m_LastButton = 1;
    ClickHandling();
}

void USButton::UserControl_GotFocus()
{
    m_HasFocus = true;
    // A mouse press has already set the focus flag and painted the pressed look, which a redraw in
    // state 0 would undo.
    if (!m_IsPressed)
        RedrawButton(0, false);
}

void USButton::UserControl_LostFocus()
{
    // Losing the focus drops a press in progress without a click.
    m_HasFocus = m_IsPressed = m_MouseIsDown = m_SpaceIsDown = false;
    if (m_Enabled)
        RedrawButton(0, true);
}

void USButton::UserControl_AmbientChanged(const QString& PropertyName)
{
    m_DisplayAsDefault = Ambient().DisplayAsDefault;
    if (PropertyName != QLatin1String("DisplayAsDefault"))
        return;
    m_IsPressed = m_MouseIsDown = m_SpaceIsDown = false;
    if (m_Enabled && !m_IsOver && !m_HasFocus)
        RedrawButton(-1, true);
}

void USButton::setValue(bool value)
{
    m_Value = value;
    notify("Value");
    // Clearing Value, or setting it in check mode, only repaints. Setting a plain button's Value
    // to true at run time acts as a click, and outside run time it falls straight back to false.
    if (!value || m_CheckBoxMode) {
        RedrawButton(-1, true);
    } else if (m_UserMode) {
        m_LastButton = 1;
        ClickHandling();
    } else {
        m_Value = false;
    }
}

} // namespace vellumark

// The toolbar's mouse handling: hover, press and toggle on the strip, the
// gripper and end panel, and the leave notices.

#include "platform/forms/PictureBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Messages.h"
#include "vellumark/controls/toolbar/USToolBar.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

using namespace plat::forms;

// A strip that does not exist is skipped. The handlers capture this, so the strips must not raise
// events once the toolbar is gone.
void USToolBar::connectStrips()
{
    if (PictureBox* center = PicCenter()) {
        center->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { PicCenter_MouseMove(b, s, x, y); });
        center->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { PicCenter_MouseDown(b, s, x, y); });
        center->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { PicCenter_MouseUp(b, s, x, y); });
        center->Click.connect([this] { PicCenter_Click(); });
        center->DblClick.connect([this] { PicCenter_DblClick(); });
    }
    if (PictureBox* left = PicLeft()) {
        // The click depends on the gripper being shown, while the three mouse events below are
        // passed on either way.
        left->Click.connect([this] {
            if (m_ShowGripper)
                GripperClick.raise();
        });
        left->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { MouseDown.raise(b, s, x, y); });
        left->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { MouseMove.raise(b, s, x, y); });
        left->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { MouseUp.raise(b, s, x, y); });
    }
    if (PictureBox* right = PicRight()) {
        right->Click.connect([this] {
            if (m_ShowEndPanel)
                EndPanelClick.raise();
        });
        right->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { PicRight_MouseDown(b, s, x, y); });
        right->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { PicRight_MouseMove(b, s, x, y); });
        right->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { PicRight_MouseUp(b, s, x, y); });
    }
}

// ---- The button strip ----

void USToolBar::PicCenter_MouseMove(int16_t Button, int16_t, float X, float Y)
{
    DrawLayoutIfDue(); // hit tests and hover looks need the strip as it is
    // While a button is held down, moves are ignored, so m_HoverIndex and m_HotRect still name the
    // pressed button when the release arrives.
    if (!m_RunMode || m_HotState == StatePressed)
        return;
    PictureBox* center = PicCenter();
    // Button numbers start at 1, and -1 means no button. MouseDown, MouseUp and Click take no
    // position of their own: they act on the index stored here.
    m_HoverIndex = ButtonFromPoint(static_cast<int32_t>(plat::roundHalfEven(X)), static_cast<int32_t>(plat::roundHalfEven(Y)));
    if (m_HoverIndex == -1) {
        center->setToolTipText(QString());
        ClearStrip();
        return;
    }
    const ToolbarButton& b = m_Buttons[static_cast<size_t>(m_HoverIndex - 1)];
    const ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(m_HoverIndex - 1)];
    if (!s.Visible || b.State == StateButtonDisabled || Button != 0)
        return;
    ClearStrip();
    // A toggled button needs StateOverDown here, because drawing StateOver clears Toggled and the
    // button would lose its state by being hovered.
    m_HotState = (b.Style == CheckButton || b.Style == DropdownButton) && s.Toggled ? StateOverDown : StateOver;
    // The last two values are a width and a height, not a right and bottom edge; the drawing
    // methods read the box that way.
    m_HotRect = {b.Left, b.Top, b.Width, b.RHeight};
    DrawToolbarButton(center, m_HotState, m_HotRect, m_HoverIndex);
    center->setToolTipText(b.ToolTipText);
}

// Ignores the pointer position and presses the button found by the last MouseMove, in the
// rectangle kept in m_HotRect.
void USToolBar::PicCenter_MouseDown(int16_t Button, int16_t, float, float)
{
    DrawLayoutIfDue();
    if (Button != vbLeftButton || m_HoverIndex == -1)
        return;
    // The index dates from an earlier move and the row may have changed since, so it is looked up
    // again and a null result ends the press.
    const ToolbarButton* b = at(m_HoverIndex);
    if (!b || b->Type == TypeSeparator || b->State == StateButtonDisabled)
        return;
    ClearStrip();
    // This state also makes MouseMove ignore movement until the release sets another one.
    m_HotState = StatePressed;
    DrawToolbarButton(PicCenter(), StatePressed, m_HotRect, m_HoverIndex);
}

void USToolBar::PicCenter_MouseUp(int16_t Button, int16_t, float, float)
{
    DrawLayoutIfDue();
    if (Button != vbLeftButton || m_HoverIndex == -1)
        return;
    const ToolbarButton* b = at(m_HoverIndex);
    if (!b || b->Type == TypeSeparator || b->State == StateButtonDisabled)
        return;
    ClearStrip();
    ToolbarButtonState& s = m_ButtonStates[static_cast<size_t>(m_HoverIndex - 1)];
    if (b->Style == CheckButton || b->Style == DropdownButton) {
        // The new look is taken from Toggled before it is flipped: an untoggled button becomes
        // StateSelected with Toggled true, a toggled one StateNormal with Toggled false. The order
        // of these two lines matters.
        m_HotState = s.Toggled ? StateNormal : StateSelected;
        s.Toggled = !s.Toggled;
        s.DrawState = m_HotState;
        // This makes the new look part of the strip's picture, so a later ClearStrip does not wipe
        // it out.
        RedrawButtonBase(PicCenter(), m_HoverIndex);
    } else {
        // A plain button goes back to its hover look, drawn over the strip's picture without
        // becoming part of it, so ClearStrip can remove it.
        m_HotState = StateOver;
        DrawToolbarButton(PicCenter(), StateOver, m_HotRect, m_HoverIndex);
    }
}

void USToolBar::PicCenter_Click()
{
    // With no button under the pointer the index is -1, the lookup gives null and no click is
    // raised.
    const ToolbarButton* b = at(m_HoverIndex);
    if (!b || b->Type == TypeSeparator || b->State == StateButtonDisabled)
        return;
    // Twips in 32 bits: a button far along a wide toolbar still reports its click.
    const PictureBox* center = PicCenter();
    const int32_t stripLeft = center ? center->Left() / TwipsPerPixel : 9;
    // Positions are reported in twips relative to the toolbar: a button 30 pixels into a strip
    // that starts at pixel 9 gives (30 + 9) * 15 = 585.
    ButtonClick.raise(m_HoverIndex, b->Key, static_cast<int32_t>(plat::roundHalfEven((b->Left + stripLeft) * 15.0f)), b->Top * 15, b->Width * 15,
                      b->RHeight * 15, true);
}

// Windows sends a double click in place of the second press, so the press is replayed here to give
// the button its pressed look. The position 1, 1 is a filler that MouseDown ignores.
void USToolBar::PicCenter_DblClick()
{
    const ToolbarButton* b = at(m_HoverIndex);
    if (!b || b->State == StateButtonDisabled)
        return;
    PicCenter_MouseDown(vbLeftButton, 0, 1, 1);
}

// ---- The end panel ----

void USToolBar::PicRight_MouseDown(int16_t Button, int16_t Shift, float X, float Y)
{
    DrawLayoutIfDue();
    if (m_ShowEndPanel) {
        // With the end panel shown, a right press stops here and raises no MouseDown; without the
        // panel it is passed on.
        if (Button == vbRightButton)
            return;
        // The panel's states are 0 at rest, 1 hovered and 2 pressed.
        m_EndPanelState = 2;
        DrawEndPanel(m_GradientColorDownRight1, m_GradientColorDownRight2);
        m_EndPanelPressed = true;
    }
    MouseDown.raise(Button, Shift, X, Y);
}

void USToolBar::PicRight_MouseMove(int16_t Button, int16_t Shift, float X, float Y)
{
    DrawLayoutIfDue();
    if (!m_RunMode)
        return;
    // The hover look is drawn once on entering, and not while the panel is pressed, so moving
    // about does not redraw it.
    if (m_ShowEndPanel && !m_EndPanelPressed && m_EndPanelState != 1) {
        m_EndPanelState = 1;
        DrawEndPanel(m_GradientColorOverRight2, m_GradientColorOverRight1);
    }
    MouseMove.raise(Button, Shift, X, Y);
}

void USToolBar::PicRight_MouseUp(int16_t Button, int16_t, float, float)
{
    DrawLayoutIfDue();
    if (!m_ShowEndPanel || Button == vbRightButton)
        return;
    m_EndPanelState = 1;
    DrawEndPanel(m_GradientColorOverRight2, m_GradientColorOverRight1);
    m_EndPanelPressed = false;
}

// ---- Leave notices ----

void USToolBar::WindowMessage(uint64_t hWnd, uint32_t uMsg)
{
    if (!m_RunMode)
        return;
    PictureBox *center = PicCenter(), *left = PicLeft(), *right = PicRight();
    // One flag serves the three strips. Windows gives a single leave notice for a request, so the
    // flag is dropped on leaving and the next move asks again.
    if (uMsg == plat::WM_MOUSEMOVE && !m_MouseTracking) {
        m_MouseTracking = true;
        for (PictureBox* box : {center, left, right})
            if (box && box->hWnd() == hWnd)
                modMain::TrackMouseLeave(hWnd);
    } else if (uMsg == plat::WM_MOUSELEAVE && m_MouseTracking) {
        m_MouseTracking = false;
        if (center && hWnd == center->hWnd()) {
            ClearStrip();
        } else if (right && hWnd == right->hWnd()) {
            // Leaving puts the panel back at rest and forgets a press, so the next move over it
            // can show the hover look again.
            m_EndPanelState = 0;
            DrawEndPanel(m_RightColor2, m_RightColor1);
            m_EndPanelPressed = false;
        }
    }
}

} // namespace vellumark

// The status bar's input: the hit test, the thirteen events, the in-place
// editor and the size grip.

#include <memory>

#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "vellumark/controls/form/USForm.h"
#include "vellumark/controls/statusbar/USStatusBar.h"

namespace vellumark {

using namespace plat::forms;

namespace {

} // namespace

// All four edges count as inside, unlike the Win32 PtInRect, which leaves out the right and bottom
// ones.
bool USStatusBar::PointInRect(const plat::RECT& Rect, int32_t X, int32_t Y)
{
    return Rect.left <= X && X <= Rect.right && Rect.top <= Y && Y <= Rect.bottom;
}

// Gives the 1-based number of the panel under the cursor, or 0 for none. It reads the cursor's
// position at the time of the call, not the position an event carries.
int32_t USStatusBar::PanelFromCursor()
{
    if (m_PanelCount == 0)
        return 0;
    // The panels' places come from drawing: a draw still due is done first.
    if (m_drawDue)
        Refresh();
    plat::POINT c{};
    if (!plat::GetCursorPos(&c) || !plat::ScreenToClient(hWnd(), &c))
        return 0;
    for (int32_t i = 1; i <= m_PanelCount; ++i) {
        const StatusBarPanel& P = m_Panels[static_cast<size_t>(i - 1)];
        plat::RECT r = P.TextRect;
        // Painting moved the text's left edge 18 pixels right to clear the icon. The area is
        // shifted or widened back by an amount that depends on the alignment: in a left-aligned
        // first panel a left edge of 22 becomes 6.
        if (P.Icon) {
            if (P.TextFormat == 0x40004) {
                r.left -= 16;
                r.right -= 16;
            } else if (P.TextFormat == 0x40005) {
                r.left -= 8;
                r.right -= 8;
            } else if (P.TextFormat == 0x40006) {
                r.left -= 2;
                r.right += 2;
            }
        }
        // Two plain neighbours lie exactly 10 pixels apart (4 taken off the right of one, 2 + 4
        // added on the left of the next) and are left alone. A wider gap, such as one beside an
        // icon, is partly closed. Where areas overlap, the earlier panel wins.
        if (i > 1 && m_Panels[static_cast<size_t>(i - 2)].TextRect.right + 10 < r.left) {
            r.left -= 8 + 6;
            r.right += 6 - 8;
        }
        if (PointInRect(r, c.x, c.y))
            return i;
    }
    return 0;
}

bool USStatusBar::FormAllowsResize() const
{
    const Form* form = Parent();
    if (!form)
        return false;
    // One USForm among the form's controls that allows resizing is enough.
    for (Control* c : form->Controls())
        if (const auto* frame = dynamic_cast<const USForm*>(c); frame && frame->AllowResize())
            return true;
    return false;
}

// ---- Clicks and keys ----

void USStatusBar::UserControl_Click()
{
    // A handler may destroy the bar. The token expires with it, and after that no member may be
    // touched; the other handlers use the same check.
    const std::weak_ptr<const void> alive = lifetime();
    // An edit still open when the bar is clicked is dropped, not stored.
    CloseEditor(false);
    Click.raise();
    if (!alive.expired())
        PanelClick.raise(PanelFromCursor());
}

void USStatusBar::UserControl_DblClick()
{
    const std::weak_ptr<const void> alive = lifetime();
    // Set before OpenEditor, which finds its panel by this index, as CloseEditor does later when
    // it stores the text.
    m_EditIndex = PanelFromCursor();
    if (m_EditIndex > 0 && m_Panels[static_cast<size_t>(m_EditIndex - 1)].Editable)
        OpenEditor();
    // Copied because a DblClick handler may call Clear, which resets the member to 0.
    const int32_t index = m_EditIndex;
    DblClick.raise();
    if (!alive.expired())
        PanelDblClick.raise(index);
}

void USStatusBar::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift) { KeyDown.raise(KeyCode, Shift); }

void USStatusBar::UserControl_KeyPress(int16_t& KeyAscii) { KeyPress.raise(KeyAscii); }

void USStatusBar::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift) { KeyUp.raise(KeyCode, Shift); }

// ---- Mouse and the size grip ----

void USStatusBar::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const std::weak_ptr<const void> alive = lifetime();
    if (PointInRect(m_GripRect, plat::roundToInt32Saturated(X), plat::roundToInt32Saturated(Y)) && FormAllowsResize()) {
        // Mouse capture has to be let go before the form can track the mouse for its own sizing.
        plat::ReleaseCapture();
        // The layer's sizing loop runs until the button comes up.
        plat::SendMessage(Parent()->hWnd(), plat::WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(plat::HTBOTTOMRIGHT), 0);
        // The form, and the bar with it, may have been closed while the sizing loop ran.
        if (alive.expired())
            return;
    }
    MouseDown.raise(Button, Shift, X, Y);
    if (alive.expired())
        return;
    // Found after the MouseDown handler has run, so panels it added or removed are counted. A
    // local is needed because the event passes the index by reference.
    int32_t index = PanelFromCursor();
    PanelMouseDown.raise(index, Button, Shift, X, Y);
}

void USStatusBar::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    if (!m_RunMode)
        return;
    const std::weak_ptr<const void> alive = lifetime();
    if (PointInRect(m_GripRect, plat::roundToInt32Saturated(X), plat::roundToInt32Saturated(Y))) {
        if (FormAllowsResize())
            setMousePointer(8);
    } else {
        // Put back only outside the grip; over it the pointer changes only when the form can be
        // resized.
        setMousePointer(0);
    }
    MouseMove.raise(Button, Shift, X, Y);
    if (alive.expired())
        return;
    int32_t index = PanelFromCursor();
    PanelMouseMove.raise(index, Button, Shift, X, Y);
}

void USStatusBar::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    const std::weak_ptr<const void> alive = lifetime();
    MouseUp.raise(Button, Shift, X, Y);
    if (alive.expired())
        return;
    int32_t index = PanelFromCursor();
    PanelMouseUp.raise(index, Button, Shift, X, Y);
}

// ---- The in-place editor ----

void USStatusBar::OpenEditor()
{
    TextBox* box = txtEdit();
    // The index may be 0 or out of date, hence the strict lookup.
    const StatusBarPanel* P = panel(m_EditIndex);
    if (!box || !P)
        return;
    box->setBackColor(0xFFD7B8);
    const int32_t sh = plat::roundToInt32Saturated(ScaleHeight());
    // Centres a box 16 pixels high: a client height of 26 gives a top of 13 - 8 = 5. TextRect is
    // current, because the hit test carries out any draw still due.
    box->Move(P->TextRect.left * TwipsPerPixel, (sh / 2 - 8) * TwipsPerPixel, (P->TextRect.right - P->TextRect.left) * TwipsPerPixel,
              16 * TwipsPerPixel);
    box->setText(P->Caption);
    box->setSelStart(0);
    box->setSelLength(static_cast<int32_t>(P->Caption.size()));
    // Comes before SetFocus, since a hidden window cannot take the focus.
    box->setVisible(true);
    box->ZOrder(0);
    box->SetFocus();
}

void USStatusBar::CloseEditor(bool store)
{
    TextBox* box = txtEdit();
    // With no editor open nothing happens, so Clear and the click handler can call this
    // unconditionally.
    if (!box || !box->Visible())
        return;
    // Hiding the box can raise LostFocus or ExitFocus at once. Without the flag those would call
    // back with store set and keep text that was meant to be dropped.
    m_closingEditor = true;
    // The text goes only into a panel that still exists.
    if (store)
        if (StatusBarPanel* P = m_EditIndex >= 1 && m_EditIndex <= m_PanelCount ? &m_Panels[static_cast<size_t>(m_EditIndex - 1)] : nullptr)
            P->Caption = box->Text();
    box->setVisible(false);
    m_closingEditor = false;
}

void USStatusBar::txtEdit_KeyUp(int16_t& KeyCode)
{
    TextBox* box = txtEdit();
    if (!box || !box->Visible())
        return;
    // 27 is Escape, which drops the text; 13 is Enter, which stores it and redraws, as a new
    // caption can change the width of a caption-sized panel and move those after it.
    if (KeyCode == 27) {
        CloseEditor(false);
    } else if (KeyCode == 13) {
        CloseEditor(true);
        Refresh();
    }
}

void USStatusBar::UserControl_ExitFocus()
{
    // Focus leaving the bar as a whole stores the text, just as leaving the text box does.
    if (!m_closingEditor)
        CloseEditor(true);
}

} // namespace vellumark

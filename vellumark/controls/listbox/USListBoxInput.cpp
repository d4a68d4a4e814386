// The list's constituents and layout, its mouse, keyboard, wheel and focus
// handling, the timer-driven drag auto-scroll and the in-place editor.

#include <algorithm>
#include <cmath>

#include "platform/forms/PictureBox.h"
#include "platform/runtime/Numbers.h"
#include "platform/forms/PropertyBag.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/controls/scrollbar/USScrollBar.h"
#include "vellumark/foundation/USSubClass.h"

namespace vellumark {

using plat::forms::ControlDefinition;

namespace {

// Turns input on three child controls (picture surface, scroll bar, text box) into changes of the
// current row, the Selected flags and the bar value. Initialize must run first, since it creates
// the children and connects their events to the handlers below. layoutPass then sets the row
// height, the visible row count and the rectangle arrays on which hit testing, paging, painting
// and the editor rely. Mouse, key and timer handlers all move the current row through
// setListIndex, and a drag shares m_mouseIsDown, m_dragSelectValue and m_autoScrollY between the
// mouse handlers and the timer step.
constexpr plat::UINT_PTR kAutoScrollTimer = 1;
constexpr int kTwips_USListBoxInput = 15;

} // namespace

// Each child is created from its definition and cast to its type. A failed cast leaves a null
// pointer, so its events are not connected, and the other methods test the pointer before using
// it.
void USListBox::UserControl_Initialize()
{
    setScaleMode(plat::forms::ScaleMode::Pixels);
    ControlDefinition scr;
    scr.className = QStringLiteral("VB.PictureBox");
    scr.name = QStringLiteral("iScr");
    scr.properties.WriteProperty(QStringLiteral("ScaleMode"), int16_t(3));
    // The painting code draws straight into this control's DC and then only invalidates the
    // window, so the picture has to persist between paints.
    scr.properties.WriteProperty(QStringLiteral("AutoRedraw"), true);
    scr.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    scr.properties.WriteProperty(QStringLiteral("BackColor"), plat::forms::OleColor(0x80000005u));
    scr.properties.WriteProperty(QStringLiteral("ForeColor"), plat::forms::OleColor(0x80000008u));
    m_iScr = dynamic_cast<plat::forms::PictureBox*>(ControlsAdd(scr));
    ControlDefinition bar;
    bar.className = QString::fromLatin1(USScrollBar::ClassName);
    bar.name = QStringLiteral("Bar");
    bar.width = 255;
    bar.height = 1500;
    m_bar = dynamic_cast<USScrollBar*>(ControlsAdd(bar));
    ControlDefinition edit;
    edit.className = QStringLiteral("VB.TextBox");
    edit.name = QStringLiteral("txtEdit");
    edit.properties.WriteProperty(QStringLiteral("BorderStyle"), int16_t(0));
    edit.properties.WriteProperty(QStringLiteral("MultiLine"), true);
    edit.properties.WriteProperty(QStringLiteral("Text"), QString());
    m_txtEdit = dynamic_cast<plat::forms::TextBox*>(ControlsAdd(edit));
    m_subclass = dynamic_cast<USSubClass*>(ControlsAdd(QString::fromLatin1(USSubClass::ClassName), QStringLiteral("USSubClass1")));

    if (m_iScr) {
        m_iScr->setVisible(true);
        m_iScr->MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { onMouseDown(b, s, x, y); });
        m_iScr->MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { onMouseMove(b, s, x, y); });
        m_iScr->MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { onMouseUp(b, s, x, y); });
        // A click on a list without a current row raises nothing. The press has already set the
        // current row by then, because onMouseDown runs before the click.
        m_iScr->Click.connect([this] {
            if (m_listIndex >= 0)
                Click.raise();
        });
        m_iScr->DblClick.connect([this] {
            if (m_listIndex >= 0)
                DblClick.raise();
        });
        m_iScr->KeyDown.connect([this](int16_t& code, int16_t shift) { onKeyDown(code, shift); });
        m_iScr->KeyPress.connect([this](int16_t& ascii) { KeyPress.raise(ascii); });
        m_iScr->KeyUp.connect([this](int16_t& code, int16_t shift) { KeyUp.raise(code, shift); });
    }
    if (m_bar) {
        // The bar is worked by the mouse; the keys stay with the rows.
        m_bar->setCanGetFocus(false);
        m_bar->setVisible(false);
        m_bar->Change.connect([this] { onBarChange(); });
        m_bar->Scroll.connect([this] { onBarChange(); });
        // Mouse events over the bar go out as the list's own, with the coordinates as the bar
        // reports them, not translated to the rows.
        m_bar->MouseDown.connect([this](int16_t& b, int16_t& s, float& x, float& y) { MouseDown.raise(b, s, x, y); });
        m_bar->MouseMove.connect([this](int16_t& b, int16_t& s, float& x, float& y) { MouseMove.raise(b, s, x, y); });
        m_bar->MouseUp.connect([this](int16_t& b, int16_t& s, float& x, float& y) { MouseUp.raise(b, s, x, y); });
    }
    if (m_txtEdit) {
        m_txtEdit->setVisible(false);
        m_txtEdit->KeyPress.connect([this](int16_t& ascii) { onEditKeyPress(ascii); });
        m_txtEdit->LostFocus.connect([this] { closeEditor(); });
    }
    // The handler does nothing at design time. At run time the wheel message scrolls, and whatever
    // else was subscribed in subscribeMessages redraws the whole list.
    if (m_subclass)
        m_subclass->WndProc.connect([this](bool, bool&, plat::LRESULT&, plat::HWND, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM, int32_t&) {
            if (!m_runMode)
                return;
            if (uMsg == plat::WM_MOUSEWHEEL)
                onWheel(wParam);
            else
                RedrawList();
        });
}

// Needs the picture box's window handle, so it has to come after UserControl_Initialize. MSG_AFTER
// means that the handler runs once the window has dealt with the message itself, so the redraw
// goes on top of that result.
void USListBox::subscribeMessages()
{
    if (m_subclass && m_iScr)
        m_subclass->StartSubclass(m_iScr->hWnd(), eMsgWhen::MSG_AFTER, {0x20A, 0x100E, 0x282, 0x85});
}

void USListBox::UserControl_Terminate()
{
    // The timer callback holds a raw pointer to this control, so the timer must end before the
    // rows are released.
    stopAutoScroll();
    m_items.clear();
    m_imageList.reset();
    m_mouseIsDown = false;
}

// ---- Layout ----

void USListBox::UserControl_Resize()
{
    layoutPass();
}

// Computes the row height first, then snaps the control's height to whole rows, then places the
// children and rebuilds the rectangles, and paints last. Each stage uses the results of the one
// before, so the order matters.
void USListBox::layoutPass()
{
    // Snapping the height re-enters once; the outer pass goes on from there.
    if (m_inLayout || !m_iScr)
        return;
    m_inLayout = true;
    const int32_t b = std::abs(m_borderStyle) ? 1 : 0;
    const double lineHeight = m_iScr->surface().TextHeight(QString());
    const int32_t l = plat::roundToInt32Saturated(lineHeight);
    // A fixed item height is a minimum: with a text line of 13 pixels, an item height of 20 gives
    // rows of 20, but an item height of 10 gives rows of 13.
    m_rowHeight = m_itemHeightAuto ? l : (lineHeight > m_itemHeight ? l : m_itemHeight);
    // The row height is a divisor on the next line, so it must not be zero.
    if (m_rowHeight <= 0)
        m_rowHeight = 1;
    m_visibleRows = plat::roundToInt32Saturated(ScaleHeight()) / m_rowHeight;
    const int32_t nonClient = Height() - plat::roundToInt32Saturated(ScaleHeight()) * kTwips_USListBoxInput;
    // With a scale height of 205, rows of 20 and a border, 10 rows fit and the client part becomes
    // (10 * 20 + 1) * 15 = 3015 twips. The non-client share is added because Height() covers the
    // whole control.
    const int32_t snapped = (m_visibleRows * m_rowHeight + b) * kTwips_USListBoxInput + nonClient;
    if (snapped != Height())
        setHeight(snapped);
    // Read again because setHeight may just have changed the scale height.
    const int32_t w = plat::roundToInt32Saturated(ScaleWidth());
    const int32_t h = plat::roundToInt32Saturated(ScaleHeight());
    const int32_t bw = m_bar ? m_bar->Width() : 0;
    m_iScr->Move(0, 0, w * kTwips_USListBoxInput - (barVisible() ? bw : 0), h * kTwips_USListBoxInput);
    // Keeps paintSurface from redrawing at run time while the bar and the rectangle arrays are
    // being rebuilt. The full redraw follows once the flag is cleared.
    m_layoutBusy = true;
    if (m_bar) {
        m_bar->Move((w - b) * kTwips_USListBoxInput - bw, b * kTwips_USListBoxInput, bw, std::max(0, h - 2 * b) * kTwips_USListBoxInput);
        m_bar->setVisible(false);
    }
    // Both arrays must have one entry for each visible row, since BuildRowRects and
    // SetRowRectsWidth index the text rectangles by the size of the row rectangles.
    m_rowRects.assign(size_t(std::max(0, m_visibleRows)), plat::RECT{});
    m_textRects.assign(size_t(std::max(0, m_visibleRows)), plat::RECT{});
    BuildRowRects();
    UpdateScrollBar();
    m_layoutBusy = false;
    RedrawList();
    Refresh();
    m_inLayout = false;
}

// ---- Mouse ----

void USListBox::onMouseDown(int16_t Button, int16_t Shift, float x, float y)
{
    if (Button == 2) {
        MouseDown.raise(Button, Shift, x, y);
        return;
    }
    if (ListCount() <= 0)
        return;
    // With rows of 16 pixels and a bar value of 10, y = 37 falls in visible row 2 and so hits row
    // 12. floor keeps a negative y from being cut to row 0.
    const int32_t i = barValue() + static_cast<int32_t>(std::floor(y / float(std::max(1, m_rowHeight))));
    if (validIndex(i) && m_items[size_t(i)].ItemEnabled) {
        if (m_selectMode == Single) {
            m_items[size_t(i)].Selected = true;
        } else if (m_selectMode == Multiple) {
            m_items[size_t(i)].Selected = !m_items[size_t(i)].Selected;
            // The row's new state becomes the value that a drag paints onto the rows it crosses: a
            // drag begun by clearing a row clears the others too.
            m_dragSelectValue = m_items[size_t(i)].Selected;
        }
        m_lastMouseY = y;
        setListIndex(i);
    }
    m_mouseIsDown = true;
    MouseDown.raise(Button, Shift, x, y);
}

void USListBox::onMouseMove(int16_t Button, int16_t Shift, float x, float y)
{
    if (!m_runMode) {
        MouseMove.raise(Button, Shift, x, y);
        return;
    }
    // Stored before the bounds test because the auto-scroll takes both its speed and its stop
    // condition from this value.
    m_autoScrollY = plat::roundToInt32Saturated(y);
    const int32_t h = plat::roundToInt32Saturated(ScaleHeight());
    if (y < 0 || y > h) {
        if (m_mouseIsDown)
            startAutoScroll(y < 0 ? -1 : 1);
        MouseMove.raise(Button, Shift, x, y);
        return;
    }
    stopAutoScroll();
    const int32_t rh = std::max(1, m_rowHeight);
    // A drag acts only when the pointer enters another row, so jitter inside one row does not set
    // it again. With rows of 16, going from y = 30 to y = 33 moves from row 1 to row 2 and counts.
    // Hover selection acts on each move, even without a button.
    const bool chosen = m_hoverSelection || (Button != 0 && plat::roundToInt32Saturated(y) / rh != static_cast<int32_t>(std::nearbyint(m_lastMouseY)) / rh);
    if (chosen) {
        const int32_t i = barValue() + plat::roundToInt32Saturated(y) / rh;
        if (validIndex(i)) {
            m_items[size_t(i)].Selected = m_dragSelectValue;
            setListIndex(i);
            m_lastMouseY = y;
        }
    }
    MouseMove.raise(Button, Shift, x, y);
}

void USListBox::onMouseUp(int16_t Button, int16_t Shift, float x, float y)
{
    m_mouseIsDown = false;
    // Back to true, so that rows chosen by hovering after the release are selected, not cleared.
    m_dragSelectValue = true;
    stopAutoScroll();
    MouseUp.raise(Button, Shift, x, y);
}

// The first step comes at once, the next after the interval, which is taken
// afresh at every move outside: the further out, the faster (40 ms at most).
void USListBox::startAutoScroll(int direction)
{
    const int32_t h = plat::roundToInt32Saturated(ScaleHeight());
    // With h = 200, a pointer at y = 210 gives 500 - 20 * 9 = 320 ms, and one at y = -10 gives 500
    // - 200 = 300 ms.
    const int32_t interval =
        std::max(40, direction > 0 ? plat::roundToInt32Saturated(500.0 - 20.0 * (m_autoScrollY - h - 1)) : 500 + 20 * m_autoScrollY);
    const bool starting = m_autoScrollDirection != direction;
    m_autoScrollDirection = direction;
    if (starting)
        autoScrollStep();
    // Direction is tested again because the first step may already have stopped the scroll, as
    // when y = -0.3 was rounded to 0. An unchanged interval leaves the running timer alone, since
    // setting it again on each move would keep putting off the next tick.
    if (m_autoScrollDirection == direction && (starting || interval != m_autoScrollInterval) && m_iScr && m_iScr->hWnd()) {
        m_autoScrollInterval = interval;
        plat::SetTimer(m_iScr->hWnd(), kAutoScrollTimer, plat::UINT(interval), [this](plat::HWND, plat::UINT, plat::UINT_PTR, plat::DWORD) {
            autoScrollStep();
        });
    }
}

void USListBox::stopAutoScroll()
{
    if (m_autoScrollDirection != 0 && m_iScr && m_iScr->hWnd())
        plat::KillTimer(m_iScr->hWnd(), kAutoScrollTimer);
    m_autoScrollDirection = 0;
    m_autoScrollInterval = 0;
}

// Ends the scroll by itself when the button is up or the last known pointer position is back
// inside. At the first or last row it changes nothing but leaves the timer running, so the scroll
// stops only with the pointer or the button.
void USListBox::autoScrollStep()
{
    const int32_t h = plat::roundToInt32Saturated(ScaleHeight());
    const bool down = m_autoScrollDirection > 0;
    if (!m_mouseIsDown || (down ? m_autoScrollY <= h - 1 : m_autoScrollY >= 0) || m_autoScrollDirection == 0) {
        stopAutoScroll();
        return;
    }
    const int32_t next = m_listIndex + (down ? 1 : -1);
    if (down ? m_listIndex < ListCount() - 1 : m_listIndex > 0) {
        // Multiple mode carries the drag's value onto the row before it becomes current, just as a
        // move across the rows does.
        if (m_selectMode == Multiple && validIndex(next))
            m_items[size_t(next)].Selected = m_dragSelectValue;
        setListIndex(next);
    }
}

// ---- Keys, wheel, focus ----

void USListBox::onKeyDown(int16_t& KeyCode, int16_t Shift)
{
    const int32_t n = ListCount(), i = m_listIndex, v = m_visibleRows;
    if (n > 0 && i >= 0) {
        switch (KeyCode) {
        case plat::VK_SPACE:
            // Toggles the mark in modes other than Single. The frame is drawn after the row
            // because the row's selection gradient would cover it.
            if (m_selectMode != Single) {
                m_items[size_t(i)].Selected = !m_items[size_t(i)].Selected;
                DrawListItem(i);
                DrawFocusFrame(i);
            }
            Click.raise();
            break;
        case plat::VK_PRIOR:
            // With 10 visible rows, row 12 goes to row 2, while row 10 or anything above it goes
            // to row 0.
            setListIndex(i > v ? i - v : 0);
            break;
        case plat::VK_NEXT:
            // With 50 rows and 10 visible, row 38 goes to 48, and from row 39 on the target is the
            // last row, 49. The index therefore stays below n.
            setListIndex(i >= n - v - 1 ? n - 1 : i + v);
            break;
        case plat::VK_END:
            setListIndex(n - 1);
            break;
        case plat::VK_HOME:
            setListIndex(0);
            break;
        case plat::VK_UP:
            if (i > 0)
                setListIndex(i - 1);
            break;
        case plat::VK_DOWN:
            if (i < n - 1)
                setListIndex(i + 1);
            break;
        default:
            break;
        }
    }
    int16_t shift = Shift;
    KeyDown.raise(KeyCode, shift);
}

void USListBox::onWheel(plat::WPARAM wParam)
{
    if (!barVisible())
        return;
    // The high word is signed: 0xFF88 reads as -120 and raises the bar value. Only the sign
    // counts, so one message is one step whatever its size.
    const auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
    if (delta < 0)
        IncreaseBarValue();
    else
        DecreaseBarValue();
}

void USListBox::UserControl_GotFocus()
{
    // The rows take the keys.
    if (m_iScr && !isEditing())
        m_iScr->SetFocus();
}

void USListBox::UserControl_EnterFocus()
{
    m_hasFocus = true;
    DrawFocusFrame(m_listIndex);
}

void USListBox::UserControl_ExitFocus()
{
    m_hasFocus = false;
    // Repaints the row without drawing the focus frame after it.
    DrawListItem(m_listIndex);
}

// ---- In-place editor ----

bool USListBox::isEditing() const
{
    return m_txtEdit && m_txtEdit->Visible();
}

// Lays the text box over the current row in that row's colours, with the whole text selected.
// Nothing is written to the item until the edit is confirmed.
void USListBox::StartEdit()
{
    if (!validIndex(m_listIndex) || !m_txtEdit)
        return;
    const int32_t top = barValue();
    const int32_t row = m_listIndex - top;
    // A current row scrolled away has no rectangle: the editor stays closed.
    if (row < 0 || row >= int32_t(m_rowRects.size()))
        return;
    m_txtEdit->setFont(UserControl::Font());
    const bool marked = m_items[size_t(m_listIndex)].Selected;
    m_txtEdit->setBackColor(marked ? m_itemSelectedBackColor : m_backColor);
    m_txtEdit->setForeColor(marked ? m_foreColorSelected : m_foreColor);
    // Maps the list's alignment to the text box's, which numbers right and centre the other way
    // round: 1 becomes 2 and 2 becomes 1. Without word wrap the editor is aligned left.
    static constexpr int16_t kEditorAlignment[3] = {0, 2, 1};
    m_txtEdit->setAlignment(m_wordWrap && m_alignment >= 0 && m_alignment <= 2 ? kEditorAlignment[m_alignment] : int16_t(0));
    plat::RECT r = m_rowRects[size_t(row)];
    if (ListCount() > m_visibleRows)
        r.right = plat::roundToInt32Saturated(r.right - (barWidth() + 1));
    else
        r.right -= 2;
    r.left += 2;
    m_txtEdit->Move((r.left + 1) * kTwips_USListBoxInput, (r.top + 3) * kTwips_USListBoxInput, std::max(0, r.right - (r.left + 2)) * kTwips_USListBoxInput,
                    std::max(0, m_itemHeight - 5) * kTwips_USListBoxInput);
    const QString text = m_items[size_t(m_listIndex)].Item.toString();
    m_txtEdit->setText(text);
    m_txtEdit->setSelStart(0);
    m_txtEdit->setSelLength(int32_t(text.size()));
    m_txtEdit->setVisible(true);
    // Has to follow setVisible, because a hidden window cannot take the focus.
    m_txtEdit->SetFocus();
}

void USListBox::EndEdit(bool Modify)
{
    if (!Modify) {
        closeEditor();
        return;
    }
    // A closed editor has no text of this edit: nothing is written.
    if (!isEditing())
        return;
    // Confirming from code takes the same path as the Enter key, so the write, the row's repaint
    // and the closing stay in one place.
    int16_t enter = 13;
    onEditKeyPress(enter);
}

void USListBox::onEditKeyPress(int16_t& KeyAscii)
{
    // With word wrap on, character 10 is not taken as a confirmation and stays with the text box.
    // Escape, 27, closes without writing.
    if (KeyAscii == 13 || (KeyAscii == 10 && !m_wordWrap)) {
        if (validIndex(m_listIndex) && m_txtEdit) {
            m_items[size_t(m_listIndex)].Item = m_txtEdit->Text();
            DrawListItem(m_listIndex);
        }
        closeEditor();
    } else if (KeyAscii == 27) {
        closeEditor();
    }
}

// Drops whatever text was not confirmed, which is also what happens when the editor loses the
// focus. Hiding the box can raise LostFocus and lead back here, where the visibility test ends the
// second call.
void USListBox::closeEditor()
{
    if (!m_txtEdit || !m_txtEdit->Visible())
        return;
    // Asked before hiding, since hiding moves the focus. The rows get it back only if the editor
    // held it, so a click on another control keeps the focus there.
    const bool hadFocus = m_txtEdit->hWnd() && plat::GetFocus() == m_txtEdit->hWnd();
    m_txtEdit->setVisible(false);
    if (hadFocus && m_iScr)
        m_iScr->SetFocus();
}

} // namespace vellumark

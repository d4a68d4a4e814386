// The combo's drop half: opening and closing the floating list, what the
// list is given when it opens, where it goes, the outside-press watch, the
// choice of an item, the keyboard map, the letter search, hover, the wheel
// and the focus.

#include <algorithm>

#include "platform/forms/Form.h"
#include "platform/forms/TextBox.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "platform/win/Window.h"
#include "vellumark/controls/combobox/USComboBox.h"
#include "vellumark/controls/listbox/USListBox.h"
#include "vellumark/foundation/modMainGraphics.h"

namespace vellumark {

namespace {
// Pixels times 15 give twips at 96 dpi. Window rectangles and item heights are in pixels here,
// while setHeight, setWidth and Move on the list take twips.
constexpr int kTwips = 15;
// Compared with the whole Shift value, so Alt held together with Shift or Ctrl does not toggle the
// list.
constexpr int16_t kAlt = 4;
constexpr int16_t kF4 = 115;
} // namespace

bool USComboBox::listVisible() const
{
    return m_picList && m_picList->Visible();
}

bool USComboBox::isListOpen() const
{
    return listVisible();
}

void USComboBox::hideList()
{
    if (m_picList)
        m_picList->setVisible(false);
}

void USComboBox::RestartCombo()
{
    // The flags fall before DrawCombo because the painter reads m_hasFocus to choose the border
    // colour and the focus rectangle.
    watchOutside(false);
    m_listOpen = false;
    m_isHot = false;
    hideList();
    m_hasFocus = false;
    DrawCombo(1);
}

// The press on the combo's own window, and the keyboard's open/close toggle
// (no button held then: a press flag left set would keep a click outside
// from closing the list).
void USComboBox::pressCombo(int16_t Button, int16_t Shift, float X, float Y, bool fromKeyboard)
{
    // While this flag is set onOutsidePress ignores presses; UserControl_MouseUp clears it. A
    // keyboard toggle gets no such release.
    m_mouseIsDown = !fromKeyboard;
    m_hasFocus = true;
    // Only a left press on a closed list opens it. A press while the list is showing, or with
    // another button, takes the closing path at the end.
    if (Button == 1 && !listVisible() && m_picList) {
        // An empty list opens only when m_showEmptyList allows it, and then gets one blank item so
        // that ConfigureDropList has a row to size the window by.
        if (m_picList->ListCount() == 0) {
            if (!m_showEmptyList)
                return;
            m_picList->AddItem(QString());
        }
        DrawCombo(3);
        // With a visible text box the list opens at the item matching what is typed there; a
        // Dropdown List has no visible box and searches for the last text instead.
        const bool boxShown = m_txtCombo && m_style != DropdownList;
        const QString search = boxShown ? m_txtCombo->Text() : m_lastText;
        // m_selectedPosition counts from 1: index 4 is stored as 5, and 0 stands for no item.
        m_selectedPosition = m_picList->FindFirst(search, 0, true) + 1;
        if (boxShown && m_txtCombo->Text().isEmpty())
            m_selectedPosition = 0;
        // Kept as the fallback DrawCombo returns to when it finds the selected item disabled.
        m_openPosition = m_selectedPosition;
        // SWP_NOSIZE and SWP_NOMOVE make the 0, 0, 1, 1 irrelevant: the call only raises the list
        // above other windows without activating it.
        if (m_picList->hWnd())
            plat::SetWindowPos(m_picList->hWnd(), plat::HWND_TOPMOST, 0, 0, 1, 1,
                               plat::SWP_NOSIZE | plat::SWP_NOMOVE | plat::SWP_NOACTIVATE | plat::SWP_FRAMECHANGED);
        m_listOpen = true;
        // Turns the position back into an index, so position 0 is passed as -1. It must come
        // before placeList, which needs the height set here.
        ConfigureDropList(m_selectedPosition - 1);
        watchOutside(true);
        // Reached with nothing selected, when the first search and ConfigureDropList gave no item;
        // a second search, with its last argument false, then supplies a suggestion.
        if (m_autoComplete && m_picList->ListCount() > 0 && m_picList->ListIndex() < 0) {
            m_selectedPosition = -1;
            const int32_t f = FindFirst(m_txtCombo ? m_txtCombo->Text() : QString(), 0, false);
            m_picList->setListIndex(f);
            if (m_picList->ItemEnabled(f))
                m_selectedPosition = f;
        }
        // Moved while still hidden, so the list does not flash at its former place.
        placeList();
        m_picList->setVisible(true);
        m_isHot = true;
        MouseDown.raise(Button, Shift, X, Y);
        return;
    }
    watchOutside(false);
    hideList();
    m_listOpen = false;
    m_isHot = false;
    DrawCombo(2);
    MouseDown.raise(Button, Shift, X, Y);
}

void USComboBox::toggleFromKeyboard()
{
    // Plays a left press at 0, 0, so MouseDown is raised for a keyboard toggle as well.
    pressCombo(1, 0, 0, 0, true);
}

// Copies the combo's current list settings into the list at each opening, so a property changed
// while the list was closed takes effect the next time it drops.
void USComboBox::ConfigureDropList(int32_t SelectedIndex)
{
    USListBox* list = m_picList;
    list->setFont(Font());
    list->setTheme(m_theme);
    list->setItemHeightAuto(false);
    list->setBorderColor(m_borderColor);
    list->setItemSelectedColor1(m_listItemSelectedColor1);
    list->setItemSelectedColor2(m_listItemSelectedColor2);
    list->setItemSelectedBorderColor(m_listItemSelectedBorderColor);
    list->setItemHeight(m_listItemHeight);
    // The number of rows is read through its get: a saved 0 shows one row.
    const int32_t rows = std::min(NumberItemsToShow(), list->ListCount());
    // The height fits whole rows: 5 rows of 20 pixels give 5 * 20 * 15 = 1500 twips.
    list->setHeight(rows * m_listItemHeight * kTwips);
    list->setVisibleRows(rows);
    // Without a custom width the list is as wide as the combo itself.
    list->setWidth((m_listItemWidthCustom ? m_listItemWidth : static_cast<int32_t>(ScaleWidth())) * kTwips);
    // An index past the end leaves the list's selection alone; -1 passes the test and is handed
    // on.
    if (SelectedIndex < list->ListCount())
        list->setListIndex(SelectedIndex);
    list->setForeColor(m_listForeColor);
    list->setForeColorSelected(m_listForeColorSelected);
    list->setListGradient(m_listGradient);
    list->setHoverSelection(true);
    list->setShadowColor(m_listShadowColor);
    list->setGradientMode(0);
    list->Refresh();
}

// Under the combo, one pixel below it; above it when the list would pass
// the bottom of the work area.
void USComboBox::placeList()
{
    if (!m_picList || !hWnd())
        return;
    plat::RECT w{};
    plat::GetWindowRect(hWnd(), &w);
    plat::RECT area{};
    plat::SystemParametersInfo(plat::SPI_GETWORKAREA, 0, &area, 0);
    const int32_t height = m_picList->Height();
    m_picList->Move(w.left * kTwips, (w.bottom + 1) * kTwips, m_picList->Width(), height);
    // Example: a combo from y = 670 to 700 with a list of 3000 twips and a work area ending at
    // 860. Below, the list would end at 701 * 15 + 3000 = 13515, past 860 * 15 = 12900, so its top
    // goes to 669 * 15 - 3000 = 7035.
    if (m_picList->Top() + height > area.bottom * kTwips)
        m_picList->Move(w.left * kTwips, (w.top - 1) * kTwips - height, m_picList->Width(), height);
}

// Ends the running watch before starting another, so the combo holds at most one; 0 means none.
// The callback captures this, so a watch must not outlive the combo.
void USComboBox::watchOutside(bool on)
{
    if (m_outsideWatch) {
        plat::UnwatchOutsidePress(m_outsideWatch);
        m_outsideWatch = 0;
    }
    if (on && m_runMode && m_picList && m_picList->hWnd())
        m_outsideWatch = plat::WatchOutsidePress(m_picList->hWnd(), [this](plat::HWND pressed) { onOutsidePress(pressed); });
}

void USComboBox::onOutsidePress(plat::HWND pressed)
{
    // The press handler deals with a press on the combo itself; the text
    // box is another window and counts as outside.
    if (pressed && pressed == hWnd())
        return;
    // A press that arrives while the combo's own button is still held belongs to the click that
    // opened the list and must not close it.
    if (!listVisible() || m_mouseIsDown)
        return;
    // m_hasFocus is left as it is, unlike in RestartCombo, so the combo is still painted as
    // focused.
    watchOutside(false);
    m_listOpen = false;
    m_isHot = false;
    hideList();
    DrawCombo(1);
}

// Takes the list's current item as the combo's text. A disabled item moves m_selectedPosition but
// sets no text, raises no event and leaves the list open.
void USComboBox::chooseItem()
{
    if (!m_picList || m_picList->ListCount() == 0)
        return;
    // Stays set through setText and both events; after this point there must be no early return,
    // or the flag would remain set.
    m_settingText = true;
    const int32_t index = m_picList->ListIndex();
    m_selectedPosition = index + 1;
    if (m_picList->ItemEnabled(index)) {
        watchOutside(false);
        setText(m_picList->Item(index).toString());
        m_listOpen = false;
        m_isHot = false;
        hideList();
        DrawCombo(2);
        // Raised after the text is set and the list hidden, so handlers see the finished state;
        // SelectionMade comes before Click.
        SelectionMade.raise(m_text, index);
        Click.raise();
    }
    m_settingText = false;
}

// Returns true only when an item was chosen, which makes UserControl_KeyDown swallow the key. The
// list may have been opened even when the result is false.
bool USComboBox::letterSearch(int16_t KeyCode)
{
    if (!m_picList || m_picList->ListCount() == 0 || m_style != DropdownList)
        return false;
    if (m_autoOpenOnChange && !listVisible())
        toggleFromKeyboard();
    if (!m_autoComplete)
        return false;
    // Keypad codes 96 to 105 become '0' to '9', for example 99 becomes '3'. Letter key codes equal
    // the capital letter, hence toUpper in the comparison.
    const QChar c = KeyCode >= 96 ? QChar(u'0' + (KeyCode - 96)) : QChar(KeyCode);
    const int32_t n = m_picList->ListCount();
    auto matches = [&](int32_t i) {
        const QString text = m_picList->Item(i).toString();
        return m_picList->ItemEnabled(i) && !text.isEmpty() && text.left(1).toUpper() == QString(c);
    };
    int32_t hit = -1;
    // The search starts after the current item and then wraps, so repeating a letter cycles
    // through its items. With Apple, Avocado, Berry and Avocado current, "A" finds nothing from
    // index 2 on and the second loop returns to Apple.
    for (int32_t i = m_picList->ListIndex() + 1; i < n && hit < 0; ++i)
        if (matches(i))
            hit = i;
    for (int32_t i = 0; i < n && hit < 0; ++i)
        if (matches(i))
            hit = i;
    if (hit < 0)
        return false;
    m_picList->setListIndex(hit);
    m_settingText = true;
    setText(m_picList->Item(hit).toString());
    m_settingText = false;
    return true;
}

void USComboBox::UserControl_KeyDown(int16_t& KeyCode, int16_t& Shift)
{
    const int32_t n = ListCount();
    const int32_t i = ListIndex();
    switch (KeyCode) {
    case plat::VK_UP:
    case plat::VK_DOWN:
        if (Shift == 0) {
            if (KeyCode == plat::VK_UP && i != 0)
                setListIndex(i - 1);
            else if (KeyCode == plat::VK_DOWN && i < n - 1)
                setListIndex(i + 1);
            DrawCombo(2);
        } else if (Shift == kAlt) {
            toggleFromKeyboard();
        }
        break;
    // Page Up and Page Down jump to the first and last item, not by a page. Page Up with nothing
    // selected keeps -1, as does Page Down on an empty list.
    case plat::VK_PRIOR:
        setListIndex(i >= 0 ? 0 : -1);
        break;
    case plat::VK_NEXT:
        setListIndex(n > 0 ? n - 1 : -1);
        break;
    case plat::VK_RETURN:
        chooseItem();
        break;
    case kF4:
        if (Shift == 0)
            toggleFromKeyboard();
        break;
    case plat::VK_ESCAPE:
        watchOutside(false);
        hideList();
        break;
    default:
        // Covers letters and the keypad digits; the digits of the main row, 48 to 57, go straight
        // to KeyDown.
        if ((KeyCode >= 'A' && KeyCode <= 'Z') || (KeyCode >= 96 && KeyCode <= 105)) {
            if (letterSearch(KeyCode))
                return;
        }
        break;
    }
    KeyDown.raise(KeyCode, Shift);
}

void USComboBox::UserControl_KeyPress(int16_t& KeyAscii)
{
    // KeyDown sees Enter first and chooseItem closes the list there. It is still showing here
    // when, for instance, the item was disabled; Enter then closes it without a choice.
    if (KeyAscii == 13 && listVisible())
        RestartCombo();
    KeyPress.raise(KeyAscii);
}

void USComboBox::UserControl_KeyUp(int16_t& KeyCode, int16_t& Shift)
{
    KeyUp.raise(KeyCode, Shift);
}

void USComboBox::UserControl_MouseDown(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    pressCombo(Button, Shift, X, Y);
}

void USComboBox::UserControl_MouseMove(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    MouseMove.raise(Button, Shift, X, Y);
}

void USComboBox::UserControl_MouseUp(int16_t& Button, int16_t& Shift, float& X, float& Y)
{
    // From here on a press outside may close the list again.
    m_mouseIsDown = false;
    MouseUp.raise(Button, Shift, X, Y);
}

void USComboBox::UserControl_Click()
{
    MarkFocused();
}

void USComboBox::MarkFocused()
{
    m_hasFocus = true;
    if (m_style == DropdownCombo && m_txtCombo) {
        m_txtCombo->setSelStart(0);
        m_txtCombo->setSelLength(static_cast<int32_t>(m_txtCombo->Text().size()));
    }
    // The redraw is skipped when the combo is already hot, as it is just after opening.
    if (!m_isHot) {
        m_isHot = true;
        DrawCombo(2);
    }
}

void USComboBox::UserControl_GotFocus()
{
    // The text box holds the focus of a Dropdown Combo.
    if (m_style != DropdownList && m_txtCombo && m_txtCombo->Visible())
        m_txtCombo->SetFocus();
    else
        MarkFocused();
}

void USComboBox::UserControl_ExitFocus()
{
    m_listOpen = false;
    m_isHot = false;
    hideList();
    m_hasFocus = false;
    RepaintCombo(Enabled());
}

void USComboBox::onMessage(plat::HWND h, plat::UINT uMsg, plat::WPARAM wParam)
{
    // Does nothing at design time or on a disabled combo. Messages of windows other than the combo
    // and its text box are ignored.
    if (!m_runMode || !Enabled() || !m_picList)
        return;
    if (h != hWnd() && !(m_txtCombo && h == m_txtCombo->hWnd()))
        return;
    switch (uMsg) {
    case plat::WM_MOUSEMOVE:
        // Windows reports a leave once per request, so the request is renewed with each move.
        modMain::TrackMouseLeave(h);
        // m_isHot makes MouseEnter fire once per entry instead of once per move.
        if (!listVisible() && m_picList->ListCount() > 0 && !m_isHot) {
            m_isHot = true;
            DrawCombo(2);
            MouseEnter.raise();
        }
        break;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_MBUTTONDOWN:
        if (!listVisible()) {
            m_hasFocus = true;
            m_isHot = false;
        }
        break;
    case plat::WM_MOUSEWHEEL: {
        // The text box passes the wheel on to the combo's window: one notch
        // is handled once.
        if (h == hWnd() && m_txtCombo && plat::GetFocus() == m_txtCombo->hWnd())
            break;
        // The high word is the signed wheel distance: 0xFF88 becomes -120, one notch towards the
        // user, which moves down the list.
        const auto delta = static_cast<int16_t>((wParam >> 16) & 0xFFFF);
        if (listVisible()) {
            if (delta < 0)
                m_picList->IncreaseBarValue();
            else
                m_picList->DecreaseBarValue();
        } else {
            // A closed combo selects as the arrow keys do, so the text shown,
            // ListIndex and the current item's tag agree.
            const int32_t i = ListIndex();
            if (delta < 0 && i < ListCount() - 1)
                setListIndex(i + 1);
            else if (delta > 0 && i != 0)
                setListIndex(i - 1);
        }
        break;
    }
    case plat::WM_MOUSELEAVE: {
        const bool overText = CursorOverWindow(m_txtCombo ? m_txtCombo->hWnd() : 0);
        const bool inBoth = CursorOverWindow(m_picList->hWnd()) && overText;
        // While the list is open the combo stays hot. A focused combo loses the flag but is not
        // repainted; MouseExit is raised in each case.
        if (!m_listOpen && !inBoth) {
            m_isHot = false;
            if (!m_hasFocus)
                DrawCombo(1);
        }
        MouseExit.raise();
        break;
    }
    // Leaves the function, so other messages do not reach the pointer update after the switch.
    default:
        return;
    }
    // The host may have changed MousePointer since: each mouse message puts
    // it on the control again.
    CursorOverWindow(h);
}

// Sets the pointer even when window is 0, then tells whether the cursor is inside the window's
// rectangle; a missing window or a failed query counts as outside.
bool USComboBox::CursorOverWindow(plat::HWND window)
{
    plat::forms::UserControl::setMousePointer(m_mousePointer);
    plat::POINT p{};
    plat::RECT r{};
    if (!window || !plat::GetCursorPos(&p) || !plat::GetWindowRect(window, &r))
        return false;
    return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

// Run mode: the drop list becomes a floating tool window of the desktop,
// owned by the form, that takes no activation.
void USComboBox::UserControl_Show()
{
    if (!m_runMode || !m_picList || !m_picList->hWnd())
        return;
    const plat::HWND list = m_picList->hWnd();
    // The list is detached from its parent once; the styles and the owner below are applied at
    // each show.
    if (!m_listPrepared) {
        plat::SetParent(list, 0);
        m_listPrepared = true;
    }
    const auto ex = static_cast<plat::DWORD>(plat::GetWindowLongPtr(list, plat::GWL_EXSTYLE));
    plat::SetWindowLongPtr(list, plat::GWL_EXSTYLE, ex | plat::WS_EX_TOOLWINDOW | plat::WS_EX_NOACTIVATE);
    // SWP_FRAMECHANGED makes Windows take up the changed extended style; position, size and order
    // stay.
    plat::SetWindowPos(list, 0, 0, 0, 0, 0, plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOZORDER | plat::SWP_NOACTIVATE | plat::SWP_FRAMECHANGED);
    // On a top-level window this value sets the owner, so the list must already have left its
    // parent. An owned window stays above its owner and is hidden when the owner is minimised.
    if (hWnd())
        plat::SetWindowLongPtr(list, plat::GWL_HWNDPARENT, static_cast<plat::LONG_PTR>(plat::GetAncestor(hWnd(), plat::GA_ROOT)));
    if (m_style == DropdownList && m_showCorner)
        ApplyCornerRegion(2, 2);
    else if (m_style == DropdownCombo && m_txtCombo)
        m_txtCombo->setLeft(8 * kTwips);
}

} // namespace vellumark

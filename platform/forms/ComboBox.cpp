/*
 * Keeps a list of texts with a number each, paints the chosen one in a closed field and shows the
 * list as a popup menu. Menu choices, keys and setListIndex go through choose, which raises Click;
 * selectQuietly and edits of the list move the index without it. m_listIndex is -1 or a valid
 * position in m_items, and inserting or removing other entries shifts it so that the same entry
 * stays chosen. Event handlers and the open menu can change the list or close the window, so
 * dropDown checks both again before it uses the result.
 */
#include "platform/forms/ComboBox.h"
#include "platform/forms/SystemColorValues.h"

#include <algorithm>

#include "platform/forms/PopupMenuList.h"
#include "platform/forms/Units.h"
#include "platform/win/MessageLoop.h"
#include "platform/runtime/KeyComparison.h"
#include "platform/win/Input.h"
#include "platform/win/Window.h"

namespace plat::forms {

using namespace syscolor;

namespace {

// Posted by CB_SHOWDROPDOWN: the list drops after the sender's handler.
constexpr uint32_t DropPosted = WM_USER + 0x1F0;
// The sunken field's borders, top and bottom.
constexpr int FieldBorders = 6;

} // namespace

ComboBox::ComboBox() { m_font = StdFont::create(); }

void ComboBox::setFont(const FontRef& font)
{
    if (font)
        m_font = font;
    invalidate();
}

bool ComboBox::AddItem(const QString& item, int32_t index)
{
    // An index equal to ListCount appends. An explicit index is obeyed even in a sorted list; only
    // -1 looks for the sorted place.
    if (index < -1 || index > ListCount())
        return false;
    if (index == -1) {
        index = ListCount();
        if (m_sorted) {
            index = 0;
            // Passing equal keys puts a new entry after its equals: "b" added to "a", "b", "c"
            // lands at 2.
            while (index < ListCount() && plat::compareKeys(m_items[static_cast<size_t>(index)].text, item) <= 0)
                ++index;
        }
    }
    m_items.insert(m_items.begin() + index, Entry{item, 0});
    // With entry 2 chosen, an insertion at 1 or 2 moves the choice to 3; an insertion at 3 leaves
    // it. With nothing chosen, -1 is below any insertion index and stays.
    if (m_listIndex >= index)
        ++m_listIndex;
    m_newIndex = index;
    invalidate();
    return true;
}

bool ComboBox::RemoveItem(int32_t index)
{
    if (index < 0 || index >= ListCount())
        return false;
    m_items.erase(m_items.begin() + index);
    // Removing the chosen entry leaves nothing chosen, and no Click tells of it.
    if (m_listIndex == index)
        m_listIndex = -1;
    else if (m_listIndex > index)
        --m_listIndex;
    invalidate();
    return true;
}

void ComboBox::Clear()
{
    m_items.clear();
    m_listIndex = -1;
    m_newIndex = -1;
    invalidate();
}

QString ComboBox::List(int32_t index) const
{
    return index >= 0 && index < ListCount() ? m_items[static_cast<size_t>(index)].text : QString();
}

int32_t ComboBox::ItemData(int32_t index) const
{
    return index >= 0 && index < ListCount() ? m_items[static_cast<size_t>(index)].data : 0;
}

void ComboBox::setItemData(int32_t index, int32_t value)
{
    if (index >= 0 && index < ListCount())
        m_items[static_cast<size_t>(index)].data = value;
}

bool ComboBox::setListIndex(int32_t index)
{
    if (index < -1 || index >= ListCount())
        return false;
    // Choosing the present index again succeeds without Click. Going to -1 clears the choice and
    // does raise Click.
    if (index != m_listIndex)
        choose(index);
    return true;
}

bool ComboBox::selectQuietly(int32_t index)
{
    if (index < -1 || index >= ListCount())
        return false;
    // Takes the same range as setListIndex, but raises no Click even when the index changes.
    m_listIndex = index;
    invalidate();
    return true;
}

void ComboBox::choose(int32_t index)
{
    // Set before Click is raised, so that a handler reading the choice gets the new one.
    m_listIndex = index;
    invalidate();
    Click.raise();
}

void ComboBox::dropDown()
{
    if (!isEffectivelyEnabled())
        return;
    const HWND self = hWnd();
    // Raised before the entries are gathered, so a handler can fill the list at the last moment.
    // It can also close the window, hence the test that follows.
    DropDown.raise();
    if (self && !IsWindow(self))
        return;
    std::vector<PopupMenuItem> entries;
    entries.reserve(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        // No access keys in a list: "&" shows as itself.
        QString text = m_items[i].text;
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
        // Menu ids are the index plus one, because a result of 0 or less is taken as no choice: id
        // 3 stands for entry 2.
        entries.push_back({static_cast<int>(i) + 1, text});
    }
    if (entries.empty())
        return;
    RECT client{};
    POINT below{0, 0};
    if (self) {
        GetClientRect(self, &client);
        // The lower left corner of the client area, turned into screen coordinates, is where the
        // list opens.
        below.y = client.height();
        ClientToScreen(self, &below);
    }
    const int chosen = showPopupMenu(entries, self, below.x, below.y);
    // The window may have closed or the list shrunk while the menu was open. Picking the entry
    // already chosen raises Click here, unlike in setListIndex and onKey.
    if (chosen > 0 && (!self || IsWindow(self)) && chosen <= ListCount())
        choose(chosen - 1);
}

int64_t ComboBox::handleMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    switch (message) {
    case CB_SHOWDROPDOWN:
        // Only a non-zero wParam acts, and the sender gets its answer before the list opens.
        if (wParam)
            PostMessage(hWnd(), DropPosted, 0, 0);
        return 1;
    case DropPosted:
        dropDown();
        return 0;
    case CB_SETITEMHEIGHT: {
        // Index -1 means the closed field. The cast lets a -1 passed as 32 bits, 0xFFFFFFFF, match
        // as well as a 64-bit one.
        if (static_cast<int32_t>(wParam) != -1)
            return 0; // the list's entries keep the font's height
        if (lParam < 1 || lParam > 255)
            return -1;
        m_fieldHeight = static_cast<int32_t>(lParam);
        // The control's height follows from the field's: 15 pixels asked for make it 21 with the
        // borders.
        Move(Left(), Top(), Width(), pixelsToTwips(m_fieldHeight + FieldBorders));
        return 0;
    }
    case CB_GETITEMHEIGHT: {
        // A negative m_fieldHeight means that none has been set; the height is then taken from the
        // client area, 21 pixels giving 15, and never falls below 0.
        if (m_fieldHeight >= 0)
            return m_fieldHeight;
        RECT client{};
        GetClientRect(hWnd(), &client);
        return std::max(0, client.height() - FieldBorders);
    }
    default:
        return WindowedControl::handleMessage(message, wParam, lParam);
    }
}

void ComboBox::InitProperties()
{
    if (const FontRef ambient = ambientFont())
        m_font = ambient;
}

void ComboBox::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Style"), m_style, int16_t(0));
    bag.ReadProperty(QStringLiteral("Sorted"), m_sorted, false);
    const FontRef ambient = ambientFont();
    bag.ReadProperty(QStringLiteral("Font"), m_font, ambient ? ambient : m_font);
    if (!m_font)
        m_font = StdFont::create();
    invalidate();
}

void ComboBox::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Style"), m_style, int16_t(0));
    bag.WriteProperty(QStringLiteral("Sorted"), m_sorted, false);
    bag.WriteProperty(QStringLiteral("Font"), m_font, FontRef());
}

bool ComboBox::wantsKey(int virtualKey) const
{
    // The keys that onKey acts on; a key added there belongs here too.
    return virtualKey == VK_UP || virtualKey == VK_DOWN || virtualKey == VK_HOME || virtualKey == VK_END;
}

void ComboBox::onGotFocus()
{
    // The highlight and the focus frame depend on the focus, so gaining it needs a repaint.
    invalidate();
    GotFocus.raise();
}

void ComboBox::onLostFocus()
{
    invalidate();
    LostFocus.raise();
}

void ComboBox::enabledChanged()
{
    WindowedControl::enabledChanged();
    invalidate();
}

void ComboBox::onMouse(uint32_t message, int16_t, int16_t, int, int)
{
    // The list drops on the press, not the release, and focus is requested first.
    if (message == WM_LBUTTONDOWN) {
        if (hWnd() && GetFocus() != hWnd())
            plat::SetFocus(hWnd());
        dropDown();
    }
}

void ComboBox::onKey(uint32_t message, int virtualKey, int16_t shift, QChar)
{
    // With an empty list Alt+Down ends here and DropDown is not raised, whereas a mouse press
    // still raises it.
    if (message != WM_KEYDOWN || ListCount() == 0)
        return;
    // Keys not handled below leave next unchanged and so raise no Click, as does an arrow at
    // either end. With nothing chosen, both Up and Down go to entry 0.
    int32_t next = m_listIndex;
    if (virtualKey == VK_UP)
        next = std::max(0, m_listIndex - 1);
    else if (virtualKey == VK_DOWN && (shift & vbAltMask))
        return dropDown();
    else if (virtualKey == VK_DOWN)
        next = std::min(ListCount() - 1, m_listIndex + 1);
    else if (virtualKey == VK_HOME)
        next = 0;
    else if (virtualKey == VK_END)
        next = ListCount() - 1;
    if (next != m_listIndex)
        choose(next);
}

void ComboBox::paintContents(paint::Dc dc)
{
    RECT client;
    GetClientRect(hWnd(), &client);
    const int w = client.width(), h = client.height();
    const bool enabled = isEffectivelyEnabled();
    const bool focused = hWnd() && GetFocus() == hWnd();
    // Sunken field.
    paint::fillRect(dc, {0, 0, w, h}, enabled ? WindowBack : ButtonFace);
    paint::fillRect(dc, {0, 0, w - 1, 1}, ButtonShadow);
    paint::fillRect(dc, {0, 0, 1, h - 1}, ButtonShadow);
    paint::fillRect(dc, {1, 1, w - 2, 2}, DarkShadow);
    paint::fillRect(dc, {1, 1, 2, h - 2}, DarkShadow);
    paint::fillRect(dc, {0, h - 1, w, h}, ButtonHighlight);
    paint::fillRect(dc, {w - 1, 0, w, h}, ButtonHighlight);
    // The drop button, as wide as a scroll bar's arrow.
    const int bw = std::min(17, std::max(0, w - 4));
    // Lies inside the two-pixel border: a control 100 wide has its button from 81 to 98. Below 21
    // pixels the button narrows with the control.
    const paint::Box button{w - 2 - bw, 2, w - 2, h - 2};
    paint::fillRect(dc, button, ButtonFace);
    paint::fillRect(dc, {button.left, button.bottom - 1, button.right, button.bottom}, DarkShadow);
    paint::fillRect(dc, {button.right - 1, button.top, button.right, button.bottom}, DarkShadow);
    paint::fillRect(dc, {button.left, button.top, button.right - 1, button.top + 1}, ButtonHighlight);
    paint::fillRect(dc, {button.left, button.top, button.left + 1, button.bottom - 1}, ButtonHighlight);
    // Centre of the arrow, whose four rows are 7, 5, 3 and 1 pixels wide.
    const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    for (int i = 0; i < 4; ++i)
        paint::fillRect(dc, {cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1}, enabled ? ButtonText : GrayText);
    // The chosen entry.
    paint::Box field{3, 3, button.left - 1, h - 3};
    // At 23 pixels or less the button leaves no room for the field, so neither text nor focus
    // frame is drawn.
    if (field.width() <= 0)
        return;
    // With nothing chosen the focused field keeps its plain background and shows only the focus
    // frame.
    if (focused && m_listIndex >= 0)
        paint::fillRect(dc, field, Highlight);
    paint::Box text{field.left + 2, field.top, field.right - 1, field.bottom};
    // DrawNoPrefix shows "&" as itself, so the text needs no doubling as it does for the menu.
    paint::drawText(dc, Text(), text, paint::DrawVCenter | paint::DrawSingleLine | paint::DrawNoPrefix, *m_font,
                    !enabled ? GrayText : focused && m_listIndex >= 0 ? HighlightText : WindowText);
    if (focused)
        paint::focusRect(dc, field);
}

} // namespace plat::forms

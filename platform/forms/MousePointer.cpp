/*
 * Turns a pointer number or an icon picture into the cursor shown, and owns the cursor made from
 * the icon.
 */
#include "platform/forms/MousePointer.h"

#include "platform/forms/Screen.h"
#include "platform/win/Input.h"

namespace plat::forms {

MousePointerSetting::~MousePointerSetting()
{
    if (m_iconCursor)
        DestroyCursor(m_iconCursor);
}

void MousePointerSetting::setIcon(const PictureRef& icon)
{
    m_icon = icon;
    if (m_iconCursor)
        DestroyCursor(m_iconCursor);
    // Cleared so that an empty picture leaves no destroyed handle for applyCursor to show or the
    // destructor to destroy again.
    m_iconCursor = 0;
    if (icon && icon->Type() != PictureType::None)
        m_iconCursor = CreateCursor(icon->pixels(), icon->hotSpotX(), icon->hotSpotY());
}

bool MousePointerSetting::applyCursor() const
{
    const HCURSOR cursor = m_pointer == 99 ? m_iconCursor : cursorForPointer(m_pointer);
    if (!cursor)
        return false;
    SetCursor(cursor);
    return true;
}

} // namespace plat::forms

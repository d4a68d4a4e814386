#pragma once
// The MousePointer and MouseIcon of a windowed control: 0 leaves the
// window's class cursor, 99 shows the MouseIcon, any other number the
// runtime's pointer of that number (6 to 9: the four sizing arrows).

#include <cstdint>

#include "platform/forms/StdPicture.h"

namespace plat::forms {

class MousePointerSetting {
public:
    MousePointerSetting() = default;
    ~MousePointerSetting();
    MousePointerSetting(const MousePointerSetting&) = delete;
    MousePointerSetting& operator=(const MousePointerSetting&) = delete;

    int16_t pointer() const { return m_pointer; }
    void setPointer(int16_t pointer) { m_pointer = pointer; }
    const PictureRef& icon() const { return m_icon; }
    void setIcon(const PictureRef& icon);
    // For WM_SETCURSOR: shows the pointer's cursor; false when the window's
    // own cursor stays (pointer 0, or 99 without an icon).
    bool applyCursor() const;

private:
    int16_t m_pointer = 0;
    PictureRef m_icon;
    uint64_t m_iconCursor = 0;
};

} // namespace plat::forms

#pragma once
// The seven visual themes the library's controls share. Every control's
// Theme defaults to 2. For USForm, 0 and 1 are the bitmap themes (drawn from
// the library's bitmap resources) and every other value, also one outside
// the list, is a flat theme.

#include <cstdint>

namespace vellumark {

// The members' names as the type library gives them: "Office Blue",
// "Office Silver", "Windows 8", "Windows 8 Green", "Windows 8 Red",
// "Windows 8 Orange", "Windows 8 Black".
enum class ENUM_THEME : int32_t {
    Office_Blue = 0,
    Office_Silver = 1,
    Windows_8 = 2,
    Windows_8_Green = 3,
    Windows_8_Red = 4,
    Windows_8_Orange = 5,
    Windows_8_Black = 6,
};

} // namespace vellumark

#pragma once
// The runtime's numbers the program hands its controls, by name: mouse
// pointers, the tray balloon's kinds and the colours of list rows and
// labels (0x00BBGGRR).

#include <cstdint>

namespace vidlark {

namespace pointers {
enum Pointer : int16_t {
    Default = 0,
    Hourglass = 11,
    ArrowAndHourglass = 13,
    Hand = 99,
};
} // namespace pointers

// The tray balloon's icon (the tray control's ENUM_BALLON_ICONS).
namespace balloons {
enum Balloon : int32_t {
    Info = 1,
    Warning = 2,
    Error = 3,
};
} // namespace balloons

namespace colours {
enum Colour : int32_t {
    Black = 0,
    Red = 0x0000FF,
    Green = 0x008000,
};
} // namespace colours

} // namespace vidlark

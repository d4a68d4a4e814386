#pragma once
// The caption alignment the library's controls share (the button, the
// status bar's panels, the group box, the combo and list boxes).

#include <cstdint>

namespace vellumark {

enum ENUM_ALIGNMENTS : int32_t { ToLeftJustify = 0, OnCenter = 1, ToRightJustify = 2 };

} // namespace vellumark

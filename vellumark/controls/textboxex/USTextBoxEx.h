#pragma once
// The formatted text box without an inner button; it holds the error
// report's e-mail address. Everything but its class name and its event ids
// is the shared formatted box (FormattedTextBox): its button settings are
// kept and saved, never drawn.

#include "vellumark/controls/textbox/FormattedTextBox.h"

namespace vellumark {

// The ids under which the box raises its events; the six drag-and-drop ids
// are declared and never raised.
enum class USTextBoxExEvent : int32_t {
    Change = 1,
    Click = 2,
    DblClick = 3,
    KeyUp = 4,
    KeyDown = 5,
    KeyPress = 6,
    MouseMove = 7,
    MouseDown = 8,
    MouseUp = 9,
    OLECompleteDrag = 10,
    OLEDragDrop = 11,
    OLEDragOver = 12,
    OLEGiveFeedback = 13,
    OLESetData = 14,
    OLEStartDrag = 15,
};

class USTextBoxEx : public FormattedTextBox {
public:
    USTextBoxEx();

    static constexpr const char* ClassName = "Vellumark2013.USTextBoxEx";
};

} // namespace vellumark

#pragma once
// Text dragged between windows: the drag that a text box starts (OLEDrag,
// or a press on its selection with OLEDragMode 1) and text that another
// program drags in through the display. The window under the pointer hears
// WM_OLETEXTDRAG and answers the effect it takes. One drag at a time.

#include <functional>

#include <QString>

#include "platform/forms/DataObject.h"
#include "platform/win/Types.h"

namespace plat::forms {

class TextBox;

// The form runtime's own message: wParam the DragQueryState value of
// DropFiles.h (entered, over, left) or TextDropped; lParam the TextDragInfo.
constexpr UINT WM_OLETEXTDRAG = 0x0236;
constexpr int TextDropped = 3;

struct TextDragInfo {
    DataObject* data = nullptr;
    POINT client{};       // the receiver's client pixels
    int16_t shift = 0;
    int16_t button = 1;   // the left button drags
    int32_t allowed = 3;  // copy and move
    TextBox* source = nullptr; // null: another program
    bool movedInSource = false; // the source box moved the text itself
};

// The effect a target takes from what it would (`wanted`) and what the
// source allows: move unless Ctrl asks for a copy.
int32_t chooseDropEffect(int32_t wanted, int32_t allowed, int16_t shift);

// Delivery to the window at the screen point. Over: leave to the window the
// drag was over before when it moved on, then entered or over. Drop: the
// drag ends there; `info.movedInSource` tells the source what happened.
int32_t textDragOver(POINT screenPoint, TextDragInfo& info);
void textDragLeave();
int32_t textDrop(POINT screenPoint, TextDragInfo& info);

// Hands the display the form runtime's receiver of text from other
// programs (done once, by the first text box).
void installTextDragReceiver();

// The drag the program runs now (null when none): text the display brings
// back from such a drag belongs to it.
struct TextDragSession {
    DataObject data;
    TextBox* source = nullptr;
    int32_t allowed = 3;
    bool movedInSource = false;
    // The source's OLEGiveFeedback after each answer of a target.
    std::function<void(int32_t effect)> feedback;
};
TextDragSession* currentTextDrag();
void setCurrentTextDrag(TextDragSession* session);

} // namespace plat::forms

#pragma once
// The message box's procedures on its window: the button arrangement, the
// show routine's dressing and sizing steps (everything before the modal
// show), the key search and the button press.

#include <cstdint>

#include <QString>

#include "vellumark/dialogs/IMsgBoxWindow.h"
#include "vellumark/util/VL.h"

namespace vellumark::dialogs {

// Captions, places, visibility and tab order of the buttons, then the icon
// and the sound, for a window already at its final size.
void ArrangeButtons(IMsgBoxWindow& window, int32_t Buttons);

// Steps 1 to 18 of the show routine: theme or caller colours, fonts, the
// prompt in its label, the window's size from the label, title, icon,
// translucency, gradient and fading, ArrangeButtons and the closing
// interval. `markupWindow`: the window of USMsgBoxEx, which sends a prompt
// holding "<" to its markup label. Returns the label the prompt went to.
PromptLabel DressMessageBox(IMsgBoxWindow& window, bool markupWindow, const QString& Prompt, const USMsgBoxOptions& options);

// The index of the visible button whose key (the letter behind its leading
// "&") is `KeyCode`, or -1.
int PressButtonByKey(const IMsgBoxWindow& window, int KeyCode);

// The result a press of the button gives (0 for a caption of none of the
// seven); `current` stays for such a caption.
int32_t ResultOfPress(const IMsgBoxWindow& window, int index, int32_t current);

// A markup prompt as the text it shows: line breaks for "<br>", the other
// tags ("<b>", "<strong>", "<i>", "<u>", "<s>", "<c=...>" and their ends)
// removed.
QString PromptAsText(const QString& prompt);

// Whether the box is a one-button box, which Esc may close.
bool IsOneButtonBox(const IMsgBoxWindow& window);

} // namespace vellumark::dialogs

#pragma once
// The message box every window of these services shows: VL.USMsgBoxEx with
// the house look (theme 2, the house colours, Esc closes, sound on, no
// closing by itself), a prompt in the caption markup and the program's
// title unless another is given.

#include <cstdint>

#include <QString>

namespace vidlark {

// Buttons: 36 question (Yes, No), 48 exclamation (OK), 64 information (OK).
// The code of the button pressed (1 OK, 6 Yes, 7 No); 0 when none was.
int32_t MensagemCasa(const QString& Prompt, int32_t Buttons, const QString& Titulo = QString());

// Outside text made literal for a markup prompt.
QString TextoLiteral(const QString& Texto);

} // namespace vidlark

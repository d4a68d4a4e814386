#pragma once
// A Qt dialog run modally on the program's own message loop, not on Qt's:
// while it is open the program's timers, posted messages, tasks and works
// go on (a transfer keeps writing, a second copy's hand-over is answered),
// as under the program's own boxes.

#include "platform/win/Types.h"

class QDialog;

namespace plat {

// Shows the dialog modal to the whole application, kept above the Qt window
// of `topLevel` (0: none), and runs the loop until it is finished; returns
// its result. The session's end (EndSignals.h: the loop ends) and WM_QUIT
// end it as rejected.
int runQtDialog(QDialog& dialog, HWND topLevel);

} // namespace plat

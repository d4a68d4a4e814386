#pragma once
// The main window and the shared add dialog as the rest of the program
// reaches them (services/ProgramWindows.h): the splash opens the main
// window through it, the error handler saves the list through it, and the
// short-address window hands its address to the shared add dialog.

#include <QString>

namespace vidlark {

// Registers the main window (made at its first Show, opening the list the
// command line names), the program's shared add dialog, and the windows
// of the media folder that the ribbon opens (ToolWindows), each handed the
// main window (IMediaHost) by its constructor.
void RegistrarJanelaPrincipal(const QString& linhaComando);

} // namespace vidlark

#pragma once
// The main window as the start-up makes it and hands it to the services'
// windows (services/ProgramWindows.h): the splash opens it, and the error
// handler saves the list through it.

#include <functional>
#include <memory>

#include <QString>

#include "vidlark/mainwindow/MainWindowLifecycle.h"

namespace vidlark {

class IMainWindow;

// Makes the main window (made at its first Show, opening the list the
// command line names) with the program's shared add dialog and the
// short-address window, which hands its address to that dialog; registers
// the main window's dialogs and the windows of the media folder that the
// ribbon opens (ToolWindows), each handed the main window (IMediaHost) by
// its constructor. Returns the main window for the services' windows.
std::shared_ptr<IMainWindow> RegistrarJanelaPrincipal(const QString& linhaComando);

// A later start of the program handed over its list file (an absolute path;
// empty: none). Once the main window is up with its list read (at once, or
// when it comes up) the window comes forward and adds the list's rows
// (ImportarListaDeOutraCopia), through the message loop; `resposta` then
// hears whether they came in. A session that ends first leaves them out,
// and `resposta` hears that too, so that the later start says so.
void AtenderOutraCopia(IMainWindow* principal, const QString& lista, std::function<void(RespostaListaEntregue)> resposta);

// The session ends (SIGTERM, SIGINT, SIGHUP): the main window's work stops,
// its list is written and it closes, refusing nothing (EncerrarSessao); the
// program's children end and every window closes; the main window does
// not open any more. `principal` may be null (no screen).
void EncerrarPorSinal(IMainWindow* principal);

} // namespace vidlark

#pragma once
// The download list's context menu: its entries, their separators and the
// greying of each come from the command table (CommandTable.h) and the
// state of the selected row and the queue, so that the menu is built from
// a state and tested without a window. The window shows it and carries the
// choice out in MainWindowCommands::ShowMenuPop.

#include <cstdint>

#include <QStringList>

#include "vidlark/mainwindow/CommandTable.h"

namespace vidlark {

class MainWindowCore;

// The state of the list and the queue now, for the grid's current row.
EstadoMenuLista EstadoMenu(MainWindowCore& core);
// The entries 1 to TotalEntradasMenu() as MostrarMenu takes them
// ("caption|TEXTO", "caption|DESABILITADO" or "|SEPARADOR").
QStringList EntradasMenuLista(const EstadoMenuLista& estado);
// The entry is a command that may be chosen in that state.
bool EntradaHabilitada(const EstadoMenuLista& estado, int32_t numero);

} // namespace vidlark

#pragma once
// The main window's own dialogs as the ribbon, the list's context menu and
// the tips reach them (ToolWindows): add several, supported sites, the
// history and about. One instance of each at a time: while one is loaded,
// opening it again does nothing; once closed, the next opening loads it
// afresh.
//
// The dialogs that work on the main window reach it through the accessor
// the program's start-up hands them by their constructors.

#include <functional>

namespace vidlark {

class FrmPrincipal;

// The main window now (null: none).
using AcessoPrincipal = std::function<FrmPrincipal*()>;

void RegistrarDialogos(const AcessoPrincipal& principal);

} // namespace vidlark

#pragma once
// The main window's own dialogs as the ribbon, the list's context menu and
// the tips reach them (ToolWindows): add several, supported sites, the
// history and about. One instance of each at a time: while one is loaded,
// opening it again does nothing; once closed, the next opening loads it
// afresh.

namespace vidlark {

void RegistrarDialogos();

} // namespace vidlark

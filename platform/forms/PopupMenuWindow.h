#pragma once
// The window of a popup menu on a real display: the visible entries of a
// menu in a list drawn by the runtime, chosen with the mouse or the keys
// (arrows, Enter, access keys; Esc or a click elsewhere closes it). Runs a
// modal loop and returns the chosen entry (null: none). Entries with
// entries of their own open nothing (no cascading menus).

#include <cstdint>

namespace plat::forms {

class Menu;

Menu* runPopupMenu(Menu* menu, uint64_t owner, int screenX, int screenY);

// EndMenu: closes every popup menu window that is open (choosing nothing);
// false when none was.
bool EndMenu();

} // namespace plat::forms

#pragma once
// The window of a popup menu on a real display: the visible entries of a
// menu in a list drawn by the runtime, chosen with the mouse or the keys
// (arrows, Enter, access keys; Esc or a click elsewhere closes it). Runs a
// modal loop and returns the chosen entry (null: none). Entries with
// entries of their own open nothing (no cascading menus).
//
// The menu opens at the screen point, or upward or leftward from it where
// it would leave the screen, as desktop menus do; it lies on the screen.
// The session's end (EndSignals.h: the loop ends) closes it, choosing
// nothing.

#include <cstdint>
#include <vector>

#include <QString>

namespace plat::forms {

class Menu;

Menu* runPopupMenu(Menu* menu, uint64_t owner, int screenX, int screenY);

// One entry of a popup menu that is not a form's menu.
struct PopupMenuEntry {
    QString caption; // "&" marks the access key
    bool enabled = true;
    bool checked = false;
    bool separator = false;
};
// The same window for a list of entries: the index of the chosen entry, -1
// when none was chosen.
int runPopupMenu(const std::vector<PopupMenuEntry>& entries, uint64_t owner, int screenX, int screenY);

// EndMenu: closes every popup menu window that is open (choosing nothing);
// false when none was.
bool EndMenu();

} // namespace plat::forms

#pragma once
// A popup menu made in code from a list of entries, for any owner window,
// at a screen position: the entry chosen comes back as its number.
//
// On the headless display nobody can choose: the answer is taken from the
// popup-menu answers of Menu.h (queuePopupMenuAnswer), given as the entry's
// text, with or without its "&" (any case; empty: the menu is dismissed).
// Without an answer the menu closes at once, choosing nothing. Every menu
// shown is recorded with its entries.

#include <cstdint>
#include <vector>

#include <QString>

namespace plat::forms {

struct PopupMenuItem {
    int number = 0;       // what choosing the entry returns
    QString text;         // "&" marks the access key
    bool grayed = false;  // shown, but cannot be chosen
    bool separator = false;
    bool checked = false; // shown with a check mark
};

// The number of the chosen entry, 0 when the menu was dismissed.
int showPopupMenu(const std::vector<PopupMenuItem>& items, uint64_t owner, int screenX, int screenY);

struct PopupMenuListRequest {
    uint64_t owner = 0;
    int x = 0;
    int y = 0;
    std::vector<PopupMenuItem> items;
};
// The menus shown, in order.
std::vector<PopupMenuListRequest> popupMenuListRequests();
void clearPopupMenuListRequests();

} // namespace plat::forms

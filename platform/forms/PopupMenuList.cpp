/*
 * Shows a list of entries as a popup menu and turns the choice back into the entry's number. Each
 * call is first recorded, then settled by a queued answer, by the headless display or by the real
 * popup window, in that order. The record grows until it is cleared.
 */
#include "platform/forms/PopupMenuList.h"

#include "platform/display/HeadlessDisplay.h"
#include "platform/forms/Control.h"
#include "platform/forms/Menu.h"
#include "platform/forms/PopupMenuWindow.h"
#include "platform/win/DisplayBackend.h"

namespace plat::forms {

namespace {

std::vector<PopupMenuListRequest> g_requests_PopupMenuList;

bool choosable(const PopupMenuItem& item)
{
    return !item.grayed && !item.separator;
}

} // namespace

int showPopupMenu(const std::vector<PopupMenuItem>& items, uint64_t owner, int screenX, int screenY)
{
    g_requests_PopupMenuList.push_back({owner, screenX, screenY, items});
    QString answer;
    // A queued answer wins on a real display too: "copy" picks the first choosable "&Copy", and a
    // grayed match is passed over.
    if (takePopupMenuAnswer(&answer)) {
        const QString wanted = captionWithoutPrefix(answer);
        for (const PopupMenuItem& item : items) {
            if (choosable(item) && !wanted.isEmpty()
                && captionWithoutPrefix(item.text).compare(wanted, Qt::CaseInsensitive) == 0)
                return item.number;
        }
        return 0;
    }
    if (dynamic_cast<HeadlessDisplay*>(CurrentDisplayBackend()))
        return 0;
    std::vector<PopupMenuEntry> entries;
    entries.reserve(items.size());
    // One entry per item, separators included, so the index that comes back fits `items`.
    for (const PopupMenuItem& item : items)
        entries.push_back({item.text, !item.grayed, item.checked, item.separator});
    const int chosen = runPopupMenu(entries, owner, screenX, screenY);
    if (chosen < 0 || chosen >= static_cast<int>(items.size()))
        return 0;
    return items[static_cast<size_t>(chosen)].number;
}

std::vector<PopupMenuListRequest> popupMenuListRequests()
{
    return g_requests_PopupMenuList;
}

void clearPopupMenuListRequests()
{
    g_requests_PopupMenuList.clear();
}

} // namespace plat::forms

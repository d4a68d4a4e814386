/*
 * Keeps image lists in one process-wide table from handle to list, and draws or hands out their
 * pictures through the icon functions. A call first turns its handle into a shared pointer under
 * the table's lock, then works on the list with the lock released. A list therefore outlives its
 * removal from the table while a call still holds it. The lock does not cover the icons inside a
 * list, so changes to the same list have to be ordered by the callers.
 */
#include "platform/gdi/ImageList.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

struct List {
    int cx = 0;
    int cy = 0;
    std::vector<HICON> icons; // the list's own copies
};

struct Lists {
    std::mutex lock;
    std::unordered_map<HIMAGELIST, std::shared_ptr<List>> byHandle;
    HIMAGELIST next = 0x7100000;
};

// Allocated once and not freed, so the table can still be used while static objects are being
// destroyed at exit.
Lists& lists()
{
    static Lists* l = new Lists;
    return *l;
}

std::shared_ptr<List> findList(HIMAGELIST h)
{
    Lists& l = lists();
    std::lock_guard guard(l.lock);
    const auto it = l.byHandle.find(h);
    return it == l.byHandle.end() ? nullptr : it->second;
}

bool validIndex(const List& list, int index) { return index >= 0 && static_cast<size_t>(index) < list.icons.size(); }

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, unsigned, int, int)
{
    if (cx < 1 || cy < 1)
        return 0;
    auto list = std::make_shared<List>();
    list->cx = cx;
    list->cy = cy;
    Lists& l = lists();
    std::lock_guard guard(l.lock);
    // Counting up before use makes the first handle 0x7100001, and 0 stays free to mean failure.
    const HIMAGELIST h = ++l.next;
    l.byHandle[h] = list;
    return h;
}

bool ImageList_Destroy(HIMAGELIST h)
{
    std::shared_ptr<List> list;
    {
        Lists& l = lists();
        std::lock_guard guard(l.lock);
        const auto it = l.byHandle.find(h);
        if (it == l.byHandle.end())
            return false;
        list = it->second;
        l.byHandle.erase(it);
    }
    // The entry is already out of the table, so new lookups fail, and the icons are destroyed
    // without holding the lock.
    for (HICON icon : list->icons)
        DestroyIcon(icon);
    return true;
}

int ImageList_ReplaceIcon(HIMAGELIST h, int index, HICON icon)
{
    auto list = findList(h);
    if (!list || (index != -1 && !validIndex(*list, index)))
        return -1;
    // Copied before the old icon is destroyed: a bad handle leaves the list as it was, and the
    // list's own icon at `index` may be passed in.
    const HICON copy = CopyIcon(icon);
    if (!copy)
        return -1;
    if (index == -1) {
        list->icons.push_back(copy);
        return static_cast<int>(list->icons.size()) - 1;
    }
    DestroyIcon(list->icons[index]);
    list->icons[index] = copy;
    return index;
}

int ImageList_GetImageCount(HIMAGELIST h)
{
    auto list = findList(h);
    return list ? static_cast<int>(list->icons.size()) : 0;
}

bool ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy)
{
    auto list = findList(h);
    if (!list || !cx || !cy)
        return false;
    *cx = list->cx;
    *cy = list->cy;
    return true;
}

// With 16 x 16 pictures, index 2 gives (32, 0) to (48, 16).
bool ImageList_GetImageRect(HIMAGELIST h, int index, RECT* rect)
{
    auto list = findList(h);
    if (!list || !rect || !validIndex(*list, index))
        return false;
    *rect = RECT{index * list->cx, 0, (index + 1) * list->cx, list->cy};
    return true;
}

bool ImageList_Draw(HIMAGELIST h, int index, HDC dc, int x, int y, unsigned)
{
    auto list = findList(h);
    if (!list || !validIndex(*list, index))
        return false;
    return DrawIconEx(dc, x, y, list->icons[index], list->cx, list->cy, 0, 0, DI_NORMAL);
}

HICON ImageList_GetIcon(HIMAGELIST h, int index, unsigned)
{
    auto list = findList(h);
    if (!list || !validIndex(*list, index))
        return 0;
    return CopyIcon(list->icons[index]);
}

} // namespace plat

/*
 * Hands file names to windows through numbered entries in a table, whose handle travels in the
 * message's wParam. A drop is posted, so its entry stays until the receiver calls DragFinish. A
 * drag message is sent, so its entry is gone once the window has answered. g_dragOver remembers
 * which window last heard of the drag, and that is how entering, moving over and leaving are told
 * apart.
 */
#include "platform/win/DropFiles.h"

#include <map>

#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

namespace {

struct Drop {
    QStringList files;
    POINT point;
    int state = -1; // a drag's state; -1 for a drop
};

std::map<HDROP, Drop>& drops()
{
    static std::map<HDROP, Drop> d;
    return d;
}

// Counts up for drops and drags alike, so a handle that was freed finds no entry instead of
// someone else's files.
HDROP g_nextDrop = 0x30000;

// The window a drag is over, with what it last heard.
struct DragOver {
    HWND window = 0;
    QStringList files;
    POINT point{};
} g_dragOver;

// Sends one WM_DRAGFILES; the window's effect.
int sendDrag(HWND window, const QStringList& files, POINT client, int state)
{
    const HDROP drag = g_nextDrop++;
    drops()[drag] = {files, client, state};
    const LRESULT effect = SendMessage(window, WM_DRAGFILES, drag, 0);
    drops().erase(drag);
    return state == DragStateLeave ? 0 : static_cast<int>(effect);
}

} // namespace

void DragAcceptFiles(HWND hwnd, bool accept)
{
    const LONG_PTR ex = GetWindowLongPtr(hwnd, GWL_EXSTYLE);
    if (IsWindow(hwnd))
        SetWindowLongPtr(hwnd, GWL_EXSTYLE, accept ? (ex | WS_EX_ACCEPTFILES) : (ex & ~static_cast<LONG_PTR>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFile(HDROP drop, UINT index, QString* file)
{
    const auto it = drops().find(drop);
    if (it == drops().end())
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(it->second.files.size());
    // With three files the valid indexes are 0 to 2; 3 returns 0 here and never reaches at().
    if (index >= static_cast<UINT>(it->second.files.size()))
        return 0;
    const QString& name = it->second.files.at(static_cast<qsizetype>(index));
    if (file)
        *file = name;
    return static_cast<UINT>(name.size());
}

bool DragQueryPoint(HDROP drop, POINT* point)
{
    const auto it = drops().find(drop);
    if (it == drops().end() || !point)
        return false;
    *point = it->second.point;
    return true;
}

void DragFinish(HDROP drop) { drops().erase(drop); }

int DragQueryState(HDROP drop)
{
    const auto it = drops().find(drop);
    return it == drops().end() ? -1 : it->second.state;
}

HWND DropTargetAt(POINT screenPoint)
{
    // Climbs from child to parent and stops at a top-level window. The first window that accepts
    // files decides: if it is disabled the answer is 0, and its ancestors are not tried.
    for (HWND h = WindowFromPoint(screenPoint); h; h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : 0)
        if (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            return IsWindowEnabled(h) ? h : 0;
    return 0;
}

bool DeliverFileDrop(POINT screenPoint, const QStringList& files)
{
    // Forgotten before the target is known, so even a drop that nobody takes sends no leave.
    g_dragOver = {};
    const HWND target = DropTargetAt(screenPoint);
    if (!target || files.isEmpty())
        return false;
    POINT client = screenPoint;
    ScreenToClient(target, &client);
    const HDROP drop = g_nextDrop++;
    drops()[drop] = {files, client};
    if (!PostMessage(target, WM_DROPFILES, drop, 0)) {
        // Without the message no receiver would ever free the entry.
        drops().erase(drop);
        return false;
    }
    return true;
}

int DeliverFileDragOver(POINT screenPoint, const QStringList& files)
{
    const HWND target = files.isEmpty() ? 0 : DropTargetAt(screenPoint);
    // The leave also clears g_dragOver, so the new target then counts as entered.
    if (target != g_dragOver.window)
        DeliverFileDragLeave();
    if (!target)
        return 0;
    POINT client = screenPoint;
    ScreenToClient(target, &client);
    const bool entering = g_dragOver.window != target;
    g_dragOver = {target, files, client};
    return sendDrag(target, files, client, entering ? DragStateEnter : DragStateOver);
}

void DeliverFileDragLeave()
{
    // Copied and cleared before the send, so a handler that gets back here finds no window to tell
    // twice.
    const DragOver left = g_dragOver;
    g_dragOver = {};
    if (left.window && IsWindow(left.window))
        sendDrag(left.window, left.files, left.point, DragStateLeave);
}

} // namespace plat

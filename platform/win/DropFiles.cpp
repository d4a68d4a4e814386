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
};

std::map<HDROP, Drop>& drops()
{
    static std::map<HDROP, Drop> d;
    return d;
}

HDROP g_nextDrop = 0x30000;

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

HWND DropTargetAt(POINT screenPoint)
{
    for (HWND h = WindowFromPoint(screenPoint); h; h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : 0)
        if (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)
            return IsWindowEnabled(h) ? h : 0;
    return 0;
}

bool DeliverFileDrop(POINT screenPoint, const QStringList& files)
{
    const HWND target = DropTargetAt(screenPoint);
    if (!target || files.isEmpty())
        return false;
    POINT client = screenPoint;
    ScreenToClient(target, &client);
    const HDROP drop = g_nextDrop++;
    drops()[drop] = {files, client};
    if (!PostMessage(target, WM_DROPFILES, drop, 0)) {
        drops().erase(drop);
        return false;
    }
    return true;
}

} // namespace plat

#pragma once
// Files dropped on a window: WM_DROPFILES carries a drop handle in wParam;
// the receiver reads the names with DragQueryFile and frees the handle with
// DragFinish. Only windows with WS_EX_ACCEPTFILES (DragAcceptFiles) take drops.

#include <QStringList>

#include "platform/win/Types.h"

namespace plat {

using HDROP = std::uint64_t;

void DragAcceptFiles(HWND hwnd, bool accept);
// index 0xFFFFFFFF: the number of files. Otherwise the length of the name
// of file `index` (stored in `file` when given); 0 for a bad handle or index.
UINT DragQueryFile(HDROP drop, UINT index, QString* file);
// The drop point in the client coordinates of the receiving window.
bool DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);

// Files dragged over a window that takes drops: the layer sends it
// WM_DRAGFILES with a drop handle (names and point as for a drop) whose
// DragQueryState is 0 as the drag enters the window, 2 as it moves over it
// and 1 as it leaves (then the point is the last one over it). The window
// answers the drop effect it would take: 0 none, 1 copy, 2 move. The handle
// is the layer's and goes when the message returns.
constexpr int DragStateEnter = 0;
constexpr int DragStateLeave = 1;
constexpr int DragStateOver = 2;
// -1 for a handle that is no drag.
int DragQueryState(HDROP drop);

// For displays: the window that would take files dropped at the screen
// point (the window there or its nearest ancestor accepting files), or 0.
HWND DropTargetAt(POINT screenPoint);
// Posts WM_DROPFILES to that window. False when no window takes them. The
// window the drag was over hears no leave: the drop ends the drag.
bool DeliverFileDrop(POINT screenPoint, const QStringList& files);
// Files dragged to the screen point: the window that would take them hears
// WM_DRAGFILES (entered or over), the one the drag leaves for it hears the
// leave first. Returns the window's effect (0 where no window takes files).
int DeliverFileDragOver(POINT screenPoint, const QStringList& files);
// The drag left every window of the program, or was given up.
void DeliverFileDragLeave();

} // namespace plat

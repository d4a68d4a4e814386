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

// For displays: the window that would take files dropped at the screen
// point (the window there or its nearest ancestor accepting files), or 0.
HWND DropTargetAt(POINT screenPoint);
// Posts WM_DROPFILES to that window. False when no window takes them.
bool DeliverFileDrop(POINT screenPoint, const QStringList& files);

} // namespace plat

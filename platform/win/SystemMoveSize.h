#pragma once
// Window states and the system move/size loop: WM_SYSCOMMAND (SC_MINIMIZE,
// SC_MAXIMIZE, SC_RESTORE, SC_CLOSE) and WM_NCLBUTTONDOWN with HTCAPTION or
// a border code, as DefWindowProc handles them, and the entry points through
// which a display reports what the desktop did to a top-level window.
//
// The move/size loop is modal, as on the system: WM_ENTERSIZEMOVE, then per
// pointer move WM_MOVING or WM_SIZING (the handler may change the proposed
// rectangle) and the move itself, until the left button is released (the
// release is not delivered to the window), then WM_EXITSIZEMOVE. A display
// that moves windows itself (the qt display under a window manager) takes the
// loop over instead. The loop does not start unless the left button is down.

#include "platform/win/Input.h"
#include "platform/win/Types.h"

namespace plat {

// The desktop moved or resized a top-level window (screen coordinates).
void DeliverWindowRect(HWND topLevel, const RECT& rect);
// The desktop's close button: WM_SYSCOMMAND SC_CLOSE.
void DeliverCloseRequest(HWND topLevel);
// The desktop minimised, maximised or restored the window (an SC_* code).
void DeliverWindowState(HWND topLevel, WPARAM systemCommand);

// Whether a move/size loop runs now.
bool IsInMoveSizeLoop();

namespace detail {
LRESULT defaultSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
LRESULT defaultNcLButtonDown(HWND hwnd, WPARAM hitTest, LPARAM lParam);
// Input hooks: true when the running loop consumed the event.
bool moveSizeMouseMove(POINT screenPoint);
bool moveSizeMouseButton(MouseButton button, bool down);
void resetMoveSizeForTesting();
} // namespace detail

} // namespace plat

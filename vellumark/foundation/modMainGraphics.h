#pragma once
// modMain's drawing and system helpers: text drawing for every control, the
// fixed facts about the system, window translucency and the mouse-leave
// request. None of them throws; failures give 0, False or nothing.

#include <cstdint>

#include <QString>

#include "platform/gdi/Gdi.h"
#include "platform/win/Types.h"

namespace vellumark::modMain {

// The library's start-up routine: probes the system facts once.
void Main();
// The system is of the NT family (always, here).
bool IsNT();
// The system is older than version 6.1 (never, here). Valid after Main.
bool IsVistaOrOlder();

// DrawText in Unicode: the text's UTF-16 characters with Count, Rect and
// Format unchanged. A null text draws nothing and gives 0.
int32_t DrawTextCompat(plat::HDC hDC, const QString& Text, int32_t Count, plat::RECT* Rect, int32_t Format);

// Makes a top-level window translucent (255 opaque): adds WS_EX_LAYERED to
// the window's extended style and sets the opacity.
void SetWindowAlpha(plat::HWND Window, uint8_t Alpha);

// True when the named library exports the named function: the window
// layer's "User32" and "Comctl32" mouse tracking, and "gdiplus" while the
// GDI+ stand-in is switched on. Module names ignore case and ".dll".
bool ApiFunctionExists(const QString& ProcName, const QString& ModuleName);

// Asks for one WM_MOUSELEAVE when the mouse leaves the window.
void TrackMouseLeave(plat::HWND hWnd);

} // namespace vellumark::modMain

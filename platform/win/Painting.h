#pragma once
// Painting: every window has an update region (client coordinates). When it
// is not empty the loop delivers WM_PAINT, after the posted messages and
// timers. A window draws with BeginPaint / EndPaint into its top-level
// window's surface; the GDI layer wraps a PaintTarget in a device context.
//
// WM_SETREDRAW FALSE (DefWindowProc) stops a window collecting invalid
// areas until WM_SETREDRAW TRUE; the caller then invalidates what changed.
//
// Invalidating a window invalidates the visible children it covers too, and
// paints go to a parent before its children and to lower siblings before
// higher ones. A window never draws over its visible child windows (every
// window clips its children; a WS_EX_TRANSPARENT child is see-through), nor,
// with WS_CLIPSIBLINGS, over the siblings above it: a child that painted at
// once (UpdateWindow) keeps its drawing when its parent's paint comes later.

#include <cstdint>

#include "platform/gdi/Surface.h"
#include "platform/win/Types.h"
#include "platform/gdi/Region.h"
#include "platform/win/RegionOps.h"

namespace plat {


// Where a window draws: its top-level window's surface, the surface
// position of the window's client (0, 0), and the part of the window it may
// draw on in surface coordinates (visible, less its children and covering
// siblings; within the update region while painting).
struct PaintTarget {
    Surface* surface = nullptr;
    POINT origin;
    Region clip;
};

// The largest side, in pixels, of a surface the layer makes for a window: a
// bigger top-level window gets an empty surface and draws nowhere, as it does
// when memory runs out.
constexpr int MaxSurfaceSide = 16384;
// A surface of the size filled with `fill`; empty when a side is beyond
// MaxSurfaceSide or the memory cannot be had.
Surface makeCappedSurface(int width, int height, std::uint32_t fill = 0);
// The most pixels of a drawing surface's persistent image: as many as the
// largest window surface holds, in any shape, since an image is never shown
// whole but only where its window lies in one (a strip far wider than its
// form, as a long row of buttons makes, keeps its drawing).
constexpr std::int64_t MaxImagePixels = std::int64_t(MaxSurfaceSide) * MaxSurfaceSide;
// The same for a persistent image: empty beyond MaxImagePixels.
Surface makeCappedImage(int width, int height, std::uint32_t fill = 0);

// The target for drawing into the window's visible client area outside of
// WM_PAINT (GetDC). surface is null for a stale or hidden window.
PaintTarget GetWindowPaintTarget(HWND hwnd);
// The same for the whole window, its scroll-bar strips included; origin is
// the window's top-left corner.
PaintTarget GetWindowFrameTarget(HWND hwnd);
// The top-level window's surface, null for a stale handle or a child.
Surface* GetWindowSurface(HWND topLevel);
// Tells the display that part of a top-level surface was drawn outside of
// WM_PAINT (the drawing of a PaintTarget from GetWindowPaintTarget).
void MarkSurfaceDirty(HWND hwnd, const RECT& clientRect);

struct PAINTSTRUCT {
    RECT rcPaint;          // bounds of the update region, client coordinates
    bool fErase = false;   // WM_ERASEBKGND was not handled (returned 0)
    Region region;   // the update region, client coordinates
    PaintTarget target;    // clipped to the update region
};

// Takes the update region: sends WM_ERASEBKGND when an erase is pending
// (wParam 0: handlers draw through GetWindowPaintTarget), validates the
// window and gives what to paint. EndPaint hands the drawn part to the display.
bool BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// rect null: the whole client area. `erase`: WM_ERASEBKGND before WM_PAINT.
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool InvalidateRgn(HWND hwnd, const Region* region, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
// Bounds of the update region (false when it is empty).
bool GetUpdateRect(HWND hwnd, RECT* rect);
bool GetUpdateRgn(HWND hwnd, Region* region);
// Sends WM_PAINT at once to the window and then its children while their
// update regions are not empty.
bool UpdateWindow(HWND hwnd);

// RedrawWindow flags.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Invalidates (or validates) the rectangle, the region or the whole client
// area, then paints at once with RDW_UPDATENOW / RDW_ERASENOW.
bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags);

// While a window is locked it and its children are not painted; unlocking
// (0) repaints it whole. One window at a time: false when another is locked.
bool LockWindowUpdate(HWND hwnd);

// Window regions (window coordinates): the window's shape for drawing and
// hit testing; null removes it. The window keeps its own copy.
bool SetWindowRgn(HWND hwnd, const Region* region, bool redraw);
// False when the window has no region.
bool GetWindowRgn(HWND hwnd, Region* region);
// The part of the window that takes the pointer where it differs from its
// shape (window coordinates; null: the shape): a window shaped to let its
// container show through between its strokes may still take a press there.
bool SetWindowHitRgn(HWND hwnd, const Region* region);

} // namespace plat

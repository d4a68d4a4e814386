/*
 * Hands out DCs that keep a window handle rather than a surface: the callback from windowSource
 * looks the window up and gives surface, origin and clip as they are then. BeginPaintDC narrows
 * that clip to the update region.
 */
#include "platform/gdi/window/WindowDC.h"

#include "platform/win/Window.h"

namespace plat {

namespace {

// Where the window's client area is now, limited to `within` (client
// coordinates) when given.
SurfaceSource windowSource(HWND hwnd, std::optional<Region> within)
{
    return [hwnd, within](Surface** surface, POINT* origin, std::optional<Region>* visible) {
        const PaintTarget t = GetWindowPaintTarget(hwnd);
        if (!t.surface)
            return false;
        *surface = t.surface;
        *origin = t.origin;
        Region clip = t.clip;
        if (within) {
            // The clip is in surface coordinates, so a copy of the region is shifted by the origin
            // before the two are intersected; `within` itself stays unshifted for the next lookup.
            Region w = *within;
            w.offset(t.origin.x, t.origin.y);
            clip = Region::combine(clip, w, RegionOp::And);
        }
        *visible = std::move(clip);
        return true;
    };
}

} // namespace

HDC GetDC(HWND hwnd)
{
    if (hwnd == 0)
        return GetScreenDC();
    if (!IsWindow(hwnd))
        return 0;
    return CreateSourcedSurfaceDC(windowSource(hwnd, std::nullopt));
}

HDC GetWindowDC(HWND hwnd)
{
    return GetDC(hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    if (dc == 0)
        return 0;
    if (hwnd == 0)
        return dc == GetScreenDC() ? 1 : 0;
    RECT client;
    // The whole client area counts as changed. When its size can't be had, the DC is still freed.
    if (GetClientRect(hwnd, &client))
        MarkSurfaceDirty(hwnd, client);
    return DeleteDC(dc) ? 1 : 0;
}

HDC BeginPaintDC(HWND hwnd, PAINTSTRUCT* paint)
{
    if (!paint || !BeginPaint(hwnd, paint))
        return 0;
    return CreateSourcedSurfaceDC(windowSource(hwnd, paint->region));
}

bool EndPaintDC(HWND hwnd, const PAINTSTRUCT* paint, HDC dc)
{
    if (dc)
        DeleteDC(dc);
    return EndPaint(hwnd, paint);
}

} // namespace plat

#include "platform/win/Painting.h"

#include <new>

#include "platform/win/Window.h"
#include "platform/win/WindowTable.h"

namespace plat {

using namespace detail;

namespace {

// The window LockWindowUpdate holds: it and its children are not painted.
HWND g_locked = 0;

bool lockedOut(HWND hwnd) { return g_locked && (hwnd == g_locked || IsChild(g_locked, hwnd)); }

// Adds the area (client coordinates) to the window's update region and to
// the visible children it covers.
void invalidate(HWND hwnd, const Region& area, bool erase)
{
    WindowData* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || w->redrawOff || area.isEmpty())
        return;
    Region clipped = area;
    regionIntersect(clipped, clientRectOf(*w));
    if ((w->style & (WS_VSCROLL | WS_HSCROLL)) && regionArea(clipped) != regionArea(area)) {
        // Part of the scroll-bar strips is shown again: the layer draws them.
        drawScrollBars(hwnd);
        w = find(hwnd);
        if (!w)
            return;
    }
    if (clipped.isEmpty())
        return;
    regionUnite(w->updateRegion, clipped);
    w->eraseNeeded = w->eraseNeeded || erase;
    ++w->paintGeneration;
    for (HWND child : std::vector<HWND>(w->children)) {
        WindowData* c = find(child);
        if (!c || !(c->style & WS_VISIBLE) || !clipped.intersects(c->rect))
            continue;
        Region inner = clipped;
        regionIntersect(inner, c->rect);
        inner.offset(-c->rect.left, -c->rect.top);
        invalidate(child, inner, erase);
    }
}

// A shown window whose update area is one rectangle that already holds
// `area` (clipped to its client), with no shown child under it: invalidating
// it again changes nothing but the erase request and the paint generation.
// (A control invalidated again and again before it paints.)
bool alreadyInvalid(const WindowData& w, const RECT& area)
{
    if (!(w.style & WS_VISIBLE) || w.redrawOff || (w.style & (WS_VSCROLL | WS_HSCROLL)) || w.updateRegion.kind() != RegionKind::Simple)
        return false;
    const RECT held = w.updateRegion.bounds(), client = clientRectOf(w);
    const RECT wanted{std::max(area.left, client.left), std::max(area.top, client.top), std::min(area.right, client.right),
                      std::min(area.bottom, client.bottom)};
    if (wanted.left >= wanted.right || wanted.top >= wanted.bottom || held.left > wanted.left || held.top > wanted.top || held.right < wanted.right
        || held.bottom < wanted.bottom)
        return false;
    for (HWND child : w.children) {
        const WindowData* c = find(child);
        if (c && (c->style & WS_VISIBLE) && c->rect.left < wanted.right && wanted.left < c->rect.right && c->rect.top < wanted.bottom
            && wanted.top < c->rect.bottom)
            return false;
    }
    return true;
}

// Windows waiting for WM_PAINT in paint order: parents before children,
// lower siblings before higher ones.
void collectPending(HWND hwnd, std::vector<HWND>& out)
{
    WindowData* w = find(hwnd);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || lockedOut(hwnd))
        return;
    if (!w->updateRegion.isEmpty())
        out.push_back(hwnd);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        collectPending(*it, out);
}

} // namespace

std::vector<HWND> detail::pendingPaints()
{
    std::vector<HWND> out;
    const auto& tops = table().topLevels;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        collectPending(*it, out);
    return out;
}

namespace {

// The window's shape (its window region, else its client rectangle, or its
// whole rectangle with the scroll-bar strips) with its client (0, 0) at
// `origin` of the root surface.
Region shapeInRoot(const WindowData& w, POINT origin, bool wholeWindow = false)
{
    Region shape = Region::fromRect(wholeWindow ? RECT{0, 0, w.rect.width(), w.rect.height()} : clientRectOf(w));
    if (w.hasRegion)
        shape = Region::combine(shape, w.region, RegionOp::And);
    shape.offset(origin.x, origin.y);
    return shape;
}

// Calls `exclude` for every window that may lie over `hwnd` (client origin
// `origin` in the root): its children, and the siblings above it and above
// its ancestors where WS_CLIPSIBLINGS asks for it.
template <typename F>
void collectCoveringWindows(HWND hwnd, POINT origin, F&& exclude)
{
    const WindowData* w = find(hwnd);
    if (!w)
        return;
    // Children show only inside the client area.
    const RECT client = clientRectOf(*w).translated(origin.x, origin.y);
    for (HWND child : w->children)
        if (const WindowData* c = find(child))
            exclude(*c, POINT{origin.x + c->rect.left, origin.y + c->rect.top}, &client);
    // Up the tree: `origin` becomes each level's parent client origin.
    for (; w && !isTopLevel(*w); w = find(w->parent)) {
        origin = POINT{origin.x - w->rect.left, origin.y - w->rect.top};
        const WindowData* parent = find(w->parent);
        if (!parent)
            return;
        if (!(w->style & WS_CLIPSIBLINGS))
            continue;
        for (HWND sibling : parent->children) {
            if (sibling == w->handle)
                break; // the rest lie below
            if (const WindowData* s = find(sibling))
                exclude(*s, POINT{origin.x + s->rect.left, origin.y + s->rect.top});
        }
    }
}

// Takes out of `clip` (root coordinates) what lies over the window: its
// visible child windows, always (a parent never paints over its children;
// see-through children stay part of it: WS_EX_TRANSPARENT, and the parts
// outside a child's window region), and, where the window or an ancestor
// has WS_CLIPSIBLINGS, the visible siblings above it.
void excludeCoveringWindows(HWND hwnd, POINT origin, Region& clip)
{
    // The windows over the clip's bounds, gathered and taken out in one
    // step: a form with many controls made a region operation per control
    // for every window painted.
    const RECT bounds = clip.bounds();
    if (bounds.isEmpty())
        return;
    std::vector<RECT> covering;
    Region shaped;
    auto exclude = [&](const WindowData& other, POINT otherOrigin, const RECT* within = nullptr) {
        if (!(other.style & WS_VISIBLE) || (other.exStyle & WS_EX_TRANSPARENT))
            return;
        RECT r{otherOrigin.x, otherOrigin.y, otherOrigin.x + other.rect.width(), otherOrigin.y + other.rect.height()};
        if (within)
            r = r.intersected(*within);
        r = r.intersected(bounds);
        if (r.isEmpty())
            return;
        if (!other.hasRegion) {
            covering.push_back(r);
            return;
        }
        Region shape = shapeInRoot(other, otherOrigin, true);
        if (within)
            regionIntersect(shape, *within);
        regionUnite(shaped, shape);
    };
    collectCoveringWindows(hwnd, origin, exclude);
    if (!covering.empty())
        regionUnite(shaped, Region::fromRects(covering));
    if (!shaped.isEmpty())
        regionSubtract(clip, shaped);
}

void markDirty(HWND hwnd, const RECT& clientRect)
{
    POINT origin;
    const RECT visible = visibleRectInRoot(hwnd, &origin);
    const RECT inRoot = clientRect.translated(origin.x, origin.y).intersected(visible);
    if (inRoot.isEmpty())
        return;
    if (WindowData* root = find(rootOf(hwnd)))
        root->surfaceDirty = root->surfaceDirty.united(inRoot);
}

} // namespace

namespace detail {

bool takePendingPaint(MSG* msg, HWND filter, bool)
{
    for (HWND h : pendingPaints()) {
        if (filter && h != filter)
            continue;
        *msg = MSG();
        msg->hwnd = h;
        msg->message = WM_PAINT;
        return true;
    }
    return false;
}

void paintWindowDestroyed(HWND hwnd)
{
    if (g_locked == hwnd)
        g_locked = 0;
}

void setRedraw(HWND hwnd, bool on)
{
    if (WindowData* w = find(hwnd))
        w->redrawOff = !on;
}

void presentDirtySurfaces()
{
    for (HWND top : std::vector<HWND>(table().topLevels)) {
        WindowData* w = find(top);
        if (!w || w->surfaceDirty.isEmpty())
            continue;
        const RECT dirty = w->surfaceDirty;
        w->surfaceDirty = RECT();
        display().present(top, dirty);
    }
}

// WM_PAINT handed to a window: one that ignores it (neither BeginPaint nor
// DefWindowProc) is validated so the loop does not ask again and again.
LRESULT dispatchPaint(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    const std::uint64_t generation = w->paintGeneration;
    const Region before = w->updateRegion;
    const LRESULT result = SendMessage(hwnd, WM_PAINT, 0, 0);
    w = find(hwnd);
    if (w && w->paintGeneration == generation && !w->updateRegion.isEmpty()) {
        for (const RECT& r : before.rects())
            regionSubtract(w->updateRegion, r);
        w->eraseNeeded = false;
    }
    return result;
}

} // namespace detail

Surface makeCappedSurface(int width, int height, std::uint32_t fill)
{
    if (width <= 0 || height <= 0 || width > MaxSurfaceSide || height > MaxSurfaceSide)
        return Surface();
    try {
        return Surface(width, height, fill);
    } catch (const std::bad_alloc&) {
        return Surface();
    }
}

Surface makeCappedImage(int width, int height, std::uint32_t fill)
{
    if (width <= 0 || height <= 0 || std::int64_t(width) * height > MaxImagePixels)
        return Surface();
    try {
        return Surface(width, height, fill);
    } catch (const std::bad_alloc&) {
        return Surface();
    }
}

PaintTarget GetWindowPaintTarget(HWND hwnd)
{
    PaintTarget target;
    WindowData* w = find(hwnd);
    if (!w)
        return target;
    POINT origin;
    const RECT visible = visibleRectInRoot(hwnd, &origin);
    WindowData* root = find(rootOf(hwnd));
    if (visible.isEmpty() || !root || root->surface.isNull())
        return target;
    target.surface = &root->surface;
    target.origin = origin;
    target.clip = shapeInRoot(*w, origin);
    regionIntersect(target.clip, visible);
    excludeCoveringWindows(hwnd, origin, target.clip);
    return target;
}

PaintTarget GetWindowFrameTarget(HWND hwnd)
{
    PaintTarget target;
    WindowData* w = find(hwnd);
    if (!w)
        return target;
    POINT origin;
    const RECT visible = visibleRectInRoot(hwnd, &origin, true);
    WindowData* root = find(rootOf(hwnd));
    if (visible.isEmpty() || !root || root->surface.isNull())
        return target;
    target.surface = &root->surface;
    target.origin = origin;
    target.clip = shapeInRoot(*w, origin, true);
    regionIntersect(target.clip, visible);
    excludeCoveringWindows(hwnd, origin, target.clip);
    return target;
}

Surface* GetWindowSurface(HWND topLevel)
{
    WindowData* w = find(topLevel);
    if (!w || !isTopLevel(*w))
        return nullptr;
    return &w->surface;
}

void MarkSurfaceDirty(HWND hwnd, const RECT& clientRect) { markDirty(hwnd, clientRect); }

bool BeginPaint(HWND hwnd, PAINTSTRUCT* paint)
{
    WindowData* w = find(hwnd);
    if (!w || !paint)
        return false;
    bool erased = true;
    if (w->eraseNeeded) {
        w->eraseNeeded = false;
        erased = SendMessage(hwnd, WM_ERASEBKGND, 0, 0) != 0;
        w = find(hwnd);
        if (!w)
            return false;
    }
    paint->region = w->updateRegion;
    paint->rcPaint = w->updateRegion.bounds();
    paint->fErase = !erased;
    w->updateRegion = Region();
    w->eraseNeeded = false;
    ++w->paintGeneration;
    paint->target = GetWindowPaintTarget(hwnd);
    // Clip the drawing to the update region, in one step however many
    // rectangles the update region holds.
    Region update = paint->region;
    update.offset(paint->target.origin.x, paint->target.origin.y);
    paint->target.clip = Region::combine(paint->target.clip, update, RegionOp::And);
    return true;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    if (!find(hwnd) || !paint)
        return false;
    markDirty(hwnd, paint->rcPaint);
    return true;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase)
{
    if (!hwnd) {
        for (HWND top : table().topLevels)
            InvalidateRect(top, nullptr, erase);
        return true;
    }
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    const RECT area = rect ? *rect : clientRectOf(*w);
    if (alreadyInvalid(*w, area)) {
        w->eraseNeeded = w->eraseNeeded || erase;
        ++w->paintGeneration;
        return true;
    }
    invalidate(hwnd, Region::fromRect(area), erase);
    return true;
}

bool InvalidateRgn(HWND hwnd, const Region* region, bool erase)
{
    if (!region)
        return InvalidateRect(hwnd, nullptr, erase);
    if (!find(hwnd))
        return false;
    invalidate(hwnd, *region, erase);
    return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    if (rect)
        regionSubtract(w->updateRegion, *rect);
    else
        w->updateRegion = Region();
    if (w->updateRegion.isEmpty())
        w->eraseNeeded = false;
    ++w->paintGeneration;
    return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    if (rect)
        *rect = w->updateRegion.bounds();
    return !w->updateRegion.isEmpty();
}

bool GetUpdateRgn(HWND hwnd, Region* region)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    if (region)
        *region = w->updateRegion;
    return !w->updateRegion.isEmpty();
}

bool UpdateWindow(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    std::vector<HWND> order;
    collectPending(hwnd, order);
    for (HWND h : order)
        if (WindowData* p = find(h); p && !p->updateRegion.isEmpty())
            detail::dispatchPaint(h);
    presentDirtySurfaces();
    return true;
}

bool RedrawWindow(HWND hwnd, const RECT* rect, const Region* region, UINT flags)
{
    if (!find(hwnd))
        return false;
    if (flags & RDW_INVALIDATE) {
        if (region)
            InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
        else
            InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
    } else if (flags & RDW_VALIDATE) {
        if (region)
            for (const RECT& r : region->rects())
                ValidateRect(hwnd, &r);
        else
            ValidateRect(hwnd, rect);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        UpdateWindow(hwnd);
    return true;
}

bool LockWindowUpdate(HWND hwnd)
{
    if (hwnd && (!find(hwnd) || (g_locked && g_locked != hwnd)))
        return false;
    const HWND previous = g_locked;
    g_locked = hwnd;
    if (!hwnd && previous)
        InvalidateRect(previous, nullptr, true);
    return true;
}

bool SetWindowRgn(HWND hwnd, const Region* region, bool redraw)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    // The region it has already changes nothing on the screen: a control
    // that sets its shape as it paints would otherwise paint forever.
    if (w->hasRegion == (region != nullptr) && (!region || w->region == *region))
        return true;
    w->hasRegion = region != nullptr;
    w->region = region ? *region : Region();
    notifyDisplay(hwnd, WindowChange::Region);
    if (redraw) {
        if (WindowData* again = find(hwnd); again && !isTopLevel(*again))
            InvalidateRect(again->parent, &again->rect, true);
        InvalidateRect(hwnd, nullptr, true);
    }
    return true;
}

bool SetWindowHitRgn(HWND hwnd, const Region* region)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    w->hasHitRegion = region != nullptr;
    w->hitRegion = region ? *region : Region();
    return true;
}

bool GetWindowRgn(HWND hwnd, Region* region)
{
    WindowData* w = find(hwnd);
    if (!w || !w->hasRegion)
        return false;
    if (region)
        *region = w->region;
    return true;
}

} // namespace plat

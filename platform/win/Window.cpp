/*
 * Keeps the window tree and carries out creation, ordering, geometry, visibility, style changes
 * and destruction. A window is a WindowData record in one table that belongs to the user-interface
 * thread, linked by handles to its parent, owner and children. Calls look up the record, send the
 * matching messages synchronously through SendMessage, update the record and its place among its
 * siblings, and tell the display about top-level windows. A procedure may destroy its own window
 * during a message, so a record pointer has to be looked up again afterwards. Liveness alone is
 * mirrored under a mutex, for IsWindow on other threads.
 */
#include "platform/win/Window.h"

#include "platform/win/ScrollBars.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <unistd.h>

#include "platform/runtime/FailureHook.h"
#include "platform/win/Input.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Painting.h"
#include "platform/win/SystemParameters.h"
#include "platform/win/WindowTable.h"

namespace plat {

namespace detail {

namespace {

std::mutex g_liveMutex;
// Copy of the table's handles that other threads may query. The table itself has no lock, so they
// must not look there.
std::unordered_set<HWND> g_live;
// The thread that loads the layer: the program's main thread.
const std::thread::id g_uiThread = std::this_thread::get_id();

} // namespace

WindowTable& table()
{
    static WindowTable t;
    return t;
}

// Returns null for 0, unknown and destroyed handles. The record is held by pointer, so it stays
// put while other windows come and go, but it dies with its own window. Do not keep the result
// across a sent message.
WindowData* find(HWND hwnd)
{
    auto& windows = table().windows;
    const auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

// WS_CHILD alone decides this, and with it which sibling list holds the window and whether its
// rectangle is relative to a parent or to the screen. Changing the bit without relinking would
// leave the window in the wrong list.
bool isTopLevel(const WindowData& w) { return (w.style & WS_CHILD) == 0; }

// Climbs parents, not owners, so an owned dialog is its own root. An unknown handle gives 0.
HWND rootOf(HWND hwnd)
{
    WindowData* w = find(hwnd);
    while (w && !isTopLevel(*w)) {
        WindowData* p = find(w->parent);
        if (!p)
            break;
        w = p;
    }
    return w ? w->handle : 0;
}

// A window's client area begins at its own top left corner, so adding up the rectangles' corners
// is enough: a child at (10, 20) in a top-level window at (100, 100) gives (110, 120). The sum
// stops at the top-level window, whose rectangle is already in screen coordinates. An unknown
// handle gives (0, 0).
POINT clientOrigin(HWND hwnd)
{
    POINT origin;
    for (WindowData* w = find(hwnd); w; w = isTopLevel(*w) ? nullptr : find(w->parent)) {
        origin.x += w->rect.left;
        origin.y += w->rect.top;
    }
    return origin;
}

RECT visibleRectInRoot(HWND hwnd, POINT* originInRoot, bool wholeWindow)
{
    // Walk up, clipping the window's rectangle by each ancestor's client area.
    WindowData* w = find(hwnd);
    if (!w)
        return {};
    RECT clip = wholeWindow ? RECT{0, 0, w->rect.width(), w->rect.height()} : clientRectOf(*w);
    POINT offset;
    while (w) {
        // One hidden window anywhere on the way up makes the result empty, and originInRoot is
        // then left unset.
        if (!(w->style & WS_VISIBLE))
            return {};
        if (isTopLevel(*w))
            break;
        offset.x += w->rect.left;
        offset.y += w->rect.top;
        WindowData* p = find(w->parent);
        if (!p)
            return {};
        // The clip stays in the starting window's coordinates, so the parent's client area is
        // moved back by the offset gathered so far. For a child at (10, 20) in a parent with
        // client area (0, 0, 100, 50), that area becomes (-10, -20, 90, 30). The final translation
        // turns the clip into root coordinates.
        clip = clip.intersected(clientRectOf(*p).translated(-offset.x, -offset.y));
        w = p;
    }
    if (originInRoot)
        *originInRoot = offset;
    return clip.translated(offset.x, offset.y);
}

bool isOnUiThread() { return std::this_thread::get_id() == g_uiThread; }

// Called on both creation and destruction, next to the change in the table, so that both give the
// same answer.
void markLive(HWND hwnd, bool live)
{
    std::lock_guard lock(g_liveMutex);
    if (live)
        g_live.insert(hwnd);
    else
        g_live.erase(hwnd);
}

bool isLive(HWND hwnd)
{
    std::lock_guard lock(g_liveMutex);
    return g_live.count(hwnd) != 0;
}

// The display knows top-level windows only, so changes to a child are dropped here. The window
// must still be in the table: once its record is erased, the call does nothing.
void notifyDisplay(HWND hwnd, WindowChange what)
{
    WindowData* w = find(hwnd);
    if (w && isTopLevel(*w))
        display().windowChanged(hwnd, what);
}

} // namespace detail

using namespace detail;

namespace {

// The pseudo handle of the screen; never in the table.
HWND desktopHandle() { return 0x10000; }

// Front of the list is the top of the z-order. A child's parent must exist, because its record is
// used without a check; destroying children before their parent keeps this true.
std::vector<HWND>& siblingList(WindowData& w)
{
    if (isTopLevel(w))
        return table().topLevels;
    return find(w.parent)->children;
}

// Finds the list from the current style and parent, so it has to run before either of them
// changes.
void unlinkFromSiblings(WindowData& w)
{
    std::vector<HWND>& list = siblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// Places the window in its sibling list: topmost windows stay above the
// rest, and a top-level window's owned windows above it.
void linkAtTop(WindowData& w)
{
    std::vector<HWND>& list = siblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    auto pos = list.begin();
    // Skips the topmost block, so a normal window lands directly below it. A topmost window or a
    // child goes to the very front.
    if (isTopLevel(w) && !(w.exStyle & WS_EX_TOPMOST))
        while (pos != list.end() && find(*pos) && (find(*pos)->exStyle & WS_EX_TOPMOST))
            ++pos;
    list.insert(pos, w.handle);
    if (!isTopLevel(w))
        return;
    // Bottom first, so the owned windows keep their order among themselves.
    std::vector<HWND> owned;
    for (HWND other : list)
        if (const WindowData* o = find(other); o && o->owner == w.handle)
            owned.push_back(other);
    // Each call puts its window above the ones placed before. With owned windows A above B, B is
    // linked first and then A, which gives A, B, w. The recursion carries along windows owned by
    // those in turn, and ends because SetWindowLongPtr refuses ownership cycles.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        if (WindowData* o = find(*it))
            linkAtTop(*o);
}

void linkAtBottom(WindowData& w)
{
    std::vector<HWND>& list = siblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    if (isTopLevel(w) && (w.exStyle & WS_EX_TOPMOST)) {
        // Below the other topmost windows, above the normal ones.
        auto pos = list.begin();
        while (pos != list.end() && find(*pos) && (find(*pos)->exStyle & WS_EX_TOPMOST))
            ++pos;
        list.insert(pos, w.handle);
        return;
    }
    list.push_back(w.handle);
}

// If `after` is not among the window's siblings, the window goes to the front of the list.
void linkAfter(WindowData& w, HWND after)
{
    std::vector<HWND>& list = siblingList(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    auto pos = std::find(list.begin(), list.end(), after);
    if (pos == list.end())
        list.insert(list.begin(), w.handle);
    else
        list.insert(pos + 1, w.handle);
}

// Takes a window down from the outside in: owned windows, WM_DESTROY, children, WM_NCDESTROY, and
// finally the record. The handle stays usable for the window's own handlers until the last step.
// Handlers run between the steps, so what is needed later is copied first and the record is looked
// up again.
void destroyRecursive(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w || w->destroying)
        return;
    // Stops a second destruction when a handler calls DestroyWindow again, and makes
    // CreateWindowEx and SetParent refuse this window as a parent. SetParent also refuses to move
    // it, so the parent and the kind of window noted below stay right to the end.
    w->destroying = true;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    const bool topLevel = isTopLevel(*w);
    const HWND parent = w->parent;
    const RECT rect = w->rect;

    // Owned top-level windows go first, as with the system.
    for (HWND other : std::vector<HWND>(table().topLevels))
        if (WindowData* o = find(other); o && o->owner == hwnd)
            destroyRecursive(other);

    if (wasVisible && topLevel) {
        if (WindowData* again = find(hwnd))
            again->style &= ~WS_VISIBLE;
        // The window is hidden on the display before its handlers run, with the visible bit
        // already cleared so that the display reads the new state.
        notifyDisplay(hwnd, WindowChange::Visibility);
    }
    inputWindowDestroyed(hwnd);
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    if (WindowData* again = find(hwnd)) {
        // Iterates over a copy, because each destroyed child removes itself from this list.
        for (HWND child : std::vector<HWND>(again->children))
            destroyRecursive(child);
    }
    // Repeated because WM_DESTROY handlers and the children's destruction have run since the first
    // call.
    inputWindowDestroyed(hwnd);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);

    WindowData* last = find(hwnd);
    if (!last)
        return;
    // Must come before the record is erased, since notifyDisplay looks the window up. Timers and
    // posted messages are dropped only now because handlers up to WM_NCDESTROY could still have
    // added some.
    notifyDisplay(hwnd, WindowChange::Destroyed);
    killTimersOf(hwnd);
    dropPostedMessagesFor(hwnd);
    paintWindowDestroyed(hwnd);
    if (!topLevel) {
        if (WindowData* p = find(parent))
            p->children.erase(std::remove(p->children.begin(), p->children.end(), hwnd), p->children.end());
    } else {
        auto& tops = table().topLevels;
        tops.erase(std::remove(tops.begin(), tops.end(), hwnd), tops.end());
    }
    markLive(hwnd, false);
    table().windows.erase(hwnd);
    // The parent has to repaint the area the child covered. The rectangle was copied at the start
    // because the record is gone by now.
    if (!topLevel && wasVisible)
        InvalidateRect(parent, &rect, true);
}

// A top-level window's surface follows its size, up to MaxSurfaceSide.
void resizeSurface(WindowData& w)
{
    if (!isTopLevel(w))
        return;
    const int width = std::max(0, w.rect.width());
    const int height = std::max(0, w.rect.height());
    // Remade only when the size differs, so a window that merely moves keeps its pixels.
    if (w.surface.width() != width || w.surface.height() != height)
        w.surface = makeCappedSurface(width, height);
}

// A rectangle from a position and a size, its far edges kept in range.
RECT rectAt(int x, int y, int width, int height)
{
    auto edge = [](int start, int size) {
        // Added in 64 bits because start plus size may not fit an int: 2147483000 + 1000 is cut to
        // 2147483647 instead of wrapping to a negative edge. A negative size counts as 0.
        const std::int64_t end = std::int64_t(start) + std::max(0, size);
        return static_cast<int>(std::min<std::int64_t>(end, std::numeric_limits<int>::max()));
    };
    return {x, y, edge(x, width), edge(y, height)};
}

} // namespace

bool RegisterClass(const WindowClass& windowClass)
{
    if (windowClass.name.isEmpty())
        return false;
    // Names are compared without regard to case, so "Button" and "BUTTON" are one class.
    // Registering a name again replaces the entry, but existing windows keep the style, cursor,
    // background and procedure that CreateWindowEx copied from it.
    table().classes[windowClass.name.toLower()] = windowClass;
    return true;
}

bool UnregisterClass(const QString& name) { return table().classes.erase(name.toLower()) != 0; }

bool IsClassRegistered(const QString& name) { return table().classes.count(name.toLower()) != 0; }

// Builds the record, enters it in the table and only then sends WM_NCCREATE, WM_CREATE, WM_SIZE
// and WM_MOVE, so handlers can already use the handle. An unregistered class is accepted if the
// options bring a procedure. A handler may refuse the creation or destroy the window, and then 0
// is returned.
HWND CreateWindowEx(const CreateWindowOptions& options)
{
    if (!isOnUiThread())
        return 0;
    const auto cls = table().classes.find(options.className.toLower());
    const bool known = cls != table().classes.end();
    if (!known && !options.procedure)
        return 0;
    const bool child = (options.style & WS_CHILD) != 0;
    WindowData* parent = options.parent ? find(options.parent) : nullptr;
    // A window on its way out takes no new children or owned windows: its
    // destruction has already listed the ones it takes with it.
    if (options.parent && (!parent || parent->destroying))
        return 0;
    // A child needs a parent. A top-level window may go without, and treats a given one as its
    // owner.
    if (child && !parent)
        return 0;

    auto data = std::make_unique<WindowData>();
    WindowData& w = *data;
    w.handle = table().nextHandle;
    table().nextHandle += 4;
    w.className = options.className;
    w.text = options.text;
    // The window starts hidden whatever was asked for. ShowWindow at the end makes it visible, so
    // showing goes through the usual messages, while handlers still see the requested style in the
    // CREATESTRUCT.
    w.style = options.style & ~WS_VISIBLE;
    w.exStyle = options.exStyle;
    w.unicode = options.unicode;
    w.classCursor = IDC_ARROW;
    if (known) {
        w.classStyle = cls->second.style;
        w.classCursor = cls->second.cursor;
        w.classBackground = cls->second.background;
    }
    // The procedure in the options wins over that of the class. With neither, the pointer stays
    // null and CallWindowProc falls back to DefWindowProc.
    WindowProcFunction proc = options.procedure ? options.procedure : (known ? cls->second.procedure : WindowProcFunction());
    w.procedure = proc ? makeWindowProc(std::move(proc)) : WNDPROC();
    w.id = child ? options.id : 0;
    if (child)
        w.parent = options.parent;
    else
        w.owner = parent ? rootOf(options.parent) : 0;
    w.rect = rectAt(options.x, options.y, options.width, options.height);
    w.restoreRect = w.rect;
    resizeSurface(w);

    const HWND hwnd = w.handle;
    table().windows.emplace(hwnd, std::move(data));
    linkAtTop(*find(hwnd));
    markLive(hwnd, true);
    notifyDisplay(hwnd, WindowChange::Created);

    // Lives on this stack frame and is passed by address, so a handler must copy what it wants to
    // keep.
    CREATESTRUCT cs;
    cs.lpCreateParams = options.createParams;
    cs.hwndParent = options.parent;
    cs.x = options.x;
    cs.y = options.y;
    cs.cx = options.width;
    cs.cy = options.height;
    cs.style = options.style;
    cs.exStyle = options.exStyle;
    cs.name = options.text;
    cs.className = options.className;
    // WM_NCCREATE refuses with 0, while WM_CREATE below refuses with -1. IsWindow also catches a
    // handler that destroyed the window but returned success; DestroyWindow then finds nothing and
    // returns false.
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !IsWindow(hwnd)) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (WindowData* again = find(hwnd))
        again->created = true;
    else
        return 0;
    if (WindowData* made = find(hwnd)) {
        const RECT client = clientRectOf(*made);
        SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.width(), client.height()));
    }
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(options.x, options.y));
    if (options.style & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    return IsWindow(hwnd) ? hwnd : 0;
}

bool DestroyWindow(HWND hwnd)
{
    if (!isOnUiThread())
        return false;
    WindowData* w = find(hwnd);
    if (!w || w->destroying)
        return false;
    destroyRecursive(hwnd);
    return true;
}

// The table may be read only on the user-interface thread, so other threads ask the locked copy.
// Their answer can be out of date as soon as it is returned.
bool IsWindow(HWND hwnd)
{
    if (!isOnUiThread())
        return isLive(hwnd);
    return find(hwnd) != nullptr;
}

bool IsWindowUnicode(HWND hwnd)
{
    WindowData* w = find(hwnd);
    return w && w->unicode;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId)
{
    if (!find(hwnd))
        return 0;
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return static_cast<DWORD>(::gettid());
}

// Gives the name as spelled at creation, which may differ in case from the registered one.
QString GetClassName(HWND hwnd)
{
    WindowData* w = find(hwnd);
    return w ? w->className : QString();
}

// For a top-level window this is the owner. GetAncestor with GA_PARENT gives the desktop handle
// instead.
HWND GetParent(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    return isTopLevel(*w) ? w->owner : w->parent;
}

// Moves the window between sibling lists and, where needed, between being a child and being
// top-level. Its rectangle is not converted: the same numbers are now read relative to the new
// parent, or to the screen when newParent is 0.
HWND SetParent(HWND hwnd, HWND newParent)
{
    WindowData* w = find(hwnd);
    if (!w || w->destroying)
        return 0;
    WindowData* p = newParent ? find(newParent) : nullptr;
    if (newParent && (!p || p->destroying))
        return 0;
    // A window cannot become a child of itself or of its own descendant.
    for (HWND a = newParent; a; a = find(a) && !isTopLevel(*find(a)) ? find(a)->parent : 0)
        if (a == hwnd)
            return 0;
    const HWND previous = isTopLevel(*w) ? 0 : w->parent;
    const bool wasTop = isTopLevel(*w);
    // Has to precede the style and parent changes, or the old list would keep a stale entry.
    unlinkFromSiblings(*w);
    if (newParent) {
        w->style |= WS_CHILD;
        w->style &= ~WS_POPUP;
        w->parent = newParent;
        w->owner = 0;
        // Only top-level windows hold a surface, so a window that becomes a child gives its own
        // up.
        w->surface = Surface();
    } else {
        w->style &= ~WS_CHILD;
        w->parent = 0;
    }
    linkAtTop(*w);
    if (!wasTop && !newParent)
        resizeSurface(*w);
    // Goes to the display directly: the window is a child by now, and notifyDisplay would drop the
    // report.
    if (wasTop && newParent)
        display().windowChanged(hwnd, WindowChange::Destroyed);
    else if (!wasTop && !newParent)
        notifyDisplay(hwnd, WindowChange::Created);
    InvalidateRect(hwnd, nullptr, true);
    return wasTop ? desktopHandle() : previous;
}

namespace detail {

// Changes the order in the table only; no message is sent and the display is not told.
void raiseTopLevel(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (w && isTopLevel(*w))
        linkAtTop(*w);
}

} // namespace detail

HWND GetAncestor(HWND hwnd, UINT flags)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    switch (flags) {
    case GA_PARENT:
        return isTopLevel(*w) ? desktopHandle() : w->parent;
    case GA_ROOT:
        return rootOf(hwnd);
    case GA_ROOTOWNER: {
        HWND h = rootOf(hwnd);
        // Climbs from each owner to that owner's root before looking for the next one. A window
        // without an owner ends the walk.
        while (WindowData* r = find(h)) {
            if (!r->owner)
                break;
            h = rootOf(r->owner);
        }
        return h;
    }
    default:
        return 0;
    }
}

HWND GetWindow(HWND hwnd, UINT command)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    if (command == GW_OWNER)
        return isTopLevel(*w) ? w->owner : 0;
    if (command == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    // The remaining commands move within the sibling list, where "next" means one step further
    // down the z-order.
    const std::vector<HWND>& list = siblingList(*w);
    const auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end())
        return 0;
    switch (command) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return it + 1 == list.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return it == list.begin() ? 0 : *(it - 1);
    default:
        return 0;
    }
}

// Holds for a child at any depth, but not for the window itself or for owned windows, because the
// walk stops at the first top-level window.
bool IsChild(HWND parent, HWND hwnd)
{
    WindowData* w = find(hwnd);
    while (w && !isTopLevel(*w)) {
        if (w->parent == parent)
            return parent != 0;
        w = find(w->parent);
    }
    return false;
}

// Returns a copy, so callers may create or destroy windows while going through it.
std::vector<HWND> TopLevelWindows() { return table().topLevels; }

std::vector<HWND> ChildWindows(HWND parent)
{
    WindowData* w = find(parent);
    return w ? w->children : std::vector<HWND>();
}

HWND GetDesktopWindow() { return desktopHandle(); }

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID:
        return w->id;
    case GWL_USERDATA:
        return w->userData;
    case GWL_HWNDPARENT:
        return static_cast<LONG_PTR>(isTopLevel(*w) ? w->owner : 0);
    default:
        return 0;
    }
}

// Returns the previous value. A result of 0 can mean failure or a previous value of 0.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWL_HWNDPARENT: {
        // A top-level window's owner, set after creation: its own top-level
        // window, never itself or one it owns.
        if (!isTopLevel(*w))
            return 0;
        const HWND owner = value ? rootOf(static_cast<HWND>(value)) : 0;
        if (value && (!owner || owner == hwnd))
            return 0;
        // Follows the new owner's own chain of owners. Accepting a cycle would make linkAtTop and
        // the GA_ROOTOWNER walk run without end.
        for (HWND o = owner; o; o = find(o) ? find(o)->owner : 0)
            if (o == hwnd)
                return 0;
        const HWND old = w->owner;
        w->owner = owner;
        if (old != owner)
            notifyDisplay(hwnd, WindowChange::Owner);
        return static_cast<LONG_PTR>(old);
    }
    case GWL_ID: {
        const LONG_PTR old = w->id;
        w->id = value;
        return old;
    }
    case GWL_USERDATA: {
        const LONG_PTR old = w->userData;
        w->userData = value;
        return old;
    }
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        const bool ex = index == GWL_EXSTYLE;
        const DWORD old = ex ? w->exStyle : w->style;
        DWORD next = static_cast<DWORD>(value);
        if (!ex)
            // Visibility, parenthood and the window state have their own functions.
            next = (next & ~(WS_VISIBLE | WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE)) | (old & (WS_VISIBLE | WS_CHILD | WS_MINIMIZE | WS_MAXIMIZE));
        // The handler receives the address of this pair and may alter styleNew, and the altered
        // value is what gets stored.
        struct {
            DWORD styleOld;
            DWORD styleNew;
        } change{old, next};
        SendMessage(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        // The handler may have destroyed the window, which would leave the old pointer dangling.
        w = find(hwnd);
        if (!w)
            return 0;
        if (ex) {
            // The XOR leaves the bits that differ, and must be taken before the new style is
            // stored. A window that gains the topmost bit moves to the front; one that loses it
            // moves below the remaining topmost windows.
            const bool topmostChanged = ((w->exStyle ^ change.styleNew) & WS_EX_TOPMOST) != 0;
            w->exStyle = change.styleNew;
            if (topmostChanged && isTopLevel(*w))
                linkAtTop(*w);
        } else {
            w->style = change.styleNew;
        }
        SendMessage(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
        notifyDisplay(hwnd, WindowChange::Style);
        if (!ex)
            scrollStripsChanged(hwnd, old);
        return static_cast<LONG_PTR>(old);
    }
    default:
        return 0;
    }
}

// A window without a procedure of its own gets one wrapping DefWindowProc on first request.
// SetWindowProc can thus always hand a new procedure something callable as the previous one.
WNDPROC GetWindowProc(HWND hwnd)
{
    WindowData* w = find(hwnd);
    if (!w)
        return {};
    if (!w->procedure)
        w->procedure = makeWindowProc(&DefWindowProc);
    return w->procedure;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC procedure)
{
    WindowData* w = find(hwnd);
    if (!w || !procedure)
        return {};
    WNDPROC previous = GetWindowProc(hwnd);
    w->procedure = std::move(procedure);
    return previous;
}

// An exception counts as a return of 0, whose meaning depends on the message: in WM_NCCREATE it
// cancels the creation, in WM_CREATE it does not, since only -1 does so there.
LRESULT CallWindowProc(const WNDPROC& procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!procedure || !*procedure)
        return DefWindowProc(hwnd, message, wParam, lParam);
    try {
        return (*procedure)(hwnd, message, wParam, lParam);
    } catch (...) {
        // A procedure's failure stays inside it (the sender sees 0); the
        // program may hear of it.
        reportUncaughtFailure(std::current_exception());
        return 0;
    }
}

// Calls the procedure directly and returns when it is done, without using the queue. Another
// thread, or a handle no longer in the table, gets 0, which looks the same as a handler's own 0.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!isOnUiThread())
        return 0;
    WindowData* w = find(hwnd);
    if (!w)
        return 0;
    // Keep the procedure alive while it runs, whatever it does to the window.
    const WNDPROC procedure = w->procedure;
    return CallWindowProc(procedure, hwnd, message, wParam, lParam);
}

bool SetWindowText(HWND hwnd, const QString& text)
{
    if (!find(hwnd))
        return false;
    // The text messages of this layer carry the address of a QString in lParam, not a character
    // buffer. A procedure that handles WM_SETTEXT or WM_GETTEXT itself must cast accordingly.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&text)) != 0;
}

QString GetWindowText(HWND hwnd)
{
    QString text;
    if (find(hwnd))
        SendMessage(hwnd, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text));
    return text;
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// Needs the visible bit on the window and on each parent up to the top-level window. An owner's
// visibility plays no part.
bool IsWindowVisible(HWND hwnd)
{
    for (WindowData* w = find(hwnd); w; w = isTopLevel(*w) ? nullptr : find(w->parent)) {
        if (!(w->style & WS_VISIBLE))
            return false;
        if (isTopLevel(*w))
            return true;
    }
    return false;
}

// Returns whether the window was disabled before, not whether the call succeeded.
bool EnableWindow(HWND hwnd, bool enable)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    const bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Both sides say "disabled", before and as requested. If they agree there is nothing to do and
    // no WM_ENABLE is sent.
    if (wasDisabled == !enable)
        return wasDisabled;
    if (enable)
        w->style &= ~WS_DISABLED;
    else
        w->style |= WS_DISABLED;
    if (!enable) {
        // A disabled window keeps neither the focus nor the capture.
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus()))
            SetFocus(0);
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

// Looks at the window's own bit only; a disabled parent does not count.
bool IsWindowEnabled(HWND hwnd)
{
    WindowData* w = find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

bool IsIconic(HWND hwnd)
{
    WindowData* w = find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

bool IsZoomed(HWND hwnd)
{
    WindowData* w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

bool GetWindowRect(HWND hwnd, RECT* rect)
{
    WindowData* w = find(hwnd);
    if (!w || !rect)
        return false;
    const POINT origin = clientOrigin(hwnd);
    *rect = {origin.x, origin.y, origin.x + w->rect.width(), origin.y + w->rect.height()};
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect)
{
    WindowData* w = find(hwnd);
    if (!w || !rect)
        return false;
    *rect = clientRectOf(*w);
    return true;
}

bool ClientToScreen(HWND hwnd, POINT* point)
{
    if (!find(hwnd) || !point)
        return false;
    const POINT origin = clientOrigin(hwnd);
    point->x += origin.x;
    point->y += origin.y;
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* point)
{
    if (!find(hwnd) || !point)
        return false;
    const POINT origin = clientOrigin(hwnd);
    point->x -= origin.x;
    point->y -= origin.y;
    return true;
}

// Shifts by the difference of the two client origins; 0 and the desktop handle both stand for the
// screen. From a child at screen (110, 120) to a window at (100, 100) the shift is (10, 20), so
// (5, 5) becomes (15, 25). The shift is returned with x in the low half and y in the high half, so
// 0 can mean no shift as well as failure.
int MapWindowPoints(HWND from, HWND to, POINT* points, int count)
{
    if ((from && from != desktopHandle() && !find(from)) || (to && to != desktopHandle() && !find(to)) || !points || count < 0)
        return 0;
    const POINT a = (from && from != desktopHandle()) ? clientOrigin(from) : POINT{};
    const POINT b = (to && to != desktopHandle()) ? clientOrigin(to) : POINT{};
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELPARAM(dx, dy));
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint)
{
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// The common path for moving, sizing, reordering, showing and hiding. WM_WINDOWPOSCHANGING may
// first alter the proposal; then the record is updated, the display is told, areas are invalidated
// and WM_WINDOWPOSCHANGED reports the outcome.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    WindowData* w = find(hwnd);
    if (!w || !isOnUiThread())
        return false;
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    // Values the flags exclude are filled in from the current rectangle, so the handler sees a
    // complete proposal.
    pos.x = (flags & SWP_NOMOVE) ? w->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? w->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? w->rect.width() : std::max(0, width);
    pos.cy = (flags & SWP_NOSIZE) ? w->rect.height() : std::max(0, height);
    pos.flags = flags;
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    w = find(hwnd);
    if (!w)
        return false;
    pos.cx = std::max(0, pos.cx);
    pos.cy = std::max(0, pos.cy);

    const RECT oldRect = w->rect;
    const RECT newRect = rectAt(pos.x, pos.y, pos.cx, pos.cy);
    const bool moved = oldRect.left != newRect.left || oldRect.top != newRect.top;
    const bool sized = oldRect.width() != newRect.width() || oldRect.height() != newRect.height();
    // The flags are set again from what really changes. A handler of WM_WINDOWPOSCHANGED then sees
    // SWP_NOMOVE when the requested position was the old one, and no SWP_NOMOVE when the changing
    // handler moved the window after all.
    if (moved)
        pos.flags &= ~SWP_NOMOVE;
    else
        pos.flags |= SWP_NOMOVE;
    if (sized)
        pos.flags &= ~SWP_NOSIZE;
    else
        pos.flags |= SWP_NOSIZE;
    w->rect = newRect;
    const bool topLevel = isTopLevel(*w);
    if (sized)
        resizeSurface(*w);

    bool zChanged = false;
    if (!(pos.flags & SWP_NOZORDER)) {
        // For a top-level window the topmost bit must be set before linking, since linkAtTop reads
        // it to choose the place. A child never takes the bit and just goes to the front of its
        // siblings.
        if (pos.hwndInsertAfter == HWND_TOPMOST && topLevel) {
            w->exStyle |= WS_EX_TOPMOST;
            linkAtTop(*w);
        } else if (pos.hwndInsertAfter == HWND_NOTOPMOST && topLevel) {
            w->exStyle &= ~WS_EX_TOPMOST;
            linkAtTop(*w);
        } else if (pos.hwndInsertAfter == HWND_TOP || pos.hwndInsertAfter == HWND_TOPMOST || pos.hwndInsertAfter == HWND_NOTOPMOST) {
            linkAtTop(*w);
        } else if (pos.hwndInsertAfter == HWND_BOTTOM) {
            linkAtBottom(*w);
        } else {
            linkAfter(*w, pos.hwndInsertAfter);
        }
        zChanged = true;
    }
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if ((pos.flags & SWP_SHOWWINDOW) && !wasVisible)
        w->style |= WS_VISIBLE;
    if ((pos.flags & SWP_HIDEWINDOW) && wasVisible)
        w->style &= ~WS_VISIBLE;
    const bool visibilityChanged = wasVisible != ((w->style & WS_VISIBLE) != 0);
    const HWND parent = w->parent;

    if (topLevel) {
        if (moved || sized)
            display().windowChanged(hwnd, WindowChange::Geometry);
        if (visibilityChanged)
            display().windowChanged(hwnd, WindowChange::Visibility);
        // A new place in the z-order is reported to the display as a style change.
        if (zChanged)
            display().windowChanged(hwnd, WindowChange::Style);
    }
    if (!(pos.flags & SWP_NOREDRAW) && (moved || sized || zChanged || visibilityChanged)) {
        if (!topLevel) {
            // In the parent, both the area left behind and the area now covered need painting.
            InvalidateRect(parent, &oldRect, true);
            InvalidateRect(parent, &newRect, true);
        }
        // A top-level window that only moved still has its surface, so it needs no repainting.
        if (sized || visibilityChanged || zChanged || !topLevel)
            InvalidateRect(hwnd, nullptr, true);
    }
    // Applies even with SWP_NOREDRAW, because resizing gave the window a new surface that has yet
    // to be painted.
    if (sized && topLevel)
        InvalidateRect(hwnd, nullptr, true);
    if (visibilityChanged && !(w->style & WS_VISIBLE))
        inputWindowHidden(hwnd);
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // Activates only when this call made the window visible, and only if the WM_WINDOWPOSCHANGED
    // handler left it alive.
    if (visibilityChanged && IsWindow(hwnd) && topLevel && (pos.flags & SWP_SHOWWINDOW) && !(pos.flags & SWP_NOACTIVATE))
        SetActiveWindow(hwnd);
    return true;
}

bool BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before. Hiding and showing go through SetWindowPos, while
// the state commands are sent as WM_SYSCOMMAND so that the window's procedure can intervene.
bool ShowWindow(HWND hwnd, int command)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    const bool wasVisible = (w->style & WS_VISIBLE) != 0;
    switch (command) {
    case SW_HIDE:
        if (wasVisible) {
            SendMessage(hwnd, WM_SHOWWINDOW, 0, 0);
            SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        // A hidden window is shown first, here without activation, since it is about to be
        // minimised.
        if (!wasVisible)
            ShowWindow(hwnd, SW_SHOWNA);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return wasVisible;
    case SW_MAXIMIZE:
        if (!wasVisible)
            ShowWindow(hwnd, SW_SHOW);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
        return wasVisible;
    case SW_RESTORE:
        if (!wasVisible)
            ShowWindow(hwnd, SW_SHOW);
        SendMessage(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        return wasVisible;
    default: {
        // The other commands do nothing to a window that is already visible: it is neither raised
        // nor activated.
        if (!wasVisible) {
            SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
            const bool noActivate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE;
            SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (noActivate ? SWP_NOACTIVATE | SWP_NOZORDER : 0));
        }
        return wasVisible;
    }
    }
}

bool SetLayeredWindowAttributes(HWND hwnd, DWORD colorKey, std::uint8_t alpha, DWORD flags)
{
    WindowData* w = find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return false;
    w->colorKey = colorKey;
    w->layeredFlags = flags;
    // Without LWA_ALPHA the given alpha is ignored and the window counts as opaque, and
    // GetLayeredWindowAttributes then reports 255.
    w->alpha = (flags & LWA_ALPHA) ? alpha : 255;
    notifyDisplay(hwnd, WindowChange::Opacity);
    return true;
}

bool GetLayeredWindowAttributes(HWND hwnd, DWORD* colorKey, std::uint8_t* alpha, DWORD* flags)
{
    WindowData* w = find(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED))
        return false;
    if (colorKey)
        *colorKey = w->colorKey;
    if (alpha)
        *alpha = w->alpha;
    if (flags)
        *flags = w->layeredFlags;
    return true;
}

bool SetWindowIcon(HWND hwnd, const Surface& icon)
{
    WindowData* w = find(hwnd);
    if (!w)
        return false;
    w->icon = icon;
    notifyDisplay(hwnd, WindowChange::Icon);
    return true;
}

Surface GetWindowIcon(HWND hwnd)
{
    const WindowData* w = find(hwnd);
    return w ? w->icon : Surface();
}

bool FlashWindow(HWND hwnd, bool invert)
{
    if (!find(hwnd))
        return false;
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    const bool wasActive = GetActiveWindow() == top;
    // The flash goes to the top-level window even when a child was named, because the display
    // knows no others.
    display().flash(top ? top : hwnd, invert);
    return wasActive;
}

// An unsupported index gives 0, which a caller cannot tell from a real size of 0.
int GetSystemMetrics(int index)
{
    const RECT screen = display().screenRect();
    switch (index) {
    case SM_CXSCREEN:
        return screen.width();
    case SM_CYSCREEN:
        return screen.height();
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return ScrollBarSize;
    default:
        return 0;
    }
}

// The action decides what `data` must point to: a NONCLIENTMETRICS with cbSize already set, a
// UINT, or a RECT for the work area. The two unnamed arguments are ignored, so a size passed there
// has no effect.
bool SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    if (!data)
        return false;
    if (action == SPI_GETNONCLIENTMETRICS)
        return GetNonClientMetrics(*static_cast<NONCLIENTMETRICS*>(data));
    if (action == SPI_GETWHEELSCROLLLINES) {
        *static_cast<UINT*>(data) = 3;
        return true;
    }
    if (action != SPI_GETWORKAREA)
        return false;
    *static_cast<RECT*>(data) = display().workArea();
    return true;
}

} // namespace plat

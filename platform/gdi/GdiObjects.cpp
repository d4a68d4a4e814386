// The handle table, stock objects, selecting and deleting objects, and the
// state of device contexts.
#include <algorithm>

#include <array>

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Screen.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Errors.h"

namespace plat::gdi {

namespace {

// Handles fall into separate ranges: stock objects take 0x100 to 0x113, the default bitmap follows
// at 0x114, and everything added at run time starts at 0x10000. A new stock number needs
// kStockCount raised, which moves kDefaultBitmap along with it. GetStockObject repeats the base
// and the count as plain numbers, so those have to change together with these.
constexpr HGDIOBJ kStockBase = 0x100;
constexpr int kStockCount = 20;
constexpr HGDIOBJ kDefaultBitmap = kStockBase + kStockCount; // 1 x 1 mono, selected into new memory DCs
constexpr HGDIOBJ kFirstHandle = 0x10000;

// The mutex guards the map and the counter, not the contents of the objects. A caller that has
// looked an object up works on it without this lock.
struct Table {
    std::mutex mutex;
    std::unordered_map<HGDIOBJ, std::shared_ptr<Object>> objects;
    HGDIOBJ next = kFirstHandle;
    HDC screen = 0;
};

// Builds the stock object for one stock number, or gives null where there is none. It runs while
// the table is still being set up, so it returns the object instead of adding it through
// addObject.
std::shared_ptr<Object> makeStock(int which)
{
    auto brush = [](COLORREF c, int style = BS_SOLID) {
        auto b = std::make_shared<Brush>();
        b->color = c;
        b->style = style;
        return b;
    };
    auto pen = [](COLORREF c, int style = PS_SOLID) {
        auto p = std::make_shared<Pen>();
        p->color = c;
        p->style = style;
        return p;
    };
    std::shared_ptr<Object> o;
    switch (which) {
    case WHITE_BRUSH:
        o = brush(RGB(255, 255, 255));
        break;
    case LTGRAY_BRUSH:
        o = brush(RGB(192, 192, 192));
        break;
    case GRAY_BRUSH:
        o = brush(RGB(128, 128, 128));
        break;
    case DKGRAY_BRUSH:
        o = brush(RGB(64, 64, 64));
        break;
    case BLACK_BRUSH:
        o = brush(0);
        break;
    case NULL_BRUSH:
        o = brush(0, BS_NULL);
        break;
    case WHITE_PEN:
        o = pen(RGB(255, 255, 255));
        break;
    case BLACK_PEN:
        o = pen(0);
        break;
    case NULL_PEN:
        o = pen(0, PS_NULL);
        break;
    case DEFAULT_PALETTE: {
        auto p = std::make_shared<Palette>();
        for (int i = 0; i < 20; ++i)
            p->entries.push_back(GetSysColor(i));
        o = p;
        break;
    }
    case DC_BRUSH: {
        auto b = brush(RGB(255, 255, 255));
        b->dcBrush = true;
        o = b;
        break;
    }
    case DC_PEN: {
        auto p = pen(0);
        p->dcPen = true;
        o = p;
        break;
    }
    // Numbers not handled above are offered to makeStockFont. A null answer leaves a gap in the
    // table, and GetStockObject then returns 0 for that number.
    default:
        o = makeStockFont(which);
        break;
    }
    // The stock flag makes DeleteObject report success without removing the object, and for a
    // bitmap it turns off the one-DC-at-a-time rule in SelectObject.
    if (o)
        o->stock = true;
    return o;
}

// Creates the table on first use, with its stock entries in place before any caller sees it. The
// table is never destroyed, so handles still resolve while other static objects are being torn
// down. Nothing called during the setup may come back to table(), because re-entering the
// initialisation of a local static is undefined; that is why the map is filled directly here.
Table& table()
{
    static Table* t = [] {
        auto* tb = new Table;
        for (int i = 0; i < kStockCount; ++i)
            if (auto o = makeStock(i))
                tb->objects[kStockBase + HGDIOBJ(i)] = o;
        // A bitmap of 1 x 1 pixel at 1 bit. Being stock, it can be the target of any number of
        // memory DCs at once without its selectedIn being counted.
        auto bmp = Bitmap::create(1, 1, 1, false, false);
        bmp->stock = true;
        tb->objects[kDefaultBitmap] = bmp;
        return tb;
    }();
    return *t;
}

// Resets the whole state and selects the stock pen, brush, font and palette. Pen, brush and font
// are kept both as handle, for returning to callers, and as object, for drawing; the palette is
// kept as a handle only. The find calls take the table mutex, so this must not run while that is
// held.
void setDefaults(Dc& dc)
{
    dc.s = DcState{};
    dc.s.pen = kStockBase + BLACK_PEN;
    dc.s.penObj = find<Pen>(dc.s.pen);
    dc.s.brush = kStockBase + WHITE_BRUSH;
    dc.s.brushObj = find<Brush>(dc.s.brush);
    dc.s.font = kStockBase + SYSTEM_FONT;
    dc.s.fontObj = find<FontObject>(dc.s.font);
    dc.s.palette = kStockBase + DEFAULT_PALETTE;
}

// The DC is completed before addObject makes it reachable by handle. Only a memory DC gets a
// target here; a screen DC has none, so its drawable area is empty.
HDC newDc(Dc::Type type)
{
    auto dc = std::make_shared<Dc>();
    dc->type = type;
    setDefaults(*dc);
    if (type == Dc::Type::Memory) {
        dc->bitmap = kDefaultBitmap;
        dc->target = find<Bitmap>(kDefaultBitmap);
    }
    return addObject(dc);
}

} // namespace

// Takes a share in the object and returns its new handle, or 0 for null.
HGDIOBJ addObject(std::shared_ptr<Object> obj)
{
    if (!obj)
        return 0;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // Handles count up and a removed number is not put back, so a stale handle finds nothing
    // instead of some newer object.
    const HGDIOBJ h = t.next++;
    t.objects.emplace(h, std::move(obj));
    return h;
}

// Returns a shared reference, so an object in use survives even if its handle is removed
// meanwhile. The lock is released on return, which lets callers look up further handles without
// deadlock.
std::shared_ptr<Object> findObject(HGDIOBJ h)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : it->second;
}

bool removeObject(HGDIOBJ h)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // Erasing may drop the last reference, and the destructor then runs with the mutex held, so it
    // must not use the table. DeleteObject and DeleteDC hold a reference of their own across this
    // call, which puts the destruction after the lock is released.
    return t.objects.erase(h) > 0;
}

std::shared_ptr<Dc> findDc(HDC h, DcUse use)
{
    // Only a DC is of its kind, so the kind tells it, without a cast through
    // the type information on every drawing call.
    std::shared_ptr<Object> found = findObject(h);
    auto dc = found && found->kind() == Kind::Dc ? std::static_pointer_cast<Dc>(std::move(found)) : nullptr;
    // A sourced DC asks anew on each lookup which surface, origin and visible area it has. Only a
    // changed answer is stored, so an unchanged one keeps the wrapped bitmap and the cached
    // drawable area.
    if (dc && dc->type == Dc::Type::Surface && dc->source) {
        Surface* surface = nullptr;
        POINT origin;
        std::optional<Region> visible;
        // When the guarded call gives false the DC ends up without surface or target. The lookup
        // itself still succeeds; the drawable area is then empty.
        if (!plat::guard(false, [&] { return dc->source(&surface, &origin, &visible); }))
            surface = nullptr;
        if (surface != dc->surface || !(origin == dc->surfaceOrigin) || visible != dc->surfaceVisible) {
            dc->surface = surface;
            dc->surfaceOrigin = origin;
            dc->surfaceVisible = std::move(visible);
            dc->target = surface ? Bitmap::wrap(surface) : nullptr;
            dc->invalidateDrawable();
        }
    }
    if (dc && dc->type == Dc::Type::Surface && dc->surface) {
        // The owner may have resized the surface since the last call.
        Surface* s = dc->surface;
        // Going through a const reference limits the comparison to const access, so merely
        // checking the surface does not ask it for writable pixels.
        const Surface& read = *s;
        // The wrapped bitmap still fits if the size is the same and its top row starts at the
        // surface's current pixels. The address matters as well as the size, since a surface can
        // get new memory at the same dimensions. A null surface has no pixels to compare, so there
        // the size decides alone.
        const bool same = dc->target && dc->target->width() == read.width() && dc->target->height() == read.height() &&
                          (read.isNull() || dc->target->row(0) == reinterpret_cast<const uint8_t*>(read.bits()));
        if (!same) {
            dc->target = Bitmap::wrap(s);
            dc->invalidateDrawable();
        }
        if (use == DcUse::Draw)
            s->noteWritten();
    }
    return dc;
}

// Computes the area once and keeps it until invalidateDrawable is called. Whatever changes the
// target, the surface origin, the visible part or the clip must invalidate it, or drawing goes on
// with the old limits. Window and viewport origins don't matter here, because the result is in
// device coordinates.
const Region& Dc::drawable()
{
    if (m_drawableValid)
        return m_drawable;
    Region area;
    if (target && type != Type::Screen) {
        area = Region::fromRect(0, 0, target->width(), target->height());
        // The order follows the coordinate systems: the visible part is in surface coordinates and
        // is applied before the shift, the clip is in device coordinates and is applied after it.
        // An 800 x 600 surface with origin (100, 50) gives a device area from (-100, -50) to (700,
        // 550).
        if (type == Type::Surface) {
            if (surfaceVisible)
                area = Region::combine(area, *surfaceVisible, RegionOp::And);
            area.offset(-surfaceOrigin.x, -surfaceOrigin.y);
        }
        if (s.clip)
            area = Region::combine(area, *s.clip, RegionOp::And);
    }
    m_drawable = std::move(area);
    m_drawableValid = true;
    return m_drawable;
}

} // namespace plat::gdi

namespace plat {

using namespace gdi;

namespace {

// Runs `f` on the DC's state; `fail` for a bad handle.
template <typename T, typename F>
T withDc(HDC h, T fail, F&& f)
{
    // The lookup uses the default DcUse::Draw, so a surface DC is refreshed first and its surface
    // notes a write even when `f` only reads the state. The local reference keeps the DC alive
    // while `f` runs.
    auto dc = findDc(h);
    if (!dc)
        return fail;
    return f(*dc);
}

} // namespace

HGDIOBJ GetStockObject(int which)
{
    // The bound and the base below stand for kStockCount and kStockBase. The bound also keeps the
    // default bitmap's handle, which follows directly, from being given out as a stock object.
    if (which < 0 || which >= 20)
        return 0;
    const HGDIOBJ h = 0x100 + HGDIOBJ(which);
    return findObject(h) ? h : 0;
}

// Makes one solid brush per system colour on the first call and hands out the same handles from
// then on. The colours are those read at that moment. Marked as stock, the brushes survive a
// caller's DeleteObject.
HBRUSH GetSysColorBrush(int index)
{
    constexpr int count = COLOR_MENUBAR + 1;
    static const std::array<HBRUSH, count> brushes = [] {
        std::array<HBRUSH, count> out{};
        for (int i = 0; i < count; ++i) {
            auto b = std::make_shared<Brush>();
            b->color = GetSysColor(i);
            b->stock = true;
            out[i] = addObject(b);
        }
        return out;
    }();
    return index >= 0 && index < count ? brushes[index] : 0;
}

// The kind of the object decides which slot of the DC it replaces, and the previous handle is
// returned so that the caller can put it back. Pens, brushes and fonts replace handle and object
// together; changing only one would make GetCurrentObject and the drawing disagree.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj)
{
    auto dc = findDc(h);
    auto o = findObject(obj);
    if (!dc || !o)
        return 0;
    HGDIOBJ old = 0;
    switch (o->kind()) {
    case Kind::Pen:
        old = dc->s.pen;
        dc->s.pen = obj;
        dc->s.penObj = std::static_pointer_cast<Pen>(o);
        return old;
    case Kind::Brush:
        old = dc->s.brush;
        dc->s.brush = obj;
        dc->s.brushObj = std::static_pointer_cast<Brush>(o);
        return old;
    case Kind::Font:
        old = dc->s.font;
        dc->s.font = obj;
        dc->s.fontObj = std::static_pointer_cast<FontObject>(o);
        return old;
    case Kind::Palette:
        old = dc->s.palette;
        dc->s.palette = obj;
        return old;
    case Kind::Region:
        // A region is copied into the clip rather than selected, so the result is the kind of the
        // resulting drawable area and not an earlier handle.
        return static_cast<HGDIOBJ>(SelectClipRgn(h, obj));
    case Kind::Bitmap: {
        if (dc->type != Dc::Type::Memory)
            return 0;
        auto bmp = std::static_pointer_cast<Bitmap>(o);
        // This has to come before the selectedIn test: a bitmap already in this DC has a count of
        // 1 and would otherwise be refused by its own selection.
        if (obj == dc->bitmap)
            return obj;
        if (!bmp->stock && bmp->selectedIn > 0)
            return 0; // a bitmap lives in one DC at a time
        // The old bitmap is released and the new one counted, so each ordinary bitmap has a
        // selectedIn of 0 or 1. Stock bitmaps are left out on both sides; counting them on one
        // side only would make the number drift.
        if (dc->target && !dc->target->stock)
            dc->target->selectedIn--;
        if (!bmp->stock)
            bmp->selectedIn++;
        old = dc->bitmap;
        dc->bitmap = obj;
        dc->target = bmp;
        dc->invalidateDrawable();
        return old;
    }
    default:
        return 0;
    }
}

bool DeleteObject(HGDIOBJ obj)
{
    auto o = findObject(obj);
    if (!o)
        return false;
    // Callers may delete a stock object as if it were their own: they are told it worked and the
    // object stays.
    if (o->stock)
        return true;
    // A DC has to go through DeleteDC, which also releases the bitmap selected in it.
    if (o->kind() == Kind::Dc || o->kind() == Kind::Icon)
        return false;
    if (o->kind() == Kind::Bitmap && std::static_pointer_cast<Bitmap>(o)->selectedIn > 0)
        return false; // still selected into a DC
    // Pens, brushes and fonts still selected keep working through the DC's
    // own reference until replaced.
    return removeObject(obj);
}

// Tells the type from the object itself, separating extended pens from plain ones and memory DCs
// from the rest. Icons have no type number here and give 0, the same as an unknown handle.
int GetObjectType(HGDIOBJ obj)
{
    auto o = findObject(obj);
    if (!o)
        return 0;
    switch (o->kind()) {
    case Kind::Pen:
        return std::static_pointer_cast<Pen>(o)->ext ? OBJ_EXTPEN : OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Dc:
        return std::static_pointer_cast<Dc>(o)->type == Dc::Type::Memory ? OBJ_MEMDC : OBJ_DC;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Icon:
        return 0;
    }
    return 0;
}

HGDIOBJ GetCurrentObject(HDC h, int type)
{
    return withDc(h, HGDIOBJ(0), [&](Dc& dc) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN:
            return dc.s.pen;
        case OBJ_BRUSH:
            return dc.s.brush;
        case OBJ_FONT:
            return dc.s.font;
        case OBJ_PAL:
            return dc.s.palette;
        case OBJ_BITMAP:
            return dc.bitmap;
        default:
            return 0;
        }
    });
}

// Fills the structure from a pen, or returns 0 for another kind of object or a null pointer. The
// width travels in the x of a point, with y set to 0.
int GetObject(HGDIOBJ obj, LOGPEN* out)
{
    auto p = find<Pen>(obj);
    if (!p || !out)
        return 0;
    out->lopnStyle = static_cast<uint32_t>(p->style);
    out->lopnWidth = {p->width, 0};
    out->lopnColor = p->color;
    return 16;
}

int GetObject(HGDIOBJ obj, LOGBRUSH* out)
{
    auto b = find<Brush>(obj);
    if (!b || !out)
        return 0;
    out->lbStyle = static_cast<uint32_t>(b->style);
    out->lbColor = b->color;
    out->lbHatch = static_cast<uintptr_t>(b->hatch);
    return 12;
}

// ---- device contexts ----

HDC CreateCompatibleDC(HDC reference)
{
    // The reference is only checked for being a DC. None of its state or format is taken over: the
    // new DC starts with the defaults and the 1 x 1 mono bitmap, so a caller has to select a
    // bitmap of its own before drawing.
    if (reference && !findDc(reference))
        return 0;
    return newDc(Dc::Type::Memory);
}

// Only the driver name counts, in upper or lower case; the other arguments are ignored. Each call
// makes a new screen DC, unlike GetScreenDC, which shares one.
HDC CreateDC(const QString& driver, const QString&, const QString&, const void*)
{
    if (driver.compare(QLatin1String("DISPLAY"), Qt::CaseInsensitive) != 0)
        return 0;
    return newDc(Dc::Type::Screen);
}

bool DeleteDC(HDC h)
{
    auto dc = findDc(h);
    if (!dc)
        return false;
    // Gives the selected bitmap back, so that it can afterwards be deleted or selected into
    // another DC.
    if (dc->target && !dc->target->stock && dc->type == Dc::Type::Memory)
        dc->target->selectedIn--;
    auto& t = table();
    if (h == t.screen)
        return true; // the shared screen DC stays
    return removeObject(h);
}

// The DC keeps the bare pointer and does not own the surface, which must therefore outlive every
// use of the handle. Without `visible` the whole surface can be drawn on.
HDC CreateSurfaceDC(Surface* surface, POINT origin, const std::optional<Region>& visible)
{
    if (!surface)
        return 0;
    auto dc = std::make_shared<Dc>();
    dc->type = Dc::Type::Surface;
    setDefaults(*dc);
    dc->surface = surface;
    dc->target = Bitmap::wrap(surface);
    dc->surfaceOrigin = origin;
    dc->surfaceVisible = visible;
    return addObject(dc);
}

// Starts without surface or target. The first findDc asks the source and fills them in.
HDC CreateSourcedSurfaceDC(SurfaceSource source)
{
    if (!source)
        return 0;
    auto dc = std::make_shared<Dc>();
    dc->type = Dc::Type::Surface;
    setDefaults(*dc);
    dc->source = std::move(source);
    return addObject(dc);
}

// Moves a surface DC to another place on the same surface. The pixels stay where they are, so the
// target is kept and only the drawable area is recomputed. For a DC with a source, the next lookup
// puts the source's answer back.
bool SetSurfaceDCOrigin(HDC h, POINT origin, const std::optional<Region>& visible)
{
    return withDc(h, false, [&](Dc& dc) {
        if (dc.type != Dc::Type::Surface)
            return false;
        dc.surfaceOrigin = origin;
        dc.surfaceVisible = visible;
        dc.invalidateDrawable();
        return true;
    });
}

HDC GetScreenDC()
{
    auto& t = table();
    {
        // The lock covers just the check, because newDc takes the same mutex in setDefaults and
        // addObject and would deadlock on it. Another thread may store a screen DC in between, so
        // the test is repeated below and both callers get the same handle.
        std::lock_guard lock(t.mutex);
        if (t.screen)
            return t.screen;
    }
    HDC h = newDc(Dc::Type::Screen);
    std::lock_guard lock(t.mutex);
    if (!t.screen)
        t.screen = h;
    return t.screen;
}

// Pushes a copy of the state and returns the new depth, counted from 1, which RestoreDC accepts as
// a level. The copy holds its own references to pen, brush and font, so those stay usable if
// deleted in the meantime. The selected bitmap is not part of the state.
int SaveDC(HDC h)
{
    return withDc(h, 0, [](Dc& dc) {
        dc.saved.push_back(dc.s);
        return static_cast<int>(dc.saved.size());
    });
}

bool RestoreDC(HDC h, int saved)
{
    return withDc(h, false, [&](Dc& dc) {
        const int n = static_cast<int>(dc.saved.size());
        // A negative number counts back from the newest save, a positive one names a level. With
        // three saves, -1 gives 3 + (-1) + 1 = 3, the newest, and -3 gives level 1. Zero and
        // numbers beyond the stack are refused with the state untouched.
        const int level = saved < 0 ? n + saved + 1 : saved;
        if (level < 1 || level > n)
            return false;
        dc.s = dc.saved[static_cast<size_t>(level - 1)];
        // The restored level and all saved after it are dropped: restoring level 1 of three
        // empties the stack. The copy above must come first, as this destroys its source.
        dc.saved.resize(static_cast<size_t>(level - 1));
        dc.invalidateDrawable();
        return true;
    });
}

int GetDeviceCaps(HDC h, int index)
{
    return withDc(h, 0, [&](Dc& dc) {
        // The selected bitmap decides this, so a new memory DC reports 1 bit per pixel and a size
        // of 1 x 1 until another bitmap is selected.
        const bool mono = dc.isMono();
        switch (index) {
        case HORZRES:
            return dc.type == Dc::Type::Screen ? ScreenSize().cx : (dc.target ? dc.target->width() : 0);
        case VERTRES:
            return dc.type == Dc::Type::Screen ? ScreenSize().cy : (dc.target ? dc.target->height() : 0);
        case HORZSIZE:
            // Pixels to millimetres: an inch is 25.4 mm, written as 254 / 10 to stay in whole
            // numbers. At 96 dpi, 1920 pixels give 1920 * 254 / 960 = 508. The product is taken in
            // 64 bits so that it can't overflow.
            return static_cast<int>(int64_t{ScreenSize().cx} * 254 / (kScreenDpi * 10));
        case VERTSIZE:
            return static_cast<int>(int64_t{ScreenSize().cy} * 254 / (kScreenDpi * 10));
        case BITSPIXEL:
            return mono ? 1 : 32;
        case PLANES:
            return 1;
        case NUMCOLORS:
            return -1;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return kScreenDpi;
        case SIZEPALETTE:
            return 0;
        case RASTERCAPS:
            return 0x7E99; // blits, stretching, DIBs; no palette
        case CAPS1:
            return 0;
        default:
            return 0;
        }
    });
}

// Makes a setter and getter pair for one field of the state. The setter returns the previous
// value; if `check` rejects `v`, or the handle is bad, it returns 0 and changes nothing. The
// `check` expression refers to the parameter by its name `v`.
#define PLAT_DC_SETTER(Name, Type, field, check)                                                                                                   \
    Type Set##Name(HDC h, Type v)                                                                                                                  \
    {                                                                                                                                              \
        return withDc(h, Type(0), [&](Dc& dc) {                                                                                                    \
            if (!(check))                                                                                                                          \
                return Type(0);                                                                                                                    \
            Type old = dc.s.field;                                                                                                                 \
            dc.s.field = v;                                                                                                                        \
            return old;                                                                                                                            \
        });                                                                                                                                        \
    }                                                                                                                                              \
    Type Get##Name(HDC h) { return withDc(h, Type(0), [&](Dc& dc) { return dc.s.field; }); }

// TextAlign takes any bits as they come, while the others accept only the values or ranges listed.
PLAT_DC_SETTER(BkMode, int, bkMode, v == TRANSPARENT || v == OPAQUE || v == NEWTRANSPARENT)
PLAT_DC_SETTER(TextAlign, unsigned, textAlign, true)
PLAT_DC_SETTER(ROP2, int, rop2, v >= R2_BLACK && v <= R2_WHITE)
PLAT_DC_SETTER(StretchBltMode, int, stretchMode, v >= BLACKONWHITE && v <= HALFTONE)
PLAT_DC_SETTER(PolyFillMode, int, polyFillMode, v == ALTERNATE || v == WINDING)
#undef PLAT_DC_SETTER

COLORREF SetTextColor(HDC h, COLORREF c)
{
    return withDc(h, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.s.textColor, c & 0x03FFFFFF); });
}
COLORREF GetTextColor(HDC h)
{
    return withDc(h, CLR_INVALID, [](Dc& dc) { return dc.s.textColor; });
}
COLORREF SetBkColor(HDC h, COLORREF c)
{
    return withDc(h, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.s.bkColor, c & 0x03FFFFFF); });
}
COLORREF GetBkColor(HDC h)
{
    return withDc(h, CLR_INVALID, [](Dc& dc) { return dc.s.bkColor; });
}
COLORREF SetDCBrushColor(HDC h, COLORREF c)
{
    return withDc(h, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.s.dcBrushColor, c & 0xFFFFFF); });
}
COLORREF SetDCPenColor(HDC h, COLORREF c)
{
    return withDc(h, CLR_INVALID, [&](Dc& dc) { return std::exchange(dc.s.dcPenColor, c & 0xFFFFFF); });
}

namespace {

// The shared body of the origin and position setters, with the member pointer choosing the field.
// The previous value goes to `old` if that is given. A relative move adds in 64 bits and clamps,
// so an offset near the end of the int range stops there instead of wrapping. The drawable area
// needs no invalidating, as none of these points enters into it.
bool setPoint(HDC h, POINT DcState::*field, int x, int y, POINT* old, bool relative)
{
    return withDc(h, false, [&](Dc& dc) {
        POINT& p = dc.s.*field;
        if (old)
            *old = p;
        p = relative ? POINT{clampToInt(int64_t(p.x) + x), clampToInt(int64_t(p.y) + y)} : POINT{x, y};
        return true;
    });
}

bool getPoint(HDC h, POINT DcState::*field, POINT* out)
{
    return withDc(h, false, [&](Dc& dc) {
        if (!out)
            return false;
        *out = dc.s.*field;
        return true;
    });
}

} // namespace

bool SetWindowOrgEx(HDC h, int x, int y, POINT* old) { return setPoint(h, &DcState::windowOrg, x, y, old, false); }
bool GetWindowOrgEx(HDC h, POINT* out) { return getPoint(h, &DcState::windowOrg, out); }
bool OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) { return setPoint(h, &DcState::windowOrg, dx, dy, old, true); }
bool SetViewportOrgEx(HDC h, int x, int y, POINT* old) { return setPoint(h, &DcState::viewportOrg, x, y, old, false); }
bool GetViewportOrgEx(HDC h, POINT* out) { return getPoint(h, &DcState::viewportOrg, out); }
bool OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) { return setPoint(h, &DcState::viewportOrg, dx, dy, old, true); }
bool SetBrushOrgEx(HDC h, int x, int y, POINT* old) { return setPoint(h, &DcState::brushOrg, x, y, old, false); }
bool GetBrushOrgEx(HDC h, POINT* out) { return getPoint(h, &DcState::brushOrg, out); }
bool MoveToEx(HDC h, int x, int y, POINT* old) { return setPoint(h, &DcState::position, x, y, old, false); }
bool GetCurrentPositionEx(HDC h, POINT* out) { return getPoint(h, &DcState::position, out); }

// Converts in place: device = logical - window origin + viewport origin. With a window origin of
// 10 and a viewport origin of 100, x = 25 becomes 115. A count of 0 succeeds without touching
// anything.
bool LPtoDP(HDC h, POINT* points, int count)
{
    return withDc(h, false, [&](Dc& dc) {
        if (!points || count < 0)
            return false;
        for (int i = 0; i < count; ++i)
            points[i] = dc.toDevice(points[i].x, points[i].y);
        return true;
    });
}

bool DPtoLP(HDC h, POINT* points, int count)
{
    return withDc(h, false, [&](Dc& dc) {
        if (!points || count < 0)
            return false;
        // The reverse of LPtoDP: with the same origins 115 + 10 - 100 gives back 25. Results
        // outside the int range are clamped, so such points don't survive a round trip.
        for (int i = 0; i < count; ++i)
            points[i] = {clampToInt(int64_t(points[i].x) + dc.s.windowOrg.x - dc.s.viewportOrg.x),
                         clampToInt(int64_t(points[i].y) + dc.s.windowOrg.y - dc.s.viewportOrg.y)};
        return true;
    });
}

// ---- clipping ----

int ExtSelectClipRgn(HDC h, HRGN rgn, int mode)
{
    auto dc = findDc(h);
    if (!dc)
        return ERROR;
    // No region with RGN_COPY removes the clip altogether; with another mode there is nothing to
    // combine, so that is an error.
    if (!rgn) {
        if (mode != RGN_COPY)
            return ERROR;
        dc->s.clip.reset();
    } else {
        auto r = find<RegionObject>(rgn);
        if (!r || mode < RGN_AND || mode > RGN_COPY)
            return ERROR;
        if (mode == RGN_COPY || !dc->s.clip) {
            // Combining with "no clip" means combining with the whole target.
            Region base = dc->s.clip ? *dc->s.clip : Region::fromRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
            dc->s.clip = mode == RGN_COPY ? r->region : Region::combine(base, r->region, static_cast<RegionOp>(mode));
        } else {
            dc->s.clip = Region::combine(*dc->s.clip, r->region, static_cast<RegionOp>(mode));
        }
    }
    dc->invalidateDrawable();
    return static_cast<int>(dc->drawable().kind());
}

int SelectClipRgn(HDC h, HRGN rgn) { return ExtSelectClipRgn(h, rgn, RGN_COPY); }

namespace {

// Takes the rectangle in logical coordinates and stores the clip in device coordinates, so a later
// change of origin does not move it. Without a clip it starts from a very large rectangle, which
// lets ExcludeClipRect cut a hole in an otherwise open area. That rectangle runs from -1073741824
// to 1073741823, so its width of 2147483647 still fits an int.
int clipWithRect(HDC h, int l, int t, int r, int b, RegionOp op)
{
    auto dc = findDc(h);
    if (!dc)
        return ERROR;
    Region rect = Region::fromRect(dc->toDevice(RECT{l, t, r, b}));
    Region base = dc->s.clip ? *dc->s.clip : Region::fromRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2);
    dc->s.clip = Region::combine(base, rect, op);
    dc->invalidateDrawable();
    return static_cast<int>(dc->drawable().kind());
}

} // namespace

int IntersectClipRect(HDC h, int l, int t, int r, int b) { return clipWithRect(h, l, t, r, b, RegionOp::And); }
int ExcludeClipRect(HDC h, int l, int t, int r, int b) { return clipWithRect(h, l, t, r, b, RegionOp::Diff); }

// Shifts the clip by device pixels, with no conversion from logical units. Without a clip nothing
// moves, and the kind of the drawable area is returned all the same.
int OffsetClipRgn(HDC h, int dx, int dy)
{
    return withDc(h, ERROR, [&](Dc& dc) {
        if (dc.s.clip)
            dc.s.clip->offset(dx, dy);
        dc.invalidateDrawable();
        return static_cast<int>(dc.drawable().kind());
    });
}

int GetClipBox(HDC h, RECT* out)
{
    return withDc(h, ERROR, [&](Dc& dc) {
        if (!out)
            return ERROR;
        // The bounds come from the whole drawable area, not just the clip, and are turned back
        // into logical coordinates. The DPtoLP calls look the DC up again; that may mark the
        // cached area as stale but does not alter it, so this reference still holds for the return
        // value.
        const Region& area = dc.drawable();
        RECT b = area.bounds();
        POINT a{b.left, b.top}, z{b.right, b.bottom};
        DPtoLP(h, &a, 1);
        DPtoLP(h, &z, 1);
        *out = {a.x, a.y, z.x, z.y};
        return static_cast<int>(area.kind());
    });
}

// Copies only the clip set by the caller, in device coordinates, into an existing region. The
// result is 1 with a clip, 0 without one, in which case `rgn` keeps its contents, and -1 for a bad
// handle.
int GetClipRgn(HDC h, HRGN rgn)
{
    auto dc = findDc(h);
    auto r = find<RegionObject>(rgn);
    if (!dc || !r)
        return -1;
    if (!dc->s.clip)
        return 0;
    r->region = *dc->s.clip;
    return 1;
}

bool PtVisible(HDC h, int x, int y)
{
    return withDc(h, false, [&](Dc& dc) {
        POINT p = dc.toDevice(x, y);
        return dc.drawable().contains(p.x, p.y);
    });
}

bool RectVisible(HDC h, const RECT* r)
{
    return withDc(h, false, [&](Dc& dc) { return r && dc.drawable().intersects(dc.toDevice(*r)); });
}

// ---- regions ----

HRGN CreateRegionHandle(Region region)
{
    auto r = std::make_shared<RegionObject>();
    r->region = std::move(region);
    return addObject(r);
}

// Returns a copy, so changing it does not affect the region behind the handle.
std::optional<Region> GetRegion(HRGN rgn)
{
    auto r = find<RegionObject>(rgn);
    if (!r)
        return std::nullopt;
    return r->region;
}

HRGN CreateRectRgn(int l, int t, int r, int b) { return CreateRegionHandle(Region::fromRect(l, t, r, b)); }
HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRegionHandle(Region::fromRect(*r)) : 0; }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) { return CreateRegionHandle(Region::fromRoundRect({l, t, r, b}, w, h)); }
HRGN CreateEllipticRgn(int l, int t, int r, int b) { return CreateRegionHandle(Region::fromEllipse({l, t, r, b})); }
HRGN CreateEllipticRgnIndirect(const RECT* r) { return r ? CreateRegionHandle(Region::fromEllipse(*r)) : 0; }

HRGN CreatePolygonRgn(const POINT* points, int count, int mode)
{
    if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING))
        return 0;
    return CreateRegionHandle(Region::fromPolygon(std::vector<POINT>(points, points + count), static_cast<PolyFillMode>(mode)));
}

// `points` holds the corners of all polygons one after another and `counts` says how many belong
// to each, so it must hold at least their sum: counts of 3 and 4 read 7 points. The sum is kept in
// 64 bits, and a negative count refuses the whole call.
HRGN CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygons, int mode)
{
    if (!points || !counts || polygons < 1 || (mode != ALTERNATE && mode != WINDING))
        return 0;
    std::vector<int> c(counts, counts + polygons);
    int64_t total = 0;
    for (int n : c) {
        if (n < 0)
            return 0;
        total += n;
    }
    return CreateRegionHandle(Region::fromPolyPolygon(std::vector<POINT>(points, points + total), c, static_cast<PolyFillMode>(mode)));
}

HRGN ExtCreateRegion(const std::vector<RECT>& rects) { return CreateRegionHandle(Region::fromRects(rects)); }

// With RGN_COPY `b` is never looked up and may be 0. `dest` must already be a region and may be
// the same as a source, since the combined result is complete before it is assigned.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode)
{
    auto d = find<RegionObject>(dest);
    auto ra = find<RegionObject>(a);
    if (!d || !ra || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    if (mode == RGN_COPY) {
        d->region = ra->region;
    } else {
        auto rb = find<RegionObject>(b);
        if (!rb)
            return ERROR;
        d->region = Region::combine(ra->region, rb->region, static_cast<RegionOp>(mode));
    }
    return static_cast<int>(d->region.kind());
}

int OffsetRgn(HRGN rgn, int dx, int dy)
{
    auto r = find<RegionObject>(rgn);
    if (!r)
        return ERROR;
    r->region.offset(dx, dy);
    return static_cast<int>(r->region.kind());
}

bool SetRectRgn(HRGN rgn, int l, int t, int r, int b)
{
    auto o = find<RegionObject>(rgn);
    if (!o)
        return false;
    o->region = Region::fromRect(l, t, r, b);
    return true;
}

bool PtInRegion(HRGN rgn, int x, int y)
{
    auto r = find<RegionObject>(rgn);
    return r && r->region.contains(x, y);
}

bool RectInRegion(HRGN rgn, const RECT* rc)
{
    auto r = find<RegionObject>(rgn);
    return r && rc && r->region.intersects(*rc);
}

int GetRgnBox(HRGN rgn, RECT* out)
{
    auto r = find<RegionObject>(rgn);
    if (!r || !out)
        return ERROR;
    *out = r->region.bounds();
    return static_cast<int>(r->region.kind());
}

// Compares the areas, not the handles. Two bad handles do not count as equal.
bool EqualRgn(HRGN a, HRGN b)
{
    auto ra = find<RegionObject>(a);
    auto rb = find<RegionObject>(b);
    return ra && rb && ra->region == rb->region;
}

std::vector<RECT> GetRegionRects(HRGN rgn)
{
    auto r = find<RegionObject>(rgn);
    return r ? r->region.rects() : std::vector<RECT>{};
}

// ---- pens, brushes, palettes ----

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_INSIDEFRAME)
        return 0;
    auto p = std::make_shared<Pen>();
    p->style = style;
    // The width is at least 1 and takes no sign: 0 becomes 1 and -3 becomes 3.
    p->width = std::max(1, std::abs(width));
    p->color = color & 0xFFFFFF;
    return addObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    return pen ? CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor) : 0;
}

// Accepts only a solid brush, of which just the colour is used; the custom dash arguments are
// ignored. `ext` is what makes GetObjectType report an extended pen.
HPEN ExtCreatePen(uint32_t style, uint32_t width, const LOGBRUSH* brush, uint32_t, const uint32_t*)
{
    if (!brush || brush->lbStyle != BS_SOLID)
        return 0;
    const int s = static_cast<int>(style & PS_STYLE_MASK);
    if (s != PS_ALTERNATE && (s < PS_SOLID || s > PS_INSIDEFRAME))
        return 0;
    auto p = std::make_shared<Pen>();
    p->style = s;
    // The width is capped at 65536 while still unsigned, so a huge value can't turn negative in
    // the conversion to int.
    p->width = std::max<int>(1, static_cast<int>(std::min<uint32_t>(width, 1u << 16)));
    p->color = brush->lbColor & 0xFFFFFF;
    p->ext = true;
    return addObject(p);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto b = std::make_shared<Brush>();
    b->color = color & 0xFFFFFF;
    return addObject(b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return 0;
    auto b = std::make_shared<Brush>();
    b->style = BS_HATCHED;
    b->hatch = hatch;
    b->color = color & 0xFFFFFF;
    return addObject(b);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto src = find<Bitmap>(bitmap);
    if (!src)
        return 0;
    // The brush keeps its own copy: the bitmap may be deleted afterwards.
    auto copy = Bitmap::copyOf(*src, false);
    if (!copy)
        return 0;
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    b->pattern = copy;
    // A pattern from a mono device bitmap takes the DC's colours when drawn.
    b->hatch = src->isSection() ? 0 : 1;
    return addObject(b);
}

// The meaning of lbHatch depends on the style: a hatch number for BS_HATCHED, a bitmap handle for
// BS_PATTERN. The creating functions it passes them to do the checking.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return 0;
    switch (brush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(brush->lbColor);
    case BS_NULL: {
        auto b = std::make_shared<Brush>();
        b->style = BS_NULL;
        return addObject(b);
    }
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(brush->lbHatch), brush->lbColor);
    case BS_PATTERN:
        return CreatePatternBrush(static_cast<HBITMAP>(brush->lbHatch));
    default:
        return 0;
    }
}

HPALETTE CreateHalftonePalette(HDC)
{
    // The 6 x 6 x 6 colour cube plus greys: what a halftone palette holds.
    auto p = std::make_shared<Palette>();
    // Six steps of 51 run from 0 to 255, giving 216 colours. The 40 greys bring the total to 256;
    // their steps are rounded down, so they go 0, 6, 13 and so on up to 255.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p->entries.push_back(RGB(r * 51, g * 51, b * 51));
    for (int i = 0; i < 40; ++i)
        p->entries.push_back(RGB(i * 255 / 39, i * 255 / 39, i * 255 / 39));
    return addObject(p);
}

HPALETTE SelectPalette(HDC h, HPALETTE pal, bool)
{
    // The palette is checked first, so a wrong kind of handle never reaches the DC. Only the
    // handle is exchanged; the last argument has no effect.
    if (!find<Palette>(pal))
        return 0;
    return withDc(h, HPALETTE(0), [&](Dc& dc) { return std::exchange(dc.s.palette, pal); });
}

unsigned RealizePalette(HDC h)
{
    // A true-colour display has nothing to realise.
    return findDc(h) ? 0u : ~0u;
}

COLORREF GetNearestColor(HDC h, COLORREF color)
{
    // Goes to the target's pixel format and back, so the answer is the colour that would really be
    // shown there. The mask leaves only the three colour bytes.
    return withDc(h, CLR_INVALID, [&](Dc& dc) { return pixelToColor(targetPixel(dc, color & 0xFFFFFF)); });
}

} // namespace plat

#pragma once
// Inside the drawing layer: the objects behind the handles, the handle
// table, and the pixel access every drawing call goes through. Not for use
// outside platform/gdi.

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"

namespace plat::gdi {

struct FontObject; // Font.h

// Coordinate sums are taken in 64 bits and brought back into the int range by
// clamping: a point that far out lies off every surface anyway.
constexpr int clampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
// A rectangle from 64-bit edges, clamped.
constexpr RECT clampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
}

enum class Kind { Pen, Brush, Dc, Palette, Font, Bitmap, Region, Icon };

struct Object {
    virtual ~Object() = default;
    virtual Kind kind() const = 0;
    bool stock = false;
};

// ---- bitmaps ----
class Bitmap : public Object {
public:
    Kind kind() const override { return Kind::Bitmap; }

    // Device bitmaps are top-down; sections follow their header. Palettes of
    // 1-, 4- and 8-bit bitmaps hold pixels (BGRA, alpha 0).
    // `blank` false leaves the pixels as the memory was, for a caller that
    // writes every byte before anything reads it.
    static std::shared_ptr<Bitmap> create(int width, int height, int bpp, bool section, bool bottomUp, bool blank = true);
    static std::shared_ptr<Bitmap> wrap(Surface* surface);
    // A top-down copy with its own pixels and palette.
    static std::shared_ptr<Bitmap> copyOf(const Bitmap& src, bool section);
    // A caller's 24- or 32-bit rows in place, to read from while the call
    // lasts: no copy of a whole picture for each blit.
    static std::shared_ptr<Bitmap> view(const uint8_t* memory, int width, int height, int bpp, bool bottomUp);
    // Whether the two bitmaps' pixels lie in the same memory.
    bool overlaps(const Bitmap& other) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int bpp() const { return m_bpp; }
    bool isSection() const { return m_section; }
    bool bottomUp() const { return m_bottomUp; }
    int rowBytes() const { return m_rowBytes; }
    // Row y counted from the top.
    uint8_t* row(int y) { return m_base + static_cast<ptrdiff_t>(y) * m_step; }
    const uint8_t* row(int y) const { return m_base + static_cast<ptrdiff_t>(y) * m_step; }
    uint32_t* row32(int y) { return reinterpret_cast<uint32_t*>(row(y)); }
    const uint32_t* row32(int y) const { return reinterpret_cast<const uint32_t*>(row(y)); }
    // The memory in its own order (first row at the start), for sections.
    uint8_t* memory() { return m_storage ? m_storage.get() : m_base; }

    // Any format as a 32-bit pixel (alpha kept for 32-bit) and back; the
    // setter picks the nearest palette entry for indexed bitmaps.
    uint32_t getPixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t pixel);
    int index(int x, int y) const; // palette index of indexed formats
    void setIndex(int x, int y, int index);
    int nearestIndex(uint32_t pixel) const;

    std::vector<uint32_t> palette;
    int selectedIn = 0; // DCs it is selected in (at most one)

private:
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 32;
    bool m_section = false;
    bool m_bottomUp = false;
    int m_rowBytes = 0;
    uint8_t* m_base = nullptr; // top row
    ptrdiff_t m_step = 0;      // from one row to the next one down
    std::unique_ptr<uint8_t[]> m_storage;
};

struct Pen : Object {
    Kind kind() const override { return Kind::Pen; }
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool ext = false;
    bool dcPen = false; // the stock DC pen: colour from the DC
};

struct Brush : Object {
    Kind kind() const override { return Kind::Brush; }
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    std::shared_ptr<Bitmap> pattern; // copy of the pattern bitmap
    bool dcBrush = false;
};

struct Palette : Object {
    Kind kind() const override { return Kind::Palette; }
    std::vector<COLORREF> entries;
};

struct RegionObject : Object {
    Kind kind() const override { return Kind::Region; }
    Region region;
};

struct Icon : Object {
    Kind kind() const override { return Kind::Icon; }
    ICONINFO info; // bitmap handles are the icon's private copies
    std::shared_ptr<Bitmap> mask;
    std::shared_ptr<Bitmap> color;
};

// ---- device contexts ----
struct DcState {
    HGDIOBJ pen = 0, brush = 0, font = 0, palette = 0;
    std::shared_ptr<Pen> penObj;
    std::shared_ptr<Brush> brushObj;
    std::shared_ptr<FontObject> fontObj;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    unsigned textAlign = 0;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    POINT windowOrg, viewportOrg, brushOrg, position;
    std::optional<Region> clip; // device coordinates
};

class Dc : public Object {
public:
    enum class Type { Memory, Screen, Surface };
    Kind kind() const override { return Kind::Dc; }

    Type type = Type::Memory;
    DcState s;
    std::vector<DcState> saved;
    HBITMAP bitmap = 0; // memory DCs
    std::shared_ptr<Bitmap> target;
    Surface* surface = nullptr;          // surface DCs: what they draw on
    SurfaceSource source;                // asked before every call when set
    POINT surfaceOrigin;                 // surface DCs: device (0,0) on the surface
    std::optional<Region> surfaceVisible; // surface coordinates

    // Logical to device coordinates.
    POINT toDevice(int x, int y) const
    {
        return {clampToInt(x + deviceOffsetX()), clampToInt(y + deviceOffsetY())};
    }
    // The logical-to-device offset, unclamped.
    int64_t deviceOffsetX() const { return int64_t(s.viewportOrg.x) - s.windowOrg.x; }
    int64_t deviceOffsetY() const { return int64_t(s.viewportOrg.y) - s.windowOrg.y; }
    RECT toDevice(const RECT& r) const
    {
        POINT a = toDevice(r.left, r.top), b = toDevice(r.right, r.bottom);
        return {a.x, a.y, b.x, b.y};
    }
    // The device pixels of a logical box at (x, y) with extents of either
    // sign, clamped to the int range.
    RECT deviceBox(int x, int y, int64_t w, int64_t h) const
    {
        const POINT d = toDevice(x, y);
        const int64_t x1 = d.x + w, y1 = d.y + h;
        return clampedRect(std::min<int64_t>(d.x, x1), std::min<int64_t>(d.y, y1), std::max<int64_t>(d.x, x1), std::max<int64_t>(d.y, y1));
    }
    // Where drawing may land, device coordinates: the bitmap or surface,
    // the visible part of a surface DC, the clip area.
    const Region& drawable();
    void invalidateDrawable() { m_drawableValid = false; }
    // Device pixel to target pixel.
    int tx(int x) const { return x + surfaceOrigin.x; }
    int ty(int y) const { return y + surfaceOrigin.y; }
    bool isMono() const { return target && target->bpp() == 1; }

private:
    Region m_drawable;
    bool m_drawableValid = false;
};

// ---- the handle table ----
HGDIOBJ addObject(std::shared_ptr<Object> obj);
std::shared_ptr<Object> findObject(HGDIOBJ h);
bool removeObject(HGDIOBJ h);

template <typename T>
std::shared_ptr<T> find(HGDIOBJ h)
{
    return std::dynamic_pointer_cast<T>(findObject(h));
}

// ---- painting pixels ----
// What fills a set of pixels: one colour, or a brush pattern aligned to the
// brush origin, combined with the destination by a binary raster operation.
struct Paint {
    bool none = false;
    uint32_t pixel = 0;                  // solid
    std::shared_ptr<const Brush> brush;  // hatched or pattern
    COLORREF text = 0, bk = 0xFFFFFF;    // mono pattern and hatch colours
    bool bkTransparent = false;          // hatch background left alone
    POINT origin;                        // brush origin, device coordinates
    int rop2 = R2_COPYPEN;
    uint32_t rop3 = 0; // when set, used instead of rop2 (no source)
};

// The paint's colour at device pixel (x, y); false where a hatch leaves the
// background alone.
bool paintAt(const Paint& paint, int x, int y, uint32_t& out);
bool ropUsesPattern(uint32_t rop);
bool ropUsesSource(uint32_t rop);

Paint penPaint(Dc& dc);
Paint brushPaint(Dc& dc, HBRUSH brush); // brush 0: the selected one
Paint colorPaint(COLORREF color, int rop2 = R2_COPYPEN);

// Fills the pixels of `area` (device coordinates) that are drawable.
void fillRegion(Dc& dc, const Region& area, const Paint& paint);
void fillRect(Dc& dc, const RECT& deviceRect, const Paint& paint);

uint32_t applyRop2(int rop2, uint32_t pen, uint32_t dest);
uint32_t applyRop3(uint32_t rop, uint32_t pattern, uint32_t src, uint32_t dest);
// applyRop3 over `n` pixels of a 32-bit row: the pattern from `pattern`, or
// `solid` for every pixel when it is null.
void applyRop3Span(uint32_t rop, const uint32_t* pattern, uint32_t solid, const uint32_t* src, uint32_t* dest, int n);

// COLORREF as the nearest colour the target can show, as a pixel.
uint32_t targetPixel(const Dc& dc, COLORREF color);

} // namespace plat::gdi

namespace plat::gdi {

// A DC by handle, with a surface DC brought up to date with its surface.
// Every call through a surface DC may draw on the surface (its pixels are
// reached through the DC's own hold on them), so its surface notes a write,
// unless the caller only reads the pixels (a blit's source).
enum class DcUse { Draw, Read };
std::shared_ptr<Dc> findDc(HDC h, DcUse use = DcUse::Draw);

// Where blits read from: a bitmap and the colours a monochrome device
// bitmap's two values take (the source DC's text and background colours
// matter for colour-to-mono copies).
struct BlitSource {
    const Bitmap* bitmap = nullptr;
    COLORREF bk = 0xFFFFFF; // source DC background: colour-to-mono key
    POINT origin;           // device (0, 0) on the bitmap
};

// The one blit routine: source rectangle (device coordinates of the source,
// extents may be negative) to destination rectangle (logical coordinates of
// the destination, extents may be negative), with a ternary raster operation
// in the given stretch mode.
bool stretchBlit(Dc& dest, int x, int y, int w, int h, const BlitSource& src, int sx, int sy, int sw, int sh, uint32_t rop, int mode);

// The widest vector kernels AlphaBlend may take: 512-bit, 256-bit or the
// 128-bit ones alone. The processor's best unless lowered, which lets tests
// compare the narrower kernels with the plain loop on any machine.
enum class BlendVectors { Sse2, Avx2, Avx512 };
void limitBlendVectors(BlendVectors widest);

} // namespace plat::gdi

namespace plat::gdi {

class FontFace; // a FreeType face at one pixel size (Text.cpp)

struct FontObject : Object {
    Kind kind() const override { return Kind::Font; }
    LOGFONT lf;
    std::shared_ptr<FontFace> face; // loaded on first use
};

std::shared_ptr<Object> makeStockFont(int which);
// The face of a font object (loaded on first use); never null.
FontFace& faceOf(FontObject& font);

} // namespace plat::gdi

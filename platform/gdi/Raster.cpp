// Filling pixel sets: paints, raster operations, clipping to what a DC may
// draw on. Every fill writes alpha 0.
#include <algorithm>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/SystemColors.h"
#include "platform/runtime/FastPaths.h"

namespace plat::gdi {

namespace {

constexpr uint32_t kColorMask_Raster = 0x00FFFFFF;

// v modulo n, never negative; v is a difference of two caller coordinates.
int wrap_Raster(int64_t v, int n)
{
    // C++ gives the remainder the sign of v: -1 % 8 is -1, which becomes 7. The 64-bit type keeps
    // the difference of two int coordinates from overflowing.
    const int64_t m = v % n;
    return static_cast<int>(m < 0 ? m + n : m);
}

// Tells whether a hatch line covers a pixel of the 8 x 8 cell. x and y must already be wrapped to
// 0..7, as paintAt does.
bool hatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 7;
    case HS_VERTICAL:
        return x == 7;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x == 7 - y;
    case HS_CROSS:
        return x == 7 || y == 7;
    case HS_DIAGCROSS:
        return x == y || x == 7 - y;
    default:
        return false;
    }
}

} // namespace

uint32_t applyRop2(int rop2, uint32_t p, uint32_t d)
{
    const unsigned idx = static_cast<unsigned>(rop2 - 1) & 15u;
    uint32_t r = 0;
    if (idx & 8)
        r |= p & d;
    if (idx & 4)
        r |= p & ~d;
    if (idx & 2)
        r |= ~p & d;
    if (idx & 1)
        r |= ~p & ~d;
    return r & kColorMask_Raster;
}

// Bits 16 to 23 of the code choose the operation; the rest is ignored. The named cases are
// shortcuts that give what the general case would. SRCCOPY, 0x00CC0020, has index 0xCC and returns
// the source.
uint32_t applyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    const unsigned idx = (rop >> 16) & 0xFF;
    uint32_t r;
    switch (idx) {
    case 0xCC:
        r = s;
        break;
    case 0x88:
        r = s & d;
        break;
    case 0xEE:
        r = s | d;
        break;
    case 0x66:
        r = s ^ d;
        break;
    case 0x22:
        r = d & ~s;
        break;
    case 0xBB:
        r = ~s | d;
        break;
    case 0x33:
        r = ~s;
        break;
    case 0x44:
        r = s & ~d;
        break;
    case 0x11:
        r = ~(s | d);
        break;
    case 0xC0:
        r = p & s;
        break;
    case 0xF0:
        r = p;
        break;
    case 0x5A:
        r = p ^ d;
        break;
    case 0x55:
        r = ~d;
        break;
    case 0x00:
        r = 0;
        break;
    case 0xFF:
        r = ~0u;
        break;
    default: {
        // Each set bit of the index is one combination of pattern, source
        // and destination bits (P weighs 4, S 2, D 1).
        r = 0;
        // Index 0xCA has bits 1, 3, 6 and 7 set. Bits 1 and 3 give d where p is 0, bits 6 and 7
        // give s where p is 1, so the pattern chooses between source and destination.
        for (unsigned i = 0; i < 8; ++i) {
            if (!(idx & (1u << i)))
                continue;
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
        break;
    }
    }
    // The complements above can set the high byte, which has to be 0 in the result.
    return r & kColorMask_Raster;
}

#if defined(__x86_64__)
// b where m is set, a elsewhere, bit by bit.
__attribute__((target("avx2"))) inline __m256i pickAvx2(__m256i a, __m256i b, __m256i m)
{
    // Where m is 0 the AND drops out and a remains; where it is 1, a ^ a ^ b leaves b.
    return _mm256_xor_si256(a, _mm256_and_si256(m, _mm256_xor_si256(a, b)));
}

// The SSE2 loop below, eight pixels a step; the pixels done. A solid
// pattern is chosen into the table once, leaving a table of source and
// destination.
__attribute__((target("avx2"))) int applyRop3SpanAvx2(unsigned idx, const uint32_t* pattern, uint32_t solid, const uint32_t* src, uint32_t* dest,
                                                      int n)
{
    __m256i e[8];
    // Spreads each table bit over a whole register, so that one pick decides 256 bit positions at
    // once.
    for (unsigned k = 0; k < 8; ++k)
        e[k] = _mm256_set1_epi32((idx >> k) & 1 ? -1 : 0);
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kColorMask_Raster));
    int i = 0;
    if (!pattern) {
        const __m256i p = _mm256_set1_epi32(static_cast<int>(solid));
        __m256i g[4];
        // Entries k and k + 4 differ only in the pattern bit. After this step g is indexed by 2s +
        // d, and it may differ from one colour bit to the next, as the solid colour's bits do.
        for (int k = 0; k < 4; ++k)
            g[k] = pickAvx2(e[k], e[k + 4], p);
        for (; i + 8 <= n; i += 8) {
            const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
            // The destination chooses within each pair of entries, then the source chooses between
            // the pairs, following their weights of 1 and 2.
            const __m256i r = pickAvx2(pickAvx2(g[0], g[1], d), pickAvx2(g[2], g[3], d), s);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_and_si256(r, mask));
        }
        return i;
    }
    for (; i + 8 <= n; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pattern + i));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + i));
        const __m256i withoutP = pickAvx2(pickAvx2(e[0], e[1], d), pickAvx2(e[2], e[3], d), s);
        const __m256i withP = pickAvx2(pickAvx2(e[4], e[5], d), pickAvx2(e[6], e[7], d), s);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_and_si256(pickAvx2(withoutP, withP, p), mask));
    }
    return i;
}
#endif

// Combines n pixels into dest, which is also read as the destination operand. A null pattern means
// `solid` for every pixel. src is read even when the operation ignores it, so it must point to n
// readable pixels; ropUsesSource tells whether its contents matter.
void applyRop3Span(uint32_t rop, const uint32_t* pattern, uint32_t solid, const uint32_t* src, uint32_t* dest, int n)
{
    int i = 0;
#if defined(__SSE2__)
    if (fastPaths()) {
#if defined(__x86_64__)
        // All the loops share i, each going on where the one before stopped. With n = 15 and AVX2,
        // 8 pixels are done here, 4 by the SSE2 loop and 3 by the plain one.
        if (cpuHasAvx2())
            i = applyRop3SpanAvx2((rop >> 16) & 0xFF, pattern, solid, src, dest, n);
#endif
        // The operation's index is its truth table: bit 4p + 2s + d holds
        // the result for those bits. Chosen bit by bit with masks of the
        // table's entries, it is the same function as the plain loop's.
        const unsigned idx = (rop >> 16) & 0xFF;
        const auto entry = [&](unsigned k) { return _mm_set1_epi32((idx >> k) & 1 ? -1 : 0); };
        __m128i e[8];
        for (unsigned k = 0; k < 8; ++k)
            e[k] = entry(k);
        // pick(a, b, m): b where m is set, a elsewhere.
        const auto pick = [](__m128i a, __m128i b, __m128i m) { return _mm_xor_si128(a, _mm_and_si128(m, _mm_xor_si128(a, b))); };
        const __m128i mask = _mm_set1_epi32(static_cast<int>(kColorMask_Raster));
        const __m128i solidP = _mm_set1_epi32(static_cast<int>(solid));
        for (; i + 4 <= n; i += 4) {
            const __m128i p = pattern ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(pattern + i)) : solidP;
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + i));
            const __m128i withoutP = pick(pick(e[0], e[1], d), pick(e[2], e[3], d), s);
            const __m128i withP = pick(pick(e[4], e[5], d), pick(e[6], e[7], d), s);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i), _mm_and_si128(pick(withoutP, withP, p), mask));
        }
    }
#endif
    // Does the last few pixels, or all of them when the fast paths are off.
    for (; i < n; ++i)
        dest[i] = applyRop3(rop, pattern ? pattern[i] : solid, src[i], dest[i]);
}

// The high four bits of the index are the results for pattern bit 1, the low four for 0. If they
// are equal the pattern has no effect: 0xCC has C twice and needs none, while 0x5A does.
bool ropUsesPattern(uint32_t rop)
{
    const unsigned idx = (rop >> 16) & 0xFF;
    return ((idx >> 4) & 0x0F) != (idx & 0x0F);
}

// Shifting by 2 lays the entries for source bit 1 over those for 0, and 0x33 keeps just the
// latter's places. For 0xF0 both sides are 0x30, so the source is not used; for 0xCC they are 0x33
// and 0.
bool ropUsesSource(uint32_t rop)
{
    const unsigned idx = (rop >> 16) & 0xFF;
    return ((idx >> 2) & 0x33) != (idx & 0x33);
}

// On a target of at most 8 bits per pixel with a palette, the result is the nearest palette entry
// rather than the colour asked for. Raster operations then start from a colour the bitmap can
// hold.
uint32_t targetPixel(const Dc& dc, COLORREF color)
{
    const uint32_t px = colorToPixel(color & kColorMask_Raster);
    if (dc.target && dc.target->bpp() <= 8 && !dc.target->palette.empty())
        return dc.target->palette[static_cast<size_t>(dc.target->nearestIndex(px))];
    return px;
}

// Takes no DC, so unlike penPaint and brushPaint it does not match the colour to a target's
// palette.
Paint colorPaint(COLORREF color, int rop2)
{
    Paint p;
    p.pixel = colorToPixel(color & kColorMask_Raster);
    p.rop2 = rop2;
    return p;
}

// A missing or PS_NULL pen gives a paint marked `none`, for which fillRegion draws nothing. A pen
// with dcPen set takes the DC's current pen colour at the time of this call.
Paint penPaint(Dc& dc)
{
    Paint p;
    const Pen* pen = dc.s.penObj.get();
    if (!pen || pen->style == PS_NULL) {
        p.none = true;
        return p;
    }
    p.pixel = targetPixel(dc, pen->dcPen ? dc.s.dcPenColor : pen->color);
    p.rop2 = dc.s.rop2;
    return p;
}

// Handle 0 means the brush selected in the DC, 1 to 31 a system colour, and anything above is
// looked up. A handle that finds no brush paints nothing, like a BS_NULL brush.
Paint brushPaint(Dc& dc, HBRUSH handle)
{
    Paint p;
    p.rop2 = dc.s.rop2;
    std::shared_ptr<const Brush> brush;
    if (handle == 0) {
        brush = dc.s.brushObj;
    } else if (handle <= 31) {
        // A system colour index + 1 stands for that colour's brush.
        p.pixel = targetPixel(dc, GetSysColor(static_cast<int>(handle) - 1));
        return p;
    } else {
        brush = find<Brush>(handle);
    }
    if (!brush || brush->style == BS_NULL) {
        p.none = true;
        return p;
    }
    if (brush->style == BS_SOLID) {
        p.pixel = targetPixel(dc, brush->dcBrush ? dc.s.dcBrushColor : brush->color);
        return p;
    }
    // Hatches and patterns are worked out pixel by pixel in paintAt. The paint therefore holds on
    // to the brush and takes the DC's colours, background mode and brush origin as they are now;
    // later changes to the DC do not reach it.
    p.brush = brush;
    p.pixel = targetPixel(dc, brush->color);
    p.text = dc.s.textColor;
    p.bk = dc.s.bkColor;
    p.bkTransparent = dc.s.bkMode == TRANSPARENT;
    p.origin = dc.s.brushOrg;
    return p;
}

// Gives the paint's colour at a device position. False means the pixel has to stay as it is, which
// happens only between the lines of a hatch with a transparent background.
bool paintAt(const Paint& paint, int x, int y, uint32_t& out)
{
    const Brush* b = paint.brush.get();
    if (!b) {
        out = paint.pixel;
        return true;
    }
    if (b->style == BS_HATCHED) {
        // The cell is anchored at the brush origin, not at the filled shape, so neighbouring fills
        // join without a seam. With origin 3, x = 1 falls in column 6.
        if (hatchBit(b->hatch, wrap_Raster(int64_t(x) - paint.origin.x, 8), wrap_Raster(int64_t(y) - paint.origin.y, 8))) {
            out = paint.pixel;
            return true;
        }
        if (paint.bkTransparent)
            return false;
        out = colorToPixel(paint.bk & kColorMask_Raster);
        return true;
    }
    const Bitmap& pat = *b->pattern;
    const int px = wrap_Raster(int64_t(x) - paint.origin.x, pat.width());
    const int py = wrap_Raster(int64_t(y) - paint.origin.y, pat.height());
    // In this branch `hatch` is a flag, not a line style: at 1, a one-bit pattern takes the DC's
    // colours, set bits the background and clear bits the text colour. Other patterns keep their
    // own colours.
    if (pat.bpp() == 1 && b->hatch == 1)
        out = colorToPixel((pat.index(px, py) ? paint.bk : paint.text) & kColorMask_Raster);
    else
        out = pat.getPixel(px, py) & kColorMask_Raster;
    return true;
}

namespace {

#if defined(__x86_64__)
// Thirty-two bytes a store where the processor has them.
__attribute__((target("avx2"))) int fillPixelsAvx2(uint32_t* p, int n, uint32_t v)
{
    const __m256i eight = _mm256_set1_epi32(static_cast<int>(v));
    int i = 0;
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i), eight);
    return i;
}
#endif

void fillPixels(uint32_t* p, int n, uint32_t v)
{
    int i = 0;
#if defined(__x86_64__)
    // The wider stores go first and the narrower ones finish: for n = 13, 8 pixels here, 4 in the
    // SSE2 loop and 1 by std::fill.
    if (cpuHasAvx2())
        i = fillPixelsAvx2(p, n, v);
#endif
#if defined(__SSE2__)
    // Sixteen bytes a store: the plain loop stores one pixel at a time.
    const __m128i four = _mm_set1_epi32(static_cast<int>(v));
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
#endif
    std::fill(p + i, p + n, v);
}

} // namespace

// Fills the part of `area`, in device coordinates, that the DC may draw on. Positions are mapped
// to the bitmap by tx and ty only for access to pixels; paintAt gets the device position, which
// the brush origin is measured against.
void fillRegion(Dc& dc, const Region& area, const Paint& paint)
{
    if (paint.none || !dc.target)
        return;
    const Region clipped = Region::combine(area, dc.drawable(), RegionOp::And);
    Bitmap& t = *dc.target;
    const bool direct = t.bpp() == 32;
    // True when the result is the same colour everywhere, whatever the destination holds. rop3 is
    // the whole code and 0 means none: BLACKNESS, 0x42, has index 0 but still counts as an
    // operation.
    const bool plainCopy = !paint.brush && paint.rop3 == 0 && paint.rop2 == R2_COPYPEN;
    if (direct && plainCopy && fastPaths()) {
        const uint32_t v = paint.pixel & kColorMask_Raster;
        // One thread: a fill is as quick as the memory takes the stores.
        for (const auto& band : clipped.bands())
            for (int y = band.top; y < band.bottom; ++y) {
                uint32_t* row = t.row32(dc.ty(y));
                for (const auto& span : band.spans)
                    fillPixels(row + dc.tx(span.left), span.right - span.left, v);
            }
        return;
    }
    for (const auto& band : clipped.bands()) {
        for (int y = band.top; y < band.bottom; ++y) {
            const int ty = dc.ty(y);
            for (const auto& span : band.spans) {
                const int x0 = dc.tx(span.left), x1 = dc.tx(span.right);
                if (direct && plainCopy) {
                    std::fill(t.row32(ty) + x0, t.row32(ty) + x1, paint.pixel & kColorMask_Raster);
                    continue;
                }
                for (int x = span.left; x < span.right; ++x) {
                    uint32_t p;
                    if (!paintAt(paint, x, y, p))
                        continue;
                    const int tx = dc.tx(x);
                    const uint32_t d = direct ? t.row32(ty)[tx] : t.getPixel(tx, ty);
                    // A fill has no source, so 0 stands in for it. Without a rop3 the paint's rop2
                    // decides.
                    const uint32_t r = paint.rop3 ? applyRop3(paint.rop3, p, 0, d) : applyRop2(paint.rop2, p, d);
                    if (direct)
                        t.row32(ty)[tx] = r;
                    else
                        t.setPixel(tx, ty, r);
                }
            }
        }
    }
}

void fillRect(Dc& dc, const RECT& r, const Paint& paint)
{
    // A plain fill where the DC draws on one rectangle (no clip area, or a
    // rectangular one): the rows of the overlap filled at once, without
    // making the two regions only to meet them.
    if (fastPaths() && !paint.none && dc.target && dc.target->bpp() == 32 && !paint.brush && paint.rop3 == 0 && paint.rop2 == R2_COPYPEN) {
        const Region& drawable = dc.drawable();
        if (drawable.isEmpty())
            return;
        if (drawable.bands().size() == 1 && drawable.bands().front().spans.size() == 1) {
            const RECT d = drawable.bounds();
            // The min and max also order the edges, so a rectangle given as left 10, right 4 fills
            // columns 4 to 9.
            const int32_t left = std::max(std::min(r.left, r.right), d.left), right = std::min(std::max(r.left, r.right), d.right);
            const int32_t top = std::max(std::min(r.top, r.bottom), d.top), bottom = std::min(std::max(r.top, r.bottom), d.bottom);
            const uint32_t v = paint.pixel & kColorMask_Raster;
            // Without an overlap left can exceed right; testing it here keeps a negative count
            // from reaching fillPixels.
            for (int32_t y = top; left < right && y < bottom; ++y)
                fillPixels(dc.target->row32(dc.ty(y)) + dc.tx(left), right - left, v);
            return;
        }
    }
    // Brushes, other raster operations, other depths and clip areas of several rectangles take the
    // general way.
    fillRegion(dc, Region::fromRect(r), paint);
}

} // namespace plat::gdi

// Copies between DCs: BitBlt and StretchBlt with raster operations and
// stretch modes, AlphaBlend, GradientFill and TransparentBlt.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/RowSplit.h"
#include "platform/runtime/FastPaths.h"

namespace plat::gdi {

namespace {

constexpr uint32_t kColorMask = 0x00FFFFFF;

uint8_t div255(uint32_t v)
{
    // Exact rounding of v / 255 for v <= 255 * 255.
    v += 128;
    return static_cast<uint8_t>((v + (v >> 8)) >> 8);
}

// Source pixel as a colour for the destination: a mono device bitmap takes
// the destination's text (0) and background (1) colours; a colour source
// copied into a mono device bitmap gives white where it matches the source
// DC's background colour.
struct SourceReader {
    const Bitmap* bmp;
    bool monoToColor = false;
    bool colorToMono = false;
    uint32_t text = 0, bk = 0xFFFFFF, srcKey = 0xFFFFFF;

    uint32_t read(int x, int y) const
    {
        if (monoToColor)
            return bmp->index(x, y) ? bk : text;
        const uint32_t p = bmp->getPixel(x, y);
        if (colorToMono)
            return (p & kColorMask) == srcKey ? 0xFFFFFF : 0;
        return p;
    }
};

SourceReader makeReader(const Dc& dest, const BlitSource& src)
{
    SourceReader r{src.bitmap};
    const bool srcMonoDdb = src.bitmap->bpp() == 1 && !src.bitmap->isSection();
    const bool destMonoDdb = dest.target && dest.target->bpp() == 1 && !dest.target->isSection();
    if (srcMonoDdb && !destMonoDdb) {
        r.monoToColor = true;
        r.text = colorToPixel(dest.s.textColor & kColorMask);
        r.bk = colorToPixel(dest.s.bkColor & kColorMask);
    } else if (!srcMonoDdb && destMonoDdb) {
        r.colorToMono = true;
        r.srcKey = colorToPixel(src.bk & kColorMask);
    }
    return r;
}

// One axis of a stretch: `dn` destination pixels from `sn` source pixels
// starting at `s0` (mirrored when the signs differ), with `limit` pixels in
// the bitmap. Extents up to 2^31 and starts anywhere, so all in 64 bits.
struct Axis {
    int64_t dn = 0, s0 = 0, sn = 0;
    bool mirror = false;
    int limit = 0;

    // Bitmap pixel of source index j (0 <= j < sn).
    int64_t pixel(int64_t j) const { return mirror ? s0 + sn - 1 - j : s0 + j; }
    // Source indexes [lo, hi) that fall inside the bitmap.
    int64_t lo() const { return std::clamp<int64_t>(mirror ? s0 + sn - limit : -s0, 0, sn); }
    int64_t hi() const { return std::clamp<int64_t>(mirror ? s0 + sn : limit - s0, 0, sn); }
    // Destination pixels whose source area reaches into the bitmap: the
    // averaging modes work on these alone, however large the source.
    std::pair<int64_t, int64_t> reach() const
    {
        const int64_t l = lo(), h = hi();
        if (l >= h)
            return {0, 0};
        const auto scaled = [&](int64_t j) { return static_cast<__int128>(j) * dn; };
        return {static_cast<int64_t>(scaled(l) / sn), static_cast<int64_t>((scaled(h) + sn - 1) / sn)};
    }
};

// For destination pixels [from, from + count) of an axis: the bitmap pixel
// (nearest), or -1 when it lies outside the bitmap.
std::vector<int> nearestMap(const Axis& ax, int64_t from, int count)
{
    std::vector<int> map(static_cast<size_t>(std::max(0, count)));
    // One to one: source index i for destination pixel i, without the
    // 128-bit division (every plain BitBlt comes this way).
    if (ax.dn == ax.sn && from >= 0 && fastPaths()) {
        for (int k = 0; k < count; ++k) {
            const int64_t p = ax.pixel(from + k);
            map[static_cast<size_t>(k)] = p >= 0 && p < ax.limit ? static_cast<int>(p) : -1;
        }
        return map;
    }
    for (int k = 0; k < count; ++k) {
        const __int128 i = from + k;
        const int64_t j = static_cast<int64_t>(((2 * i + 1) * ax.sn) / (2 * static_cast<__int128>(ax.dn)));
        const int64_t p = ax.pixel(j);
        map[static_cast<size_t>(k)] = p >= 0 && p < ax.limit ? static_cast<int>(p) : -1;
    }
    return map;
}

// Area weights for the halftone mode: each destination pixel averages the
// source pixels it covers inside the bitmap, weights in 1/256 summing to 256.
struct Taps {
    std::vector<int> first;
    std::vector<std::vector<int>> weights;
};

Taps areaTaps(const Axis& ax, int64_t from, int count)
{
    Taps t;
    t.first.resize(static_cast<size_t>(std::max(0, count)));
    t.weights.resize(static_cast<size_t>(std::max(0, count)));
    const double lo = static_cast<double>(ax.lo()), hi = static_cast<double>(ax.hi());
    const double sn = static_cast<double>(ax.sn), dn = static_cast<double>(ax.dn);
    for (int k = 0; k < count; ++k) {
        const double i = static_cast<double>(from + k);
        const double a = std::max(i * sn / dn, lo), b = std::min((i + 1) * sn / dn, hi);
        std::vector<int> w;
        int64_t j0 = static_cast<int64_t>(std::floor(a));
        if (b <= a) {
            // Rounding left no area inside the bitmap: the nearest pixel.
            j0 = std::clamp<int64_t>(j0, ax.lo(), ax.hi() - 1);
            w.push_back(256);
        } else {
            const int64_t j1 = std::max(j0 + 1, std::min(ax.hi(), static_cast<int64_t>(std::ceil(b))));
            int sum = 0, biggest = 0;
            for (int64_t j = j0; j < j1; ++j) {
                const double cover = std::min<double>(b, static_cast<double>(j + 1)) - std::max<double>(a, static_cast<double>(j));
                const int v = static_cast<int>(std::lround(cover / (b - a) * 256.0));
                w.push_back(v);
                sum += v;
                if (v > w[static_cast<size_t>(biggest)])
                    biggest = static_cast<int>(w.size()) - 1;
            }
            w[static_cast<size_t>(biggest)] += 256 - sum;
        }
        const int64_t j1 = j0 + static_cast<int64_t>(w.size());
        if (ax.mirror)
            std::reverse(w.begin(), w.end());
        t.first[static_cast<size_t>(k)] = static_cast<int>(ax.mirror ? ax.pixel(j1 - 1) : ax.pixel(j0));
        t.weights[static_cast<size_t>(k)] = std::move(w);
    }
    return t;
}

// Writes destination pixel (device x, y) from source colour s.
struct Writer {
    Dc& dc;
    Paint pattern;
    uint32_t rop;
    bool direct;

    void put(int x, int y, uint32_t s)
    {
        Bitmap& t = *dc.target;
        const int tx = dc.tx(x), ty = dc.ty(y);
        uint32_t r;
        if (rop == SRCCOPY) {
            r = s & kColorMask;
        } else {
            uint32_t p = 0;
            if (!pattern.none)
                paintAt(pattern, x, y, p);
            const uint32_t d = direct ? t.row32(ty)[tx] : t.getPixel(tx, ty);
            r = applyRop3(rop, p, s, d);
        }
        if (direct)
            t.row32(ty)[tx] = r;
        else
            t.setPixel(tx, ty, r);
    }
};

// A private copy of the source when it is the destination's own pixels (or
// a view of the caller's bytes that holds some of them).
std::shared_ptr<Bitmap> detachIfShared(const Dc& dest, const BlitSource& src)
{
    if (!dest.target || (src.bitmap != dest.target.get() && !src.bitmap->overlaps(*dest.target)))
        return nullptr;
    auto copy = Bitmap::create(src.bitmap->width(), src.bitmap->height(), src.bitmap->bpp(), src.bitmap->isSection(), false);
    if (!copy)
        return nullptr;
    copy->palette = src.bitmap->palette;
    for (int y = 0; y < src.bitmap->height(); ++y)
        std::copy(src.bitmap->row(y), src.bitmap->row(y) + src.bitmap->rowBytes(), copy->row(y));
    return copy;
}

#if defined(__x86_64__)
// The colour-only copy of 32-bit pixels sixteen, then eight, a round; gives
// how many it copied (the rest are left to the narrower loops).
__attribute__((target("avx2"))) int copyColoursAvx2(uint32_t* d, const uint32_t* s, int n)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kColorMask));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(a, mask));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 8), _mm256_and_si256(b, mask));
    }
    for (; i + 8 <= n; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), mask));
    return i;
}
#endif

// Source-copy of `n` pixels between rows of 24- and 32-bit bitmaps, as the
// pixel-by-pixel copy writes them: colour only, alpha cleared.
void copyPixels(uint8_t* d, int dBpp, const uint8_t* s, int sBpp, int n)
{
    if (dBpp == sBpp && dBpp == 24) {
        std::memcpy(d, s, size_t(n) * 3);
    } else if (dBpp == 32 && sBpp == 32) {
        auto* dp = reinterpret_cast<uint32_t*>(d);
        const auto* sp = reinterpret_cast<const uint32_t*>(s);
        int i = 0;
#if defined(__x86_64__)
        if (cpuHasAvx2())
            i = copyColoursAvx2(dp, sp, n);
#endif
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(static_cast<int>(kColorMask));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i), _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + i)), mask));
#endif
        for (; i < n; ++i)
            dp[i] = sp[i] & kColorMask;
    } else if (dBpp == 24) {
        for (int i = 0; i < n; ++i) {
            d[3 * i] = s[4 * i];
            d[3 * i + 1] = s[4 * i + 1];
            d[3 * i + 2] = s[4 * i + 2];
        }
    } else {
        bgrToPixels(s, reinterpret_cast<uint32_t*>(d), size_t(n), 0);
    }
}

// Nearest-pixel source copy between 24- and 32-bit bitmaps a row at a time:
// destination columns whose source columns follow one another are copied
// as one run (the whole row for a plain BitBlt).
void copyRows(Dc& dest, const Region& clip, const Bitmap& sb, const std::vector<int>& cols, const std::vector<int>& rows, const RECT& cb)
{
    struct Run {
        int dest, source, count; // dest counted from cb.left
    };
    std::vector<Run> runs;
    const int cw = static_cast<int>(cols.size());
    for (int k = 0; k < cw;) {
        if (cols[static_cast<size_t>(k)] < 0) {
            ++k;
            continue;
        }
        int n = 1;
        while (k + n < cw && cols[static_cast<size_t>(k + n)] == cols[static_cast<size_t>(k)] + n)
            ++n;
        runs.push_back({k, cols[static_cast<size_t>(k)], n});
        k += n;
    }
    Bitmap& t = *dest.target;
    const int dBpp = t.bpp() / 8, sBpp = sb.bpp() / 8;
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int sy = rows[static_cast<size_t>(yy - cb.top)];
            if (sy < 0)
                continue;
            const uint8_t* srow = sb.row(sy);
            uint8_t* drow = t.row(dest.ty(yy));
            for (const auto& span : band.spans) {
                const int l = span.left - cb.left, r = span.right - cb.left;
                // Runs are in column order: skip those left of the span.
                auto it = std::partition_point(runs.begin(), runs.end(), [&](const Run& run) { return run.dest + run.count <= l; });
                for (; it != runs.end() && it->dest < r; ++it) {
                    const int from = std::max(l, it->dest), to = std::min(r, it->dest + it->count);
                    copyPixels(drow + ptrdiff_t(dest.tx(cb.left + from)) * dBpp, dBpp * 8, srow + ptrdiff_t(it->source + from - it->dest) * sBpp,
                               sBpp * 8, to - from);
                }
            }
        }
}

// A source copy at the source's own size, neither stretched nor mirrored:
// the pixel at device x, y comes from x + shiftX, y + shiftY of the source,
// so each span is copied straight from its row, without column and row maps.
void copyUnscaled(Dc& dest, const Region& clip, const Bitmap& sb, int64_t shiftX, int64_t shiftY)
{
    Bitmap& t = *dest.target;
    const int dBpp = t.bpp() / 8, sBpp = sb.bpp() / 8;
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int64_t sy = yy + shiftY;
            if (sy < 0 || sy >= sb.height())
                continue;
            const uint8_t* srow = sb.row(static_cast<int>(sy));
            uint8_t* drow = t.row(dest.ty(yy));
            for (const auto& span : band.spans) {
                // Only the columns whose source lies in the bitmap.
                const int64_t from = std::max<int64_t>(span.left, -shiftX), to = std::min<int64_t>(span.right, sb.width() - shiftX);
                if (from < to)
                    copyPixels(drow + ptrdiff_t(dest.tx(static_cast<int>(from))) * dBpp, dBpp * 8, srow + ptrdiff_t(from + shiftX) * sBpp, sBpp * 8,
                               static_cast<int>(to - from));
            }
        }
}

// Nearest-pixel blits with a raster operation onto a 32-bit target, a span
// at a time: the source pixels (in place when they follow one another in a
// 32-bit bitmap) and the pattern's are gathered, then combined with the
// destination's.
void ropRows(Dc& dest, const Region& clip, const SourceReader& reader, const Paint& pattern, uint32_t rop, const std::vector<int>& cols,
             const std::vector<int>& rows, const RECT& cb)
{
    Bitmap& t = *dest.target;
    const Bitmap& sb = *reader.bmp;
    const bool inPlace = sb.bpp() == 32 && !reader.monoToColor && !reader.colorToMono;
    const bool solid = pattern.none || !pattern.brush;
    const uint32_t solidPixel = pattern.none ? 0 : pattern.pixel;
    const auto col = [&](int x) { return cols[static_cast<size_t>(x - cb.left)]; };
    // Runs of columns inside the source, consecutive ones when read in
    // place: the run from column k ends before runEnd[k] (counted from
    // cb.left), the same for every row.
    std::vector<int> runEnd(cols.size());
    for (size_t k = cols.size(); k-- > 0;) {
        const bool joins = k + 1 < cols.size() && cols[k] >= 0 && cols[k + 1] >= 0 && (!inPlace || cols[k + 1] == cols[k] + 1);
        runEnd[k] = joins ? runEnd[k + 1] : static_cast<int>(k) + 1;
    }
    std::vector<uint32_t> s(cols.size()), p(solid ? 0 : cols.size());
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int sy = rows[static_cast<size_t>(yy - cb.top)];
            if (sy < 0)
                continue;
            uint32_t* drow = t.row32(dest.ty(yy));
            for (const auto& span : band.spans)
                for (int x = span.left; x < span.right;) {
                    if (col(x) < 0) {
                        ++x;
                        continue;
                    }
                    const int end = std::min(span.right, cb.left + runEnd[static_cast<size_t>(x - cb.left)]);
                    const int n = end - x;
                    const uint32_t* sp = nullptr;
                    if (inPlace) {
                        sp = sb.row32(sy) + col(x);
                    } else {
                        for (int k = 0; k < n; ++k)
                            s[static_cast<size_t>(k)] = reader.read(col(x + k), sy);
                        sp = s.data();
                    }
                    if (!solid)
                        for (int k = 0; k < n; ++k) {
                            p[static_cast<size_t>(k)] = 0;
                            paintAt(pattern, x + k, yy, p[static_cast<size_t>(k)]);
                        }
                    applyRop3Span(rop, solid ? nullptr : p.data(), solidPixel, sp, drow + dest.tx(x), n);
                    x = end;
                }
        }
}

// Premultiplied source over destination for n pixels: each channel of the
// destination scaled by 255 - source alpha, t / 255 rounded (exactly, as
// (v + (v >> 8)) >> 8 with v = t + 128, for t <= 255 * 255), plus the source
// channel, saturating (valid premultiplied colours never reach past 255).
void blendOverScalar(uint32_t* d, const uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i) {
        const uint32_t sp = s[i];
        const uint32_t sa = sp >> 24;
        if (sa == 255) {
            d[i] = sp;
            continue;
        }
        const uint32_t dp = d[i];
        const uint32_t inv = 255 - sa;
        // Two channels at a time; no sum carries into the next channel.
        uint32_t rb = (dp & 0x00FF00FF) * inv + 0x00800080;
        uint32_t ag = ((dp >> 8) & 0x00FF00FF) * inv + 0x00800080;
        rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
        ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
        const uint32_t sum = rb | ag;
        if ((sp & 0xFF) <= sa && ((sp >> 8) & 0xFF) <= sa && ((sp >> 16) & 0xFF) <= sa) {
            d[i] = sp + sum;
        } else {
            uint32_t r = 0;
            for (int c = 0; c < 32; c += 8)
                r |= std::min<uint32_t>(255, ((sp >> c) & 0xFF) + ((sum >> c) & 0xFF)) << c;
            d[i] = r;
        }
    }
}

#if defined(__SSE2__)
// div255 in 16-bit lanes (t <= 255 * 255): (v + (v >> 8)) >> 8 with
// v = t + 128 is the high half of v * 257.
inline __m128i div255x8(__m128i t)
{
    return _mm_mulhi_epu16(_mm_add_epi16(t, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels widened to 16-bit lanes, scaled by their own 255 - alpha.
inline __m128i scaleByInverseAlpha(__m128i d16, __m128i s16)
{
    const __m128i ff = _mm_set1_epi16(255);
    __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return div255x8(_mm_mullo_epi16(d16, _mm_sub_epi16(ff, a)));
}

// Four pixels a step, the same sums as the scalar loop: the saturating add
// equals its plain add wherever that one applies.
void blendOverSse2(uint32_t* d, const uint32_t* s, int n)
{
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = scaleByInverseAlpha(_mm_unpacklo_epi8(dp, zero), _mm_unpacklo_epi8(sp, zero));
        const __m128i hi = scaleByInverseAlpha(_mm_unpackhi_epi8(dp, zero), _mm_unpackhi_epi8(sp, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(sp, _mm_packus_epi16(lo, hi)));
    }
    blendOverScalar(d + i, s + i, n - i);
}
#endif

// The general AlphaBlend of a pixel: a source scaled by a constant alpha
// over the destination (per-pixel), or a constant-alpha mix of the two.
uint32_t blendPixel(uint32_t sp, uint32_t dp, uint32_t sca, bool perPixel)
{
    uint32_t result = 0;
    if (perPixel) {
        // Premultiplied source over destination.
        const uint32_t sa = div255((sp >> 24) * sca);
        const uint32_t inv = 255 - sa;
        for (int c = 0; c < 32; c += 8) {
            const uint32_t sc = div255(((sp >> c) & 0xFF) * sca);
            result |= std::min<uint32_t>(255, sc + div255(((dp >> c) & 0xFF) * inv)) << c;
        }
    } else {
        for (int c = 0; c < 32; c += 8)
            result |= uint32_t(div255(((sp >> c) & 0xFF) * sca + ((dp >> c) & 0xFF) * (255 - sca))) << c;
    }
    return result;
}

void blendSpanScalar(uint32_t* d, const uint32_t* s, int n, uint32_t sca, bool perPixel)
{
    for (int i = 0; i < n; ++i)
        d[i] = blendPixel(s[i], d[i], sca, perPixel);
}

#if defined(__SSE2__)
inline __m128i blendHalf(__m128i d16, __m128i s16, __m128i sca, bool perPixel)
{
    if (!perPixel)
        return div255x8(_mm_add_epi16(_mm_mullo_epi16(s16, sca), _mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), sca))));
    const __m128i sc = div255x8(_mm_mullo_epi16(s16, sca));
    __m128i a = _mm_shufflelo_epi16(sc, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i dc = div255x8(_mm_mullo_epi16(d16, _mm_sub_epi16(_mm_set1_epi16(255), a)));
    // The saturating pack later caps each sum at 255, as the scalar min does.
    return _mm_add_epi16(sc, dc);
}

void blendSpanSse2(uint32_t* d, const uint32_t* s, int n, uint32_t sca, bool perPixel)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i k = _mm_set1_epi16(static_cast<short>(sca));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = blendHalf(_mm_unpacklo_epi8(dp, zero), _mm_unpacklo_epi8(sp, zero), k, perPixel);
        const __m128i hi = blendHalf(_mm_unpackhi_epi8(dp, zero), _mm_unpackhi_epi8(sp, zero), k, perPixel);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
    blendSpanScalar(d + i, s + i, n - i, sca, perPixel);
}
#endif

std::atomic<BlendVectors> g_widestBlendVectors{BlendVectors::Avx512};

#if defined(__x86_64__)
bool blendWithAvx512()
{
    static const bool has = __builtin_cpu_supports("avx512bw");
    return has && g_widestBlendVectors.load(std::memory_order_relaxed) >= BlendVectors::Avx512;
}

bool blendWithAvx2()
{
    return cpuHasAvx2() && g_widestBlendVectors.load(std::memory_order_relaxed) >= BlendVectors::Avx2;
}

__attribute__((target("avx2"))) inline __m256i div255x16(__m256i t)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(t, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Sums of the channel pairs of a 32-bit lane (blue with red, green with
// alpha, each channel in a 16-bit lane) divided by 255 and put back in place.
__attribute__((target("avx2"))) inline __m256i joinPairs(__m256i rb, __m256i ag)
{
    return _mm256_or_si256(div255x16(rb), _mm256_slli_epi16(div255x16(ag), 8));
}

// Premultiplied source over, eight pixels a step, the channels kept in
// place two to a 32-bit lane as the scalar loop keeps them; the pixels done.
__attribute__((target("avx2"))) int blendOverAvx2(uint32_t* d, const uint32_t* s, int n)
{
    // Each pixel's alpha byte into both 16-bit halves of its lane.
    const __m256i alphas = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1,
                                            15, -1, 15, -1);
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i inv = _mm256_xor_si256(_mm256_shuffle_epi8(sp, alphas), low);
        const __m256i sum = joinPairs(_mm256_mullo_epi16(_mm256_and_si256(dp, low), inv), _mm256_mullo_epi16(_mm256_srli_epi16(dp, 8), inv));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_adds_epu8(sp, sum));
    }
    return i;
}

__attribute__((target("avx2"))) inline __m256i blendHalfAvx2(__m256i d16, __m256i s16, __m256i sca)
{
    const __m256i sc = div255x16(_mm256_mullo_epi16(s16, sca));
    __m256i a = _mm256_shufflelo_epi16(sc, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm256_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_add_epi16(sc, div255x16(_mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), a))));
}

// The SSE2 kernel again, eight pixels a step: the unpacks and packs work
// within each 128-bit half, so the pixels come back in their order.
__attribute__((target("avx2"))) int blendSpanAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t sca, bool perPixel)
{
    const __m256i k = _mm256_set1_epi16(static_cast<short>(sca));
    int i = 0;
    if (!perPixel) {
        // A constant mix, the channels in place two to a 32-bit lane: no
        // unpacking, the same sums and rounding.
        const __m256i kInv = _mm256_set1_epi16(static_cast<short>(255 - sca));
        const __m256i low = _mm256_set1_epi32(0x00FF00FF);
        for (; i + 8 <= n; i += 8) {
            const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
            const __m256i rb = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(sp, low), k), _mm256_mullo_epi16(_mm256_and_si256(dp, low), kInv));
            const __m256i ag = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(sp, 8), k), _mm256_mullo_epi16(_mm256_srli_epi16(dp, 8), kInv));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), joinPairs(rb, ag));
        }
        return i;
    }
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 8 <= n; i += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        const __m256i lo = blendHalfAvx2(_mm256_unpacklo_epi8(dp, zero), _mm256_unpacklo_epi8(sp, zero), k);
        const __m256i hi = blendHalfAvx2(_mm256_unpackhi_epi8(dp, zero), _mm256_unpackhi_epi8(sp, zero), k);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

__attribute__((target("avx512bw"))) inline __m512i div255x32(__m512i t)
{
    return _mm512_mulhi_epu16(_mm512_add_epi16(t, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

__attribute__((target("avx512bw"))) inline __m512i joinPairs512(__m512i rb, __m512i ag)
{
    return _mm512_or_si512(div255x32(rb), _mm512_slli_epi16(div255x32(ag), 8));
}

// Sixteen pixels of a premultiplied source over (Over) or of a constant
// mix: the AVX2 sums, the channels in place two to a 32-bit lane.
template <bool Over>
__attribute__((target("avx512bw"))) inline __m512i blend16(__m512i sp, __m512i dp, __m512i k, __m512i kInv)
{
    const __m512i low = _mm512_set1_epi32(0x00FF00FF);
    if constexpr (Over) {
        // Bytes 3, -1, 3, -1, 7, -1, ... 15, -1 in each 128-bit quarter, as above.
        const __m512i alphas = _mm512_set4_epi64(static_cast<int64_t>(0xFF0FFF0FFF0BFF0Bull), static_cast<int64_t>(0xFF07FF07FF03FF03ull),
                                                 static_cast<int64_t>(0xFF0FFF0FFF0BFF0Bull), static_cast<int64_t>(0xFF07FF07FF03FF03ull));
        const __m512i inv = _mm512_xor_si512(_mm512_shuffle_epi8(sp, alphas), low);
        return _mm512_adds_epu8(sp, joinPairs512(_mm512_mullo_epi16(_mm512_and_si512(dp, low), inv), _mm512_mullo_epi16(_mm512_srli_epi16(dp, 8), inv)));
    }
    const __m512i rb = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_and_si512(sp, low), k), _mm512_mullo_epi16(_mm512_and_si512(dp, low), kInv));
    const __m512i ag = _mm512_add_epi16(_mm512_mullo_epi16(_mm512_srli_epi16(sp, 8), k), _mm512_mullo_epi16(_mm512_srli_epi16(dp, 8), kInv));
    return joinPairs512(rb, ag);
}

// The first `count` (< 16) pixels, the others neither read nor written.
template <bool Over>
__attribute__((target("avx512bw"))) inline void blendMasked(uint32_t* d, const uint32_t* s, int count, __m512i k, __m512i kInv)
{
    const __mmask16 m = static_cast<__mmask16>((1u << count) - 1);
    _mm512_mask_storeu_epi32(d, m, blend16<Over>(_mm512_maskz_loadu_epi32(m, s), _mm512_maskz_loadu_epi32(m, d), k, kInv));
}

// Spans from which the steps start on a cache line.
constexpr int kAlignedSpan = 128;

// A whole span, sixteen pixels a step, from a destination address on a
// cache line when it is long; the pixels before it and the last few under
// a mask.
template <bool Over>
__attribute__((target("avx512bw"))) void blendAvx512(uint32_t* d, const uint32_t* s, int n, uint32_t sca)
{
    const __m512i k = _mm512_set1_epi16(static_cast<short>(sca)), kInv = _mm512_set1_epi16(static_cast<short>(255 - sca));
    // A short span goes from its start: lining it up with the cache lines
    // would cost a masked step, which copies and skips nothing, per span.
    int i = n < kAlignedSpan ? 0 : static_cast<int>((-reinterpret_cast<uintptr_t>(d) & 63) / 4);
    if (i > 0)
        blendMasked<Over>(d, s, i, k, kInv);
    for (; i + 16 <= n; i += 16) {
        const __m512i sp = _mm512_loadu_si512(s + i);
        if constexpr (Over) {
            // Opaque pixels replace the destination, empty ones leave it be,
            // exactly as the sums would.
            if (_mm512_cmpge_epu32_mask(sp, _mm512_set1_epi32(static_cast<int>(0xFF000000u))) == 0xFFFF) {
                _mm512_storeu_si512(d + i, sp);
                continue;
            }
            if (_mm512_test_epi32_mask(sp, sp) == 0)
                continue;
        }
        _mm512_storeu_si512(d + i, blend16<Over>(sp, _mm512_loadu_si512(d + i), k, kInv));
    }
    if (i < n)
        blendMasked<Over>(d + i, s + i, n - i, k, kInv);
}
#endif

void blendOver(uint32_t* d, const uint32_t* s, int n)
{
#if defined(__SSE2__)
    if (fastPaths()) {
#if defined(__x86_64__)
        if (blendWithAvx512())
            return blendAvx512<true>(d, s, n, 255);
        if (blendWithAvx2()) {
            const int done = blendOverAvx2(d, s, n);
            d += done;
            s += done;
            n -= done;
        }
#endif
        blendOverSse2(d, s, n);
        return;
    }
#endif
    blendOverScalar(d, s, n);
}

void blendSpan(uint32_t* d, const uint32_t* s, int n, uint32_t sca, bool perPixel)
{
    // A premultiplied source at full strength is the plain over, whose
    // kernels copy opaque vectors and skip empty ones.
    if (perPixel && sca == 255)
        return blendOver(d, s, n);
#if defined(__x86_64__)
    if (!perPixel && blendWithAvx512())
        return blendAvx512<false>(d, s, n, sca);
    if (blendWithAvx2()) {
        const int done = blendSpanAvx2(d, s, n, sca, perPixel);
        d += done;
        s += done;
        n -= done;
    }
#endif
#if defined(__SSE2__)
    blendSpanSse2(d, s, n, sca, perPixel);
#else
    blendSpanScalar(d, s, n, sca, perPixel);
#endif
}

#if defined(__x86_64__)
template <bool Over>
__attribute__((target("avx512bw"))) void blendRowsAvx512(uint32_t* d, ptrdiff_t dStep, const uint32_t* s, ptrdiff_t sStep, int n, int rows,
                                                         uint32_t sca)
{
    for (int r = 0; r < rows; ++r)
        blendAvx512<Over>(d + r * dStep, s + r * sStep, n, sca);
}
#endif

// `rows` spans of n pixels, each row `dStep` and `sStep` pixels after the
// one before: blendSpan on each, the kernel chosen once for all of them
// where the widest vectors take every row alike.
void blendRows(uint32_t* d, ptrdiff_t dStep, const uint32_t* s, ptrdiff_t sStep, int n, int rows, uint32_t sca, bool perPixel)
{
#if defined(__x86_64__)
    if (fastPaths() && blendWithAvx512()) {
        if (perPixel && sca == 255)
            return blendRowsAvx512<true>(d, dStep, s, sStep, n, rows, 255);
        if (!perPixel)
            return blendRowsAvx512<false>(d, dStep, s, sStep, n, rows, sca);
    }
#endif
    for (int r = 0; r < rows; ++r)
        blendSpan(d + r * dStep, s + r * sStep, n, sca, perPixel);
}

// Halftone columns that each take at most four neighbouring source pixels
// (any shrink to a third or more): every column reads the four pixels from
// `at` with weights of 0 for those it does not take, so the sums across
// need no branch. Weights by pairs of columns, each weight in the four
// lanes of its pixel: the first two pixels of both columns, then the last
// two of both.
struct WindowTaps {
    std::vector<int> at;
    std::vector<uint16_t> weights;

    // Empty when some column takes more than four pixels or the row has
    // fewer than four.
    static WindowTaps from(const Taps& tx, int width)
    {
        WindowTaps t;
        const size_t n = tx.first.size();
        if (width < 4)
            return t;
        for (const auto& w : tx.weights)
            if (w.size() > 4)
                return t;
        t.at.resize(n);
        t.weights.assign((n + 1) / 2 * 32, 0);
        for (size_t i = 0; i < n; ++i) {
            const int first = tx.first[i];
            const int at = std::min(first, width - 4);
            t.at[i] = at;
            const auto& w = tx.weights[i];
            for (size_t k = 0; k < w.size(); ++k) {
                const size_t pixel = static_cast<size_t>(first - at) + k; // 0..3 in the window
                uint16_t* lanes = t.weights.data() + i / 2 * 32 + (pixel / 2) * 16 + (i % 2) * 8 + (pixel % 2) * 4;
                std::fill(lanes, lanes + 4, static_cast<uint16_t>(w[k]));
            }
        }
        return t;
    }
    bool empty() const { return at.empty(); }
};

#if defined(__SSE2__)
// One source row averaged across into sums of four channels a column:
// columns [from, dw). Sums are exact in 16 bits (see halftone32).
void acrossWindowsSse2(const uint32_t* src, const WindowTaps& t, int from, int dw, uint16_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const uint16_t* weights = t.weights.data();
    for (int i = from; i < dw; ++i) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + t.at[static_cast<size_t>(i)]));
        const uint16_t* w = weights + i / 2 * 32 + (i % 2) * 8;
        const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w)));
        const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16)));
        const __m128i sum = _mm_add_epi16(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_add_epi16(sum, _mm_srli_si128(sum, 8)));
    }
}
#endif

#if defined(__x86_64__)
// The same, two columns a step, one in each half of the register; the
// columns done.
__attribute__((target("avx2"))) int acrossWindowsAvx2(const uint32_t* src, const WindowTaps& t, int dw, uint16_t* out)
{
    const __m256i zero = _mm256_setzero_si256();
    const uint16_t* weights = t.weights.data();
    int i = 0;
    for (; i + 2 <= dw; i += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + t.at[static_cast<size_t>(i)]));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + t.at[static_cast<size_t>(i) + 1]));
        const __m256i px = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
        const uint16_t* w = weights + i / 2 * 32;
        const __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w)));
        const __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16)));
        __m256i sum = _mm256_add_epi16(lo, hi);
        sum = _mm256_add_epi16(sum, _mm256_srli_si256(sum, 8));
        // Each half's low eight bytes, side by side.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm256_castsi256_si128(_mm256_permute4x64_epi64(sum, 0x08)));
    }
    return i;
}

// Sums down to pixels, four a step: pixels [i, end) of the row; the next
// pixel left to do.
// Taps fixed at compile time (0: any number) unroll the usual two or three.
template <size_t Taps>
__attribute__((target("avx2"))) int downAvx2Taps(const uint16_t* const* rows, const uint32_t* wy, size_t n, int i, int end, uint32_t* row, int ox)
{
    if constexpr (Taps != 0)
        n = Taps;
    const __m256i half = _mm256_set1_epi32(32768), colour = _mm256_set1_epi32(static_cast<int>(kColorMask));
    for (; i + 4 <= end; i += 4) {
        __m256i acc0 = _mm256_setzero_si256(), acc1 = acc0;
        for (size_t j = 0; j < n; ++j) {
            const __m256i h = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[j] + 4 * i));
            const __m256i m = _mm256_set1_epi16(static_cast<short>(wy[j]));
            const __m256i lo = _mm256_mullo_epi16(h, m), hi = _mm256_mulhi_epu16(h, m);
            acc0 = _mm256_add_epi32(acc0, _mm256_unpacklo_epi16(lo, hi));
            acc1 = _mm256_add_epi32(acc1, _mm256_unpackhi_epi16(lo, hi));
        }
        acc0 = _mm256_srli_epi32(_mm256_add_epi32(acc0, half), 16);
        acc1 = _mm256_srli_epi32(_mm256_add_epi32(acc1, half), 16);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(acc0, acc1), _mm256_setzero_si256());
        const __m256i ordered = _mm256_permute4x64_epi64(_mm256_and_si256(bytes, colour), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + (ox + i)), _mm256_castsi256_si128(ordered));
    }
    return i;
}

__attribute__((target("avx2"))) int downAvx2(const uint16_t* const* rows, const uint32_t* wy, size_t n, int i, int end, uint32_t* row, int ox)
{
    switch (n) {
    case 2:
        return downAvx2Taps<2>(rows, wy, n, i, end, row, ox);
    case 3:
        return downAvx2Taps<3>(rows, wy, n, i, end, row, ox);
    default:
        return downAvx2Taps<0>(rows, wy, n, i, end, row, ox);
    }
}
#endif

// The halftone average of a 32-bit source onto a 32-bit target, in two
// passes: each source row is averaged across into a row of the
// destination's width, then those rows are averaged down. The sums are exact
// integers, so the result is the one-pass average's. With weights from 0 to
// 256 totalling 256, a channel's sum across stays below 65536: sixteen bits
// a channel, two pixels to a vector register; the sums down take 32 bits.
// False (nothing drawn) for weights outside that range, which rounding
// gives only when a destination pixel covers very many source pixels.
bool halftone32(Dc& dest, const Region& clip, const Bitmap& sb, const Taps& tx, const Taps& ty, int dl, int dt, int dw)
{
    const auto inRange = [](const Taps& t) {
        for (const auto& w : t.weights)
            for (int v : w)
                if (v < 0 || v > 256)
                    return false;
        return true;
    };
    if (!inRange(tx) || !inRange(ty))
        return false;
    // Column taps in pairs of neighbouring source pixels: for column i,
    // pairs [pairAt[i], pairAt[i + 1]) with the pair's first source column,
    // whether it has a second pixel, and its weights (four lanes each).
    std::vector<int> pairAt(static_cast<size_t>(dw) + 1, 0), pairCol;
    std::vector<uint8_t> pairFull;
    std::vector<uint16_t> pairWeight;
    for (int i = 0; i < dw; ++i) {
        const auto& w = tx.weights[static_cast<size_t>(i)];
        for (size_t k = 0; k < w.size(); k += 2) {
            const bool full = k + 1 < w.size();
            pairCol.push_back(tx.first[static_cast<size_t>(i)] + static_cast<int>(k));
            pairFull.push_back(full);
            pairWeight.insert(pairWeight.end(), 4, static_cast<uint16_t>(w[k]));
            pairWeight.insert(pairWeight.end(), 4, static_cast<uint16_t>(full ? w[k + 1] : 0));
        }
        pairAt[static_cast<size_t>(i) + 1] = static_cast<int>(pairCol.size());
    }
    const WindowTaps windows = WindowTaps::from(tx, sb.width());
    // Rows averaged across: b, g, r, a per destination column, times 256.
    struct Row {
        int source = -1;
        std::vector<uint16_t> ch;
    };
    size_t maxTaps = 1;
    for (const auto& w : ty.weights)
        maxTaps = std::max(maxTaps, w.size());
    // A destination row's source rows follow one another: kept by their
    // number modulo the cache's size, none of them displaces another. Each
    // piece of rows has its own cache.
    auto across = [&](std::vector<Row>& cache, int sy) -> const uint16_t* {
        Row& r = cache[static_cast<size_t>(sy) % cache.size()];
        if (r.source == sy)
            return r.ch.data();
        r.source = sy;
        r.ch.resize(static_cast<size_t>(dw) * 4);
        const uint32_t* src = sb.row32(sy);
        uint16_t* out = r.ch.data();
#if defined(__SSE2__)
        if (!windows.empty()) {
            int done = 0;
#if defined(__x86_64__)
            if (cpuHasAvx2())
                done = acrossWindowsAvx2(src, windows, dw, out);
#endif
            acrossWindowsSse2(src, windows, done, dw, out);
            return out;
        }
#endif
        for (int i = 0; i < dw; ++i) {
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            __m128i sum = zero;
            for (int q = pairAt[static_cast<size_t>(i)]; q < pairAt[static_cast<size_t>(i) + 1]; ++q) {
                const uint32_t* at = src + pairCol[static_cast<size_t>(q)];
                const __m128i px = pairFull[static_cast<size_t>(q)] ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at))
                                                                    : _mm_cvtsi32_si128(static_cast<int>(*at));
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairWeight.data() + 8 * static_cast<size_t>(q)));
                sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), w));
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * i), _mm_add_epi16(sum, _mm_srli_si128(sum, 8)));
#else
            uint16_t sum[4] = {0, 0, 0, 0};
            for (int q = pairAt[static_cast<size_t>(i)]; q < pairAt[static_cast<size_t>(i) + 1]; ++q) {
                const int col = pairCol[static_cast<size_t>(q)];
                for (int k = 0; k < (pairFull[static_cast<size_t>(q)] ? 2 : 1); ++k)
                    for (int c = 0; c < 4; ++c)
                        sum[c] = static_cast<uint16_t>(sum[c] + ((src[col + k] >> (8 * c)) & 0xFF) * pairWeight[8 * static_cast<size_t>(q) + 4 * k]);
            }
            std::copy(sum, sum + 4, out + 4 * i);
#endif
        }
        return out;
    };
    // One destination pixel from the rows' sums: (sum + 32768) / 65536 a
    // channel, alpha cleared.
    const auto pixelDown = [](const uint16_t* const* rows, const uint32_t* wy, size_t n, int i) {
        uint32_t px = 0;
        for (int c = 0; c < 3; ++c) {
            uint32_t a = 0;
            for (size_t j = 0; j < n; ++j)
                a += uint32_t(rows[j][4 * i + c]) * wy[j];
            px |= ((a + 32768) >> 16) << (8 * c);
        }
        return px;
    };
    Bitmap& t = *dest.target;
    const std::vector<RegionRow> list = regionRows(clip);
    splitRows(static_cast<int>(list.size()), regionArea(clip), kSplitAveraging, [&](int from, int to) {
        std::vector<Row> cache(maxTaps + 1);
        std::vector<const uint16_t*> rows(maxTaps);
        std::vector<uint32_t> wy(maxTaps);
        for (int r = from; r < to; ++r) {
            const int yy = list[static_cast<size_t>(r)].y;
            const size_t ry = static_cast<size_t>(yy - dt);
            const auto& w = ty.weights[ry];
            for (size_t j = 0; j < w.size(); ++j) {
                rows[j] = across(cache, ty.first[ry] + static_cast<int>(j));
                wy[j] = static_cast<uint32_t>(w[j]);
            }
            uint32_t* row = t.row32(dest.ty(yy));
            const int ox = dest.tx(0) + dl;
            for (const auto& span : list[static_cast<size_t>(r)].band->spans) {
                int i = span.left - dl;
                const int end = span.right - dl;
#if defined(__x86_64__)
                if (cpuHasAvx2())
                    i = downAvx2(rows.data(), wy.data(), w.size(), i, end, row, ox);
#endif
#if defined(__SSE2__)
                const __m128i half = _mm_set1_epi32(32768), colour = _mm_set1_epi32(static_cast<int>(kColorMask));
                for (; i + 2 <= end; i += 2) {
                    __m128i acc0 = _mm_setzero_si128(), acc1 = acc0;
                    for (size_t j = 0; j < w.size(); ++j) {
                        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + 4 * i));
                        const __m128i m = _mm_set1_epi16(static_cast<short>(wy[j]));
                        const __m128i lo = _mm_mullo_epi16(h, m), hi = _mm_mulhi_epu16(h, m);
                        acc0 = _mm_add_epi32(acc0, _mm_unpacklo_epi16(lo, hi));
                        acc1 = _mm_add_epi32(acc1, _mm_unpackhi_epi16(lo, hi));
                    }
                    acc0 = _mm_srli_epi32(_mm_add_epi32(acc0, half), 16);
                    acc1 = _mm_srli_epi32(_mm_add_epi32(acc1, half), 16);
                    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(acc0, acc1), _mm_setzero_si128());
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + (ox + i)), _mm_and_si128(bytes, colour));
                }
#endif
                for (; i < end; ++i)
                    row[ox + i] = pixelDown(rows.data(), wy.data(), w.size(), i);
            }
        }
    });
    return true;
}

} // namespace

bool stretchBlit(Dc& dest, int x, int y, int w, int h, const BlitSource& srcIn, int sx, int sy, int sw, int sh, uint32_t rop, int mode)
{
    rop &= 0x00FFFFFF;
    if (!dest.target)
        return dest.type == Dc::Type::Screen;
    if (!ropUsesSource(rop)) {
        // No source needed: a pattern blit.
        Paint p = ropUsesPattern(rop) ? brushPaint(dest, 0) : Paint{};
        if (p.none)
            return true;
        p.rop3 = rop | 0x01000000;
        fillRect(dest, dest.deviceBox(x, y, w, h), p);
        return true;
    }
    if (!srcIn.bitmap || w == 0 || h == 0 || sw == 0 || sh == 0)
        return srcIn.bitmap != nullptr;
    auto detached = detachIfShared(dest, srcIn);
    BlitSource src = srcIn;
    if (detached)
        src.bitmap = detached.get();
    const Bitmap& sb = *src.bitmap;
    // A negative extent runs from its start pixel to the left (or up): x
    // with width -w covers x - w + 1 to x. The signs of each pair tell
    // whether the axis is mirrored.
    const POINT d0 = dest.toDevice(x, y);
    const int64_t dl = w < 0 ? int64_t(d0.x) + w + 1 : d0.x, dt = h < 0 ? int64_t(d0.y) + h + 1 : d0.y;
    const Axis ax{std::llabs(w), (sw < 0 ? int64_t(sx) + sw + 1 : sx) + src.origin.x, std::llabs(sw), (w < 0) != (sw < 0), sb.width()};
    const Axis ay{std::llabs(h), (sh < 0 ? int64_t(sy) + sh + 1 : sy) + src.origin.y, std::llabs(sh), (h < 0) != (sh < 0), sb.height()};
    const int64_t dw = ax.dn, dh = ay.dn;
    const SourceReader reader = makeReader(dest, src);
    Writer out{dest, ropUsesPattern(rop) ? brushPaint(dest, 0) : Paint{}, rop, dest.target->bpp() == 32};
    const bool nearest = (dw == ax.sn && dh == ay.sn) || mode == COLORONCOLOR || (mode != HALFTONE && dw >= ax.sn && dh >= ay.sn);
    // The averaging modes work only where the source meets the bitmap,
    // which also bounds their work by the bitmap's size.
    int64_t x0 = 0, x1 = dw, y0 = 0, y1 = dh;
    if (!nearest) {
        std::tie(x0, x1) = ax.reach();
        std::tie(y0, y1) = ay.reach();
    }
    const RECT bounds = dest.drawable().bounds();
    const RECT box = clampedRect(std::max<int64_t>(dl + x0, bounds.left), std::max<int64_t>(dt + y0, bounds.top),
                                 std::min<int64_t>(dl + x1, bounds.right), std::min<int64_t>(dt + y1, bounds.bottom));
    const Region clip = Region::combine(Region::fromRect(box), dest.drawable(), RegionOp::And);
    if (clip.isEmpty())
        return true;
    // Maps and weights only for the part that can be drawn.
    const RECT cb = clip.bounds();
    const int64_t cx0 = cb.left - dl, cy0 = cb.top - dt;
    const int cw = cb.right - cb.left, ch = cb.bottom - cb.top;
    auto inSource = [&](int px, int py) { return px >= 0 && py >= 0 && px < sb.width() && py < sb.height(); };

    if (nearest) {
        const auto plainDepth = [](int bpp) { return bpp == 24 || bpp == 32; };
        const bool plainCopy =
            fastPaths() && rop == SRCCOPY && !reader.monoToColor && !reader.colorToMono && plainDepth(sb.bpp()) && plainDepth(dest.target->bpp());
        if (plainCopy && dw == ax.sn && dh == ay.sn && !ax.mirror && !ay.mirror) {
            copyUnscaled(dest, clip, sb, ax.s0 - dl, ay.s0 - dt);
            return true;
        }
        const std::vector<int> cols = nearestMap(ax, cx0, cw);
        const std::vector<int> rows = nearestMap(ay, cy0, ch);
        if (plainCopy) {
            copyRows(dest, clip, sb, cols, rows, cb);
            return true;
        }
        if (fastPaths() && rop != SRCCOPY && out.direct) {
            ropRows(dest, clip, reader, out.pattern, rop, cols, rows, cb);
            return true;
        }
        for (const auto& band : clip.bands())
            for (int yy = band.top; yy < band.bottom; ++yy) {
                const int syy = rows[static_cast<size_t>(yy - cb.top)];
                for (const auto& span : band.spans)
                    for (int xx = span.left; xx < span.right; ++xx) {
                        const int sxx = cols[static_cast<size_t>(xx - cb.left)];
                        if (inSource(sxx, syy))
                            out.put(xx, yy, reader.read(sxx, syy));
                    }
            }
        return true;
    }
    if (mode == HALFTONE) {
        const Taps tx = areaTaps(ax, cx0, cw);
        const Taps ty = areaTaps(ay, cy0, ch);
        if (fastPaths() && sb.bpp() == 32 && !reader.colorToMono && rop == SRCCOPY && out.direct &&
            halftone32(dest, clip, sb, tx, ty, cb.left, cb.top, cw))
            return true;
        std::vector<uint32_t> acc(4);
        for (const auto& band : clip.bands())
            for (int yy = band.top; yy < band.bottom; ++yy) {
                const size_t ry = static_cast<size_t>(yy - cb.top);
                for (const auto& span : band.spans)
                    for (int xx = span.left; xx < span.right; ++xx) {
                        const size_t rx = static_cast<size_t>(xx - cb.left);
                        uint64_t b = 0, g = 0, r = 0;
                        const auto& wy = ty.weights[ry];
                        const auto& wx = tx.weights[rx];
                        for (size_t j = 0; j < wy.size(); ++j) {
                            const int py = ty.first[ry] + static_cast<int>(j);
                            for (size_t i = 0; i < wx.size(); ++i) {
                                const uint32_t p = reader.read(tx.first[rx] + static_cast<int>(i), py);
                                const uint64_t wgt = uint64_t(wy[j]) * uint64_t(wx[i]);
                                b += (p & 0xFF) * wgt;
                                g += ((p >> 8) & 0xFF) * wgt;
                                r += ((p >> 16) & 0xFF) * wgt;
                            }
                        }
                        auto ch = [](uint64_t v) { return static_cast<uint32_t>((v + 32768) >> 16); };
                        out.put(xx, yy, ch(b) | (ch(g) << 8) | (ch(r) << 16));
                    }
            }
        return true;
    }
    // Shrinking in the AND / OR modes: every source pixel that lands on a
    // destination pixel is merged into it, so thin lines survive.
    const bool andMode = mode == BLACKONWHITE;
    const Taps tx = areaTaps(ax, cx0, cw);
    const Taps ty = areaTaps(ay, cy0, ch);
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const size_t ry = static_cast<size_t>(yy - cb.top);
            for (const auto& span : band.spans)
                for (int xx = span.left; xx < span.right; ++xx) {
                    const size_t rx = static_cast<size_t>(xx - cb.left);
                    uint32_t v = andMode ? kColorMask : 0;
                    bool any = false;
                    for (size_t j = 0; j < ty.weights[ry].size(); ++j)
                        for (size_t i = 0; i < tx.weights[rx].size(); ++i) {
                            const int px = tx.first[rx] + static_cast<int>(i), py = ty.first[ry] + static_cast<int>(j);
                            if (!inSource(px, py))
                                continue;
                            const uint32_t p = reader.read(px, py) & kColorMask;
                            v = andMode ? (v & p) : (v | p);
                            any = true;
                        }
                    if (any)
                        out.put(xx, yy, v);
                }
        }
    return true;
}

void limitBlendVectors(BlendVectors widest)
{
    g_widestBlendVectors.store(widest, std::memory_order_relaxed);
}

} // namespace plat::gdi

namespace plat {

using namespace gdi;

namespace {

bool blitBetween(HDC destH, int x, int y, int w, int h, HDC srcH, int sx, int sy, int sw, int sh, uint32_t rop, std::optional<int> mode)
{
    auto dest = findDc(destH);
    if (!dest)
        return false;
    if (!ropUsesSource(rop & 0x00FFFFFF))
        return stretchBlit(*dest, x, y, w, h, BlitSource{}, 0, 0, 0, 0, rop, COLORONCOLOR);
    auto src = findDc(srcH, DcUse::Read); // read through a const bitmap alone
    if (!src)
        return false;
    if (!src->target)
        return true; // the screen DC has nothing to read
    POINT s = src->toDevice(sx, sy);
    BlitSource bs{src->target.get(), src->s.bkColor, src->surfaceOrigin};
    auto keep = src->target; // the source stays alive during the copy
    return stretchBlit(*dest, x, y, w, h, bs, s.x, s.y, sw, sh, rop, mode.value_or(dest->s.stretchMode));
}

} // namespace

bool BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, uint32_t rop)
{
    return blitBetween(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop, COLORONCOLOR);
}

bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight, uint32_t rop)
{
    return blitBetween(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop, std::nullopt);
}

bool AlphaBlend(HDC destH, int x, int y, int w, int h, HDC srcH, int sx, int sy, int sw, int sh, BLENDFUNCTION bf)
{
    auto dest = findDc(destH);
    auto src = findDc(srcH);
    if (!dest || !src || bf.BlendOp != AC_SRC_OVER || w < 0 || h < 0 || sw < 0 || sh < 0)
        return false;
    if (!dest->target || !src->target || w == 0 || h == 0)
        return true;
    POINT s0 = src->toDevice(sx, sy);
    s0.x += src->surfaceOrigin.x;
    s0.y += src->surfaceOrigin.y;
    std::shared_ptr<Bitmap> srcBmp = src->target;
    if (s0.x < 0 || s0.y < 0 || int64_t(s0.x) + sw > srcBmp->width() || int64_t(s0.y) + sh > srcBmp->height())
        return false; // the source rectangle must lie inside the source
    const bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
    if (perPixel && srcBmp->bpp() != 32)
        return false;
    if (sw == 0 || sh == 0)
        return true;
    BlitSource probe{srcBmp.get(), 0, {}};
    if (auto copy = detachIfShared(*dest, probe))
        srcBmp = copy;
    POINT d0 = dest->toDevice(x, y);
    const uint32_t sca = bf.SourceConstantAlpha;
    Bitmap& t = *dest->target;
    const bool direct = t.bpp() == 32;
    const bool over = perPixel && sca == 255;
    if (fastPaths() && direct && srcBmp->bpp() == 32 && sw == w && sh == h && dest->drawable().kind() == RegionKind::Simple) {
        // A rectangle clipped by a rectangle is a rectangle: a small one is
        // blended row by row as the region's single band would be, with no
        // region made for it (the sizes of icons drawn one at a time).
        const RECT box = dest->deviceBox(x, y, w, h), area = dest->drawable().bounds();
        const int32_t left = std::max(std::min(box.left, box.right), area.left), right = std::min(std::max(box.left, box.right), area.right);
        const int32_t top = std::max(std::min(box.top, box.bottom), area.top), bottom = std::min(std::max(box.top, box.bottom), area.bottom);
        if (left >= right || top >= bottom)
            return true;
        if (int64_t(right - left) * (bottom - top) < kSplitBlending) {
            const Bitmap& sb = *srcBmp;
            uint32_t* d = t.row32(dest->ty(top)) + dest->tx(left);
            const uint32_t* s = sb.row32(s0.y + (top - d0.y)) + s0.x + (left - d0.x);
            const int rows = bottom - top;
            const ptrdiff_t dStep = rows > 1 ? t.row32(dest->ty(top + 1)) - t.row32(dest->ty(top)) : 0;
            const ptrdiff_t sStep = rows > 1 ? sb.row32(s0.y + (top + 1 - d0.y)) - sb.row32(s0.y + (top - d0.y)) : 0;
            blendRows(d, dStep, s, sStep, right - left, rows, sca, perPixel);
            return true;
        }
    }
    const Region clip = Region::combine(Region::fromRect(dest->deviceBox(x, y, w, h)), dest->drawable(), RegionOp::And);
    if (direct && srcBmp->bpp() == 32 && sw == w && sh == h && (over || fastPaths())) {
        // The common case, 1:1: each span blended from the source row as it
        // lies, large areas a few rows to a thread. With the fast paths off
        // only the plain over comes here, whose loop honours the switch.
        const Bitmap& sb = *srcBmp;
        const Dc& dc = *dest;
        auto blendRow = [&](const Region::Band& band, int yy) {
            const uint32_t* srow = sb.row32(s0.y + (yy - d0.y));
            uint32_t* drow = t.row32(dc.ty(yy));
            for (const auto& span : band.spans) {
                const uint32_t* sptr = srow + s0.x + (span.left - d0.x);
                uint32_t* dptr = drow + dc.tx(span.left);
                blendSpan(dptr, sptr, span.right - span.left, sca, perPixel);
            }
        };
        const int64_t area = regionArea(clip);
        if (area < kSplitBlending) {
            // One thread would take it all: the bands row by row, with no
            // list of rows to build nor a call through for each piece.
            for (const auto& band : clip.bands())
                for (int yy = band.top; yy < band.bottom; ++yy)
                    blendRow(band, yy);
            return true;
        }
        const std::vector<RegionRow> list = regionRows(clip);
        splitRows(static_cast<int>(list.size()), area, kSplitBlending, [&](int from, int to) {
            for (int r = from; r < to; ++r)
                blendRow(*list[static_cast<size_t>(r)].band, list[static_cast<size_t>(r)].y);
        });
        return true;
    }
    if (clip.isEmpty())
        return true;
    const RECT cb = clip.bounds();
    const std::vector<int> cols = nearestMap(Axis{w, s0.x, sw, false, srcBmp->width()}, int64_t(cb.left) - d0.x, cb.right - cb.left);
    const std::vector<int> rows = nearestMap(Axis{h, s0.y, sh, false, srcBmp->height()}, int64_t(cb.top) - d0.y, cb.bottom - cb.top);
    if (direct && fastPaths()) {
        // A row of source pixels at a time, blended by the span kernel.
        // One thread: a blend is as quick as the memory brings the pixels.
        const bool source32 = srcBmp->bpp() == 32;
        std::vector<uint32_t> line(static_cast<size_t>(cb.right - cb.left));
        const Dc& dc = *dest;
        for (const auto& band : clip.bands())
            for (int yy = band.top; yy < band.bottom; ++yy) {
                const int syy = rows[static_cast<size_t>(yy - cb.top)];
                uint32_t* drow = t.row32(dc.ty(yy));
                for (const auto& span : band.spans) {
                    const int n = span.right - span.left;
                    const int* col = cols.data() + (span.left - cb.left);
                    if (source32 && sw == w) {
                        // The same columns: the source row as it lies.
                        blendSpan(drow + dc.tx(span.left), srcBmp->row32(syy) + col[0], n, sca, perPixel);
                        continue;
                    }
                    if (source32) {
                        const uint32_t* srow = srcBmp->row32(syy);
                        for (int i = 0; i < n; ++i)
                            line[static_cast<size_t>(i)] = srow[col[i]];
                    } else {
                        for (int i = 0; i < n; ++i)
                            line[static_cast<size_t>(i)] = srcBmp->getPixel(col[i], syy);
                    }
                    blendSpan(drow + dc.tx(span.left), line.data(), n, sca, perPixel);
                }
            }
        return true;
    }
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int syy = rows[static_cast<size_t>(yy - cb.top)];
            const int ty = dest->ty(yy);
            for (const auto& span : band.spans)
                for (int xx = span.left; xx < span.right; ++xx) {
                    const uint32_t sp = srcBmp->getPixel(cols[static_cast<size_t>(xx - cb.left)], syy);
                    const int tx = dest->tx(xx);
                    const uint32_t dp = direct ? t.row32(ty)[tx] : t.getPixel(tx, ty);
                    const uint32_t result = blendPixel(sp, dp, sca, perPixel);
                    if (direct)
                        t.row32(ty)[tx] = result;
                    else
                        t.setPixel(tx, ty, result);
                }
        }
    return true;
}

bool GradientFill(HDC h, const TRIVERTEX* v, uint32_t vertexCount, const void* mesh, uint32_t meshCount, uint32_t mode)
{
    auto dc = findDc(h);
    if (!dc || !v || !mesh || mode > GRADIENT_FILL_TRIANGLE)
        return false;
    if (!dc->target)
        return true;
    Bitmap& t = *dc->target;
    const Region& drawable = dc->drawable();
    auto put = [&](int x, int y, int64_t r, int64_t g, int64_t b) {
        if (!drawable.contains(x, y))
            return;
        const uint32_t px = uint32_t((b >> 8) & 0xFF) | (uint32_t((g >> 8) & 0xFF) << 8) | (uint32_t((r >> 8) & 0xFF) << 16);
        t.setPixel(dc->tx(x), dc->ty(y), targetPixel(*dc, pixelToColor(px)));
    };
    if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (uint32_t k = 0; k < meshCount; ++k) {
            const uint32_t ids[3] = {tris[k].Vertex1, tris[k].Vertex2, tris[k].Vertex3};
            if (ids[0] >= vertexCount || ids[1] >= vertexCount || ids[2] >= vertexCount)
                return false;
            POINT p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = dc->toDevice(v[ids[i]].x, v[ids[i]].y);
            auto dbl = [](int v) { return static_cast<double>(v); };
            const double area = (dbl(p[1].x) - p[0].x) * (dbl(p[2].y) - p[0].y) - (dbl(p[2].x) - p[0].x) * (dbl(p[1].y) - p[0].y);
            if (area == 0)
                continue;
            Region tri = Region::fromPolygon({p[0], p[1], p[2]}, PolyFillMode::Alternate);
            tri = Region::combine(tri, drawable, RegionOp::And);
            for (const auto& band : tri.bands())
                for (int y = band.top; y < band.bottom; ++y)
                    for (const auto& s : band.spans)
                        for (int x = s.left; x < s.right; ++x) {
                            const double px = x + 0.5, py = y + 0.5;
                            const double w0 = ((p[1].x - px) * (p[2].y - py) - (p[2].x - px) * (p[1].y - py)) / area;
                            const double w1 = ((p[2].x - px) * (p[0].y - py) - (p[0].x - px) * (p[2].y - py)) / area;
                            const double w2 = 1.0 - w0 - w1;
                            auto mix = [&](uint16_t TRIVERTEX::*c) {
                                return static_cast<int64_t>(w0 * v[ids[0]].*c + w1 * v[ids[1]].*c + w2 * v[ids[2]].*c);
                            };
                            put(x, y, mix(&TRIVERTEX::Red), mix(&TRIVERTEX::Green), mix(&TRIVERTEX::Blue));
                        }
        }
        return true;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (uint32_t k = 0; k < meshCount; ++k) {
        if (rects[k].UpperLeft >= vertexCount || rects[k].LowerRight >= vertexCount)
            return false;
        const TRIVERTEX& a = v[rects[k].UpperLeft];
        const TRIVERTEX& b = v[rects[k].LowerRight];
        POINT pa = dc->toDevice(a.x, a.y), pb = dc->toDevice(b.x, b.y);
        const int l = std::min(pa.x, pb.x), r = std::max(pa.x, pb.x), tp = std::min(pa.y, pb.y), bt = std::max(pa.y, pb.y);
        const RECT bounds = drawable.bounds();
        // Colours run from the first vertex's edge to the second's: the
        // first pixel has the first colour, the one past the end the second.
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        const int64_t from = horizontal ? pa.x : pa.y, to = horizontal ? pb.x : pb.y;
        const int64_t span = to - from;
        const auto lerp = [&](int64_t pos, uint16_t c0, uint16_t c1) {
            return span == 0 ? int64_t(c0) : int64_t(c0) + (int64_t(c1) - c0) * (pos - from) / span;
        };
        const int x0 = std::max(l, bounds.left), x1 = std::min(r, bounds.right);
        const int y0 = std::max(tp, bounds.top), y1 = std::min(bt, bounds.bottom);
        if (fastPaths() && x0 < x1 && y0 < y1) {
            // The colour depends on one coordinate: worked out once for each
            // column (or row), then laid down a span at a time.
            const int lo = horizontal ? x0 : y0, hi = horizontal ? x1 : y1;
            std::vector<uint32_t> pixels(static_cast<size_t>(hi - lo));
            for (int pos = lo; pos < hi; ++pos) {
                const uint32_t px = uint32_t((lerp(pos, a.Blue, b.Blue) >> 8) & 0xFF) | (uint32_t((lerp(pos, a.Green, b.Green) >> 8) & 0xFF) << 8) |
                                    (uint32_t((lerp(pos, a.Red, b.Red) >> 8) & 0xFF) << 16);
                pixels[static_cast<size_t>(pos - lo)] = targetPixel(*dc, pixelToColor(px));
            }
            const Region area = Region::combine(Region::fromRect(RECT{x0, y0, x1, y1}), drawable, RegionOp::And);
            for (const auto& band : area.bands())
                for (int y = band.top; y < band.bottom; ++y)
                    for (const auto& s : band.spans) {
                        const int tx0 = dc->tx(s.left), n = s.right - s.left;
                        if (t.bpp() == 32) {
                            uint32_t* row = t.row32(dc->ty(y)) + tx0;
                            if (horizontal)
                                std::copy_n(pixels.begin() + (s.left - lo), n, row);
                            else
                                std::fill_n(row, n, pixels[static_cast<size_t>(y - lo)]);
                        } else {
                            for (int x = s.left; x < s.right; ++x)
                                t.setPixel(dc->tx(x), dc->ty(y), pixels[static_cast<size_t>((horizontal ? x : y) - lo)]);
                        }
                    }
            continue;
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int64_t pos = horizontal ? x : y;
                put(x, y, lerp(pos, a.Red, b.Red), lerp(pos, a.Green, b.Green), lerp(pos, a.Blue, b.Blue));
            }
    }
    return true;
}

bool TransparentBlt(HDC destH, int x, int y, int w, int h, HDC srcH, int sx, int sy, int sw, int sh, COLORREF transparent)
{
    auto dest = findDc(destH);
    auto src = findDc(srcH);
    if (!dest || !src || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return false;
    if (!dest->target || !src->target)
        return true;
    POINT s0 = src->toDevice(sx, sy);
    s0.x += src->surfaceOrigin.x;
    s0.y += src->surfaceOrigin.y;
    std::shared_ptr<Bitmap> sb = src->target;
    if (s0.x < 0 || s0.y < 0 || int64_t(s0.x) + sw > sb->width() || int64_t(s0.y) + sh > sb->height())
        return false;
    BlitSource bs{sb.get(), src->s.bkColor, {}};
    if (auto copy = detachIfShared(*dest, bs)) {
        sb = copy;
        bs.bitmap = copy.get();
    }
    const SourceReader reader = makeReader(*dest, bs);
    const uint32_t key = colorToPixel(transparent & 0xFFFFFF);
    POINT d0 = dest->toDevice(x, y);
    const Region clip = Region::combine(Region::fromRect(dest->deviceBox(x, y, w, h)), dest->drawable(), RegionOp::And);
    Bitmap& t = *dest->target;
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int syy = s0.y + static_cast<int>(((2 * int64_t(yy - d0.y) + 1) * sh) / (2 * int64_t(h)));
            for (const auto& span : band.spans)
                for (int xx = span.left; xx < span.right; ++xx) {
                    const int sxx = s0.x + static_cast<int>(((2 * int64_t(xx - d0.x) + 1) * sw) / (2 * int64_t(w)));
                    const uint32_t p = reader.read(sxx, syy) & 0xFFFFFF;
                    if (p != key)
                        t.setPixel(dest->tx(xx), dest->ty(yy), p);
                }
        }
    return true;
}

} // namespace plat

// Drawing onto a DC or into a host bitmap: Render completes the request and
// hands it to the rotated drawing, GDI+, the system AlphaBlend or the own
// pipeline of pixel stages ending in the software blender.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/gdi/RowSplit.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"

namespace vellumark {

namespace {

// floor(v) for values inside the int range.
inline int floorToInt(double v)
{
    const int i = int(v);
    return v < i ? i - 1 : i;
}

// The inverse mapping of a turned picture: for each pixel of the square
// work array, the point of the source it shows, stepped along the row.
struct TurnMap {
    const uint8_t* srcBits;
    size_t srcStride;
    double ax, bx, ay, by;     // steps of the source point along a row and a column
    double cx, cy, wx, wy;     // the centres
    double left, right, bottom, top;
    int srcX, lastCol, yb, topRow;
    int64_t side;
    int64_t firstCol, endCol; // the columns the vector loops make: those the drawing reads
    bool bilinear;
};

// Where a point of the source is sampled bilinearly: the four pixel centres
// around it (the rectangle's edge pixels stand alone) and their weights.
struct Bilinear {
    const uint8_t* p;  // lower left
    const uint8_t* q;  // upper left (p itself on the rectangle's top row)
    bool right;        // the pixels right of them weigh something
    double w00, w10, w01, w11;
};

inline Bilinear bilinearAt(const TurnMap& m, double xp, double yp)
{
    int i = floorToInt(xp - 0.5), j = floorToInt(yp - 0.5);
    double g = xp - 0.5 - i, f = yp - 0.5 - j;
    if (i < m.srcX || i >= m.lastCol) {
        i = std::clamp(i, m.srcX, m.lastCol);
        g = 0;
    }
    if (j < m.yb || j >= m.topRow) {
        j = std::clamp(j, m.yb, m.topRow);
        f = 0;
    }
    const uint8_t* p = m.srcBits + size_t(j) * m.srcStride + size_t(i) * 4;
    return {p, f != 0 ? p + m.srcStride : p, g != 0, (1 - g) * (1 - f), g * (1 - f), (1 - g) * f, g * f};
}

// The point of row r's first pixel, and whether a point lies inside the source.
inline void rowStart(const TurnMap& m, int64_t r, double& xp, double& yp)
{
    const double v = double(r) + 0.5 - m.wy;
    const double u0 = 0.5 - m.wx;
    xp = m.cx + u0 * m.ax + v * m.bx;
    yp = m.cy + v * m.ay - u0 * m.by;
}

inline bool inside(const TurnMap& m, double xp, double yp)
{
    return xp >= m.left && xp < m.right && yp >= m.bottom && yp < m.top;
}

// Rows [from, to) of the work array, pixel by pixel and channel by channel;
// `work` holds the rows from `firstRow` on.
void turnRowsPlain(const TurnMap& m, uint8_t* work, int64_t firstRow, int from, int to)
{
    for (int64_t r = from; r < to; ++r) {
        double xp, yp;
        rowStart(m, r, xp, yp);
        uint8_t* d = work + size_t(r - firstRow) * size_t(m.side) * 4;
        for (int64_t c = 0; c < m.side; ++c, xp += m.ax, yp -= m.by, d += 4) {
            if (!inside(m, xp, yp)) {
                std::memset(d, 0, 4);
            } else if (!m.bilinear) {
                // Inside, both coordinates are at least 0: truncation is their floor.
                std::memcpy(d, m.srcBits + size_t(yp) * m.srcStride + size_t(xp) * 4, 4);
            } else {
                const Bilinear b = bilinearAt(m, xp, yp);
                for (int k = 0; k < 4; ++k) {
                    double sum = b.w00 * b.p[k];
                    if (b.w10 != 0)
                        sum += b.w10 * b.p[4 + k];
                    if (b.w01 != 0)
                        sum += b.w01 * b.q[k];
                    if (b.w11 != 0)
                        sum += b.w11 * b.q[4 + k];
                    d[k] = uint8_t(std::min(sum, 255.0));
                }
            }
        }
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256d channels(const uint8_t* s)
{
    uint32_t v;
    std::memcpy(&v, s, 4);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(v))));
}

// A bilinear pixel's four channels at once: the plain loop's products and
// sums in the same order (a term whose weight is 0 adds nothing; no fused
// multiply-add), the pixels right of the point read only when they weigh
// something.
__attribute__((target("avx2"))) inline void bilinearPixel(const Bilinear& b, uint8_t* d)
{
    __m256d sum = _mm256_mul_pd(_mm256_set1_pd(b.w00), channels(b.p));
    if (b.right)
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(b.w10), channels(b.p + 4)));
    sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(b.w01), channels(b.q)));
    if (b.right)
        sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_set1_pd(b.w11), channels(b.q + 4)));
    const __m128i v = _mm256_cvttpd_epi32(_mm256_min_pd(sum, _mm256_set1_pd(255.0)));
    const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packus_epi32(v, v), _mm_setzero_si128()));
    std::memcpy(d, &packed, 4);
}

__attribute__((target("avx2"))) inline void turnPixel(const TurnMap& m, double xp, double yp, uint8_t* d)
{
    if (!inside(m, xp, yp))
        std::memset(d, 0, 4);
    else if (!m.bilinear)
        std::memcpy(d, m.srcBits + size_t(yp) * m.srcStride + size_t(xp) * 4, 4);
    else
        bilinearPixel(bilinearAt(m, xp, yp), d);
}

// The four 64-bit lanes of a comparison as four 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i narrowMask(__m256d m)
{
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(_mm256_castpd_si256(m), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// The byte offsets j * stride + i * 4 of source pixels (i, j), for i and j
// at least 0 (the lanes that are read) and a stride below 2^32.
__attribute__((target("avx2"))) inline __m256i pixelOffsets(__m128i i, __m128i j, __m256i stride)
{
    return _mm256_add_epi64(_mm256_mul_epu32(_mm256_cvtepu32_epi64(j), stride), _mm256_slli_epi64(_mm256_cvtepu32_epi64(i), 2));
}

// Four pixels read at byte offsets from the source's bits, one by one
// (faster than the processor's gather here) into a vector.
__attribute__((target("avx2"))) inline __m128i gatherPixels(const uint8_t* bits, __m256i offsets)
{
    alignas(32) int64_t o[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o), offsets);
    int32_t v[4];
    std::memcpy(&v[0], bits + o[0], 4);
    std::memcpy(&v[1], bits + o[1], 4);
    std::memcpy(&v[2], bits + o[2], 4);
    std::memcpy(&v[3], bits + o[3], 4);
    // Inserted lane by lane: stored one by one and read back as one, they
    // would wait for the stores.
    return _mm_insert_epi32(_mm_insert_epi32(_mm_insert_epi32(_mm_cvtsi32_si128(v[0]), v[1], 1), v[2], 2), v[3], 3);
}

// Four nearest pixels, a lane each: the truncations of the plain loop (the
// points inside the source are at least 0), and black where a point is
// outside (read at the source's first pixel, and dropped).
__attribute__((target("avx2"))) inline __m128i nearestLanes(const TurnMap& m, __m256d x, __m256d y, __m256d in, __m256i stride)
{
    const __m256i offsets = pixelOffsets(_mm256_cvttpd_epi32(x), _mm256_cvttpd_epi32(y), stride);
    const __m128i inside = narrowMask(in);
    return _mm_and_si128(gatherPixels(m.srcBits, _mm256_and_si256(offsets, _mm256_castpd_si256(in))), inside);
}

// One channel of four pixels, as numbers.
__attribute__((target("avx2"))) inline __m256d laneChannel(__m128i pixels, __m128i select)
{
    return _mm256_cvtepi32_pd(_mm_shuffle_epi8(pixels, select));
}

// Four pixels and the ones right of them, read as pairs at byte offsets
// from the source's bits: the left ones and the right ones.
__attribute__((target("avx2"))) inline void gatherPairs(const uint8_t* bits, __m256i offsets, __m128i& left, __m128i& right)
{
    alignas(32) int64_t o[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(o), offsets);
    long long v[4];
    std::memcpy(&v[0], bits + o[0], 8);
    std::memcpy(&v[1], bits + o[1], 8);
    std::memcpy(&v[2], bits + o[2], 8);
    std::memcpy(&v[3], bits + o[3], 8);
    const __m128 lo = _mm_castsi128_ps(_mm_insert_epi64(_mm_cvtsi64_si128(v[0]), v[1], 1));
    const __m128 hi = _mm_castsi128_ps(_mm_insert_epi64(_mm_cvtsi64_si128(v[2]), v[3], 1));
    left = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Four bilinear pixels, a lane each: the floors, clamps, weights, products
// and sums of the plain loop lane by lane, in the same order (a term
// weighing 0 adds an exact 0); points outside the source are black. Each
// pixel is read with the one right of it, so a point clamped to the last
// column takes the column before it at weight 0 and the last at the weight
// it has alone: the same sums, the zeros added in another place. The source
// rectangle is at least two columns wide; the clamped pixels all lie in it,
// so every lane may be read.
__attribute__((target("avx2"))) inline __m128i bilinearLanes(const TurnMap& m, __m256d x, __m256d y, __m128i inside, __m256i stride)
{
    const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0), zero = _mm256_setzero_pd();
    const __m256d xm = _mm256_sub_pd(x, half), ym = _mm256_sub_pd(y, half);
    __m256d fi = _mm256_floor_pd(xm), fj = _mm256_floor_pd(ym);
    __m256d g = _mm256_sub_pd(xm, fi), f = _mm256_sub_pd(ym, fj);
    const __m256d loI = _mm256_set1_pd(m.srcX), hiI = _mm256_set1_pd(m.lastCol);
    const __m256d loJ = _mm256_set1_pd(m.yb), hiJ = _mm256_set1_pd(m.topRow);
    const __m256d past = _mm256_cmp_pd(fi, hiI, _CMP_GE_OQ);
    g = _mm256_blendv_pd(_mm256_andnot_pd(_mm256_cmp_pd(fi, loI, _CMP_LT_OQ), g), one, past);
    f = _mm256_andnot_pd(_mm256_or_pd(_mm256_cmp_pd(fj, loJ, _CMP_LT_OQ), _mm256_cmp_pd(fj, hiJ, _CMP_GE_OQ)), f);
    fi = _mm256_min_pd(_mm256_max_pd(fi, loI), _mm256_sub_pd(hiI, one));
    fj = _mm256_min_pd(_mm256_max_pd(fj, loJ), hiJ);
    const __m256i p = pixelOffsets(_mm256_cvttpd_epi32(fi), _mm256_cvttpd_epi32(fj), stride);
    const __m256i up = _mm256_and_si256(_mm256_castpd_si256(_mm256_cmp_pd(f, zero, _CMP_NEQ_OQ)), stride);
    __m128i v00, v10, v01, v11;
    gatherPairs(m.srcBits, p, v00, v10);
    gatherPairs(m.srcBits, _mm256_add_epi64(p, up), v01, v11);
    const __m256d og = _mm256_sub_pd(one, g), of = _mm256_sub_pd(one, f);
    const __m256d w00 = _mm256_mul_pd(og, of), w10 = _mm256_mul_pd(g, of), w01 = _mm256_mul_pd(og, f), w11 = _mm256_mul_pd(g, f);
    const __m256d most = _mm256_set1_pd(255.0);
    __m128i packed = _mm_setzero_si128();
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const __m128i select = _mm_add_epi8(_mm_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1), _mm_set1_epi32(k));
        __m256d sum = _mm256_mul_pd(w00, laneChannel(v00, select));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w10, laneChannel(v10, select)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w01, laneChannel(v01, select)));
        sum = _mm256_add_pd(sum, _mm256_mul_pd(w11, laneChannel(v11, select)));
        packed = _mm_or_si128(packed, _mm_slli_epi32(_mm256_cvttpd_epi32(_mm256_min_pd(sum, most)), 8 * k));
    }
    return _mm_and_si128(packed, inside);
}

// Four columns of four pixels (a vector each, its lanes four rows) stored
// as the four rows' next four pixels.
__attribute__((target("avx2"))) inline void storeColumns(const __m128i (&c)[4], uint8_t* d, size_t rowBytes)
{
    const __m128i t0 = _mm_unpacklo_epi32(c[0], c[1]), t1 = _mm_unpackhi_epi32(c[0], c[1]);
    const __m128i t2 = _mm_unpacklo_epi32(c[2], c[3]), t3 = _mm_unpackhi_epi32(c[2], c[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi64(t0, t2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + rowBytes), _mm_unpackhi_epi64(t0, t2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * rowBytes), _mm_unpacklo_epi64(t1, t3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * rowBytes), _mm_unpackhi_epi64(t1, t3));
}

// The starts and ends of rows for the vector loops, worked out apart: in a
// 512-bit loop a product and a sum could be fused into one rounding. The
// points are stepped, as the plain loop does, to the first column made; the
// columns from the last block of four on go pixel by pixel.
__attribute__((noinline)) void startRows(const TurnMap& m, int64_t r, int rows, double* xs, double* ys)
{
    for (int k = 0; k < rows; ++k)
        rowStart(m, r + k, xs[k], ys[k]);
    for (int64_t c = 0; c < m.firstCol; ++c)
        for (int k = 0; k < rows; ++k) {
            xs[k] += m.ax;
            ys[k] -= m.by;
        }
}

inline int64_t blocksEnd(const TurnMap& m)
{
    return m.firstCol + ((m.endCol - m.firstCol) & ~int64_t(3));
}

__attribute__((target("avx2"), noinline)) void finishRows(const TurnMap& m, uint8_t* work, int64_t firstRow, int64_t r, int rows, double* xs,
                                                          double* ys)
{
    const size_t rowBytes = size_t(m.side) * 4;
    const int64_t end = blocksEnd(m);
    for (int k = 0; k < rows; ++k) {
        uint8_t* d = work + size_t(r + k - firstRow) * rowBytes + size_t(end) * 4;
        for (int64_t c = end; c < m.endCol; ++c, xs[k] += m.ax, ys[k] -= m.by, d += 4)
            turnPixel(m, xs[k], ys[k], d);
    }
}

// A group of rows, a lane each, over the columns c0 to c1 (a multiple of
// four apart): their points are read from xs and ys, stepped as the plain
// loop steps them, and written back; d is the first row's pixel c0.
using TurnGroup = void (*)(const TurnMap& m, double* xs, double* ys, uint8_t* d, int64_t c0, int64_t c1);

// Rows `Lanes` at a time, in tiles of 16 rows by 64 columns whose source
// pixels stay in the nearest cache, each group of rows made by `group`; the
// points are kept from tile to tile, and the columns past the last block of
// four go pixel by pixel. Returns the first row not made (fewer than
// `Lanes` are left).
template <int Lanes>
int64_t turnTiles(const TurnMap& m, uint8_t* work, int64_t firstRow, int64_t r, int to, TurnGroup group)
{
    constexpr int kTileRows = 16;
    constexpr int64_t kTileColumns = 64;
    const size_t rowBytes = size_t(m.side) * 4;
    const int64_t whole = blocksEnd(m);
    while (r + Lanes <= to) {
        const int rows = int(std::min<int64_t>(kTileRows, to - r)) & ~(Lanes - 1);
        alignas(64) double xs[kTileRows], ys[kTileRows];
        startRows(m, r, rows, xs, ys);
        for (int64_t c0 = m.firstCol; c0 < whole; c0 += kTileColumns) {
            const int64_t c1 = std::min(whole, c0 + kTileColumns);
            for (int k = 0; k < rows; k += Lanes)
                group(m, xs + k, ys + k, work + size_t(r + k - firstRow) * rowBytes + size_t(c0) * 4, c0, c1);
        }
        finishRows(m, work, firstRow, r, rows, xs, ys);
        r += rows;
    }
    return r;
}

// Four rows, a lane each: four columns make a block of four by four pixels
// stored row by row, and a column of points all outside the source reads
// nothing. The source's stride is below 2^32.
template <bool Bilinear>
__attribute__((target("avx2"))) void turnFourRows(const TurnMap& m, double* xs, double* ys, uint8_t* d, int64_t c0, int64_t c1)
{
    const size_t rowBytes = size_t(m.side) * 4;
    const __m256d ax = _mm256_set1_pd(m.ax), by = _mm256_set1_pd(m.by);
    const __m256d left = _mm256_set1_pd(m.left), right = _mm256_set1_pd(m.right);
    const __m256d bottom = _mm256_set1_pd(m.bottom), top = _mm256_set1_pd(m.top);
    const __m256i stride = _mm256_set1_epi64x(static_cast<long long>(m.srcStride));
    __m256d x = _mm256_load_pd(xs), y = _mm256_load_pd(ys);
    for (int64_t c = c0; c < c1; c += 4, d += 16) {
        __m128i column[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const __m256d in = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x, left, _CMP_GE_OQ), _mm256_cmp_pd(x, right, _CMP_LT_OQ)),
                                             _mm256_and_pd(_mm256_cmp_pd(y, bottom, _CMP_GE_OQ), _mm256_cmp_pd(y, top, _CMP_LT_OQ)));
            if (_mm256_testz_pd(in, in))
                column[j] = _mm_setzero_si128();
            else if (Bilinear)
                column[j] = bilinearLanes(m, x, y, narrowMask(in), stride);
            else
                column[j] = nearestLanes(m, x, y, in, stride);
            x = _mm256_add_pd(x, ax);
            y = _mm256_sub_pd(y, by);
        }
        storeColumns(column, d, rowBytes);
    }
    _mm256_store_pd(xs, x);
    _mm256_store_pd(ys, y);
}

// Rows four at a time, the rows past the last four pixel by pixel.
template <bool Bilinear>
__attribute__((target("avx2"), noinline)) void turnRowsAvx2(const TurnMap& m, uint8_t* work, int64_t firstRow, int from, int to)
{
    const size_t rowBytes = size_t(m.side) * 4;
    for (int64_t r = turnTiles<4>(m, work, firstRow, from, to, &turnFourRows<Bilinear>); r < to; ++r) {
        double xp, yp;
        startRows(m, r, 1, &xp, &yp);
        uint8_t* d = work + size_t(r - firstRow) * rowBytes + size_t(m.firstCol) * 4;
        for (int64_t c = m.firstCol; c < m.endCol; ++c, xp += m.ax, yp -= m.by, d += 4)
            turnPixel(m, xp, yp, d);
    }
}

// Two pixels side by side, as a 64-bit lane.
__attribute__((target("avx2,avx512f,avx512vl"))) inline __m128i pairsTwo(const uint8_t* bits, const int64_t* o)
{
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + o[0])),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bits + o[1])));
}

// Eight pixels each with the one right of it, read at byte offsets: the
// left ones and the right ones.
__attribute__((target("avx2,avx512f,avx512vl"))) inline void pairsEight(const uint8_t* bits, const int64_t* o, __m256i& left, __m256i& right)
{
    const __m256 lo = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairsTwo(bits, o)), pairsTwo(bits, o + 2), 1));
    const __m256 hi = _mm256_castsi256_ps(_mm256_inserti128_si256(_mm256_castsi128_si256(pairsTwo(bits, o + 4)), pairsTwo(bits, o + 6), 1));
    // Within each half, pixels 0 1 4 5 and 2 3 6 7: put back in order.
    left = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0));
    right = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0));
}

// A product and a sum rounded to nearest each, as the plain loop's: written
// out, they could be fused into one rounding where the target offers it.
__attribute__((target("avx2,avx512f,avx512vl"))) inline __m512d mulEight(__m512d a, __m512d b)
{
    return _mm512_maskz_mul_round_pd(0xFF, a, b, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

__attribute__((target("avx2,avx512f,avx512vl"))) inline __m512d addEight(__m512d a, __m512d b)
{
    return _mm512_maskz_add_round_pd(0xFF, a, b, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// Channel k of eight pixels, as numbers.
__attribute__((target("avx2,avx512f,avx512vl"))) inline __m512d channelEight(__m256i v, __m256i select)
{
    return _mm512_maskz_cvtepi32_pd(0xFF, _mm256_shuffle_epi8(v, select));
}

__attribute__((target("avx2,avx512f,avx512vl"))) inline __m256i bilinearEight(const TurnMap& m, __m512d x, __m512d y, __mmask8 inside,
                                                                             __m512i stride)
{
    const __m512d half = _mm512_set1_pd(0.5), one = _mm512_set1_pd(1.0), zero = _mm512_setzero_pd();
    const __m512d xm = _mm512_sub_pd(x, half), ym = _mm512_sub_pd(y, half);
    __m512d fi = _mm512_maskz_roundscale_pd(0xFF, xm, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    __m512d fj = _mm512_maskz_roundscale_pd(0xFF, ym, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    __m512d g = _mm512_sub_pd(xm, fi), f = _mm512_sub_pd(ym, fj);
    const __m512d loI = _mm512_set1_pd(m.srcX), hiI = _mm512_set1_pd(m.lastCol);
    const __m512d loJ = _mm512_set1_pd(m.yb), hiJ = _mm512_set1_pd(m.topRow);
    const __mmask8 before = _mm512_cmp_pd_mask(fi, loI, _CMP_LT_OQ), past = _mm512_cmp_pd_mask(fi, hiI, _CMP_GE_OQ);
    g = _mm512_mask_blend_pd(past, _mm512_maskz_mov_pd(__mmask8(~before), g), one);
    const __mmask8 outside = _mm512_cmp_pd_mask(fj, loJ, _CMP_LT_OQ) | _mm512_cmp_pd_mask(fj, hiJ, _CMP_GE_OQ);
    f = _mm512_maskz_mov_pd(__mmask8(~outside), f);
    fi = _mm512_maskz_min_pd(0xFF, _mm512_maskz_max_pd(0xFF, fi, loI), _mm512_sub_pd(hiI, one));
    fj = _mm512_maskz_min_pd(0xFF, _mm512_maskz_max_pd(0xFF, fj, loJ), hiJ);
    const __m512i p = _mm512_add_epi64(_mm512_maskz_mul_epu32(0xFF, _mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_cvttpd_epi32(0xFF, fj)), stride),
                                       _mm512_maskz_slli_epi64(0xFF, _mm512_maskz_cvtepu32_epi64(0xFF, _mm512_maskz_cvttpd_epi32(0xFF, fi)), 2));
    const __m512i q = _mm512_mask_add_epi64(p, _mm512_cmp_pd_mask(f, zero, _CMP_NEQ_OQ), p, stride);
    alignas(64) int64_t po[8], qo[8];
    _mm512_store_si512(po, p);
    _mm512_store_si512(qo, q);
    __m256i v00, v10, v01, v11;
    pairsEight(m.srcBits, po, v00, v10);
    pairsEight(m.srcBits, qo, v01, v11);
    const __m512d og = _mm512_sub_pd(one, g), of = _mm512_sub_pd(one, f);
    const __m512d w00 = mulEight(og, of), w10 = mulEight(g, of), w01 = mulEight(og, f), w11 = mulEight(g, f);
    const __m512d most = _mm512_set1_pd(255.0);
    __m256i packed = _mm256_setzero_si256();
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const __m256i byte = _mm256_add_epi8(_mm256_setr_epi8(0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1, //
                                                              0, -1, -1, -1, 4, -1, -1, -1, 8, -1, -1, -1, 12, -1, -1, -1),
                                             _mm256_set1_epi32(k));
        __m512d sum = mulEight(w00, channelEight(v00, byte));
        sum = addEight(sum, mulEight(w10, channelEight(v10, byte)));
        sum = addEight(sum, mulEight(w01, channelEight(v01, byte)));
        sum = addEight(sum, mulEight(w11, channelEight(v11, byte)));
        packed = _mm256_or_si256(packed, _mm256_slli_epi32(_mm512_maskz_cvttpd_epi32(0xFF, _mm512_maskz_min_pd(0xFF, sum, most)), 8 * k));
    }
    return _mm256_maskz_mov_epi32(inside, packed);
}

// Eight bilinear rows in 512-bit vectors, a lane each: the same steps,
// clamps, weights, products and sums as the four-lane loop above (and so
// the plain loop's), with twice the lanes and registers enough to hold
// them. Each four columns make a block of eight rows by four pixels.
__attribute__((target("avx2,avx512f,avx512vl"))) void turnEightBilinearRows(const TurnMap& m, double* xs, double* ys, uint8_t* d, int64_t c0,
                                                                             int64_t c1)
{
    const size_t rowBytes = size_t(m.side) * 4;
    const __m512d ax = _mm512_set1_pd(m.ax), by = _mm512_set1_pd(m.by);
    const __m512d left = _mm512_set1_pd(m.left), right = _mm512_set1_pd(m.right);
    const __m512d bottom = _mm512_set1_pd(m.bottom), top = _mm512_set1_pd(m.top);
    const __m512i stride = _mm512_set1_epi64(static_cast<long long>(m.srcStride));
    __m512d x = _mm512_load_pd(xs), y = _mm512_load_pd(ys);
    for (int64_t c = c0; c < c1; c += 4, d += 16) {
        __m256i column[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const __mmask8 in = _mm512_cmp_pd_mask(x, left, _CMP_GE_OQ) & _mm512_cmp_pd_mask(x, right, _CMP_LT_OQ) &
                                _mm512_cmp_pd_mask(y, bottom, _CMP_GE_OQ) & _mm512_cmp_pd_mask(y, top, _CMP_LT_OQ);
            column[j] = in ? bilinearEight(m, x, y, in, stride) : _mm256_setzero_si256();
            x = _mm512_add_pd(x, ax);
            y = _mm512_sub_pd(y, by);
        }
        // Rows 0 to 3 in the low halves, 4 to 7 in the high ones.
        const __m256i t0 = _mm256_unpacklo_epi32(column[0], column[1]), t1 = _mm256_unpackhi_epi32(column[0], column[1]);
        const __m256i t2 = _mm256_unpacklo_epi32(column[2], column[3]), t3 = _mm256_unpackhi_epi32(column[2], column[3]);
        const __m256i rowPixels[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2), _mm256_unpacklo_epi64(t1, t3),
                                      _mm256_unpackhi_epi64(t1, t3)};
        for (int l = 0; l < 4; ++l) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(l) * rowBytes), _mm256_castsi256_si128(rowPixels[l]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + size_t(l + 4) * rowBytes), _mm256_extracti128_si256(rowPixels[l], 1));
        }
    }
    _mm512_store_pd(xs, x);
    _mm512_store_pd(ys, y);
}

// Bilinear rows eight at a time, the rows past the last eight to the
// four-lane loop.
void turnBilinearAvx512(const TurnMap& m, uint8_t* work, int64_t firstRow, int from, int to)
{
    const int64_t r = turnTiles<8>(m, work, firstRow, from, to, &turnEightBilinearRows);
    if (r < to)
        turnRowsAvx2<true>(m, work, firstRow, int(r), to);
}
#endif

} // namespace

bool c32bppDIB::Render(plat::HDC destinationDC, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX, int32_t SrcY,
                       int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, bool, bool SetHalfTone, c32bppDIB* destHostDIB,
                       ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment, float Angle, bool CenterOnDestXY)
{
    // ---- checks and completion ----
    if (Opacity < 1)
        return m_Handle != 0;
    if (!m_Handle || (!destinationDC && !destHostDIB))
        return false;
    if (destWidth == 0)
        destWidth = m_Width;
    if (destHeight == 0)
        destHeight = m_Height;
    if (SrcX < 0)
        SrcX = 0;
    if (SrcY < 0)
        SrcY = 0;
    if (SrcWidth == 0) {
        SrcWidth = m_Width;
    } else if (SrcWidth < 0) {
        SrcWidth = -SrcWidth;
        destWidth = -destWidth;
    }
    if (SrcHeight == 0) {
        SrcHeight = m_Height;
    } else if (SrcHeight < 0) {
        SrcHeight = -SrcHeight;
        destHeight = -destHeight;
    }
    if (int64_t(SrcX) + SrcWidth > m_Width)
        SrcWidth = m_Width - SrcX;
    if (int64_t(SrcY) + SrcHeight > m_Height)
        SrcHeight = m_Height - SrcY;
    // A source rectangle starting at or past the picture's edge draws nothing.
    if (SrcWidth <= 0 || SrcHeight <= 0 || destWidth == INT32_MIN || destHeight == INT32_MIN)
        return false;
    const bool rotate = Angle != std::trunc(Angle) || std::fmod(plat::roundHalfEven(double(Angle)), 360.0) != 0;
    // Above 100 is full opacity (a wrap to 1 percent would surprise every caller).
    if (Opacity > 100)
        Opacity = 100;
    if (LightAdjustment > 100 || LightAdjustment < -100 || std::isnan(LightAdjustment))
        LightAdjustment = 0;
    if (CenterOnDestXY) {
        destX -= std::abs(destWidth) / 2;
        destY -= std::abs(destHeight) / 2;
    }

    if (rotate) {
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        const bool ok = RenderRotated(dc, Angle, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight, Opacity, destHostDIB,
                                      grayScale, LightAdjustment);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        return ok;
    }

    // ---- engine choice ----
    const bool mirror = destWidth <= 0 || destHeight < 0;
    const bool stretch = std::abs(destWidth) != SrcWidth || std::abs(destHeight) != SrcHeight;
    const bool systemBlend = RendersThroughSystemBlend() && !mirror && grayScale == ENUM_GRAY_SCALE_FORMULAS::GrayScaleNone && LightAdjustment == 0 &&
                             (!stretch || !m_HighQuality);

    if (isGDIplusEnabled() && !systemBlend) {
        std::unique_ptr<cGDIPlus> temporary;
        cGDIPlus* gdiplus = m_GDIplus.get();
        if (!gdiplus) {
            temporary = std::make_unique<cGDIPlus>();
            gdiplus = temporary.get();
        }
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        const bool ok = gdiplus->RenderGDIplus(*this, dc, 0, Opacity, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight,
                                               m_HighQuality, grayScale, m_gdiToken, LightAdjustment);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        if (temporary && m_KeepGDIplus)
            m_GDIplus = std::move(temporary);
        return ok;
    }

    if (systemBlend) {
        SourceDC source(*this);
        const plat::HDC dc = destHostDIB ? destHostDIB->LoadDIBinDC(true) : destinationDC;
        int previousMode = 0;
        // Only a stretch reads the mode: a blend at the picture's size leaves the DC alone.
        const bool halftone = SetHalfTone && stretch && (m_osCaps & kCapsWideFiles);
        if (halftone)
            previousMode = plat::SetStretchBltMode(dc, plat::HALFTONE);
        plat::BLENDFUNCTION blend;
        blend.SourceConstantAlpha = uint8_t(Opacity * 255 / 100);
        blend.AlphaFormat = m_AlphaType != ENUM_ALPHA_TYPE::AlphaNone ? plat::AC_SRC_ALPHA : 0;
        const bool ok = dc && source.dc() &&
                        plat::AlphaBlend(dc, destX, destY, destWidth, destHeight, source.dc(), SrcX, SrcY, SrcWidth, SrcHeight, blend);
        if (halftone && previousMode)
            plat::SetStretchBltMode(dc, previousMode);
        if (destHostDIB)
            destHostDIB->LoadDIBinDC(false);
        return ok;
    }

    // ---- own pipeline: mirror, resample, blend ----
    PixelArray mirrored, resampled;
    if (mirror && !MirrorCopy(SrcX, SrcY, SrcWidth, SrcHeight, destWidth, destHeight, mirrored, nullptr, LightAdjustment))
        return false;
    if (stretch) {
        if (!ResampleImage(resampled, mirrored.isEmpty() ? nullptr : &mirrored, nullptr, SrcX, SrcY, SrcWidth, SrcHeight, destX, destY, destWidth,
                           destHeight, LightAdjustment))
            return false;
        destX = std::max(destX, 0);
        destY = std::max(destY, 0);
    }
    PixelArray* pixels = !resampled.isEmpty() ? &resampled : (!mirrored.isEmpty() ? &mirrored : nullptr);
    return AlphaBlendToDC(destinationDC, pixels, SrcX, SrcY, destX, destY, destWidth, destHeight, uint8_t(Opacity * 255 / 100), destHostDIB,
                          grayScale, LightAdjustment);
}

bool c32bppDIB::RendersThroughSystemBlend() const
{
    return !m_KeepGDIplus && !(isGDIplusEnabled() && m_gdiToken != 0) && isAlphaBlendFriendly();
}

bool c32bppDIB::RenderRotated(plat::HDC DC, float Angle, int32_t destX, int32_t destY, int32_t destWidth, int32_t destHeight, int32_t SrcX,
                              int32_t SrcY, int32_t SrcWidth, int32_t SrcHeight, int32_t Opacity, c32bppDIB* destHostDIB,
                              ENUM_GRAY_SCALE_FORMULAS grayScale, float LightAdjustment)
{
    if (isGDIplusEnabled()) {
        std::unique_ptr<cGDIPlus> temporary;
        if (bridge(temporary).RenderGDIplus(*this, DC, Angle, Opacity, destX, destY, destWidth, destHeight, SrcX, SrcY, SrcWidth, SrcHeight,
                                            m_HighQuality, grayScale, m_gdiToken, LightAdjustment))
            return true;
    }

    // ---- the source pixels ----
    PixelArray prepared;
    if (destWidth <= 0 || destHeight < 0) {
        if (!MirrorCopy(SrcX, SrcY, SrcWidth, SrcHeight, destWidth, destHeight, prepared, nullptr, LightAdjustment))
            return false;
    } else if (LightAdjustment != 0) {
        ApplyLightAdjustment(this, LightAdjustment, prepared, SrcX, SrcY, SrcWidth, SrcHeight);
        if (prepared.isEmpty())
            return false;
    }
    if (destWidth == 0 || destHeight == 0 || SrcWidth <= 0 || SrcHeight <= 0)
        return false;
    const bool fromArray = !prepared.isEmpty();
    const uint8_t* srcBits = fromArray ? prepared.bits() : m_Pointer;
    const size_t srcStride = fromArray ? size_t(prepared.rowBytes()) : size_t(scanWidth());
    const int rows = fromArray ? prepared.height() : m_Height;
    const int Yb = rows - SrcHeight - SrcY; // bottom row of the source rectangle, bottom-up
    if (Yb < 0 || SrcX < 0)
        return false;

    // ---- geometry ----
    const double sx = double(destWidth) / SrcWidth, sy = double(destHeight) / SrcHeight;
    const int64_t a = int64_t(plat::roundHalfEven(double(Angle))) % 360;
    const double pi = 4 * std::atan(1.0);
    const double theta = -double(a) * pi / 180;
    // Quarter turns are exact: cos(pi / 2) would leave a sliver of error
    // that drops a row of pixels at the edge.
    static constexpr double kQuarterCos[] = {1, 0, -1, 0}, kQuarterSin[] = {0, 1, 0, -1};
    const bool quarter = a % 90 == 0;
    const int turns = int(((-a / 90) % 4 + 4) % 4);
    const double cosT = quarter ? kQuarterCos[turns] : std::cos(theta), sinT = quarter ? kQuarterSin[turns] : std::sin(theta);
    const double ax = cosT / sx, bx = sinT / sx, ay = cosT / sy, by = sinT / sy;
    const double diagonal = std::sqrt(double(int64_t(destWidth) * destWidth + int64_t(destHeight) * destHeight));
    const int64_t D = int64_t(plat::roundHalfEven(diagonal));
    if (D < 1 || D > INT32_MAX || D * D > PixelArray::kMaxPixels)
        return false;
    // Pixel centres are turned about the centres of the source rectangle and
    // of the destination rectangle (inside the work array), so that both
    // parities of width and height stay centred.
    TurnMap m;
    m.srcBits = srcBits;
    m.srcStride = srcStride;
    m.ax = ax;
    m.bx = bx;
    m.ay = ay;
    m.by = by;
    m.cx = SrcX + SrcWidth / 2.0;
    m.cy = Yb + SrcHeight / 2.0;
    m.wx = double(D / 2) + ((destWidth & 1) ? 0.5 : 0.0);
    m.wy = double(D) - (double(D / 2) + ((destHeight & 1) ? 0.5 : 0.0)); // bottom-up
    m.left = SrcX;
    m.right = double(SrcX) + SrcWidth;
    m.bottom = Yb;
    m.top = double(Yb) + SrcHeight;
    m.srcX = SrcX;
    m.lastCol = SrcX + SrcWidth - 1;
    m.yb = Yb;
    m.topRow = Yb + SrcHeight - 1;
    m.side = D;
    m.firstCol = 0;
    m.endCol = D;
    m.bilinear = m_HighQuality;
    // ---- inverse mapping, incremental along each row ----
    // Rows are worked out alone, so they may be shared among threads.
    const int32_t workX = destX + destWidth / 2 - int32_t(D / 2), workY = destY + destHeight / 2 - int32_t(D / 2);
    const uint8_t opacity = uint8_t(Opacity * 255 / 100);
    if (!plat::fastPaths()) {
        PixelArray work;
        // Every pixel of the work array is written below.
        if (!work.allocate(int(D), int(D), false))
            return false;
        turnRowsPlain(m, work.bits(), 0, 0, int(D));
        prepared.release();
        return AlphaBlendToDC(DC, &work, 0, 0, workX, workY, int32_t(D), int32_t(D), opacity, destHostDIB, grayScale, 0);
    }
    // The square's rows are made a block at a time as the blend reads them
    // (from the top: storage rows downwards), shared among threads, instead
    // of the whole square first.
    auto* turnRowsAs = &turnRowsPlain;
#if defined(__x86_64__)
    if (plat::cpuHasAvx2() && m.srcStride <= UINT32_MAX && (!m.bilinear || m.lastCol > m.srcX))
        turnRowsAs = !m.bilinear ? &turnRowsAvx2<false> : plat::cpuHasAvx512() ? &turnBilinearAvx512 : &turnRowsAvx2<true>;
#endif
    constexpr int64_t kBlockRows = 256;
    // A bilinear pixel costs about what an averaged one does four times over.
    const int64_t threshold = m.bilinear ? plat::gdi::kSplitAveraging / 4 : plat::gdi::kSplitAveraging;
    const size_t rowBytes = size_t(D) * 4;
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(std::min(kBlockRows, D)) * rowBytes]);
    if (!block)
        return false;
    int64_t first = 0, last = -1, lowest = 0;
    PixelRows turned{int(D), int(D), [&](int storageRow) -> const uint8_t* {
                       if (storageRow < first || storageRow > last) {
                           last = storageRow;
                           first = std::max<int64_t>(lowest, last - kBlockRows + 1);
                           plat::gdi::splitRows(int(last - first + 1), (last - first + 1) * D, threshold, [&](int from, int to) {
                               turnRowsAs(m, block.get(), first, int(first) + from, int(first) + to);
                           });
                       }
                       return block.get() + size_t(storageRow - first) * rowBytes;
                   },
                     // Only the rows and columns that land on the target are made.
                     [&](int firstColumn, int columns, int lowestRow, int) {
                         m.firstCol = std::clamp<int64_t>(firstColumn, 0, D);
                         m.endCol = std::clamp<int64_t>(int64_t(firstColumn) + columns, m.firstCol, D);
                         lowest = std::clamp<int64_t>(lowestRow, 0, D - 1);
                     }};
    const bool ok = AlphaBlendToDC(DC, nullptr, 0, 0, workX, workY, int32_t(D), int32_t(D), opacity, destHostDIB, grayScale, 0, &turned);
    prepared.release();
    return ok;

}

} // namespace vellumark

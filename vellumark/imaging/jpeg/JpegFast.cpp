// The fast paths of cJPGWriter: colour conversion, forward DCT and
// quantisation of eight lanes at a time, and the scans' block coder that
// finds the non-zero coefficients of a block at once and writes 32 bits at
// a time. Each gives the bytes of the plain members beside it (ComputeCoefficients,
// ForwardDCT, QuantizeBlock, EncodeBlock, PutBits, CountACSymbols): every
// DCT statement is the same double-precision operation rounded to single
// precision at the same place, and no multiply is fused with an add; the
// colour conversion and the quantisation work in single precision where
// that provably gives the same floats and whole numbers (see there).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <mutex>

#include "platform/gdi/RowSplit.h"
#include "platform/runtime/FastPaths.h"
#include "vellumark/imaging/jpeg/cJPGWriter.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vellumark {

namespace jpeg_fast {

// Bit i set where coefficient i is not 0.
inline uint64_t nonZero(const int16_t* b)
{
#if defined(__x86_64__)
    const __m128i zero = _mm_setzero_si128();
    uint64_t zeros = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * i + 8));
        const __m128i e = _mm_packs_epi16(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(c, zero));
        zeros |= uint64_t(uint16_t(_mm_movemask_epi8(e))) << (16 * i);
    }
    return ~zeros;
#else
    uint64_t m = 0;
    for (int i = 0; i < 64; ++i)
        m |= uint64_t(b[i] != 0) << i;
    return m;
#endif
}

inline int category(int32_t v)
{
    return int(std::bit_width(uint32_t(v < 0 ? -v : v)));
}

// CountACSymbols of one block whose coefficients 1..63 that are not 0 are
// the bits of `rest`.
inline void countBlock(const int16_t* b, uint64_t rest, int64_t* counts)
{
    int previous = 0;
    while (rest) {
        const int k = std::countr_zero(rest);
        rest &= rest - 1;
        int run = k - previous - 1;
        previous = k;
        for (; run > 15; run -= 16)
            ++counts[0xF0];
        const int symbol = 16 * run + category(b[k]);
        if (symbol <= 255)
            ++counts[symbol];
    }
    if (previous < 63)
        ++counts[0];
}

#if defined(__x86_64__)

#define VL_JPEG_AVX2 __attribute__((target("avx2")))

// A statement of one addition or subtraction of two single-precision values,
// made in double precision and rounded to single precision, gives the single
// precision sum itself (53 >= 2 x 24 + 2 bits: the double rounding is
// harmless), so those statements run on eight floats at once; the ones that
// multiply by a double constant or add three values stay in double precision.

#define VL_JPEG_INLINE VL_JPEG_AVX2 __attribute__((always_inline)) inline

VL_JPEG_INLINE __m256d lowHalf(__m256 a)
{
    return _mm256_cvtps_pd(_mm256_castps256_ps128(a));
}
VL_JPEG_INLINE __m256d highHalf(__m256 a)
{
    return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1));
}
// Two times four doubles rounded to single precision.
VL_JPEG_INLINE __m256 single(__m256d low, __m256d high)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low)), _mm256_cvtpd_ps(high), 1);
}

constexpr double C4 = 0.707106781186548;
constexpr double C6 = 0.382683432365091;
constexpr double C2m6 = 0.541196100146196;
constexpr double C2p6 = 1.30656296487638;

// float((a - b + c) * k)
VL_JPEG_INLINE __m256 subAddTimes(__m256 a, __m256 b, __m256 c, double k)
{
    const __m256d kk = _mm256_set1_pd(k);
    return single(_mm256_mul_pd(_mm256_add_pd(_mm256_sub_pd(lowHalf(a), lowHalf(b)), lowHalf(c)), kk),
                  _mm256_mul_pd(_mm256_add_pd(_mm256_sub_pd(highHalf(a), highHalf(b)), highHalf(c)), kk));
}
// float((a + b) * k), or float((a - b) * k)
VL_JPEG_INLINE __m256 addTimes(__m256 a, __m256 b, double k)
{
    const __m256d kk = _mm256_set1_pd(k);
    return single(_mm256_mul_pd(_mm256_add_pd(lowHalf(a), lowHalf(b)), kk), _mm256_mul_pd(_mm256_add_pd(highHalf(a), highHalf(b)), kk));
}
VL_JPEG_INLINE __m256 subTimes(__m256 a, __m256 b, double k)
{
    const __m256d kk = _mm256_set1_pd(k);
    return single(_mm256_mul_pd(_mm256_sub_pd(lowHalf(a), lowHalf(b)), kk), _mm256_mul_pd(_mm256_sub_pd(highHalf(a), highHalf(b)), kk));
}
// float(a * k - b)
VL_JPEG_INLINE __m256 timesSub(__m256 a, double k, __m256 b)
{
    const __m256d kk = _mm256_set1_pd(k);
    return single(_mm256_sub_pd(_mm256_mul_pd(lowHalf(a), kk), lowHalf(b)), _mm256_sub_pd(_mm256_mul_pd(highHalf(a), kk), highHalf(b)));
}

// dctPass of JpegTransform.cpp on eight lanes: d[k] is the k-th point.
VL_JPEG_INLINE void dctPass8(__m256* d)
{
    __m256 t0 = _mm256_add_ps(d[0], d[7]);
    __m256 t1 = _mm256_sub_ps(d[0], d[7]);
    __m256 t2 = _mm256_add_ps(d[1], d[6]);
    __m256 t3 = _mm256_sub_ps(d[1], d[6]);
    __m256 t4 = _mm256_add_ps(d[2], d[5]);
    __m256 t5 = _mm256_sub_ps(d[2], d[5]);
    __m256 t6 = _mm256_add_ps(d[3], d[4]);
    __m256 t7 = _mm256_sub_ps(d[3], d[4]);

    t7 = _mm256_add_ps(t7, t5);
    const __m256 t8 = _mm256_sub_ps(t0, t6);
    t6 = _mm256_add_ps(t6, t0);
    t0 = _mm256_add_ps(t2, t4);

    t2 = subAddTimes(t2, t4, t8, C4);
    t4 = _mm256_add_ps(t1, t3);
    t3 = addTimes(t3, t5, C4);

    t5 = subTimes(t4, t7, C6);
    t7 = timesSub(t7, C2m6, t5);
    t4 = timesSub(t4, C2p6, t5);

    t5 = _mm256_add_ps(t1, t3);
    t1 = _mm256_sub_ps(t1, t3);

    d[0] = _mm256_add_ps(t6, t0);
    d[4] = _mm256_sub_ps(t6, t0);
    d[1] = _mm256_add_ps(t5, t4);
    d[7] = _mm256_sub_ps(t5, t4);
    d[2] = _mm256_add_ps(t8, t2);
    d[6] = _mm256_sub_ps(t8, t2);
    d[5] = _mm256_add_ps(t1, t7);
    d[3] = _mm256_sub_ps(t1, t7);
}

// m[r] lanes c -> m[c] lanes r.
VL_JPEG_INLINE void transpose8(__m256* m)
{
    const __m256 t0 = _mm256_unpacklo_ps(m[0], m[1]), t1 = _mm256_unpackhi_ps(m[0], m[1]);
    const __m256 t2 = _mm256_unpacklo_ps(m[2], m[3]), t3 = _mm256_unpackhi_ps(m[2], m[3]);
    const __m256 t4 = _mm256_unpacklo_ps(m[4], m[5]), t5 = _mm256_unpackhi_ps(m[4], m[5]);
    const __m256 t6 = _mm256_unpacklo_ps(m[6], m[7]), t7 = _mm256_unpackhi_ps(m[6], m[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)), u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)), u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0)), u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0)), u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    m[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    m[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    m[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    m[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    m[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    m[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    m[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    m[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Quantised rows [x] of eight values [y] into zigzag order: each run of
// eight positions gathers its values from a few rows.
struct ZigZagGather {
    bool used[8][8]{};        // [run][row]
    uint8_t bytes[8][8][16]{}; // byte shuffle of the row into the run; 0x80 gives 0
    constexpr ZigZagGather()
    {
        constexpr JpegZigZagWalk walk;
        for (int run = 0; run < 8; ++run)
            for (int row = 0; row < 8; ++row)
                for (int b = 0; b < 16; ++b)
                    bytes[run][row][b] = 0x80;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const int z = walk.at[x][y], run = z / 8, lane = z % 8;
                used[run][x] = true;
                bytes[run][x][2 * lane] = uint8_t(2 * y);
                bytes[run][x][2 * lane + 1] = uint8_t(2 * y + 1);
            }
    }
};
constexpr ZigZagGather kZigZagGather{};

struct Component {
    // The colour factors of red, green and blue in two parts (splitFactor)
    // and the level shift.
    float high[3], low[3], offset;
    const float* divisors;      // 64, [x][y]
    const double* wideDivisors; // the same as doubles
    int16_t* out;               // 64 coefficients, zigzag
    int16_t* dc;                // a copy of out[0]
    int64_t* counts;            // AC symbols counted as CountACSymbols does
};

// The colour factors are multiples of 2^-27 below 1 in size. Cut into a part
// of whole multiples of 2^-15 and a rest below 2^-15, each part times a
// sample of 8 bits, and the sums of the three products of a part (with the
// level shift, below 2^9 throughout), need no more than the 24 bits of a
// float: they are exact, and adding the two sums rounds once, to the float
// that the exact sum in double precision rounds to.
inline void splitFactor(float k, float& high, float& low)
{
    high = std::ldexp(std::trunc(std::ldexp(k, 15)), -15);
    low = k - high;
}

// One block of eight rows of eight pixels (blue, green, red and a byte left
// alone), `stride` bytes from one row to the next, into each component's
// quantised coefficients.
VL_JPEG_AVX2 void transformBlock(const uint8_t* row0, ptrdiff_t stride, const Component* components, int count)
{
    // The samples as floats: [row].
    __m256 red[8], green[8], blue[8];
    const __m256i byte = _mm256_set1_epi32(0xFF);
    for (int r = 0; r < 8; ++r) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + r * stride));
        red[r] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(px, 16), byte));
        green[r] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(px, 8), byte));
        blue[r] = _mm256_cvtepi32_ps(_mm256_and_si256(px, byte));
    }
    for (int i = 0; i < count; ++i) {
        const Component& k = components[i];
        const __m256 hR = _mm256_set1_ps(k.high[0]), hG = _mm256_set1_ps(k.high[1]), hB = _mm256_set1_ps(k.high[2]);
        const __m256 lR = _mm256_set1_ps(k.low[0]), lG = _mm256_set1_ps(k.low[1]), lB = _mm256_set1_ps(k.low[2]);
        const __m256 offset = _mm256_set1_ps(k.offset);
        __m256 m[8];
        for (int r = 0; r < 8; ++r) {
            const __m256 high = _mm256_add_ps(
                _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(hR, red[r]), _mm256_mul_ps(hG, green[r])), _mm256_mul_ps(hB, blue[r])), offset);
            const __m256 low = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(lR, red[r]), _mm256_mul_ps(lG, green[r])), _mm256_mul_ps(lB, blue[r]));
            m[r] = _mm256_add_ps(high, low);
        }
        dctPass8(m); // down each column: m[y], lanes x
        transpose8(m);
        dctPass8(m); // along each row: m[x], lanes y

        // Samples of 8 bits keep every coefficient within 2048 or so, far
        // inside the 16 bits the plain loop checks for. The product of two
        // floats is exact in double precision; rounded to a float it rounds
        // to the same whole number (half to even, as nearbyint does) unless
        // the float lies halfway between two, where the part rounded off
        // decides: such rows, rare, are worked out in double precision.
        __m128i rows[8];
        __m256 ties = _mm256_setzero_ps();
        const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)), half = _mm256_set1_ps(0.5f);
        for (int x = 0; x < 8; ++x) {
            const __m256 p = _mm256_mul_ps(m[x], _mm256_loadu_ps(k.divisors + 8 * x));
            const __m256i whole = _mm256_cvtps_epi32(p);
            const __m256 off = _mm256_and_ps(_mm256_sub_ps(p, _mm256_cvtepi32_ps(whole)), magnitude);
            ties = _mm256_or_ps(ties, _mm256_cmp_ps(off, half, _CMP_EQ_OQ));
            rows[x] = _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
        }
        if (_mm256_movemask_ps(ties) != 0)
            for (int x = 0; x < 8; ++x)
                rows[x] = _mm_packs_epi32(_mm256_cvtpd_epi32(_mm256_mul_pd(lowHalf(m[x]), _mm256_loadu_pd(k.wideDivisors + 8 * x))),
                                          _mm256_cvtpd_epi32(_mm256_mul_pd(highHalf(m[x]), _mm256_loadu_pd(k.wideDivisors + 8 * x + 4))));
        uint64_t zeros = 0;
#pragma GCC unroll 8
        for (int run = 0; run < 8; ++run) {
            __m128i gathered = _mm_setzero_si128();
#pragma GCC unroll 8
            for (int x = 0; x < 8; ++x)
                if (kZigZagGather.used[run][x])
                    gathered = _mm_or_si128(gathered, _mm_shuffle_epi8(rows[x], _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZigZagGather.bytes[run][x]))));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(k.out + 8 * run), gathered);
            zeros |= uint64_t(uint8_t(_mm_movemask_epi8(_mm_packs_epi16(_mm_cmpeq_epi16(gathered, _mm_setzero_si128()), _mm_setzero_si128()))))
                     << (8 * run);
        }
        *k.dc = k.out[0];
        countBlock(k.out, ~zeros & ~uint64_t(1), k.counts);
    }
}

// ForwardDCT on the block [x][y].
VL_JPEG_AVX2 void forwardDct(float* block)
{
    __m256 m[8];
    for (int x = 0; x < 8; ++x)
        m[x] = _mm256_loadu_ps(block + 8 * x);
    transpose8(m);
    dctPass8(m);
    transpose8(m);
    dctPass8(m);
    for (int x = 0; x < 8; ++x)
        _mm256_storeu_ps(block + 8 * x, m[x]);
}

// True when the eight rows of eight pixels are all opaque.
VL_JPEG_AVX2 bool opaqueBlock(const uint8_t* row0, ptrdiff_t stride)
{
    __m256i all = _mm256_set1_epi32(-1);
    for (int r = 0; r < 8; ++r)
        all = _mm256_and_si256(all, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + r * stride)));
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(all, alpha), alpha)) == -1;
}

#endif

} // namespace jpeg_fast

bool cJPGWriter::coefficientsFast()
{
#if defined(__x86_64__)
    return plat::fastPaths() && plat::cpuHasAvx2();
#else
    return false;
#endif
}

bool cJPGWriter::computeCoefficientsFast(const modParsers::PixelView& image, const uint8_t fillBGR[3])
{
#if defined(__x86_64__)
    if (!coefficientsFast())
        return false;
    const auto& kFactors = ColourFactors;
    const auto& kOffset = ColourOffset;
    float divisors[4][64];
    double wideDivisors[4][64];
    for (int t = 0; t < 4; ++t)
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                divisors[t][8 * x + y] = QuantTables[t].Divisor[size_t(ZigZag.at[x][y])];
                wideDivisors[t][8 * x + y] = double(divisors[t][8 * x + y]);
            }

    const int count = int(Components.size());
    if (count > 3)
        return false;
    m_acCounts.assign(size_t(count), SymbolCounts{});
    m_dcValues.resize(size_t(count));
    for (auto& values : m_dcValues)
        values.resize(Components.front().Coef.size() / 64);
    const int32_t w8 = (ImageWidth + 7) / 8 * 8, h8 = (ImageHeight + 7) / 8 * 8;
    const ptrdiff_t rowBytes = ptrdiff_t(image.rowBytes);
    std::mutex countsLock;
    // Block rows [from, to): each block is worked out alone, so rows may go
    // to several threads; the symbol counts are summed at the end.
    const auto blockRows = [&](int from, int to) {
        std::vector<SymbolCounts> counts(size_t(count), SymbolCounts{});
        jpeg_fast::Component parts[3];
        for (int i = 0; i < count; ++i) {
            const int k = ComponentCount == 1 ? 0 : i;
            jpeg_fast::Component& part = parts[i];
            for (int c = 0; c < 3; ++c)
                jpeg_fast::splitFactor(kFactors[k][c], part.high[c], part.low[c]);
            part.offset = float(kOffset[k]);
            const int t = std::clamp(Components[size_t(i)].QuantIndex, 0, 3);
            part.divisors = divisors[t];
            part.wideDivisors = wideDivisors[t];
            part.counts = counts[size_t(i)].data();
        }
        uint8_t block[8][24];
        alignas(32) uint32_t flat[64];
        size_t position = size_t(from) * size_t(w8) * 8;
        for (int32_t Y = 8 * from; Y < 8 * to; Y += 8)
            for (int32_t X = 0; X < w8; X += 8, position += 64) {
                for (int i = 0; i < count; ++i) {
                    parts[i].out = Components[size_t(i)].Coef.data() + position;
                    parts[i].dc = m_dcValues[size_t(i)].data() + position / 64;
                }
                // Picture row Y lies at memory row height - 1 - Y.
                const uint8_t* top = image.bits + ptrdiff_t(ImageHeight - 1 - Y) * rowBytes + ptrdiff_t(X) * 4;
                // The eight rows are eight streams for the prefetcher; asking
                // for their lines well ahead keeps the loads from waiting.
                if (X % 16 == 0)
                    for (int r = 0; r < 8; ++r)
                        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(top) - uintptr_t(r * rowBytes) + 512));
                if (X + 8 <= ImageWidth && Y + 8 <= ImageHeight && jpeg_fast::opaqueBlock(top, -rowBytes)) {
                    jpeg_fast::transformBlock(top, -rowBytes, parts, count);
                    continue;
                }
                ReadPixelBlock(image, X, Y, fillBGR, block);
                for (int r = 0; r < 8; ++r)
                    for (int c = 0; c < 8; ++c)
                        flat[8 * r + c] = uint32_t(block[r][3 * c]) | uint32_t(block[r][3 * c + 1]) << 8 | uint32_t(block[r][3 * c + 2]) << 16;
                jpeg_fast::transformBlock(reinterpret_cast<const uint8_t*>(flat), 32, parts, count);
            }
        const std::lock_guard hold(countsLock);
        for (int i = 0; i < count; ++i)
            for (size_t s = 0; s < counts[size_t(i)].size(); ++s)
                m_acCounts[size_t(i)][s] += counts[size_t(i)][s];
    };
    plat::gdi::splitRows(h8 / 8, int64_t(w8) * h8, plat::gdi::kSplitAveraging, blockRows);
    m_acCountsReady = true;
    return true;
#else
    (void)image;
    (void)fillBGR;
    return false;
#endif
}

bool cJPGWriter::forwardDctFast()
{
#if defined(__x86_64__)
    if (!plat::fastPaths() || !plat::cpuHasAvx2())
        return false;
    jpeg_fast::forwardDct(&WorkBlock[0][0]);
    return true;
#else
    return false;
#endif
}

void cJPGWriter::fastCodes(const HuffTable& table, FastCodes& codes)
{
    for (size_t s = 0; s < 256; ++s) {
        const int32_t mask = table.CodeMask[s];
        const int length = mask > 0 ? int(std::bit_width(uint32_t(mask))) : 0;
        codes.length[s] = uint8_t(length);
        codes.code[s] = length ? uint32_t(table.Code[s]) & ((uint32_t(1) << length) - 1) : 0;
    }
}

void cJPGWriter::encodeBlockFast(const int16_t* coefficients, int32_t& lastDC, const FastCodes& dc, const FastCodes& ac)
{
    // The blocks of a component come one after another: asking for those a
    // few blocks on early keeps the loads below from waiting on memory.
    const uintptr_t ahead = reinterpret_cast<uintptr_t>(coefficients) + 8 * 128;
    __builtin_prefetch(reinterpret_cast<const void*>(ahead));
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + 64));
    // A block takes at most 64 codes of 32 bits, every byte of them FF.
    reserveOut(2 * 64 * 4 + 8);
    uint8_t* const buffer = OutBuffer.data();
    size_t pos = size_t(OutPos);
    uint64_t bits = m_bitAccumulator;
    int n = m_bitCount;
    // Fewer than 32 bits wait between codes, so a code of up to 32 bits
    // joins them; once 32 wait, they go out as one store of four bytes, or
    // one by one with 00 after each FF when a byte is FF (rare).
    const auto put = [&](uint64_t value, int length) {
        bits = (bits << length) | value;
        n += length;
        if (n < 32)
            return;
        n -= 32;
        const uint32_t word = uint32_t(bits >> n);
        const uint32_t inverted = ~word;
        if ((inverted - 0x01010101u) & ~inverted & 0x80808080u) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                const uint8_t b = uint8_t(word >> shift);
                buffer[pos++] = b;
                if (b == 0xFF)
                    buffer[pos++] = 0;
            }
        } else {
            const uint32_t bigEndian = __builtin_bswap32(word);
            std::memcpy(buffer + pos, &bigEndian, 4);
            pos += 4;
        }
    };
    // A value's magnitude bits: its low `c` bits, less one when negative.
    const auto magnitude = [](int32_t v, int c) { return uint64_t(uint32_t(v >= 0 ? v : v - 1) & ((uint32_t(1) << c) - 1)); };

    const int32_t d = coefficients[0] - lastDC;
    lastDC = coefficients[0];
    int c = jpeg_fast::category(d);
    put(uint64_t(dc.code[size_t(c)]) << c | magnitude(d, c), dc.length[size_t(c)] + c);

    uint64_t rest = jpeg_fast::nonZero(coefficients) & ~uint64_t(1);
    int previous = 0;
    while (rest) {
        const int k = std::countr_zero(rest);
        rest &= rest - 1;
        int run = k - previous - 1;
        previous = k;
        for (; run > 15; run -= 16)
            put(ac.code[0xF0], ac.length[0xF0]);
        const int32_t v = coefficients[k];
        c = jpeg_fast::category(v);
        const int symbol = 16 * run + c;
        if (symbol <= 255)
            put(uint64_t(ac.code[size_t(symbol)]) << c | magnitude(v, c), ac.length[size_t(symbol)] + c);
        else
            put(magnitude(v, c), c);
    }
    if (previous < 63)
        put(ac.code[0], ac.length[0]);
    OutPos = int32_t(pos);
    m_bitAccumulator = bits & ((uint64_t(1) << n) - 1);
    m_bitCount = n;
}

void cJPGWriter::settleFastBits()
{
    while (m_bitCount >= 8) {
        m_bitCount -= 8;
        emitBitByte(uint8_t(m_bitAccumulator >> m_bitCount));
    }
    m_bitAccumulator &= (uint64_t(1) << m_bitCount) - 1;
}

bool cJPGWriter::countACSymbolsFast(const std::vector<int16_t>& coefficients, SymbolCounts& counts)
{
    if (!plat::fastPaths())
        return false;
    for (size_t block = 0; block + 64 <= coefficients.size(); block += 64) {
        const int16_t* b = coefficients.data() + block;
        jpeg_fast::countBlock(b, jpeg_fast::nonZero(b) & ~uint64_t(1), counts.data());
    }
    return true;
}

} // namespace vellumark

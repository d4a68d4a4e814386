// The PNG reader's pixel converters: the unfiltered samples of one pass into
// the picture as premultiplied blue, green, red, alpha, with palettes, grey
// ramps, 16-bit samples (their high byte) and tRNS transparency resolved.

#include <algorithm>

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

#include "platform/runtime/FastPaths.h"
#include "vellumark/imaging/png/cPNGparser.h"

namespace vellumark {

namespace {

// Alpha first; a fully transparent pixel keeps its zero bytes.
inline void storePixel(uint8_t* p, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    p[3] = a;
    if (a == 255) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    } else if (a != 0) {
        p[0] = uint8_t(b * a / 255);
        p[1] = uint8_t(g * a / 255);
        p[2] = uint8_t(r * a / 255);
    }
}

#if defined(__x86_64__)
// storePixel for a row of straight red, green, blue, alpha samples, four
// pixels a step: each colour times alpha / 255 (the quotient's floor, exact
// in 16 bits for products up to 255 * 255), which is the colour itself at
// alpha 255 and 0 at alpha 0 (the picture's bytes start at 0). Returns the
// pixels done.
__attribute__((target("ssse3"))) int32_t premultiplyRgba(const uint8_t* s, uint8_t* out, int32_t n)
{
    const __m128i toBgra = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto times = [&](__m128i px16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i x = _mm_mullo_epi16(px16, a);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    int32_t x = 0;
    for (; x + 4 <= n; x += 4) {
        const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)), toBgra);
        const __m128i colours = _mm_packus_epi16(times(_mm_unpacklo_epi8(v, zero)), times(_mm_unpackhi_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_andnot_si128(alphaBytes, colours), _mm_and_si128(v, alphaBytes)));
    }
    return x;
}
#endif

} // namespace

uint8_t* cPNGparser::pixelAt(int32_t x, int32_t y) const
{
    return m_bits + (size_t(m_imgHeight - 1 - y) * size_t(m_imgWidth) + size_t(x)) * 4;
}

uint8_t cPNGparser::ExtractPackedValue(int shift, uint8_t byte) const
{
    return uint8_t((byte >> shift) & ((1 << m_bitDepth) - 1));
}

bool cPNGparser::ConvertColorPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride)
{
    if (!m_bits)
        return false;
    const PassLayout& p = passTable[pass];
    const int step = m_colorType == 6 ? 4 : m_colorType == 4 ? 2 : 3;
    const bool keyed = m_colorType == 2 && m_transKey != -1;
    const uint8_t keyR = uint8_t(m_transKey >> 16), keyG = uint8_t(m_transKey >> 8), keyB = uint8_t(m_transKey);
#if defined(__x86_64__)
    // Whole rows of straight RGBA samples, many pixels at a time.
    const bool wholeRgbaRows = m_colorType == 6 && p.startColumn == 0 && p.columnStep == 1 && plat::fastPaths() && plat::cpuHasSsse3();
#endif
    for (int32_t i = 0; i < rowCount; ++i) {
        const int32_t y = p.startRow + i * p.rowStep;
        const uint8_t* s = buffer + size_t(i) * stride + 1;
        int32_t x = p.startColumn;
#if defined(__x86_64__)
        if (wholeRgbaRows) {
            x = premultiplyRgba(s, pixelAt(0, y), m_imgWidth);
            s += size_t(step) * size_t(x);
        }
#endif
        for (; x < m_imgWidth; x += p.columnStep, s += step) {
            uint8_t* out = pixelAt(x, y);
            if (m_colorType == 6)
                storePixel(out, s[0], s[1], s[2], s[3]);
            else if (m_colorType == 4)
                storePixel(out, s[0], s[0], s[0], s[1]);
            else
                storePixel(out, s[0], s[1], s[2], keyed && s[0] == keyR && s[1] == keyG && s[2] == keyB ? 0 : 255);
        }
    }
    return true;
}

bool cPNGparser::ConvertIndexedPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride)
{
    if (!m_bits)
        return false;
    const PassLayout& p = passTable[pass];
    const int depth = m_bitDepth;
    const size_t paletteEntries = m_paletteBytes.size() / 3;
    for (int32_t i = 0; i < rowCount; ++i) {
        const int32_t y = p.startRow + i * p.rowStep;
        const uint8_t* s = buffer + size_t(i) * stride + 1;
        int shift = 8 - depth;
        for (int32_t x = p.startColumn; x < m_imgWidth; x += p.columnStep) {
            const uint8_t v = ExtractPackedValue(shift, *s);
            if (depth == 8) {
                ++s;
            } else if (shift != 0) {
                shift -= depth;
            } else {
                ++s;
                shift = 8 - depth;
            }
            if (v >= paletteEntries)
                return false; // an index past the stored palette
            const uint8_t* rgb = m_paletteBytes.data() + size_t(v) * 3;
            uint8_t* out = pixelAt(x, y);
            if (m_colorType == 3) {
                const uint8_t a = m_transKey == -1 || v >= m_transBytes.size() ? 255 : m_transBytes[v];
                storePixel(out, rgb[0], rgb[1], rgb[2], a);
            } else if (v != m_transKey) {
                storePixel(out, rgb[0], rgb[0], rgb[0], 255);
            }
        }
    }
    return true;
}

bool cPNGparser::Convert16BitPass(const uint8_t* buffer, int pass, int32_t rowCount, size_t stride)
{
    if (!m_bits)
        return false;
    // Palette indices have no 16-bit form: the picture stays transparent.
    if (m_colorType == 3)
        return true;
    const PassLayout& p = passTable[pass];
    const int step = m_colorType == 6 ? 8 : m_colorType == 4 ? 4 : m_colorType == 2 ? 6 : 2;
    // Keys compare the high bytes of the samples with those of tRNS.
    const std::vector<uint8_t>& key = m_transBytes;
    const bool keyedRgb = m_colorType == 2 && m_transKey != -1 && key.size() >= 6;
    const bool keyedGrey = m_colorType == 0 && m_transKey != -1 && !key.empty();
    for (int32_t i = 0; i < rowCount; ++i) {
        const int32_t y = p.startRow + i * p.rowStep;
        const uint8_t* s = buffer + size_t(i) * stride + 1;
        for (int32_t x = p.startColumn; x < m_imgWidth; x += p.columnStep, s += step) {
            uint8_t* out = pixelAt(x, y);
            switch (m_colorType) {
            case 6:
                storePixel(out, s[0], s[2], s[4], s[6]);
                break;
            case 4:
                storePixel(out, s[0], s[0], s[0], s[2]);
                break;
            case 2:
                storePixel(out, s[0], s[2], s[4], keyedRgb && s[0] == key[0] && s[2] == key[2] && s[4] == key[4] ? 0 : 255);
                break;
            default:
                if (!(keyedGrey && s[0] == key[0]))
                    storePixel(out, s[0], s[0], s[0], 255);
                break;
            }
        }
    }
    return true;
}

void cPNGparser::BuildDefaultPalette()
{
    if ((m_colorType != 0 && m_colorType != 3) || !m_paletteBytes.empty())
        return;
    m_paletteBytes.assign(768, 0);
    if (m_colorType == 0 && m_bitDepth <= 8) {
        // The grey ramp: 0 and 255 at 1 bit, steps of 85 at 2, 17 at 4, 1 at 8.
        const int n = 1 << m_bitDepth;
        const int step = 255 / (n - 1);
        for (int i = 1; i < n; ++i)
            std::fill_n(m_paletteBytes.begin() + i * 3, 3, uint8_t(i * step));
    } else if (m_colorType == 3 && m_bitDepth == 1) {
        std::fill_n(m_paletteBytes.begin() + 3, 3, uint8_t(255));
    }
}

} // namespace vellumark

// The PNG reader's pixel converters: the unfiltered samples of one pass into
// the picture as premultiplied blue, green, red, alpha, with palettes, grey
// ramps, 16-bit samples (their high byte) and tRNS transparency resolved.

#include <algorithm>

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
    for (int32_t i = 0; i < rowCount; ++i) {
        const int32_t y = p.startRow + i * p.rowStep;
        const uint8_t* s = buffer + size_t(i) * stride + 1;
        for (int32_t x = p.startColumn; x < m_imgWidth; x += p.columnStep, s += step) {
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

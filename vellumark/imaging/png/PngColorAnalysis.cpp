// cPNGwriter's colour analysis: the colour type, palette, transparency and
// pixel bytes of a save, chosen from the pixels and the image's alpha kind.
// At most 256 pixel values give the palette form, or the grey form when all
// are grey and at most one, fully transparent, is not opaque; more give RGB
// with a key colour that no opaque pixel uses, or RGBA.

#include <algorithm>
#include <array>
#include <cstring>

#include "vellumark/imaging/png/cPNGwriter.h"

namespace vellumark {

namespace {

// A pixel's four bytes as one number: alpha << 24 | red << 16 | green << 8 | blue.
inline int32_t pixelValue(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A premultiplied colour byte back to its straight value; -1 when it is
// larger than its alpha allows.
inline int unpremultiply(int c, int a)
{
    const int v = c * 255 / a;
    return v > 255 ? -1 : v;
}

} // namespace

bool cPNGwriter::AnalyzePalette(int32_t alphaKind)
{
    const size_t pixels = size_t(m_source.width) * size_t(m_source.height);
    const uint8_t* bits = m_source.bits;

    // 1. The ascending list of distinct pixel values; a 257th ends the try.
    std::array<int32_t, 256> colorList{};
    int count = 0;
    const auto find = [&](int32_t v) { return std::lower_bound(colorList.begin(), colorList.begin() + count, v); };
    int32_t last = 0;
    bool haveLast = false;
    for (size_t i = 0; i < pixels; ++i) {
        const int32_t v = pixelValue(bits + i * 4);
        if (haveLast && v == last)
            continue;
        auto at = find(v);
        if (at == colorList.begin() + count || *at != v) {
            if (count == 256)
                return false;
            std::move_backward(at, colorList.begin() + count, colorList.begin() + count + 1);
            *at = v;
            ++count;
        }
        last = v;
        haveLast = true;
    }

    // 2. Alphas; an image without alpha counts as opaque throughout.
    std::array<uint8_t, 256> alpha{};
    int transparentCount = 0;
    int lastTransparent = -1;
    for (int i = 0; i < count; ++i) {
        alpha[size_t(i)] = alphaKind != 0 ? uint8_t(uint32_t(colorList[size_t(i)]) >> 24) : 255;
        if (alpha[size_t(i)] != 255) {
            ++transparentCount;
            lastTransparent = i;
        }
    }
    m_ColorType = 3;
    m_TransColor = transparentCount == 0 ? -1 : transparentCount == 1 ? lastTransparent + 1 : 0;

    // 3. The grey form: every colour grey and at most one not opaque, and
    //    that one fully transparent (a grey key cannot carry partial alpha).
    bool grey = transparentCount <= 1 && (transparentCount == 0 || alpha[size_t(lastTransparent)] == 0);
    for (int i = 0; i < count && grey; ++i) {
        const uint32_t v = uint32_t(colorList[size_t(i)]);
        grey = (v & 0xFF) == ((v >> 8) & 0xFF) && (v & 0xFF) == ((v >> 16) & 0xFF);
    }
    if (grey && alphaKind > 0) {
        // The key: level 0 unless an opaque black uses it, else the lowest
        // level no colour uses.
        std::array<bool, 256> used{};
        for (int i = 0; i < count; ++i) {
            const uint32_t v = uint32_t(colorList[size_t(i)]);
            if ((v & 0xFFFFFF) != 0)
                used[v & 0xFF] = true;
            else if (alpha[size_t(i)] != 0)
                used[0] = true;
        }
        int key = -1;
        for (int level = 0; level < std::max(count, 1) && key < 0; ++level)
            if (!used[size_t(level)])
                key = level;
        if (key >= 0)
            m_TransColor = key;
        else if (transparentCount == 1)
            grey = false; // no free level for the transparent pixels
    }
    if (grey) {
        m_ColorType = 0;
        m_PixelBytes.resize(pixels);
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* p = bits + i * 4;
            m_PixelBytes[i] = alphaKind > 0 && p[3] == 0 ? uint8_t(m_TransColor) : p[0];
        }
        return true;
    }

    // 4. The palette form: entries that are not opaque first, in ascending
    //    value, then the opaque ones from the end down.
    std::array<uint8_t, 256> finalIndex{};
    int nonOpaque = 0;
    int opaqueIndex = count - 1;
    for (int i = 0; i < count; ++i) {
        if (m_TransColor == -1)
            finalIndex[size_t(i)] = uint8_t(i);
        else
            finalIndex[size_t(i)] = uint8_t(alpha[size_t(i)] != 255 ? nonOpaque++ : opaqueIndex--);
    }
    m_PaletteBytes.assign(size_t(count) * 3, 0);
    m_TransBytes.assign(size_t(nonOpaque), 0);
    for (int i = 0; i < count; ++i) {
        const uint32_t v = uint32_t(colorList[size_t(i)]);
        const int a = alpha[size_t(i)];
        uint8_t* rgb = m_PaletteBytes.data() + size_t(finalIndex[size_t(i)]) * 3;
        const int channels[3] = {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
        for (int c = 0; c < 3; ++c) {
            const int straight = a == 255 ? channels[c] : a == 0 ? 0 : unpremultiply(channels[c], a);
            if (straight < 0)
                return false; // a colour above its alpha: not a premultiplied pixel
            rgb[c] = uint8_t(straight);
        }
        if (finalIndex[size_t(i)] < nonOpaque)
            m_TransBytes[finalIndex[size_t(i)]] = uint8_t(a);
    }
    m_PixelBytes.resize(pixels);
    uint8_t lastIndex = 0;
    haveLast = false;
    for (size_t i = 0; i < pixels; ++i) {
        const int32_t v = pixelValue(bits + i * 4);
        if (!haveLast || v != last) {
            lastIndex = finalIndex[size_t(find(v) - colorList.begin())];
            last = v;
            haveLast = true;
        }
        m_PixelBytes[i] = lastIndex;
    }
    return true;
}

void cPNGwriter::AnalyzeTrueColor(int32_t alphaKind)
{
    const size_t pixels = size_t(m_source.width) * size_t(m_source.height);
    const uint8_t* bits = m_source.bits;
    m_TransColor = -1;
    m_ColorType = alphaKind == 0 ? 2 : 6;
    if (alphaKind != 0) {
        // A key colour v, v, v: the lowest value that one channel (blue,
        // then green, then red) leaves unused in the opaque pixels. Any
        // partly transparent pixel needs RGBA.
        for (int channel = 0; channel < 3; ++channel) {
            std::array<bool, 256> used{};
            int marked = 0;
            bool partial = false;
            for (size_t i = 0; i < pixels && marked < 256; ++i) {
                const uint8_t* p = bits + i * 4;
                if (p[3] == 255) {
                    if (!used[p[channel]]) {
                        used[p[channel]] = true;
                        ++marked;
                    }
                } else if (p[3] != 0) {
                    partial = true;
                    break;
                }
            }
            if (partial)
                break;
            if (marked < 256) {
                const int v = int(std::find(used.begin(), used.end(), false) - used.begin());
                m_TransColor = v | v << 8 | v << 16;
                m_ColorType = 2;
                break;
            }
        }
    }

    const size_t bytesPerPixel = m_ColorType == 6 ? 4 : 3;
    m_PixelBytes.assign(pixels * bytesPerPixel, 0);
    uint8_t* out = m_PixelBytes.data();
    for (size_t i = 0; i < pixels; ++i, out += bytesPerPixel) {
        const uint8_t* p = bits + i * 4;
        const int a = alphaKind == 0 ? 255 : p[3];
        if (a == 255) {
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        } else if (a == 0) {
            if (m_ColorType == 2)
                std::fill_n(out, 3, uint8_t(m_TransColor));
        } else {
            // A byte above its alpha has no straight value: it stays 0.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::max(0, unpremultiply(p[2 - c], a)));
        }
        if (bytesPerPixel == 4)
            out[3] = uint8_t(a);
    }
}

} // namespace vellumark

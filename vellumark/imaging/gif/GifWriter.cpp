// The GIF89a writer of cGIFparser.
#include <new>

#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/imaging/gif/cGIFparser.h"

namespace vellumark {

namespace {
// Bits per index for a palette of `count` entries, at least 2.
int32_t bitsFor(int32_t count)
{
    // The floor of 2 is the smallest code size GIF's LZW data allows, so even a one-colour picture
    // gets a four-entry table; 5 entries give 3 and 256 give 8.
    int32_t s = 2;
    while ((1 << s) < count)
        ++s;
    return s;
}

void putWord(std::vector<uint8_t>& out, int32_t value)
{
    // Low byte first, as GIF stores its words: 300 goes out as 0x2C, 0x01.
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
} // namespace

bool cGIFparser::EncodeGIF(const modParsers::PixelView& image, bool& UseAdaptivePalette, uint8_t OpaquenessTolerance, std::vector<uint8_t>& out)
{
    out.clear();
    // The screen and image sizes are 16-bit fields.
    if (image.isNull() || image.rowBytes < 4 * image.width || image.width > 65535 || image.height > 65535)
        return false;
    bool ok = false;
    try {
        BuildPixelMap(image, OpaquenessTolerance);
        ColorList.fill(0);
        NearestColors = false;
        if (CountColors()) {
            UseAdaptivePalette = false;
        } else {
            if (!UseAdaptivePalette || !BuildAdaptivePalette(6))
                BuildFixedPalette();
            // From here on the flag tells the caller that colours were reduced, so it is set for
            // the fixed palette too.
            UseAdaptivePalette = true;
            NearestColors = true;
        }
        const int32_t s = bitsFor(ColorCount);
        const int32_t w = image.width, h = image.height;
        out.reserve(size_t(w) * size_t(h) + 800);
        for (const char c : {'G', 'I', 'F', '8', '9', 'a'})
            out.push_back(uint8_t(c));
        putWord(out, w);
        putWord(out, h);
        // The top bit announces a global table and the low three bits hold s - 1: s = 8 gives
        // 0x87.
        out.push_back(uint8_t(0x80 | (s - 1)));
        out.push_back(0);
        out.push_back(0);
        // The table must have exactly 2^s entries, so the places past ColorCount are filled with
        // black.
        for (int32_t i = 0; i < (1 << s); ++i) {
            const int32_t v = i < ColorCount ? ColorList[size_t(i)] : 0;
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v >> 16));
        }
        // The block has to stand before the image it applies to. Its index byte names the last
        // palette entry, the one kept for transparency.
        if (AlphaKind > 0)
            out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, uint8_t(ColorCount - 1), 0x00});
        out.push_back(0x2C);
        putWord(out, 0);
        putWord(out, 0);
        putWord(out, w);
        putWord(out, h);
        out.push_back(0);
        out.push_back(uint8_t(s));

        // Rows from the top of the picture: the last stored row first.
        GifLzwEncoder encoder(out, s);
        std::vector<uint8_t> row(static_cast<size_t>(w));
        for (int32_t y = h - 1; y >= 0; --y) {
            for (int32_t x = 0; x < w; ++x)
                row[size_t(x)] = uint8_t(GetPaletteIndex(x, y));
            encoder.add(row);
        }
        encoder.finish();
        out.push_back(0x3B);
        ok = true;
    } catch (const std::bad_alloc&) {
        // A half-written file must not reach the caller; ok is still false here.
        out.clear();
    }
    // Reached after success and after a failed allocation alike, so the pixel copy of four bytes a
    // cell does not outlive the call.
    PixelMap.clear();
    PixelMap.shrink_to_fit();
    m_nearestCache.clear();
    m_nearestCache.shrink_to_fit();
    return ok;
}

} // namespace vellumark

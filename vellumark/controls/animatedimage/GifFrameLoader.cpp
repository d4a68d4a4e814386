// Decoding of the animated image's frames: every image's LZW data goes
// straight into its cell of one 8-bit index strip (interlace undone,
// transparency ignored), so drawing a frame is a colour-table switch and a
// blit.

#include <algorithm>

#include "vellumark/imaging/gif/GifLzw.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"

namespace vellumark {

int32_t DibStride(uint8_t bitsPerPixel, int32_t width)
{
    return plat::dibRowBytes(width, bitsPerPixel);
}

bool IsNarrowText(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

namespace {

// A DIB section of the given depth selected into a new memory DC; false
// (with what was made left in `s` for release) on failure.
bool makeSection(DibSurface& s, int32_t width, int32_t height, uint16_t bits, int64_t limit)
{
    // The product is formed in 64 bits, so huge dimensions reach the limit test without
    // overflowing.
    if (width <= 0 || height <= 0 || int64_t(DibStride(static_cast<uint8_t>(bits), width)) * height > limit)
        return false;
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = width;
    // A positive height makes the DIB bottom-up, which stripTopRow and the canvas row arithmetic
    // rely on.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biBitCount = bits;
    if (bits == 8) {
        info.bmiHeader.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            info.bmiColors[size_t(i)].rgbBlue = static_cast<uint8_t>(i);
    }
    const plat::HDC screen = plat::GetScreenDC();
    s.hDC = plat::CreateCompatibleDC(screen);
    if (s.hDC) {
        void* pixels = nullptr;
        s.hBitmap = plat::CreateDIBSection(screen, &info, plat::DIB_RGB_COLORS, &pixels);
        s.Bits = static_cast<uint8_t*>(pixels);
        if (s.hBitmap)
            s.hOldBitmap = plat::SelectObject(s.hDC, s.hBitmap);
    }
    return s.hDC && s.hBitmap && s.Bits;
}

// A bitmap must leave its DC before it can be deleted, hence the old one is selected back first.
// Clearing the struct makes a second call harmless, also after a partly failed makeSection.
void releaseSection(DibSurface& s)
{
    if (s.hBitmap) {
        if (s.hDC)
            plat::SelectObject(s.hDC, s.hOldBitmap);
        plat::DeleteObject(s.hBitmap);
    }
    if (s.hDC)
        plat::DeleteDC(s.hDC);
    s = {};
}

} // namespace

// Canvas must be empty on entry, since its handles are overwritten. After a failure, whatever was
// made stays in Canvas until Reset.
bool GifAnimation::CreateFrameSurface(bool withMask)
{
    if (!makeSection(Canvas, LogicalScreen.Width, LogicalScreen.Height, 24, surfaceLimit))
        return false;
    if (!withMask)
        return true;
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = LogicalScreen.Width;
    info.bmiHeader.biHeight = LogicalScreen.Height;
    info.bmiHeader.biBitCount = 1;
    info.bmiHeader.biClrUsed = 2;
    info.bmiHeader.biClrImportant = 2;
    // Mask bit 1 is white, so ANDing the mask onto a target preserves the pixels under it.
    info.bmiColors[1] = {0xFF, 0xFF, 0xFF, 0};
    void* pixels = nullptr;
    Canvas.hMask = plat::CreateDIBSection(Canvas.hDC, &info, plat::DIB_RGB_COLORS, &pixels);
    Canvas.MaskBits = static_cast<uint8_t*>(pixels);
    return Canvas.hMask && Canvas.MaskBits;
}

// The mask needs its own release because releaseSection knows only the DibSurface part of Canvas.
// LogicalScreen is left as it was.
void GifAnimation::Reset()
{
    Frames.clear();
    Spans.clear();
    releaseSection(Strip);
    if (Canvas.hMask)
        plat::DeleteObject(Canvas.hMask);
    Canvas.hMask = 0;
    Canvas.MaskBits = nullptr;
    releaseSection(Canvas);
    ColorTables = {};
    SavedColorTables = {};
    MaskPalette.fill(0);
    StripWidth = StripHeight = 0;
}

// Needs the frames filled in by ParseGifStream. True means that the surfaces exist; whether frame
// 1 decoded properly is not reported.
bool GifAnimation::BeginDecoding(std::span<const uint8_t> gif, bool singleFrameStrip)
{
    if (Frames.empty())
        return false;
    int64_t width = 0;
    int32_t height = 0;
    bool anyTransparent = false;
    bool allRestore = true;
    bool needsBase = false;
    for (const GifFrameInfo& f : Frames) {
        width += f.Width;
        height = std::max(height, f.Height);
        anyTransparent = anyTransparent || f.HasTransparency;
        if (f.Disposal != 2)
            allRestore = false;
        if (f.Disposal == 2 || f.Disposal == 3)
            needsBase = true;
    }
    const GifFrameInfo& first = Frames.front();
    if (singleFrameStrip || Frames.size() == 1) {
        width = first.Width;
        height = first.Height;
    } else if (!allRestore) {
        // No canvas is made when every frame has disposal 2, as nothing carries over. Otherwise a
        // mask is added if some area may stay undrawn: through disposal 2 or 3, a transparent
        // first frame, or transparency anywhere while frame 1 does not cover the screen.
        if (!needsBase)
            needsBase = first.HasTransparency ||
                        (anyTransparent && (first.Height != LogicalScreen.Height || first.Width != LogicalScreen.Width));
        if (!CreateFrameSurface(needsBase))
            return false;
    }
    if (width > INT32_MAX || !makeSection(Strip, static_cast<int32_t>(width), height, 8, surfaceLimit))
        return false;
    StripWidth = static_cast<int32_t>(width);
    StripHeight = height;
    MaskPalette.fill(0);
    DecodeFrames(gif, 1, 1);
    return true;
}

// The top row is last in memory, so going down the image means subtracting the stride. With a
// strip 180 wide and 50 high, it starts at byte 49 * 180 = 8820.
uint8_t* GifAnimation::stripTopRow() const
{
    return Strip.Bits + ptrdiff_t(StripHeight - 1) * DibStride(8, StripWidth);
}

void GifAnimation::DecodeFrames(std::span<const uint8_t> gif, int32_t first, int32_t last)
{
    // Forces the next opaque draw to load its colour table.
    ColorTables.Current = -1;
    if (!Strip.Bits)
        return;
    last = std::min(last, FrameCount());
    for (int32_t k = std::max(first, 1); k <= last; ++k) {
        GifFrameInfo& f = Frames[size_t(k - 1)];
        // Each cell starts where the previous one ends: widths 100 and 50 put frame 3 at 150.
        // Ranges must therefore be decoded in ascending order without gaps. The position is set
        // before any skip, so a damaged frame still keeps its place.
        f.StripX = k == 1 ? 0 : Frames[size_t(k - 2)].StripX + Frames[size_t(k - 2)].Width;
        const GifFrameSpan& span = Spans[size_t(k - 1)];
        // Descriptor (10 bytes), local table, code size byte, sub-blocks.
        size_t pos = size_t(span.Start) + 9;
        if (pos >= gif.size())
            continue;
        const uint8_t packed = gif[pos++];
        // A size field of 2 means 8 colours, so 3 << 3 = 24 bytes are passed over.
        if (packed & 0x80)
            pos += size_t(3) << ((packed & 7) + 1);
        if (pos >= gif.size())
            continue;
        const int minCodeSize = gif[pos++];
        GifIndexCell cell;
        cell.top = stripTopRow() + f.StripX;
        cell.stride = -ptrdiff_t(DibStride(8, StripWidth));
        cell.width = std::clamp(StripWidth - f.StripX, 0, f.Width);
        cell.height = std::min(f.Height, StripHeight);
        // A frame that does not fit entirely is skipped, as happens to later frames when the strip
        // was sized for frame 1 alone.
        if (cell.width != f.Width || cell.height != f.Height)
            continue;
        GifLzwDecoder decoder(minCodeSize, cell, packed & 0x40);
        decoder.feedSubBlocks(gif.subspan(pos));
    }
}

} // namespace vellumark

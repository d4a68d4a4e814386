#pragma once
// The decoded state of an animated GIF as the animated image control shows
// it, and the work on it that needs no control: reading the GIF's block
// structure, decoding every image into one 8-bit index strip (frames side by
// side, pixel value = colour index), composing frames with their disposal
// and transparency on a 24-bit canvas with a 1-bit mask, mirroring, scaling
// and writing the frame on show back out as a one-image GIF.
//
// Everything runs on platform/gdi device contexts and DIB sections; colours
// reach the screen by loading a frame's colour table into the strip's DIB
// colour table before it is blitted. Every length and offset of the file is
// checked; a failing step is skipped and reported by the result only.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace vellumark {

struct GifFrameInfo {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Delay = 0;      // milliseconds
    int32_t ColorTable = 0; // column of GifColorTables::Table
    int32_t StripX = 0;     // x of the frame's cell in the index strip
    uint8_t TransIndex = 0;
    uint8_t HasTransparency = 0;
    uint8_t Disposal = 0;
};

// Where an image lies in the GIF: from its "," (Start, 0-based) for Length
// bytes up to and including the terminator of its data; Extension is the
// position of its graphic control extension's "!", -1 when it has none.
struct GifFrameSpan {
    int32_t Length = 0;
    int32_t Start = 0;
    int32_t Extension = -1;
};

// Column 0 is the global table, then the local tables in the order met.
// Entries 0..255: red << 16 | green << 8 | blue (a DIB colour table's
// memory order); entry 256 the number of colours.
struct GifColorTables {
    int32_t Current = 0;
    std::vector<std::array<int32_t, 257>> Table;
};

struct GifScreen {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t Loops = 0;
    float ZoomX = 0;
    float ZoomY = 0;
};

struct DibSurface {
    plat::HDC hDC = 0;
    plat::HBITMAP hBitmap = 0;
    uint8_t* Bits = nullptr;
    plat::HGDIOBJ hOldBitmap = 0;
};

struct FrameCanvas : DibSurface {
    plat::HBITMAP hMask = 0;
    uint8_t* MaskBits = nullptr;
};

// What the control tells the drawing of itself.
struct GifDrawSettings {
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;
    int32_t BackStyle = 0;
    uint32_t BackColor = 0; // OLE colour
    bool WindowedSurface = false;
    int32_t InnerWidth = 0;
    int32_t InnerHeight = 0;
};

// Bytes in one scan line of a DIB section.
int32_t DibStride(uint8_t bitsPerPixel, int32_t width);
// True when every UTF-16 unit of the text is below U+0100.
bool IsNarrowText(std::u16string_view text);

class GifAnimation {
public:
    GifAnimation() = default;
    ~GifAnimation() { Reset(); }
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    // Largest index strip or canvas, in bytes, a load may make.
    static constexpr int64_t kDefaultSurfaceLimit = int64_t(1) << 28;
    int64_t surfaceLimit = kDefaultSurfaceLimit;

    // Fills Frames, Spans, ColorTables and LogicalScreen (sizes and Loops)
    // from the GIF; returns the frame count, 0 for no GIF.
    int32_t ParseGifStream(std::span<const uint8_t> gif);

    // First decoding pass: the canvas (when composition needs one), the
    // strip, and frame 1. `singleFrameStrip` (design time or one frame)
    // sizes the strip for frame 1 alone and makes no canvas.
    bool BeginDecoding(std::span<const uint8_t> gif, bool singleFrameStrip);
    // Decodes frames first..last (1-based) into their cells.
    void DecodeFrames(std::span<const uint8_t> gif, int32_t first, int32_t last);
    // Releases the frames, tables, spans and surfaces.
    void Reset();

    int32_t FrameCount() const { return static_cast<int32_t>(Frames.size()); }

    bool DrawFrame(int32_t frameIndex, plat::HDC hDC, const GifDrawSettings& settings);
    // Flips the frames (1..count, or frame 1 only) and optionally the canvas
    // from `mirrored` to `newMirror`; bit 0x20 of `mirrored` says frame 1 is
    // done already and is cleared.
    void MirrorGifFrames(int32_t& mirrored, int32_t newMirror, bool firstOnly, bool alsoCanvas);
    // Sets ZoomX/ZoomY for the scale mode and the control's inner size;
    // gives the size the control wants.
    void ComputeGifScale(int32_t stretch, bool autoSize, int32_t innerWidth, int32_t innerHeight, int32_t& wantedWidth,
                         int32_t& wantedHeight);
    // The frame as a one-image GIF89a; empty on failure.
    std::vector<uint8_t> EncodeFrameAsGif(int32_t index) const;
    bool CreateFrameSurface(bool withMask);

    std::vector<GifFrameInfo> Frames;
    std::vector<GifFrameSpan> Spans;
    GifColorTables ColorTables;
    GifColorTables SavedColorTables;
    GifScreen LogicalScreen;
    DibSurface Strip;
    FrameCanvas Canvas;
    std::array<int32_t, 256> MaskPalette{};
    int32_t StripWidth = 0;
    int32_t StripHeight = 0;

private:
    void ComposeGifFrame(int32_t frameIndex, bool afterShow, std::vector<uint8_t>& maskRows, std::vector<uint8_t>& canvasRows);
    void BlitGifFrame(int32_t frameIndex, plat::HDC hDC, bool stretch, const plat::RECT& target, const GifDrawSettings& settings);
    void loadStripColors(const int32_t* entries, int32_t count);
    void loadMaskPalette(const GifFrameInfo& frame);
    int32_t tableCount(int32_t column) const;
    uint8_t* stripTopRow() const;
};

} // namespace vellumark

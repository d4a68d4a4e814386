// How a decoded frame reaches the screen: colour table into the strip,
// disposal and transparency on the canvas and its mask, the AND/OR pair of
// blits, mirroring in place and the scale factors of the Stretch modes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/SystemColors.h"
#include "platform/runtime/Numbers.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"

namespace vellumark {

namespace {

// Entries hold red in bits 16 to 23, while RGBQUAD lists blue first: 0xFF8000 becomes blue 0x00,
// green 0x80, red 0xFF.
plat::RGBQUAD quad(int32_t entry)
{
    return {static_cast<uint8_t>(entry), static_cast<uint8_t>(entry >> 8), static_cast<uint8_t>(entry >> 16), 0};
}

} // namespace

// An unknown column counts as 0 colours and a stored count is held to 0..256, so callers may use
// the result as a loop bound over the 256 entries.
int32_t GifAnimation::tableCount(int32_t column) const
{
    if (column < 0 || size_t(column) >= ColorTables.Table.size())
        return 0;
    return std::clamp(ColorTables.Table[size_t(column)][256], 0, 256);
}

// Pixels keep their indexes, so replacing the first `count` colours is enough to recolour the next
// blit. `count` must not exceed 256, the size of `quads`.
void GifAnimation::loadStripColors(const int32_t* entries, int32_t count)
{
    std::array<plat::RGBQUAD, 256> quads{};
    for (int32_t i = 0; i < count; ++i)
        quads[size_t(i)] = quad(entries[i]);
    plat::SetDIBColorTable(Strip.hDC, 0, static_cast<unsigned>(count), quads.data());
}

// Makes the strip a mask source: the transparent index turns white, the other loaded entries
// black. MaskPalette is all zero between calls, which is why the entry is cleared again. The strip
// then no longer holds frame colours, so a caller must load the real table or set
// ColorTables.Current to -1.
void GifAnimation::loadMaskPalette(const GifFrameInfo& f)
{
    if (f.HasTransparency)
        MaskPalette[f.TransIndex] = 0xFFFFFF;
    loadStripColors(MaskPalette.data(), tableCount(f.ColorTable));
    MaskPalette[f.TransIndex] = 0;
}

// With a canvas, frames must be drawn in sequence from 1, since each one builds on what its
// predecessors left there. Without one, the frame goes straight from the strip to `hDC`.
bool GifAnimation::DrawFrame(int32_t n, plat::HDC hDC, const GifDrawSettings& settings)
{
    if (n < 1 || n > FrameCount() || !Strip.hDC)
        return false;
    const bool stretch = LogicalScreen.ZoomX != 1 || LogicalScreen.ZoomY != 1;
    const GifFrameInfo& f = Frames[size_t(n - 1)];
    if (Canvas.hBitmap) {
        std::vector<uint8_t> maskRows, canvasRows;
        ComposeGifFrame(n, false, maskRows, canvasRows);
        BlitGifFrame(n, Canvas.hDC, false, {f.Left, f.Top, f.Width, f.Height}, settings);
        BlitGifFrame(-n, hDC, stretch, {settings.OffsetX, settings.OffsetY, settings.InnerWidth, settings.InnerHeight}, settings);
        // These disposals change the canvas only after it has been shown, so that the next frame
        // finds the area cleared or restored.
        if (f.Disposal == 2 || f.Disposal == 3)
            ComposeGifFrame(n, true, maskRows, canvasRows);
    } else {
        const double zx = LogicalScreen.ZoomX, zy = LogicalScreen.ZoomY;
        BlitGifFrame(n, hDC, stretch,
                     {plat::roundToInt32Saturated(zx * (double(f.Left) + settings.OffsetX)), plat::roundToInt32Saturated(zy * (double(f.Top) + settings.OffsetY)),
                      plat::roundToInt32Saturated(zx * f.Width), plat::roundToInt32Saturated(zy * f.Height)},
                     settings);
    }
    return true;
}

// Runs before the frame is painted on the canvas and, for disposals 2 and 3, again after the
// canvas was shown. The row copies address DIB memory directly and need the frame rectangle to lie
// inside the logical screen.
void GifAnimation::ComposeGifFrame(int32_t n, bool afterShow, std::vector<uint8_t>& maskRows, std::vector<uint8_t>& canvasRows)
{
    const GifFrameInfo& f = Frames[size_t(n - 1)];
    const int32_t H = LogicalScreen.Height;
    const size_t canvasStride = size_t(DibStride(24, LogicalScreen.Width));
    const size_t maskStride = size_t(DibStride(1, LogicalScreen.Width));
    const bool mask = Canvas.hMask && Canvas.MaskBits;
    const size_t maskFirst = size_t(f.Left) / 8;
    // Mask rows are saved in whole bytes: Left 10 and Width 20 cover pixels 10 to 29, so bytes 1
    // to 3, which is 3 bytes.
    const size_t maskBytes = f.Width > 0 ? size_t(f.Left + f.Width - 1) / 8 - maskFirst + 1 : 0;
    const size_t canvasBytes = size_t(f.Width) * 3;
    if (!afterShow) {
        if (n == 1) {
            // Black with mask bits at 1 means nothing drawn yet. The colour has to be black there,
            // because the final OR must add nothing where the mask lets the background through.
            std::memset(Canvas.Bits, 0, canvasStride * size_t(H));
            if (mask)
                std::memset(Canvas.MaskBits, 0xFF, maskStride * size_t(H));
        }
        // A frame of no width has no area under it to keep.
        if (f.Disposal == 3 && canvasBytes > 0) {
            // Saving has to precede the mask update below and the painting of the frame, or the
            // copy would already contain the frame.
            canvasRows.assign(canvasBytes * size_t(f.Height), 0);
            maskRows.assign(maskBytes * size_t(f.Height), 0);
            for (int32_t r = 0; r < f.Height; ++r) {
                // The DIB is stored bottom-up: with H 100 and Top 10, the frame's first row is
                // memory row 89.
                const size_t row = size_t(H - 1 - f.Top - r);
                std::memcpy(canvasRows.data() + canvasBytes * size_t(r), Canvas.Bits + row * canvasStride + size_t(f.Left) * 3, canvasBytes);
                if (mask)
                    std::memcpy(maskRows.data() + maskBytes * size_t(r), Canvas.MaskBits + row * maskStride + maskFirst, maskBytes);
            }
        }
        if (mask) {
            plat::SelectObject(Canvas.hDC, Canvas.hMask);
            loadMaskPalette(f);
            // ANDing leaves a mask bit at 1 only where nothing was drawn before and this frame is
            // transparent too. An opaque frame is all black under the mask palette, so a plain
            // copy clears its rectangle.
            plat::BitBlt(Canvas.hDC, f.Left, f.Top, f.Width, f.Height, Strip.hDC, f.StripX, 0, f.HasTransparency ? plat::SRCAND : plat::SRCCOPY);
            // BlitGifFrame paints into this DC next and needs the colour bitmap selected again.
            plat::SelectObject(Canvas.hDC, Canvas.hBitmap);
            ColorTables.Current = -1;
        }
        return;
    }
    // Black colour and white mask return the rectangle to the undrawn state.
    if (f.Disposal == 2) {
        const plat::RECT r{f.Left, f.Top, f.Left + f.Width, f.Top + f.Height};
        plat::FillRect(Canvas.hDC, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::BLACK_BRUSH)));
        if (mask) {
            plat::SelectObject(Canvas.hDC, Canvas.hMask);
            plat::FillRect(Canvas.hDC, &r, static_cast<plat::HBRUSH>(plat::GetStockObject(plat::WHITE_BRUSH)));
            plat::SelectObject(Canvas.hDC, Canvas.hBitmap);
        }
    } else if (f.Disposal == 3 && canvasBytes > 0 && canvasRows.size() == canvasBytes * size_t(f.Height)) {
        for (int32_t r = 0; r < f.Height; ++r) {
            const size_t row = size_t(H - 1 - f.Top - r);
            std::memcpy(Canvas.Bits + row * canvasStride + size_t(f.Left) * 3, canvasRows.data() + canvasBytes * size_t(r), canvasBytes);
            if (mask && maskRows.size() == maskBytes * size_t(f.Height))
                std::memcpy(Canvas.MaskBits + row * maskStride + maskFirst, maskRows.data() + maskBytes * size_t(r), maskBytes);
        }
    }
}

// `target` carries width and height in right and bottom, not edges. A positive `n` draws that
// frame's strip cell, a negative one the whole canvas.
void GifAnimation::BlitGifFrame(int32_t n, plat::HDC hDC, bool stretch, const plat::RECT& target, const GifDrawSettings& settings)
{
    const int32_t x = target.left, y = target.top, w = target.right, h = target.bottom;
    if (w < 1 || h < 1)
        return;
    int oldMode = 0;
    plat::POINT oldOrigin{};
    if (stretch) {
        // GDI wants the brush origin set after choosing HALFTONE, or the pattern may be
        // misaligned.
        oldMode = plat::SetStretchBltMode(hDC, plat::HALFTONE);
        plat::SetBrushOrgEx(hDC, 0, 0, &oldOrigin);
    }
    if (hDC != Canvas.hDC && (settings.BackStyle == 1 || settings.WindowedSurface)) {
        uint32_t color = settings.BackColor;
        // The top bit marks a system colour whose index is in the low byte: 0x80000005 asks for
        // index 5.
        if (color & 0x80000000u)
            color = plat::GetSysColor(static_cast<int>(color & 0xFF));
        const plat::HBRUSH brush = plat::CreateSolidBrush(color & 0xFFFFFF);
        const plat::RECT fill{0, 0, plat::roundToInt32Saturated(double(LogicalScreen.ZoomX) * LogicalScreen.Width),
                              plat::roundToInt32Saturated(double(LogicalScreen.ZoomY) * LogicalScreen.Height)};
        plat::FillRect(hDC, &fill, brush);
        plat::DeleteObject(brush);
    }
    const auto blit = [&](plat::HDC src, int32_t sx, int32_t sw, int32_t sh, uint32_t rop) {
        if (stretch)
            plat::StretchBlt(hDC, x, y, w, h, src, sx, 0, sw, sh, rop);
        else
            plat::BitBlt(hDC, x, y, w, h, src, sx, 0, rop);
    };
    uint32_t finalRop = plat::SRCCOPY;
    plat::HDC source = Strip.hDC;
    int32_t sx = 0, sw = LogicalScreen.Width, sh = LogicalScreen.Height;
    if (n < 0) {
        source = Canvas.hDC;
        if (Canvas.hMask)
            plat::SelectObject(Canvas.hDC, Canvas.hMask);
        // With a mask, this blackens the drawn areas of the target and the OR then adds the
        // colours. Without one, the canvas serves both passes, and (D & S) | S gives S, a plain
        // copy.
        blit(Canvas.hDC, 0, sw, sh, plat::SRCAND);
        if (Canvas.hMask)
            plat::SelectObject(Canvas.hDC, Canvas.hBitmap);
        finalRop = plat::SRCPAINT;
    } else {
        const GifFrameInfo& f = Frames[size_t(n - 1)];
        sx = f.StripX;
        sw = f.Width;
        sh = f.Height;
        if (f.HasTransparency) {
            // For a target pixel D, a transparent pixel gives (D & white) | black = D, and an
            // opaque one (D & black) | colour = colour.
            loadMaskPalette(f);
            blit(Strip.hDC, sx, sw, sh, plat::SRCAND);
            finalRop = plat::SRCPAINT;
        }
        if (f.HasTransparency || ColorTables.Current != f.ColorTable) {
            const int32_t count = tableCount(f.ColorTable);
            if (count > 0) {
                // Works on a copy because EncodeFrameAsGif still needs the entry's stored colour.
                std::array<int32_t, 257> column = ColorTables.Table[size_t(f.ColorTable)];
                if (f.HasTransparency)
                    column[f.TransIndex] = 0;
                loadStripColors(column.data(), count);
            }
            // A table with the blackened entry is recorded as -1, so that an opaque frame sharing
            // the column loads it afresh.
            ColorTables.Current = f.HasTransparency ? -1 : f.ColorTable;
        }
    }
    blit(source, sx, sw, sh, finalRop);
    if (stretch) {
        plat::SetStretchBltMode(hDC, oldMode);
        plat::SetBrushOrgEx(hDC, oldOrigin.x, oldOrigin.y, nullptr);
    }
}

void GifAnimation::MirrorGifFrames(int32_t& mirrored, int32_t newMirror, bool firstOnly, bool alsoCanvas)
{
    int32_t first = 1;
    if (mirrored & 0x20) {
        mirrored &= ~0x20;
        first = 2;
    }
    // Only the axes that differ are flipped: `mirrored` 1 and `newMirror` 3 leave 2, the vertical
    // flip alone. These bits of `mirrored` are not updated here, so the caller has to record the
    // new state.
    const int32_t flips = (mirrored ^ newMirror) & 3;
    if (!flips)
        return;
    const int32_t last = firstOnly ? std::min(1, FrameCount()) : FrameCount();
    for (int32_t k = first; k <= last; ++k) {
        GifFrameInfo& f = Frames[size_t(k - 1)];
        int32_t sx = f.StripX, sw = f.Width, sy = 0, sh = f.Height;
        if (flips & 1) {
            // Reading backwards from the cell's last column mirrors the frame within its own cell.
            // Its position is mirrored too: on a screen 100 wide, Left 10 and Width 30 give Left
            // 60.
            sx = f.StripX + f.Width - 1;
            sw = -f.Width;
            f.Left = LogicalScreen.Width - (f.Left + f.Width);
        }
        if (flips & 2) {
            sy = f.Height - 1;
            sh = -f.Height;
            f.Top = LogicalScreen.Height - (f.Top + f.Height);
        }
        if (Strip.hDC)
            plat::StretchBlt(Strip.hDC, f.StripX, 0, f.Width, f.Height, Strip.hDC, sx, sy, sw, sh, plat::SRCCOPY);
    }
    if (alsoCanvas && Canvas.hBitmap) {
        const int32_t W = LogicalScreen.Width, H = LogicalScreen.Height;
        const int32_t sx = flips & 1 ? W - 1 : 0, sw = flips & 1 ? -W : W;
        const int32_t sy = flips & 2 ? H - 1 : 0, sh = flips & 2 ? -H : H;
        plat::StretchBlt(Canvas.hDC, 0, 0, W, H, Canvas.hDC, sx, sy, sw, sh, plat::SRCCOPY);
        if (Canvas.hMask) {
            plat::SelectObject(Canvas.hDC, Canvas.hMask);
            plat::StretchBlt(Canvas.hDC, 0, 0, W, H, Canvas.hDC, sx, sy, sw, sh, plat::SRCCOPY);
            plat::SelectObject(Canvas.hDC, Canvas.hBitmap);
        }
    }
}

// Modes 0 and 4 keep the zoom at 1, and 4 asks for the image's own size. Mode 2 scales each axis
// independently, mode 3 shrinks but does not enlarge, and other values fit the image in
// proportion. With no frames, the outputs stay untouched.
void GifAnimation::ComputeGifScale(int32_t stretch, bool autoSize, int32_t W, int32_t H, int32_t& wantedWidth, int32_t& wantedHeight)
{
    if (Frames.empty())
        return;
    const int32_t w = LogicalScreen.Width, h = std::abs(LogicalScreen.Height);
    wantedWidth = W;
    wantedHeight = H;
    if (stretch == 0 || stretch == 4 || w == 0 || h == 0) {
        LogicalScreen.ZoomX = LogicalScreen.ZoomY = 1;
        if (stretch == 4) {
            wantedWidth = w;
            wantedHeight = h;
        }
        return;
    }
    float zx = float(W) / float(w), zy = float(H) / float(h);
    if (stretch == 3) {
        if (zx > 1 && zy > 1)
            zx = zy = 1;
        else
            zx = zy = std::min(zx, zy);
    } else if (stretch != 2) {
        zx = zy = std::min(zx, zy);
    }
    LogicalScreen.ZoomX = zx;
    LogicalScreen.ZoomY = zy;
    // A 200 x 100 image in a 100 x 100 control, fitted in proportion, has zoom 0.5 and asks for
    // 100 x 50.
    if (autoSize) {
        wantedWidth = plat::roundToInt32Saturated(double(zx) * w);
        wantedHeight = plat::roundToInt32Saturated(double(zy) * h);
    }
}

} // namespace vellumark

// libFuzzer target: a GIF from outside through what LoadAnimatedGIF_Array
// runs (block walk, both decoding passes), then every frame composed and
// drawn, mirrored, scaled, and the frame written out again.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "vellumark/controls/animatedimage/GifAnimation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const uint8_t> gif(data, size);
    vellumark::GifAnimation a;
    a.surfaceLimit = int64_t(1) << 22;
    const int32_t count = a.ParseGifStream(gif);
    // BeginDecoding covers frame 1, so the call below starts at 2. Past this point count is at
    // least 1, which keeps the frame numbers 1 and count valid.
    if (!count || !a.BeginDecoding(gif, false))
        return 0;
    a.DecodeFrames(gif, 2, count);
    plat::BITMAPINFO info;
    info.bmiHeader.biWidth = 64;
    // A negative height makes the bitmap top-down, 48 rows of 64 pixels.
    info.bmiHeader.biHeight = -48;
    info.bmiHeader.biBitCount = 32;
    const plat::HDC dc = plat::CreateCompatibleDC(0);
    void* bits = nullptr;
    const plat::HBITMAP bitmap = plat::CreateDIBSection(dc, &info, plat::DIB_RGB_COLORS, &bits);
    const plat::HGDIOBJ old = plat::SelectObject(dc, bitmap);
    vellumark::GifDrawSettings settings;
    settings.InnerWidth = 64;
    settings.InnerHeight = 48;
    settings.BackStyle = 1;
    int32_t wanted = 0, wantedHeight = 0, mirrored = 0;
    a.ComputeGifScale(1, false, 64, 48, wanted, wantedHeight);
    // At most 40 frames are drawn, which bounds the time spent on an input with very many of them.
    const int32_t shown = count < 40 ? count : 40;
    for (int32_t k = 1; k <= shown; ++k)
        a.DrawFrame(k, dc, settings);
    a.MirrorGifFrames(mirrored, 3, false, true);
    a.DrawFrame(1, dc, settings);
    a.EncodeFrameAsGif(1);
    a.EncodeFrameAsGif(count);
    // The old bitmap goes back into the context first, since GDI does not delete a bitmap that is
    // still selected.
    plat::SelectObject(dc, old);
    plat::DeleteObject(bitmap);
    plat::DeleteDC(dc);
    return 0;
}

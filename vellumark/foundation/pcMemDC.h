#pragma once
// An off-screen drawing surface: a memory DC with a display-compatible
// bitmap, from which controls copy their skins plainly, with magenta as the
// transparent colour, or stretched. It grows, never shrinks; growing drops
// the old content. It owns its DC and bitmap, never a picture or target DC.

#include <cstdint>

#include "platform/gdi/Gdi.h"

namespace vellumark {

class pcMemDC {
public:
    pcMemDC() = default;
    ~pcMemDC();
    pcMemDC(const pcMemDC&) = delete;
    pcMemDC& operator=(const pcMemDC&) = delete;

    // Grows to the picture's bitmap size and copies the bitmap to the top-left.
    void CreateFromPicture(plat::HBITMAP sPic);
    // 1:1 copy of (xSrc, ySrc, WidthSrc x HeightSrc) to (xDst, yDst); a size of
    // 0 or less means the surface's. UseMask: pixels of 0xFF00FF leave the target alone.
    void Draw(plat::HDC hDC, int32_t xSrc = 0, int32_t ySrc = 0, int32_t WidthSrc = 0, int32_t HeightSrc = 0, int32_t xDst = 0, int32_t yDst = 0,
              bool UseMask = false);
    plat::HDC hDC() const { return m_hDC; }
    int32_t Height() const { return m_height; }
    void Height(int32_t value);
    // Stretched copy in the target's stretch mode; a source size of 0 or less
    // means the surface's, the destination size is used as given.
    void StretchDraw(plat::HDC hDC, int32_t xDst = 0, int32_t yDst = 0, int32_t WidthDst = 0, int32_t HeightDst = 0, int32_t xSrc = 0,
                     int32_t ySrc = 0, int32_t WidthSrc = 0, int32_t HeightSrc = 0);
    int32_t Width() const { return m_width; }
    void Width(int32_t value);

private:
    void recreate(int32_t w, int32_t h);
    void release();

    plat::HDC m_hDC = 0;
    plat::HBITMAP m_bitmap = 0;
    plat::HGDIOBJ m_previous = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// The key-colour copy: every pixel of colour `transparentColor` in the
// source leaves the target unchanged (a mask built with GDI's mono rules).
void TransparentCopy(plat::HDC target, int32_t x, int32_t y, int32_t w, int32_t h, plat::HDC source, int32_t xSrc, int32_t ySrc,
                     uint32_t transparentColor, plat::HPALETTE palette = 0);

} // namespace vellumark

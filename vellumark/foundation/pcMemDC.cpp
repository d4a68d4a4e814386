/*
 * Keeps an off-screen bitmap selected into a memory DC and copies it to other DCs plainly,
 * stretched or with a key colour left out. The size setters go through recreate, which drops the
 * old surface and builds a new one; release returns the object to its empty state for both
 * recreate and the destructor. CreateFromPicture grows the surface through those setters before it
 * copies. A masked Draw hands over to TransparentCopy, which composes in temporary DCs and shares
 * no state with the class.
 */
#include "vellumark/foundation/pcMemDC.h"

#include "platform/gdi/SystemColors.h"

namespace vellumark {

pcMemDC::~pcMemDC()
{
    release();
}

void pcMemDC::release()
{
    // GDI does not free a bitmap that a DC still has selected, so the DC first gets back the
    // object it started with.
    if (m_hDC && m_previous)
        plat::SelectObject(m_hDC, m_previous);
    if (m_bitmap)
        plat::DeleteObject(m_bitmap);
    if (m_hDC)
        plat::DeleteDC(m_hDC);
    m_hDC = 0;
    m_bitmap = 0;
    m_previous = 0;
    m_width = 0;
    m_height = 0;
}

void pcMemDC::recreate(int32_t w, int32_t h)
{
    // A failure below leaves an empty 0 x 0 object, since the old surface is already gone. w and h
    // are copies, so the zeroing in release does not touch the size a setter passed from the
    // members.
    release();
    plat::HDC display = plat::CreateDC(QStringLiteral("DISPLAY"));
    plat::HDC dc = display ? plat::CreateCompatibleDC(display) : 0;
    // Made from the display DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with it would be monochrome too.
    plat::HBITMAP bmp = dc ? plat::CreateCompatibleBitmap(display, w, h) : 0;
    plat::HGDIOBJ previous = bmp ? plat::SelectObject(dc, bmp) : 0;
    if (display)
        plat::DeleteDC(display);
    if (!dc || !bmp || !previous) {
        if (bmp)
            plat::DeleteObject(bmp);
        if (dc)
            plat::DeleteDC(dc);
        return;
    }
    m_hDC = dc;
    m_bitmap = bmp;
    m_previous = previous;
    m_width = w;
    m_height = h;
}

void pcMemDC::Width(int32_t value)
{
    if (value > m_width)
        recreate(value, m_height);
}

void pcMemDC::Height(int32_t value)
{
    if (value > m_height)
        recreate(m_width, value);
}

void pcMemDC::CreateFromPicture(plat::HBITMAP sPic)
{
    plat::BITMAP info;
    if (plat::GetObject(sPic, &info) == 0)
        info = plat::BITMAP{};
    // Both setters run before the copy because a rebuild drops the content. An unreadable picture
    // counts as 0 x 0 and rebuilds nothing.
    Width(info.bmWidth);
    Height(info.bmHeight);
    plat::HDC display = plat::CreateDC(QStringLiteral("DISPLAY"));
    plat::HDC dc = plat::CreateCompatibleDC(display);
    plat::HGDIOBJ old = plat::SelectObject(dc, sPic);
    if (old)
        plat::BitBlt(m_hDC, 0, 0, info.bmWidth, info.bmHeight, dc, 0, 0, plat::SRCCOPY);
    if (old)
        plat::SelectObject(dc, old);
    plat::DeleteDC(dc);
    plat::DeleteDC(display);
}

void pcMemDC::Draw(plat::HDC hDC, int32_t xSrc, int32_t ySrc, int32_t WidthSrc, int32_t HeightSrc, int32_t xDst, int32_t yDst, bool UseMask)
{
    if (WidthSrc <= 0)
        WidthSrc = m_width;
    if (HeightSrc <= 0)
        HeightSrc = m_height;
    if (UseMask)
        TransparentCopy(hDC, xDst, yDst, WidthSrc, HeightSrc, m_hDC, xSrc, ySrc, 0xFF00FF);
    else
        plat::BitBlt(hDC, xDst, yDst, WidthSrc, HeightSrc, m_hDC, xSrc, ySrc, plat::SRCCOPY);
}

void pcMemDC::StretchDraw(plat::HDC hDC, int32_t xDst, int32_t yDst, int32_t WidthDst, int32_t HeightDst, int32_t xSrc, int32_t ySrc, int32_t WidthSrc,
                          int32_t HeightSrc)
{
    if (WidthSrc <= 0)
        WidthSrc = m_width;
    if (HeightSrc <= 0)
        HeightSrc = m_height;
    plat::StretchBlt(hDC, xDst, yDst, WidthDst, HeightDst, m_hDC, xSrc, ySrc, WidthSrc, HeightSrc, plat::SRCCOPY);
}

void TransparentCopy(plat::HDC target, int32_t x, int32_t y, int32_t w, int32_t h, plat::HDC source, int32_t xSrc, int32_t ySrc,
                     uint32_t transparentColor, plat::HPALETTE palette)
{
    // Each failing step is skipped; whatever was made is freed at the end.
    plat::HDC screen = plat::GetScreenDC();
    plat::HPALETTE halftone = palette ? 0 : plat::CreateHalftonePalette(screen);
    plat::COLORREF key = 0;
    plat::OleTranslateColor(transparentColor, palette ? palette : halftone, &key);
    key &= 0xFFFFFF;
    const plat::HPALETTE pal = palette ? palette : halftone;

    // The composition: what the target shows now.
    plat::HDC compDC = plat::CreateCompatibleDC(screen);
    plat::HBITMAP compBmp = plat::CreateCompatibleBitmap(screen, w, h);
    plat::HGDIOBJ compOld = plat::SelectObject(compDC, compBmp);
    plat::HPALETTE compPal = plat::SelectPalette(compDC, pal, true);
    plat::RealizePalette(compDC);
    plat::BitBlt(compDC, 0, 0, w, h, target, x, y, plat::SRCCOPY);

    // The source part, with the source's colours.
    plat::HDC srcDC = plat::CreateCompatibleDC(screen);
    plat::HBITMAP srcBmp = plat::CreateCompatibleBitmap(screen, w, h);
    plat::HGDIOBJ srcOld = plat::SelectObject(srcDC, srcBmp);
    plat::HPALETTE srcPal = plat::SelectPalette(srcDC, pal, true);
    plat::RealizePalette(srcDC);
    plat::SetBkColor(srcDC, plat::GetBkColor(source));
    plat::SetTextColor(srcDC, plat::GetTextColor(source));
    plat::BitBlt(srcDC, 0, 0, w, h, source, xSrc, ySrc, plat::SRCCOPY);

    // The mask: key-coloured pixels become 1.
    plat::HDC maskDC = plat::CreateCompatibleDC(screen);
    plat::HBITMAP maskBmp = plat::CreateBitmap(w, h, 1, 1, nullptr);
    plat::HGDIOBJ maskOld = plat::SelectObject(maskDC, maskBmp);
    // In a colour-to-mono copy, pixels equal to the source DC's background colour become 1 and the
    // others 0, so the key has to be the background colour here.
    plat::SetBkColor(srcDC, key);
    plat::SetTextColor(srcDC, 0xFFFFFF);
    plat::BitBlt(maskDC, 0, 0, w, h, srcDC, 0, 0, plat::SRCCOPY);

    // Key-coloured source pixels turn black (destination AND NOT mask).
    plat::SetTextColor(srcDC, 0);
    // Going back from mono to colour, 1 takes the background colour and 0 the text colour: key
    // pixels see white and are cleared, the others see black and stay.
    plat::SetBkColor(srcDC, 0xFFFFFF);
    plat::BitBlt(srcDC, 0, 0, w, h, maskDC, 0, 0, 0x220326);

    // The background survives under the key, black elsewhere; then the source on top.
    plat::BitBlt(compDC, 0, 0, w, h, maskDC, 0, 0, plat::SRCAND);
    // With target 0xABCDEF, a key pixel gives (0xABCDEF AND white) OR 0 = 0xABCDEF; any other
    // pixel gives 0 OR its source colour.
    plat::BitBlt(compDC, 0, 0, w, h, srcDC, 0, 0, plat::SRCPAINT);
    plat::BitBlt(target, x, y, w, h, compDC, 0, 0, plat::SRCCOPY);

    if (maskOld)
        plat::SelectObject(maskDC, maskOld);
    plat::DeleteObject(maskBmp);
    if (srcOld)
        plat::SelectObject(srcDC, srcOld);
    plat::DeleteObject(srcBmp);
    if (srcPal)
        plat::SelectPalette(srcDC, srcPal, true);
    if (compOld)
        plat::SelectObject(compDC, compOld);
    plat::DeleteObject(compBmp);
    if (compPal)
        plat::SelectPalette(compDC, compPal, true);
    plat::DeleteDC(maskDC);
    plat::DeleteDC(srcDC);
    plat::DeleteDC(compDC);
    if (halftone)
        plat::DeleteObject(halftone);
}

} // namespace vellumark

/*
 * Copies a picture's bitmap into a memory DC and repeats that copy over a target rectangle.
 * setPicture and setFileName both release the former copy, set m_oPicture and let BuildMemoryDC
 * make the new one; TileArea then reads just the DC, the bitmap size and the origin offsets. A
 * nonzero m_hPictureDC marks a usable copy, and ReleasePicture must run before a new one is built.
 */
#include "vellumark/controls/treeview/IAPP_BitMapTiler.h"

#include <algorithm>

#include "platform/gdi/window/WindowDC.h"

namespace vellumark {

namespace {

constexpr uint32_t SRCCOPY = 0x00CC0020;

// The remainder of a division that rounds down, so a pattern whose origin
// lies left of or above the area still starts inside the copy.
int32_t floorMod(int64_t value, int32_t divisor)
{
    // % truncates toward zero, so -3 % 8 gives -3; adding the divisor makes it 5. The divisor must
    // be positive.
    const int64_t r = value % divisor;
    return static_cast<int32_t>(r < 0 ? r + divisor : r);
}

} // namespace

IAPP_BitMapTiler::~IAPP_BitMapTiler()
{
    ReleasePicture();
    m_oPicture = nullptr;
}

// A null picture ends with the memory DC gone, which makes TileArea draw nothing.
void IAPP_BitMapTiler::setPicture(const plat::forms::PictureRef& picture)
{
    ReleasePicture();
    if (!picture)
        return;
    if (!EnsurePictureObject())
        return;
    m_oPicture = picture;
    BuildMemoryDC();
}

void IAPP_BitMapTiler::setFileName(const QString& name)
{
    if (name == m_sFileName)
        return;
    ReleasePicture();
    // The name is stored last, because ReleasePicture clears it and BuildMemoryDC fills an empty
    // one with "PICTURE". After a failed load it stays empty.
    if (LoadFromFile(name))
        m_sFileName = name;
}

bool IAPP_BitMapTiler::EnsurePictureObject()
{
    if (!m_oPicture)
        m_oPicture = plat::forms::StdPicture::empty();
    return m_oPicture != nullptr;
}

bool IAPP_BitMapTiler::LoadPictureFile(const QString& name)
{
    // Loaded into a local first, so a failed load leaves m_oPicture as it was.
    plat::forms::PictureRef loaded = plat::forms::StdPicture::loadFile(name);
    if (!loaded)
        return false;
    m_oPicture = std::move(loaded);
    return true;
}

bool IAPP_BitMapTiler::LoadFromFile(const QString& name)
{
    return EnsurePictureObject() && LoadPictureFile(name) && BuildMemoryDC();
}

// Overwrites the three handles without freeing them, so callers run ReleasePicture first. Success
// means that the new bitmap could be selected into the new DC.
bool IAPP_BitMapTiler::BuildMemoryDC()
{
    const plat::HDC desktop = plat::GetDC(0);
    m_hPictureDC = plat::CreateCompatibleDC(desktop);
    const plat::HDC temporary = plat::CreateCompatibleDC(desktop);
    bool ok = false;
    if (m_hPictureDC) {
        // Other picture types have no bitmap handle to copy and end up with size 0 x 0.
        const plat::HGDIOBJ source = m_oPicture && m_oPicture->Type() == plat::forms::PictureType::Bitmap ? m_oPicture->Handle() : 0;
        plat::BITMAP info;
        if (source && plat::GetObject(source, &info)) {
            m_lBitmapWidth = info.bmWidth;
            m_lBitmapHeight = info.bmHeight;
        } else {
            m_lBitmapWidth = m_lBitmapHeight = 0;
        }
        // BitBlt reads from a DC, so the source bitmap is selected into a temporary one. It is put
        // back before that DC is deleted, as the picture still owns it.
        const plat::HGDIOBJ held = source ? plat::SelectObject(temporary, source) : 0;
        m_hBitmap = plat::CreateCompatibleBitmap(desktop, m_lBitmapWidth, m_lBitmapHeight);
        m_hOldBitmap = m_hBitmap ? plat::SelectObject(m_hPictureDC, m_hBitmap) : 0;
        if (held) {
            plat::BitBlt(m_hPictureDC, 0, 0, m_lBitmapWidth, m_lBitmapHeight, temporary, 0, 0, SRCCOPY);
            plat::SelectObject(temporary, held);
        }
        ok = m_hOldBitmap != 0;
        if (ok) {
            if (m_sFileName.isEmpty())
                m_sFileName = QStringLiteral("PICTURE");
        } else {
            // Frees whatever part of the copy was made.
            ReleasePicture();
        }
    }
    if (temporary)
        plat::DeleteDC(temporary);
    plat::ReleaseDC(0, desktop);
    return ok;
}

void IAPP_BitMapTiler::ReleasePicture()
{
    m_sFileName.clear();
    if (!m_hPictureDC)
        return;
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    if (m_hOldBitmap)
        plat::SelectObject(m_hPictureDC, m_hOldBitmap);
    if (m_hBitmap)
        plat::DeleteObject(m_hBitmap);
    plat::DeleteDC(m_hPictureDC);
    m_hPictureDC = 0;
    m_hBitmap = 0;
    m_hOldBitmap = 0;
}

// The first row and column may start inside the pattern; later ones start at 0. With a bitmap 8
// wide, offset 0, x = 10 and width 20, sx0 is 2 and the columns cover 10-16, 16-24 and 24-30, the
// last cut to 6.
void IAPP_BitMapTiler::TileArea(plat::HDC& lngHdc, int32_t x, int32_t y, int32_t lngWidth, int32_t lngHeight)
{
    if (!m_hPictureDC || m_lBitmapWidth <= 0 || m_lBitmapHeight <= 0)
        return;
    const int32_t sx0 = floorMod(int64_t(x) + m_lXOriginOffset, m_lBitmapWidth);
    const int32_t sy0 = floorMod(int64_t(y) + m_lYOriginOffset, m_lBitmapHeight);
    // 64-bit sums keep a rectangle near the int32_t limit from overflowing.
    const int64_t right = int64_t(x) + lngWidth, bottom = int64_t(y) + lngHeight;
    int32_t rowStart = sy0, rowHeight = m_lBitmapHeight - sy0;
    for (int64_t cy = y; cy < bottom; cy += rowHeight, rowStart = 0, rowHeight = m_lBitmapHeight) {
        const int32_t h = static_cast<int32_t>(std::min<int64_t>(rowHeight, bottom - cy));
        int32_t columnStart = sx0, columnWidth = m_lBitmapWidth - sx0;
        for (int64_t cx = x; cx < right; cx += columnWidth, columnStart = 0, columnWidth = m_lBitmapWidth) {
            const int32_t w = static_cast<int32_t>(std::min<int64_t>(columnWidth, right - cx));
            plat::BitBlt(lngHdc, static_cast<int32_t>(cx), static_cast<int32_t>(cy), w, h, m_hPictureDC, columnStart, rowStart, SRCCOPY);
        }
    }
}

} // namespace vellumark

#pragma once
// Keeps a copy of one bitmap picture in a memory DC and tiles it over any
// rectangle of any DC, the pattern starting at an adjustable origin (the
// copy repeats as if its top-left corner lay at (-XOriginOffset,
// -YOriginOffset)). A picture without a bitmap makes a 0 x 0 copy, on
// which TileArea draws nothing.

#include <cstdint>

#include <QString>

#include "platform/forms/StdPicture.h"
#include "platform/gdi/Gdi.h"

namespace vellumark {

class IAPP_BitMapTiler {
public:
    IAPP_BitMapTiler() = default;
    ~IAPP_BitMapTiler();
    IAPP_BitMapTiler(const IAPP_BitMapTiler&) = delete;
    IAPP_BitMapTiler& operator=(const IAPP_BitMapTiler&) = delete;

    int32_t BitmapHeight() const { return m_lBitmapHeight; }
    int32_t BitmapWidth() const { return m_lBitmapWidth; }
    const QString& FileName() const { return m_sFileName; }
    void setFileName(const QString& name);
    const plat::forms::PictureRef& Palette() const { return m_oPicture; }
    const plat::forms::PictureRef& Picture() const { return m_oPicture; }
    void setPicture(const plat::forms::PictureRef& picture);
    plat::HDC PicturehDc() const { return m_hPictureDC; }
    void TileArea(plat::HDC& lngHdc, int32_t x, int32_t y, int32_t lngWidth, int32_t lngHeight);
    int32_t XOriginOffset() const { return m_lXOriginOffset; }
    void setXOriginOffset(int32_t value) { m_lXOriginOffset = value; }
    int32_t YOriginOffset() const { return m_lYOriginOffset; }
    void setYOriginOffset(int32_t value) { m_lYOriginOffset = value; }

private:
    void ReleasePicture();
    bool BuildMemoryDC();
    bool EnsurePictureObject();
    bool LoadPictureFile(const QString& name);
    bool LoadFromFile(const QString& name);

    plat::HDC m_hPictureDC = 0;
    plat::HBITMAP m_hBitmap = 0;
    plat::HGDIOBJ m_hOldBitmap = 0;
    plat::forms::PictureRef m_oPicture;
    QString m_sFileName;
    int32_t m_lXOriginOffset = 0;
    int32_t m_lYOriginOffset = 0;
    int32_t m_lBitmapWidth = 0;
    int32_t m_lBitmapHeight = 0;
};

} // namespace vellumark

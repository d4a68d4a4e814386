#pragma once
// The bridge through which a c32bppDIB uses GDI+: tokens, drawing with
// opacity, grey, light, rotation and mirroring, loading any format GDI+
// reads, and PNG / JPEG saving. It keeps one GDI+ bitmap over the pixel
// memory of the bitmap it serves, so repeated drawing copies nothing.

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/gdiplus/GdiPlus.h"
#include "vellumark/imaging/ImagingEnums.h"

namespace vellumark {

class c32bppDIB;

class cGDIPlus {
public:
    cGDIPlus() = default;
    ~cGDIPlus();
    cGDIPlus(const cGDIPlus&) = delete;
    cGDIPlus& operator=(const cGDIPlus&) = delete;

    // Whether GDI+ can be used; with keepToken the token started is the caller's.
    bool isGDIplusOk(intptr_t& token, bool keepToken);
    // FileName set: the file (replaced only once complete); else into outStream.
    bool SaveToPNG(const QString& FileName, QByteArray& outStream, c32bppDIB& cHost, intptr_t globalToken);
    bool SaveToJPG(const QString& FileName, QByteArray& outStream, c32bppDIB& cHost, int32_t Quality, plat::COLORREF FillColor,
                   intptr_t globalToken);

    bool RenderGDIplus(c32bppDIB& cHost, plat::HDC hDC, float angle, int32_t opacity, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                       int32_t sy, int32_t sw, int32_t sh, bool highQuality, ENUM_GRAY_SCALE_FORMULAS grayScale, intptr_t globalToken,
                       float light);
    // FileName set: the file; else exactly the bytes given.
    bool GDIplusLoadDIB(const QString& FileName, std::span<const uint8_t> inStream, c32bppDIB& cHost, intptr_t globalToken);
    // Starts GDI+ into `token` (true when started) or, with stop, lets go of
    // the cached bitmap and shuts the token down (false).
    bool ManageGDIplusToken(intptr_t& token, bool stop);

    // The 1-based position of the encoder of that MIME type, or -1.
    static int GetEncoderClsid(const QString& mimeType, plat::gdiplus::GUID& clsid);
    static QString StringFromPointer(const char16_t* text);
    // The "gdiplus exports GdiplusStartup" probe.
    static bool IsGdiplusExportPresent();

private:
    bool tokenReady(intptr_t globalToken, bool probeExport);
    // The cached bitmap over cHost's memory, made when missing or stale.
    bool cacheImage(c32bppDIB& cHost);
    void dropImage();
    void SetRotateFlip(int wanted);
    bool saveImage(const QString& FileName, QByteArray& outStream, const plat::gdiplus::GUID& clsid,
                   const plat::gdiplus::EncoderParameters* params);

    plat::gdiplus::GpImage* m_Image = nullptr;
    intptr_t m_Token = 0;
    int m_RotateFlip = 0;
    // What m_Image wraps: a different memory block makes it stale.
    const uint8_t* m_imageBits = nullptr;
    int32_t m_imageWidth = 0;
    int32_t m_imageHeight = 0;
};

} // namespace vellumark

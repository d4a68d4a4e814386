// cPNGparser's entries on a bitmap object: GDI+ first, then the own walk
// writing straight into the bitmap's pixel memory.

#include <unistd.h>

#include "vellumark/imaging/ImagingEnums.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"
#include "vellumark/imaging/png/cPNGparser.h"

namespace vellumark {

namespace {

class BitmapTarget final : public PngPictureTarget {
public:
    explicit BitmapTarget(c32bppDIB& host) : m_host(host) {}
    uint8_t* InitializeDIB(int32_t width, int32_t height) override { return m_host.InitializeDIB(width, height) ? m_host.BitsPointer() : nullptr; }
    void DestroyDIB() override { m_host.DestroyDIB(); }
    void SetDecoded(int32_t alphaKind) override
    {
        m_host.Alpha(static_cast<ENUM_ALPHA_TYPE>(alphaKind));
        m_host.ImageType(ENUM_IMAGE_FORMAT::ImagePNG);
    }

private:
    c32bppDIB& m_host;
};

// GDI+ loads the file by its name or exactly the bytes given.
bool loadThroughGdiplus(const QString& fileName, std::span<const uint8_t> bytes, c32bppDIB& host, intptr_t gdiToken)
{
    cGDIPlus temporary;
    cGDIPlus& bridge = host.keptGDIplus() ? *host.keptGDIplus() : temporary;
    if (!bridge.GDIplusLoadDIB(fileName, bytes, host, gdiToken))
        return false;
    host.ImageType(ENUM_IMAGE_FORMAT::ImagePNG);
    return true;
}

} // namespace

bool cPNGparser::LoadStream(std::span<const uint8_t> Stream, c32bppDIB& cHost, intptr_t& gdiToken)
{
    if (!IsPNGSignature(Stream))
        return false;
    if (loadThroughGdiplus({}, Stream, cHost, gdiToken))
        return true;
    BitmapTarget target(cHost);
    return ParsePNG(Stream, target);
}

bool cPNGparser::LoadFile(int hFile, const QString& FileName, c32bppDIB& cHost, intptr_t& gdiToken)
{
    if (hFile < 0 || FileName.isEmpty())
        return false;
    uint8_t head[8];
    if (::pread(hFile, head, 8, 0) != 8 || !IsPNGSignature(head))
        return false;
    if (loadThroughGdiplus(FileName, {}, cHost, gdiToken))
        return true;
    BitmapTarget target(cHost);
    return ParsePNGFile(hFile, target);
}

} // namespace vellumark

// cPNGparser's entries on a bitmap object: GDI+ first, then the own walk
// writing straight into the bitmap's pixel memory.

#include <unistd.h>

#include "vellumark/imaging/DibDecodeTarget.h"
#include "vellumark/imaging/ImagingEnums.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cGDIPlus.h"
#include "vellumark/imaging/png/cPNGparser.h"

namespace vellumark {

namespace {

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
    DibDecodeTarget target(cHost, ENUM_IMAGE_FORMAT::ImagePNG);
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
    DibDecodeTarget target(cHost, ENUM_IMAGE_FORMAT::ImagePNG);
    return ParsePNGFile(hFile, target);
}

} // namespace vellumark

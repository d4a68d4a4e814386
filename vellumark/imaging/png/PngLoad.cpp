// cPNGparser's entries on a bitmap object: the own walk writing straight
// into the bitmap's pixel memory. PNG is the library's own format: GDI+ is
// not asked (its stand-in's decoder mangles 16-bit colour keys).

#include <unistd.h>

#include "vellumark/imaging/DibDecodeTarget.h"
#include "vellumark/imaging/ImagingEnums.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/png/cPNGparser.h"

namespace vellumark {

bool cPNGparser::LoadStream(std::span<const uint8_t> Stream, c32bppDIB& cHost, intptr_t&)
{
    if (!IsPNGSignature(Stream))
        return false;
    DibDecodeTarget target(cHost, ENUM_IMAGE_FORMAT::ImagePNG);
    return ParsePNG(Stream, target);
}

bool cPNGparser::LoadFile(int hFile, const QString& FileName, c32bppDIB& cHost, intptr_t&)
{
    if (hFile < 0 || FileName.isEmpty())
        return false;
    uint8_t head[8];
    if (::pread(hFile, head, 8, 0) != 8 || !IsPNGSignature(head))
        return false;
    DibDecodeTarget target(cHost, ENUM_IMAGE_FORMAT::ImagePNG);
    return ParsePNGFile(hFile, target);
}

} // namespace vellumark

#pragma once
// Pixels between Windows bitmap data and c32bppDIB. LoadStream reads 32-bit
// uncompressed BMP data itself, alpha kept, and so 32-bit bit fields with an
// alpha mask; everything else (other depths, RLE, JPEG, icons) goes to the
// platform's picture loader and is converted.
// ConvertstdPicTo32bpp turns a picture object or a bitmap handle into the
// image; SaveAsBMP writes 24-bit files, or 32-bit ones (the premultiplied
// pixels as they stand) for pictures with alpha when asked.
//
// One object serves one call. No member throws.

#include <cstdint>
#include <span>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Gdi.h"

namespace plat::forms {
class StdPicture;
}

namespace vellumark {

class c32bppDIB;

class cBMPparser {
public:
    // The picture lies at [streamOffset, streamOffset + streamLength) of
    // `bytes`; a range outside the array is refused. cHost is empty on entry.
    bool LoadStream(std::span<const uint8_t> bytes, c32bppDIB& cHost, int32_t streamOffset, int32_t streamLength);

    // From the picture when one is given, else from the bitmap handle. True
    // once the size was read, even when no bitmap could be made: callers
    // judge by cHost's Handle. The bit-depth hint changes nothing.
    bool ConvertstdPicTo32bpp(const plat::forms::StdPicture* Picture, plat::HBITMAP Handle, c32bppDIB& cHost, int16_t bitDepthHint);

    // Into the file when FileName is not empty (replaced only once complete),
    // else into outStream. Transparent pixels go over fillColor in 24-bit files.
    bool SaveAsBMP(const c32bppDIB& cHost, const QString& FileName, QByteArray& outStream, bool keep32, plat::COLORREF fillColor);

private:
    int32_t HimetricToPixels(int32_t himetric, bool horizontal) const;
};

} // namespace vellumark

#include "vidlark/services/BannerPicture.h"

#include "platform/gdi/JpegDecoder.h"
#include "platform/runtime/Errors.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/gif/cGIFparser.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vidlark/services/BannerPictureHeader.h"

namespace vidlark {

namespace {

// Rows from the bottom up, premultiplied blue, green, red, alpha.
std::shared_ptr<const plat::Surface> fromDecodeTarget(const vellumark::MemoryDecodeTarget& target)
{
    if (!target.hasPicture())
        return nullptr;
    auto picture = std::make_shared<plat::Surface>(target.width(), target.height());
    const size_t rowBytes = size_t(target.width()) * 4;
    for (int y = 0; y < target.height(); ++y) {
        const uint8_t* in = target.pixels().data() + size_t(target.height() - 1 - y) * rowBytes;
        uint32_t* out = picture->row(y);
        for (int x = 0; x < target.width(); ++x, in += 4)
            out[x] = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
    }
    return picture;
}

// Top-down rows whose high byte is straight alpha, or 0 in every pixel of
// a picture that has none.
std::shared_ptr<const plat::Surface> fromDib(const plat::gdi::DibPixels& dib)
{
    bool hasAlpha = false;
    for (const uint32_t p : dib.pixels)
        hasAlpha = hasAlpha || (p >> 24) != 0;
    auto picture = std::make_shared<plat::Surface>(dib.width, dib.height);
    for (int y = 0; y < dib.height; ++y) {
        uint32_t* out = picture->row(y);
        for (int x = 0; x < dib.width; ++x) {
            const uint32_t p = dib.at(x, y);
            if (!hasAlpha) {
                out[x] = p | 0xFF000000u;
                continue;
            }
            const uint32_t a = p >> 24;
            uint32_t q = a << 24;
            for (int shift : {0, 8, 16})
                q |= (((p >> shift) & 0xFF) * a + 127) / 255 << shift;
            out[x] = q;
        }
    }
    return picture;
}

} // namespace

std::shared_ptr<const plat::Surface> decodeBannerPicture(std::span<const uint8_t> bytes, int64_t maxPixels)
{
    return plat::guard(std::shared_ptr<const plat::Surface>(), [&]() -> std::shared_ptr<const plat::Surface> {
        const std::optional<BannerPictureHeader> header = readBannerPictureHeader(bytes);
        if (!header || header->pixels() > maxPixels)
            return nullptr;
        // Each decoder refuses more than the bound too, whatever the data
        // claims past its header.
        const plat::gdi::DibLimits limits{maxPixels};
        switch (header->format) {
        case BannerPictureFormat::Png: {
            vellumark::MemoryDecodeTarget target(maxPixels);
            vellumark::cPNGparser().ParsePNG(bytes, target);
            return fromDecodeTarget(target);
        }
        case BannerPictureFormat::Gif: {
            vellumark::MemoryDecodeTarget target(maxPixels);
            vellumark::cGIFparser().ParseGIF(bytes, target);
            return fromDecodeTarget(target);
        }
        case BannerPictureFormat::Jpeg: {
            const auto dib = plat::gdi::decodeJpeg(bytes, limits);
            return dib ? fromDib(*dib) : nullptr;
        }
        case BannerPictureFormat::Bmp: {
            const auto dib = plat::gdi::decodeBmpFile(bytes, limits);
            return dib ? fromDib(*dib) : nullptr;
        }
        }
        return nullptr;
    });
}

} // namespace vidlark

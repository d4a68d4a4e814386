/*
 * Turns the bytes of a fetched picture into a surface of premultiplied pixels, or null. The header
 * is read first and its pixel count held against the caller's bound; its format then picks one
 * decoder. PNG, GIF and TGA fill a decode target and icons a bitmap, both copied from bottom-up
 * rows, while JPEG and BMP give top-down pixels that still need their alpha multiplied in. No
 * state is kept between calls.
 */
#include "vidlark/services/BannerPicture.h"

#include "platform/gdi/JpegDecoder.h"
#include "platform/runtime/Errors.h"
#include "vellumark/imaging/DecodeTarget.h"
#include "vellumark/imaging/c32bppDIB.h"
#include "vellumark/imaging/cICOparser.h"
#include "vellumark/imaging/gif/cGIFparser.h"
#include "vellumark/imaging/png/cPNGparser.h"
#include "vellumark/imaging/tga/cTGAparser.h"
#include "vidlark/services/BannerPictureHeader.h"

namespace vidlark {

namespace {

// Rows from the bottom up, `stride` bytes apart, of premultiplied blue,
// green, red, alpha.
std::shared_ptr<const plat::Surface> fromBottomUpRows(const uint8_t* rows, int width, int height, size_t stride)
{
    auto picture = std::make_shared<plat::Surface>(width, height);
    for (int y = 0; y < height; ++y) {
        // Flips the picture: with a height of 3, output row 0 is read from stored row 2, and row 2
        // from stored row 0.
        const uint8_t* in = rows + size_t(height - 1 - y) * stride;
        uint32_t* out = picture->row(y);
        for (int x = 0; x < width; ++x, in += 4)
            out[x] = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
    }
    return picture;
}

std::shared_ptr<const plat::Surface> fromDecodeTarget(const vellumark::MemoryDecodeTarget& target)
{
    // The callers don't look at what their parser returns, so this test alone tells a failed
    // decode from a finished one.
    if (!target.hasPicture())
        return nullptr;
    return fromBottomUpRows(target.pixels().data(), target.width(), target.height(), size_t(target.width()) * 4);
}

// An icon or cursor as the picture loader reads one given as bytes: the
// entry nearest to 32 x 32 pixels at 32 bits, its masks applied.
std::shared_ptr<const plat::Surface> decodeIcon(std::span<const uint8_t> bytes, int64_t maxPixels)
{
    vellumark::c32bppDIB dib;
    int32_t length = 0;
    // The loader isn't given the bound, so the entry it chose is measured here; widening to 64
    // bits before multiplying keeps the product from overflowing.
    if (!vellumark::cICOparser().LoadStream(bytes, 0, 0, &dib, 0, length, 32, 0) || !dib.Handle() || dib.Width() < 1
        || dib.Height() < 1 || int64_t(dib.Width()) * dib.Height() > maxPixels)
        return nullptr;
    // The rows belong to the local bitmap, so they are copied out before it is destroyed on
    // return.
    return fromBottomUpRows(dib.BitsPointer(), dib.Width(), dib.Height(), size_t(dib.scanWidth()));
}

// Top-down rows whose high byte is straight alpha, or 0 in every pixel of
// a picture that has none.
std::shared_ptr<const plat::Surface> fromDib(const plat::gdi::DibPixels& dib)
{
    // One pixel with a non-zero high byte makes the whole picture count as having alpha; its
    // pixels of alpha 0 then come out transparent.
    bool hasAlpha = false;
    for (const uint32_t p : dib.pixels)
        hasAlpha = hasAlpha || (p >> 24) != 0;
    auto picture = std::make_shared<plat::Surface>(dib.width, dib.height);
    for (int y = 0; y < dib.height; ++y) {
        uint32_t* out = picture->row(y);
        for (int x = 0; x < dib.width; ++x) {
            const uint32_t p = dib.at(x, y);
            if (!hasAlpha) {
                // Without this, a picture that carries no alpha would be wholly transparent.
                out[x] = p | 0xFF000000u;
                continue;
            }
            const uint32_t a = p >> 24;
            uint32_t q = a << 24;
            // Adding 127 rounds to the nearest value: a channel of 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. No result exceeds 255, so channels can't spill into each other.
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
    // The return type is spelled out because the branches return both nullptr and shared pointers,
    // from which none could be deduced.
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
        case BannerPictureFormat::Ico:
            return decodeIcon(bytes, maxPixels);
        case BannerPictureFormat::Tga: {
            vellumark::MemoryDecodeTarget target(maxPixels);
            vellumark::cTGAparser().ParseTGA(bytes, target);
            return fromDecodeTarget(target);
        }
        }
        return nullptr;
    });
}

} // namespace vidlark

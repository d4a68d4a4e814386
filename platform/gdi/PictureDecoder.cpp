/*
 * Turns the bytes of a picture file into a GDI handle, choosing the decoder by the leading bytes:
 * "BM" for bitmaps, the JPEG marker for JPEG. Whatever yields no pixels that way is tried as an
 * icon file. Every failure, running out of memory included, comes back as an empty DecodedPicture.
 */
#include "platform/gdi/PictureDecoder.h"

#include <span>
#include <vector>

#include "platform/gdi/BmpDecoder.h"
#include "platform/gdi/IconDecoder.h"
#include "platform/gdi/JpegDecoder.h"

namespace plat {

namespace {

constexpr int kPictureBitmap = 1;
constexpr int kPictureIcon = 3;

HBITMAP bitmapOf(const gdi::DibPixels& p)
{
    // 32-bit rows need no padding: the pixels are CreateBitmap's rows as they stand.
    return CreateBitmap(p.width, p.height, 1, 32, p.pixels.data());
}

HICON iconOf(const gdi::IconPlanes& planes)
{
    const int w = planes.color.width, h = planes.color.height;
    // CreateBitmap's rows are padded to 2 bytes.
    const size_t row = static_cast<size_t>((w + 15) / 16) * 2;
    std::vector<uint8_t> bits(row * static_cast<size_t>(h), 0);
    // Packs one flag per pixel into bits, leftmost pixel in the highest bit. At width 20 a row
    // takes 4 bytes, and x = 10 sets 0x20 in byte 1.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (planes.mask[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)])
                bits[static_cast<size_t>(y) * row + static_cast<size_t>(x >> 3)] |= uint8_t(0x80 >> (x & 7));
    HBITMAP mask = CreateBitmap(w, h, 1, 1, bits.data());
    HBITMAP color = bitmapOf(planes.color);
    HICON icon = 0;
    if (mask && color) {
        ICONINFO info{planes.isIcon, planes.hotspotX, planes.hotspotY, mask, color};
        icon = CreateIconIndirect(&info);
    }
    // CreateIconIndirect took its own copies, so both bitmaps go whether or not the icon was made.
    DeleteObject(mask);
    DeleteObject(color);
    return icon;
}

} // namespace

DecodedPicture DecodePicture(const uint8_t* data, size_t size)
{
    if (!data)
        return {};
    const std::span<const uint8_t> bytes(data, size);
    try {
        std::optional<gdi::DibPixels> pixels;
        if (size >= 2 && data[0] == 'B' && data[1] == 'M')
            pixels = gdi::decodeBmpFile(bytes);
        else if (gdi::looksLikeJpeg(bytes))
            pixels = gdi::decodeJpeg(bytes);
        if (pixels) {
            const HBITMAP bmp = bitmapOf(*pixels);
            return bmp ? DecodedPicture{kPictureBitmap, bmp} : DecodedPicture{};
        }
        if (auto planes = gdi::decodeIconFile(bytes)) {
            const HICON icon = iconOf(*planes);
            return icon ? DecodedPicture{kPictureIcon, icon} : DecodedPicture{};
        }
    } catch (const std::bad_alloc&) {
    }
    return {};
}

} // namespace plat

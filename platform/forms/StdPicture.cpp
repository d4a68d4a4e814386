/*
 * Keeps a picture as premultiplied pixels and turns it into what Windows drawing needs. A picture
 * comes from a surface, from file bytes or from an existing handle, and each way ends in
 * fromSurface, which sets pixels and type together. Handle builds a bitmap or icon from the pixels
 * on first use and caches it, and Render draws from that handle. Width and Height give HIMETRIC
 * units, which Render scales back to pixels for its source rectangle.
 */
#include "platform/forms/StdPicture.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <QFile>

#include "platform/forms/PictureCodec.h"
#include "platform/forms/Units.h"
#include "platform/runtime/Numbers.h"

namespace plat::forms {

PictureRef StdPicture::fromSurface(plat::Surface pixels, PictureType type)
{
    auto picture = std::make_shared<StdPicture>();
    if (pixels.isNull() || type == PictureType::None)
        return picture;
    picture->m_pixels = std::move(pixels);
    picture->m_type = type;
    return picture;
}

// Gives null when the bytes cannot be decoded. Type None would make fromSurface drop the pixels,
// so it is read as Bitmap.
PictureRef StdPicture::fromFileBytes(const QByteArray& bytes, PictureType type)
{
    auto surface = decodePictureFile(bytes);
    if (!surface)
        return nullptr;
    PictureRef picture = fromSurface(std::move(*surface), type == PictureType::None ? PictureType::Bitmap : type);
    if (picture)
        picture->m_sourceBytes = bytes;
    return picture;
}

PictureRef StdPicture::loadFile(const QString& path, PictureType type)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromFileBytes(file.readAll(), type);
}

int32_t StdPicture::Width() const
{
    return plat::roundToInt32(pixelsToHimetric(m_pixels.width())).value_or(0);
}

int32_t StdPicture::Height() const
{
    return plat::roundToInt32(pixelsToHimetric(m_pixels.height())).value_or(0);
}

QByteArray StdPicture::toPng() const
{
    return encodePng(m_pixels);
}

namespace {

bool anyAlpha(const plat::Surface& s)
{
    // Alpha 0 in every pixel is taken to mean that the image carries no alpha at all, not that it
    // is fully clear.
    for (size_t i = 0; i < s.pixelCount(); ++i)
        if (s.bits()[i] >> 24)
            return true;
    return false;
}

// An icon of the premultiplied pixels: the colour bitmap with straight
// alpha (as icon colours are kept), the mask set where a pixel is clear.
plat::HICON makeIcon(const plat::Surface& pixels)
{
    const int w = pixels.width(), h = pixels.height();
    const bool alpha = anyAlpha(pixels);
    plat::Surface colour(w, h);
    // Mask rows are padded to whole 16-bit words, as CreateBitmap expects: 16 pixels take 2 bytes,
    // 17 take 4.
    const int maskRow = ((w + 15) / 16) * 2;
    std::vector<uint8_t> maskBits(size_t(maskRow) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels.pixel(x, y);
            const uint32_t a = p >> 24;
            uint32_t straight = p;
            // Undoes the premultiplication: with alpha 128 a channel of 64 becomes 64 * 255 / 128
            // = 127. Alpha 0 is left out to avoid dividing by zero, and the cap keeps a channel
            // larger than its alpha within 8 bits.
            if (alpha && a != 0 && a != 255) {
                straight = a << 24;
                for (int c = 0; c < 24; c += 8)
                    straight |= std::min<uint32_t>(((p >> c) & 0xFF) * 255 / a, 255) << c;
            }
            colour.setPixel(x, y, straight);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (alpha && a == 0)
                maskBits[size_t(y) * maskRow + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        }
    plat::ICONINFO info;
    info.fIcon = true;
    info.hbmColor = plat::CreateBitmapFromSurface(colour);
    info.hbmMask = plat::CreateBitmap(w, h, 1, 1, maskBits.data());
    const plat::HICON icon = info.hbmColor && info.hbmMask ? plat::CreateIconIndirect(&info) : 0;
    // CreateIconIndirect copies both bitmaps, so they are released here whether or not it
    // succeeded.
    plat::DeleteObject(info.hbmColor);
    plat::DeleteObject(info.hbmMask);
    return icon;
}

// The pixels of an icon handle, premultiplied; the mask decides where an
// icon without alpha is clear.
std::optional<plat::Surface> iconPixels(plat::HICON icon)
{
    plat::ICONINFO info;
    if (!plat::GetIconInfo(icon, &info))
        return std::nullopt;
    std::optional<plat::Surface> mask = plat::GetBitmapSurface(info.hbmMask);
    std::optional<plat::Surface> colour = info.hbmColor ? plat::GetBitmapSurface(info.hbmColor) : std::nullopt;
    // GetIconInfo hands over new bitmaps that the caller must delete, so this comes before the
    // early returns.
    plat::DeleteObject(info.hbmMask);
    plat::DeleteObject(info.hbmColor);
    if (!mask || mask->isNull() || (info.hbmColor && !colour))
        return std::nullopt;
    // Without a colour bitmap the mask holds the AND half over the XOR half.
    const int w = mask->width();
    // A mask of 32 by 64 without colour thus gives an icon of 32 by 32.
    const int h = colour ? colour->height() : mask->height() / 2;
    if (h <= 0 || (colour && colour->width() != w))
        return std::nullopt;
    plat::Surface out(w, h);
    const bool alpha = colour && anyAlpha(*colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (alpha) {
                const uint32_t p = colour->pixel(x, y);
                const uint32_t a = p >> 24;
                uint32_t pm = a << 24;
                for (int c = 0; c < 24; c += 8)
                    pm |= (((p >> c) & 0xFF) * a / 255) << c;
                out.setPixel(x, y, pm);
                continue;
            }
            if ((mask->pixel(x, y) & 0xFFFFFF) != 0)
                continue; // AND bit set: clear
            const uint32_t c = colour ? colour->pixel(x, y) : mask->pixel(x, y + h);
            out.setPixel(x, y, (c & 0xFFFFFF) | 0xFF000000u);
        }
    return out;
}

} // namespace

StdPicture::OwnedHandle::~OwnedHandle()
{
    if (!value)
        return;
    if (plat::GetObjectType(value) == plat::OBJ_BITMAP)
        plat::DeleteObject(value);
    else
        plat::DestroyIcon(value);
}

plat::HGDIOBJ StdPicture::Handle() const
{
    // A failed creation leaves 0, so the next call tries again; a type other than Bitmap or Icon
    // gives 0.
    if (m_handle.value || m_pixels.isNull())
        return m_handle.value;
    if (m_type == PictureType::Bitmap)
        m_handle.value = plat::CreateBitmapFromSurface(m_pixels);
    else if (m_type == PictureType::Icon)
        m_handle.value = makeIcon(m_pixels);
    return m_handle.value;
}

bool StdPicture::Render(plat::HDC dc, int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t xSrc, int32_t ySrc, int32_t cxSrc, int32_t cySrc,
                        const plat::RECT*) const
{
    const int32_t wh = Width(), hh = Height();
    const int w = m_pixels.width(), h = m_pixels.height();
    if (!Handle() || wh <= 0 || hh <= 0 || cx == 0 || cy == 0 || cxSrc == 0 || cySrc == 0)
        return false;
    // The source rectangle in pixels, top-down; its signs say which axes mirror.
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    const int left = px(double(xSrc) * w / wh);
    const int right = px(double(xSrc + int64_t(cxSrc)) * w / wh);
    // Source y counts upwards from the bottom edge. A call with ySrc = hh and cySrc = -hh gives
    // top 0 and bottom h, so the picture is upright. The 64-bit sums keep offset plus extent from
    // overflowing.
    const int top = px(h - double(ySrc) * h / hh);
    const int bottom = px(h - double(ySrc + int64_t(cySrc)) * h / hh);
    // An axis mirrors only when exactly one of source and destination runs backwards; two
    // reversals cancel out.
    const bool mirrorX = (right < left) != (cx < 0);
    const bool mirrorY = (bottom < top) != (cy < 0);
    const int sx = std::min(left, right), sw = std::abs(right - left);
    const int sy = std::min(top, bottom), sh = std::abs(bottom - top);
    // x = 10 with cx = -4 covers pixels 7 to 10, so drawing starts at 7.
    const int dx = cx < 0 ? x + cx + 1 : x, dw = std::abs(cx);
    const int dy = cy < 0 ? y + cy + 1 : y, dh = std::abs(cy);
    if (sw == 0 || sh == 0)
        return false;

    if (m_type == PictureType::Icon) {
        // Icons draw whole and upright, with their mask.
        if (sx != 0 || sy != 0 || sw != w || sh != h || mirrorX || mirrorY)
            return false;
        return plat::DrawIconEx(dc, dx, dy, m_handle.value, dw, dh, 0, 0, plat::DI_NORMAL);
    }
    const plat::HDC source = plat::CreateCompatibleDC(0);
    if (!source)
        return false;
    const plat::HGDIOBJ old = plat::SelectObject(source, m_handle.value);
    // A negative extent at x covers x - |w| + 1 .. x.
    const bool ok = plat::StretchBlt(dc, mirrorX ? dx + dw - 1 : dx, mirrorY ? dy + dh - 1 : dy, mirrorX ? -dw : dw, mirrorY ? -dh : dh, source, sx,
                                     sy, sw, sh, plat::SRCCOPY);
    // The bitmap must leave the DC before the DC goes: the cached handle is used again, and a
    // bitmap still selected cannot be deleted.
    plat::SelectObject(source, old);
    plat::DeleteDC(source);
    return ok;
}

PictureRef PictureFromHandle(plat::HGDIOBJ handle, PictureType type)
{
    std::optional<plat::Surface> pixels;
    if (type == PictureType::Bitmap && plat::GetObjectType(handle) == plat::OBJ_BITMAP)
        pixels = plat::GetBitmapSurface(handle);
    else if (type == PictureType::Icon)
        pixels = iconPixels(handle);
    if (!pixels || pixels->isNull())
        return nullptr;
    auto picture = StdPicture::fromSurface(std::move(*pixels), type);
    // On success the picture takes over the handle and destroys it in the end; after a null return
    // it still belongs to the caller.
    picture->m_handle.value = handle;
    return picture;
}

} // namespace plat::forms

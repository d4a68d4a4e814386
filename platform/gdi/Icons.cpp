// Icons: a mask and a colour bitmap drawn together (AND, then XOR), or
// blended when the colour bitmap carries alpha.
#include <algorithm>

#include "platform/gdi/GdiInternal.h"

namespace plat {

using namespace gdi;

namespace {

std::shared_ptr<Bitmap> copyBitmap(const Bitmap& src) { return Bitmap::copyOf(src, src.isSection()); }

// A 32-bit bitmap counts as carrying alpha from its first pixel with a nonzero top byte. One whose
// top bytes are all 0 is taken as plain colour and goes through the mask, since blending it would
// leave nothing to see.
bool hasAlpha(const Bitmap& b)
{
    if (b.bpp() != 32)
        return false;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.row32(y)[x] >> 24)
                return true;
    return false;
}

constexpr int kDefaultIconSize = 32;

} // namespace

// Copies both bitmaps, so the icon does not depend on the caller's handles, which stay the
// caller's to delete. hbmColor may be 0 for a mask-only icon, but a nonzero handle that finds no
// bitmap fails the call.
HICON CreateIconIndirect(const ICONINFO* info)
{
    if (!info)
        return 0;
    auto mask = find<Bitmap>(info->hbmMask);
    auto color = info->hbmColor ? find<Bitmap>(info->hbmColor) : nullptr;
    if (!mask || (info->hbmColor && !color))
        return 0;
    auto icon = std::make_shared<Icon>();
    icon->info = *info;
    icon->mask = copyBitmap(*mask);
    icon->color = color ? copyBitmap(*color) : nullptr;
    if (!icon->mask || (color && !icon->color))
        return 0;
    // The stored info must not keep the caller's handles, which may be deleted at any time;
    // GetIconInfo fills both fields with new ones.
    icon->info.hbmMask = 0;
    icon->info.hbmColor = 0;
    return addObject(icon);
}

// Makes new bitmaps on every successful call, so the caller has to delete both handles, as
// GetIconPicture does.
bool GetIconInfo(HICON h, ICONINFO* out)
{
    auto icon = find<Icon>(h);
    if (!icon || !out)
        return false;
    *out = icon->info;
    auto m = copyBitmap(*icon->mask);
    out->hbmMask = m ? addObject(m) : 0;
    out->hbmColor = 0;
    if (icon->color) {
        auto c = copyBitmap(*icon->color);
        out->hbmColor = c ? addObject(c) : 0;
    }
    return out->hbmMask != 0;
}

bool DestroyIcon(HICON h)
{
    // The typed lookup keeps a handle of some other kind of object from being removed here.
    if (!find<Icon>(h))
        return false;
    return removeObject(h);
}

HICON CopyIcon(HICON h)
{
    auto icon = find<Icon>(h);
    if (!icon)
        return 0;
    // Copies the Icon, not its pixels: both handles share the mask and colour bitmaps, which the
    // functions here only read once the icon exists.
    auto copy = std::make_shared<Icon>(*icon);
    return addObject(copy);
}

bool DrawIconEx(HDC h, int x, int y, HICON hicon, int width, int height, unsigned, HBRUSH, unsigned flags)
{
    auto dc = findDc(h);
    auto icon = find<Icon>(hicon);
    if (!dc || !icon)
        return false;
    // With no bitmap behind the DC there is nothing to write, which counts as success.
    if (!dc->target)
        return true;
    const Bitmap& mask = *icon->mask;
    const Bitmap* color = icon->color.get();
    // Without a colour bitmap the mask holds the AND half over the XOR half.
    const int iw = mask.width();
    // A 32 x 64 mask without a colour bitmap is thus a 32 x 32 icon.
    const int ih = color ? mask.height() : mask.height() / 2;
    if (width == 0)
        width = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : iw;
    if (height == 0)
        height = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : ih;
    if (width <= 0 || height <= 0 || iw <= 0 || ih <= 0)
        return false;
    // Flags that name neither the mask nor the image would draw nothing, so they are read as
    // DI_NORMAL, which is both.
    if (!(flags & DI_NORMAL))
        flags |= DI_NORMAL;
    const bool alpha = color && (flags & DI_IMAGE) && hasAlpha(*color);
    // The caller's colour bitmap may differ in size from the mask: each is
    // sampled by its own size.
    const int cw = color ? color->width() : iw;
    const int ch = color ? color->height() : ih;
    // The source pixel under the centre of destination pixel `offset`.
    auto sample = [](int64_t offset, int source, int dest) { return static_cast<int>(((2 * offset + 1) * source) / (2 * int64_t(dest))); };
    POINT d0 = dc->toDevice(x, y);
    // Only the corner goes through toDevice; width and height are used as device pixels. The clip
    // also keeps each offset given to `sample` between 0 and the size minus 1, so the source index
    // stays inside the bitmap.
    const Region clip = Region::combine(Region::fromRect(d0.x, d0.y, d0.x + width, d0.y + height), dc->drawable(), RegionOp::And);
    Bitmap& t = *dc->target;
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            // Shrinking 32 rows to 16, offset 0 gives (1 * 32) / 32 = 1 and offset 15 gives (31 *
            // 32) / 32 = 31. Enlarging 16 to 32, offsets 0 and 1 both give row 0.
            const int sy = sample(int64_t(yy) - d0.y, ih, height);
            const int cy = sample(int64_t(yy) - d0.y, ch, height);
            for (const auto& span : band.spans)
                for (int xx = span.left; xx < span.right; ++xx) {
                    const int sx = sample(int64_t(xx) - d0.x, iw, width);
                    const int cx = sample(int64_t(xx) - d0.x, cw, width);
                    const int tx = dc->tx(xx), ty = dc->ty(yy);
                    uint32_t d = t.getPixel(tx, ty) & 0xFFFFFF;
                    if (alpha) {
                        // Icon colours carry straight alpha.
                        const uint32_t s = color->row32(cy)[cx];
                        const uint32_t a = s >> 24;
                        uint32_t r = 0;
                        // Each channel is weighted by alpha, and the 127 rounds to nearest: source
                        // 200 over 100 with alpha 128 is (25600 + 12700 + 127) / 255 = 150. The
                        // mask plays no part on this path.
                        for (int c = 0; c < 24; c += 8) {
                            const uint32_t sc = (s >> c) & 0xFF, dcv = (d >> c) & 0xFF;
                            r |= ((sc * a + dcv * (255 - a) + 127) / 255) << c;
                        }
                        t.setPixel(tx, ty, r);
                        continue;
                    }
                    // A set mask bit keeps the destination and a clear one blacks it. The XOR that
                    // follows then puts the colour on black, leaves the background where the
                    // colour is black too, and inverts it where the colour is white.
                    if (flags & DI_MASK)
                        d &= mask.index(sx, sy) ? 0xFFFFFF : 0;
                    if (flags & DI_IMAGE) {
                        // In a mask-only icon the XOR bit lies ih rows below its AND bit. Without
                        // DI_MASK the image simply replaces the destination.
                        const uint32_t s = color ? (color->getPixel(cx, cy) & 0xFFFFFF) : (mask.index(sx, sy + ih) ? 0xFFFFFF : 0);
                        d = (flags & DI_MASK) ? (d ^ s) : s;
                    }
                    t.setPixel(tx, ty, d);
                }
        }
    return true;
}

bool DrawIcon(HDC dc, int x, int y, HICON icon)
{
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, 0, DI_NORMAL | DI_DEFAULTSIZE);
}

// Gives the icon as one surface with alpha; a mask-only icon gives an empty one.
Surface GetIconPicture(HICON icon)
{
    ICONINFO info;
    if (!GetIconInfo(icon, &info))
        return {};
    std::optional<Surface> color = info.hbmColor ? GetBitmapSurface(info.hbmColor) : std::nullopt;
    const std::optional<Surface> mask = GetBitmapSurface(info.hbmMask);
    // These are the copies GetIconInfo made for this call. They are deleted before the checks
    // below, so that no return leaves them behind.
    DeleteObject(info.hbmMask);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (!color || !mask)
        return {};
    bool alpha = false;
    for (size_t i = 0; i < color->pixelCount() && !alpha; ++i)
        alpha = (color->bits()[i] >> 24) != 0;
    // Without stored alpha the mask decides: white becomes fully transparent, black becomes the
    // colour made opaque. A pixel that would invert the background cannot be expressed this way
    // and turns transparent.
    if (!alpha) {
        for (int y = 0; y < color->height(); ++y)
            for (int x = 0; x < color->width(); ++x)
                color->setPixel(x, y, (mask->pixel(x, y) & 0xFFFFFF) ? 0 : (color->pixel(x, y) | 0xFF000000u));
    }
    return *color;
}

// Handles icons only. Without DSS_MONO it is a plain DrawIconEx; with it, the icon's shape is
// filled with one colour, the brush's, or the DC's text colour when the handle finds no brush.
bool DrawState(HDC h, HBRUSH brush, HGDIOBJ data, int x, int y, int cx, int cy, unsigned flags)
{
    if ((flags & 0xF) != DST_ICON)
        return false;
    if (!(flags & DSS_MONO))
        return DrawIconEx(h, x, y, data, cx, cy, 0, 0, DI_NORMAL);
    auto dc = findDc(h);
    if (!dc || !find<Icon>(data))
        return false;
    if (!dc->target)
        return true;
    const Surface picture = GetIconPicture(data);
    // An icon without a colour bitmap ends here, as its picture is empty.
    if (picture.width() <= 0 || picture.height() <= 0)
        return false;
    const int width = cx > 0 ? cx : picture.width();
    const int height = cy > 0 ? cy : picture.height();
    const auto b = find<Brush>(brush);
    const uint32_t fill = targetPixel(*dc, b ? b->color : dc->s.textColor);
    auto sample = [](int64_t offset, int source, int dest) { return static_cast<int>(((2 * offset + 1) * source) / (2 * int64_t(dest))); };
    const POINT d0 = dc->toDevice(x, y);
    const Region clip = Region::combine(Region::fromRect(d0.x, d0.y, d0.x + width, d0.y + height), dc->drawable(), RegionOp::And);
    Bitmap& t = *dc->target;
    for (const auto& band : clip.bands())
        for (int yy = band.top; yy < band.bottom; ++yy) {
            const int sy = sample(int64_t(yy) - d0.y, picture.height(), height);
            for (const auto& span : band.spans)
                for (int xx = span.left; xx < span.right; ++xx) {
                    // The icon's shape: its pixels at least half opaque.
                    if ((picture.pixel(sample(int64_t(xx) - d0.x, picture.width(), width), sy) >> 24) >= 128)
                        t.setPixel(dc->tx(xx), dc->ty(yy), fill);
                }
        }
    return true;
}

} // namespace plat

#include "platform/forms/PictureCodec.h"

#include <cstring>

#include <QBuffer>
#include <QImage>

namespace plat::forms {

std::optional<plat::Surface> decodePictureFile(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull())
        return std::nullopt;
    // Premultiplied ARGB32 keeps B in the low byte and A in the high byte of
    // each 32-bit pixel, the surface's own layout.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    plat::Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(surface.row(y), image.constScanLine(y), static_cast<size_t>(image.width()) * 4);
    return surface;
}

QByteArray encodePng(const plat::Surface& surface)
{
    if (surface.isNull())
        return {};
    bool anyAlpha = false;
    for (size_t i = 0; i < surface.pixelCount() && !anyAlpha; ++i)
        anyAlpha = (surface.bits()[i] >> 24) != 0;
    QImage image(surface.width(), surface.height(),
                 anyAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < surface.height(); ++y) {
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const uint32_t* in = surface.row(y);
        for (int x = 0; x < surface.width(); ++x)
            out[x] = anyAlpha ? in[x] : (in[x] | 0xFF000000u);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace plat::forms

/*
 * Turns picture file bytes into surfaces and surfaces into PNG bytes, through one process-wide
 * codec or, where that lacks a function, through Qt. Both entry points settle the empty cases
 * first, so an installed codec gets no empty bytes and no null surface. Encoding also decides
 * whether the alpha bytes mean anything before it picks an encoder.
 */
#include "platform/forms/PictureCodec.h"

#include <cstring>

#include <QBuffer>
#include <QImage>

namespace plat::forms {

namespace {

PictureCodec& installed()
{
    // Built on first use, so a codec can be installed even while other static objects are still
    // being set up.
    static PictureCodec codec;
    return codec;
}

std::optional<plat::Surface> qtDecode(const QByteArray& bytes)
{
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

QByteArray qtEncodePng(const plat::Surface& surface, bool opaque)
{
    QImage image(surface.width(), surface.height(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < surface.height(); ++y)
        std::memcpy(image.scanLine(y), surface.row(y), static_cast<size_t>(surface.width()) * 4);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace

void setPictureCodec(PictureCodec codec)
{
    installed() = std::move(codec);
}

std::optional<plat::Surface> decodePictureFile(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // The two functions are tested separately, so a codec with only a decoder leaves encoding to
    // Qt.
    if (installed().decodePictureFile)
        return installed().decodePictureFile(bytes);
    return qtDecode(bytes);
}

QByteArray encodePng(const plat::Surface& surface)
{
    if (surface.isNull())
        return {};
    // One non-zero alpha byte is enough to keep the surface as it is: a single pixel 0x01000000
    // among zeros gives true.
    bool anyAlpha = false;
    for (size_t i = 0; i < surface.pixelCount() && !anyAlpha; ++i)
        anyAlpha = (surface.bits()[i] >> 24) != 0;
    if (!anyAlpha) {
        plat::Surface opaque = surface;
        for (size_t i = 0; i < opaque.pixelCount(); ++i)
            opaque.bits()[i] |= 0xFF000000u;
        return installed().encodePng ? installed().encodePng(opaque) : qtEncodePng(opaque, true);
    }
    return installed().encodePng ? installed().encodePng(surface) : qtEncodePng(surface, false);
}

} // namespace plat::forms

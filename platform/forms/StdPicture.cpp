#include "platform/forms/StdPicture.h"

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

PictureRef StdPicture::fromFileBytes(const QByteArray& bytes, PictureType type)
{
    auto surface = decodePictureFile(bytes);
    if (!surface)
        return nullptr;
    return fromSurface(std::move(*surface), type == PictureType::None ? PictureType::Bitmap : type);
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

} // namespace plat::forms

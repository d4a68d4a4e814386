#pragma once
// Whether a checked-in picture file holds what a generator draws: both read
// back through the program's picture reader (alpha stays premultiplied).
// Header only.

#include <QFile>
#include <QString>

#include "platform/forms/PictureCodec.h"
#include "platform/gdi/Surface.h"

namespace testing_support {

// Empty when the file holds the pixels drawn; else what differs first.
inline QString checkedInPictureDifference(const QString& file, const plat::Surface& drawnPixels)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read ") + file;
    const auto decoded = plat::forms::decodePictureFile(f.readAll());
    const auto drawn = plat::forms::decodePictureFile(plat::forms::encodePng(drawnPixels));
    if (!decoded || !drawn)
        return QStringLiteral("not a picture");
    if (decoded->width() != drawn->width() || decoded->height() != drawn->height())
        return QStringLiteral("size %1 x %2, drawn %3 x %4").arg(decoded->width()).arg(decoded->height()).arg(drawn->width()).arg(drawn->height());
    for (int y = 0; y < drawn->height(); ++y)
        for (int x = 0; x < drawn->width(); ++x)
            if (decoded->pixel(x, y) != drawn->pixel(x, y))
                return QStringLiteral("pixel %1,%2").arg(x).arg(y);
    return QString();
}

} // namespace testing_support

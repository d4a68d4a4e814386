#pragma once
// The picture object of forms and controls (Picture, Icon, MouseIcon, ...).
// Shared by reference (PictureRef); an absent picture is a null PictureRef,
// and a picture object may also be empty (type None). Width and Height are
// in HIMETRIC, as the picture object reports them.

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/gdi/Surface.h"

namespace plat::forms {

class StdPicture;
using PictureRef = std::shared_ptr<StdPicture>;

// The picture object's type numbers.
enum class PictureType : int16_t {
    None = 0,
    Bitmap = 1,
    Metafile = 2,
    Icon = 3,
    EnhancedMetafile = 4,
};

class StdPicture {
public:
    StdPicture() = default;

    static PictureRef empty() { return std::make_shared<StdPicture>(); }
    static PictureRef fromSurface(plat::Surface pixels, PictureType type = PictureType::Bitmap);
    // A picture file's bytes (PNG); null when they hold no picture.
    static PictureRef fromFileBytes(const QByteArray& bytes, PictureType type = PictureType::Bitmap);
    static PictureRef loadFile(const QString& path, PictureType type = PictureType::Bitmap);

    PictureType Type() const { return m_type; }
    // HIMETRIC; 0 for an empty picture.
    int32_t Width() const;
    int32_t Height() const;
    int32_t widthPixels() const { return m_pixels.width(); }
    int32_t heightPixels() const { return m_pixels.height(); }
    const plat::Surface& pixels() const { return m_pixels; }

    // The picture as a PNG file (empty for an empty picture).
    QByteArray toPng() const;

private:
    plat::Surface m_pixels;
    PictureType m_type = PictureType::None;
};

} // namespace plat::forms

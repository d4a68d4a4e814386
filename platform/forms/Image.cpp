/*
 * Paints a picture straight into its container and, without Stretch, takes on the picture's size.
 * Both setters and ReadProperties go through fit, which does the resizing, while paintWindowless
 * draws from the stored fields.
 */
#include "platform/forms/Image.h"

#include "platform/forms/Units.h"

namespace plat::forms {

void Image::setPicture(const PictureRef& picture)
{
    // Marks the old area before fit can shrink the control; when a 16-pixel picture replaces a
    // 32-pixel one, the uncovered strip must be repainted too.
    invalidateInContainer();
    m_picture = picture;
    fit();
    invalidateInContainer();
}

void Image::setStretch(bool stretch)
{
    m_stretch = stretch;
    fit();
    invalidateInContainer();
}

void Image::fit()
{
    // Without Stretch the control takes the picture's size.
    if (!m_stretch && m_picture && m_picture->Type() != PictureType::None)
        Move(Left(), Top(), pixelsToTwips(m_picture->widthPixels()), pixelsToTwips(m_picture->heightPixels()));
}

void Image::paintWindowless(paint::Dc dc)
{
    const paint::Box box = pixelBox();
    if (m_picture && m_picture->Type() != PictureType::None) {
        const int w = m_stretch ? box.width() : m_picture->widthPixels();
        const int h = m_stretch ? box.height() : m_picture->heightPixels();
        // The source is the whole picture in both cases; only the target size differs.
        paint::copySurface(dc, box.left, box.top, w, h, m_picture->pixels(), 0, 0, m_picture->widthPixels(),
                           m_picture->heightPixels(), true);
    }
    if (m_borderStyle == 1)
        paint::frameRect(dc, box, 0x80000008u);
}

void Image::ReadProperties(const PropertyBag& bag)
{
    bag.ReadProperty(QStringLiteral("Stretch"), m_stretch, false);
    bag.ReadProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(0));
    bag.ReadProperty(QStringLiteral("Picture"), m_picture, PictureRef());
    readPointer(bag);
    // Comes last because it needs both Stretch and Picture, and it may replace the size the
    // control had.
    fit();
}

void Image::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("Stretch"), m_stretch, false);
    bag.WriteProperty(QStringLiteral("BorderStyle"), m_borderStyle, int16_t(0));
    bag.WriteProperty(QStringLiteral("Picture"), m_picture, PictureRef());
    writePointer(bag);
}

} // namespace plat::forms

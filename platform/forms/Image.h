#pragma once
// The image control ("VB.Image"): a picture drawn in its container, at its
// own size or stretched to the control.

#include "platform/forms/PictureHolder.h"
#include "platform/forms/WindowlessControl.h"

namespace plat::forms {

class Image : public WindowlessControl, public PictureHolder {
public:
    PictureRef Picture() const override { return m_picture; }
    void setPicture(const PictureRef& picture);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;
    void paintWindowless(paint::Dc dc) override;

private:
    void fit();

    PictureRef m_picture;
    bool m_stretch = false;
    int16_t m_borderStyle = 0;
};

} // namespace plat::forms

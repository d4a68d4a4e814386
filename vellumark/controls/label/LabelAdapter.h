#pragma once
// A control with a caption seen as an ILabel: the runtime's label (VB.Label)
// and the library's USLabel. The control keeps its position in twips, its
// container may count in pixels or any other fixed scale, so widths and
// positions are converted between the two.

#include <functional>

#include "vellumark/controls/label/ILabel.h"

namespace plat::forms {
class Control;
class Label;
} // namespace plat::forms

namespace vellumark {

class LabelAdapter final : public ILabel {
public:
    explicit LabelAdapter(plat::forms::Label& label);
    LabelAdapter(plat::forms::Control& control, std::function<QString()> caption, std::function<void(const QString&)> setCaption)
        : m_control(control), m_caption(std::move(caption)), m_setCaption(std::move(setCaption))
    {
    }

    QString Caption() const override { return m_caption(); }
    void setCaption(const QString& caption) override { m_setCaption(caption); }
    float Width() const override;
    float Left() const override;
    void setLeft(float left) override;

private:
    // Twips per unit of the container's scale, horizontally.
    double twipsPerUnit() const;

    plat::forms::Control& m_control;
    std::function<QString()> m_caption;
    std::function<void(const QString&)> m_setCaption;
};

} // namespace vellumark

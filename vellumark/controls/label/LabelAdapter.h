#pragma once
// The runtime's label (VB.Label) seen as an ILabel: the label keeps its
// position in twips, its container may count in pixels or any other fixed
// scale, so widths and positions are converted between the two.

#include "vellumark/controls/label/ILabel.h"

namespace plat::forms {
class Label;
} // namespace plat::forms

namespace vellumark {

class LabelAdapter final : public ILabel {
public:
    explicit LabelAdapter(plat::forms::Label& label) : m_label(label) {}

    QString Caption() const override;
    void setCaption(const QString& caption) override;
    float Width() const override;
    float Left() const override;
    void setLeft(float left) override;

private:
    // Twips per unit of the container's scale, horizontally.
    double twipsPerUnit() const;

    plat::forms::Label& m_label;
};

} // namespace vellumark

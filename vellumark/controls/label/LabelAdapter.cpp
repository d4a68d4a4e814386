#include "vellumark/controls/label/LabelAdapter.h"

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserControl.h"
#include "platform/runtime/Numbers.h"

namespace vellumark {

using namespace plat::forms;

double LabelAdapter::twipsPerUnit() const
{
    // Containers with a scale of their own are forms, picture boxes and user
    // controls; others (frames) count in twips.
    ScaleMode mode = ScaleMode::Twips;
    if (Control* container = m_label.Container()) {
        if (auto* box = dynamic_cast<PictureBox*>(container))
            mode = box->surface().scaleMode();
        else if (auto* user = dynamic_cast<UserControl*>(container))
            mode = user->surface().scaleMode();
    } else if (Form* form = m_label.Parent()) {
        mode = form->surface().scaleMode();
    }
    return plat::forms::twipsPerUnit(mode, false);
}

QString LabelAdapter::Caption() const
{
    return m_label.Caption();
}

void LabelAdapter::setCaption(const QString& caption)
{
    m_label.setCaption(caption);
}

float LabelAdapter::Width() const
{
    return static_cast<float>(m_label.Width() / twipsPerUnit());
}

float LabelAdapter::Left() const
{
    return static_cast<float>(m_label.Left() / twipsPerUnit());
}

void LabelAdapter::setLeft(float left)
{
    const auto twips = plat::roundToInt32(static_cast<double>(left) * twipsPerUnit());
    if (twips)
        m_label.setLeft(*twips);
}

} // namespace vellumark

/*
 * Lets a control be read and moved in its container's own scale units while the control itself
 * keeps twips. Reads divide by the scale factor and setLeft multiplies by it; the factor is worked
 * out anew on each call, so a changed scale mode counts at once.
 */
#include "vellumark/controls/label/LabelAdapter.h"

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Units.h"
#include "platform/forms/UserControl.h"
#include "platform/runtime/Numbers.h"

namespace vellumark {

using namespace plat::forms;

LabelAdapter::LabelAdapter(Label& label)
    : LabelAdapter(label, [&label] { return label.Caption(); }, [&label](const QString& caption) { label.setCaption(caption); })
{
}

double LabelAdapter::twipsPerUnit() const
{
    // Containers with a scale of their own are forms, picture boxes and user
    // controls; others (frames) count in twips.
    ScaleMode mode = ScaleMode::Twips;
    // The form's scale counts only for a control without a container: inside a frame the mode
    // stays twips, even on a form that counts in pixels.
    if (Control* container = m_control.Container()) {
        if (auto* box = dynamic_cast<PictureBox*>(container))
            mode = box->surface().scaleMode();
        else if (auto* user = dynamic_cast<UserControl*>(container))
            mode = user->surface().scaleMode();
    } else if (Form* form = m_control.Parent()) {
        mode = form->surface().scaleMode();
    }
    return plat::forms::twipsPerUnit(mode, false);
}

float LabelAdapter::Width() const
{
    return static_cast<float>(m_control.Width() / twipsPerUnit());
}

float LabelAdapter::Left() const
{
    return static_cast<float>(m_control.Left() / twipsPerUnit());
}

void LabelAdapter::setLeft(float left)
{
    // At 15 twips to a pixel, a left of 10 becomes 150 twips. A product that does not fit 32 bits
    // leaves the control where it is.
    const auto twips = plat::roundToInt32(static_cast<double>(left) * twipsPerUnit());
    if (twips)
        m_control.setLeft(*twips);
}

} // namespace vellumark

#include "vellumark/util/VL_REGISTRY_TextBoxOutput.h"

#include "platform/win/Window.h"

namespace vellumark {

VL_REGISTRY_TextBoxOutput::VL_REGISTRY_TextBoxOutput(plat::forms::TextBox& box)
    : m_box(&box), m_window(static_cast<plat::HWND>(box.hWnd()))
{
}

void VL_REGISTRY_TextBoxOutput::setText(const QString& text)
{
    // A box not on a form yet has no window to lose.
    if (m_window && !plat::IsWindow(m_window))
        return;
    m_box->setText(text);
}

} // namespace vellumark

#pragma once
// Shows the progress of `VL_REGISTRY::ExportToReg` in a form's text box:
// each key's path replaces the box's Text as the export reaches it.

#include "platform/forms/TextBox.h"
#include "platform/win/Types.h"
#include "vellumark/util/VL_REGISTRY.h"

namespace vellumark {

class VL_REGISTRY_TextBoxOutput : public VL_REGISTRY_Output {
public:
    explicit VL_REGISTRY_TextBoxOutput(plat::forms::TextBox& box);

    // Ignored once the box's window is gone: the export lets events run
    // between keys, so the form may be unloaded while it works.
    void setText(const QString& text) override;

private:
    plat::forms::TextBox* m_box;
    plat::HWND m_window;
};

} // namespace vellumark

#pragma once
// The label's property page "Caption": the markup caption of the first
// selected label in a large multi-line text box with a vertical scroll bar.
// Filling the box from the selection marks the page changed (as typing
// does); Apply assigns the text as it stands, line breaks included.

#include "platform/forms/PropertyPage.h"

namespace plat::forms {
class TextBox;
}

namespace vellumark {

class ppgLabel : public plat::forms::PropertyPage {
public:
    ppgLabel();

    plat::forms::TextBox* txtCaption() const;

protected:
    void connectEvents() override;
    void PropertyPage_SelectionChanged() override;
    void PropertyPage_ApplyChanges() override;
};

} // namespace vellumark

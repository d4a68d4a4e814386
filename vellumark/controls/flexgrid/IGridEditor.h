#pragma once
// What the grid sets on a control of the host form bound to one of its
// columns as its editor (USTextBox and USComboBox have it): the edit colours
// and Enabled. Place, size, visibility, order and focus come from the
// control itself (plat::forms::Control); a bound control without this
// interface keeps its own colours.

#include "platform/forms/PropertyBag.h"

namespace vellumark {

class IGridEditor {
public:
    virtual ~IGridEditor() = default;

    virtual void setForeColor(plat::forms::OleColor color) = 0;
    virtual void setBackColor(plat::forms::OleColor color) = 0;
    virtual void setEnabled(bool value) = 0;
};

} // namespace vellumark

#pragma once
// Turning control definitions of a form file into sited controls and back.

#include <memory>
#include <vector>

#include "platform/forms/Control.h"
#include "platform/forms/ControlCollection.h"
#include "platform/forms/ControlRegistry.h"
#include "platform/forms/FormDefinition.h"
#include "platform/runtime/Errors.h"

namespace plat::forms {

using ControlList = std::vector<std::unique_ptr<Control>>;

// Creates every control of the form in order by its class name, sites it
// (name, index, container, extender values, position) and hands it its bag
// (ReadProperties). A container must come before the controls it holds.
// Fails on an unknown class, an unknown container or a name used twice.
plat::Result<ControlList> loadControls(const FormDefinition& form, const ControlRegistry& registry = ControlRegistry::global());

// Applies the extender values of a definition to a sited control.
void applyExtender(Control& control, const ControlDefinition& definition);

// Sites a new control of a form (host null) or a constituent of `host`:
// its name, index and container, its extender values, its window; then adds
// it on top of `into`. Its properties come next (InitProperties or ReadProperties).
Control* siteInto(ControlCollection& into, std::unique_ptr<Control> control, const ControlDefinition& definition, Form* form,
                  Control* container, UserControl* host = nullptr);

// The definition of a sited control as a form file holds it: extender values
// with their defaults left out (TabIndex always) and the control's
// WriteProperties.
ControlDefinition describeControl(const Control& control);

// A new element of a control array made at run time (Load): the
// definition of the array's element `model` under `index`, hidden.
ControlDefinition elementDefinition(const Control& model, int32_t index);

} // namespace plat::forms

#pragma once
// Registers the runtime's standard controls under their class names:
// VB.PictureBox, VB.Label, VB.Image, VB.Timer, VB.Shape, VB.Line, VB.Menu,
// VB.TextBox, VB.CommandButton,
// VB.ComboBox, VB.CheckBox, VB.HScrollBar. The global registry has them from its first use.

#include "platform/forms/ControlRegistry.h"

namespace plat::forms {

void registerStandardControls(ControlRegistry& registry);

} // namespace plat::forms

#pragma once
// The controls a host placed inside a container user control (one whose
// isContainer() is true, as a tab strip or a group box): the controls of the
// collection the user control belongs to whose container it is, bottom of
// the z-order first. Its own constituents are not among them; lines are.

#include <vector>

#include "platform/forms/Control.h"

namespace plat::forms {

std::vector<Control*> ContainedControls(const Control& container);

} // namespace plat::forms

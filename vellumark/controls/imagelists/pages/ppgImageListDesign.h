#pragma once
// The form definition of the "Custom Image List" page.

#include "platform/forms/FormDefinition.h"

namespace vellumark::imagelistpage {

plat::forms::FormDefinition design();

} // namespace vellumark::imagelistpage

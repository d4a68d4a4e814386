#pragma once
// Whether the user may administer the machine.

namespace vellumark::modAdmin {

// True when the effective user is root or belongs to the "sudo" or "wheel" group.
bool IsUserAdmin();

} // namespace vellumark::modAdmin

#pragma once
// Chooses and installs the display of the program (see DisplayKind.h).

#include <memory>

#include "platform/display/DisplayKind.h"
#include "platform/win/DisplayBackend.h"

namespace plat {

// Installs the headless display, or the qt display when asked for and a
// QGuiApplication exists (else headless). Returns the installed display.
std::shared_ptr<DisplayBackend> installDisplay(DisplayKind kind = currentDisplayKind());

} // namespace plat

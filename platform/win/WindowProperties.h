#pragma once
// Window properties: named numbers kept on a window (SetProp, GetProp,
// RemoveProp). Names compare exactly as given; the list goes with the window.

#include <QString>

#include "platform/win/Types.h"

namespace plat {

// Adds or replaces the property. False for an unknown window.
bool SetProp(HWND hwnd, const QString& name, LONG_PTR value);
// The value, 0 when the window or the property is missing.
LONG_PTR GetProp(HWND hwnd, const QString& name);
// Takes the property off the window and returns its value (0 when missing).
LONG_PTR RemoveProp(HWND hwnd, const QString& name);

} // namespace plat

#pragma once
// The file-open dialog of the tab control's property page, and the window
// procedure through which the tab control receives its own window's messages.

#include <QString>

#include "platform/win/Types.h"

namespace vellumark::modAPIs {

// The chosen path, or "" when cancelled. Filter: "name|pattern|name|pattern|";
// empty offers "All Files (*.*)".
QString OpenFileDialog(plat::HWND Owner, const QString& InitialFolder, const QString& Filter);

// What the tab control implements to receive its window's messages.
class ITabWindowProc {
public:
    virtual ~ITabWindowProc() = default;
    virtual plat::LRESULT TabWindowProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam) = 0;
};

// The window procedure the tab control installs on its own window after
// storing its ITabWindowProc pointer in GWL_USERDATA: hands every message to
// TabWindowProc and returns its result; 0 when no pointer is stored.
plat::LRESULT TabSubclassProc(plat::HWND hWnd, plat::UINT uMsg, plat::WPARAM wParam, plat::LPARAM lParam);

} // namespace vellumark::modAPIs

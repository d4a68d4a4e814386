#pragma once
// Loads the link-resolver plug-in (liblinkwell.so) and creates its Plugin
// object through the library's C factory, in place of creating a component
// by name.

#include <memory>

#include <QString>

#include "linkwell/LinkwellPlugin.h"

namespace vidlark {

class PluginLoader {
public:
    // A new Plugin from the library at `libraryPath`, pumping this program's
    // message loop while it searches; null when the library or its factory
    // cannot be loaded (`errorText`, when given, says why). The library
    // stays mapped for the rest of the run: texts the plug-in handed out
    // may point into it.
    static std::shared_ptr<linkwell::IPlugin> CreatePlugin(const QString& libraryPath, QString* errorText = nullptr);
};

} // namespace vidlark

#pragma once
// Opens a web address or a local file with the desktop's handler: xdg-open
// with an argument vector, started through the launcher and not waited for.
//
// Only http and https addresses and existing local files or folders are
// handed on; nothing that starts with "-" ever is (xdg-open would read it as
// an option). Files are passed as absolute paths.

#include <functional>

#include <QString>

#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"

namespace plat {

// InvalidCall for anything but a well-formed http or https address with a
// host; otherwise the launcher's result.
Result<bool> openUrlWithDesktop(const QString& address);
// InvalidCall for an empty text or one starting with "-", FileNotFound when
// nothing of that name exists; otherwise the launcher's result.
Result<bool> openFileWithDesktop(const QString& path);

// How the handler is started: ChildProcess::startDetached by default. Tests
// put a recorder here so that nothing is really opened. Returns the
// previous launcher; an empty one restores the default.
using DesktopLauncher = std::function<Result<qint64>(const ChildProcessOptions&)>;
DesktopLauncher setDesktopLauncher(DesktopLauncher launcher);

} // namespace plat

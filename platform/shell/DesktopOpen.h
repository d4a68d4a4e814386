#pragma once
// Opens a web address or a local file with the desktop's handler: xdg-open
// with an argument vector, started through the launcher and not waited for.
//
// Only http and https addresses and existing local files or folders are
// handed on; nothing that starts with "-" ever is (xdg-open would read it as
// an option). Files are passed as absolute paths.
//
// Every launch is recorded (its argument vector). On the headless display
// (the tests' display) nothing is started: a test run on a desktop opens no
// browser. User-interface thread only.

#include <functional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/runtime/Errors.h"
#include "platform/shell/ChildProcess.h"

namespace plat {

// InvalidCall for anything but a well-formed http or https address with a
// host; otherwise the launcher's result.
Result<bool> openUrlWithDesktop(const QString& address);
// InvalidCall for an empty text or one starting with "-", FileNotFound when
// nothing of that name exists; otherwise the launcher's result.
Result<bool> openFileWithDesktop(const QString& path);

// Shows the file selected in the desktop's file manager (the session bus's
// org.freedesktop.FileManager1.ShowItems); when no file manager answers,
// opens the file's folder. Checked as openFileWithDesktop checks. Recorded
// as {"FileManager1.ShowItems", absolute path}; nothing is shown on the
// headless display.
Result<bool> showFileInFileManager(const QString& path);

// The argument vectors handed on so far, program first ("xdg-open", target).
std::vector<QStringList> recordedDesktopOpens();
void clearRecordedDesktopOpens();

// How the handler is started: ChildProcess::startDetached on the qt
// display, nothing on the headless one. A test may put its own here (to
// make the start fail, say). Returns the previous launcher; an empty one
// restores the default.
using DesktopLauncher = std::function<Result<qint64>(const ChildProcessOptions&)>;
DesktopLauncher setDesktopLauncher(DesktopLauncher launcher);

} // namespace plat

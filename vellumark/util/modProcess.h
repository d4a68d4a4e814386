#pragma once
// Processes by executable name. Only processes of the calling user are ever
// touched, and no shell is involved.

#include <QString>

namespace vellumark::modProcess {

// Ends (SIGKILL) every process of this user whose lower-cased executable
// name ends with the lower-cased `name`; the calling process last, when it
// matches. An empty name ends nothing.
void KillProcessByName(const QString& name);

// True when some process's lower-cased executable name equals the
// lower-cased `name`.
bool IsProcessRunning(const QString& name);

} // namespace vellumark::modProcess

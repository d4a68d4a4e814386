#pragma once
// The files downloads are writing and have not finished. Each is removed
// when its transfer ends; those still there when the process ends are
// removed then: at an orderly exit, when SIGTERM, SIGINT or SIGHUP ends it
// (platform/win/EndSignals.h: at once, or after a close that did not end
// in time), and where the program ends itself without an orderly exit (it
// calls removePartialFiles first). Only a process killed outright leaves
// one behind.

namespace plat {

// Registers a partial file (the path is copied); the slot to release, -1
// when every slot is taken (the file is then removed only by its transfer).
int registerPartialFile(const char* path) noexcept;
// The file at the slot is no partial file any more (finished or removed).
void releasePartialFile(int slot) noexcept;
// Removes every registered file now. Safe in a signal handler.
void removePartialFiles() noexcept;

} // namespace plat

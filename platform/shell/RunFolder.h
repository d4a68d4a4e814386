#pragma once
// The work folder of this run of the program: a folder of its own below the
// work folder's "runs" (runs/run-XXXXXX, mode 0700), made at first need and
// held for as long as the process lives by a lock on the file "lock" in it.
// What a run makes for its own time only (a conversion's pieces, a burn's
// project, an image's staged tree, a document's conversion) goes there, one
// folder per engine, and goes with the folder when the process that made it
// exits (a forked copy of it that exits leaves it). A run killed outright
// leaves its folder behind with a lock nobody holds: the next start removes
// it (removeEndedRunFolders). A copy of the program still running holds its
// own folder's lock, and keeps its folder.

#include <QString>

#include "platform/runtime/Errors.h"

namespace plat {

// The folder of one engine (a plain folder name, "burner") in this run's
// folder, made when missing; without a trailing "/".
Result<QString> runWorkFolder(const QString& engine);

// Removes the folders of the runs that have ended (their lock held by no
// process, or never made), with everything in them: symbolic links inside
// go as links, never what they lead to. A folder whose lock is no regular
// file of this user's (a FIFO, a link, a folder) is passed over and left.
// The number of folders removed.
int removeEndedRunFolders();

} // namespace plat

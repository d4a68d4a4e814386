#pragma once
// What the program's records of files (FinishedFiles.h, PartialFilesRecord.h)
// hold of a file besides its path, and how it is read: the name itself (a
// link is none), a regular file of this user. The mark is the platform's
// (platform/runtime/FileMark.h), which the disc engine keeps too.

#include <optional>

#include <QString>

#include "platform/runtime/FileMark.h"

namespace vidlark {

using FileMark = plat::FileMark;

// The mark of the regular file of this user at that path; none for
// anything else (missing, a link, a folder, another user's).
std::optional<FileMark> markOf(const QString& path);

// The key of a path in the records: absolute, "." and ".." taken as text;
// empty for a relative path.
QString recordKey(const QString& path);

} // namespace vidlark

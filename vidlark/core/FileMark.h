#pragma once
// What the program's records of files (FinishedFiles.h, PartialFilesRecord.h)
// hold of a file besides its path, and how it is read: the name itself (a
// link is none), a regular file of this user.

#include <optional>

#include <QString>

namespace vidlark {

struct FileMark {
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0;
    bool operator==(const FileMark&) const = default;
    // The same file, whatever was written to it since.
    bool sameFile(const FileMark& other) const { return device == other.device && inode == other.inode; }
};

// The mark of the regular file of this user at that path; none for
// anything else (missing, a link, a folder, another user's).
std::optional<FileMark> markOf(const QString& path);

// The key of a path in the records: absolute, "." and ".." taken as text;
// empty for a relative path.
QString recordKey(const QString& path);

} // namespace vidlark

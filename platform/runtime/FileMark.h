#pragma once
// What proves that a file is still the one it was: its device and inode
// (the same file) with its size, modification time and change time
// (nothing written to it since: a program may put the modification time
// back, as a tag editor keeping the file's time does, but the change time
// moves with every write and nothing sets it back). It is read from the
// name itself: a link is none, nor a folder, nor another user's file. A
// result that may replace a file only when it is still the one the user
// agreed to replace keeps the mark read when they agreed, and compares.

#include <optional>

#include <QByteArray>

namespace plat {

struct FileMark {
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0, changedNs = 0;
    bool operator==(const FileMark&) const = default;
    // The same file, whatever was written to it since.
    bool sameFile(const FileMark& other) const { return device == other.device && inode == other.inode; }
};

// The mark of the regular file of this user at that path; none for
// anything else (missing, a link, a folder, another user's).
std::optional<FileMark> markOf(const QByteArray& path);

} // namespace plat

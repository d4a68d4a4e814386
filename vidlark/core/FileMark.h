#pragma once
// What the program's records of files (FinishedFiles.h, PartialFilesRecord.h)
// hold of a file besides its path, and how it is read: the name itself (a
// link is none), a regular file of this user. The mark is the platform's
// (platform/runtime/FileMark.h), which the disc engine keeps too.
//
// The mark's change time moves with every write, and with every change of
// the file's metadata as well (a hard link, its mode, its owner, an
// extended attribute). So a file the program vouches for keeps its bytes'
// digest beside its mark: a mark that moved tells that something changed,
// and the digest tells whether the bytes did.

#include <optional>

#include <QByteArray>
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

// A file's bytes as read once: the mark the file had all through the read,
// and the bytes' digest (BLAKE2b, 256 bits). An empty digest: the bytes
// were not read, and the mark alone stands for them.
struct FileContent {
    FileMark mark;
    QByteArray digest;
    bool operator==(const FileContent&) const = default;
};

// Reads the bytes of the regular file of this user at that path (not a
// link). A file larger than kReadHere is read on a thread of its own while
// this thread runs the message loop, at least once: handlers run meanwhile. None when it
// is no such file, cannot be read, was written to or replaced while it was
// read, or the session ended meanwhile.
std::optional<FileContent> contentOf(const QString& path);
// Files of up to this many bytes are read here, in a few milliseconds, and
// the loop does not run.
constexpr qint64 kReadHere = qint64(1) << 20;

// The file at that path beside the content recorded for it.
enum class SameContent {
    Same,    // the same file (device, inode, size) with the same bytes
    Other,   // another file, another size, or other bytes
    Unknown, // no such file now, or its bytes could not be read
};
struct ContentCompared {
    SameContent same = SameContent::Unknown;
    // Same: the file as it is now; its bytes read only when the mark moved
    // since (as contentOf reads them).
    FileContent now;
};
ContentCompared compareContent(const QString& path, const FileContent& recorded);

} // namespace vidlark

#pragma once
// Something in the place of a file the program makes for itself (a
// database, a lock) that it must not use: a folder, a FIFO, a socket, a
// device or a link. It is never opened, followed or deleted: it is renamed
// beside itself, under a name that nothing held yet, and the program makes
// its file afresh.

#include <QByteArray>
#include <QString>

namespace plat {

// True when something is at `path` that is no regular file; a link counts
// as a link, whatever it leads to.
bool holdsNonRegularEntry(const QString& path);

// Renames `from` to `to` unless something is at `to` (then false with
// errno EEXIST); on a file system without RENAME_NOREPLACE through a second
// name. False with errno set when it could not be done.
bool renameWithoutReplacing(const QString& from, const QString& to);
// The same, for paths as the bytes they are on disk.
bool renameWithoutReplacing(const QByteArray& from, const QByteArray& to);

// Renames what is at `path` (a link itself, not what it leads to) to
// "<path>.danificado-<yyyyMMdd-HHmmss>", with "-2", "-3" ... when that is
// taken (the first free name, FreeName.h); the new name, empty when it
// could not be moved.
QString moveAside(const QString& path);

} // namespace plat

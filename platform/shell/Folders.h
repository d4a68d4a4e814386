#pragma once
// Where the programs find their data and keep their files.
//
// - The program folder holds read-only data shipped with the program
//   (Config/mwrapper.xml, form files, pictures) and, in Bin, helper programs.
// - The user data folder plays the writable part of the program folder
//   (Db/, list files, the supported-sites file); the user config folder holds
//   the registry store and options.ini.
// - The work folder is private to the user (mode 0700) and persists across
//   runs; each engine keeps its files in a subfolder of its own. Files in it
//   are opened without following symbolic links.
//
// VIDLARK_HOME points all of it at one folder: data and config are that
// folder itself, the work folder is its "work" subfolder. Without it the XDG
// folders are used: $XDG_DATA_HOME/vidlark, $XDG_CONFIG_HOME/vidlark and
// $XDG_CACHE_HOME/vidlark/work (relative XDG values are ignored, as the XDG
// rules say, in favour of ~/.local/share, ~/.config and ~/.cache).

#include <QByteArray>
#include <QString>

#include "platform/runtime/Errors.h"

class QFile;

namespace plat {

// The folder of the running executable.
QString programFolder();
// A helper program (ffmpeg, dvdauthor): the program folder's Bin first, then
// PATH. Empty when not found or when `name` is not a bare name.
QString findHelperProgram(const QString& name);

// Created (mode 0700) when missing; the path is returned either way.
QString userDataFolder();
QString userConfigFolder();

// The user's documents folder: XDG's DOCUMENTS folder (user-dirs.dirs), else
// ~/Documents; under VIDLARK_HOME its "Documents" subfolder. Created when
// missing (mode 0700); the path is returned either way, without a trailing "/".
QString documentsFolder();
// The user's desktop folder: XDG's DESKTOP folder (user-dirs.dirs), else
// ~/Desktop; under VIDLARK_HOME its "Desktop" subfolder. Created when missing
// (mode 0700); "" when it is no folder and cannot be made one.
QString desktopFolder();

// The user's download folder: XDG's DOWNLOAD folder (user-dirs.dirs), else
// ~/Downloads; under VIDLARK_HOME its "Downloads" subfolder. Created when
// missing (mode 0700); the path is returned either way, without a trailing "/".
QString downloadsFolder();

// The private work folder, created with mode 0700 when missing. An existing
// one that is a symbolic link, not a folder, or owned by another user is
// refused (PermissionDenied); one readable by others is closed to them.
Result<QString> workFolder();
// The work folder of one engine, `engine` a plain folder name ("download").
Result<QString> engineWorkFolder(const QString& engine);

// A plain folder name: not empty, "." or "..", and without "/" or NUL.
bool validFolderName(const QString& name);
// Opens the folder `name` inside the folder `parentFd` (making it, mode
// 0700, when missing and `create`) without following a link, and checks it
// as the work folder is checked: a link, no folder, or another user's is
// refused (PermissionDenied); one open to others is closed to them.
// `shownPath` names it in errors. A descriptor the caller closes.
Result<int> openPrivateFolderAt(int parentFd, const QByteArray& name, const QString& shownPath, bool create);

enum class WorkFileMode {
    Read,      // an existing file, read only
    ReadWrite, // read and write; created when missing, content kept
    Replace,   // read and write; created when missing, emptied otherwise
    CreateNew, // read and write; fails (error 58) when the name exists
    Append,    // write at the end; created when missing
};

// Opens a file of the work folder: `path` is relative to it or an absolute
// path inside it. No component may be "..", and no symbolic link is followed,
// neither the file itself nor a folder on the way (PermissionDenied). Only
// regular files are opened. Folders on the way are created (0700) for the
// modes that create. New files get mode 0600. Returns a descriptor that the
// caller closes (close-on-exec set).
Result<int> openWorkFile(const QString& path, WorkFileMode mode);
// The same, handing the descriptor to `file` (which closes it).
Result<bool> openWorkFile(QFile& file, const QString& path, WorkFileMode mode);

} // namespace plat

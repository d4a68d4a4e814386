#pragma once
// The program's own record of the partial files it is writing (downloads in
// the work folder, the hidden copies beside a destination, conversion
// outputs under way: platform/runtime/PartialFiles.h), kept beside the
// record of finished files (LocalDatabases.h): the path as its bytes, then
// device, inode and birth time. A path is recorded before its file is
// made, and the file's mark once it is; it leaves the record when its
// writer finishes or removes the file, so what the record holds at a start
// was left by a run killed outright (kill -9, a power cut), and goes then,
// if it is provably still that file.

namespace vidlark {

class PartialFilesRecord {
public:
    // Removes the files earlier runs left, each only where the record
    // proves it: a name of the partial files' shape (never one a user gives
    // a file), a regular file of this user, not a link, and either empty
    // (a run killed as it made the file; removing it loses nothing) or of
    // the recorded device, inode and birth time. A file on a file system
    // that keeps no birth time stays unless empty: its inode alone proves
    // nothing. Then empties the record, and records every partial file of
    // this run from now on (on the interface thread; those of other
    // threads are removed only at the process's end). For the copy of the
    // program that holds the user's data, once at its start: another
    // copy's files are not yet partial files left over. The number of
    // files removed.
    static int start();

    // What start() hooks into the platform's partial files.
    static void making(const char* path);
    static void made(const char* path);
    static void done(const char* path);
};

} // namespace vidlark

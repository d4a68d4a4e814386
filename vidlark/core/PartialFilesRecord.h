#pragma once
// The program's own record of the partial files it is writing (downloads in
// the work folder, the hidden copies beside a destination, conversion
// outputs under way: platform/runtime/PartialFiles.h), kept beside the
// record of finished files (LocalDatabases.h): the path as its bytes (a
// name need not be text), device, inode and birth time. A file leaves the record when its writer finishes or removes it,
// so what the record holds at a start was left by a run killed outright
// (kill -9, a power cut), and goes then, if it is still that file.

namespace vidlark {

class PartialFilesRecord {
public:
    // Removes the files earlier runs left, each only while it is still the
    // very file recorded (a name of the partial files' shape, never one a
    // user gives a file; a regular file of this user, not a link, of the
    // recorded device, inode and birth time), and empties the record; then records
    // every partial file of this run from now on (on the interface thread;
    // those of other threads are removed only at the process's end). For
    // the copy of the program that holds the user's data, once at its
    // start: another copy's files are not yet partial files left over.
    // The number of files removed.
    static int start();

    // What start() hooks into the platform's partial files.
    static void made(const char* path);
    static void done(const char* path);
};

} // namespace vidlark

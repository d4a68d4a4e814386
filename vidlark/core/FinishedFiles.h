#pragma once
// The program's own record of the files it finished for the list's rows:
// for each, its path, device and inode, size and modification time, kept
// in a local database of the program's (LocalDatabases.h). A list file can
// be written by anyone, so a path in it proves nothing; a file is taken as
// one the program made only while its record still matches it as it is.

#include <QString>

namespace vidlark {

class FinishedFiles {
public:
    // Records the file at that absolute path as it is now (a regular file of
    // this user, not a link): the program has just finished it. False when
    // it is no such file or the record could not be written.
    static bool record(const QString& path);
    // The file at that absolute path is one the program finished and that
    // nobody has changed since: a regular file of this user, not a link,
    // with the recorded device, inode, size and time. A record its file no
    // longer matches (gone, replaced, changed) is dropped.
    static bool holds(const QString& path);
    // Drops the record of that path (its file was deleted or moved away).
    static void forget(const QString& path);

    // Records kept at most: past it, records whose file no longer matches
    // go first, then the oldest, down to nine tenths of it. Such a file is
    // then only left alone by the commands, never lost.
    static constexpr int kMostRecords = 20000;
    static void setMostRecordsForTests(int most);
};

} // namespace vidlark

#pragma once
// The program's own record of the files it finished for the list's rows:
// for each, its path, device and inode, size and modification time, and
// the row it was made for, in the list it belongs to, kept in a local
// database of the program's (LocalDatabases.h). A list file can be written
// by anyone, so a path in it proves nothing; a file is taken as one the
// program made for a row only while its record still matches it as it is
// and names that very row of that very list. Once the row leaves the list,
// the record forgets its files: they are the user's from then on.

#include <vector>

#include <QString>

namespace vidlark {

// The list row a file is made for: its page address; its identity, a
// random text drawn for the row the first time it makes a file and kept
// with it by the list file (vidlark/mainwindow/RowIdentity.h); and the list
// it belongs to, empty for the user's default list. Identities are unique
// within one list only: a copy of a list holds the same ones. A row
// without an identity owns nothing.
struct FileOwner {
    QString address;
    QString identity;
    QString list = {};
    bool operator==(const FileOwner&) const = default;
};

class FinishedFiles {
public:
    // Records the file at that absolute path as it is now (a regular file of
    // this user, not a link), made for that row: the program has just
    // finished it. False when it is no such file, the owner has no identity,
    // or the record could not be written.
    static bool record(const QString& path, const FileOwner& owner);
    // The file at that absolute path is one the program finished for that
    // row and that nobody has changed since: a regular file of this user,
    // not a link, with the recorded device, inode, size and time. A record
    // its file no longer matches (gone, replaced, changed) is dropped.
    static bool holds(const QString& path, const FileOwner& owner);
    // Drops the record of that path (its file was deleted or moved away).
    static void forget(const QString& path);
    // Drops the records of every file made for those rows, which left the
    // list: the files stay, the user's now. Rows without an identity are
    // passed over.
    static void forgetRows(const std::vector<FileOwner>& owners);

    // A new row identity; and whether a text is one (as a list file may
    // hold anything there).
    static QString newRowIdentity();
    static bool isRowIdentity(const QString& text);

    // Records kept at most: past it, records whose file no longer matches
    // go first, then the oldest, down to nine tenths of it. Such a file is
    // then only left alone by the commands, never lost.
    static constexpr int kMostRecords = 20000;
    static void setMostRecordsForTests(int most);
};

} // namespace vidlark

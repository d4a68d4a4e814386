#pragma once
// The program's own record of the files it finished for the list's rows:
// for each, its path, its mark (device and inode, size, modification and
// change time) and its bytes' digest (FileMark.h), and the row it was made
// for, in the list it belongs to, kept in a local database of the
// program's (LocalDatabases.h). A list file can be written by anyone, so a
// path in it proves nothing; a file is taken as one the program made for a
// row only while it is still the recorded file with the recorded bytes and
// the record names that very row of that very list. A change of the file's
// metadata alone (a hard link, its mode, an extended attribute) changes
// nothing of that. Once the row leaves the list, the record forgets its
// files: they are the user's from then on.

#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "vidlark/core/FileMark.h"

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
    // finished it. Its bytes are read first, and the loop runs meanwhile
    // (contentOf); `stillWanted`, when given, is asked after that, and false
    // leaves the file unrecorded (its row left the list meanwhile, say).
    // When the bytes cannot be read (the session ends), the file is recorded
    // by its mark alone while it is still as it was. False when it is no
    // such file, the owner has no identity, or the record could not be
    // written.
    static bool record(const QString& path, const FileOwner& owner, const std::function<bool()>& stillWanted = {});
    // The same for a file whose content is known (a copy of a file the
    // record vouched for): recorded at once, and only while the file is
    // still as that content says.
    static bool record(const QString& path, const FileOwner& owner, const FileContent& content);
    // The file at that absolute path is one the program finished for that
    // row, with the bytes it had then: a regular file of this user, not a
    // link, with the recorded device, inode and size, and its recorded
    // digest. When its times moved since, its bytes are read and the loop
    // runs meanwhile (contentOf); the same bytes refresh the record with the
    // new times. A record is dropped only when its file is another file,
    // of another size or with other bytes: one whose bytes could not be
    // told stays. The content vouched for, or none.
    static std::optional<FileContent> vouched(const QString& path, const FileOwner& owner);
    static bool holds(const QString& path, const FileOwner& owner) { return vouched(path, owner).has_value(); }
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

    // Records kept at most: past it, records whose file is gone or another
    // file go first, then the oldest, down to nine tenths of it. Such a file is
    // then only left alone by the commands, never lost.
    static constexpr int kMostRecords = 20000;
    static void setMostRecordsForTests(int most);
};

} // namespace vidlark

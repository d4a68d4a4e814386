#pragma once
// Opening a database file of the user's own (the settings store, the
// history, the tips) so that a damaged file, or one that another process
// holds, never makes the program look dead:
// - something at the path that is no regular file (a folder, a FIFO, a
//   device, a link to anything) is never opened or followed: a FIFO would
//   hold the reader for good, a link would make a file of the user's the
//   database. Like a file that is no database, it is moved aside under a
//   new name beside it (kept, never deleted; a link is moved, not what it
//   leads to) and a fresh database takes its place;
// - a database that another process holds beyond a brief wait when it is
//   first opened is left alone: neither read nor written during the run;
// - a path given up once is not tried again during the run.
// Each case leaves one notice for the program to tell the user.

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

namespace plat::data {

class SqliteConnection;

// How long opening waits for another process's transaction: a short write
// of another copy of the program passes, a database held for good is given
// up at once.
constexpr int kOpenWaitMs = 1500;

// What the user should be told about a database file.
struct DatabaseFileNotice {
    enum class Kind {
        // It was damaged (or no database): kept as `keptAs`; a fresh one is in use.
        MovedAside,
        // Another process holds it: not used during this run.
        InUse,
        // It cannot be used during this run.
        Unusable,
    };
    Kind kind = Kind::MovedAside;
    QString path;
    QString keptAs;
};

struct DatabaseFileOpening {
    // False: the database is not to be used during this run.
    bool opened = false;
    std::optional<DatabaseFileNotice> notice;
};

// How long an attempt waits for another process's transaction: briefly
// (kOpenWaitMs) the first time a path is opened in the run, where a
// database held for good must be found out at once; on later openings
// of a path opened before, as long as a change waits, since a busy
// moment then is another copy's short write.
enum class OpenWait { Brief, AsChanges };

// Opens the database at `path` through `attempt`, which opens the file,
// sets it up and gives the SQLite result (SQLITE_OK when it is ready),
// waiting as told. A damaged database is moved aside and `attempt` runs
// once more, on a fresh file. A path opened before in the run is not
// given up for being busy: only that opening fails, and nothing is told.
DatabaseFileOpening openDatabaseFile(const QString& path, const std::function<int(OpenWait)>& attempt);

// A local database through openDatabaseFile: opened for reading and
// writing (made when missing; a link at its name is never followed) and
// set up by `setUp`, one statement each
// (CREATE TABLE IF NOT EXISTS ...). Null when not to be used this run.
struct LocalDatabase {
    std::unique_ptr<SqliteConnection> connection;
    std::optional<DatabaseFileNotice> notice;
};
LocalDatabase openLocalDatabase(const QString& path, const QStringList& setUp);

} // namespace plat::data

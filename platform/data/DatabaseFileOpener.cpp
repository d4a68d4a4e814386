#include "platform/data/DatabaseFileOpener.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/KeptAside.h"

namespace plat::data {

namespace {

enum class Failure { None, Busy, Damaged, Other };

Failure failureOf(int sqliteResult)
{
    switch (sqliteResult & 0xFF) {
    case SQLITE_OK:
        return Failure::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Failure::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Failure::Damaged;
    default:
        return Failure::Other;
    }
}

// Moves what is at `path` aside (KeptAside.h) with its write-ahead log or
// rollback journal, which belong to it; the new name, empty when it could
// not be moved. The shared-memory index is only a cache of the log: it goes.
QString moveDatabaseAside(const QString& path)
{
    const QString keptAs = plat::moveAside(path);
    if (keptAs.isEmpty())
        return {};
    for (const char* companion : {"-wal", "-journal"})
        plat::renameWithoutReplacing(path + QLatin1String(companion), keptAs + QLatin1String(companion));
    ::unlink(QFile::encodeName(path + QStringLiteral("-shm")).constData());
    return keptAs;
}

std::mutex& openerMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The paths given up during this run, and those opened.
std::set<QString>& givenUp()
{
    static std::set<QString> paths;
    return paths;
}

std::set<QString>& openedBefore()
{
    static std::set<QString> paths;
    return paths;
}

} // namespace

DatabaseFileOpening openDatabaseFile(const QString& path, const std::function<int(OpenWait)>& attempt)
{
    return guard(DatabaseFileOpening(), [&] {
        std::lock_guard lock(openerMutex());
        if (givenUp().count(path))
            return DatabaseFileOpening();
        const bool reopening = openedBefore().count(path) > 0;
        const OpenWait wait = reopening ? OpenWait::AsChanges : OpenWait::Brief;
        // A folder, FIFO, device or link is never opened (a FIFO would hold
        // the reader for good, a link would make the user's file the database).
        Failure failure = plat::holdsNonRegularEntry(path) ? Failure::Damaged : failureOf(attempt(wait));
        QString keptAs;
        if (failure == Failure::Damaged) {
            // Tried again even when nothing was moved: another copy of the
            // program may have moved it first.
            keptAs = moveDatabaseAside(path);
            failure = plat::holdsNonRegularEntry(path) ? Failure::Damaged : failureOf(attempt(wait));
        }
        if (failure == Failure::None) {
            openedBefore().insert(path);
            DatabaseFileOpening opened{true, std::nullopt};
            if (!keptAs.isEmpty())
                opened.notice = DatabaseFileNotice{DatabaseFileNotice::Kind::MovedAside, path, keptAs};
            return opened;
        }
        if (failure == Failure::Busy && reopening)
            return DatabaseFileOpening();
        givenUp().insert(path);
        const auto kind = failure == Failure::Busy ? DatabaseFileNotice::Kind::InUse : DatabaseFileNotice::Kind::Unusable;
        return DatabaseFileOpening{false, DatabaseFileNotice{kind, path, QString()}};
    });
}

LocalDatabase openLocalDatabase(const QString& path, const QStringList& setUp)
{
    // The SQLite result of a failure, never SQLITE_OK.
    const auto failed = [](const plat::Error& error) { return error.number != SQLITE_OK ? error.number : SQLITE_ERROR; };
    LocalDatabase database;
    const DatabaseFileOpening opening = openDatabaseFile(path, [&](OpenWait wait) -> int {
        database.connection.reset();
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return SQLITE_CANTOPEN;
        SqliteOptions options;
        const int busyTimeout = options.busyTimeoutMilliseconds;
        if (wait == OpenWait::Brief)
            options.busyTimeoutMilliseconds = std::min(busyTimeout, kOpenWaitMs);
        auto opened = SqliteConnection::open(path, options);
        if (!opened)
            return failed(opened.error());
        std::unique_ptr<SqliteConnection> connection = std::move(opened).value();
        for (const QString& statement : setUp) {
            const auto done = connection->execute(statement);
            if (!done)
                return failed(done.error());
        }
        sqlite3_busy_timeout(connection->handle(), busyTimeout);
        database.connection = std::move(connection);
        return SQLITE_OK;
    });
    if (!opening.opened)
        database.connection.reset();
    database.notice = opening.notice;
    return database;
}

} // namespace plat::data

#include "platform/data/DatabaseFileOpener.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"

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

// Something is at the path that SQLite must not open: a folder, a FIFO, a
// socket or a device (a link counts as what it leads to).
bool holdsNoFile(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

// Moves what is at `path` (with its write-ahead log or rollback journal,
// which belong to it) to a name of its own beside it that nothing holds
// yet, without opening it; the new name, empty when it could not be moved.
// The shared-memory index is only a cache of the log: it goes.
QString moveAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(path);
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate = path + QStringLiteral(".danificado-") + stamp
                                  + (attempt > 1 ? QStringLiteral("-%1").arg(attempt) : QString());
        const QByteArray to = QFile::encodeName(candidate);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        for (const char* companion : {"-wal", "-journal"})
            ::renameat2(AT_FDCWD, (from + companion).constData(), AT_FDCWD, (to + companion).constData(), RENAME_NOREPLACE);
        ::unlink((from + "-shm").constData());
        return candidate;
    }
    return {};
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
        Failure failure = holdsNoFile(path) ? Failure::Damaged : failureOf(attempt(wait));
        QString keptAs;
        if (failure == Failure::Damaged) {
            // Tried again even when nothing was moved: another copy of the
            // program may have moved it first.
            keptAs = moveAside(path);
            failure = holdsNoFile(path) ? Failure::Damaged : failureOf(attempt(wait));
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

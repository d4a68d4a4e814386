#include "vidlark/core/FinishedFiles.h"

#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"
#include "vidlark/core/LocalDatabases.h"

namespace vidlark {

namespace {

int g_mostRecords = FinishedFiles::kMostRecords;

// What a record holds of a file besides its path.
struct FileMark {
    qint64 device = 0, inode = 0, size = 0, modifiedNs = 0;
    bool operator==(const FileMark&) const = default;
};

// The key of a path: absolute, "." and ".." taken as text.
QString key(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The mark of a regular file of this user at that path, the name itself
// (a link is none).
std::optional<FileMark> markOf(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat st {};
    if (bytes.isEmpty() || ::lstat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    // Device and inode are unsigned: kept bit for bit in SQLite's signed integers.
    return FileMark{static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                    static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

FileMark markIn(const plat::data::Recordset& set, int first)
{
    return {set.value(first).toLongLong(), set.value(first + 1).toLongLong(), set.value(first + 2).toLongLong(),
            set.value(first + 3).toLongLong()};
}

bool matches(const QString& path, const FileMark& recorded)
{
    const std::optional<FileMark> now = markOf(path);
    return now && *now == recorded;
}

qint64 countRecords(plat::data::SqliteConnection& db)
{
    auto counted = db.execute(QStringLiteral("SELECT COUNT(*) FROM FinishedFiles"));
    return counted && !counted.value()->eof() ? counted.value()->value(0).toLongLong() : 0;
}

// Past the bound: the records whose file no longer matches go, then the
// oldest, down to nine tenths of it, in one transaction.
void prune(plat::data::SqliteConnection& db)
{
    const qint64 most = g_mostRecords;
    if (countRecords(db) <= most)
        return;
    auto all = db.execute(QStringLiteral("SELECT Id, Path, Device, Inode, Size, ModifiedNs FROM FinishedFiles ORDER BY Id"));
    if (!all)
        return;
    plat::data::Recordset& set = *all.value();
    std::vector<qint64> stale, current;
    for (; !set.eof(); set.moveNext())
        (matches(set.value(1).toString(), markIn(set, 2)) ? current : stale).push_back(set.value(0).toLongLong());
    const qint64 keep = most - most / 10;
    for (size_t i = 0; static_cast<qint64>(current.size() - i) > keep; ++i)
        stale.push_back(current[i]);
    if (!db.execute(QStringLiteral("BEGIN")))
        return;
    for (const qint64 id : stale)
        db.execute(QStringLiteral("DELETE FROM FinishedFiles WHERE Id = ?"), {id});
    if (!db.execute(QStringLiteral("COMMIT")))
        db.execute(QStringLiteral("ROLLBACK"));
}

} // namespace

bool FinishedFiles::record(const QString& path)
{
    return plat::guard(false, [&] {
        const QString at = key(path);
        const std::optional<FileMark> mark = markOf(at);
        plat::data::SqliteConnection* db = mark ? ConexaoArquivosConcluidos() : nullptr;
        if (!db)
            return false;
        // A later file at the same path replaces the record, as the newest.
        const bool written = bool(db->execute(QStringLiteral("INSERT OR REPLACE INTO FinishedFiles (Path, Device, Inode, Size, ModifiedNs) "
                                                             "VALUES (?, ?, ?, ?, ?)"),
                                              {at, mark->device, mark->inode, mark->size, mark->modifiedNs}));
        if (written)
            prune(*db);
        return written;
    });
}

bool FinishedFiles::holds(const QString& path)
{
    return plat::guard(false, [&] {
        const QString at = key(path);
        // No such file: nothing to ask (a record of a file gone goes when the records are pruned).
        const std::optional<FileMark> now = markOf(at);
        plat::data::SqliteConnection* db = now ? ConexaoArquivosConcluidos() : nullptr;
        if (!db)
            return false;
        auto found = db->execute(QStringLiteral("SELECT Device, Inode, Size, ModifiedNs FROM FinishedFiles WHERE Path = ?"), {at});
        if (!found || found.value()->eof())
            return false;
        if (markIn(*found.value(), 0) == *now)
            return true;
        forget(at);
        return false;
    });
}

void FinishedFiles::forget(const QString& path)
{
    plat::guard(false, [&] {
        const QString at = key(path);
        plat::data::SqliteConnection* db = ConexaoArquivosConcluidos();
        return !at.isEmpty() && db && db->execute(QStringLiteral("DELETE FROM FinishedFiles WHERE Path = ?"), {at});
    });
}

void FinishedFiles::setMostRecordsForTests(int most)
{
    g_mostRecords = most > 0 ? most : kMostRecords;
}

} // namespace vidlark

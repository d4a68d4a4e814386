#include "vidlark/core/FinishedFiles.h"

#include <optional>
#include <vector>

#include <QRandomGenerator>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"
#include "vidlark/core/FileMark.h"
#include "vidlark/core/LocalDatabases.h"

namespace vidlark {

namespace {

int g_mostRecords = FinishedFiles::kMostRecords;

// A row identity: 64 random bits in hexadecimal.
constexpr qsizetype kIdentityLength = 16;

// The columns a record's mark is read from, in this order.
const QString kMarkColumnNames = QStringLiteral("Device, Inode, Size, ModifiedNs, ChangedNs");
constexpr int kMarkColumns = 5;

// A record's mark, and whether it holds the change time (one kept before
// records held it does not).
struct RecordedMark {
    FileMark mark;
    bool changeTime = false;
};

RecordedMark markIn(const plat::data::Recordset& set, int first)
{
    const QVariant changed = set.value(first + 4);
    return {{set.value(first).toLongLong(), set.value(first + 1).toLongLong(), set.value(first + 2).toLongLong(),
             set.value(first + 3).toLongLong(), changed.isNull() ? 0 : changed.toLongLong()},
            !changed.isNull()};
}

bool matches(const FileMark& now, const RecordedMark& recorded)
{
    FileMark compared = now;
    if (!recorded.changeTime)
        compared.changedNs = 0;
    return compared == recorded.mark;
}

bool matches(const QString& path, const RecordedMark& recorded)
{
    const std::optional<FileMark> now = markOf(path);
    return now && matches(*now, recorded);
}

qint64 countRecords(plat::data::SqliteConnection& db)
{
    auto counted = db.execute(QStringLiteral("SELECT COUNT(*) FROM RowFiles"));
    return counted && !counted.value()->eof() ? counted.value()->value(0).toLongLong() : 0;
}

// Runs the statement once for each set of values, in one transaction.
void inOneTransaction(plat::data::SqliteConnection& db, const QString& statement, const std::vector<QVariantList>& values)
{
    if (values.empty() || !db.execute(QStringLiteral("BEGIN")))
        return;
    for (const QVariantList& v : values)
        db.execute(statement, v);
    if (!db.execute(QStringLiteral("COMMIT")))
        db.execute(QStringLiteral("ROLLBACK"));
}

// Past the bound: the records whose file no longer matches go, then the
// oldest, down to nine tenths of it, in one transaction.
void prune(plat::data::SqliteConnection& db)
{
    const qint64 most = g_mostRecords;
    if (countRecords(db) <= most)
        return;
    auto all = db.execute(QStringLiteral("SELECT Id, Path, %1 FROM RowFiles ORDER BY Id").arg(kMarkColumnNames));
    if (!all)
        return;
    plat::data::Recordset& set = *all.value();
    std::vector<qint64> stale, current;
    for (; !set.eof(); set.moveNext())
        (matches(set.value(1).toString(), markIn(set, 2)) ? current : stale).push_back(set.value(0).toLongLong());
    const qint64 keep = most - most / 10;
    for (size_t i = 0; static_cast<qint64>(current.size() - i) > keep; ++i)
        stale.push_back(current[i]);
    std::vector<QVariantList> ids;
    for (const qint64 id : stale)
        ids.push_back({id});
    inOneTransaction(db, QStringLiteral("DELETE FROM RowFiles WHERE Id = ?"), ids);
}

} // namespace

bool FinishedFiles::record(const QString& path, const FileOwner& owner)
{
    return plat::guard(false, [&] {
        const QString at = recordKey(path);
        const std::optional<FileMark> mark = isRowIdentity(owner.identity) ? markOf(at) : std::nullopt;
        plat::data::SqliteConnection* db = mark ? ConexaoArquivosConcluidos() : nullptr;
        if (!db)
            return false;
        // A later file at the same path replaces the record, as the newest.
        const bool written = bool(db->execute(QStringLiteral("INSERT OR REPLACE INTO RowFiles (Path, %1, Address, RowId, List) "
                                                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                                  .arg(kMarkColumnNames),
                                              {at, mark->device, mark->inode, mark->size, mark->modifiedNs, mark->changedNs, owner.address,
                                               owner.identity, owner.list}));
        if (written)
            prune(*db);
        return written;
    });
}

bool FinishedFiles::holds(const QString& path, const FileOwner& owner)
{
    return plat::guard(false, [&] {
        const QString at = recordKey(path);
        // No such file, or a row that owns nothing: nothing to ask (a record
        // of a file gone goes when the records are pruned).
        const std::optional<FileMark> now = isRowIdentity(owner.identity) ? markOf(at) : std::nullopt;
        plat::data::SqliteConnection* db = now ? ConexaoArquivosConcluidos() : nullptr;
        if (!db)
            return false;
        auto found = db->execute(QStringLiteral("SELECT %1, Address, RowId, List FROM RowFiles WHERE Path = ?").arg(kMarkColumnNames), {at});
        if (!found || found.value()->eof())
            return false;
        const plat::data::Recordset& set = *found.value();
        if (!matches(*now, markIn(set, 0))) {
            forget(at);
            return false;
        }
        return FileOwner{set.value(kMarkColumns).toString(), set.value(kMarkColumns + 1).toString(), set.value(kMarkColumns + 2).toString()}
               == owner;
    });
}

void FinishedFiles::forget(const QString& path)
{
    plat::guard(false, [&] {
        const QString at = recordKey(path);
        plat::data::SqliteConnection* db = ConexaoArquivosConcluidos();
        return !at.isEmpty() && db && db->execute(QStringLiteral("DELETE FROM RowFiles WHERE Path = ?"), {at});
    });
}

void FinishedFiles::forgetRows(const std::vector<FileOwner>& owners)
{
    plat::guard(false, [&] {
        std::vector<QVariantList> rows;
        for (const FileOwner& owner : owners)
            if (isRowIdentity(owner.identity))
                rows.push_back({owner.identity, owner.address, owner.list});
        plat::data::SqliteConnection* db = rows.empty() ? nullptr : ConexaoArquivosConcluidos();
        if (db)
            inOneTransaction(*db, QStringLiteral("DELETE FROM RowFiles WHERE RowId = ? AND Address = ? AND List = ?"), rows);
        return true;
    });
}

QString FinishedFiles::newRowIdentity()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), kIdentityLength, 16, QLatin1Char('0'));
}

bool FinishedFiles::isRowIdentity(const QString& text)
{
    if (text.size() != kIdentityLength)
        return false;
    for (const QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    return true;
}

void FinishedFiles::setMostRecordsForTests(int most)
{
    g_mostRecords = most > 0 ? most : kMostRecords;
}

} // namespace vidlark

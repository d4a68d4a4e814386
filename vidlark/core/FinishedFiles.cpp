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

// A record as kept.
struct Record {
    qint64 id = 0;
    // An empty digest: a record kept before records held one, or made when
    // the bytes could not be read; its mark alone stands for the file.
    FileContent content;
    // The mark holds the change time (one kept before records held it does not).
    bool changeTime = false;
    FileOwner owner;
};

const QString kRecordColumns = QStringLiteral("Id, Device, Inode, Size, ModifiedNs, ChangedNs, Digest, Address, RowId, List");

Record recordIn(const plat::data::Recordset& set)
{
    const QVariant changed = set.value(5);
    return {set.value(0).toLongLong(),
            {{set.value(1).toLongLong(), set.value(2).toLongLong(), set.value(3).toLongLong(), set.value(4).toLongLong(),
              changed.isNull() ? 0 : changed.toLongLong()},
             set.value(6).toByteArray()},
            !changed.isNull(),
            {set.value(7).toString(), set.value(8).toString(), set.value(9).toString()}};
}

// The record of that path (a record key), read now.
std::optional<Record> recordAt(const QString& at)
{
    plat::data::SqliteConnection* db = ConexaoArquivosConcluidos();
    if (!db)
        return std::nullopt;
    auto found = db->execute(QStringLiteral("SELECT %1 FROM RowFiles WHERE Path = ?").arg(kRecordColumns), {at});
    if (!found || found.value()->eof())
        return std::nullopt;
    return recordIn(*found.value());
}

// Not that file any more, whatever its bytes: gone, another file, or another size.
bool anotherFile(const std::optional<FileMark>& now, const FileMark& recorded)
{
    return !now || !now->sameFile(recorded) || now->size != recorded.size;
}

// A record without a digest: its file, while it still matches the whole
// mark kept (without the change time when none was kept), is read now and
// vouched for by its bytes from then on. A mark that moved cannot tell
// metadata from bytes: the file is not vouched for, and the record stays.
ContentCompared firstDigest(const QString& at, const Record& r)
{
    const std::optional<FileMark> now = markOf(at);
    if (!now)
        return {};
    if (anotherFile(now, r.content.mark))
        return {SameContent::Other, {}};
    FileMark compared = *now;
    if (!r.changeTime)
        compared.changedNs = 0;
    if (compared != r.content.mark)
        return {};
    const std::optional<FileContent> read = contentOf(at);
    if (!read || read->mark != *now)
        return {};
    return {SameContent::Same, *read};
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

// Past the bound: the records whose file is surely not theirs any more
// (gone, another file, another size) go, then the oldest, down to nine
// tenths of it, in one transaction. No file is read for it.
void prune(plat::data::SqliteConnection& db)
{
    const qint64 most = g_mostRecords;
    if (countRecords(db) <= most)
        return;
    auto all = db.execute(QStringLiteral("SELECT Id, Path, Device, Inode, Size FROM RowFiles ORDER BY Id"));
    if (!all)
        return;
    plat::data::Recordset& set = *all.value();
    std::vector<qint64> stale, current;
    for (; !set.eof(); set.moveNext()) {
        const FileMark recorded{set.value(2).toLongLong(), set.value(3).toLongLong(), set.value(4).toLongLong()};
        (anotherFile(markOf(set.value(1).toString()), recorded) ? stale : current).push_back(set.value(0).toLongLong());
    }
    const qint64 keep = most - most / 10;
    for (size_t i = 0; static_cast<qint64>(current.size() - i) > keep; ++i)
        stale.push_back(current[i]);
    std::vector<QVariantList> ids;
    for (const qint64 id : stale)
        ids.push_back({id});
    inOneTransaction(db, QStringLiteral("DELETE FROM RowFiles WHERE Id = ?"), ids);
}

QVariant digestValue(const QByteArray& digest)
{
    return digest.isEmpty() ? QVariant() : QVariant(digest);
}

} // namespace

bool FinishedFiles::record(const QString& path, const FileOwner& owner, const std::function<bool()>& stillWanted)
{
    return plat::guard(false, [&] {
        const QString at = recordKey(path);
        // The file as the program left it.
        const std::optional<FileMark> left = isRowIdentity(owner.identity) ? markOf(at) : std::nullopt;
        if (!left)
            return false;
        const std::optional<FileContent> read = contentOf(at);
        if (stillWanted && !stillWanted())
            return false;
        // Unread, it is recorded by its mark while that is still the one it was left with.
        return record(at, owner, read ? *read : FileContent{*left, {}});
    });
}

bool FinishedFiles::record(const QString& path, const FileOwner& owner, const FileContent& content)
{
    return plat::guard(false, [&] {
        const QString at = recordKey(path);
        const std::optional<FileMark> now = isRowIdentity(owner.identity) ? markOf(at) : std::nullopt;
        plat::data::SqliteConnection* db = now && *now == content.mark ? ConexaoArquivosConcluidos() : nullptr;
        if (!db)
            return false;
        const FileMark& m = content.mark;
        // A later file at the same path replaces the record, as the newest.
        const bool written = bool(db->execute(QStringLiteral("INSERT OR REPLACE INTO RowFiles (Path, Device, Inode, Size, ModifiedNs, ChangedNs, "
                                                             "Digest, Address, RowId, List) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                              {at, m.device, m.inode, m.size, m.modifiedNs, m.changedNs, digestValue(content.digest),
                                               owner.address, owner.identity, owner.list}));
        if (written)
            prune(*db);
        return written;
    });
}

std::optional<FileContent> FinishedFiles::vouched(const QString& path, const FileOwner& owner)
{
    return plat::guard(std::optional<FileContent>(), [&]() -> std::optional<FileContent> {
        const QString at = recordKey(path);
        // No such file, or a row that owns nothing: nothing to ask (a record
        // of a file gone goes when the records are pruned).
        if (!isRowIdentity(owner.identity) || !markOf(at))
            return std::nullopt;
        const std::optional<Record> found = recordAt(at);
        if (!found || found->owner != owner)
            return std::nullopt;
        const ContentCompared compared =
            found->content.digest.isEmpty() ? firstDigest(at, *found) : compareContent(at, found->content);
        if (compared.same == SameContent::Unknown)
            return std::nullopt;
        // The bytes' reading let the loop run: the record is acted on only
        // while it is still the one judged (not forgotten, nor replaced).
        const std::optional<Record> now = recordAt(at);
        if (!now || now->owner != found->owner || now->content.digest != found->content.digest)
            return std::nullopt;
        plat::data::SqliteConnection* db = ConexaoArquivosConcluidos();
        if (!db)
            return std::nullopt;
        if (compared.same == SameContent::Other) {
            db->execute(QStringLiteral("DELETE FROM RowFiles WHERE Id = ?"), {now->id});
            return std::nullopt;
        }
        // The same bytes: the record takes the file's times as they are now.
        if (compared.now != now->content || !now->changeTime) {
            const FileMark& m = compared.now.mark;
            db->execute(QStringLiteral("UPDATE RowFiles SET ModifiedNs = ?, ChangedNs = ?, Digest = ? WHERE Id = ?"),
                        {m.modifiedNs, m.changedNs, digestValue(compared.now.digest), now->id});
        }
        return compared.now;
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

#include "vidlark/core/PartialFilesRecord.h"

#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/data/SqliteConnection.h"
#include "platform/runtime/Errors.h"
#include "platform/runtime/FileMark.h"
#include "platform/runtime/Options.h"
#include "platform/runtime/PartialFiles.h"
#include "vidlark/core/LocalDatabases.h"

namespace vidlark {

namespace {

// The thread that loads the program: its interface thread.
const std::thread::id g_interfaceThread = std::this_thread::get_id();

// The record's connection serves the interface thread alone.
plat::data::SqliteConnection* connection()
{
    return std::this_thread::get_id() == g_interfaceThread ? ConexaoArquivosConcluidos() : nullptr;
}

// When the file at the path was made (its birth time, in nanoseconds),
// read without following a link; none where the file system keeps none.
// A test seam: VIDLARK_BIRTH_TIME=off reads none anywhere, as on such a
// file system.
std::optional<qint64> bornNs(const QByteArray& path)
{
    if (!plat::optionFlag(QStringLiteral("VIDLARK_BIRTH_TIME"), true))
        return std::nullopt;
    struct statx st {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BTIME, &st) != 0 || !(st.stx_mask & STATX_BTIME))
        return std::nullopt;
    return static_cast<qint64>(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec;
}

// The path as the record keeps it: its bytes, as told; none for a relative
// one, which names another file once the folder the process is in changes.
QByteArray recordedPath(const char* path)
{
    return path && path[0] == '/' ? QByteArray(path) : QByteArray();
}

// A recorded path's bytes: a BLOB; text in the records of earlier
// versions, which kept the path as text.
QByteArray pathBytes(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QFile::encodeName(value.toString());
}

// What the record may remove: a name of the partial files' own shape (no
// name a user gives a file), a regular file of this user, not a link, and
// then either an empty one (removing it loses nothing; the record is told
// of a path before the file is made there, so a run killed in between left
// one) or the very file the record made: the recorded device, inode and
// birth time. Where no birth time was recorded (the file system keeps
// none, or the file was not made yet) the inode alone proves nothing, as
// a file made anew at the name may get the freed inode back: such a file
// stays.
bool removable(const QByteArray& path, const plat::FileMark& recorded, qint64 recordedBornNs)
{
    if (!path.startsWith('/') || !plat::isPartialFileName(path.mid(path.lastIndexOf('/') + 1)))
        return false;
    const std::optional<plat::FileMark> now = plat::markOf(path);
    if (!now)
        return false;
    if (now->size == 0)
        return true;
    if (!now->sameFile(recorded) || recordedBornNs == 0)
        return false;
    const std::optional<qint64> born = bornNs(path);
    return born && *born == recordedBornNs;
}

// Records the path with the file's mark, or with none (0) before the file is made.
bool record(const QByteArray& at, const plat::FileMark& mark, qint64 born)
{
    plat::data::SqliteConnection* db = at.isEmpty() ? nullptr : connection();
    return db && db->execute(QStringLiteral("INSERT OR REPLACE INTO PartialFileMarks (Path, Device, Inode, BornNs) VALUES (?, ?, ?, ?)"),
                             {at, mark.device, mark.inode, born});
}

} // namespace

int PartialFilesRecord::start()
{
    const int removed = plat::guard(0, [] {
        plat::data::SqliteConnection* db = connection();
        if (!db)
            return 0;
        auto all = db->execute(QStringLiteral("SELECT Path, Device, Inode, BornNs FROM PartialFileMarks"));
        if (!all)
            return 0;
        int count = 0;
        for (plat::data::Recordset& set = *all.value(); !set.eof(); set.moveNext()) {
            const QByteArray path = pathBytes(set.value(0));
            if (removable(path, {set.value(1).toLongLong(), set.value(2).toLongLong()}, set.value(3).toLongLong())
                && ::unlink(path.constData()) == 0)
                ++count;
        }
        db->execute(QStringLiteral("DELETE FROM PartialFileMarks"));
        return count;
    });
    plat::setPartialFileJournal({&PartialFilesRecord::making, &PartialFilesRecord::made, &PartialFilesRecord::done});
    return removed;
}

void PartialFilesRecord::making(const char* path)
{
    plat::guard(false, [&] { return record(recordedPath(path), {}, 0); });
}

void PartialFilesRecord::made(const char* path)
{
    plat::guard(false, [&] {
        const QByteArray at = recordedPath(path);
        const std::optional<plat::FileMark> mark = at.isEmpty() ? std::nullopt : plat::markOf(at);
        return mark && record(at, *mark, bornNs(at).value_or(0));
    });
}

void PartialFilesRecord::done(const char* path)
{
    plat::guard(false, [&] {
        const QByteArray at = recordedPath(path);
        plat::data::SqliteConnection* db = at.isEmpty() ? nullptr : connection();
        return db && db->execute(QStringLiteral("DELETE FROM PartialFileMarks WHERE Path = ?"), {at});
    });
}

} // namespace vidlark

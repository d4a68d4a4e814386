#include "vidlark/core/PartialFilesRecord.h"

#include <optional>
#include <thread>

#include <unistd.h>

#include <QFile>

#include "platform/data/SqliteConnection.h"
#include "platform/net/PartialFiles.h"
#include "platform/runtime/Errors.h"
#include "vidlark/core/FileMark.h"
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

} // namespace

int PartialFilesRecord::start()
{
    const int removed = plat::guard(0, [] {
        plat::data::SqliteConnection* db = connection();
        if (!db)
            return 0;
        auto all = db->execute(QStringLiteral("SELECT Path, Device, Inode FROM PartialFiles"));
        if (!all)
            return 0;
        int count = 0;
        for (plat::data::Recordset& set = *all.value(); !set.eof(); set.moveNext()) {
            const QString path = set.value(0).toString();
            const std::optional<FileMark> now = markOf(path);
            if (now && now->sameFile({set.value(1).toLongLong(), set.value(2).toLongLong()})
                && ::unlink(QFile::encodeName(path).constData()) == 0)
                ++count;
        }
        db->execute(QStringLiteral("DELETE FROM PartialFiles"));
        return count;
    });
    plat::setPartialFileJournal({&PartialFilesRecord::made, &PartialFilesRecord::done});
    return removed;
}

void PartialFilesRecord::made(const char* path)
{
    plat::guard(false, [&] {
        const QString at = recordKey(QFile::decodeName(path));
        const std::optional<FileMark> mark = markOf(at);
        plat::data::SqliteConnection* db = mark ? connection() : nullptr;
        return db && db->execute(QStringLiteral("INSERT OR REPLACE INTO PartialFiles (Path, Device, Inode) VALUES (?, ?, ?)"),
                                 {at, mark->device, mark->inode});
    });
}

void PartialFilesRecord::done(const char* path)
{
    plat::guard(false, [&] {
        const QString at = recordKey(QFile::decodeName(path));
        plat::data::SqliteConnection* db = at.isEmpty() ? nullptr : connection();
        return db && db->execute(QStringLiteral("DELETE FROM PartialFiles WHERE Path = ?"), {at});
    });
}

} // namespace vidlark

// The record of the files the program finished, on a real SQLite file:
// which files it vouches for (by their bytes, whatever befell their
// metadata) and to which row of which list, what it forgets, how many
// records it keeps, and how it reads the records of an older program.
#include "vidlark/core/FinishedFiles.h"

#include <functional>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CoreFixture.h"
#include "platform/data/SqliteConnection.h"
#include "platform/win/EndSignals.h"
#include "vidlark/core/FileMark.h"
#include "vidlark/core/LocalDatabases.h"

using vidlark::FileOwner;
using vidlark::FinishedFiles;

namespace {

const FileOwner kMadeFor{QStringLiteral("http://vimeo.com/1"), QStringLiteral("0123456789abcdef")};

class FinishedFilesTest : public coretest::CoreTest {
protected:
    void TearDown() override
    {
        FinishedFiles::setMostRecordsForTests(0);
        CoreTest::TearDown();
    }

    static qint64 records()
    {
        auto rs = vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("SELECT COUNT(*) FROM RowFiles"));
        return rs && !rs.value()->eof() ? rs.value()->value(0).toLongLong() : -1;
    }
    // A byte of the file rewritten in place, its size and both times put
    // back, as a tag editor that keeps the file's time does.
    static void rewrittenInPlace(const QString& file)
    {
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write("X");
        f.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    }
    // The record as an older program left it: its table, and one record.
    static bool olderRecord(const QString& table, const QString& record, const QVariantList& values)
    {
        QDir().mkpath(QFileInfo(vidlark::caminhoBancoArquivos()).absolutePath());
        auto old = plat::data::SqliteConnection::open(vidlark::caminhoBancoArquivos());
        return old && old.value()->execute(table) && old.value()->execute(record, values);
    }
};

TEST_F(FinishedFilesTest, OnlyAFileAsTheProgramLeftItIsVouchedFor)
{
    const QString recorded = home.filePath(QStringLiteral("Videos/Clipe.mp4"));
    struct Case {
        const char* name;
        std::function<void()> change; // done to the recorded file
        QString asked;                // the path asked about
        bool holds;
        bool dropped; // the record is gone afterwards
    };
    const Case cases[] = {
        {"as it was left", [] {}, recorded, true, false},
        {"the same file by \".\" and \"..\" steps", [] {}, home.filePath(QStringLiteral("Videos/x/../Clipe.mp4")), true, false},
        {"a relative path", [] {}, QStringLiteral("Videos/Clipe.mp4"), false, false},
        {"another file never recorded", [this] { writeInHome(QStringLiteral("Videos/Outro.mp4")); }, home.filePath(QStringLiteral("Videos/Outro.mp4")),
         false, false},
        // Its times and mode, not its bytes.
        {"its times set",
         [&] {
             const utimbuf times{1000000000, 1000000000};
             ::utime(QFile::encodeName(recorded).constData(), &times);
         },
         recorded, true, false},
        {"its mode changed", [&] { ::chmod(QFile::encodeName(recorded).constData(), 0600); }, recorded, true, false},
        {"written anew", [this] { writeInHome(QStringLiteral("Videos/Clipe.mp4"), "outro conteúdo"); }, recorded, false, true},
        {"rewritten in place, its size and time put back", [&] { rewrittenInPlace(recorded); }, recorded, false, true},
        // Made while the recorded one still exists: another inode, the rest alike.
        {"another file of the same bytes put in its place",
         [&] {
             const QString made = writeInHome(QStringLiteral("Videos/novo.tmp"));
             ::rename(QFile::encodeName(made).constData(), QFile::encodeName(recorded).constData());
         },
         recorded, false, true},
        {"a link to the file in its place",
         [&] {
             QFile::rename(recorded, recorded + QStringLiteral(".x"));
             QFile::link(recorded + QStringLiteral(".x"), recorded);
         },
         recorded, false, false},
        {"gone", [&] { QFile::remove(recorded); }, recorded, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(recorded);
        QFile::remove(recorded + QStringLiteral(".x"));
        writeInHome(QStringLiteral("Videos/Clipe.mp4"));
        ASSERT_TRUE(FinishedFiles::record(recorded, kMadeFor));
        c.change();
        EXPECT_EQ(FinishedFiles::holds(c.asked, kMadeFor), c.holds);
        EXPECT_EQ(records(), c.dropped ? 0 : 1);
        // Asked again, as it is now.
        EXPECT_EQ(FinishedFiles::holds(c.asked, kMadeFor), c.holds);
        FinishedFiles::forget(recorded);
        EXPECT_EQ(records(), 0);
    }
    EXPECT_FALSE(FinishedFiles::record(home.filePath(QStringLiteral("nada.mp4")), kMadeFor)) << "no file, no record";
    EXPECT_FALSE(FinishedFiles::record(home.path(), kMadeFor)) << "a folder is no finished file";
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(QFileInfo(vidlark::caminhoBancoArquivos()).isFile());
}

TEST_F(FinishedFilesTest, AFileIsVouchedForToTheRowThatMadeItUntilTheRowLeavesTheList)
{
    const QString file = writeInHome(QStringLiteral("Videos/Casamento.flv"));
    const FileOwner other{QStringLiteral("http://vimeo.com/999"), QStringLiteral("fedcba9876543210")};
    // The same row in a copy of its list, opened as the program's list.
    const FileOwner inACopy{kMadeFor.address, kMadeFor.identity, QStringLiteral("/home/usuario/copia.Tb")};
    ASSERT_TRUE(FinishedFiles::record(file, kMadeFor));
    struct Asked {
        const char* name;
        FileOwner owner;
        bool holds;
    };
    const Asked asked[] = {
        {"the row that made it", kMadeFor, true},
        {"another row", other, false},
        {"its identity under another address", {other.address, kMadeFor.identity}, false},
        {"its address under another identity", {kMadeFor.address, other.identity}, false},
        {"its address and no identity", {kMadeFor.address, QString()}, false},
        {"an identity in capitals", {kMadeFor.address, kMadeFor.identity.toUpper()}, false},
        {"its address and identity in another list", inACopy, false},
    };
    for (const Asked& a : asked)
        EXPECT_EQ(FinishedFiles::holds(file, a.owner), a.holds) << a.name;
    EXPECT_FALSE(FinishedFiles::record(file, {kMadeFor.address, QStringLiteral("x")})) << "a row without an identity owns nothing";

    // Other rows leaving the list change nothing; its own row leaving
    // leaves the file to the user.
    FinishedFiles::forgetRows({other, {other.address, kMadeFor.identity}, {kMadeFor.address, QString()}, inACopy});
    EXPECT_TRUE(FinishedFiles::holds(file, kMadeFor));
    FinishedFiles::forgetRows({other, kMadeFor});
    EXPECT_FALSE(FinishedFiles::holds(file, kMadeFor));
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(FinishedFilesTest, RecordsOfAnOlderRecordNamingNoRowVouchForNothing)
{
    const QString file = writeInHome(QStringLiteral("Videos/Casamento.flv"));
    const std::optional<vidlark::FileMark> mark = vidlark::markOf(file);
    ASSERT_TRUE(mark);
    // Files without their rows.
    ASSERT_TRUE(olderRecord(QStringLiteral("CREATE TABLE FinishedFiles (Id INTEGER PRIMARY KEY, Path TEXT NOT NULL UNIQUE, "
                                           "Device INTEGER NOT NULL, Inode INTEGER NOT NULL, Size INTEGER NOT NULL, ModifiedNs INTEGER NOT NULL)"),
                            QStringLiteral("INSERT INTO FinishedFiles (Path, Device, Inode, Size, ModifiedNs) VALUES (?, ?, ?, ?, ?)"),
                            {file, mark->device, mark->inode, mark->size, mark->modifiedNs}));
    EXPECT_FALSE(FinishedFiles::holds(file, kMadeFor));
    EXPECT_FALSE(FinishedFiles::holds(file, {kMadeFor.address, QString()}));
    EXPECT_EQ(records(), 0);
    EXPECT_TRUE(QFile::exists(file));
}

// Records kept before they named their row's list are the default list's.
TEST_F(FinishedFilesTest, RecordsOfAnOlderRecordWithoutListsAreTheDefaultLists)
{
    const QString file = writeInHome(QStringLiteral("Videos/Festa.flv"));
    const std::optional<vidlark::FileMark> mark = vidlark::markOf(file);
    ASSERT_TRUE(mark);
    // Files with their rows, without their lists.
    ASSERT_TRUE(olderRecord(QStringLiteral("CREATE TABLE RowFiles (Id INTEGER PRIMARY KEY, Path TEXT NOT NULL UNIQUE, Device INTEGER NOT NULL, "
                                           "Inode INTEGER NOT NULL, Size INTEGER NOT NULL, ModifiedNs INTEGER NOT NULL, Address TEXT NOT NULL, "
                                           "RowId TEXT NOT NULL)"),
                            QStringLiteral("INSERT INTO RowFiles (Path, Device, Inode, Size, ModifiedNs, Address, RowId) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                            {file, mark->device, mark->inode, mark->size, mark->modifiedNs, kMadeFor.address, kMadeFor.identity}));
    EXPECT_FALSE(FinishedFiles::holds(file, {kMadeFor.address, kMadeFor.identity, QStringLiteral("/home/usuario/copia.Tb")}));
    EXPECT_TRUE(FinishedFiles::holds(file, kMadeFor));
    // New records go beside it.
    const QString other = writeInHome(QStringLiteral("Videos/Outro.flv"));
    ASSERT_TRUE(FinishedFiles::record(other, kMadeFor));
    EXPECT_EQ(records(), 2);
}

// A record without the digest of its file's bytes: one an older program
// kept, or one made as the session ended, before they could be read. Its
// file is vouched for while its mark is still the one kept, and its bytes
// are read then; from then on a change of its metadata alone changes
// nothing. One whose mark moved first cannot be told from a changed file:
// it is not vouched for, and stays.
TEST_F(FinishedFilesTest, ARecordWithoutTheBytesDigestTakesItWhileItsMarkStillMatches)
{
    const auto chmod = [](const QString& file) { return ::chmod(QFile::encodeName(file).constData(), 0600) == 0; };
    const QString older = writeInHome(QStringLiteral("Videos/Antigo.flv"));
    const QString moved = writeInHome(QStringLiteral("Videos/Mexido.flv"));
    QDir().mkpath(QFileInfo(vidlark::caminhoBancoArquivos()).absolutePath());
    {
        auto db = plat::data::SqliteConnection::open(vidlark::caminhoBancoArquivos());
        ASSERT_TRUE(db);
        ASSERT_TRUE(db.value()->execute(QStringLiteral(
            "CREATE TABLE RowFiles (Id INTEGER PRIMARY KEY, Path TEXT NOT NULL UNIQUE, Device INTEGER NOT NULL, Inode INTEGER NOT NULL, "
            "Size INTEGER NOT NULL, ModifiedNs INTEGER NOT NULL, Address TEXT NOT NULL, RowId TEXT NOT NULL, List TEXT NOT NULL DEFAULT '', "
            "ChangedNs INTEGER)")));
        for (const QString& file : {older, moved}) {
            const std::optional<vidlark::FileMark> m = vidlark::markOf(file);
            ASSERT_TRUE(m);
            ASSERT_TRUE(db.value()->execute(
                QStringLiteral("INSERT INTO RowFiles (Path, Device, Inode, Size, ModifiedNs, ChangedNs, Address, RowId) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {file, m->device, m->inode, m->size, m->modifiedNs, m->changedNs, kMadeFor.address, kMadeFor.identity}));
        }
    }
    ASSERT_TRUE(chmod(moved));
    EXPECT_FALSE(FinishedFiles::holds(moved, kMadeFor));
    EXPECT_TRUE(FinishedFiles::holds(older, kMadeFor));
    EXPECT_EQ(records(), 2);
    ASSERT_TRUE(chmod(older));
    EXPECT_TRUE(FinishedFiles::holds(older, kMadeFor));

    // Recorded as the session ends: by its mark alone, read at its next look.
    const QString late = writeInHome(QStringLiteral("Videos/Tarde.flv"));
    plat::endSession();
    const bool recorded = FinishedFiles::record(late, kMadeFor);
    plat::detail::resetSessionEndForTesting();
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(FinishedFiles::holds(late, kMadeFor));
    ASSERT_TRUE(chmod(late));
    EXPECT_TRUE(FinishedFiles::holds(late, kMadeFor));
    // Its bytes changed, their size and times put back: found.
    rewrittenInPlace(late);
    EXPECT_FALSE(FinishedFiles::holds(late, kMadeFor));
    EXPECT_EQ(records(), 2);
}

TEST_F(FinishedFilesTest, RecordsPastTheBoundGoStaleFirstThenOldest)
{
    FinishedFiles::setMostRecordsForTests(10);
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        files << writeInHome(QStringLiteral("Videos/%1.mp4").arg(i));
        ASSERT_TRUE(FinishedFiles::record(files.last(), kMadeFor));
    }
    EXPECT_EQ(records(), 10);
    // Three files gone: their records make the room.
    for (int i : {2, 5, 7})
        QFile::remove(files[i]);
    files << writeInHome(QStringLiteral("Videos/10.mp4"));
    ASSERT_TRUE(FinishedFiles::record(files.last(), kMadeFor));
    EXPECT_EQ(records(), 8);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(FinishedFiles::holds(files[i], kMadeFor), i != 2 && i != 5 && i != 7) << i;
    // All still there: the oldest go, down to nine tenths.
    for (int i = 11; i < 14; ++i) {
        files << writeInHome(QStringLiteral("Videos/%1.mp4").arg(i));
        ASSERT_TRUE(FinishedFiles::record(files.last(), kMadeFor));
    }
    EXPECT_EQ(records(), 9);
    EXPECT_FALSE(FinishedFiles::holds(files[0], kMadeFor) || FinishedFiles::holds(files[1], kMadeFor));
    EXPECT_TRUE(FinishedFiles::holds(files[3], kMadeFor) && FinishedFiles::holds(files[13], kMadeFor));
}

} // namespace

// The record of the partial files, on a real SQLite file: what a killed
// run left is removed at the next start, and nothing else.
#include "vidlark/core/PartialFilesRecord.h"

#include <cstdio>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CoreFixture.h"
#include "platform/data/SqliteConnection.h"
#include "platform/runtime/PartialFiles.h"
#include "vidlark/core/LocalDatabases.h"

using vidlark::PartialFilesRecord;

namespace {

class PartialFilesRecordTest : public coretest::CoreTest {
protected:
    void TearDown() override
    {
        plat::setPartialFileJournal({});
        CoreTest::TearDown();
    }

    static QStringList recorded()
    {
        QStringList paths;
        auto rs = vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("SELECT Path FROM PartialFileMarks ORDER BY Path"));
        for (plat::data::Recordset* set = rs ? rs.value().get() : nullptr; set && !set->eof(); set->moveNext())
            paths << set->value(0).toString();
        return paths;
    }
};

TEST_F(PartialFilesRecordTest, WhatAKilledRunLeftGoesAtTheNextStartAndNothingElse)
{
    // The run that was killed: its partial files recorded as they were made.
    struct Left {
        const char* name;
        std::function<void(const QString&)> after; // what became of the file since
        bool there;                                // something is at its name after the start
    };
    const Left left[] = {
        {"as it was left, grown since", [this](const QString& p) { writeInHome(QFileInfo(p).fileName(), "mais bytes"); }, false},
        // Made while the recorded one still exists: another inode.
        {"another file put in its place",
         [this](const QString& p) { std::rename(QFile::encodeName(writeInHome(QStringLiteral("outro"))).constData(), QFile::encodeName(p).constData()); },
         true},
        {"a link put in its place",
         [this](const QString& p) {
             QFile::remove(p);
             QFile::link(writeInHome(QStringLiteral("alvo.flv")), p);
         },
         true},
        {"gone", [](const QString& p) { QFile::remove(p); }, false},
        // Deleted, and a file made anew at its name: the inode the old one
        // left free may come back, its birth is another.
        {"made anew at its name",
         [this](const QString& p) {
             QFile::remove(p);
             writeInHome(QFileInfo(p).fileName(), "do usuário");
         },
         true},
        // The same inode, but not the file whose birth was recorded.
        {"born at another time",
         [](const QString& p) {
             vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("UPDATE PartialFileMarks SET BornNs = BornNs + 1 WHERE Path = ?"),
                                                          {QFile::encodeName(p)});
         },
         true},
    };
    QStringList paths;
    for (int i = 0; i < int(std::size(left)); ++i) {
        paths << writeInHome(QStringLiteral("clip%1.flv.%2.part").arg(i).arg(0xabc0 + i, 0, 16));
        PartialFilesRecord::made(QFile::encodeName(paths.last()).constData());
    }
    // One finished meanwhile, and one the record never held.
    const QString finished = writeInHome(QStringLiteral(".Casamento.flv.1f.part"));
    PartialFilesRecord::made(QFile::encodeName(finished).constData());
    PartialFilesRecord::done(QFile::encodeName(finished).constData());
    const QString users = writeInHome(QStringLiteral("notas.part"));
    // A name a user gives a file is no partial file's, whatever is recorded
    // of it: the file there stays, written over in place or not.
    const QString visible = writeInHome(QStringLiteral("Conv.avi"));
    PartialFilesRecord::made(QFile::encodeName(visible).constData());
    writeInHome(QStringLiteral("Conv.avi"), "do usuário");
    EXPECT_EQ(recorded().size(), int(std::size(left)) + 1);
    for (int i = 0; i < int(std::size(left)); ++i)
        left[i].after(paths[i]);

    // The next start.
    EXPECT_EQ(PartialFilesRecord::start(), 1);
    for (int i = 0; i < int(std::size(left)); ++i)
        EXPECT_EQ(QFileInfo(paths[i]).exists() || QFileInfo(paths[i]).isSymLink(), left[i].there) << left[i].name;
    EXPECT_TRUE(QFileInfo(paths[2]).isSymLink());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("alvo.flv"))));
    EXPECT_TRUE(QFile::exists(finished) && QFile::exists(users));
    EXPECT_EQ(QFileInfo(visible).size(), 11);
    EXPECT_TRUE(recorded().isEmpty());

    // From then on this run's partial files are recorded while they are partial.
    const QString kept = writeInHome(QStringLiteral("download.flv.7.part"));
    const QString dropped = writeInHome(QStringLiteral(".copia.flv.8.part"));
    {
        plat::PartialFile keeping(QFile::encodeName(kept));
        plat::PartialFile dropping(QFile::encodeName(dropped));
        EXPECT_EQ(recorded(), (QStringList{dropped, kept}));
        keeping.keep();
        EXPECT_EQ(recorded(), QStringList{dropped});
    }
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(dropped));
    EXPECT_TRUE(errors.empty());
}

} // namespace

namespace {

// A file at the path's bytes, holding `bytes`.
bool writeAt(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

bool existsAt(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

// A path is recorded as the bytes it is on disk, a name that is no UTF-8
// too, and what a killed run left there goes at the next start; a record
// of an earlier version, which kept its paths as text, still serves.
TEST_F(PartialFilesRecordTest, APathIsRecordedAsItsBytes)
{
    const QByteArray folder = QFile::encodeName(home.path()) + '/';
    const QByteArray latin1 = folder + ".Can\xE7\xE3o.flv.1a.part";
    const QByteArray earlier = folder + ".Cançăo.flv.2b.part";
    ASSERT_TRUE(writeAt(latin1, "parte") && writeAt(earlier, "parte"));
    PartialFilesRecord::made(latin1.constData());
    PartialFilesRecord::made(earlier.constData());
    {
        auto rs = vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("SELECT Path FROM PartialFileMarks WHERE Path = ?"), {latin1});
        ASSERT_TRUE(rs && !rs.value()->eof());
        EXPECT_EQ(rs.value()->value(0).typeId(), QMetaType::QByteArray);
    }
    // As an earlier version kept it.
    vidlark::ConexaoArquivosConcluidos()->execute(QStringLiteral("UPDATE PartialFileMarks SET Path = ? WHERE Path = ?"),
                                                  {QString::fromUtf8(earlier), earlier});
    EXPECT_EQ(recorded().size(), 2);

    EXPECT_EQ(PartialFilesRecord::start(), 2);
    EXPECT_FALSE(existsAt(latin1));
    EXPECT_FALSE(existsAt(earlier));
    EXPECT_TRUE(recorded().isEmpty());
}

// What the record cannot prove stays. A path told of before its file was
// made (a run killed between the two): an empty regular file of the
// partial files' shape there goes, as removing it loses nothing, anything
// else stays. On a file system that keeps no birth time (the test seam)
// the inode alone proves nothing, as a file made anew may get it back: a
// recorded file stays, as it was or written anew, unless empty.
TEST_F(PartialFilesRecordTest, WhatTheRecordCannotProveStays)
{
    const coretest::ScopedEnv noBirthTime("VIDLARK_BIRTH_TIME", QStringLiteral("off"));
    const QByteArray folder = QFile::encodeName(home.path()) + '/';
    struct Left {
        const char* name;
        bool made;                     // else only told of before
        std::function<void(const QByteArray&)> after; // what became of it
        bool there;
    };
    const Left left[] = {
        {".a.flv.1.part", false, [](const QByteArray& p) { writeAt(p, ""); }, false},
        {".b.flv.2.part", false, [](const QByteArray& p) { writeAt(p, "do usuário"); }, true},
        {"notas.part", false, [](const QByteArray& p) { writeAt(p, ""); }, true},
        {".c.flv.3.part", false,
         [this](const QByteArray& p) { QFile::link(writeInHome(QStringLiteral("vazio"), ""), QFile::decodeName(p)); }, true},
        {".d.flv.4.part", true, [](const QByteArray&) {}, true},
        // The same inode, new bytes: from the record's side what a new file
        // on the freed inode is.
        {".e.flv.5.part", true, [](const QByteArray& p) { writeAt(p, "do usuário"); }, true},
        {".f.flv.6.part", true, [](const QByteArray& p) { writeAt(p, ""); }, false},
    };
    for (const Left& l : left) {
        const QByteArray path = folder + l.name;
        PartialFilesRecord::making(path.constData());
        if (l.made) {
            ASSERT_TRUE(writeAt(path, "parte"));
            PartialFilesRecord::made(path.constData());
        }
        l.after(path);
    }
    EXPECT_EQ(recorded().size(), int(std::size(left)));
    EXPECT_EQ(PartialFilesRecord::start(), 2);
    for (const Left& l : left)
        EXPECT_EQ(existsAt(folder + l.name), l.there) << l.name;
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("vazio"))));
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_TRUE(errors.empty());
}

/*
 * Checks where the program keeps its data, settings, documents and working files, and how strictly
 * it guards the work folder. Folder locations follow environment variables, so each test that
 * depends on them sets up a temporary home before asking for a path. The work folder tests plant
 * links, a pipe and paths that climb out, then look at both the error number and the disk to see
 * that nothing outside was created or changed.
 */
#include "platform/shell/Folders.h"

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "testing/ScopedEnv.h"
#include "testing/TempHome.h"

using namespace plat;

namespace {

using testing_support::ScopedEnv;

// Permission bits of the entry itself: lstat does not follow a link, so a link cannot pass with
// its target's mode. A missing path gives 0, which matches none of the modes expected here.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// Folds success into 0, so one comparison covers both outcomes. For a result that is ok the
// descriptor inside is not returned.
int errorOf(const Result<int>& r)
{
    return r.ok() ? 0 : r.error().number;
}

} // namespace

TEST(Folders, VidlarkHomeHoldsEverything)
{
    testing_support::TempHome home;
    EXPECT_EQ(userDataFolder(), home.path());
    EXPECT_EQ(userConfigFolder(), home.path());
    EXPECT_EQ(documentsFolder(), home.path() + QStringLiteral("/Documents"));
    // Asking for the documents folder is what creates it; the test makes no such folder itself.
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Documents")).isDir());
    auto work = workFolder();
    ASSERT_TRUE(work.ok());
    EXPECT_EQ(work.value(), home.path() + QStringLiteral("/work"));
    EXPECT_EQ(modeOf(work.value()), 0700u);
    auto engine = engineWorkFolder(QStringLiteral("download"));
    ASSERT_TRUE(engine.ok());
    EXPECT_EQ(engine.value(), work.value() + QStringLiteral("/download"));
    EXPECT_EQ(modeOf(engine.value()), 0700u);

    // A relative VIDLARK_HOME is taken from the current folder.
    {
        const QString previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(home.path()));
        ScopedEnv relative("VIDLARK_HOME", QStringLiteral("sub/../portable"));
        // Worked out while the current folder is still the temporary home. The expected path has
        // no "sub/.." left in it, and "sub" is never created, so the dots are resolved in the text
        // of the path.
        const QString expected = QDir::current().absoluteFilePath(QStringLiteral("portable"));
        EXPECT_EQ(userDataFolder(), expected);
        EXPECT_EQ(workFolder().valueOr(QString()), expected + QStringLiteral("/work"));
        QDir::setCurrent(previous);
    }

    // An engine name has to be a single ordinary folder name. Empty, the two dot names and a name
    // with a slash would point at the work folder itself, above it or deeper, and give
    // InvalidCall.
    for (const char* bad : {"", ".", "..", "a/b"})
        EXPECT_EQ(engineWorkFolder(QString::fromLatin1(bad)).error().number, static_cast<int>(ErrorNumber::InvalidCall)) << bad;
}

TEST(Folders, XdgFoldersWithoutVidlarkHome)
{
    QTemporaryDir dir;
    // With this variable set the data folder comes from it, as the test above shows, so it has to
    // be absent for the XDG variables to count.
    ScopedEnv noHome("VIDLARK_HOME", std::nullopt);
    // HOME is the base for the two fallbacks checked below, ~/.cache and ~/Documents.
    ScopedEnv userHome("HOME", dir.path());
    ScopedEnv data("XDG_DATA_HOME", dir.filePath(QStringLiteral("d")));
    ScopedEnv config("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("c")));
    // A relative value is not a base folder: ~/.cache is used instead.
    ScopedEnv cache("XDG_CACHE_HOME", QStringLiteral("relative/cache"));

    EXPECT_EQ(userDataFolder(), dir.filePath(QStringLiteral("d/vidlark")));
    EXPECT_EQ(userConfigFolder(), dir.filePath(QStringLiteral("c/vidlark")));
    EXPECT_TRUE(QFileInfo(userDataFolder()).isDir());
    auto work = workFolder();
    ASSERT_TRUE(work.ok());
    EXPECT_EQ(work.value(), dir.filePath(QStringLiteral(".cache/vidlark/work")));
    // The program's own cache folder is private as well, not just the work folder inside it.
    EXPECT_EQ(modeOf(dir.filePath(QStringLiteral(".cache/vidlark"))), 0700u);
    EXPECT_EQ(modeOf(work.value()), 0700u);

    // The documents folder: ~/Documents, or the one user-dirs.dirs names.
    EXPECT_EQ(documentsFolder(), dir.filePath(QStringLiteral("Documents")));
    // The file lies directly in the XDG config folder, not in the program's subfolder. Opening it
    // does not create "c", so the folder calls above must already have done that.
    QFile dirs(dir.filePath(QStringLiteral("c/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    dirs.close();
    // The second call gives the new folder, so the answer is not fixed by the first call. $HOME in
    // the file is replaced by its value.
    EXPECT_EQ(documentsFolder(), dir.filePath(QStringLiteral("Papers")));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Papers"))).isDir());
}

TEST(Folders, WorkFolderMustBePrivate)
{
    testing_support::TempHome home;
    const QString work = home.filePath(QStringLiteral("work"));

    // Left open to others by somebody: closed again.
    ASSERT_TRUE(QDir().mkdir(work));
    ::chmod(QFile::encodeName(work).constData(), 0777);
    ASSERT_TRUE(workFolder().ok());
    EXPECT_EQ(modeOf(work), 0700u);

    // A link in its place (to a folder others control) is refused, not followed.
    QTemporaryDir elsewhere;
    // The real folder has to go first, because the link needs its name.
    ASSERT_TRUE(QDir(work).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere.path(), work));
    EXPECT_EQ(workFolder().error().number, static_cast<int>(ErrorNumber::PermissionDenied));
    EXPECT_EQ(errorOf(openWorkFile(QStringLiteral("x"), WorkFileMode::Replace)), static_cast<int>(ErrorNumber::PermissionDenied));
    // The error alone would not prove much: this shows that no file was made behind the link.
    EXPECT_FALSE(QFile::exists(elsewhere.filePath(QStringLiteral("x"))));
}

TEST(Folders, WorkFilesOpenWithoutFollowingLinks)
{
    testing_support::TempHome home;
    const QString work = workFolder().valueOr(QString());
    ASSERT_FALSE(work.isEmpty());
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_TRUE(QFile::link(victim, work + QStringLiteral("/link.flv")));
    ASSERT_TRUE(QFile::link(outside.path(), work + QStringLiteral("/linkdir")));
    // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(work + QStringLiteral("/fifo")).constData(), 0600), 0);

    const int denied = static_cast<int>(ErrorNumber::PermissionDenied);
    struct Case {
        const char* path;
        WorkFileMode mode;
        int error;
    };
    // CreateNew on a link gives 58, the same number as on an existing regular file further down:
    // the name is taken, whatever holds it. The other modes refuse the link as PermissionDenied.
    // "download/../../escape" goes one folder down and two up, so it aims at the same place as
    // "../escape".
    const Case refused[] = {
        {"link.flv", WorkFileMode::Replace, denied},
        {"link.flv", WorkFileMode::Read, denied},
        {"link.flv", WorkFileMode::CreateNew, 58},
        {"linkdir/victim", WorkFileMode::Replace, denied},
        {"../escape", WorkFileMode::Replace, denied},
        {"download/../../escape", WorkFileMode::Replace, denied},
        {"fifo", WorkFileMode::Read, denied}, // must not block either
        {"missing", WorkFileMode::Read, static_cast<int>(ErrorNumber::FileNotFound)},
        {"", WorkFileMode::Replace, static_cast<int>(ErrorNumber::InvalidCall)},
    };
    for (const Case& c : refused)
        EXPECT_EQ(errorOf(openWorkFile(QString::fromLatin1(c.path), c.mode)), c.error) << c.path;
    // An absolute path is judged by where it lies: this one is outside the work folder and
    // refused, while the one used below lies inside and is accepted.
    EXPECT_EQ(errorOf(openWorkFile(outside.filePath(QStringLiteral("new")), WorkFileMode::Replace)), denied);
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("new"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("escape"))));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "keep");

    // The ordinary road: created 0600 in an engine folder made on the way, kept, replaced, appended.
    const QString file = work + QStringLiteral("/download/abc.flv");
    {
        // Each QFile lives in its own block, so it is closed and its data written out before the
        // next step looks at the file.
        QFile f;
        ASSERT_TRUE(openWorkFile(f, file, WorkFileMode::CreateNew).ok());
        f.write("12345");
    }
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(modeOf(work + QStringLiteral("/download")), 0700u);
    EXPECT_EQ(errorOf(openWorkFile(file, WorkFileMode::CreateNew)), 58);
    {
        QFile f;
        // The relative name reaches the same file as the absolute one, because it is taken from
        // the work folder and not from the current one.
        ASSERT_TRUE(openWorkFile(f, QStringLiteral("download/abc.flv"), WorkFileMode::Append).ok());
        f.write("6");
    }
    {
        QFile f;
        ASSERT_TRUE(openWorkFile(f, QStringLiteral("download/abc.flv"), WorkFileMode::ReadWrite).ok());
        // ReadWrite keeps the content and starts at the beginning: "12345" plus the appended "6".
        EXPECT_EQ(f.readAll(), "123456");
    }
    {
        QFile f;
        ASSERT_TRUE(openWorkFile(f, file, WorkFileMode::Replace).ok());
        EXPECT_EQ(f.size(), 0);
    }
    // This overload hands out a bare descriptor which the caller has to close. The close-on-exec
    // flag keeps it from passing to a program started by exec.
    auto fd = openWorkFile(file, WorkFileMode::Read);
    ASSERT_TRUE(fd.ok());
    EXPECT_NE(::fcntl(fd.value(), F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd.value());
}

TEST(Folders, ProgramFolderAndHelperPrograms)
{
    // The link names the running program, and its canonical path without the file name is the
    // folder expected here.
    EXPECT_EQ(programFolder(), QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
    EXPECT_EQ(findHelperProgram(QStringLiteral("sh")), QStandardPaths::findExecutable(QStringLiteral("sh")));
    EXPECT_FALSE(findHelperProgram(QStringLiteral("sh")).isEmpty());
    // The program exists, but a helper is asked for by bare name; a path gives an empty string,
    // just like a name that is not found.
    EXPECT_TRUE(findHelperProgram(QStringLiteral("/bin/sh")).isEmpty());
    EXPECT_TRUE(findHelperProgram(QStringLiteral("vidlark-no-such-helper")).isEmpty());
}

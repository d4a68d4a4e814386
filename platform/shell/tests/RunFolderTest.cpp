// The run's work folder: held by a lock as long as its process lives, so
// that a start removes the folders of runs killed outright, and only those:
// a copy of the program still running (here the test program itself,
// started again to hold a folder of its own) keeps its folder.
#include "platform/shell/RunFolder.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "testing/TempHome.h"
#include "testing/Waits.h"

namespace {

constexpr char kChildVariable[] = "VIDLARK_RUN_FOLDER_CHILD";
constexpr char kFolderSaid[] = "run folder: ";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The test program started again as another copy holding its run folder
// (RunFolderChild below); killed with SIGKILL, by its id, at the latest
// when the test ends.
struct OtherCopy {
    QProcess process;
    ~OtherCopy()
    {
        if (process.state() != QProcess::NotRunning) {
            ::kill(pid_t(process.processId()), SIGKILL);
            process.waitForFinished(testing_support::patientMs());
        }
    }
    // The folder it holds; empty when it did not say before the test's time
    // was nearly spent.
    QString start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        // Its one case runs whatever shard this one is.
        environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        process.setProcessEnvironment(environment);
        process.start(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")),
                      {QStringLiteral("--gtest_filter=RunFolderChild.*")});
        // Its line among the test program's own.
        for (const QDeadlineTimer deadline = testing_support::testDeadline(); !deadline.hasExpired();) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine().trimmed();
                if (line.startsWith(kFolderSaid))
                    return QString::fromUtf8(line.mid(int(sizeof kFolderSaid) - 1));
            }
            if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
                return {};
        }
        return {};
    }
};

} // namespace

TEST(RunFolder, AStartRemovesTheFoldersOfEndedRunsAndKeepsThoseOfLiveOnes)
{
    testing_support::TempHome home;
    const plat::Result<QString> own = plat::runWorkFolder(QStringLiteral("burner"));
    ASSERT_TRUE(own.ok());
    writeFile(own.value() + QStringLiteral("/projeto.iso"), "mine");
    EXPECT_EQ(plat::runWorkFolder(QStringLiteral("burner")).value(), own.value());
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(own.value()).path()).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    for (const char* refused : {"", "..", "lock", "a/b"})
        EXPECT_FALSE(plat::runWorkFolder(QString::fromUtf8(refused)).ok()) << refused;

    // Left by earlier runs: one whose lock nobody holds, one that died
    // before it made its lock, the latter with a link to a file of the
    // user's (a staged tree), which stays.
    const QString runs = home.filePath(QStringLiteral("work/runs"));
    ASSERT_TRUE(QDir().mkpath(runs + QStringLiteral("/run-ended/ffmpeg")));
    writeFile(runs + QStringLiteral("/run-ended/lock"), "");
    writeFile(runs + QStringLiteral("/run-ended/ffmpeg/.1234.avi"), "piece");
    ASSERT_TRUE(QDir().mkpath(runs + QStringLiteral("/run-unlocked/disc")));
    const QString users = home.filePath(QStringLiteral("Clipe.avi"));
    writeFile(users, "do usuário");
    ASSERT_TRUE(QFile::link(users, runs + QStringLiteral("/run-unlocked/disc/Clipe.avi")));
    // Not a run's folder: a link of that name, and a file.
    ASSERT_TRUE(QFile::link(home.path(), runs + QStringLiteral("/run-link")));
    writeFile(runs + QStringLiteral("/run-file"), "");

    OtherCopy other;
    const QString others = other.start();
    ASSERT_FALSE(others.isEmpty()) << other.process.readAllStandardError().toStdString();
    ASSERT_TRUE(QFileInfo(others).isDir());

    EXPECT_EQ(plat::removeEndedRunFolders(), 2);
    EXPECT_FALSE(QFileInfo::exists(runs + QStringLiteral("/run-ended")));
    EXPECT_FALSE(QFileInfo::exists(runs + QStringLiteral("/run-unlocked")));
    EXPECT_TRUE(QFileInfo(own.value() + QStringLiteral("/projeto.iso")).isFile());
    EXPECT_TRUE(QFileInfo(others).isDir());
    EXPECT_TRUE(QFileInfo(runs + QStringLiteral("/run-link")).isSymLink());
    EXPECT_TRUE(QFileInfo(runs + QStringLiteral("/run-file")).isFile());
    QFile kept(users);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("do usuário"));

    // The other copy killed outright: its folder goes at the next start.
    ASSERT_EQ(::kill(pid_t(other.process.processId()), SIGKILL), 0);
    ASSERT_TRUE(other.process.waitForFinished(testing_support::patientMs()));
    EXPECT_EQ(plat::removeEndedRunFolders(), 1);
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(others).path()));
    EXPECT_TRUE(QFileInfo(own.value() + QStringLiteral("/projeto.iso")).isFile());
}

// A lock that is no regular file of this user's is no run's lock: its
// folder is passed over and left as it is, and the start goes on (a FIFO
// opened to be locked held it for good). A link is never followed, and a
// file of another user (planted where the test may give it one) is not
// taken for this user's.
TEST(RunFolder, AFolderWhoseLockIsNoRegularFileOfThisUserIsPassedOverAndLeft)
{
    testing_support::TempHome home;
    const QString runs = home.filePath(QStringLiteral("work/runs"));
    const QString users = home.filePath(QStringLiteral("Clipe.avi"));
    writeFile(users, "do usuário");
    const QByteArray fifo = QFile::encodeName(runs + QStringLiteral("/run-fifo/lock"));
    struct Planted {
        const char* folder;
        std::function<bool(const QByteArray& lock)> plant;
    };
    const Planted planted[] = {
        {"run-fifo", [](const QByteArray& lock) { return ::mkfifo(lock.constData(), 0600) == 0; }},
        {"run-link", [&](const QByteArray& lock) { return ::symlink(QFile::encodeName(users).constData(), lock.constData()) == 0; }},
        {"run-folder", [](const QByteArray& lock) { return ::mkdir(lock.constData(), 0700) == 0; }},
        {"run-others", [](const QByteArray& lock) {
             const int fd = ::open(lock.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
             const bool made = fd >= 0 && ::fchown(fd, ::geteuid() + 1, ::getegid()) == 0;
             if (fd >= 0)
                 ::close(fd);
             return made;
         }},
    };
    QStringList left;
    for (const Planted& p : planted) {
        const QString folder = runs + QLatin1Char('/') + QLatin1String(p.folder);
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/ffmpeg")));
        writeFile(folder + QStringLiteral("/ffmpeg/.1234.avi"), "piece");
        if (p.plant(QFile::encodeName(folder + QStringLiteral("/lock"))))
            left << folder;
        else
            QDir(folder).removeRecursively(); // another user's file needs the right to give it
    }
    ASSERT_GE(left.size(), 3);
    ASSERT_TRUE(QDir().mkpath(runs + QStringLiteral("/run-ended")));
    writeFile(runs + QStringLiteral("/run-ended/lock"), "");

    auto removing = std::async(std::launch::async, [] { return plat::removeEndedRunFolders(); });
    const bool hung = removing.wait_for(testing_support::testDeadline().remainingTimeAsDuration()) != std::future_status::ready;
    if (hung) {
        // A writer frees the open that waits on the FIFO.
        const int writer = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    const int removed = removing.get();
    EXPECT_FALSE(hung) << "the start waited on the FIFO";
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(QFileInfo::exists(runs + QStringLiteral("/run-ended")));
    for (const QString& folder : left) {
        struct stat lock {};
        EXPECT_EQ(::lstat(QFile::encodeName(folder + QStringLiteral("/lock")).constData(), &lock), 0) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/ffmpeg/.1234.avi")).isFile()) << folder.toStdString();
    }
    QFile kept(users);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("do usuário"));
}

// The other copy of the test above: holds its run's folder, says where, and
// waits for its end. Skipped unless started by that test.
TEST(RunFolderChild, HoldsItsFolder)
{
    if (qEnvironmentVariableIsEmpty(kChildVariable))
        GTEST_SKIP() << "started only by RunFolder.AStartRemovesTheFoldersOfEndedRunsAndKeepsThoseOfLiveOnes";
    const plat::Result<QString> folder = plat::runWorkFolder(QStringLiteral("disc"));
    ASSERT_TRUE(folder.ok());
    writeFile(folder.value() + QStringLiteral("/stage"), "staged");
    std::cout << kFolderSaid << folder.value().toStdString() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

// A forked copy of the process that ends through exit() leaves the run's
// folder to the process that made it, which still uses it.
TEST(RunFolder, AForkedCopyThatExitsLeavesTheFolderAlone)
{
    testing_support::TempHome home;
    const plat::Result<QString> own = plat::runWorkFolder(QStringLiteral("burner"));
    ASSERT_TRUE(own.ok());
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0)
        std::exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    EXPECT_TRUE(QFileInfo(own.value()).isDir());
}

// An engine's folder is checked as the work folder is: one left open to
// others is closed to them, and a link or a file in its place is refused,
// with what the link leads to left as it was.
TEST(RunFolder, AnEngineFolderIsPrivateAndNeverALink)
{
    testing_support::TempHome home;
    const plat::Result<QString> own = plat::runWorkFolder(QStringLiteral("burner"));
    ASSERT_TRUE(own.ok());
    const QByteArray ownPath = QFile::encodeName(own.value());
    ASSERT_EQ(::chmod(ownPath.constData(), 0755), 0);
    EXPECT_EQ(plat::runWorkFolder(QStringLiteral("burner")).value(), own.value());
    struct stat made {};
    ASSERT_EQ(::stat(ownPath.constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);

    const QString run = QFileInfo(own.value()).path();
    const QString users = home.filePath(QStringLiteral("Pasta"));
    ASSERT_TRUE(QDir().mkpath(users));
    ASSERT_TRUE(QFile::link(users, run + QStringLiteral("/ffmpeg")));
    writeFile(run + QStringLiteral("/disc"), "");
    for (const char* planted : {"ffmpeg", "disc"}) {
        const plat::Result<QString> refused = plat::runWorkFolder(QString::fromUtf8(planted));
        ASSERT_FALSE(refused.ok()) << planted;
        EXPECT_EQ(refused.error().number, static_cast<int>(ErrorNumber::PermissionDenied)) << planted;
    }
    ASSERT_EQ(::stat(QFile::encodeName(users).constData(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0755u);
}

#include "platform/shell/RunFolder.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/shell/Folders.h"

namespace plat {

namespace {

constexpr char kLockName[] = "lock";

std::mutex g_runMutex;
// This run's folder once made, the work folder's "runs" it was made in,
// and the lock that holds it (kept open for the process's life; closed on
// exec, so no child holds it). A process that moves its home (tests do)
// makes a folder in the new one.
QByteArray g_folder;
QString g_runs;
int g_runLock = -1;
// The process that made the folder: a forked copy of it that calls exit()
// leaves the folder to it.
std::atomic<pid_t> g_folderMaker{0};

// The descriptor and the name still lead to the same file (a clean-up may
// have taken the folder between the lock's creation and its locking).
bool stillAt(int fd, const QByteArray& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}

bool isOwnRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid();
}

void removeTree(const QByteArray& folder)
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(folder.toStdString()), ignored);
}

void removeOwnFolder()
{
    if (g_folderMaker.load() != ::getpid())
        return;
    std::lock_guard lock(g_runMutex);
    if (!g_folder.isEmpty())
        removeTree(g_folder);
}

// Makes and locks this run's folder; empty on failure.
QByteArray makeRunFolder(const QString& runs)
{
    // A clean-up of another copy may take a fresh folder before it is
    // locked: then a new one is made.
    for (int attempt = 0; attempt < 8; ++attempt) {
        QByteArray folder = QFile::encodeName(runs + QStringLiteral("/run-XXXXXX"));
        if (!::mkdtemp(folder.data()))
            return {};
        const QByteArray lockPath = folder + '/' + kLockName;
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillAt(fd, lockPath)) {
            g_runLock = fd;
            g_folderMaker.store(::getpid());
            static const bool removedAtExit = std::atexit(removeOwnFolder) == 0;
            (void)removedAtExit;
            return folder;
        }
        ::close(fd);
    }
    return {};
}

} // namespace

Result<QString> runWorkFolder(const QString& engine)
{
    // "lock" is the run's lock file.
    if (!validFolderName(engine) || engine == QLatin1String(kLockName))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("not a folder name: %1").arg(engine));
    const Result<QString> runs = engineWorkFolder(QStringLiteral("runs"));
    if (!runs)
        return runs.error();
    std::lock_guard lock(g_runMutex);
    if (g_folder.isEmpty() || g_runs != runs.value() || g_runLock < 0 || !stillAt(g_runLock, g_folder + '/' + kLockName)) {
        if (g_runLock >= 0)
            ::close(g_runLock);
        g_runLock = -1;
        g_runs = runs.value();
        g_folder = makeRunFolder(runs.value());
        if (g_folder.isEmpty())
            return Error(ErrorNumber::PathFileAccessError, QStringLiteral("the run's work folder could not be made in %1").arg(runs.value()));
    }
    const QByteArray name = QFile::encodeName(engine);
    const QString folder = QFile::decodeName(g_folder + '/' + name);
    const int runFd = ::open(g_folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (runFd < 0)
        return Error(ErrorNumber::PathFileAccessError, QStringLiteral("the work folder %1 could not be made").arg(folder));
    const Result<int> fd = openPrivateFolderAt(runFd, name, folder, true);
    ::close(runFd);
    if (!fd)
        return fd.error();
    ::close(fd.value());
    return folder;
}

int removeEndedRunFolders()
{
    const Result<QString> runs = engineWorkFolder(QStringLiteral("runs"));
    if (!runs)
        return 0;
    const QByteArray base = QFile::encodeName(runs.value());
    DIR* dir = ::opendir(base.constData());
    if (!dir)
        return 0;
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith("run-"))
            names << name;
    }
    ::closedir(dir);

    int removed = 0;
    for (const QByteArray& name : names) {
        const QByteArray folder = base + '/' + name;
        struct stat info {};
        if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            continue;
        // A folder whose run died before it made its lock is claimed by
        // making that lock here; the run, if it still lives, then makes
        // another folder.
        const QByteArray lockPath = folder + '/' + kLockName;
        int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            fd = ::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A lock that is no regular file of this user's is no run's lock: a
        // FIFO would have held the start for good had it been opened
        // blocking. Its folder is passed over and left as it is.
        if (!isOwnRegularFile(fd)) {
            ::close(fd);
            continue;
        }
        // Held: a run that still lives, this one or another copy.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && stillAt(fd, lockPath)) {
            removeTree(folder);
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

} // namespace plat

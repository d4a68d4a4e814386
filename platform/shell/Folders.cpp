/*
 * Finds the program's and the user's folders, and opens files in a private work folder that other
 * users cannot enter. VIDLARK_HOME, when set, replaces the XDG and desktop locations, so
 * everything of the user's lies under one folder. The plain folder functions return a path after
 * trying to create it, while the work folder functions report errors and check owner, type and
 * mode. Work files are reached step by step from the work folder's descriptor, each folder opened
 * relative to the one before, so the checks apply to the folders really used. Descriptors passed
 * between these functions must be closed by whoever receives them.
 */
#include "Folders.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace plat {

namespace {

// Given for EEXIST, as when CreateNew meets a file that is already there.
constexpr int kFileAlreadyExists = 58;

// Absolute, so that paths handed out compare equal to what callers build from them.
QString home()
{
    const QString value = qEnvironmentVariable("VIDLARK_HOME");
    // An unset variable must stay empty and not turn into the current directory: callers test for
    // empty to choose the XDG folders.
    return value.isEmpty() ? value : QDir::cleanPath(QDir::current().absoluteFilePath(value));
}

// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
QString xdgFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + fallback);
}

// Creates every missing folder of `path` with mode 0700.
bool makePrivatePath(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(QDir::cleanPath(path));
    // Each slash, and the end, closes one step: /a/b makes /a and then /a/b. Starting at 1 passes
    // over the leading slash.
    for (qsizetype i = 1; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '/')
            continue;
        const QByteArray part = bytes.left(i);
        // A folder that exists is accepted with its mode unchanged. EEXIST is also what a plain
        // file of that name gives, so true does not prove that the last part is a folder.
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

Error systemError(int code, const QString& what)
{
    const QString text = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(code)));
    // ELOOP stands with the permission errors because an open with O_NOFOLLOW reports a link that
    // way.
    switch (code) {
    case ENOENT:
        return Error(ErrorNumber::FileNotFound, text);
    case ENOTDIR:
        return Error(ErrorNumber::PathNotFound, text);
    case EEXIST:
        return Error(kFileAlreadyExists, text);
    case EACCES:
    case EPERM:
    case ELOOP:
    case EROFS:
        return Error(ErrorNumber::PermissionDenied, text);
    case ENOSPC:
    case EDQUOT:
        return Error(ErrorNumber::DiskFull, text);
    default:
        return Error(ErrorNumber::PathFileAccessError, text);
    }
}

// Checks an existing private folder through its descriptor: ours, a folder,
// closed to others (tightened when it is not).
std::optional<Error> checkPrivateFolder(int fd, const QString& path)
{
    // Asks the descriptor and not the path, so what is checked is the folder the caller goes on to
    // use, even if the name is pointed elsewhere in between.
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return systemError(errno, path);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return Error(ErrorNumber::PermissionDenied, QStringLiteral("not a private folder of this user: %1").arg(path));
    // 077 covers the bits of group and others: 0755 has some of them and is set to 0700, while
    // 0700 and 0500 pass unchanged.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0)
        return systemError(errno, path);
    return std::nullopt;
}

} // namespace

// Opens the folder `name` below parentFd and returns a descriptor that the caller must close;
// parentFd stays open and remains the caller's. With `create` a missing folder is made first, and
// one that exists already goes through the same checks. shownPath serves just for error texts.
Result<int> openPrivateFolderAt(int parentFd, const QByteArray& name, const QString& shownPath, bool create)
{
    if (create && ::mkdirat(parentFd, name.constData(), 0700) != 0 && errno != EEXIST)
        return systemError(errno, shownPath);
    int fd;
    do {
        fd = ::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Saved at once, since building the error text may change errno.
        const int code = errno;
        // A link where a folder should be: O_NOFOLLOW|O_DIRECTORY reports ELOOP or ENOTDIR.
        if (code == ELOOP || code == ENOTDIR)
            return Error(ErrorNumber::PermissionDenied, QStringLiteral("not a private folder of this user: %1").arg(shownPath));
        return systemError(code, shownPath);
    }
    if (auto error = checkPrivateFolder(fd, shownPath)) {
        ::close(fd);
        return *error;
    }
    return fd;
}

namespace {

QString workFolderPath()
{
    // With VIDLARK_HOME=/tmp/v this is /tmp/v/work; without it, vidlark/work under the XDG cache
    // folder.
    const QString h = home();
    if (!h.isEmpty())
        return QDir::cleanPath(h + QStringLiteral("/work"));
    return xdgFolder("XDG_CACHE_HOME", QStringLiteral(".cache")) + QStringLiteral("/vidlark/work");
}

// Opens the work folder, creating it when missing.
Result<int> openWorkFolder(QString& path)
{
    // The path goes back through the parameter and the open descriptor as the result.
    path = workFolderPath();
    const QFileInfo info(path);
    const QString parent = info.absolutePath();
    if (!makePrivatePath(parent))
        return systemError(errno, parent);
    // Opened without O_NOFOLLOW, so a cache folder reached through a link is accepted; the strict
    // checks begin with the work folder itself.
    const int parentFd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return systemError(errno, parent);
    auto fd = openPrivateFolderAt(parentFd, QFile::encodeName(info.fileName()), path, true);
    ::close(parentFd);
    return fd;
}

} // namespace

bool validFolderName(const QString& name)
{
    // Accepts exactly one path component, so that a name joined to a folder cannot lead out of it.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(u'\0'));
}

QString programFolder()
{
    // The kernel's link to the running executable; the current folder serves when it cannot be
    // read.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
    return QDir::currentPath();
}

QString findHelperProgram(const QString& name)
{
    if (!validFolderName(name))
        return {};
    // A program in Bin beside the executable is preferred to one of the same name on the PATH.
    const QFileInfo bundled(programFolder() + QStringLiteral("/Bin/") + name);
    if (bundled.isFile() && bundled.isExecutable())
        return bundled.absoluteFilePath();
    return QStandardPaths::findExecutable(name);
}

QString userDataFolder()
{
    // Under VIDLARK_HOME this is the same folder as userConfigFolder gives, so file names used in
    // the two must not clash.
    const QString h = home();
    const QString path = !h.isEmpty() ? QDir::cleanPath(h)
                                      : xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/vidlark");
    makePrivatePath(path);
    return path;
}

QString userConfigFolder()
{
    const QString h = home();
    const QString path = !h.isEmpty() ? QDir::cleanPath(h)
                                      : xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/vidlark");
    // The outcome is not reported: the path is returned even when the folder could not be made,
    // and a caller learns of that on first use.
    makePrivatePath(path);
    return path;
}

namespace {

// One of the user's XDG folders ("Documents", "Desktop", "Downloads"), made when missing;
// under VIDLARK_HOME its subfolder of that name.
QString userFolder(const QString& name, QStandardPaths::StandardLocation location)
{
    const QString h = home();
    QString path = !h.isEmpty() ? QDir::cleanPath(h) + QLatin1Char('/') + name : QStandardPaths::writableLocation(location);
    // Qt gives an empty text when it cannot determine the location; the plain name under the home
    // folder is used then.
    if (path.isEmpty())
        path = QDir::homePath() + QLatin1Char('/') + name;
    path = QDir::cleanPath(path);
    makePrivatePath(path);
    return path;
}

} // namespace

QString documentsFolder()
{
    return userFolder(QStringLiteral("Documents"), QStandardPaths::DocumentsLocation);
}

QString desktopFolder()
{
    const QString path = userFolder(QStringLiteral("Desktop"), QStandardPaths::DesktopLocation);
    // Creation may have failed, or a file may have the name, so the folder is looked at again and
    // an empty text tells the caller there is none.
    return QFileInfo(path).isDir() ? path : QString();
}

QString downloadsFolder()
{
    return userFolder(QStringLiteral("Downloads"), QStandardPaths::DownloadLocation);
}

Result<QString> workFolder()
{
    QString path;
    // Opening is what creates and checks the folder; the descriptor itself is not needed
    // afterwards.
    auto fd = openWorkFolder(path);
    if (!fd)
        return fd.error();
    ::close(fd.value());
    return path;
}

Result<QString> engineWorkFolder(const QString& engine)
{
    if (!validFolderName(engine))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("not a folder name: %1").arg(engine));
    QString path;
    auto work = openWorkFolder(path);
    if (!work)
        return work.error();
    path += u'/' + engine;
    // Made relative to the open work folder, so the parent is the folder just checked. `path`
    // already includes the engine name, for the error text and the result.
    auto fd = openPrivateFolderAt(work.value(), QFile::encodeName(engine), path, true);
    ::close(work.value());
    if (!fd)
        return fd.error();
    ::close(fd.value());
    return path;
}

// Opens a regular file in the work folder and returns a descriptor the caller must close. The name
// is relative to the work folder or an absolute path below it. Modes other than Read also create
// missing folders on the way. The checks on the text come before any file is opened or created,
// though the work folder itself is made first.
Result<int> openWorkFile(const QString& path, WorkFileMode mode)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("no work file name"));

    QString root;
    auto rootFd = openWorkFolder(root);
    if (!rootFd)
        return rootFd.error();

    // Checked on the text as given: cleanPath would quietly resolve "a/../b".
    QString relative = path;
    if (QDir::isAbsolutePath(path)) {
        // The slash belongs to the test: with root /c/work, /c/workshop/a must not pass, while
        // /c/work/tmp/a becomes tmp/a.
        if (!path.startsWith(root + u'/')) {
            ::close(rootFd.value());
            return Error(ErrorNumber::PermissionDenied, QStringLiteral("outside the work folder: %1").arg(path));
        }
        relative = path.mid(root.size() + 1);
    }
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part == u"..") {
            ::close(rootFd.value());
            return Error(ErrorNumber::PermissionDenied, QStringLiteral("outside the work folder: %1").arg(path));
        }
    }
    QStringList steps;
    // "./a/./b" leaves a and b. When nothing is left, the name meant the work folder itself.
    for (const QString& part : parts)
        if (part != u".")
            steps.append(part);
    if (steps.isEmpty()) {
        ::close(rootFd.value());
        return Error(ErrorNumber::InvalidCall, QStringLiteral("no work file name: %1").arg(path));
    }

    // O_NOFOLLOW protects the last name here; the folders before it are opened with the same flag
    // in openPrivateFolderAt.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    bool creates = true;
    switch (mode) {
    case WorkFileMode::Read:
        flags |= O_RDONLY;
        creates = false;
        break;
    case WorkFileMode::ReadWrite:
        flags |= O_RDWR | O_CREAT;
        break;
    case WorkFileMode::Replace:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case WorkFileMode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    case WorkFileMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND;
        break;
    }

    // Walk down one folder at a time, never through a link.
    int dirFd = rootFd.value();
    QString shown = root;
    // Stops before the last step, which is the file: tmp/a/b.txt opens tmp and then a. The parent
    // is closed as soon as the child has been tried, so an early return leaves no descriptor open.
    for (qsizetype i = 0; i + 1 < steps.size(); ++i) {
        shown += u'/' + steps[i];
        auto next = openPrivateFolderAt(dirFd, QFile::encodeName(steps[i]), shown, creates);
        ::close(dirFd);
        if (!next)
            return next.error();
        dirFd = next.value();
    }

    const QString full = shown + u'/' + steps.last();
    const QByteArray name = QFile::encodeName(steps.last());
    int fd;
    do {
        // O_NONBLOCK keeps a planted FIFO from blocking the open; regular files ignore it.
        fd = ::openat(dirFd, name.constData(), flags, 0600);
    } while (fd < 0 && errno == EINTR);
    // Kept before the folder is closed, because close may overwrite errno.
    const int openError = errno;
    ::close(dirFd);
    if (fd < 0) {
        if (openError == ELOOP)
            return Error(ErrorNumber::PermissionDenied, QStringLiteral("symbolic link refused: %1").arg(full));
        return systemError(openError, full);
    }
    // Opening a folder for reading succeeds, as does opening a FIFO without blocking, so the type
    // is tested on the descriptor afterwards.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error(ErrorNumber::PermissionDenied, QStringLiteral("not a regular file: %1").arg(full));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Result<bool> openWorkFile(QFile& file, const QString& path, WorkFileMode mode)
{
    auto fd = openWorkFile(path, mode);
    if (!fd)
        return fd.error();
    QIODevice::OpenMode openMode;
    switch (mode) {
    case WorkFileMode::Read:
        openMode = QIODevice::ReadOnly;
        break;
    case WorkFileMode::Append:
        openMode = QIODevice::WriteOnly | QIODevice::Append;
        break;
    // Covers ReadWrite, Replace and CreateNew: creating and truncating were settled when the
    // descriptor was opened, so QFile needs just the access mode.
    default:
        openMode = QIODevice::ReadWrite;
        break;
    }
    // AutoCloseHandle gives the descriptor to `file`, which closes it from then on. When open
    // fails it still belongs to this function and is closed here.
    if (!file.open(fd.value(), openMode, QFileDevice::AutoCloseHandle)) {
        ::close(fd.value());
        return Error(ErrorNumber::PathFileAccessError, QStringLiteral("cannot open %1").arg(path));
    }
    return true;
}

} // namespace plat

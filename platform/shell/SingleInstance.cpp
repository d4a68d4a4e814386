#include "platform/shell/SingleInstance.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/KeptAside.h"
#include "platform/win/MessageLoop.h"

namespace plat {

namespace {

using InstanceClock = std::chrono::steady_clock;

// Messages read and waiting for the user-interface thread: more are
// answered "not now" at once, so a hung copy piles up nothing.
constexpr int kMostMessagesWaiting = 4;
std::atomic<int> g_instanceMessagesWaiting{0};

// The socket this copy listens on, removed when it ends in order; from
// then on nothing is handed to the loop, which may be gone.
char g_instanceSocketPath[sizeof(sockaddr_un::sun_path)] = {};
std::atomic<bool> g_instanceEnding{false};

int millisecondsUntil(InstanceClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - InstanceClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// The other end of a connected local socket runs as this user.
bool peerIsThisUser(int fd)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer && peer.uid == ::geteuid();
}

bool socketAddress(const QString& path, sockaddr_un& address)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty() || static_cast<size_t>(encoded.size()) >= sizeof address.sun_path)
        return false;
    address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), static_cast<size_t>(encoded.size()));
    return true;
}

// Waits for `events` on the socket until the deadline; false on time-out or error.
bool pollSocket(int fd, short events, InstanceClock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, millisecondsUntil(deadline));
        if (n > 0)
            return (p.revents & (events | POLLHUP)) != 0;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// A message up to the sender's end of writing, within the bounds.
bool readMessage(int fd, const SingleInstanceOptions& options, QByteArray& message)
{
    const auto deadline = InstanceClock::now() + std::chrono::milliseconds(options.readTimeoutMs);
    char buffer[4096];
    for (;;) {
        if (!pollSocket(fd, POLLIN, deadline))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        if (message.size() + n > options.maxMessageBytes)
            return false;
        message.append(buffer, static_cast<qsizetype>(n));
    }
}

void sendAnswer(int fd, bool taken)
{
    const char byte = taken ? '1' : '0';
    (void)!::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void acceptLoop(int listening, SingleInstanceOptions options, SingleInstanceHandler onMessage)
{
    // A message older than this is not acted on: its sender has given up.
    const auto stale = std::chrono::milliseconds(options.answerTimeoutMs / 2);
    for (;;) {
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        QByteArray message;
        if (!peerIsThisUser(fd) || !readMessage(fd, options, message)) {
            ::close(fd);
            continue;
        }
        if (g_instanceMessagesWaiting.fetch_add(1) >= kMostMessagesWaiting || g_instanceEnding.load()) {
            g_instanceMessagesWaiting.fetch_sub(1);
            sendAnswer(fd, false);
            ::close(fd);
            continue;
        }
        const auto arrived = InstanceClock::now();
        PostTask([fd, message, arrived, stale, onMessage] {
            g_instanceMessagesWaiting.fetch_sub(1);
            if (InstanceClock::now() - arrived < stale) {
                bool taken = false;
                try {
                    taken = onMessage && onMessage(message);
                } catch (...) {
                }
                sendAnswer(fd, taken);
            }
            ::close(fd);
        });
    }
}

void listenForLaterCopies(const SingleInstanceOptions& options, SingleInstanceHandler onMessage)
{
    sockaddr_un address;
    if (!socketAddress(singleInstanceSocketPath(options), address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // This copy holds the lock: a socket left there is a dead copy's.
    ::unlink(address.sun_path);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    std::memcpy(g_instanceSocketPath, address.sun_path, sizeof g_instanceSocketPath);
    // The loop's queue is made first, so that it goes only after this.
    WakeMessageLoop();
    std::atexit([] {
        g_instanceEnding.store(true);
        ::unlink(g_instanceSocketPath);
    });
    try {
        std::thread(acceptLoop, fd, options, std::move(onMessage)).detach();
    } catch (...) {
        // Nobody will hear later copies: they say the folder is in use.
    }
}

enum class HandOverAttempt { Taken, NotNow };

HandOverAttempt handOverOnce(const sockaddr_un& address, const QByteArray& message, InstanceClock::time_point deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return HandOverAttempt::NotNow;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return HandOverAttempt::NotNow;
    if (!peerIsThisUser(fd))
        return HandOverAttempt::NotNow;
    qsizetype sent = 0;
    while (sent < message.size()) {
        if (!pollSocket(fd, POLLOUT, deadline))
            return HandOverAttempt::NotNow;
        const ssize_t n = ::send(fd, message.constData() + sent, static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            return HandOverAttempt::NotNow;
        if (n > 0)
            sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    char reply = 0;
    while (pollSocket(fd, POLLIN, deadline)) {
        const ssize_t n = ::recv(fd, &reply, 1, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return n == 1 && reply == '1' ? HandOverAttempt::Taken : HandOverAttempt::NotNow;
    }
    return HandOverAttempt::NotNow;
}

SingleInstanceRole handOver(const SingleInstanceOptions& options, const QByteArray& message)
{
    sockaddr_un address;
    if (message.size() > options.maxMessageBytes || !socketAddress(singleInstanceSocketPath(options), address))
        return SingleInstanceRole::NoAnswer;
    const auto deadline = InstanceClock::now() + std::chrono::milliseconds(options.answerTimeoutMs);
    // The first copy may still be starting (no socket yet, or not ready).
    while (millisecondsUntil(deadline) > 0) {
        if (handOverOnce(address, message, deadline) == HandOverAttempt::Taken)
            return SingleInstanceRole::HandedOver;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(200, millisecondsUntil(deadline))));
    }
    return SingleInstanceRole::NoAnswer;
}

// The user's private folder of sockets: made 0700, or taken as it is when
// it is a folder of this user's (its mode made private).
QString privateFolder(const QString& name)
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(base) || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    const QString folder = base + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid());
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return QString();
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return QString();
    return folder;
}

// The lock file, opened for the lock: a regular file of its own. Anything
// else at its name (a link, a FIFO, a folder, a device) would leave the
// lock untaken or take someone else's file: it is moved aside, never
// opened or followed, and a fresh file made. -1 when that cannot be done.
int openLockFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Another copy starting at the same moment may have moved it first.
    if (holdsNonRegularEntry(path) && moveAside(path).isEmpty() && holdsNonRegularEntry(path))
        return -1;
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

QString singleInstanceSocketPath(const SingleInstanceOptions& options)
{
    const QString folder = privateFolder(options.name);
    if (folder.isEmpty())
        return QString();
    QString key = QFileInfo(options.folder).canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return folder + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".sock");
}

SingleInstanceRole claimSingleInstance(const SingleInstanceOptions& options, const QByteArray& message, SingleInstanceHandler onMessage)
{
    if (options.folder.isEmpty() || !QDir().mkpath(options.folder))
        return SingleInstanceRole::Alone;
    const QString lockPath = options.folder + QLatin1Char('/') + options.name + QStringLiteral(".lock");
    const int fd = openLockFile(lockPath);
    if (fd < 0)
        return SingleInstanceRole::Alone;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Kept open for the rest of the process: the lock ends with it.
        listenForLaterCopies(options, std::move(onMessage));
        return SingleInstanceRole::First;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? handOver(options, message) : SingleInstanceRole::Alone;
}

} // namespace plat

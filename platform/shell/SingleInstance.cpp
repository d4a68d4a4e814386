#include "platform/shell/SingleInstance.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <utility>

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
#include "platform/win/Timers.h"

namespace plat {

namespace {

// What a later copy hears: first that its message is in hand (or "not now":
// it asks again), then whether the program took it in.
constexpr char kInHand = 'A';
constexpr char kTaken = '1';
constexpr char kNotTaken = '0';
constexpr char kRefused = '2';

// Messages in hand and not answered yet: more are answered "not now" at
// once, so a copy whose loop hangs keeps few later copies waiting.
constexpr int kMostMessagesWaiting = 32;
std::atomic<int> g_instanceMessagesWaiting{0};

// The socket this copy listens on (its folder, held open, and its name
// there), removed when the process ends in order; from then on nothing is
// handed to the loop, which may be gone.
int g_instanceFolder = -1;
char g_instanceSocketName[32] = {};
std::atomic<bool> g_instanceEnding{false};

// The other end of a connected local socket runs as this user.
bool peerIsThisUser(int fd)
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer && peer.uid == ::geteuid();
}

// Milliseconds left, as a wait takes them.
int millisecondsLeft(std::int64_t left)
{
    return left > 0 ? static_cast<int>(std::min<std::int64_t>(left, std::numeric_limits<int>::max())) : 0;
}

// Time left on a deadline of the window layer's clock, which a test may
// hold: a later copy's wait for the first copy.
struct LayerDeadline {
    std::int64_t at;
    int operator()() const { return millisecondsLeft(at - ClockMilliseconds()); }
};
// Time left on a deadline of the real clock: the first copy's bound on a
// read, which no test holds.
struct RealDeadline {
    std::chrono::steady_clock::time_point at;
    int operator()() const
    {
        return millisecondsLeft(std::chrono::duration_cast<std::chrono::milliseconds>(at - std::chrono::steady_clock::now()).count());
    }
};
// No deadline: as long as the socket stays open.
struct NoDeadline {
    int operator()() const { return -1; }
};

// Waits for `events` on the socket while `left` gives time (-1: without
// limit); false on time-out or error. The time left is looked at again
// every short while, so that a clock a test moves is seen.
template <typename Left>
bool pollSocket(int fd, short events, Left left)
{
    constexpr int kSliceMs = 100;
    for (;;) {
        const int ms = left();
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, ms < 0 ? -1 : std::min(ms, kSliceMs));
        if (n > 0)
            return (p.revents & (events | POLLHUP)) != 0;
        if (n < 0 && errno != EINTR)
            return false;
        if (n == 0 && ms == 0)
            return false;
    }
}

// A message up to the sender's end of writing, within the bounds.
bool readMessage(int fd, const SingleInstanceOptions& options, QByteArray& message)
{
    const RealDeadline deadline{std::chrono::steady_clock::now() + std::chrono::milliseconds(options.readTimeoutMs)};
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

bool sendByte(int fd, char byte)
{
    return ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1;
}

// The next byte the other copy sends; 0 when none came (the time was up,
// the connection closed, an error).
template <typename Left>
char receiveByte(int fd, Left deadline)
{
    while (pollSocket(fd, POLLIN, deadline)) {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return n == 1 ? byte : 0;
    }
    return 0;
}

// The user's private folder of sockets (base "/<name>-<uid>").
QString privateFolderPath(const QString& name)
{
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(base) || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    return base + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::geteuid());
}

using FolderFault = SingleInstanceFolderFault::Kind;

// What is at the private folder's name, when it is no folder of this user's.
FolderFault faultOf(const struct stat& st)
{
    if (S_ISLNK(st.st_mode))
        return FolderFault::Link;
    if (!S_ISDIR(st.st_mode))
        return FolderFault::NotAFolder;
    return st.st_uid != ::geteuid() ? FolderFault::OtherUsers : FolderFault::None;
}

// The private folder, open: made 0700, or taken as it is when it is a
// folder of this user's (its mode made private); a link is not followed.
// -1 when that cannot be done, and `fault` says why.
int openPrivateFolder(const QString& folder, SingleInstanceFolderFault& fault)
{
    fault = {};
    fault.folder = folder;
    const auto fail = [&fault](FolderFault kind, int error) {
        fault.kind = kind == FolderFault::None ? FolderFault::Unusable : kind;
        fault.error = error;
        return -1;
    };
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(FolderFault::Unusable, errno);
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        struct stat st {};
        return fail(::lstat(path.constData(), &st) == 0 ? faultOf(st) : FolderFault::Unusable, error);
    }
    struct stat st {};
    FolderFault kind = ::fstat(fd, &st) != 0 ? FolderFault::Unusable : faultOf(st);
    int error = errno;
    if (kind == FolderFault::None && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        kind = FolderFault::Unusable;
        error = errno;
    }
    if (kind != FolderFault::None) {
        ::close(fd);
        return fail(kind, error);
    }
    return fd;
}

// The socket's name in the private folder: a key of the folder claimed.
QByteArray socketName(const SingleInstanceOptions& options)
{
    QString key = QFileInfo(options.folder).canonicalFilePath();
    if (key.isEmpty())
        key = QDir::cleanPath(QFileInfo(options.folder).absoluteFilePath());
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24) + ".sock";
}

// Where the socket of a folder is reached: its private folder held open,
// and an address that fits whatever the folder's length (a socket's
// address holds 107 bytes): the socket's path when it fits, else the same
// file through this process's handle of the folder.
class SocketPlace {
public:
    explicit SocketPlace(const SingleInstanceOptions& options)
        : m_path(privateFolderPath(options.name)), m_folder(openPrivateFolder(m_path, m_fault)), m_name(socketName(options))
    {
        if (m_folder < 0)
            return;
        QByteArray address = QFile::encodeName(m_path) + '/' + m_name;
        if (static_cast<size_t>(address.size()) >= sizeof m_address.sun_path)
            address = "/proc/self/fd/" + QByteArray::number(m_folder) + '/' + m_name;
        if (static_cast<size_t>(address.size()) >= sizeof m_address.sun_path)
            return;
        m_address.sun_family = AF_UNIX;
        std::memcpy(m_address.sun_path, address.constData(), static_cast<size_t>(address.size()));
        m_ok = true;
    }
    ~SocketPlace()
    {
        if (m_folder >= 0)
            ::close(m_folder);
    }
    SocketPlace(const SocketPlace&) = delete;
    SocketPlace& operator=(const SocketPlace&) = delete;

    bool ok() const { return m_ok; }
    // Why the private folder cannot be used (kind None: it can).
    const SingleInstanceFolderFault& fault() const { return m_fault; }
    QString path() const { return m_path + QLatin1Char('/') + QString::fromLatin1(m_name); }
    int folder() const { return m_folder; }
    const QByteArray& name() const { return m_name; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    static constexpr socklen_t kAddressLength = sizeof(sockaddr_un);
    // The folder stays open past this object.
    int release() { return std::exchange(m_folder, -1); }

private:
    QString m_path;
    SingleInstanceFolderFault m_fault;
    int m_folder;
    QByteArray m_name;
    sockaddr_un m_address{};
    bool m_ok = false;
};

} // namespace

// The connection to a later copy whose message is in hand: answered once,
// "not taken" when nobody answered before it went.
struct SingleInstanceReply::Connection {
    explicit Connection(int socket) : fd(socket) {}
    ~Connection() { answer(SingleInstanceAnswer::NotTaken); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void answer(SingleInstanceAnswer answer) noexcept
    {
        const int socket = fd.exchange(-1);
        if (socket < 0)
            return;
        sendByte(socket, answer == SingleInstanceAnswer::Taken ? kTaken : answer == SingleInstanceAnswer::Refused ? kRefused : kNotTaken);
        ::close(socket);
        g_instanceMessagesWaiting.fetch_sub(1);
    }

    std::atomic<int> fd;
};

void SingleInstanceReply::operator()(SingleInstanceAnswer answer) const noexcept
{
    if (m_connection)
        m_connection->answer(answer);
}

// The first copy's side of the socket.
struct SingleInstanceListener {
    static void acceptLoop(int listening, SingleInstanceOptions options, SingleInstanceHandler onMessage)
    {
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
                sendByte(fd, kNotTaken);
                ::close(fd);
                continue;
            }
            std::shared_ptr<SingleInstanceReply::Connection> connection;
            try {
                connection = std::make_shared<SingleInstanceReply::Connection>(fd);
            } catch (...) {
                g_instanceMessagesWaiting.fetch_sub(1);
                ::close(fd);
                continue;
            }
            // Said here, not by the loop: however busy the program is, the
            // later copy learns that its message is in hand and waits for
            // the answer. One that gave up meanwhile leaves nothing to take.
            if (!sendByte(fd, kInHand))
                continue;
            try {
                PostTask([message, reply = SingleInstanceReply(std::move(connection)), onMessage] {
                    try {
                        if (onMessage)
                            onMessage(message, reply);
                    } catch (...) {
                    }
                });
            } catch (...) {
            }
        }
    }
};

namespace {

void listenForLaterCopies(const SingleInstanceOptions& options, SingleInstanceHandler onMessage)
{
    SocketPlace place(options);
    if (!place.ok() || static_cast<size_t>(place.name().size()) >= sizeof g_instanceSocketName)
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // This copy holds the lock: a socket left there is a dead copy's.
    ::unlinkat(place.folder(), place.name().constData(), 0);
    if (::bind(fd, place.address(), SocketPlace::kAddressLength) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    // The socket goes with the process (a process claims one folder; a
    // test claims several, and the last is removed).
    if (g_instanceFolder >= 0)
        ::close(g_instanceFolder);
    g_instanceFolder = place.release();
    std::memset(g_instanceSocketName, 0, sizeof g_instanceSocketName);
    std::memcpy(g_instanceSocketName, place.name().constData(), static_cast<size_t>(place.name().size()));
    static bool removedAtExit = false;
    if (!std::exchange(removedAtExit, true)) {
        // The loop's queue is made first, so that it goes only after this.
        WakeMessageLoop();
        std::atexit([] {
            g_instanceEnding.store(true);
            if (g_instanceFolder >= 0)
                ::unlinkat(g_instanceFolder, g_instanceSocketName, 0);
        });
    }
    try {
        std::thread(SingleInstanceListener::acceptLoop, fd, options, std::move(onMessage)).detach();
    } catch (...) {
        // Nobody will hear later copies: they say the folder is in use.
    }
}

enum class HandOverAttempt { Taken, NotTaken, Refused, NotNow };

HandOverAttempt handOverOnce(const SocketPlace& place, const QByteArray& message, LayerDeadline deadline)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return HandOverAttempt::NotNow;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::connect(fd, place.address(), SocketPlace::kAddressLength) != 0)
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
    // The first copy's listener says at once that it has the message; one
    // that does not (stopped, hung, not listening yet) is asked again until
    // the time is up.
    if (receiveByte(fd, deadline) != kInHand)
        return HandOverAttempt::NotNow;
    // The answer comes once the program has taken the message in, however
    // long that takes; a first copy that ends closes the connection.
    switch (receiveByte(fd, NoDeadline{})) {
    case kTaken:
        return HandOverAttempt::Taken;
    case kRefused:
        return HandOverAttempt::Refused;
    default:
        return HandOverAttempt::NotTaken;
    }
}

SingleInstanceRole handOver(const SingleInstanceOptions& options, const QByteArray& message)
{
    if (message.size() > options.maxMessageBytes)
        return SingleInstanceRole::NoAnswer;
    const SocketPlace place(options);
    // A folder nobody can listen in: the first copy could not either.
    if (place.fault().kind != FolderFault::None)
        return SingleInstanceRole::Unreachable;
    if (!place.ok())
        return SingleInstanceRole::NoAnswer;
    const LayerDeadline deadline{ClockMilliseconds() + options.answerTimeoutMs};
    // The first copy may still be starting (no socket yet, or not ready).
    while (deadline() > 0) {
        switch (handOverOnce(place, message, deadline)) {
        case HandOverAttempt::Taken:
            return SingleInstanceRole::HandedOver;
        case HandOverAttempt::NotTaken:
            return SingleInstanceRole::NotTaken;
        case HandOverAttempt::Refused:
            return SingleInstanceRole::Refused;
        case HandOverAttempt::NotNow:
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(200, deadline())));
    }
    return SingleInstanceRole::NoAnswer;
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
    const SocketPlace place(options);
    return place.folder() >= 0 ? place.path() : QString();
}

SingleInstanceFolderFault singleInstanceFolderFault(const SingleInstanceOptions& options)
{
    return SocketPlace(options).fault();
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

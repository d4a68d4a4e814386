// One copy per folder: the first copy's lock and socket; a later copy (on a
// thread of the test, as another process would be) handing its message
// over, whatever the length of the folder its socket lives in, and waiting
// for the answer as long as the first copy holds its message; given up on
// when the first copy never says it has it; told when the message was
// dropped untaken or refused; told why when the private folder of sockets
// cannot be used; the first copy's listener bounded against a peer that
// sends too much or too slowly; and the lock made afresh where something
// else held its name. The later copy's time runs on a clock the test moves.

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/shell/SingleInstance.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "testing/LoopWait.h"
#include "testing/ScopedEnv.h"

namespace {

using plat::SingleInstanceRole;

class SingleInstance : public ::testing::Test {
protected:
    SingleInstance() : m_runtime("XDG_RUNTIME_DIR", m_runtimeDir.path()) { plat::SetClock(m_clock); }
    ~SingleInstance() override { plat::SetClock(nullptr); }

    plat::SingleInstanceOptions options(const QString& name)
    {
        plat::SingleInstanceOptions o;
        o.folder = m_homes.filePath(name);
        o.name = QStringLiteral("teste");
        o.answerTimeoutMs = 2000;
        o.readTimeoutMs = 300;
        o.maxMessageBytes = 1024;
        return o;
    }
    // The first copy: every message it hears is answered at once as taken.
    static SingleInstanceRole first(const plat::SingleInstanceOptions& o, QList<QByteArray>& heard)
    {
        return plat::claimSingleInstance(o, {}, [&heard](const QByteArray& m, const plat::SingleInstanceReply& reply) {
            heard << m;
            reply(true);
        });
    }
    // A later copy: its claim on a thread while this (the first copy's
    // user-interface thread) runs the loop.
    static std::future<SingleInstanceRole> start(const plat::SingleInstanceOptions& o, const QByteArray& message)
    {
        return std::async(std::launch::async, [o, message] { return plat::claimSingleInstance(o, message, {}); });
    }
    SingleInstanceRole later(const plat::SingleInstanceOptions& o, const QByteArray& message) { return later(start(o, message)); }
    // `turn` runs on every pass (the test's clock moved, say).
    static SingleInstanceRole later(std::future<SingleInstanceRole> role, const std::function<void()>& turn = {})
    {
        while (role.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            plat::DoEvents();
            plat::WaitMessageTimeout(5);
            if (turn)
                turn();
        }
        return role.get();
    }
    // The address of the folder's socket (its path: the test's folders are short).
    static bool socketAddress(const plat::SingleInstanceOptions& o, sockaddr_un& address)
    {
        address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(plat::singleInstanceSocketPath(o));
        if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path)
            return false;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        return true;
    }
    // A raw peer: connects to the folder's socket and sends `bytes`.
    static int rawPeer(const plat::SingleInstanceOptions& o, const QByteArray& bytes)
    {
        sockaddr_un address;
        if (!socketAddress(o, address))
            return -1;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            return -1;
        (void)!::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
        return fd;
    }

    QTemporaryDir m_runtimeDir;
    QTemporaryDir m_homes;
    testing_support::ScopedEnv m_runtime;
    // Stands still unless the test moves it.
    std::shared_ptr<plat::ManualClock> m_clock = std::make_shared<plat::ManualClock>();
};

// A socket's address holds 107 bytes: a runtime folder so long that the
// socket's path does not fit is reached all the same.
TEST_F(SingleInstance, ALaterCopyHandsItsMessageOverWhateverTheRuntimeFoldersLength)
{
    const int sizeAround = static_cast<int>(plat::singleInstanceSocketPath(options(QStringLiteral("casa"))).size()) - m_runtimeDir.path().size();
    int n = 0;
    for (const int pathBytes : {0, 107, 108, 400}) {
        SCOPED_TRACE(pathBytes);
        // A folder of runtime folders (of 100 bytes at most each) that makes
        // the socket's path this long.
        QString runtime = m_runtimeDir.path();
        for (int missing = pathBytes - sizeAround - static_cast<int>(runtime.size()); missing > 0;) {
            // Never a last step of one byte: it would be a bare "/".
            const int name = missing - 1 > 100 ? std::min(100, missing - 3) : missing - 1;
            runtime += QLatin1Char('/') + QString(name, QLatin1Char('r'));
            missing -= name + 1;
        }
        ASSERT_TRUE(QDir().mkpath(runtime));
        testing_support::ScopedEnv longer("XDG_RUNTIME_DIR", runtime);
        const auto o = options(QStringLiteral("casa%1").arg(++n));
        if (pathBytes > 0) {
            ASSERT_EQ(QFile::encodeName(plat::singleInstanceSocketPath(o)).size(), pathBytes);
        }
        QList<QByteArray> heard;
        ASSERT_EQ(first(o, heard), SingleInstanceRole::First);
        EXPECT_EQ(later(o, "/home/lista.Tb"), SingleInstanceRole::HandedOver);
        EXPECT_EQ(heard, QList<QByteArray>{"/home/lista.Tb"});
    }
}

// The first copy says at once that it has the message and answers when
// the program has taken it in: a later copy waits for that answer far past
// its own time, hears when the program refused the message, and when the
// first copy dropped it untaken (it ended: its connection closes with it).
TEST_F(SingleInstance, ALaterCopyWaitsForTheAnswerWhileTheFirstHoldsItsMessage)
{
    const auto o = options(QStringLiteral("casa"));
    QList<QByteArray> heard;
    std::optional<plat::SingleInstanceReply> held;
    ASSERT_EQ(plat::claimSingleInstance(o, {},
                                        [&](const QByteArray& m, const plat::SingleInstanceReply& reply) {
                                            heard << m;
                                            held = reply;
                                        }),
              SingleInstanceRole::First);
    // The private folder of sockets: this user's alone.
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(plat::singleInstanceSocketPath(o)).path()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    const QByteArray whole = "/home/" + QByteArray(900, 'l') + ".Tb";
    const struct {
        std::optional<plat::SingleInstanceAnswer> answer; // none: dropped
        SingleInstanceRole heard;
    } answers[] = {
        {plat::SingleInstanceAnswer::Taken, SingleInstanceRole::HandedOver},
        {plat::SingleInstanceAnswer::Refused, SingleInstanceRole::Refused},
        {std::nullopt, SingleInstanceRole::NotTaken},
    };
    for (const auto& a : answers) {
        SCOPED_TRACE(static_cast<int>(a.heard));
        heard.clear();
        auto role = start(o, whole);
        // In hand: the later copy is waiting for the answer, which comes
        // ten times its own time later.
        ASSERT_TRUE(testing_support::runLoopUntil([&] { return held.has_value(); }));
        m_clock->advance(10 * o.answerTimeoutMs);
        EXPECT_EQ(role.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout) << "it gave up";
        if (a.answer)
            (*held)(*a.answer);
        held.reset();
        EXPECT_EQ(later(std::move(role)), a.heard);
        EXPECT_EQ(heard, QList<QByteArray>{whole});
    }

    // Another folder is another copy's.
    EXPECT_EQ(plat::claimSingleInstance(options(QStringLiteral("outra")), {}, {}), SingleInstanceRole::First);
}

// A first copy that never says it has the message (stopped: its socket
// takes the connection and nobody reads it; or one that never listened) is
// given up on once the later copy's time is up, and nothing is taken.
TEST_F(SingleInstance, AFirstCopyThatDoesNotSayItHasTheMessageIsGivenUpOn)
{
    for (const bool listening : {true, false}) {
        SCOPED_TRACE(listening);
        const auto o = options(listening ? QStringLiteral("parada") : QStringLiteral("surda"));
        ASSERT_TRUE(QDir().mkpath(o.folder));
        // The first copy's lock, held by the test.
        const int lock = ::open(QFile::encodeName(o.folder + QStringLiteral("/teste.lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock, 0);
        ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
        int socket = -1;
        if (listening) {
            sockaddr_un address;
            ASSERT_TRUE(socketAddress(o, address));
            socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ASSERT_EQ(::listen(socket, 8), 0);
        }
        // Its time passes as the test says: it goes on asking until then.
        EXPECT_EQ(later(start(o, "tarde"), [&] { m_clock->advance(20); }), SingleInstanceRole::NoAnswer);
        if (socket >= 0)
            ::close(socket);
        ::close(lock);
    }
}

TEST_F(SingleInstance, APeerThatSendsTooMuchOrTooSlowlyHoldsNothing)
{
    const auto o = options(QStringLiteral("casa"));
    QList<QByteArray> heard;
    ASSERT_EQ(first(o, heard), SingleInstanceRole::First);
    // Too much: closed unheard.
    const int big = rawPeer(o, QByteArray(o.maxMessageBytes + 1, 'x'));
    ASSERT_GE(big, 0);
    ::shutdown(big, SHUT_WR);
    char reply = 0;
    EXPECT_LE(::recv(big, &reply, 1, 0), 0);
    ::close(big);
    // A peer that starts and never ends its message is dropped after the
    // read time; the copy behind it is served.
    const int slow = rawPeer(o, "meia");
    ASSERT_GE(slow, 0);
    EXPECT_EQ(later(o, "inteira"), SingleInstanceRole::HandedOver);
    EXPECT_EQ(heard, (QList<QByteArray>{"inteira"}));
    ::close(slow);
    // Longer than the bound, a later copy does not even try.
    EXPECT_EQ(later(o, QByteArray(o.maxMessageBytes + 1, 'y')), SingleInstanceRole::NoAnswer);
}

// Anything but a regular file at the lock's name would leave every copy
// alone: it is moved aside beside it (a link itself, never what it leads
// to) and a fresh lock keeps later copies out.
TEST_F(SingleInstance, WhatIsNoFileAtTheLocksNameIsMovedAsideAndTheLockHolds)
{
    QTemporaryDir user;
    const QString usersFile = user.filePath(QStringLiteral("notas.txt"));
    {
        QFile file(usersFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("do usuário");
    }
    const struct {
        const char* name;
        std::function<bool(const QString&)> plant;
    } cases[] = {
        {"link to a file of the user's", [&](const QString& lock) { return QFile::link(usersFile, lock); }},
        {"link leading nowhere", [&](const QString& lock) { return QFile::link(user.filePath(QStringLiteral("nada")), lock); }},
        {"fifo", [](const QString& lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"folder", [](const QString& lock) { return QDir().mkpath(lock + QStringLiteral("/dentro")); }},
    };
    QList<QByteArray> heard;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = options(QStringLiteral("casa%1").arg(++n));
        const QString lock = o.folder + QStringLiteral("/teste.lock");
        ASSERT_TRUE(QDir().mkpath(o.folder));
        ASSERT_TRUE(c.plant(lock));
        heard.clear();
        ASSERT_EQ(first(o, heard), SingleInstanceRole::First);
        EXPECT_EQ(later(o, "segunda"), SingleInstanceRole::HandedOver);
        EXPECT_EQ(heard, (QList<QByteArray>{"segunda"}));
        EXPECT_TRUE(QFileInfo(lock).isFile() && !QFileInfo(lock).isSymLink());
        EXPECT_EQ(QDir(o.folder).entryList({QStringLiteral("teste.lock.danificado-*")}, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), 1);
    }
    QFile file(usersFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("do usuário"));
}

// Where the user's private folder of sockets is another user's, a link or
// a file, the first copy cannot listen: a later copy is told so at once,
// with the cause and the folder, and what the link leads to is left alone.
TEST_F(SingleInstance, APrivateFolderNobodyCanListenInIsNamedByALaterCopy)
{
    using Kind = plat::SingleInstanceFolderFault::Kind;
    QTemporaryDir user;
    const QString usersFolder = user.filePath(QStringLiteral("minha"));
    ASSERT_TRUE(QDir().mkpath(usersFolder));
    ::chmod(QFile::encodeName(usersFolder).constData(), 0755);
    const struct {
        const char* name;
        Kind kind;
        std::function<bool(const QByteArray&)> plant;
    } cases[] = {
        {"a file", Kind::NotAFolder,
         [](const QByteArray& folder) {
             const int fd = ::open(folder.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
             return fd >= 0 && ::close(fd) == 0;
         }},
        {"a link to a folder of the user's", Kind::Link,
         [&](const QByteArray& folder) { return ::symlink(QFile::encodeName(usersFolder).constData(), folder.constData()) == 0; }},
        // Only root can give a folder to another user: elsewhere the case is passed over.
        {"another user's folder", Kind::OtherUsers,
         [](const QByteArray& folder) {
             return ::geteuid() == 0 && ::mkdir(folder.constData(), 0700) == 0 && ::chown(folder.constData(), 65534, 65534) == 0;
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto o = options(QStringLiteral("casa%1").arg(++n));
        const QString folder = m_runtimeDir.filePath(QStringLiteral("teste-%1").arg(::geteuid()));
        const QByteArray path = QFile::encodeName(folder);
        if (!c.plant(path)) {
            ::rmdir(path.constData());
            std::fprintf(stderr, "passed over: %s cannot be made by this user\n", c.name);
            continue;
        }
        QList<QByteArray> heard;
        ASSERT_EQ(first(o, heard), SingleInstanceRole::First);
        // Told at once; a copy that waited would give up as its time passes.
        EXPECT_EQ(later(start(o, "segunda"), [&] { m_clock->advance(20); }), SingleInstanceRole::Unreachable);
        const plat::SingleInstanceFolderFault fault = plat::singleInstanceFolderFault(o);
        EXPECT_EQ(fault.kind, c.kind);
        EXPECT_EQ(fault.folder, folder);
        EXPECT_TRUE(heard.isEmpty());
        struct stat st {};
        ASSERT_EQ(::lstat(path.constData(), &st), 0);
        if (S_ISDIR(st.st_mode))
            ::rmdir(path.constData());
        else
            ::unlink(path.constData());
    }
    EXPECT_EQ(QDir(usersFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(usersFolder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "the link's folder keeps its mode";
}

TEST_F(SingleInstance, AFolderThatCannotBeMadeLeavesTheCopyAlone)
{
    auto o = options(QStringLiteral("casa"));
    ASSERT_TRUE(QFile(o.folder).open(QIODevice::WriteOnly));
    o.folder += QStringLiteral("/dentro");
    EXPECT_EQ(plat::claimSingleInstance(o, {}, {}), SingleInstanceRole::Alone);
}

} // namespace

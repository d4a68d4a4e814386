/*
 * Runs a private MariaDB server for tests, with its data, socket and logs in the object's
 * temporary folder. start() creates the data folder with mariadb-install-db, then launches
 * mariadbd on a free loopback port and tries to connect until it answers, taking a new port if the
 * server exits. Helper programs go through posix_spawnp and are waited for; the server is forked
 * by hand so that it can be tied to the life of this process. m_pid is the server's process id and
 * is -1 while there is none, and stop() ends and reaps the process.
 */
#include "testing/MariaDbServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "testing/Waits.h"

extern char** environ;

namespace testing_support {

namespace {

quint16 freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket is
    // closed before the server binds, so another process can take the port in between; start()
    // tries again for that case.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The account the server runs as: this process's own (mariadbd refuses to
// run as root unless told so).
QString userName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

// A program and its arguments as the null-ended array exec takes.
class ArgumentVector {
public:
    ArgumentVector(const QByteArray& program, const QStringList& arguments)
    {
        // All strings are stored before the first pointer is taken, because a growing vector would
        // move them. data() is called on the stored elements themselves, as it gives each its own
        // writable copy. The pointers hold only as long as this object.
        m_storage.push_back(program);
        for (const QString& a : arguments)
            m_storage.push_back(a.toLocal8Bit());
        for (QByteArray& s : m_storage)
            m_pointers.push_back(s.data());
        m_pointers.push_back(nullptr);
    }
    char** data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_pointers;
};

pid_t spawn(const QString& program, const QStringList& arguments, const QString& inputFile, const QString& outputFile,
            const QString& errorFile)
{
    ArgumentVector args(program.toLocal8Bit(), arguments);
    char** argv = args.data();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray in = inputFile.isEmpty() ? QByteArray("/dev/null") : inputFile.toLocal8Bit();
    const QByteArray out = outputFile.isEmpty() ? QByteArray("/dev/null") : outputFile.toLocal8Bit();
    const QByteArray err = errorFile.isEmpty() ? out : errorFile.toLocal8Bit();
    // The actions run in the child in the order they are added: descriptor 1 must be open before 2
    // can be made a copy of it.
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Sharing one descriptor also shares the file position, so output and errors follow each other
    // in the file instead of overwriting each other.
    if (err == out)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    // Returns an error number rather than setting errno; pid means something only when it is 0.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Starts the server so that it gets SIGTERM when this process dies without
// stopping it (a crashed test leaves no server behind).
pid_t spawnServer(const QString& program, const QStringList& arguments, const QString& outputFile)
{
    QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) // the server lives in sbin, which a user's PATH may lack
        found = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
    // Everything that allocates memory is done before the fork: in a process with several threads,
    // another one may hold the allocator's lock at that moment, and the child would wait for it
    // forever.
    const QByteArray path = found.toLocal8Bit();
    if (path.isEmpty())
        return -1;
    ArgumentVector args(path, arguments);
    char** argv = args.data();
    const QByteArray out = outputFile.toLocal8Bit();
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The parent returns here, with -1 if the fork failed. A server that cannot be executed still
    // yields a pid; its child exits with 127 and start() notices that through waitpid.
    if (pid != 0)
        return pid;
    // Child: only async-signal-safe calls from here on.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal will come; the changed parent id
    // shows it. Linux sends the signal when the thread that forked ends, so start() belongs on a
    // thread that lives as long as the server is needed.
    if (::getppid() != parent)
        ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int log = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in >= 0)
        ::dup2(in, 0);
    if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
    }
    ::execv(argv[0], argv);
    ::_exit(127);
}

// The end of a log, for the failure message (the folder goes with the object).
QString tailOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 keep = 3000;
    // Of a log of 10000 bytes the last 3000 are read, from offset 7000; a shorter one is read
    // whole.
    if (file.size() > keep)
        file.seek(file.size() - keep);
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace

int MariaDbServer::runProgram(const QString& program, const QStringList& arguments, const QString& inputFile,
                              const QString& outputFile, const QString& errorFile)
{
    const pid_t pid = spawn(program, arguments, inputFile, outputFile, errorFile);
    if (pid <= 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait, which is then repeated. The result is the program's exit
    // code, or -1 when it could not be started or was ended by a signal.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

MariaDbServer::~MariaDbServer()
{
    // Runs before the members are destroyed, so the server has ended by the time its temporary
    // folder is removed.
    stop();
}

QString MariaDbServer::socketPath() const
{
    return m_dir.filePath(QStringLiteral("server.sock"));
}

plat::data::MariaDbOptions MariaDbServer::options(const QString& database) const
{
    plat::data::MariaDbOptions o;
    // The numeric address matters: MariaDB's client library takes "localhost" to mean the Unix
    // socket and would then ignore the port.
    o.host = QStringLiteral("127.0.0.1");
    o.port = m_port;
    o.user = QStringLiteral("root");
    o.database = database;
    return o;
}

QStringList MariaDbServer::clientArguments() const
{
    // --no-defaults has to come first to be recognised; it keeps the machine's own option files
    // from changing the test.
    return {QStringLiteral("--no-defaults"), QStringLiteral("--host=127.0.0.1"), QStringLiteral("--port=%1").arg(m_port),
            QStringLiteral("--user=root")};
}

bool MariaDbServer::start()
{
    if (running())
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString log = m_dir.filePath(QStringLiteral("server.log"));
    // Small log and buffer pool: the tests hold little data and start fast.
    // A private folder for temporary tables: servers of test executables
    // running side by side would otherwise share /tmp.
    const QString temporary = m_dir.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    const QStringList tuning = {QStringLiteral("--innodb-log-file-size=8M"), QStringLiteral("--innodb-buffer-pool-size=64M"),
                                QStringLiteral("--tmpdir=") + temporary};
    // The "normal" method lets root log in with a password, here none, instead of by the Unix
    // account; options() and clientArguments() rely on that.
    QStringList install = {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data, QStringLiteral("--user=") + userName(),
                           QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")};
    install += tuning;
    if (runProgram(QStringLiteral("mariadb-install-db"), install, {}, m_dir.filePath(QStringLiteral("install.log"))) != 0) {
        m_error = QStringLiteral("mariadb-install-db failed:\n") + tailOf(m_dir.filePath(QStringLiteral("install.log")));
        return false;
    }

    // Up to three attempts, each with a fresh port, all on the data folder installed above.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
        m_port = freeLoopbackPort();
        QStringList args = {QStringLiteral("--no-defaults"),
                            QStringLiteral("--datadir=") + data,
                            QStringLiteral("--socket=") + socketPath(),
                            QStringLiteral("--port=%1").arg(m_port),
                            QStringLiteral("--bind-address=127.0.0.1"),
                            QStringLiteral("--user=") + userName(),
                            QStringLiteral("--pid-file=") + m_dir.filePath(QStringLiteral("server.pid")),
                            QStringLiteral("--log-error=") + log,
                            QStringLiteral("--skip-log-bin")};
        args += tuning;
        m_pid = spawnServer(QStringLiteral("mariadbd"), args, m_dir.filePath(QStringLiteral("server.out")));
        if (m_pid <= 0) {
            m_pid = -1;
            m_error = QStringLiteral("mariadbd could not be started");
            return false;
        }
        while (!testDeadline().hasExpired()) {
            int status = 0;
            // Asked before each connection, so that a server that has exited ends the wait at once
            // and not at the deadline. This call also reaps the process, so its id must be
            // forgotten.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1; // exited (the port may have been taken): try again
                break;
            }
            auto connection = plat::data::MariaDbConnection::open(options());
            // A completed login is the sign of readiness; the trial connection closes when it goes
            // out of scope.
            if (connection)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Still running but never answered, with the test's time spent. stop() clears m_pid, so
        // without the break the loop would begin another attempt.
        if (running()) {
            stop();
            break;
        }
    }
    m_error = QStringLiteral("mariadbd did not answer:\n") + tailOf(log);
    return false;
}

void MariaDbServer::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    // SIGTERM lets the server shut down in order. It is polled every 20 ms for up to 30 seconds,
    // then killed and reaped with a blocking wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Makes a second stop() do nothing, and keeps a signal from reaching an unrelated process that
    // was later given the same id.
    m_pid = -1;
}

} // namespace testing_support

#include "ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/win/MessageLoop.h"

extern char** environ;

namespace plat {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kReadSize = 64 * 1024;
// Output waiting for the owner beyond which the worker stops reading: the
// child then blocks in its write until the owner has taken some.
constexpr qint64 kQueueLimitBytes = 4 * 1024 * 1024;
// What a pipe holds when its size cannot be asked.
constexpr int kDefaultPipeBytes = 1024 * 1024;
// Without a process descriptor the worker looks for the child's end this often.
constexpr int kReapPollMs = 20;
// Cap of one sleep of a pumped wait: the loop is woken earlier by every chunk
// and by the end of the child; this only bounds the damage of a lost wake-up.
constexpr int kWaitSliceMs = 100;

void closeFd(int& fd)
{
    if (fd >= 0) {
        // close() is not retried on EINTR: on Linux the descriptor is gone either way.
        ::close(fd);
        fd = -1;
    }
}

// Keeps our pipe ends off 0, 1 and 2, so that a process started with one of
// those closed cannot have a pipe end land on a standard descriptor of the
// child by accident.
bool raiseAboveStandard(int& fd)
{
    if (fd > 2)
        return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    const int code = errno;
    ::close(fd);
    fd = moved;
    errno = code;
    return fd >= 0;
}

// 0, or the errno of the failure (the ends are then -1).
int makePipe(int ends[2])
{
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        const int code = errno;
        ends[0] = ends[1] = -1;
        return code;
    }
    if (!raiseAboveStandard(ends[0]) || !raiseAboveStandard(ends[1])) {
        // Taken before the closes, which may change errno.
        const int code = errno != 0 ? errno : EMFILE;
        closeFd(ends[0]);
        closeFd(ends[1]);
        return code;
    }
    return 0;
}

void setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// Worker threads take no asynchronous signals (they stay with the
// user-interface thread); a write to a pipe whose reader has gone then fails
// with EPIPE instead of raising SIGPIPE for the whole process.
void blockSignalsOnThisThread()
{
    sigset_t set;
    sigfillset(&set);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
        sigdelset(&set, fault);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

Error spawnError(int code, const QString& program)
{
    const QString reason = QString::fromLocal8Bit(std::strerror(code));
    switch (code) {
    case ENOENT:
        return Error(ErrorNumber::FileNotFound, QStringLiteral("program not found: %1 (%2)").arg(program, reason));
    case EACCES:
    case EPERM:
        return Error(ErrorNumber::PermissionDenied, QStringLiteral("program not executable: %1 (%2)").arg(program, reason));
    case ENOMEM:
        return Error(ErrorNumber::OutOfMemory, QStringLiteral("cannot start %1 (%2)").arg(program, reason));
    default:
        return Error(ErrorNumber::PathFileAccessError, QStringLiteral("cannot start %1 (%2)").arg(program, reason));
    }
}

// Everything the start of a child needs, kept alive until the call.
struct SpawnRequest {
    QByteArray program;
    std::vector<QByteArray> argumentBytes;
    std::vector<char*> argv;
    std::vector<QByteArray> environmentBytes;
    std::vector<char*> envp;
    QByteArray workingFolder;
    bool searchPath = false;
};

bool hasNul(const QString& text)
{
    return text.contains(QChar(u'\0'));
}

std::optional<Error> prepareRequestUnguarded(const ChildProcessOptions& options, SpawnRequest& request)
{
    if (options.program.isEmpty())
        return Error(ErrorNumber::InvalidCall, QStringLiteral("no program given"));
    if (hasNul(options.program) || hasNul(options.workingFolder)
        || std::any_of(options.arguments.begin(), options.arguments.end(), hasNul))
        return Error(ErrorNumber::InvalidCall, QStringLiteral("a NUL character in the command of %1").arg(options.program));
    if (!options.workingFolder.isEmpty() && !QFileInfo(options.workingFolder).isDir())
        return Error(ErrorNumber::PathNotFound, QStringLiteral("working folder not found: %1").arg(options.workingFolder));

    request.program = QFile::encodeName(options.program);
    request.searchPath = !options.program.contains(u'/');
    request.argumentBytes.reserve(static_cast<size_t>(options.arguments.size()) + 1);
    request.argumentBytes.push_back(request.program);
    for (const QString& argument : options.arguments)
        request.argumentBytes.push_back(QFile::encodeName(argument));
    for (QByteArray& bytes : request.argumentBytes)
        request.argv.push_back(bytes.data());
    request.argv.push_back(nullptr);

    if (options.environment) {
        for (const QString& entry : *options.environment) {
            if (hasNul(entry))
                return Error(ErrorNumber::InvalidCall, QStringLiteral("a NUL character in the environment of %1").arg(options.program));
            request.environmentBytes.push_back(QFile::encodeName(entry));
        }
        for (QByteArray& bytes : request.environmentBytes)
            request.envp.push_back(bytes.data());
        request.envp.push_back(nullptr);
    }
    if (!options.workingFolder.isEmpty())
        request.workingFolder = QFile::encodeName(options.workingFolder);
    return std::nullopt;
}

// Nothing is started yet, so running out of memory here is just a failure.
std::optional<Error> prepareRequest(const ChildProcessOptions& options, SpawnRequest& request)
{
    try {
        return prepareRequestUnguarded(options, request);
    } catch (...) {
        return Error(ErrorNumber::OutOfMemory, QString());
    }
}

// Descriptors the child gets as 0, 1 and 2; -1 means /dev/null.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int error = -1;
};

// The new process tells why it could not become the program, and ends.
[[noreturn]] void failChild(int report, int code)
{
    [[maybe_unused]] const ssize_t told = ::write(report, &code, sizeof code);
    ::_exit(127);
}

// In the new process, between fork and exec: calls safe there only. The
// errno of a step that failed goes to `report`, and the process ends.
[[noreturn]] void becomeChild(const SpawnRequest& request, const ChildStreams& streams, bool ownGroup, pid_t tiedTo, int report)
{
    const auto fail = [report](int code) { failChild(report, code); };
    // Ends with the program however the program ends (a kill -9 too), and
    // at once if the program ended before this was asked: nobody reads the
    // report then.
    if (tiedTo != 0) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            fail(errno);
        if (::getppid() != tiedTo)
            ::_exit(127);
    }
    if (ownGroup && ::setpgid(0, 0) != 0)
        fail(errno);
    // Default signal dispositions and only then nothing blocked (every
    // signal came blocked through the fork), whatever this process ignores
    // or blocks.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig)
        ::sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int sources[3] = {streams.input, streams.output, streams.error};
    for (int target = 0; target < 3; ++target) {
        int fd = sources[target];
        if (fd < 0 && (fd = ::open("/dev/null", target == STDIN_FILENO ? O_RDONLY : O_WRONLY)) < 0)
            fail(errno);
        if (fd != target && ::dup2(fd, target) < 0)
            fail(errno);
    }
    // Whatever some library opened without close-on-exec stays with us;
    // the report pipe closes at the exec by itself.
    if (report > 3)
        ::close_range(3, static_cast<unsigned>(report) - 1, 0);
    ::close_range(static_cast<unsigned>(report + 1), ~0U, 0);
    if (!request.workingFolder.isEmpty() && ::chdir(request.workingFolder.constData()) != 0)
        fail(errno);
    char* const* envp = request.envp.empty() ? environ : const_cast<char* const*>(request.envp.data());
    char* const* argv = const_cast<char* const*>(request.argv.data());
    if (request.searchPath)
        ::execvpe(request.program.constData(), argv, envp);
    else
        ::execve(request.program.constData(), argv, envp);
    failChild(report, errno);
}

// Forks and starts the program: 0 and the new process id, or the errno of
// the failure.
int forkChild(const SpawnRequest& request, const ChildStreams& streams, pid_t& pid, bool ownGroup, bool tied)
{
    // Above 0, 1 and 2, which the child's streams take.
    int report[2];
    if (const int code = makePipe(report); code != 0)
        return code;
    const pid_t parent = ::getpid();
    // Every signal held across the fork: until the child has set the default
    // dispositions, a signal would run this program's handlers in it (the
    // end signals' cleanups and close). The child unblocks them after that.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pid = ::fork();
    const int forkError = errno;
    if (pid == 0)
        becomeChild(request, streams, ownGroup, tied ? parent : 0, report[1]);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return forkError;
    }
    ::close(report[1]);
    int code = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got <= 0)
        return 0; // the program runs: the exec closed the pipe
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = 0;
    return code != 0 ? code : ECHILD;
}

// A child that ends with the program is told so by the thread that forked
// it: it would end with that thread. So every such child is forked by the
// main thread, which lasts as long as the process, or else by one thread
// kept for it all the process long.
class LastingForker {
public:
    static int fork(const SpawnRequest& request, const ChildStreams& streams, pid_t& pid, bool ownGroup)
    {
        if (::gettid() == ::getpid())
            return forkChild(request, streams, pid, ownGroup, true);
        static LastingForker* forker = new LastingForker; // lives as long as the process
        return forker->forkThere(request, streams, pid, ownGroup);
    }

private:
    struct Job {
        const SpawnRequest* request;
        const ChildStreams* streams;
        bool ownGroup;
        pid_t pid = 0;
        int result = 0;
        bool done = false;
    };

    LastingForker()
    {
        std::thread([this] {
            blockSignalsOnThisThread();
            for (;;) {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_job != nullptr; });
                Job& job = *std::exchange(m_job, nullptr);
                job.result = forkChild(*job.request, *job.streams, job.pid, job.ownGroup, true);
                job.done = true;
                m_finished.notify_all();
            }
        }).detach();
    }

    int forkThere(const SpawnRequest& request, const ChildStreams& streams, pid_t& pid, bool ownGroup)
    {
        std::lock_guard one(m_oneAtATime);
        Job job{&request, &streams, ownGroup};
        std::unique_lock lock(m_mutex);
        m_job = &job;
        m_wake.notify_one();
        m_finished.wait(lock, [&] { return job.done; });
        pid = job.pid;
        return job.result;
    }

    std::mutex m_oneAtATime;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    Job* m_job = nullptr;
};

// Returns 0 and the new process id, or the errno of the failure. With
// `ownGroup` the child leads a new process group (its id is the child's).
// A child started `tied` ends when this process ends, however it ends.
int spawn(const SpawnRequest& request, const ChildStreams& streams, pid_t& pid, bool ownGroup, bool tied)
{
    try {
        return tied ? LastingForker::fork(request, streams, pid, ownGroup) : forkChild(request, streams, pid, ownGroup, false);
    } catch (...) {
        return EAGAIN; // no thread to fork from
    }
}

// The child's process group and the child itself: a child that moved to a
// group of its own is still reached. Only while the child is unreaped, so
// both ids are still its own.
bool killGroup(pid_t pid, int sig)
{
    const bool group = ::kill(-pid, sig) == 0;
    const bool child = ::kill(pid, sig) == 0;
    return group || child;
}

pid_t waitInterruptible(pid_t pid, int* status, int flags)
{
    pid_t r;
    do {
        r = ::waitpid(pid, status, flags);
    } while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

// Shared between the owner (user-interface thread), its worker thread and
// endById(). The worker holds a plain pointer: the owner joins it before the
// state can go away.
struct ChildProcess::State {
    // Fixed once start() has succeeded.
    bool started = false;
    pid_t pid = 0;
    int pidFd = -1;
    bool collect = true;
    qint64 collectLimit = 0;
    QString program;
    // The worker's once started.
    bool hasDeadline = false;
    SteadyClock::time_point deadline;

    // Guarded by `mutex`. The child is signalled only while !reaped.
    std::mutex mutex;
    bool reaped = false;
    int status = 0;
    bool timedOut = false;
    bool finished = false; // reaped and its output read
    bool stopWorker = false;
    bool inputOpen = false;
    bool inputCloseRequested = false;
    QByteArray input;
    std::deque<std::pair<OutputChannel, QByteArray>> chunks;
    qint64 queuedBytes = 0;
    bool readingPaused = false; // the worker waits for the owner to take output

    // The worker's own.
    int outFd = -1;
    int errFd = -1;
    int inFd = -1;
    int wakeRead = -1;
    int wakeWrite = -1;
    std::thread worker;

    // The user-interface thread's own.
    OutputHandler handler;
    QByteArray out;
    QByteArray err;
    std::optional<Error> collectError;

    ~State()
    {
        shutdown();
        closeFd(wakeRead);
        closeFd(wakeWrite);
    }

    void wakeWorker()
    {
        if (wakeWrite >= 0) {
            const char byte = 1;
            // A full wake pipe already holds a wake-up.
            [[maybe_unused]] ssize_t n = ::write(wakeWrite, &byte, 1);
        }
    }

    bool signal(int sig, bool wholeGroup)
    {
        std::lock_guard lock(mutex);
        if (!started || reaped)
            return false;
        return wholeGroup ? killGroup(pid, sig) : ::kill(pid, sig) == 0;
    }

    // With the mutex held.
    void reapLocked(int flags)
    {
        if (reaped)
            return;
        int st = 0;
        const pid_t r = waitInterruptible(pid, &st, flags);
        if (r == pid) {
            reaped = true;
            status = st;
        } else if (r < 0 && errno == ECHILD) {
            // Someone else reaped it (a SIGCHLD set to be ignored): it is gone all the same.
            reaped = true;
            status = 0;
        }
    }

    void pushChunk(OutputChannel channel, const char* data, ssize_t size)
    {
        {
            std::lock_guard lock(mutex);
            chunks.emplace_back(channel, QByteArray(data, static_cast<qsizetype>(size)));
            queuedBytes += size;
        }
        WakeMessageLoop();
    }

    // One read; false when the pipe has ended (and is closed).
    bool readOnce(int& fd, OutputChannel channel, char* buffer)
    {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, kReadSize);
            if (n > 0) {
                pushChunk(channel, buffer, n);
                return true;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            closeFd(fd);
            return false;
        }
    }

    // After the child has ended: what it wrote is all in the pipe by now,
    // so no more than the pipe holds is read. Grandchildren that keep the
    // pipe open are not waited for.
    void drain(int& fd, OutputChannel channel, char* buffer)
    {
        if (fd < 0)
            return;
        const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
        qint64 left = capacity > 0 ? capacity : kDefaultPipeBytes;
        while (left > 0) {
            const ssize_t n = ::read(fd, buffer, static_cast<size_t>(std::min<qint64>(left, kReadSize)));
            if (n > 0) {
                pushChunk(channel, buffer, n);
                left -= n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        closeFd(fd);
    }

    void writeSomeInput()
    {
        QByteArray piece;
        {
            std::lock_guard lock(mutex);
            piece = input.left(static_cast<qsizetype>(kReadSize));
        }
        if (piece.isEmpty())
            return;
        ssize_t n;
        do {
            n = ::write(inFd, piece.constData(), static_cast<size_t>(piece.size()));
        } while (n < 0 && errno == EINTR);
        const int writeError = n < 0 ? errno : 0;
        std::lock_guard lock(mutex);
        if (n > 0) {
            input.remove(0, static_cast<qsizetype>(n));
        } else if (n < 0 && writeError != EAGAIN && writeError != EWOULDBLOCK) {
            // The child no longer reads its input.
            input.clear();
            inputOpen = false;
            closeFd(inFd);
        }
    }

    void run()
    {
        blockSignalsOnThisThread();
        std::vector<char> buffer(kReadSize);
        for (;;) {
            bool inputPending = false;
            bool full = false;
            {
                std::lock_guard lock(mutex);
                if (stopWorker)
                    return;
                if (inFd >= 0 && input.isEmpty() && inputCloseRequested)
                    closeFd(inFd);
                inputPending = inFd >= 0 && !input.isEmpty();
                full = readingPaused = queuedBytes >= kQueueLimitBytes;
            }

            pollfd fds[5];
            nfds_t count = 0;
            auto watch = [&](int fd, short events) -> int {
                if (fd < 0)
                    return -1;
                fds[count] = pollfd{fd, events, 0};
                return static_cast<int>(count++);
            };
            const int wakeAt = watch(wakeRead, POLLIN);
            const int outAt = full ? -1 : watch(outFd, POLLIN);
            const int errAt = full ? -1 : watch(errFd, POLLIN);
            const int inAt = inputPending ? watch(inFd, POLLOUT) : -1;
            const int pidAt = watch(pidFd, POLLIN);

            int timeout = pidFd >= 0 ? -1 : kReapPollMs;
            if (hasDeadline) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
                const int leftMs = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
                timeout = timeout < 0 ? leftMs : std::min(timeout, leftMs);
            }

            const int ready = ::poll(fds, count, timeout);
            if (ready < 0 && errno != EINTR) {
                // Out of kernel memory: try again shortly rather than spin.
                ::usleep(1000 * kReapPollMs);
                continue;
            }
            auto fired = [&](int at, short mask) { return ready > 0 && at >= 0 && (fds[at].revents & mask) != 0; };

            if (fired(wakeAt, POLLIN)) {
                char sink[64];
                while (::read(wakeRead, sink, sizeof sink) > 0) {
                }
            }
            if (fired(outAt, POLLIN | POLLHUP | POLLERR))
                readOnce(outFd, OutputChannel::StandardOutput, buffer.data());
            if (fired(errAt, POLLIN | POLLHUP | POLLERR))
                readOnce(errFd, OutputChannel::StandardError, buffer.data());
            if (fired(inAt, POLLOUT | POLLERR | POLLHUP))
                writeSomeInput();

            bool ended = false;
            {
                std::lock_guard lock(mutex);
                if (pidFd < 0 || fired(pidAt, POLLIN | POLLHUP | POLLERR))
                    reapLocked(WNOHANG);
                if (!reaped && hasDeadline && SteadyClock::now() >= deadline) {
                    killGroup(pid, SIGKILL);
                    timedOut = true;
                    hasDeadline = false;
                }
                ended = reaped;
            }
            if (ended) {
                drain(outFd, OutputChannel::StandardOutput, buffer.data());
                drain(errFd, OutputChannel::StandardError, buffer.data());
                {
                    std::lock_guard lock(mutex);
                    closeFd(inFd);
                    inputOpen = false;
                    finished = true;
                }
                WakeMessageLoop();
                return;
            }
        }
    }

    // Kills a child still running, stops the worker and reaps the child.
    void shutdown()
    {
        {
            std::lock_guard lock(mutex);
            if (started && !reaped)
                killGroup(pid, SIGKILL);
            stopWorker = true;
        }
        wakeWorker();
        if (worker.joinable())
            worker.join();
        {
            std::lock_guard lock(mutex);
            if (started && !reaped)
                reapLocked(0);
            finished = true;
            inputOpen = false;
            closeFd(inFd);
        }
        closeFd(outFd);
        closeFd(errFd);
        closeFd(pidFd);
        WakeMessageLoop();
    }

    // One chunk at a time, so a handler that waits again (nested) keeps the
    // order of the chunks.
    bool deliverOne()
    {
        std::pair<OutputChannel, QByteArray> chunk;
        bool resumeReading = false;
        {
            std::lock_guard lock(mutex);
            if (chunks.empty())
                return false;
            chunk = std::move(chunks.front());
            chunks.pop_front();
            queuedBytes -= chunk.second.size();
            resumeReading = readingPaused && queuedBytes < kQueueLimitBytes;
            if (resumeReading)
                readingPaused = false;
        }
        if (resumeReading)
            wakeWorker();
        if (collect)
            keep(chunk.first, chunk.second);
        // A copy: the handler may replace itself.
        const OutputHandler call = handler;
        if (call)
            call(chunk.first, chunk.second);
        return true;
    }

    void keep(OutputChannel channel, const QByteArray& chunk)
    {
        const qint64 room = std::max<qint64>(0, collectLimit - out.size() - err.size());
        QByteArray& into = channel == OutputChannel::StandardError ? err : out;
        if (chunk.size() <= room) {
            into.append(chunk);
            return;
        }
        into.append(chunk.left(static_cast<qsizetype>(room)));
        if (!collectError)
            collectError = Error(ErrorNumber::OutOfMemory,
                                 QStringLiteral("output of %1 beyond %2 bytes was not kept").arg(program).arg(collectLimit));
    }

    bool done()
    {
        std::lock_guard lock(mutex);
        return finished && chunks.empty();
    }
};

namespace {

std::mutex g_registryMutex;
std::vector<std::weak_ptr<ChildProcess::State>> g_registry;

void registerChild(const std::shared_ptr<ChildProcess::State>& state)
{
    std::lock_guard lock(g_registryMutex);
    std::erase_if(g_registry, [](const auto& weak) { return weak.expired(); });
    g_registry.push_back(state);
}

} // namespace

ChildProcess::ChildProcess() : m_state(std::make_shared<State>()) {}

ChildProcess::~ChildProcess()
{
    // A wait further up the stack may still hold the state; the child ends now.
    m_state->shutdown();
}

Result<qint64> ChildProcess::start(const ChildProcessOptions& options)
{
    State& s = *m_state;
    if (s.started || s.worker.joinable())
        return Error(ErrorNumber::InvalidCall, QStringLiteral("child process already started"));

    SpawnRequest request;
    if (auto error = prepareRequest(options, request))
        return *error;

    int wake[2];
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};
    auto closeAll = [&] {
        for (int* pair : {wake, out, err, in}) {
            closeFd(pair[0]);
            closeFd(pair[1]);
        }
    };
    int code = makePipe(wake);
    if (code == 0)
        code = makePipe(out);
    if (code == 0 && options.output == OutputRouting::Separate)
        code = makePipe(err);
    if (code == 0 && options.input == InputRouting::Pipe)
        code = makePipe(in);
    if (code != 0) {
        closeAll();
        return Error(ErrorNumber::PathFileAccessError,
                     QStringLiteral("cannot create pipes for %1 (%2)").arg(options.program, QString::fromLocal8Bit(std::strerror(code))));
    }

    ChildStreams streams;
    streams.input = in[0];
    streams.output = out[1];
    streams.error = options.output == OutputRouting::Separate ? err[1] : out[1];
    pid_t pid = 0;
    if (const int rc = spawn(request, streams, pid, true, true); rc != 0) {
        closeAll();
        return spawnError(rc, options.program);
    }

    // Only the child holds the write ends now, so its end reads as end of file.
    closeFd(out[1]);
    closeFd(err[1]);
    closeFd(in[0]);
    for (int fd : {wake[0], wake[1], out[0], err[0], in[1]})
        if (fd >= 0)
            setNonBlocking(fd);

    s.pid = pid;
    // A descriptor that becomes readable when the child ends; -1 on old
    // kernels, and the worker then looks every few milliseconds.
    s.pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    s.collect = options.collectOutput;
    s.collectLimit = std::max<qint64>(0, options.maxCollectedBytes);
    s.program = options.program;
    s.wakeRead = wake[0];
    s.wakeWrite = wake[1];
    s.outFd = out[0];
    s.errFd = err[0];
    s.inFd = in[1];
    s.inputOpen = s.inFd >= 0;
    if (options.timeLimitMs > 0) {
        s.hasDeadline = true;
        s.deadline = SteadyClock::now() + std::chrono::milliseconds(options.timeLimitMs);
    }
    {
        std::lock_guard lock(s.mutex);
        s.started = true;
    }
    try {
        registerChild(m_state);
        s.worker = std::thread([state = &s] { state->run(); });
    } catch (...) {
        // Unlisted or without a thread: nobody would read or reap it.
        s.shutdown();
        return Error(ErrorNumber::OutOfMemory, QStringLiteral("cannot start a reader for %1").arg(options.program));
    }
    return static_cast<qint64>(pid);
}

void ChildProcess::setOutputHandler(OutputHandler handler)
{
    m_state->handler = std::move(handler);
}

qint64 ChildProcess::processId() const
{
    return m_state->pid;
}

bool ChildProcess::isRunning() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->started && !m_state->reaped;
}

ExitKind ChildProcess::exitKind() const
{
    std::lock_guard lock(m_state->mutex);
    if (!m_state->started)
        return ExitKind::NotStarted;
    if (!m_state->reaped)
        return ExitKind::Running;
    return WIFSIGNALED(m_state->status) ? ExitKind::Signalled : ExitKind::Exited;
}

int ChildProcess::exitCode() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reaped && WIFEXITED(m_state->status) ? WEXITSTATUS(m_state->status) : 0;
}

int ChildProcess::exitSignal() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->reaped && WIFSIGNALED(m_state->status) ? WTERMSIG(m_state->status) : 0;
}

bool ChildProcess::timedOut() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->timedOut;
}

bool ChildProcess::writeInput(const QByteArray& bytes)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->inputOpen || m_state->inputCloseRequested)
            return false;
        m_state->input.append(bytes);
    }
    m_state->wakeWorker();
    return true;
}

void ChildProcess::closeInput()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->inputCloseRequested = true;
    }
    m_state->wakeWorker();
}

bool ChildProcess::waitForFinished(int timeoutMs)
{
    // Held here so that a handler may destroy this object while we wait.
    const std::shared_ptr<State> state = m_state;
    {
        std::lock_guard lock(state->mutex);
        if (!state->started)
            return false;
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        DoEvents();
        while (state->deliverOne()) {
        }
        if (state->done())
            return true;
        int slice = kWaitSliceMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            if (left <= 0)
                return false;
            slice = static_cast<int>(std::min<long long>(left, slice));
        }
        WaitMessageTimeout(slice);
    }
}

void ChildProcess::deliverOutput()
{
    const std::shared_ptr<State> state = m_state;
    while (state->deliverOne()) {
    }
}

bool ChildProcess::terminate()
{
    return m_state->signal(SIGTERM, false);
}

bool ChildProcess::kill()
{
    return m_state->signal(SIGKILL, true);
}

QByteArray ChildProcess::standardOutput() const
{
    return m_state->out;
}

QByteArray ChildProcess::standardError() const
{
    return m_state->err;
}

std::optional<Error> ChildProcess::collectError() const
{
    return m_state->collectError;
}

bool ChildProcess::endById(qint64 processId, bool force)
{
    if (processId <= 0)
        return false;
    std::vector<std::shared_ptr<State>> matches;
    {
        std::lock_guard lock(g_registryMutex);
        for (const auto& weak : g_registry)
            if (auto state = weak.lock(); state && state->pid == processId)
                matches.push_back(std::move(state));
    }
    bool ended = false;
    for (const auto& state : matches)
        ended = state->signal(force ? SIGKILL : SIGTERM, force) || ended;
    return ended;
}

int ChildProcess::endAll()
{
    std::vector<std::shared_ptr<State>> running;
    {
        std::lock_guard lock(g_registryMutex);
        for (const auto& weak : g_registry)
            if (auto state = weak.lock(); state && state->pid > 0)
                running.push_back(std::move(state));
    }
    int ended = 0;
    for (const auto& state : running)
        ended += state->signal(SIGKILL, true) ? 1 : 0;
    return ended;
}

Result<qint64> ChildProcess::startDetached(const ChildProcessOptions& options)
{
    SpawnRequest request;
    if (auto error = prepareRequest(options, request))
        return *error;
    pid_t pid = 0;
    if (const int rc = spawn(request, ChildStreams{}, pid, false, false); rc != 0)
        return spawnError(rc, options.program);
    try {
        std::thread([pid] {
            blockSignalsOnThisThread();
            int status = 0;
            waitInterruptible(pid, &status, 0);
        }).detach();
    } catch (...) {
        // No thread to reap it: reap it here once it ends, rather than leave a zombie.
        int status = 0;
        waitInterruptible(pid, &status, 0);
    }
    return static_cast<qint64>(pid);
}

Result<ChildProcessResult> runChildProcess(const ChildProcessOptions& options, ChildProcess::OutputHandler handler)
{
    ChildProcess child;
    child.setOutputHandler(std::move(handler));
    if (auto started = child.start(options); !started)
        return started.error();
    child.waitForFinished(-1);
    ChildProcessResult result;
    result.exitKind = child.exitKind();
    result.exitCode = child.exitCode();
    result.exitSignal = child.exitSignal();
    result.timedOut = child.timedOut();
    result.standardOutput = child.standardOutput();
    result.standardError = child.standardError();
    result.collectError = child.collectError();
    return result;
}

} // namespace plat

#pragma once
// Peak memory of one piece of work: run in a child process of its own, so
// that what the benchmark holds and the work's earlier runs do not count,
// and measured as the growth of resident memory (its high-water mark, reset
// when the measure starts) above what the process held then.
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

namespace bench {

// A figure of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when unread.
inline int64_t statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// From its making on: bytes() is how far resident memory rose above what
// it was then, at its highest.
class PeakGrowth {
public:
    PeakGrowth()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5"); // the high-water mark starts again from here
        m_start = statusKb("VmRSS:");
    }
    int64_t bytes() const { return (statusKb("VmHWM:") - m_start) * 1024; }

private:
    int64_t m_start = 0;
};

// Runs `work` once in a child process (forked: call it before any thread
// starts) and hands back the figures it gave; empty when the child failed.
inline std::vector<int64_t> inChild(const std::function<std::vector<int64_t>()>& work)
{
    int pipe[2];
    if (::pipe(pipe) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const std::vector<int64_t> figures = work();
        const auto bytes = static_cast<ssize_t>(figures.size() * sizeof(int64_t));
        ::_exit(::write(pipe[1], figures.data(), static_cast<size_t>(bytes)) == bytes ? 0 : 1);
    }
    ::close(pipe[1]);
    // Read every byte the child wrote: a read may come back short or be
    // cut by a signal (the child's end raises SIGCHLD), which is no end.
    std::vector<char> bytes;
    char buffer[4096];
    while (child > 0) {
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    ::close(pipe[0]);
    std::vector<int64_t> figures(bytes.size() / sizeof(int64_t));
    if (!figures.empty())
        std::memcpy(figures.data(), bytes.data(), figures.size() * sizeof(int64_t));
    if (bytes.size() % sizeof(int64_t) != 0)
        figures.clear();
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        figures.clear();
    return figures;
}

} // namespace bench

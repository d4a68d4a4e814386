/*
 * Keeps a count in a small file that processes of one user share, and steps it by one per call.
 * StepSessionCounter finds the folder, then opens, locks, checks, reads and rewrites the file, and
 * returns the new count, or 0 when a step fails.
 */
#include "platform/shell/SessionCounter.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/runtime/Options.h"

namespace plat {

namespace {

// VIDLARK_HOME wins and is taken as given; XDG_RUNTIME_DIR counts only when absolute. An empty
// result makes the caller return 0.
QString runtimeFolder()
{
    const QString home = option(QStringLiteral("VIDLARK_HOME"), QString());
    if (!home.isEmpty())
        return home;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) ? runtime : QString();
}

// Keeps the file directly inside the folder: a name such as "../x" is refused.
bool plainName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") && name != QLatin1String("..");
}

bool readAll(int fd, unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before `size` bytes were read.
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Closes on every return path, which also releases the flock. A copy would close the same
// descriptor twice.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

std::int32_t StepSessionCounter(const QString& name)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty() || !plainName(name))
        return 0;
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(name));
    Descriptor file;
    file.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file.fd < 0)
        return 0;
    // The lock must come before the size check and the read: otherwise two processes could both
    // read 5 and both store 6. A signal only restarts the wait.
    while (::flock(file.fd, LOCK_EX) != 0)
        if (errno != EINTR)
            return 0;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return 0;
    std::uint32_t count = 0;
    // A new file is empty and counts from 0, so the first call returns 1; any size but 0 or 4 is
    // left untouched.
    if (st.st_size == 4) {
        unsigned char bytes[4];
        if (!readAll(file.fd, bytes, 4))
            return 0;
        count = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8) | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
    } else if (st.st_size != 0) {
        return 0;
    }
    // A signed 32-bit count, wrapping as the stored value does.
    const std::uint32_t next = count + 1u;
    // Least significant byte first, matching the read above: 258 is stored as 02 01 00 00. After
    // 0x7FFFFFFF the result turns negative.
    const unsigned char out[4] = {static_cast<unsigned char>(next), static_cast<unsigned char>(next >> 8),
                                  static_cast<unsigned char>(next >> 16), static_cast<unsigned char>(next >> 24)};
    if (!writeAll(file.fd, out, 4))
        return 0;
    return static_cast<std::int32_t>(next);
}

} // namespace plat

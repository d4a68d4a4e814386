/*
 * Reads a whole file into memory by opening it first and checking the open descriptor, so the
 * checks apply to the very file read even if the path is replaced meanwhile. The size from fstat
 * only sizes the buffer; the loop reads on to the end of the file or past the cap.
 */
#include "RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace plat {

std::optional<QByteArray> readRegularFile(const QString& path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    int fd;
    do {
        // O_NONBLOCK keeps a FIFO from blocking the open; regular files ignore it.
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxBytes) {
        // One byte past the cap tells a file that grew since fstat.
        QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
        qsizetype used = 0;
        bool failed = false;
        while (used < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + used, static_cast<size_t>(bytes.size() - used));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            used += n;
            // With a size of 100 and a cap of 150, the buffer starts at 101 bytes; if filled, it
            // grows to 151, and filling that too refuses the file.
            if (used == bytes.size() && used <= maxBytes)
                bytes.resize(std::min<qsizetype>(bytes.size() * 2, static_cast<qsizetype>(maxBytes) + 1));
        }
        if (!failed && used <= maxBytes) {
            bytes.truncate(used);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

} // namespace plat

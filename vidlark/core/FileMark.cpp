#include "vidlark/core/FileMark.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "platform/win/EndSignals.h"
#include "platform/win/MessageLoop.h"

namespace vidlark {

namespace {

constexpr auto kDigest = QCryptographicHash::Blake2b_256;
constexpr size_t kReadPiece = size_t(1) << 20;
// The longest the thread waits for the reading before it lets the loop run
// once more: the windows answer within it.
constexpr auto kLoopSlice = std::chrono::milliseconds(10);

// A reading of a file's bytes, shared by the thread that reads and the one
// that waits for it; it owns the file's descriptor.
struct Reading {
    explicit Reading(int descriptor) : fd(descriptor) {}
    ~Reading()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // The digest of every byte from the start; empty when a read failed or
    // the reading was stopped.
    QByteArray read()
    {
        QCryptographicHash hash(kDigest);
        std::vector<char> piece(kReadPiece);
        for (;;) {
            if (stop.load())
                return {};
            const ssize_t n = ::read(fd, piece.data(), piece.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return {};
            if (n == 0)
                return hash.result();
            hash.addData(QByteArrayView(piece.data(), n));
        }
    }
    void finish(QByteArray result)
    {
        {
            const std::lock_guard lock(mutex);
            digest = std::move(result);
            done = true;
        }
        ended.notify_all();
    }
    // Waits at most `slice` for the end; true when it came.
    bool waitEnd(std::chrono::milliseconds slice)
    {
        std::unique_lock lock(mutex);
        return ended.wait_for(lock, slice, [this] { return done; });
    }

    const int fd;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    QByteArray digest;
};

// Reads on a thread of its own, while the loop runs here between slices of
// waiting; stopped early when the session ends. The thread is awaited
// whatever way this ends.
QByteArray readWhileTheLoopRuns(Reading& reading)
{
    std::thread worker;
    try {
        worker = std::thread([&reading] { reading.finish(reading.read()); });
    } catch (...) {
        // No thread: read here.
        return reading.read();
    }
    struct Joined {
        std::thread& t;
        Reading& r;
        ~Joined()
        {
            r.stop.store(true);
            t.join();
        }
    } joined{worker, reading};
    // The loop runs at least once, however soon the reading ends: whatever
    // a handler may do to the caller's world meets every such file alike.
    do {
        plat::DoEvents();
        if (plat::sessionEnding())
            return {};
    } while (!reading.waitEnd(kLoopSlice));
    const std::lock_guard lock(reading.mutex);
    return reading.digest;
}

} // namespace

std::optional<FileMark> markOf(const QString& path)
{
    return plat::markOf(QFile::encodeName(path));
}

QString recordKey(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

std::optional<FileContent> contentOf(const QString& path)
{
    const QByteArray at = QFile::encodeName(path);
    const std::optional<FileMark> before = plat::markOf(at);
    if (!before)
        return std::nullopt;
    // O_NONBLOCK: whatever took the name meanwhile, opening it never waits
    // (a FIFO); the descriptor must be the very file just looked at.
    const int fd = ::open(at.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    Reading reading(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || static_cast<qint64>(opened.st_dev) != before->device
        || static_cast<qint64>(opened.st_ino) != before->inode)
        return std::nullopt;
    const QByteArray digest = opened.st_size <= kReadHere ? reading.read() : readWhileTheLoopRuns(reading);
    // Every write moves the change time: the same mark after the read as
    // before it says that the bytes read are the file's.
    if (digest.isEmpty() || plat::markOf(at) != before)
        return std::nullopt;
    return FileContent{*before, digest};
}

ContentCompared compareContent(const QString& path, const FileContent& recorded)
{
    const std::optional<FileMark> now = markOf(path);
    if (!now)
        return {};
    if (!now->sameFile(recorded.mark) || now->size != recorded.mark.size)
        return {SameContent::Other, {}};
    if (*now == recorded.mark)
        return {SameContent::Same, {*now, recorded.digest}};
    // The mark moved: the metadata, the bytes, or both. Without a digest
    // there is no telling which.
    if (recorded.digest.isEmpty())
        return {};
    const std::optional<FileContent> read = contentOf(path);
    if (!read)
        return {};
    if (!read->mark.sameFile(recorded.mark) || read->mark.size != recorded.mark.size || read->digest != recorded.digest)
        return {SameContent::Other, {}};
    return {SameContent::Same, *read};
}

} // namespace vidlark

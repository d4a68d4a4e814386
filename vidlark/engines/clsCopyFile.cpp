#include "vidlark/engines/clsCopyFile.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "platform/runtime/PartialFiles.h"
#include "platform/runtime/FastPaths.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Options.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Timers.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/FileErrors.h"
#include "vidlark/core/MessageBoxValues.h"
#include "vidlark/core/ProgramBoxes.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/core/TratarErro.h"

namespace vidlark {

namespace {

constexpr int32_t kDefaultBlock = 32000;

// A file error, by its number among the eight.
struct FileError {
    int number;
};

FileError fileError(int systemError, const QString& path)
{
    return {NumeroErroArquivo(systemError, path)};
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // The result of close(), 0 when nothing was open.
    int reset()
    {
        const int rc = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

// Reads up to `length` bytes (fewer only at the end of the file).
std::optional<int> readFully(int fd, char* data, int64_t length, int64_t& got)
{
    got = 0;
    while (got < length) {
        const ssize_t n = ::read(fd, data + got, static_cast<size_t>(length - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += n;
    }
    return std::nullopt;
}

// The bar, for as long as it exists: a message pumped during the copy may
// unload the bar's form.
class ProgressTarget {
public:
    explicit ProgressTarget(vellumark::IProgressBar* bar)
        : m_bar(bar), m_lifetime(bar ? bar->lifetime() : std::weak_ptr<const void>())
    {
    }
    template <typename F>
    void apply(F&& f)
    {
        if (m_bar && !m_lifetime.expired())
            f(*m_bar);
    }

private:
    vellumark::IProgressBar* m_bar;
    std::weak_ptr<const void> m_lifetime;
};

// Percentage from hundreds of bytes, each step rounded half to even.
int32_t percentage(int64_t written, int64_t total)
{
    const double hundredsWritten = plat::roundHalfEven(double(written) / 100.0);
    const double hundredsTotal = plat::roundHalfEven(double(total) / 100.0);
    if (hundredsTotal <= 0)
        return 0;
    return plat::roundToInt32(hundredsWritten * 100.0 / hundredsTotal).value_or(0);
}

// Bytes moved per step of a long copy, whatever the block: small steps cost
// a system call and a pass of the loop each.
constexpr int64_t kStep = int64_t(8) << 20;
// The bar moves at most this often (milliseconds).
constexpr int64_t kProgressInterval = 100;

// Moves up to `length` bytes from the source's position to the
// destination's: in the kernel where both files allow it, else through
// `buffer`. `kernel` is cleared once the kernel refuses the pair. The bytes
// moved (0 at the source's end), or the error and the file it concerns.
struct Moved {
    int64_t bytes = 0;
    std::optional<int> error;
    bool atDestination = false;
};

Moved moveBytes(int in, int out, int64_t length, bool& kernel, std::vector<char>& buffer)
{
    while (kernel) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(length), 0);
        if (n >= 0)
            return {n, std::nullopt, false};
        if (errno == EINTR)
            continue;
        // Files the kernel cannot copy between (other file systems, special
        // files, an old kernel): the same bytes through user memory.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
            return {0, errno, errno == ENOSPC || errno == EDQUOT || errno == EFBIG};
        kernel = false;
    }
    if (buffer.empty())
        buffer.resize(static_cast<size_t>(std::min<int64_t>(length, int64_t(1) << 20)));
    int64_t moved = 0;
    while (moved < length) {
        int64_t got = 0;
        const int64_t want = std::min<int64_t>(length - moved, static_cast<int64_t>(buffer.size()));
        if (auto error = readFully(in, buffer.data(), want, got))
            return {moved, error, false};
        if (got == 0)
            break;
        if (auto error = writeAll(out, buffer.data(), got))
            return {moved, error, true};
        moved += got;
    }
    return {moved, std::nullopt, false};
}

// The number of a copy stopped by Cancelar: no file error, no message.
constexpr int kStopped = 0;

// A test seam: a long copy moves no more bytes a second than the option
// VIDLARK_COPY_RATE says, as onto a slow disk; 0 (or none): no limit.
int64_t copyRate()
{
    bool ok = false;
    const qint64 rate = plat::option(QStringLiteral("VIDLARK_COPY_RATE"), QString()).trimmed().toLongLong(&ok);
    return ok && rate > 0 ? rate : 0;
}

// The copy itself. Nothing of the object is used once the loop pumps: the
// host may release the object from a pumped message. `stop` turns true
// when the copy is to stop.
std::optional<FileError> copyFile(const QString& source, const QString& destination, int64_t block,
                                  ProgressTarget& progress, const std::shared_ptr<const bool>& stop, QString& placed)
{
    const QByteArray sourcePath = QFile::encodeName(source);
    Descriptor in(::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return fileError(errno, source);
    struct stat info {};
    if (::fstat(in.get(), &info) != 0)
        return fileError(errno, source);
    const int64_t total = info.st_size;

    // A temporary name beside the destination, hidden, never taken before.
    // Removed whatever way the copy ends but the whole one; the end of the
    // process removes it too.
    plat::MadePartialFile made = plat::makePartialFile(QFile::encodeName(QFileInfo(destination).absoluteFilePath()), plat::PartialName::Hidden);
    if (made.fd < 0)
        return made.error == EEXIST ? FileError{75} : fileError(made.error, destination);
    Descriptor out(made.fd);
    plat::PartialFile part = std::move(made.file);

    std::vector<char> buffer;
    if (total < block) {
        // A short file: one read, one write, no progress.
        buffer.resize(static_cast<size_t>(2 * block));
        int64_t got = 0;
        if (auto error = readFully(in.get(), buffer.data(), static_cast<int64_t>(buffer.size()), got))
            return fileError(*error, source);
        if (auto error = writeAll(out.get(), buffer.data(), got))
            return fileError(*error, destination);
    } else {
        // Large steps, the loop kept running between them, the bar moved at
        // the start and then at most every kProgressInterval.
        const int64_t rate = copyRate();
        const int64_t largest = std::max(kStep, 2 * block);
        const int64_t step = rate > 0 ? std::clamp(rate / 10, int64_t(4096), largest) : largest;
        QElapsedTimer started;
        started.start();
        // The loop runs; false when the copy is to stop.
        auto pump = [&](int64_t written) {
            plat::DoEvents();
            while (rate > 0 && !*stop && started.elapsed() < written * 1000 / rate) {
                plat::WaitMessageTimeout(static_cast<int>(std::min<int64_t>(written * 1000 / rate - started.elapsed(), 100)));
                plat::DoEvents();
            }
            return !*stop;
        };
        // The kernel's copy is a fast path: with the plain paths forced the
        // bytes go through the buffer, the way other file systems take.
        bool kernel = plat::fastPaths();
        int64_t written = 0;
        int64_t lastReport = plat::ClockMilliseconds();
        progress.apply([&](vellumark::IProgressBar& bar) { bar.setValue(percentage(written, total)); });
        if (!pump(written))
            return FileError{kStopped};
        while (written < total) {
            const Moved moved = moveBytes(in.get(), out.get(), std::min(step, total - written), kernel, buffer);
            if (moved.error)
                return fileError(*moved.error, moved.atDestination ? destination : source);
            if (moved.bytes == 0)
                break; // the source became shorter while it was copied
            written += moved.bytes;
            if (!pump(written))
                return FileError{kStopped};
            const int64_t now = plat::ClockMilliseconds();
            if (now - lastReport >= kProgressInterval) {
                lastReport = now;
                progress.apply([&](vellumark::IProgressBar& bar) { bar.setValue(percentage(written, total)); });
                if (!pump(written))
                    return FileError{kStopped};
            }
        }
    }
    if (out.reset() != 0)
        return fileError(errno, destination);
    // Put in place without replacing: what took the name while the loop ran
    // (another copy, a move, another program) stays, and the copy takes the
    // next free name.
    placed = part.keepAtFreeName(destination);
    if (placed.isEmpty())
        return fileError(errno, destination);
    return std::nullopt;
}

} // namespace

void clsCopyFile::Cancelar()
{
    *m_stop = true;
}

bool clsCopyFile::Copy(const QString& SourceFile, const QString& Destination, vellumark::IProgressBar* objProgress, QString* CopiadoPara)
{
    const QString procedure = QStringLiteral("Copy(") + SourceFile + QLatin1Char(',') + Destination + QLatin1Char(')');
    try {
        ProgressTarget progress(objProgress);
        progress.apply([](vellumark::IProgressBar& bar) {
            bar.setMin(0);
            bar.setMax(100);
        });
        const int64_t block = m_cacheSize > 0 ? m_cacheSize : kDefaultBlock;

        struct stat source {};
        const QByteArray sourcePath = QFile::encodeName(SourceFile);
        if (SourceFile.isEmpty() || ::stat(sourcePath.constData(), &source) != 0 || S_ISDIR(source.st_mode))
            return false;
        // The same file under whatever name: copying it onto itself would
        // only put a copy in its place, so it is refused.
        struct stat target {};
        if (::stat(QFile::encodeName(Destination).constData(), &target) == 0 && target.st_dev == source.st_dev
            && target.st_ino == source.st_ino)
            return false;

        QString placed;
        const std::optional<FileError> error = copyFile(SourceFile, Destination, block, progress, m_stop, placed);
        if (!error) {
            if (CopiadoPara)
                *CopiadoPara = placed;
            return true;
        }
        if (error->number == kStopped)
            return false;
        const QString prompt = QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(SourceFile)
                               + QStringLiteral("</b> não pôde ser copiado.<br><br>") + QString::number(error->number)
                               + TextoErroArquivo(error->number);
        showBox(prompt, {.buttons = caixas::Aviso, .title = TituloJanela(false), .waitMs = 15000});
        return false;
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("clsCopyFile"), procedure, e);
    } catch (...) {
        TratarErro(QStringLiteral("clsCopyFile"), procedure, 5, QStringLiteral("Erro desconhecido"), 0);
    }
    return false;
}

} // namespace vidlark

#include "vidlark/engines/clsCopyFile.h"

#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/runtime/Numbers.h"
#include "platform/win/MessageLoop.h"
#include "vellumark/controls/progressbar/IProgressBar.h"
#include "vellumark/util/VL.h"
#include "vidlark/core/TextHelpers.h"
#include "vidlark/engines/FileErrors.h"
#include "vidlark/services/TratarErro.h"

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

// The copy itself. Nothing of the object is used once the loop pumps: the
// host may release the object from a pumped message.
std::optional<FileError> copyFile(const QString& source, const QString& destination, int64_t block,
                                  ProgressTarget& progress)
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
    const QFileInfo target(destination);
    const QString folder = target.absolutePath();
    QByteArray partPath;
    int created = -1;
    for (int attempt = 0; attempt < 16 && created < 0; ++attempt) {
        partPath = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName().left(96) + QLatin1Char('.')
                                     + QString::number(QRandomGenerator::global()->generate64(), 16)
                                     + QStringLiteral(".part"));
        created = ::open(partPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (created < 0 && errno != EEXIST)
            return fileError(errno, destination);
    }
    if (created < 0)
        return FileError{75};
    Descriptor out(created);
    struct PartFile {
        QByteArray path;
        bool keep = false;
        ~PartFile()
        {
            if (!keep)
                ::unlink(path.constData());
        }
    } part{partPath};

    std::vector<char> pending(static_cast<size_t>(2 * block));
    int64_t pendingBytes = 0;
    auto flush = [&]() -> std::optional<int> {
        if (pendingBytes == 0)
            return std::nullopt;
        if (auto error = writeAll(out.get(), pending.data(), pendingBytes))
            return error;
        pendingBytes = 0;
        return std::nullopt;
    };

    if (total < block) {
        // A short file: one read, one write, no progress.
        int64_t got = 0;
        if (auto error = readFully(in.get(), pending.data(), static_cast<int64_t>(pending.size()), got))
            return fileError(*error, source);
        pendingBytes = got;
    } else {
        int64_t read = 0;
        int64_t written = 0;
        const int64_t threshold = 2 * block;
        while (read < total) {
            plat::DoEvents();
            int64_t got = 0;
            if (auto error = readFully(in.get(), pending.data() + pendingBytes, block, got))
                return fileError(*error, source);
            if (got == 0)
                break; // the source became shorter while it was copied
            read += got;
            pendingBytes += got;
            if (pendingBytes >= threshold) {
                written += pendingBytes;
                if (auto error = flush())
                    return fileError(*error, destination);
            }
            progress.apply([&](vellumark::IProgressBar& bar) { bar.setValue(percentage(written, total)); });
            plat::DoEvents();
            if (total - read < block)
                block = total - read;
            if (block <= 0)
                break;
        }
    }
    if (auto error = flush())
        return fileError(*error, destination);
    if (out.reset() != 0)
        return fileError(errno, destination);
    if (::rename(partPath.constData(), QFile::encodeName(destination).constData()) != 0)
        return fileError(errno, destination);
    part.keep = true;
    return std::nullopt;
}

} // namespace

bool clsCopyFile::Copy(const QString& SourceFile, const QString& Destination, vellumark::IProgressBar* objProgress)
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

        const std::optional<FileError> error = copyFile(SourceFile, Destination, block, progress);
        if (!error)
            return true;
        const QString prompt = QStringLiteral("O arquivo <b>") + vellumark::VL::MarkupLiteral(SourceFile)
                               + QStringLiteral("</b> não pôde ser copiado.<br><br>") + QString::number(error->number)
                               + TextoErroArquivo(error->number);
        vellumark::USMsgBoxOptions options;
        options.Buttons = 48;
        options.Title = TituloJanela(false);
        options.WaitTimes = 15000;
        vellumark::VL().USMsgBoxEx(prompt, options);
        return false;
    } catch (const std::exception& e) {
        TratarErro(QStringLiteral("clsCopyFile"), procedure, e);
    } catch (...) {
        TratarErro(QStringLiteral("clsCopyFile"), procedure, 5, QStringLiteral("Erro desconhecido"), 0);
    }
    return false;
}

} // namespace vidlark

/*
 * Keeps the parsed lines of one options file in a process-wide cache and reads them again only
 * when the path, the size cap or the file's stat data differ. A lookup stamps the path, compares
 * under the mutex and, on a mismatch, reads and parses while still holding it, so concurrent
 * callers wait for one result.
 */
#include "OptionsFile.h"

#include <mutex>
#include <optional>
#include <tuple>

#include <sys/stat.h>

#include <QFile>
#include <QStringTokenizer>

#include "platform/runtime/RegularFile.h"

namespace plat {

namespace {

// What the file system says is at the path; equal stamps mean the file read
// before is still the file there.
struct FileStamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    mode_t mode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        return std::tie(present, device, inode, mode, size, modified.tv_sec, modified.tv_nsec, changed.tv_sec, changed.tv_nsec)
               == std::tie(o.present, o.device, o.inode, o.mode, o.size, o.modified.tv_sec, o.modified.tv_nsec,
                           o.changed.tv_sec, o.changed.tv_nsec);
    }
};

// A missing file gives the default stamp, which equals itself, so its absence is cached like any
// content. stat follows links, so a change to a link's target shows.
FileStamp stampOf(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino, st.st_mode, st.st_size, st.st_mtim, st.st_ctim};
}

std::vector<OptionLine> parse(const QByteArray& bytes)
{
    const QByteArray utf8BOM("\xEF\xBB\xBF");
    const QString text = QString::fromUtf8(bytes.startsWith(utf8BOM) ? bytes.mid(utf8BOM.size()) : bytes);
    std::vector<OptionLine> lines;
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QString trimmed = line.trimmed().toString();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        // Skips a line with no "=" (-1) and one with an empty name (0).
        if (eq <= 0)
            continue;
        // Only the first "=" splits: "A = b=c" gives "A" and "b=c".
        lines.push_back({trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed()});
    }
    return lines;
}

struct Cache {
    std::mutex mutex;
    QString path;
    qint64 maxBytes = -1;
    std::optional<FileStamp> stamp; // none: nothing read yet, or forgotten
    std::shared_ptr<const std::vector<OptionLine>> lines;
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

std::shared_ptr<const std::vector<OptionLine>> optionsFileLines(const QString& path, qint64 maxBytes)
{
    Cache& c = cache();
    // Stamped before the read: if the file changes in between, the older stamp is stored with the
    // newer lines and the next lookup reads again. Stamping afterwards could hold old lines under
    // a new stamp.
    const FileStamp now = stampOf(path);
    std::lock_guard lock(c.mutex);
    if (c.stamp && *c.stamp == now && c.path == path && c.maxBytes == maxBytes)
        return c.lines;
    std::vector<OptionLine> lines;
    // Read even when nothing was there a moment ago: the read decides.
    if (const auto bytes = readRegularFile(path, maxBytes))
        lines = parse(*bytes);
    c.path = path;
    c.maxBytes = maxBytes;
    c.stamp = now;
    // A new list replaces the old one, which stays valid for callers still holding it.
    c.lines = std::make_shared<const std::vector<OptionLine>>(std::move(lines));
    return c.lines;
}

void forgetOptionsFile()
{
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.stamp.reset();
    c.lines.reset();
}

} // namespace plat

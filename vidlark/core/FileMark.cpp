#include "vidlark/core/FileMark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace vidlark {

std::optional<FileMark> markOf(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    struct stat st {};
    if (bytes.isEmpty() || ::lstat(bytes.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return std::nullopt;
    // Device and inode are unsigned: kept bit for bit in SQLite's signed integers.
    return FileMark{static_cast<qint64>(st.st_dev), static_cast<qint64>(st.st_ino), static_cast<qint64>(st.st_size),
                    static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

QString recordKey(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace vidlark

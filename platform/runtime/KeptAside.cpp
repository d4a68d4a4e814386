/*
 * Renames entries without ever replacing what holds the target name, and builds on that to move an
 * unwanted entry beside itself. The errno a failed rename leaves steers the search for a free
 * name.
 */
#include "platform/runtime/KeptAside.h"

#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>

#include "platform/runtime/FreeName.h"

namespace plat {

bool renameWithoutReplacing(const QString& from, const QString& to)
{
    return renameWithoutReplacing(QFile::encodeName(from), QFile::encodeName(to));
}

bool renameWithoutReplacing(const QByteArray& source, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two say that the flag is not supported. Any other errno is the answer itself:
    // takeFreeName goes on to the next name on EEXIST and stops on the rest.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second name never replaces either
    // (a link gets a second name of its own, not its target's).
    if (::link(source.constData(), target.constData()) != 0)
        return false;
    ::unlink(source.constData());
    return true;
}

bool holdsNonRegularEntry(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QString moveAside(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString kept = path + QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The second name tried, n = 1, ends in "-2", as the unnumbered one counts as the first.
    return takeFreeName([&](int n) { return n == 0 ? kept : kept + QStringLiteral("-%1").arg(n + 1); },
                        [&](const QString& name) { return renameWithoutReplacing(path, name); });
}

} // namespace plat

#include "platform/runtime/FreeName.h"

#include <cerrno>

namespace plat {

QString takeFreeName(const std::function<QString(int)>& nameAt, const std::function<bool(const QString&)>& take)
{
    for (int n = 0; n < kFreeNameAttempts; ++n) {
        const QString name = nameAt(n);
        if (name.isEmpty()) {
            errno = EINVAL;
            return {};
        }
        errno = 0;
        if (take(name))
            return name;
        if (errno != EEXIST) {
            // A refusal that set no cause is still no success.
            if (errno == 0)
                errno = EIO;
            return {};
        }
    }
    errno = EEXIST;
    return {};
}

QString numberedName(const QString& path, int n)
{
    if (n == 0)
        return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > slash + 1;
    const QString stem = hasExtension ? path.left(dot) : path;
    const QString extension = hasExtension ? path.mid(dot) : QString();
    return stem + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + extension;
}

} // namespace plat

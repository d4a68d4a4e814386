/*
 * Walks the numbered candidates until the caller's take succeeds, leaving the cause of an empty
 * result in errno.
 */
#include "platform/runtime/FreeName.h"

#include <cerrno>

#include "platform/runtime/FittedNames.h"

namespace plat {

QString takeFreeName(const std::function<QString(int)>& nameAt, const std::function<bool(const QString&)>& take)
{
    for (int n = 0; n < kFreeNameAttempts; ++n) {
        const QString name = nameAt(n);
        if (name.isEmpty()) {
            errno = EINVAL;
            return {};
        }
        // Cleared so that an EEXIST left by an earlier attempt cannot pass for this one's refusal
        // and keep the walk going.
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
    return fittedName(path, n == 0 ? QString() : QLatin1Char('(') + QString::number(n) + QLatin1Char(')'));
}

} // namespace plat

#include "platform/runtime/ReadableNames.h"

#include <sys/stat.h>

#include <QFile>

namespace plat {

QString unreadablePart(const QString& path)
{
    for (qsizetype replaced = path.indexOf(QChar::ReplacementCharacter); replaced >= 0;) {
        const qsizetype end = path.indexOf(QLatin1Char('/'), replaced);
        const QString part = end < 0 ? path : path.left(end);
        struct stat st {};
        // A link is a name on disk too: what it points to is not asked.
        if (::lstat(QFile::encodeName(part).constData(), &st) != 0)
            return part;
        if (end < 0)
            break;
        replaced = path.indexOf(QChar::ReplacementCharacter, end);
    }
    return {};
}

} // namespace plat

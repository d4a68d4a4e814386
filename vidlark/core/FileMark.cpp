#include "vidlark/core/FileMark.h"

#include <QDir>
#include <QFile>

namespace vidlark {

std::optional<FileMark> markOf(const QString& path)
{
    return plat::markOf(QFile::encodeName(path));
}

QString recordKey(const QString& path)
{
    return QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace vidlark

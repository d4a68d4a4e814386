/*
 * Builds each resource path from the folder of the binary that holds this code, and keeps loaded
 * pictures for the life of the program.
 */
#include "vellumark/foundation/LibraryResources.h"

#include <dlfcn.h>

#include <map>

#include <QDir>
#include <QFileInfo>

namespace vellumark {

QString ResourceFolder()
{
    static const QString folder = [] {
        Dl_info info{};
        // dladdr names the loaded file that contains this function, so the folder follows the
        // library and not the program that loaded it.
        if (::dladdr(reinterpret_cast<void*>(&ResourceFolder), &info) != 0 && info.dli_fname != nullptr)
            return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteDir().filePath(QStringLiteral("resources"));
        return QString();
    }();
    return folder;
}

QString DesignFile(const QString& control)
{
    return QDir(ResourceFolder()).filePath(QStringLiteral("DESIGN/%1.json").arg(control));
}

plat::forms::PictureRef LoadResPicture(int32_t id)
{
    // The frame copies from these on every repaint: each is read once.
    static std::map<int32_t, plat::forms::PictureRef> cache;
    const auto it = cache.find(id);
    if (it != cache.end())
        return it->second;
    plat::forms::PictureRef picture;
    if (id > 0)
        picture = plat::forms::StdPicture::loadFile(QDir(ResourceFolder()).filePath(QStringLiteral("BITMAP/%1.png").arg(id)));
    // A null result is stored too, so a picture that failed to load is not tried again.
    cache[id] = picture;
    return picture;
}

} // namespace vellumark

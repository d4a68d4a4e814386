/*
 * Keeps one temporary folder per project type, made on the first call of folder() and deleted by
 * remove() or at destruction. A stored name that isn't empty ends in "/" and was made here;
 * removal and owns() go by these names alone.
 */
#include "vidlark/media/burner/BurnerWorkFolders.h"

#include <cstdlib>
#include <filesystem>

#include <QDir>
#include <QFileInfo>

#include "platform/shell/RunFolder.h"

namespace vidlark::burner {

namespace {

bool validType(int32_t type)
{
    return type >= 0 && type < 9;
}

} // namespace

BurnerWorkFolders::~BurnerWorkFolders()
{
    removeAll();
}

QString BurnerWorkFolders::folder(int32_t type)
{
    if (!validType(type))
        return {};
    QString& folder = m_folders[size_t(type)];
    // A folder deleted from outside is not handed out again; a new one takes its slot.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const plat::Result<QString> parent = plat::runWorkFolder(QStringLiteral("burner"));
    if (!parent)
        return {};
    QByteArray pattern = (parent.value() + QStringLiteral("/projeto%1-XXXXXX").arg(type)).toUtf8();
    // mkdtemp writes the final name over the X's in the buffer, so the pattern is the folder's
    // name afterwards.
    if (!::mkdtemp(pattern.data()))
        return {};
    folder = QString::fromUtf8(pattern) + QLatin1Char('/');
    return folder;
}

QString BurnerWorkFolders::existing(int32_t type) const
{
    return validType(type) ? m_folders[size_t(type)] : QString();
}

void BurnerWorkFolders::remove(int32_t type)
{
    if (!validType(type) || m_folders[size_t(type)].isEmpty())
        return;
    // With an error code remove_all reports failures without throwing, which matters as the
    // destructor comes through here. The name is forgotten even if something could not be deleted.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(m_folders[size_t(type)].toStdString()), ignored);
    m_folders[size_t(type)].clear();
}

void BurnerWorkFolders::removeAll()
{
    for (int32_t type = 0; type < 9; ++type)
        remove(type);
}

bool BurnerWorkFolders::owns(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // Resolves ".." first, so a path that climbs out of the folder doesn't count as inside. The
    // stored "/" keeps "projeto1-abc" from matching "projeto1-abcd", and the folder itself,
    // cleaned of its "/", doesn't match either.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString& folder : m_folders) {
        if (!folder.isEmpty() && clean.startsWith(folder) && clean.size() > folder.size())
            return true;
    }
    return false;
}

} // namespace vidlark::burner

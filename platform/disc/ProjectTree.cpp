/*
 * Collects which source files go where on the disc, as a list of folders, a list of files and a
 * map of the places taken. In the map true marks a folder and false a file, and the three must
 * change together. Disc paths given by callers are normalised first, and missing parent folders
 * are added before what they hold, an order the image build depends on. Adding a folder is all or
 * nothing.
 */
#include "platform/disc/ProjectTree.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

namespace plat::disc {

namespace {

// Deeper folder trees than this are refused rather than walked.
constexpr int kMaxFolderDepth = 64;

// "/a/b" gives "/a"; "/a" gives an empty text, which ensureFolder() takes as the root that is
// always there.
QString treeParentOf(const QString& discPath)
{
    const qsizetype slash = discPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QString() : discPath.left(slash);
}

} // namespace

void ProjectTree::clear()
{
    m_folders.clear();
    m_files.clear();
    m_places.clear();
}

// "//a/b/" and "a/b" both become "/a/b", so one place has one key in the map. The root alone gives
// none, and ".." is refused rather than resolved.
std::optional<QString> ProjectTree::normalise(const QString& discPath)
{
    // Only "/" separates: a backslash is part of a name, as the system keeps it.
    const QStringList parts = discPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || part.contains(QChar(0)))
            return std::nullopt;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool ProjectTree::placeTaken(const QString& discPath) const
{
    return m_places.contains(discPath);
}

// Recurses to the topmost missing parent and adds on the way back. A file among the parents stops
// it before anything is added: with a file at "/f", asking for "/f/x/y" leaves the lists as they
// were.
bool ProjectTree::ensureFolder(const QString& discPath)
{
    if (discPath.isEmpty())
        return true;
    const auto found = m_places.constFind(discPath);
    if (found != m_places.constEnd())
        return found.value();
    if (!ensureFolder(treeParentOf(discPath)))
        return false;
    m_folders.push_back(discPath);
    m_places.insert(discPath, true);
    return true;
}

bool ProjectTree::addFile(const QString& sourcePath, const QString& discPath)
{
    const std::optional<QString> place = normalise(discPath);
    const QFileInfo info(sourcePath);
    if (!place || !info.isFile() || !info.isReadable() || placeTaken(*place))
        return false;
    if (!ensureFolder(treeParentOf(*place)))
        return false;
    m_files.push_back({*place, info.absoluteFilePath()});
    m_places.insert(*place, false);
    return true;
}

// The filter applies to the files of the top folder only; subfolders are entered whatever their
// names and take all their files. Links to folders are skipped, which keeps a link back to a
// parent from looping. One file that cannot be added fails the whole walk.
bool ProjectTree::addTree(const QString& sourceFolder, const QString& nameFilter, const QString& discFolder, int depth)
{
    if (depth > kMaxFolderDepth || !ensureFolder(discFolder))
        return false;
    QDir dir(sourceFolder);
    dir.setSorting(QDir::Name);
    const QStringList filters{nameFilter};
    for (const QFileInfo& file : dir.entryInfoList(filters, QDir::Files | QDir::Hidden)) {
        if (!addFile(file.absoluteFilePath(), discFolder + QLatin1Char('/') + file.fileName()))
            return false;
    }
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden)) {
        if (!addTree(sub.absoluteFilePath(), QStringLiteral("*"), discFolder + QLatin1Char('/') + sub.fileName(), depth + 1))
            return false;
    }
    return true;
}

bool ProjectTree::addFolder(const QString& pattern, const QString& discFolder)
{
    const std::optional<QString> place = normalise(discFolder);
    QString source = pattern;
    const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
    if (!place || slash < 0)
        return false;
    QString filter = source.mid(slash + 1);
    source.truncate(slash);
    if (filter.isEmpty() || filter == QLatin1String("*.*"))
        filter = QStringLiteral("*");
    const QFileInfo folder(source.isEmpty() ? QStringLiteral("/") : source);
    if (!folder.isDir() || folder.isSymLink())
        return false;
    const auto found = m_places.constFind(*place);
    if (found != m_places.constEnd() && !found.value())
        return false;
    // On failure the project keeps what it had before the call.
    const auto folders = m_folders;
    const auto files = m_files;
    const auto places = m_places;
    if (!addTree(folder.absoluteFilePath(), filter, *place, 0)) {
        m_folders = folders;
        m_files = files;
        m_places = places;
        return false;
    }
    return true;
}

bool ProjectTree::hasRootFolder(const QString& name) const
{
    // A file of that name gives false as well, since files are stored as false.
    return m_places.value(QLatin1Char('/') + name, false);
}

} // namespace plat::disc
